#include "charstringcost.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace {

// FreeType's charstring engine (psaux) ends a glyph beyond these; we end our count where it does.
constexpr int kMaxNesting = 16; // CF2_MAX_SUBR and T1_MAX_SUBRS_CALLS: subroutine levels under the glyph
constexpr int kStackSize = 48;  // CF2_OPERAND_STACK_SIZE
constexpr int kMaxHints = 96;   // CF2_MAX_HINTS: a hint mask over more stems fails the glyph

// Our own bounds on the reading, per byte of the program with a floor for small ones: its steps
// (real programs take one or two a byte), and the outcomes it keeps (a few bytes each), only of
// runs long enough that running them again would cost.
constexpr qint64 kStepsPerByte = 16;
constexpr qint64 kStepsFloor = 1 << 20;
constexpr qint64 kBytesPerOutcome = 16;
constexpr qint64 kOutcomesFloor = 1 << 16;
constexpr qint64 kOutcomeMinSteps = 16;

struct Span {
    const uchar *p = nullptr;
    int n = 0;
};

class Bytes {
public:
    explicit Bytes(const QByteArray &data)
        : p(reinterpret_cast<const uchar *>(data.constData())), n(data.size())
    {
    }
    bool has(qint64 at, qint64 len) const { return at >= 0 && len >= 0 && at <= n && len <= n - at; }
    quint32 uint(qint64 at, int len) const // callers check has() first
    {
        quint32 v = 0;
        for (int i = 0; i < len; ++i)
            v = v << 8 | p[at + i];
        return v;
    }
    Span span(qint64 at, qint64 len) const { return {p + at, int(len)}; }

    const uchar *p;
    qint64 n;
};

// ---- Counting ----

struct Slot {
    qint32 value = 0;
    bool known = false;      // a number the charstring wrote, not one computed
    bool fromCaller = false; // the top of the caller's stack, as the subroutine was entered
};

struct State {
    std::array<Slot, kStackSize> slot{};
    int sp = 0;
    int minSp = 0;          // the lowest sp since the charstring was entered: what it took of its caller's
    int stems = 0;          // Type 2: hints declared, up to kMaxHints + 1
    bool maskValid = false; // Type 2: a hintmask was read, so no stems are added any more
    bool spLost = false;    // after a call whose target was not known: sp counts only the later pushes
    bool hintsLost = false; // ... and the stems are not known
    int keeps = 0;          // Type 1: pops owed to an othersubr whose results are already on the stack
    bool usedTop = false;   // a value the caller left on top chose a subroutine or a component
};

// How a charstring left off: returned to its caller, ended the glyph (endchar, or an error in
// FreeType), ended the hint pass of a Type 1 glyph, or went beyond what is counted.
enum class End : quint8 { Returned, Stopped, Rewound, Beyond };

// What a charstring runs with besides its state.
struct Context {
    int local = 0;         // the glyph's local subroutines
    bool inSeac = false;   // a component of an accented character, which may have none of its own
    bool hintPass = false; // Type 1: FreeType's first pass, which gathers hints and skips the outline
};

// What running a subroutine from one state did, kept for the next call in that state.
struct Outcome {
    qint64 ops = 0;
    End end = End::Returned;
    qint8 sp = 0, minSp = 0, stems = 0, keeps = 0;
    bool maskValid = false, spLost = false, hintsLost = false;
    bool usedTop = false; // kept only for the caller's top value it was run with
};

struct Key {
    quint64 a, b;
    bool operator==(const Key &o) const { return a == o.a && b == o.b; }
};
struct KeyHash {
    size_t operator()(const Key &k) const { return size_t((k.a * 0x9E3779B97F4A7C15ull) ^ (k.b + (k.a >> 29))); }
};

class Runner {
public:
    struct Set {
        QVector<Span> subrs;
        int bias = 0;
        QHash<qint32, int> remap; // Type 1 programs whose Subrs skip numbers
    };

    bool type1 = false;
    QVector<Set> sets; // Type 2: [0] global, [1 + fd] each font dictionary's local; Type 1: [0] Subrs
    QVector<Span> glyphs;
    static constexpr int kUnmapped = -2; // a predefined expert charset: not followed
    QVector<int> seacGlyph;              // standard code -> glyph, -1 for none
    qint64 cap = 0; // counts stop above it
    qint64 stepsLeft = 0;
    size_t outcomesLeft = 0;

    void budget(qint64 programBytes, qint64 glyphOpsCap)
    {
        cap = glyphOpsCap;
        stepsLeft = kStepsPerByte * programBytes + kStepsFloor;
        outcomesLeft = size_t(programBytes / kBytesPerOutcome + kOutcomesFloor);
    }

    // The glyph's count, up to cap + 1. FreeType runs a Type 1 glyph twice: a hint pass that
    // skips the outline operators and rewinds at endchar, then the whole.
    qint64 glyphCost(int glyph, int local, bool inSeac = false)
    {
        State st;
        qint64 ops = 0;
        End e = run(glyphs[glyph], 0, {local, inSeac, type1}, st, ops);
        if (e == End::Rewound) {
            State second;
            second.keeps = st.keeps;
            e = run(glyphs[glyph], 0, {local, inSeac, false}, second, ops);
        }
        return e == End::Beyond ? cap + 1 : std::min(ops, cap + 1);
    }

private:
    qint64 add(qint64 a, qint64 b) const { return b > cap + 1 - a ? cap + 1 : a + b; }

    static bool push(State &st, Slot s)
    {
        if (st.sp == kStackSize) {
            if (!st.spLost)
                return false; // FreeType's stack overflows: the glyph ends
            std::move(st.slot.begin() + 1, st.slot.end(), st.slot.begin());
            --st.sp;
        }
        st.slot[st.sp++] = s;
        return true;
    }
    // False where FreeType's stack underflows, which ends the glyph after this operator.
    static bool pop(State &st, Slot *out = nullptr)
    {
        if (st.sp == 0) {
            if (out)
                *out = Slot();
            return st.spLost;
        }
        --st.sp;
        st.minSp = std::min(st.minSp, st.sp);
        if (out)
            *out = st.slot[st.sp];
        return true;
    }
    static bool pop(State &st, int n)
    {
        for (int i = 0; i < n; ++i)
            if (!pop(st))
                return false;
        return true;
    }
    static void use(State &st, const Slot &s) { st.usedTop = st.usedTop || (s.known && s.fromCaller); }
    static void clear(State &st)
    {
        st.sp = st.minSp = 0;
        st.spLost = false;
    }
    static void forgetValues(State &st)
    {
        for (Slot &s : st.slot)
            s = Slot();
    }

    void keep(const Key &k, const Outcome &o)
    {
        if (outcomesLeft > 0 && memo.emplace(k, o).second)
            --outcomesLeft;
    }

    // A subroutine's key leaves out the caller's top value unless the subroutine used it.
    static Key key(int set, quint32 index, int level, const Context &cx, const State &st, bool withTop)
    {
        const Slot top = st.sp && withTop ? st.slot[st.sp - 1] : Slot();
        return {quint64(set) | quint64(cx.local) << 9 | quint64(level) << 18 | quint64(st.sp) << 23
                        | quint64(index) << 29,
                quint64(st.stems) | quint64(st.maskValid) << 7 | quint64(st.spLost) << 8
                        | quint64(st.hintsLost) << 9 | quint64(st.keeps) << 10 | quint64(top.known) << 12
                        | quint64(cx.inSeac) << 13 | quint64(cx.hintPass) << 14 | quint64(!withTop) << 15
                        | quint64(quint32(top.value)) << 32};
    }

    // Subroutine i of the set entered from st (its index already popped), at `level`.
    Outcome enter(int set, int i, int level, const Context &cx, const State &from)
    {
        if (--stepsLeft < 0)
            return {cap + 1, End::Beyond};
        const Key general = key(set, quint32(i), level, cx, from, false);
        const Key specific = key(set, quint32(i), level, cx, from, true);
        auto found = memo.find(general);
        if (found != memo.end() && found->second.usedTop)
            found = memo.find(specific);
        if (found != memo.end())
            return found->second;
        // The callee knows the caller's stack only by its depth and its top: a key of the whole
        // stack would make every call site a state of its own.
        State st;
        st.sp = st.minSp = from.sp;
        if (from.sp) {
            st.slot[from.sp - 1] = from.slot[from.sp - 1];
            st.slot[from.sp - 1].fromCaller = true;
        }
        st.stems = from.stems;
        st.maskValid = from.maskValid;
        st.spLost = from.spLost;
        st.hintsLost = from.hintsLost;
        st.keeps = from.keeps;
        qint64 ops = 0;
        Outcome o;
        const qint64 stepsBefore = stepsLeft;
        o.end = run(sets[set].subrs[i], level, cx, st, ops);
        o.ops = o.end == End::Beyond ? cap + 1 : std::min(ops, cap + 1);
        o.sp = qint8(st.sp);
        o.minSp = qint8(st.spLost ? 0 : st.minSp);
        o.stems = qint8(st.stems);
        o.keeps = qint8(st.keeps);
        o.maskValid = st.maskValid;
        o.spLost = st.spLost;
        o.hintsLost = st.hintsLost;
        o.usedTop = st.usedTop;
        if (stepsBefore - stepsLeft >= kOutcomeMinSteps) {
            keep(general, o);
            if (o.usedTop)
                keep(specific, o);
        }
        return o;
    }

    // A call whose index was computed: as costly as the costliest subroutine of the set. After it
    // the state is what they all leave, or lost when they differ.
    Outcome costliest(int set, int level, const Context &cx, const State &from)
    {
        const Key k = key(set, 0xFFFFFFFFu, level, cx, from, true);
        const auto found = memo.find(k);
        if (found != memo.end())
            return found->second;
        Outcome result;
        result.end = End::Stopped;
        bool returned = false, agree = true;
        for (int i = 0; i < sets[set].subrs.size(); ++i) {
            const Outcome o = enter(set, i, level, cx, from);
            if (o.end == End::Beyond) {
                result = o;
                break;
            }
            const qint64 most = std::max(result.ops, o.ops);
            if (o.end == End::Returned) {
                if (!returned) {
                    result = o;
                } else {
                    agree = agree && o.sp == result.sp && o.stems == result.stems && o.keeps == result.keeps
                            && o.maskValid == result.maskValid && o.spLost == result.spLost
                            && o.hintsLost == result.hintsLost;
                    result.minSp = std::min(result.minSp, o.minSp);
                }
                returned = true;
            } else if (!returned && o.end == End::Rewound) { // the hint pass ends and the glyph runs again
                result.end = End::Rewound;
            }
            result.ops = most;
            result.usedTop = result.usedTop || o.usedTop;
        }
        if (result.end == End::Returned && !agree) {
            result.sp = result.minSp = 0;
            result.keeps = 0;
            result.spLost = result.hintsLost = true;
        }
        keep(k, result);
        return result;
    }

    End call(int set, const Slot &index, int level, const Context &cx, State &st, qint64 &ops)
    {
        const Set &s = sets[set];
        Outcome o;
        if (!index.known) {
            o = costliest(set, level + 1, cx, st);
        } else {
            const qint64 i = type1 ? (s.remap.isEmpty() ? index.value : s.remap.value(index.value, -1))
                                   : qint64(index.value) + s.bias;
            use(st, index);
            if (i < 0 || i >= s.subrs.size())
                return End::Stopped; // FreeType fails the glyph
            o = enter(set, int(i), level + 1, cx, st);
        }
        if (o.usedTop && st.sp)
            use(st, st.slot[st.sp - 1]);
        ops = add(ops, o.ops);
        if (o.end != End::Returned)
            return o.end;
        for (int i = o.minSp; i < o.sp; ++i)
            st.slot[i] = Slot();
        st.sp = o.sp;
        st.minSp = std::min(st.minSp, int(o.minSp));
        st.stems = o.stems;
        st.keeps = o.keeps;
        st.maskValid = o.maskValid;
        st.spLost = o.spLost;
        st.hintsLost = o.hintsLost;
        return End::Returned;
    }

    // A component of an accented character: its own glyph, run afresh (FreeType allows it no
    // components of its own).
    qint64 componentCost(int glyph, int local)
    {
        const qint64 k = qint64(glyph) << 10 | local;
        const auto found = components.constFind(k);
        if (found != components.constEnd())
            return *found;
        const qint64 cost = glyphCost(glyph, local, true);
        components.insert(k, cost);
        return cost;
    }

    // Type 2's endchar with four operands, Type 1's seac: both components are run, accent first.
    End seac(State &st, const Slot &accent, const Slot &base, int local, qint64 &ops)
    {
        use(st, accent);
        use(st, base);
        if (!accent.known || !base.known)
            return End::Beyond;
        auto glyphOf = [this](qint32 code) {
            return code >= 0 && code < seacGlyph.size() ? seacGlyph[code] : -1;
        };
        const int a = glyphOf(accent.value), b = glyphOf(base.value);
        if (a == kUnmapped || b == kUnmapped)
            return End::Beyond;
        if (a < 0 || (type1 && b < 0))
            return End::Stopped;
        ops = add(ops, componentCost(a, local));
        if (b < 0)
            return End::Stopped;
        ops = add(ops, componentCost(b, local));
        return ops > cap ? End::Beyond : End::Stopped;
    }

    End escape(int op, const Context &cx, State &st, qint64 &ops)
    {
        const Slot unknown;
        switch (op) {
        case 3: case 4: case 10: case 11: case 12: case 15: case 24: // and or add sub div eq mul
            return pop(st, 2) && push(st, unknown) ? End::Returned : End::Stopped;
        case 5: case 9: case 14: case 21: case 26: // not abs neg get sqrt
            return pop(st) && push(st, unknown) ? End::Returned : End::Stopped;
        case 18: // drop
            return pop(st) ? End::Returned : End::Stopped;
        case 20: // put
            return pop(st, 2) ? End::Returned : End::Stopped;
        case 22: // ifelse
            return pop(st, 4) && push(st, unknown) ? End::Returned : End::Stopped;
        case 23: // random
            return push(st, unknown) ? End::Returned : End::Stopped;
        case 27: { // dup
            Slot top;
            return pop(st, &top) && push(st, top) && push(st, top) ? End::Returned : End::Stopped;
        }
        case 28: { // exch
            Slot a, b;
            return pop(st, &a) && pop(st, &b) && push(st, a) && push(st, b) ? End::Returned : End::Stopped;
        }
        case 29: // index
            return pop(st) && push(st, unknown) ? End::Returned : End::Stopped;
        case 30: // roll
            forgetValues(st);
            return pop(st, 2) ? End::Returned : End::Stopped;
        default:
            break;
        }
        if (type1 && op == 6) { // seac: asb adx ady bchar achar
            Slot accent, base;
            if (!pop(st, &accent) || !pop(st, &base) || !pop(st, 3) || cx.inSeac)
                return End::Stopped;
            return seac(st, accent, base, cx.local, ops);
        }
        if (type1 && op == 16)
            return otherSubr(st);
        if (type1 && op == 17) { // pop: an othersubr's result
            if (st.keeps > 0) {
                --st.keeps;
                return End::Returned;
            }
            return push(st, unknown) ? End::Returned : End::Stopped;
        }
        clear(st); // dotsection, hstem3, vstem3, sbw, setcurrentpoint, flex and the reserved ones
        return End::Returned;
    }

    // Type 1's callothersubr as FreeType runs it: which results stay on the stack for the pops
    // that follow, and which calls fail the glyph.
    End otherSubr(State &st)
    {
        Slot number, count;
        if (!pop(st, &number) || !pop(st, &count))
            return End::Stopped;
        st.keeps = 0;
        const Slot unknown;
        use(st, number);
        use(st, count);
        if (!number.known || !count.known) {
            forgetValues(st);
            st.spLost = true;
            return End::Returned;
        }
        const qint32 n = count.value;
        if (n < 0 || number.value < 0 || (!st.spLost && n > st.sp))
            return End::Stopped;
        auto takes = [&](int wanted) { return n == wanted; };
        switch (number.value) {
        case 0: // flex end: pushes the current point
            if (!takes(3) || !push(st, unknown) || !push(st, unknown))
                return End::Stopped;
            st.keeps = 2;
            return End::Returned;
        case 1: case 2: // flex start, flex vector
            return takes(0) ? End::Returned : End::Stopped;
        case 3: // hint replacement: its operand, the next subroutine, stays for the pop
            if (!takes(1))
                return End::Stopped;
            st.keeps = 1;
            return End::Returned;
        case 12: case 13:
            clear(st);
            return End::Returned;
        case 20: case 21: case 22: case 23: case 27: // arithmetic
            if (!takes(number.value == 27 ? 4 : 2))
                return End::Stopped;
            pop(st, n);
            st.keeps = 1;
            return push(st, unknown) ? End::Returned : End::Stopped;
        case 28: // random
            if (!takes(0))
                return End::Stopped;
            st.keeps = 1;
            return push(st, unknown) ? End::Returned : End::Stopped;
        case 14: case 15: case 16: case 17: case 18: case 19: case 24: case 25:
            // Multiple master blends: their stack is not followed, so nothing is assumed of it.
            forgetValues(st);
            st.spLost = true;
            return End::Returned;
        default: // unknown: its operands come back through the pops
            pop(st, n);
            return End::Returned;
        }
    }

    End run(Span cs, int level, const Context &cx, State &st, qint64 &ops)
    {
        const uchar *p = cs.p;
        const uchar *const end = cs.p + cs.n;
        for (;;) {
            if (--stepsLeft < 0)
                return End::Beyond;
            // FreeType runs the end of a charstring as return, or endchar at the glyph's level.
            const int op = p < end ? *p++ : (level ? 11 : 14);
            // The hint pass skips what draws (and what Type 1 does not have), uncounted.
            if (cx.hintPass && op < 32 && op != 1 && op != 3 && (op < 10 || op > 14)) {
                clear(st);
                continue;
            }
            if (++ops > cap)
                return End::Beyond;
            if (op >= 32 || op == 28) {
                const int need = op == 28 ? 2 : op <= 246 ? 0 : op <= 254 ? 1 : 4;
                if (end - p < need)
                    return End::Stopped;
                qint64 v;
                if (op == 28)
                    v = qint16(p[0] << 8 | p[1]);
                else if (op <= 246)
                    v = op - 139;
                else if (op <= 250)
                    v = (op - 247) * 256 + p[0] + 108;
                else if (op <= 254)
                    v = -(op - 251) * 256 - p[0] - 108;
                else // Type 1: an integer; Type 2: 16.16, which no subroutine index is written as
                    v = qint32(quint32(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
                p += need;
                if (!push(st, {qint32(v), type1 || op != 255}))
                    return End::Stopped;
                continue;
            }
            switch (op) {
            case 1: case 3: case 18: case 23: // hstem vstem hstemhm vstemhm
                if (!type1 && !st.maskValid) {
                    if (st.spLost || st.hintsLost)
                        return End::Beyond;
                    st.stems = std::min(st.stems + st.sp / 2, kMaxHints + 1);
                }
                clear(st);
                break;
            case 19: case 20: { // hintmask cntrmask
                // Not Type 1 operators: FreeType's Type 1 hints are not followed to read their masks.
                if (type1 || st.spLost || st.hintsLost)
                    return End::Beyond;
                if (st.sp > 1 && st.maskValid) { // FreeType skips it and reads its mask as operators
                    clear(st);
                    break;
                }
                st.stems = std::min(st.stems + st.sp / 2, kMaxHints + 1); // an implied vstemhm
                clear(st);
                const int bytes = (st.stems + 7) / 8;
                if (st.stems > kMaxHints || end - p < bytes)
                    return End::Stopped;
                p += bytes;
                if (op == 19)
                    st.maskValid = true;
                break;
            }
            case 10: case 29: { // callsubr callgsubr
                // A subroutine that calls itself, directly or through others, is followed down to
                // FreeType's nesting limit, where the glyph fails: it costs that many times its own
                // operators, each level costed once.
                if (level >= kMaxNesting)
                    return End::Stopped;
                Slot index;
                if (!pop(st, &index) || (type1 && op == 29))
                    return End::Stopped;
                const End e = call(op == 29 ? 0 : cx.local, index, level, cx, st, ops);
                if (e != End::Returned)
                    return e;
                break;
            }
            case 11: // return
                return level ? End::Returned : End::Stopped;
            case 12: {
                if (p == end)
                    return End::Stopped;
                const End e = escape(*p++, cx, st, ops);
                if (e != End::Returned)
                    return e;
                break;
            }
            case 14: // endchar; in Type 2 with four more operands, an accented character
                if (type1)
                    return cx.hintPass ? End::Rewound : End::Stopped;
                if (st.spLost)
                    return End::Beyond;
                if (st.sp > 1) {
                    Slot accent, base;
                    if (cx.inSeac || !pop(st, &accent) || !pop(st, &base) || !pop(st, 2))
                        return End::Stopped;
                    return seac(st, accent, base, cx.local, ops);
                }
                return End::Stopped;
            default: // path operators, hsbw, closepath, the reserved ones
                clear(st);
                break;
            }
        }
    }

    std::unordered_map<Key, Outcome, KeyHash> memo;
    QHash<qint64, qint64> components;
};

// The counts of every glyph, by the index the caller gets.
CharstringCost summed(Runner &runner, const QVector<int> &localOf, const QVector<int> &indexOf, int indices,
                      qint64 glyphOpsCap, qint64 totalOpsCap, bool perGlyph)
{
    CharstringCost cost;
    cost.known = true;
    cost.glyphs = runner.glyphs.size();
    if (perGlyph)
        cost.perGlyph.fill(0, indices);
    for (int g = 0; g < runner.glyphs.size(); ++g) {
        const qint64 ops = localOf[g] < 0 ? 0 : std::min(runner.glyphCost(g, localOf[g]), glyphOpsCap);
        cost.maxGlyphOps = std::max(cost.maxGlyphOps, ops);
        cost.totalOps = ops > totalOpsCap - cost.totalOps ? totalOpsCap : cost.totalOps + ops;
        if (perGlyph && indexOf[g] >= 0)
            cost.perGlyph[indexOf[g]] = ops;
    }
    return cost;
}

// ---- CFF ----

struct Index {
    int count = 0;
    int offSize = 0;
    qint64 offsetsAt = 0;
    qint64 dataAt = 0; // element offsets count from 1 here
    qint64 dataSize = 0;
    qint64 end = 0;
    quint32 offset(const Bytes &b, int i) const { return b.uint(offsetsAt + qint64(i) * offSize, offSize); }
};

bool readIndex(const Bytes &b, qint64 at, Index &x)
{
    x = Index();
    if (!b.has(at, 2))
        return false;
    x.count = int(b.uint(at, 2));
    x.end = at + 2;
    if (x.count == 0)
        return true;
    if (!b.has(at + 2, 1))
        return false;
    x.offSize = b.p[at + 2];
    x.offsetsAt = at + 3;
    const qint64 table = qint64(x.count + 1) * x.offSize;
    if (x.offSize < 1 || x.offSize > 4 || !b.has(x.offsetsAt, table))
        return false;
    const quint32 last = x.offset(b, x.count);
    x.dataAt = x.offsetsAt + table;
    x.dataSize = qint64(last) - 1;
    if (last == 0 || !b.has(x.dataAt, x.dataSize))
        return false;
    x.end = x.dataAt + x.dataSize;
    return true;
}

// The elements as FreeType takes them from an index it loads: offsets out of order or beyond
// the data are clamped.
QVector<Span> elements(const Bytes &b, const Index &x)
{
    QVector<Span> out;
    out.reserve(x.count);
    qint64 at = 0;
    for (int i = 0; i < x.count; ++i) {
        const quint32 off = x.offset(b, i + 1);
        const qint64 next = off == 0 ? x.dataSize : std::clamp(qint64(off) - 1, at, x.dataSize);
        out.append(b.span(x.dataAt + at, next - at));
        at = next;
    }
    return out;
}

// The charstrings as FreeType reads each: up to the next offset that is not zero, cut at the end
// of the file rather than of the index.
QVector<Span> charStrings(const Bytes &b, const Index &x)
{
    QVector<Span> out(x.count);
    const qint64 limit = b.n - x.dataAt + 1;
    qint64 following = x.offset(b, x.count); // the first offset after the element that is not zero
    for (int i = x.count - 1; i >= 0; --i) {
        const qint64 off1 = x.offset(b, i);
        const qint64 off2 = std::min(following, limit);
        if (off1 && off2 > off1)
            out[i] = b.span(x.dataAt + off1 - 1, off2 - off1);
        if (off1)
            following = off1;
    }
    return out;
}

int subrBias(int count)
{
    return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}

// A DICT's operators (two-byte ones as 1200 + the second byte) with their operands as integers.
using Dict = QHash<int, QVector<qint64>>;

bool readDict(Span s, Dict &dict)
{
    QVector<qint64> operands;
    const uchar *p = s.p;
    const uchar *const end = s.p + s.n;
    while (p < end) {
        const int b0 = *p++;
        if (b0 == 28 || b0 == 29) {
            const int n = b0 == 28 ? 2 : 4;
            if (end - p < n)
                return false;
            quint32 v = 0;
            for (int i = 0; i < n; ++i)
                v = v << 8 | *p++;
            operands.append(n == 2 ? qint64(qint16(v)) : qint64(qint32(v)));
        } else if (b0 == 30) { // a real: decimal nibbles up to 0xf
            QByteArray text;
            bool done = false;
            while (!done && p < end) {
                const int byte = *p++;
                for (const int nibble : {byte >> 4, byte & 0xF}) {
                    if (done)
                        break;
                    if (text.size() > 64)
                        continue; // longer than any number a program needs
                    if (nibble <= 9)
                        text += char('0' + nibble);
                    else if (nibble == 0xA)
                        text += '.';
                    else if (nibble == 0xB || nibble == 0xC)
                        text += nibble == 0xB ? "E" : "E-";
                    else if (nibble == 0xE)
                        text += '-';
                    else if (nibble == 0xF)
                        done = true;
                }
            }
            const double v = text.toDouble();
            operands.append(qint64(std::clamp(v, -2147483648.0, 2147483647.0)));
        } else if (b0 >= 32 && b0 <= 246) {
            operands.append(b0 - 139);
        } else if (b0 >= 247 && b0 <= 254) {
            if (p == end)
                return false;
            const int b1 = *p++;
            operands.append(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
        } else {
            int op = b0;
            if (b0 == 12) {
                if (p == end)
                    return false;
                op = 1200 + *p++;
            }
            dict.insert(op, operands);
            operands.clear();
        }
    }
    return true;
}

qint64 dictValue(const Dict &d, int op, int i, qint64 fallback = 0)
{
    const QVector<qint64> v = d.value(op);
    return i < v.size() ? v[i] : fallback;
}

// A Private DICT's local subroutines (offset relative to the dictionary).
bool readPrivate(const Bytes &b, qint64 base, const Dict &owner, Runner::Set &set)
{
    const qint64 size = dictValue(owner, 18, 0), offset = dictValue(owner, 18, 1);
    if (size <= 0 || offset == 0)
        return true;
    if (!b.has(base + offset, size))
        return false;
    Dict priv;
    if (!readDict(b.span(base + offset, size), priv))
        return false;
    const qint64 subrs = dictValue(priv, 19, 0);
    if (subrs == 0)
        return true;
    Index x;
    if (!readIndex(b, base + offset + subrs, x))
        return false;
    set.subrs = elements(b, x);
    set.bias = subrBias(x.count);
    return true;
}

// Each glyph's SID, or CID in a CID-keyed program; empty for the predefined expert sets.
bool readCharset(const Bytes &b, qint64 base, qint64 offset, int glyphs, QVector<int> &ids)
{
    ids.clear();
    if (offset == 0) { // ISO Adobe: the glyph's index is its SID
        if (glyphs > 229)
            return false;
        for (int g = 0; g < glyphs; ++g)
            ids.append(g);
        return true;
    }
    if (offset == 1 || offset == 2)
        return glyphs <= (offset == 1 ? 166 : 87);
    qint64 at = base + offset;
    if (!b.has(at, 1))
        return false;
    const int format = b.p[at++];
    ids.append(0);
    if (format == 0) {
        if (!b.has(at, 2 * qint64(glyphs - 1)))
            return false;
        for (int g = 1; g < glyphs; ++g, at += 2)
            ids.append(int(b.uint(at, 2)));
        return true;
    }
    if (format != 1 && format != 2)
        return false;
    const int countSize = format == 1 ? 1 : 2;
    while (ids.size() < glyphs) {
        if (!b.has(at, 2 + countSize))
            return false;
        const int first = int(b.uint(at, 2));
        const int left = int(b.uint(at + 2, countSize));
        at += 2 + countSize;
        for (int i = 0; i <= left && ids.size() < glyphs && first + i <= 0xFFFF; ++i)
            ids.append(first + i);
    }
    return true;
}

// Each glyph's font dictionary. Past the last range FreeType takes the first dictionary.
bool readFdSelect(const Bytes &b, qint64 at, int glyphs, QVector<int> &fds)
{
    fds.fill(0, glyphs);
    if (!b.has(at, 1))
        return false;
    const int format = b.p[at++];
    if (format == 0) {
        if (!b.has(at, glyphs))
            return false;
        for (int g = 0; g < glyphs; ++g)
            fds[g] = b.p[at + g];
        return true;
    }
    if (format != 3 || !b.has(at, 2))
        return false;
    const int ranges = int(b.uint(at, 2));
    if (!b.has(at + 2, qint64(ranges) * 3 + 2))
        return false;
    // A glyph takes the first range that ends after it, as FreeType's search does.
    qint64 done = b.uint(at + 2, 2);
    for (int r = 0; r < ranges; ++r) {
        const qint64 rec = at + 2 + qint64(r) * 3;
        const int fd = b.p[rec + 2];
        const qint64 limit = b.uint(rec + 3, 2);
        for (; done < limit && done < glyphs; ++done)
            fds[int(done)] = fd;
        done = std::max(done, limit);
    }
    return true;
}

// The standard encoding's codes as SIDs of the standard strings.
int standardSid(int code)
{
    static const quint8 upper[] = {
            96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 0, 111, 112, 113,
            114, 0, 115, 116, 117, 118, 119, 120, 121, 122, 0, 123, 0, 124, 125, 126, 127, 128, 129,
            130, 131, 0, 132, 133, 0, 134, 135, 136, 137, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 138, 0, 139, 0, 0, 0, 0, 140, 141, 142, 143, 0,
            0, 0, 0, 0, 144, 0, 0, 0, 145, 0, 0, 146, 147, 148, 149, 0, 0, 0, 0};
    if (code >= 32 && code <= 126)
        return code - 31;
    return code >= 161 && code <= 255 ? upper[code - 161] : 0;
}

CharstringCost cffCost(const Bytes &b, qint64 base, bool byCid, qint64 glyphOpsCap, qint64 totalOpsCap,
                       bool perGlyph)
{
    if (!b.has(base, 4) || b.p[base] != 1 || b.p[base + 2] < 4)
        return {}; // CFF2 and anything else
    Index names, tops, strings, globals, chars;
    if (!readIndex(b, base + b.p[base + 2], names) || !readIndex(b, names.end, tops) || tops.count < 1
        || !readIndex(b, tops.end, strings) || !readIndex(b, strings.end, globals))
        return {};
    Dict top;
    if (!readDict(elements(b, tops).first(), top) || !top.contains(17)
        || !readIndex(b, base + dictValue(top, 17, 0), chars) || chars.count < 1)
        return {};

    Runner runner;
    runner.glyphs = charStrings(b, chars);
    const int glyphs = chars.count;
    Runner::Set global;
    global.subrs = elements(b, globals);
    global.bias = subrBias(globals.count);
    runner.sets.append(global);

    QVector<int> ids, fds;
    if (!readCharset(b, base, dictValue(top, 15, 0), glyphs, ids))
        return {};
    const bool cid = top.contains(1230);
    if (cid) {
        Index fdArray;
        if (!readIndex(b, base + dictValue(top, 1236, 0), fdArray) || fdArray.count < 1 || fdArray.count > 256
            || !readFdSelect(b, base + dictValue(top, 1237, 0), glyphs, fds))
            return {};
        for (const Span &s : elements(b, fdArray)) {
            Dict fontDict;
            Runner::Set local;
            if (!readDict(s, fontDict) || !readPrivate(b, base, fontDict, local))
                return {};
            runner.sets.append(local);
        }
    } else {
        Runner::Set local;
        if (!readPrivate(b, base, top, local))
            return {};
        runner.sets.append(local);
        fds.fill(0, glyphs);
    }

    // FreeType finds a component by its standard code's SID among the glyphs' charset entries.
    runner.seacGlyph.fill(ids.isEmpty() ? Runner::kUnmapped : -1, 256);
    if (!ids.isEmpty()) {
        QHash<int, int> glyphOfSid;
        for (int g = ids.size() - 1; g >= 0; --g)
            glyphOfSid.insert(ids[g], g);
        for (int code = 0; code < 256; ++code)
            runner.seacGlyph[code] = glyphOfSid.value(standardSid(code), -1);
    }

    // A glyph whose font dictionary does not exist fails in FreeType: it costs nothing.
    QVector<int> localOf(glyphs), indexOf(glyphs);
    for (int g = 0; g < glyphs; ++g) {
        localOf[g] = fds[g] + 1 < runner.sets.size() ? fds[g] + 1 : -1;
        indexOf[g] = g;
    }
    int indices = glyphs;
    if (cid && byCid && !ids.isEmpty()) {
        // FreeType takes a bare CID-keyed program's glyphs by CID: of glyphs sharing a CID the
        // last, and CID 0 always as glyph 0.
        indices = *std::max_element(ids.begin(), ids.end()) + 1;
        std::fill(indexOf.begin(), indexOf.end(), -1);
        QVector<int> glyphOfCid(indices, 0);
        for (int g = 0; g < glyphs; ++g)
            glyphOfCid[ids[g]] = g;
        glyphOfCid[0] = 0;
        for (int c = indices - 1; c >= 0; --c)
            if (c == 0 || glyphOfCid[c] != 0)
                indexOf[glyphOfCid[c]] = c;
    }
    runner.budget(b.n, glyphOpsCap);
    return summed(runner, localOf, indexOf, indices, glyphOpsCap, totalOpsCap, perGlyph);
}

// ---- Type 1 ----

bool psSpace(uchar c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0';
}

bool psDelimiter(uchar c)
{
    return psSpace(c) || (c && std::strchr("()<>[]{}/%", c));
}

// The few PostScript tokens FreeType's Type 1 parser tells apart.
struct PsParser {
    const uchar *cur;
    const uchar *end;
    bool error = false;

    void skipSpaces()
    {
        while (cur < end) {
            if (psSpace(*cur)) {
                ++cur;
            } else if (*cur == '%') {
                while (cur < end && *cur != '\r' && *cur != '\n')
                    ++cur;
            } else {
                break;
            }
        }
    }
    bool at(const char *token) const
    {
        const qint64 n = qint64(std::strlen(token));
        return end - cur >= n && std::memcmp(cur, token, size_t(n)) == 0 && (end - cur == n || psDelimiter(cur[n]));
    }
    void skipString() // (...) with nesting and escapes
    {
        int depth = 0;
        while (cur < end) {
            const uchar c = *cur++;
            if (c == '\\')
                ++cur;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return;
        }
        error = true;
    }
    void skipProcedure() // {...} with nesting, strings and comments
    {
        int depth = 0;
        while (cur < end) {
            const uchar c = *cur;
            if (c == '(') {
                skipString();
                continue;
            }
            if (c == '%') {
                skipSpaces();
                continue;
            }
            ++cur;
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                return;
        }
        error = true;
    }
    void skipToken()
    {
        skipSpaces();
        if (cur >= end)
            return;
        const uchar c = *cur;
        if (c == '[' || c == ']') {
            ++cur;
        } else if (c == '{') {
            skipProcedure();
        } else if (c == '(') {
            skipString();
        } else if (c == '<' || c == '>') {
            if (end - cur >= 2 && cur[1] == c) {
                cur += 2;
            } else if (c == '>') {
                error = true;
                ++cur;
            } else {
                while (cur < end && *cur != '>')
                    ++cur;
                if (cur == end)
                    error = true;
                else
                    ++cur;
            }
        } else {
            const uchar *start = cur;
            if (c == '/')
                ++cur;
            while (cur < end && !psDelimiter(*cur))
                ++cur;
            if (cur == start) { // a lone ) or }
                error = true;
                ++cur;
            }
        }
    }
    qint64 toInt()
    {
        skipSpaces();
        bool negative = false;
        if (cur < end && (*cur == '-' || *cur == '+'))
            negative = *cur++ == '-';
        qint64 v = 0;
        while (cur < end && *cur >= '0' && *cur <= '9')
            v = std::min<qint64>(v * 10 + (*cur++ - '0'), 0x7FFFFFFF);
        while (cur < end && !psDelimiter(*cur)) // a fraction or a radix: not needed here
            ++cur;
        return negative ? -v : v;
    }
    // `size RD <size bytes>`, the one space after RD not counted.
    bool binary(Span &out)
    {
        skipSpaces();
        if (cur >= end || *cur < '0' || *cur > '9')
            return false;
        const qint64 size = toInt();
        skipToken();
        const uchar *start = cur + 1;
        if (error || start > end || size >= end - start)
            return false;
        out = {start, int(size)};
        cur = start + size;
        return true;
    }
};

QByteArray decrypt(const uchar *p, qint64 n, quint16 r, qint64 skip)
{
    QByteArray plain;
    plain.reserve(int(std::max<qint64>(0, n - skip)));
    for (qint64 i = 0; i < n; ++i) {
        const uchar c = p[i];
        if (i >= skip)
            plain += char(c ^ (r >> 8));
        r = quint16((c + r) * 52845u + 22719u);
    }
    return plain;
}

struct Type1Program {
    int lenIV = 4;
    bool haveSubrs = false, haveGlyphs = false, failed = false;
    QVector<QByteArray> subrs;
    QHash<qint32, int> remap;
    QVector<QByteArray> names, glyphs;

    QByteArray charString(Span s) const
    {
        if (lenIV < 0)
            return QByteArray(reinterpret_cast<const char *>(s.p), s.n);
        return decrypt(s.p, s.n, 4330, lenIV);
    }

    void readSubrs(PsParser &ps)
    {
        ps.skipSpaces();
        if (ps.cur < ps.end && *ps.cur == '[') { // an empty array
            ps.skipToken();
            return;
        }
        qint64 count = ps.toInt();
        if (count < 0) {
            failed = true;
            return;
        }
        // Fewer than eight bytes a subroutine: FreeType looks them up by their numbers.
        const bool sparse = count > (ps.end - ps.cur) >> 3;
        if (sparse)
            count = (ps.end - ps.cur) >> 3;
        ps.skipToken(); // array
        ps.skipSpaces();
        const bool first = !haveSubrs;
        if (first)
            subrs.resize(sparse ? 0 : int(count));
        haveSubrs = true;
        for (int n = 0;; ++n) {
            if (ps.end - ps.cur <= 4 || std::memcmp(ps.cur, "dup", 3) != 0)
                break;
            ps.skipToken();
            const qint64 index = ps.toInt();
            Span data;
            if (!ps.binary(data)) {
                failed = true;
                return;
            }
            ps.skipToken(); // NP
            ps.skipSpaces();
            if (ps.end - ps.cur > 4 && std::memcmp(ps.cur, "put", 3) == 0) {
                ps.skipToken();
                ps.skipSpaces();
            }
            if (!first)
                continue;
            if (lenIV >= 0 && data.n < lenIV) {
                failed = true;
                return;
            }
            if (sparse) {
                if (n >= count) {
                    failed = true;
                    return;
                }
                remap.insert(qint32(index), subrs.size());
                subrs.append(charString(data));
            } else {
                if (index < 0 || index >= count) {
                    failed = true;
                    return;
                }
                subrs[int(index)] = charString(data);
            }
        }
    }

    void readCharStrings(PsParser &ps)
    {
        const qint64 count = ps.toInt();
        if (count < 0) {
            failed = true;
            return;
        }
        if (count == 0 || haveGlyphs)
            return;
        haveGlyphs = true;
        for (;;) {
            ps.skipSpaces();
            if (ps.cur >= ps.end)
                break;
            if (ps.end - ps.cur > 3 && psDelimiter(ps.cur[3])
                && ((std::memcmp(ps.cur, "def", 3) == 0 && !glyphs.isEmpty()) || std::memcmp(ps.cur, "end", 3) == 0))
                break;
            const uchar *name = ps.cur;
            ps.skipToken();
            if (ps.cur >= ps.end || ps.error) {
                failed = true;
                return;
            }
            if (*name != '/')
                continue;
            const QByteArray glyphName(reinterpret_cast<const char *>(name + 1), int(ps.cur - name - 1));
            Span data;
            if (!ps.binary(data) || (lenIV >= 0 && data.n <= lenIV)) {
                failed = true;
                return;
            }
            names.append(glyphName);
            glyphs.append(charString(data));
        }
    }

    // The walk of FreeType's dictionary parser: keywords, and binary data skipped whole.
    void walk(const uchar *p, const uchar *end)
    {
        PsParser ps{p, end};
        const uchar *binaryStart = nullptr;
        bool haveInteger = false;
        ps.skipSpaces();
        while (ps.cur < ps.end && !failed) {
            const uchar *cur = ps.cur;
            if (ps.at("eexec") || ps.at("closefile"))
                break;
            if (*cur >= '0' && *cur <= '9') {
                binaryStart = cur;
                ps.skipToken();
                haveInteger = true;
            } else if (haveInteger && ps.end - cur > 6
                       && ((cur[0] == 'R' && cur[1] == 'D') || (cur[0] == '-' && cur[1] == '|'))) {
                ps.cur = binaryStart;
                Span skipped;
                if (!ps.binary(skipped))
                    failed = true;
                haveInteger = false;
            } else if (*cur == '/' && ps.end - cur > 2) {
                ps.cur = cur + 1;
                ps.skipToken();
                const QByteArray name(reinterpret_cast<const char *>(cur + 1), int(ps.cur - cur - 1));
                if (ps.cur < ps.end) {
                    if (name == "lenIV")
                        lenIV = int(std::clamp<qint64>(ps.toInt(), -1, 1 << 20));
                    else if (name == "Subrs")
                        readSubrs(ps);
                    else if (name == "CharStrings")
                        readCharStrings(ps);
                }
                haveInteger = false;
            } else {
                ps.skipToken();
                haveInteger = false;
            }
            failed = failed || ps.error;
            ps.skipSpaces();
        }
    }
};

// The clear text and the decrypted private part, from PFB segments or from the eexec section.
bool type1Parts(const QByteArray &program, QByteArray &clear, QByteArray &hidden)
{
    const Bytes b(program);
    QByteArray encrypted;
    if (b.n >= 2 && b.p[0] == 0x80 && b.p[1] == 0x01) {
        qint64 at = 0;
        while (b.has(at, 6) && b.p[at] == 0x80 && (b.p[at + 1] == 1 || b.p[at + 1] == 2)) {
            const int type = b.p[at + 1];
            const qint64 size = qint64(b.p[at + 2]) | qint64(b.p[at + 3]) << 8 | qint64(b.p[at + 4]) << 16
                                | qint64(b.p[at + 5]) << 24;
            if (!b.has(at + 6, size))
                return false;
            if (type == 2)
                encrypted += program.mid(int(at + 6), int(size));
            else if (encrypted.isEmpty())
                clear += program.mid(int(at + 6), int(size));
            else
                break;
            at += 6 + size;
        }
    } else {
        PsParser ps{b.p, b.p + b.n};
        ps.skipSpaces();
        while (ps.cur < ps.end && !ps.at("eexec")) {
            ps.skipToken();
            ps.skipSpaces();
        }
        if (ps.cur >= ps.end)
            return false;
        clear = program.left(int(ps.cur - b.p));
        ps.cur += 5;
        // A carriage return ends the line only where no line feed comes first.
        const uchar *lf = static_cast<const uchar *>(std::memchr(ps.cur, '\n', size_t(ps.end - ps.cur)));
        const uchar *cr = static_cast<const uchar *>(std::memchr(ps.cur, '\r', size_t(ps.end - ps.cur)));
        const bool crEnds = !lf || (cr && lf > cr);
        while (ps.cur < ps.end && (*ps.cur == ' ' || *ps.cur == '\t' || *ps.cur == '\n' || (crEnds && *ps.cur == '\r')))
            ++ps.cur;
        auto hex = [](uchar c) { return std::isxdigit(c) != 0; };
        if (ps.end - ps.cur >= 4 && hex(ps.cur[0]) && hex(ps.cur[1]) && hex(ps.cur[2]) && hex(ps.cur[3])) {
            int nibble = -1;
            for (; ps.cur < ps.end; ++ps.cur) {
                const uchar c = *ps.cur;
                if (psSpace(c))
                    continue;
                if (!hex(c))
                    break;
                const int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                if (nibble < 0) {
                    nibble = v;
                } else {
                    encrypted += char(nibble << 4 | v);
                    nibble = -1;
                }
            }
            if (nibble >= 0)
                encrypted += char(nibble << 4);
        } else {
            encrypted = program.mid(int(ps.cur - b.p));
        }
    }
    if (encrypted.size() < 4)
        return false;
    hidden = decrypt(reinterpret_cast<const uchar *>(encrypted.constData()), encrypted.size(), 55665, 4);
    return true;
}

const char *standardName(int sid)
{
    static const char *const names[] = {
            ".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
            "quoteright", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
            "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon",
            "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
            "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash",
            "bracketright", "asciicircum", "underscore", "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i",
            "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft",
            "bar", "braceright", "asciitilde", "exclamdown", "cent", "sterling", "fraction", "yen", "florin",
            "section", "currency", "quotesingle", "quotedblleft", "guillemotleft", "guilsinglleft",
            "guilsinglright", "fi", "fl", "endash", "dagger", "daggerdbl", "periodcentered", "paragraph",
            "bullet", "quotesinglbase", "quotedblbase", "quotedblright", "guillemotright", "ellipsis",
            "perthousand", "questiondown", "grave", "acute", "circumflex", "tilde", "macron", "breve",
            "dotaccent", "dieresis", "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "emdash", "AE",
            "ordfeminine", "Lslash", "Oslash", "OE", "ordmasculine", "ae", "dotlessi", "lslash", "oslash", "oe",
            "germandbls"};
    return names[sid];
}

CharstringCost type1Cost(const QByteArray &program, qint64 glyphOpsCap, qint64 totalOpsCap, bool perGlyph)
{
    QByteArray clear, hidden;
    if (!type1Parts(program, clear, hidden))
        return {};
    Type1Program t;
    for (const QByteArray *part : {&clear, &hidden}) {
        const uchar *p = reinterpret_cast<const uchar *>(part->constData());
        t.walk(p, p + part->size());
    }
    if (t.failed || t.glyphs.isEmpty())
        return {};
    // FreeType moves .notdef to index 0, or makes one there and moves the first glyph last.
    const int notdef = t.names.indexOf(".notdef");
    if (notdef > 0) {
        std::swap(t.names[0], t.names[notdef]);
        std::swap(t.glyphs[0], t.glyphs[notdef]);
    } else if (notdef < 0) {
        t.names.append(t.names[0]);
        t.glyphs.append(t.glyphs[0]);
        t.names[0] = ".notdef";
        t.glyphs[0] = QByteArray("\x8B\xF7\xE1\x0D\x0E", 5); // 0 333 hsbw endchar
    }

    Runner runner;
    runner.type1 = true;
    Runner::Set subrs;
    for (const QByteArray &s : t.subrs)
        subrs.subrs.append({reinterpret_cast<const uchar *>(s.constData()), int(s.size())});
    subrs.remap = t.remap;
    runner.sets.append(subrs);
    for (const QByteArray &g : t.glyphs)
        runner.glyphs.append({reinterpret_cast<const uchar *>(g.constData()), int(g.size())});
    QHash<QByteArray, int> glyphOfName;
    for (int g = t.names.size() - 1; g >= 0; --g)
        glyphOfName.insert(t.names[g], g);
    runner.seacGlyph.fill(-1, 256);
    for (int code = 0; code < 256; ++code)
        runner.seacGlyph[code] = glyphOfName.value(standardName(standardSid(code)), -1);
    runner.budget(program.size(), glyphOpsCap);
    QVector<int> localOf(t.glyphs.size(), 0), indexOf(t.glyphs.size());
    std::iota(indexOf.begin(), indexOf.end(), 0);
    return summed(runner, localOf, indexOf, t.glyphs.size(), glyphOpsCap, totalOpsCap, perGlyph);
}

} // namespace

CharstringCost charstringCost(const QByteArray &program, ProgramKind kind, qint64 glyphOpsCap, qint64 totalOpsCap,
                              bool perGlyph)
{
    glyphOpsCap = std::max<qint64>(0, std::min(glyphOpsCap, qint64(1) << 60));
    totalOpsCap = std::max<qint64>(0, totalOpsCap);
    const Bytes b(program);
    switch (kind) {
    case ProgramKind::Type1:
        return type1Cost(program, glyphOpsCap, totalOpsCap, perGlyph);
    case ProgramKind::Cff:
        return cffCost(b, 0, true, glyphOpsCap, totalOpsCap, perGlyph);
    case ProgramKind::OpenTypeCff:
        if (!b.has(0, 12))
            return {};
        for (int i = 0; i < int(b.uint(4, 2)); ++i) {
            const qint64 record = 12 + 16 * qint64(i);
            if (!b.has(record, 16))
                return {};
            if (std::memcmp(b.p + record, "CFF ", 4) == 0)
                return cffCost(b, b.uint(record + 8, 4), false, glyphOpsCap, totalOpsCap, perGlyph);
        }
        return {};
    }
    return {};
}

// What a font program's glyphs cost, read before anything draws them: the hostile fonts' trees
// to the operator (by the trees' own arithmetic), programs made here that call themselves, hide
// their subroutine, compose accents or carry hint masks, the fonts of this machine, and nothing
// taken from what does not parse.
#include "fontfixture.h"
#include "pdfreader/charstringcost.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramKind)

namespace {

constexpr qint64 kNoCap = qint64(1) << 50;

CharstringCost costOf(const QByteArray &program, ProgramKind kind)
{
    return charstringCost(program, kind, kNoCap, kNoCap, true);
}

// ---- Charstrings: numbers and operators alike are what a glyph runs ----

QByteArray num(int v)
{
    QByteArray b;
    fontfixture::detail::csNumber(b, v);
    return b;
}

enum Op {
    Hstem = 1, Callsubr = 10, Return = 11, Hsbw = 13, Endchar = 14, Hstemhm = 18, Hintmask = 19, Hmoveto = 22,
    Seac = 32 + 6, Add = 32 + 10, Div = 32 + 12, Callothersubr = 32 + 16, Pop = 32 + 17, // escaped ones
};

QByteArray op(Op code)
{
    return code < 32 ? QByteArray(1, char(code)) : QByteArray("\x0C", 1) + char(code - 32);
}

// n times "0 hmoveto": two each, one in a Type 1 glyph's hint pass (which skips what draws).
QByteArray moves(int n)
{
    return (num(0) + op(Hmoveto)).repeated(n);
}

const QByteArray kEnd = op(Endchar), kReturn = op(Return);
const QByteArray kCallFirst = num(-107) + op(Callsubr); // local subroutine 0, under the bias of 107
const QByteArray kHsbw = num(0) + num(600) + op(Hsbw);

// ---- Programs made here ----

// A CFF program of the charstrings given (.notdef first), named by SIDs 1.. or by `ids`;
// CID-keyed when fdOf gives each glyph's font dictionary, each dictionary with its own local
// subroutines (locals[fd]).
QByteArray cff(const QList<QByteArray> &glyphs, const QList<QList<QByteArray>> &locals, QVector<int> ids = {},
               const QVector<int> &fdOf = {})
{
    using fontfixture::detail::cffIndex;
    using fontfixture::detail::dictNumber;
    const bool cid = !fdOf.isEmpty();
    for (int g = ids.size() + 1; g < glyphs.size(); ++g)
        ids.append(g);
    fontfixture::Bytes charset, fdSelect;
    charset.u8(0);
    for (int id : ids)
        charset.u16(id);
    fdSelect.u8(0);
    for (int fd : fdOf)
        fdSelect.u8(fd);
    QByteArray privateDict; // its subroutines follow it
    dictNumber(privateDict, 6, true);
    privateDict += char(19);
    auto fontDict = [&](qint32 at) {
        QByteArray d;
        dictNumber(d, privateDict.size());
        dictNumber(d, at, true);
        return d + char(18);
    };
    // Offsets as five-byte numbers, so that the dictionaries' sizes are known before they are.
    auto topDict = [&](qint32 charsetAt, qint32 charsAt, qint32 fdSelectAt, qint32 fdArrayOrPrivateAt) {
        QByteArray d;
        if (cid) {
            for (int v : {391, 392, 0})
                dictNumber(d, v);
            d += "\x0C\x1E"; // ROS
        }
        dictNumber(d, charsetAt, true);
        d += char(15);
        dictNumber(d, charsAt, true);
        d += char(17);
        if (!cid)
            return d + fontDict(fdArrayOrPrivateAt);
        dictNumber(d, fdArrayOrPrivateAt, true);
        d += "\x0C\x24";
        dictNumber(d, fdSelectAt, true);
        return d + "\x0C\x25";
    };
    const QByteArray head = QByteArray("\x01\x00\x04\x04", 4) + cffIndex({"Crafted"});
    const QByteArray strings = cffIndex(cid ? QList<QByteArray>{"Adobe", "Identity"} : QList<QByteArray>{});
    const QByteArray chars = cffIndex(glyphs);
    const QByteArray selects = cid ? fdSelect.b : QByteArray();
    qint32 at = head.size() + cffIndex({topDict(0, 0, 0, 0)}).size() + strings.size() + cffIndex({}).size();
    const qint32 charsetAt = at, fdSelectAt = at + charset.b.size(), charsAt = fdSelectAt + selects.size();
    QList<QByteArray> fontDicts;
    for (int fd = 0; fd < locals.size(); ++fd)
        fontDicts.append(fontDict(0));
    at = charsAt + chars.size() + (cid ? cffIndex(fontDicts).size() : 0);
    fontDicts.clear();
    QByteArray privates;
    for (const QList<QByteArray> &subrs : locals) {
        fontDicts.append(fontDict(at + privates.size()));
        privates += privateDict + cffIndex(subrs);
    }
    return head + cffIndex({topDict(charsetAt, charsAt, fdSelectAt, cid ? charsAt + chars.size() : at)}) + strings
           + cffIndex({}) + charset.b + selects + chars + (cid ? cffIndex(fontDicts) : QByteArray()) + privates;
}

QByteArray encrypted(const QByteArray &plain, quint16 r)
{
    QByteArray out(plain.size(), '\0');
    for (int i = 0; i < plain.size(); ++i) {
        out[i] = char(uchar(plain[i]) ^ (r >> 8));
        r = quint16((uchar(out[i]) + quint32(r)) * 52845u + 22719u);
    }
    return out;
}

// A Type 1 program of Subrs and named charstrings, binary after eexec.
QByteArray type1(const QList<QByteArray> &subrs, const QList<QPair<QByteArray, QByteArray>> &glyphs)
{
    auto binary = [](const QByteArray &charstring) {
        const QByteArray bytes = encrypted(QByteArray(4, '\0') + charstring, 4330);
        return QByteArray::number(bytes.size()) + " RD " + bytes;
    };
    QByteArray hidden = "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n"
                        "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n/BlueValues [] def\n"
                        "/MinFeature {16 16} def\n/password 5839 def\n/Subrs "
                        + QByteArray::number(subrs.size()) + " array\n";
    for (int i = 0; i < subrs.size(); ++i)
        hidden += "dup " + QByteArray::number(i) + " " + binary(subrs[i]) + " NP\n";
    hidden += "ND\n2 index /CharStrings " + QByteArray::number(glyphs.size()) + " dict dup begin\n";
    for (const auto &glyph : glyphs)
        hidden += "/" + glyph.first + " " + binary(glyph.second) + " ND\n";
    hidden += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
    return "%!PS-AdobeFont-1.0: Crafted 001.000\n12 dict begin\n/FontName /Crafted def\n/FontType 1 def\n"
           "/PaintType 0 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly def\n"
           "/Encoding StandardEncoding def\ncurrentdict end\ncurrentfile eexec\n"
           + encrypted(QByteArray("\xA5\x5A\xA5\x5A", 4) + hidden, 55665) + "\n"
           + (QByteArray(64, '0') + "\n").repeated(8) + "cleartomark\n";
}

// A Type 1 program's clear text, encrypted part and trailer.
QList<QByteArray> type1Parts(const QByteArray &program)
{
    const int hidden = program.indexOf("eexec\n") + 6, trailer = program.indexOf(QByteArray(64, '0'), hidden);
    return {program.left(hidden), program.mid(hidden, trailer - 1 - hidden), program.mid(trailer)};
}

QByteArray pfb(const QByteArray &program)
{
    QByteArray out;
    int type = 1;
    for (const QByteArray &part : type1Parts(program)) {
        out += char(0x80);
        out += char(type);
        for (int shift = 0; shift < 32; shift += 8)
            out += char((part.size() >> shift) & 0xFF);
        out += part;
        type = 3 - type;
    }
    return out + "\x80\x03";
}

QByteArray hexEexec(const QByteArray &program)
{
    const QList<QByteArray> parts = type1Parts(program);
    return parts[0] + parts[1].toHex() + "\n" + parts[2];
}

// An OpenType file of one table.
QByteArray sfnt(const QByteArray &table, const QByteArray &tag = "CFF ")
{
    fontfixture::Bytes b;
    b.u32(0x4F54544F).u16(1).u16(16).u16(0).u16(0);
    b.b += tag;
    b.u32(0).u32(28).u32(table.size());
    return b.b + table;
}

// What a glyph of the generators' trees runs under its own operators: each of the
// f + f^2 + ... + f^d calls an index and a call, each of the f + ... + f^(d-1) inner
// subroutines a return, each of the f^d leaves "0 hmoveto return".
struct Tree {
    qint64 ops = 0, leaves = 0;
};
Tree tree(int depth, int fanout)
{
    qint64 calls = 0, inner = 0, level = 1;
    for (int d = 1; d <= depth; ++d) {
        level *= fanout;
        calls += level;
        inner += d < depth ? level : 0;
    }
    return depth ? Tree{2 * calls + inner + 3 * level, level} : Tree{};
}

} // namespace

class TestCharstringCost : public QObject {
    Q_OBJECT

private slots:
    void generatorsCountTheirTrees_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<ProgramKind>("kind");
        QTest::addColumn<qint64>("glyph");
        QTest::addColumn<qint64>("notdef");
        const int glyphs = 30;
        const QList<QPair<int, int>> trees = {{0, 0}, {1, 1}, {3, 2}, {8, 5}, {10, 5}};
        for (const auto &t : trees) {
            const QByteArray name = QByteArray::number(t.first) + " deep, " + QByteArray::number(t.second) + " wide";
            // A CFF glyph: its box (7) and endchar; .notdef is endchar alone.
            const qint64 cffGlyph = 8 + tree(t.first, t.second).ops;
            QTest::newRow(("CFF, " + name).constData())
                    << fontfixture::cff(glyphs, t.first, t.second) << ProgramKind::Cff << cffGlyph << qint64(1);
            QTest::newRow(("CID CFF, " + name).constData())
                    << fontfixture::cidCff(glyphs, t.first, t.second) << ProgramKind::Cff << cffGlyph << qint64(1);
        }
        for (const auto &t : trees + QList<QPair<int, int>>{{16, 2}}) {
            // FreeType runs a Type 1 glyph twice: hsbw, box and endchar (14), then again without
            // the 5 operators that draw, nor the leaves' hmoveto. .notdef: "0 600 hsbw endchar".
            const Tree tr = tree(t.first, t.second);
            const QByteArray name = QByteArray::number(t.first) + " deep, " + QByteArray::number(t.second) + " wide";
            QTest::newRow(("Type 1, " + name).constData())
                    << fontfixture::type1(glyphs, t.first, t.second) << ProgramKind::Type1
                    << 14 + tr.ops + 9 + tr.ops - tr.leaves << qint64(4 + 4);
        }
    }

    void generatorsCountTheirTrees()
    {
        QFETCH(QByteArray, program);
        QFETCH(ProgramKind, kind);
        QFETCH(qint64, glyph);
        QFETCH(qint64, notdef);
        const CharstringCost cost = costOf(program, kind);
        QVERIFY(cost.known);
        QCOMPARE(cost.glyphs, 31);
        QVector<qint64> each(31, glyph);
        each[0] = notdef;
        QCOMPARE(cost.perGlyph, each); // by glyph, and by CID 0..30 in the CID program
        QCOMPARE(cost.maxGlyphOps, std::max(glyph, notdef));
        QCOMPARE(cost.totalOps, 30 * glyph + notdef);
    }

    void countsStopAtTheCaps()
    {
        const QByteArray program = fontfixture::cff(50); // 2,246,098 operators a glyph
        const CharstringCost cost = charstringCost(program, ProgramKind::Cff, 1000, 20000, true);
        QVERIFY(cost.known);
        QCOMPARE(cost.maxGlyphOps, qint64(1000));
        QCOMPARE(cost.totalOps, qint64(20000));
        QCOMPARE(cost.perGlyph.value(0), qint64(1));
        QCOMPARE(cost.perGlyph.value(50), qint64(1000));
        QVERIFY(charstringCost(program, ProgramKind::Cff, 1000, 20000).perGlyph.isEmpty());
    }

    // Each count is what FreeType 2.12's engine runs for the glyph, but where the subroutine is
    // computed: there it is the costliest of the set.
    void craftedPrograms_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<ProgramKind>("kind");
        QTest::addColumn<QVector<qint64>>("perGlyph");
        const QByteArray callNext = num(-106) + op(Callsubr);
        // The glyph's call (2), then a number and a call at each of the 16 levels FreeType runs: the
        // 17th call fails the glyph.
        const qint64 cycle = 2 + 16 * 2;
        QTest::newRow("a subroutine calling itself") << cff({kEnd, kCallFirst + kEnd}, {{kCallFirst + kReturn}})
                                                     << ProgramKind::Cff << QVector<qint64>{1, cycle};
        QTest::newRow("two calling each other") << cff({kEnd, kCallFirst + kEnd}, {{callNext + kReturn, kCallFirst + kReturn}})
                                                << ProgramKind::Cff << QVector<qint64>{1, cycle};
        QList<QByteArray> chain;
        for (int level = 1; level <= 17; ++level)
            chain.append(num(level - 107) + op(Callsubr) + kReturn);
        QList<QByteArray> chain16 = chain.mid(0, 15);
        chain16.append(moves(1) + kReturn);
        QList<QByteArray> chain17 = chain.mid(0, 16);
        chain17.append(moves(1) + kReturn);
        QTest::newRow("16 levels deep") << cff({kEnd, kCallFirst + kEnd}, {chain16}) << ProgramKind::Cff
                                        << QVector<qint64>{1, 2 + 15 * 3 + 3 + 1};
        QTest::newRow("17 levels deep") << cff({kEnd, kCallFirst + kEnd}, {chain17}) << ProgramKind::Cff
                                        << QVector<qint64>{1, cycle};
        // -108 + 1 names the cheap one; the count takes the costly one (21).
        QTest::newRow("an index added up") << cff({kEnd, num(-108) + num(1) + op(Add) + op(Callsubr) + kEnd},
                                                  {{kReturn, moves(10) + kReturn}})
                                           << ProgramKind::Cff << QVector<qint64>{1, 3 + 1 + 21 + 1};
        QTest::newRow("an index out of range") << cff({kEnd, moves(1) + num(5 - 107) + op(Callsubr) + moves(9) + kEnd},
                                                      {{kReturn, kReturn}})
                                               << ProgramKind::Cff << QVector<qint64>{1, 2 + 2};
        // A (SID 34) and acute (125) as the standard codes 65 and 194 name them.
        QTest::newRow("an accented character") << cff({kEnd, moves(3) + kEnd, moves(5) + kEnd,
                                                       num(0) + num(0) + num(65) + num(194) + kEnd},
                                                      {{kReturn}}, {34, 125, 171})
                                               << ProgramKind::Cff << QVector<qint64>{1, 7, 11, 5 + 11 + 7};
        // Five stems, four more implied: a mask of two bytes, each the code of callsubr.
        QByteArray ten;
        for (int i = 0; i < 10; ++i)
            ten += num(i);
        const QByteArray eight = ten.left(8);
        QTest::newRow("a hint mask") << cff({kEnd, ten + op(Hstemhm) + eight + op(Hintmask) + "\x0A\x0A" + moves(1) + kEnd},
                                            {{moves(30) + kReturn}})
                                     << ProgramKind::Cff << QVector<qint64>{1, 10 + 1 + 8 + 1 + 2 + 1};
        // Glyphs 1 and 2 are CIDs 5 and 9, the same charstring on the local subroutines of
        // dictionaries 0 and 1.
        const QByteArray cid = cff({kEnd, kCallFirst + kEnd, kCallFirst + kEnd}, {{kReturn}, {moves(4) + kReturn}},
                                   {5, 9}, {0, 0, 1});
        QTest::newRow("CID-keyed") << cid << ProgramKind::Cff << QVector<qint64>{1, 0, 0, 0, 0, 4, 0, 0, 0, 12};
        QTest::newRow("CID-keyed in OpenType") << sfnt(cid) << ProgramKind::OpenTypeCff << QVector<qint64>{1, 4, 12};

        // Type 1 glyphs run twice, the first time without what draws.
        const QByteArray hintReplacement =
                type1({kReturn, kReturn, kReturn, kReturn, num(1) + num(3) + op(Callothersubr) + op(Pop) + op(Callsubr) + kReturn,
                       num(0) + num(10) + op(Hstem) + kReturn, moves(10) + kReturn},
                      {{".notdef", kHsbw + kEnd}, {"A", kHsbw + num(5) + num(4) + op(Callsubr) + kEnd}});
        // hsbw, the call of 4 naming 5 (3), 4's othersubr and call (5), 5's hints (4), return, endchar
        const QVector<qint64> replaced{8, 2 * (3 + 3 + 5 + 4 + 1 + 1)};
        QTest::newRow("Type 1 hint replacement") << hintReplacement << ProgramKind::Type1 << replaced;
        QTest::newRow("Type 1 in PFB segments") << pfb(hintReplacement) << ProgramKind::Type1 << replaced;
        QTest::newRow("Type 1 with its eexec part in hex") << hexEexec(hintReplacement) << ProgramKind::Type1 << replaced;
        // 0 / 1 names the cheap one; the count takes the costly one: 21, and 11 in the first pass.
        QTest::newRow("Type 1 index divided")
                << type1({kReturn, moves(10) + kReturn},
                         {{".notdef", kHsbw + kEnd}, {"A", kHsbw + num(0) + num(1) + op(Div) + op(Callsubr) + kEnd}})
                << ProgramKind::Type1 << QVector<qint64>{8, (3 + 4 + 21 + 1) + (3 + 4 + 11 + 1)};
        // The components run both passes each; the accented glyph's first pass ends at seac.
        QTest::newRow("Type 1 accented character")
                << type1({kReturn}, {{".notdef", kHsbw + kEnd}, {"A", kHsbw + moves(2) + kEnd},
                                     {"acute", kHsbw + moves(3) + kEnd},
                                     {"Aacute", num(0) + num(0) + num(0) + num(65) + num(194) + op(Seac)}})
                << ProgramKind::Type1 << QVector<qint64>{8, 8 + 6, 10 + 7, 6 + 14 + 17};
        // The failed call ends the first pass: there is no second.
        QTest::newRow("Type 1 subroutine calling itself")
                << type1({num(0) + op(Callsubr) + kReturn}, {{".notdef", kHsbw + kEnd}, {"A", kHsbw + num(0) + op(Callsubr) + kEnd}})
                << ProgramKind::Type1 << QVector<qint64>{8, 3 + cycle};
        // FreeType's order: .notdef first, its own "0 333 hsbw endchar" when there is none.
        QTest::newRow("Type 1 without .notdef")
                << type1({kReturn}, {{"A", kHsbw + moves(2) + kEnd}, {"B", kHsbw + kEnd}})
                << ProgramKind::Type1 << QVector<qint64>{8, 8, 14};
        QTest::newRow("Type 1 with .notdef second")
                << type1({kReturn}, {{"A", kHsbw + moves(2) + kEnd}, {".notdef", kHsbw + kEnd}})
                << ProgramKind::Type1 << QVector<qint64>{8, 14};
    }

    void craftedPrograms()
    {
        QFETCH(QByteArray, program);
        QFETCH(ProgramKind, kind);
        QFETCH(QVector<qint64>, perGlyph);
        const CharstringCost cost = costOf(program, kind);
        QVERIFY(cost.known);
        QCOMPARE(cost.perGlyph, perGlyph);
    }

    void fontsOfThisMachineCostLittle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ProgramKind>("kind");
        const QString urw = QStringLiteral("/usr/share/fonts/%1/urw-base35/%2");
        QTest::newRow("Type 1") << urw.arg("type1", "NimbusSans-Regular.t1") << ProgramKind::Type1;
        QTest::newRow("Type 1, dingbats") << urw.arg("type1", "D050000L.t1") << ProgramKind::Type1;
        QTest::newRow("Type 1, PFB") << QStringLiteral("/usr/share/fonts/X11/Type1/C059-Roman.pfb") << ProgramKind::Type1;
        QTest::newRow("OpenType CFF") << urw.arg("opentype", "NimbusRoman-Regular.otf") << ProgramKind::OpenTypeCff;
        QTest::newRow("OpenType CFF, italic") << urw.arg("opentype", "P052-Italic.otf") << ProgramKind::OpenTypeCff;
    }

    void fontsOfThisMachineCostLittle()
    {
        QFETCH(QString, path);
        QFETCH(ProgramKind, kind);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("not installed");
        const QByteArray program = file.readAll();
        const CharstringCost cost = costOf(program, kind);
        QVERIFY(cost.known);
        FT_Library library;
        QCOMPARE(FT_Init_FreeType(&library), 0);
        FT_Face face;
        QCOMPARE(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(program.constData()),
                                    FT_Long(program.size()), 0, &face), 0);
        const int glyphs = int(face->num_glyphs);
        FT_Done_FreeType(library);
        QCOMPARE(cost.glyphs, glyphs);
        QCOMPARE(cost.perGlyph.size(), glyphs);
        // Some hundred steps a glyph, twice that in Type 1's two passes; none of two thousand.
        QVERIFY2(cost.maxGlyphOps > 200 && cost.maxGlyphOps < 2000, qPrintable(QString::number(cost.maxGlyphOps)));
        QVERIFY(cost.totalOps > 50 * glyphs && cost.totalOps < 400 * glyphs);
    }

    void unreadableProgramsAreNotKnown_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<ProgramKind>("kind");
        QByteArray noise;
        for (int i = 0; i < 4096; ++i)
            noise += char((i * 7919 + (i >> 3) * 104729) & 0xFF);
        const QByteArray cffProgram = fontfixture::cff(5, 3, 2), type1Program = fontfixture::type1(5, 3, 2);
        const QList<QPair<const char *, ProgramKind>> kinds = {
                {"Type 1", ProgramKind::Type1}, {"CFF", ProgramKind::Cff}, {"OpenType", ProgramKind::OpenTypeCff}};
        for (const auto &kind : kinds) {
            QTest::addRow("nothing as %s", kind.first) << QByteArray() << kind.second;
            QTest::addRow("noise as %s", kind.first) << noise << kind.second;
        }
        QTest::newRow("CFF read as Type 1") << cffProgram << ProgramKind::Type1;
        QTest::newRow("Type 1 read as CFF") << type1Program << ProgramKind::Cff;
        QTest::newRow("CFF2") << QByteArray("\x02\x00\x05\x00", 4) + cffProgram.mid(4) << ProgramKind::Cff;
        QTest::newRow("OpenType of CFF2") << sfnt(cffProgram, "CFF2") << ProgramKind::OpenTypeCff;
        QTest::newRow("TrueType") << fontfixture::trueType(5, 8) << ProgramKind::OpenTypeCff;
        const QList<QByteArray> parts = type1Parts(type1Program);
        QTest::newRow("Type 1 clear text only") << parts[0] << ProgramKind::Type1;
        const QByteArray cut = "/CharStrings 1 dict dup begin\n/A 1000 RD " + QByteArray(10, '\x8B');
        QTest::newRow("Type 1 charstring past the end")
                << parts[0] + encrypted(QByteArray(4, '\0') + cut, 55665) + "\n" + parts[2] << ProgramKind::Type1;
    }

    void unreadableProgramsAreNotKnown()
    {
        QFETCH(QByteArray, program);
        QFETCH(ProgramKind, kind);
        QVERIFY(!charstringCost(program, kind, kNoCap, kNoCap).known);
    }

    // The subroutines come last in these programs, and every structure is needed.
    void everyCutCffProgramIsNotKnown()
    {
        for (const QByteArray &program : {fontfixture::cff(5, 3, 2), fontfixture::cidCff(5, 3, 2)}) {
            for (int size = 0; size < program.size(); ++size)
                QVERIFY2(!charstringCost(program.left(size), ProgramKind::Cff, kNoCap, kNoCap).known, qPrintable(QString::number(size)));
            const QByteArray open = sfnt(program);
            for (int size = 0; size < open.size(); ++size)
                QVERIFY(!charstringCost(open.left(size), ProgramKind::OpenTypeCff, kNoCap, kNoCap).known);
        }
    }
};

QTEST_GUILESS_MAIN(TestCharstringCost)
#include "tst_charstringcost.moc"

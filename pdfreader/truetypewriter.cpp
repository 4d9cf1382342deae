/*
 * Rebuilds glyph outlines, taken from a font program through FreeType or given as polygons, as the
 * tables of a TrueType font. FontOutlines::tables and outlineTables fill the outlines, their
 * offsets and the metrics in glyph order, give up with a refusal when a limit is passed, and leave
 * the other tables to assembleTables. TrueTypeTables::named then adds the family name and lays out
 * the file, so one set of tables can be written under several names without converting outlines
 * again. The FreeType library is shared by all threads, and one mutex guards the making and
 * releasing of faces.
 */
#include "pdfreader/truetypewriter.h"

#include <QVector>
#include <QtEndian>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Started once, on first use, which C++ guarantees even between threads. A failed start stays null
// for good, and then no face can be opened.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

// Readers on every thread share the library: FreeType asks for its faces to be made and
// released under one lock (each face itself stays with the thread that made it).
std::mutex &libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Big-endian writing of the tables.
struct Out {
    QByteArray bytes;
    void u8(unsigned v) { bytes.append(char(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v >> 8);
        u8(v);
    }
    // Keeps the low 16 bits in two's complement, so -1 is written as 0xFFFF. Values must already
    // fit.
    void s16(int v) { u16(unsigned(v) & 0xFFFF); }
    void u32(quint32 v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void pad4()
    {
        while (bytes.size() % 4)
            u8(0);
    }
};

// Clamped before rounding, so lround never meets a value it can't hold.
int clamp16(double v)
{
    return int(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

// Coordinates stay fractional here; rounding waits until glyfEntry, so splitting a curve adds no
// rounding of its own.
struct Point {
    double x, y;
    bool on;
};

// The outline of one glyph as TrueType wants it: quadratic curves; cubic ones are split into
// pieces whose quadratic stand-ins stay within a quarter of a font unit.
std::vector<std::vector<Point>> quadraticContours(const FT_Outline &outline)
{
    std::vector<std::vector<Point>> contours;
    contours.reserve(size_t(std::max<short>(outline.n_contours, 0)));
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // FreeType stores the index of each contour's last point, so the next contour begins one
        // further.
        const int end = outline.contours[c];
        const int n = end - start + 1;
        // The index wraps around the contour, so a curve running over its end finds the first
        // point again.
        auto at = [&](int i) {
            const FT_Vector &v = outline.points[start + (i % n)];
            return Point{double(v.x), double(v.y), FT_CURVE_TAG(outline.tags[start + (i % n)]) == FT_CURVE_TAG_ON};
        };
        auto tagAt = [&](int i) { return FT_CURVE_TAG(outline.tags[start + (i % n)]); };
        // The walk begins at a point on the curve, so that a cubic has a known starting point even
        // when the contour's list opens with a control.
        int first = -1;
        for (int i = 0; i < n && first < 0; ++i)
            if (tagAt(i) == FT_CURVE_TAG_ON)
                first = i;
        std::vector<Point> out;
        out.reserve(size_t(std::max(n, 0)));
        if (first < 0) {
            // A TrueType contour of off-curve points only is valid as it stands.
            for (int i = 0; i < n && tagAt(i) == FT_CURVE_TAG_CONIC; ++i)
                out.push_back(at(i));
            if (int(out.size()) == n)
                contours.push_back(std::move(out));
            start = end + 1;
            continue;
        }
        out.push_back(at(first));
        for (int k = 1; k < n;) {
            const int i = first + k;
            // Points on the curve and quadratic controls are copied as they are: TrueType too puts
            // an implied point midway between two controls in a row.
            if (tagAt(i) != FT_CURVE_TAG_CUBIC) {
                out.push_back(at(i));
                ++k;
                continue;
            }
            if (k + 2 > n)
                break; // a cubic curve needs two controls and an end
            const Point p0 = at(i - 1), c1 = at(i), c2 = at(i + 1);
            const Point p3 = at(i + 2);
            const bool closes = k + 2 >= n; // the curve ends on the contour's first point
            // The cubic's third-order term, as a vector. It is zero when the curve is really a
            // quadratic, and then one piece is exact.
            const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x;
            const double dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
            const double error = std::hypot(dx, dy) * std::sqrt(3.0) / 36;
            // The error shrinks with the cube of the number of pieces, hence the cube root. A term
            // of length 1000 gives an error of 48.1 units; 48.1 / 0.25 is 192.5, whose cube root
            // 5.77 makes 6 pieces. The cap of 16 bounds the points one curve can add.
            const int pieces = std::clamp(int(std::ceil(std::cbrt(error / 0.25))), 1, 16);
            auto bez = [&](double t, double a, double b, double cc, double d) {
                const double u = 1 - t;
                return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * cc + t * t * t * d;
            };
            auto der = [&](double t, double a, double b, double cc, double d) {
                const double u = 1 - t;
                return 3 * u * u * (b - a) + 6 * u * t * (cc - b) + 3 * t * t * (d - cc);
            };
            for (int j = 0; j < pieces; ++j) {
                // A third of the piece's interval, because a cubic's controls lie a third of the
                // end derivatives away from its ends.
                const double t0 = double(j) / pieces, t1 = double(j + 1) / pieces, h = (t1 - t0) / 3;
                const double ax = bez(t0, p0.x, c1.x, c2.x, p3.x), ay = bez(t0, p0.y, c1.y, c2.y, p3.y);
                const double bx = bez(t1, p0.x, c1.x, c2.x, p3.x), by = bez(t1, p0.y, c1.y, c2.y, p3.y);
                const double c1x = ax + h * der(t0, p0.x, c1.x, c2.x, p3.x);
                const double c1y = ay + h * der(t0, p0.y, c1.y, c2.y, p3.y);
                const double c2x = bx - h * der(t1, p0.x, c1.x, c2.x, p3.x);
                const double c2y = by - h * der(t1, p0.y, c1.y, c2.y, p3.y);
                // The one control that stands for the piece's two. Where the piece is a raised
                // quadratic with control q, c1 is (a + 2q) / 3 and c2 is (b + 2q) / 3, and the
                // formula gives back exactly q.
                out.push_back(Point{(3 * (c1x + c2x) - ax - bx) / 4, (3 * (c1y + c2y) - ay - by) / 4, false});
                if (j + 1 < pieces)
                    out.push_back(Point{bx, by, true});
            }
            // When the curve closes the contour, p3 is the first point, already in the list;
            // adding it again would double it.
            if (!closes)
                out.push_back(p3);
            k += 3;
        }
        contours.push_back(std::move(out));
        start = end + 1;
    }
    return contours;
}

// What the font-wide tables need to know of one glyph. While empty is true the box has no meaning
// and must stay out of the font's extremes.
struct Metrics {
    int advance = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int points = 0, contours = 0;
    bool empty = true;
};

// A simple glyph in TrueType's compact form: coordinates as deltas of one byte where they fit
// (or none where they repeat), and runs of equal flags written once. Empty for a glyph without
// points or beyond the format's counts.
QByteArray glyfEntry(const std::vector<std::vector<Point>> &contours, Metrics *m)
{
    size_t total = 0;
    for (const auto &contour : contours)
        total += contour.size();
    // Contour ends are 16-bit indices and the contour count is a signed 16-bit number. An empty
    // result leaves m->empty true and gives the glyph a zero length in loca, which means no
    // outline.
    if (total == 0 || total > 0xFFFF || contours.size() > 0x7FFF)
        return QByteArray();
    QVector<int> xs, ys;
    QVector<bool> ons;
    QVector<int> ends;
    xs.reserve(int(total));
    ys.reserve(int(total));
    ons.reserve(int(total));
    for (const auto &contour : contours) {
        // An empty contour would repeat the previous end index, or write -1 as the first one.
        if (contour.empty())
            continue;
        for (const Point &p : contour) {
            xs.append(clamp16(p.x));
            ys.append(clamp16(p.y));
            ons.append(p.on);
        }
        ends.append(xs.size() - 1);
    }
    m->empty = false;
    m->xMin = *std::min_element(xs.cbegin(), xs.cend());
    m->xMax = *std::max_element(xs.cbegin(), xs.cend());
    m->yMin = *std::min_element(ys.cbegin(), ys.cend());
    m->yMax = *std::max_element(ys.cbegin(), ys.cend());
    m->points = xs.size();
    m->contours = ends.size();
    enum : unsigned { OnCurve = 0x01, XShort = 0x02, YShort = 0x04, Repeat = 0x08, XSame = 0x10, YSame = 0x20 };
    Out flags, xOut, yOut;
    flags.bytes.reserve(xs.size());
    xOut.bytes.reserve(xs.size());
    yOut.bytes.reserve(xs.size());
    // Writes one coordinate step and returns its flag bits. 0 writes nothing and sets the same
    // bit; 5 and -5 both write the byte 5, with the same bit now meaning a positive sign; 300
    // takes two bytes and sets neither bit.
    auto delta = [](Out &out, int d, unsigned shortBit, unsigned sameBit) {
        if (d == 0)
            return sameBit;
        if (d >= -255 && d <= 255) {
            out.u8(unsigned(std::abs(d)));
            return shortBit | (d > 0 ? sameBit : 0u);
        }
        out.s16(d);
        return 0u;
    };
    // Steps run on from one contour to the next; only the glyph's first point is measured from the
    // origin.
    int lastX = 0, lastY = 0;
    unsigned runFlag = 0;
    int run = -1; // repeats of runFlag after its first writing
    for (int i = 0; i < xs.size(); ++i) {
        unsigned f = ons.at(i) ? OnCurve : 0u;
        f |= delta(xOut, xs.at(i) - lastX, XShort, XSame);
        f |= delta(yOut, ys.at(i) - lastY, YShort, YSame);
        lastX = xs.at(i);
        lastY = ys.at(i);
        // The repeat count is a single byte, so after 255 repeats a new run starts.
        if (run >= 0 && f == runFlag && run < 255) {
            ++run;
            continue;
        }
        // The run's flag is already written; it now gets the repeat bit and its count behind it.
        // Three equal flags become the flag with Repeat set, then 2.
        if (run > 0) {
            flags.bytes[flags.bytes.size() - 1] = char(runFlag | Repeat);
            flags.u8(unsigned(run));
        }
        flags.u8(f);
        runFlag = f;
        run = 0;
    }
    // The last run has no following flag to close it, so it is closed here.
    if (run > 0) {
        flags.bytes[flags.bytes.size() - 1] = char(runFlag | Repeat);
        flags.u8(unsigned(run));
    }
    Out o;
    o.s16(ends.size());
    o.s16(m->xMin);
    o.s16(m->yMin);
    o.s16(m->xMax);
    o.s16(m->yMax);
    for (int e : ends)
        o.u16(e);
    o.u16(0); // no instructions
    // The format fixes this order: all flags, then all x steps, then all y steps. Without the
    // flags a reader can't tell how long the steps are.
    o.bytes += flags.bytes + xOut.bytes + yOut.bytes;
    // The padding is part of the returned bytes, so the offsets the callers take from the array's
    // size stay multiples of 4.
    o.pad4();
    return o.bytes;
}

// Joins neighbouring characters into runs when their glyphs are neighbours too: 65 to 10, 66 to 11
// and 67 to 20 give the runs 65-66 and 67. The map's ascending keys give the sorted order that
// both formats need for searching.
QByteArray cmapTable(const QMap<uint, uint> &map)
{
    struct Run {
        uint first, last, glyph;
    };
    QVector<Run> runs;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!runs.isEmpty() && runs.last().last + 1 == it.key()
            && runs.last().glyph + (it.key() - runs.last().first) == it.value())
            runs.last().last = it.key();
        else
            runs.append(Run{it.key(), it.key(), it.value()});
    }
    // Format 4 holds the basic plane within its 16-bit lengths; format 12 holds everything.
    QVector<Run> bmp;
    for (const Run &r : runs) {
        // 8000 runs and the closing one take 16 + 8001 * 8 = 64024 bytes, which still fits the
        // 16-bit length.
        if (r.first >= 0xFFFF || bmp.size() >= 8000)
            break;
        bmp.append(Run{r.first, std::min(r.last, 0xFFFEu), r.glyph});
    }
    // Format 4 must end in a segment for 0xFFFF, which is why the runs above are cut at 0xFFFE.
    bmp.append(Run{0xFFFF, 0xFFFF, 0});
    const int segCount = bmp.size();
    // Helper fields for a binary search: twice the largest power of two within the segment count,
    // and that power's exponent. 5 segments give 8 and 2, and the shift written below is 10 - 8 =
    // 2.
    int searchRange = 2, entrySelector = 0;
    while (searchRange * 2 <= segCount * 2) {
        searchRange *= 2;
        ++entrySelector;
    }
    Out f4;
    f4.u16(4);
    f4.u16(16 + segCount * 8);
    f4.u16(0);
    f4.u16(segCount * 2);
    f4.u16(searchRange);
    f4.u16(entrySelector);
    f4.u16(segCount * 2 - searchRange);
    for (const Run &r : bmp)
        f4.u16(r.last);
    f4.u16(0);
    for (const Run &r : bmp)
        f4.u16(r.first);
    // A glyph is the character plus this delta, modulo 65536. For character 65 and glyph 10 the
    // delta is -55, written as 0xFFC9; the closing segment's 1 turns 0xFFFF into glyph 0.
    for (const Run &r : bmp)
        f4.u16(r.first == 0xFFFF ? 1 : (r.glyph - r.first) & 0xFFFF);
    // A zero range offset tells the reader to use the delta alone.
    for (int i = 0; i < segCount; ++i)
        f4.u16(0);

    Out f12;
    f12.u16(12);
    f12.u16(0);
    f12.u32(16 + 12 * runs.size());
    f12.u32(0);
    f12.u32(runs.size());
    for (const Run &r : runs) {
        f12.u32(r.first);
        f12.u32(r.last);
        f12.u32(r.glyph);
    }

    // Two records, both for Windows: encoding 1 leads to format 4 and encoding 10 to format 12.
    // Offsets count from the start of this table, after its 4-byte header and two records of 8
    // bytes.
    Out o;
    o.u16(0);
    o.u16(2);
    o.u16(3);
    o.u16(1);
    o.u32(4 + 16);
    o.u16(3);
    o.u16(10);
    o.u32(4 + 16 + f4.bytes.size());
    o.bytes += f4.bytes + f12.bytes;
    return o.bytes;
}

// Strings are stored as big-endian UTF-16 behind the records, which hold lengths and offsets in
// bytes. The family "Foo Bar" in "Bold" gets the full name "Foo Bar Bold" and the PostScript name
// "Foo-Bar-Bold".
QByteArray nameTable(const QString &family, const QString &subfamily)
{
    QString postScript;
    for (QChar c : family + QLatin1Char('-') + subfamily) {
        const ushort u = c.unicode();
        // A PostScript name may hold only printable ASCII without spaces and these delimiters;
        // anything else becomes a hyphen.
        postScript += (u > 32 && u < 127 && !QStringLiteral("[](){}<>/%").contains(c)) ? c : QLatin1Char('-');
    }
    const QString full = subfamily == QLatin1String("Regular") ? family : family + QLatin1Char(' ') + subfamily;
    // The records must stand in ascending order of their name ids, so a new one has to be put in
    // its place.
    const QList<QPair<int, QString>> names = {
        {1, family}, {2, subfamily}, {3, family + QLatin1Char(' ') + subfamily}, {4, full}, {6, postScript.left(63)}};
    Out strings;
    Out o;
    o.u16(0);
    o.u16(names.size());
    o.u16(6 + 12 * names.size());
    for (const auto &n : names) {
        const int offset = strings.bytes.size();
        for (QChar c : n.second)
            strings.u16(c.unicode());
        o.u16(3);
        o.u16(1);
        o.u16(0x409);
        o.u16(n.first);
        o.u16(strings.bytes.size() - offset);
        o.u16(offset);
    }
    return o.bytes + strings.bytes;
}

// Adds the table up as big-endian 32-bit words, letting the sum wrap. Missing bytes at the end
// count as zero, so a table gives the same sum before and after padding.
quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    const int n = table.size();
    for (int i = 0; i < n; i += 4) {
        quint32 v = 0;
        for (int j = 0; j < 4; ++j)
            v = (v << 8) | (i + j < n ? quint8(table[i + j]) : 0);
        sum += v;
    }
    return sum;
}

// The tables of a font of these glyphs' metrics and outlines (glyf and loca as written), in
// units of em; a zero ascender or descender is taken from the outlines.
TrueTypeTables assembleTables(const QVector<Metrics> &metrics, const QByteArray &glyf, const QByteArray &loca,
                              unsigned em, FontOutlines::Style style, const QMap<uint, uint> &unicodeToGlyph,
                              int ascender, int descender, bool fixedWidth)
{
    const int count = metrics.size();

    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0, advanceMax = 0;
    int minLsb = 0, minRsb = 0, maxExtent = 0;
    qint64 advanceSum = 0;
    int advanceCount = 0;
    bool any = false;
    Out hmtx;
    for (const Metrics &m : metrics) {
        // Each glyph gets an entry, empty ones too, because a reader finds the metrics by glyph
        // index.
        hmtx.u16(unsigned(std::clamp(m.advance, 0, 0xFFFF)));
        hmtx.s16(m.empty ? 0 : m.xMin);
        advanceMax = std::max(advanceMax, m.advance);
        // Glyphs without width, such as accents, would pull the average down and are left out of
        // it.
        if (m.advance > 0) {
            advanceSum += m.advance;
            ++advanceCount;
        }
        if (m.empty)
            continue;
        // The extremes start from the first glyph with an outline. Started from 0, a font whose
        // glyphs all begin at 50 would report a left edge of 0.
        if (!any) {
            xMin = m.xMin, yMin = m.yMin, xMax = m.xMax, yMax = m.yMax;
            minLsb = m.xMin, minRsb = m.advance - m.xMax, maxExtent = m.xMax;
            any = true;
        }
        xMin = std::min(xMin, m.xMin), yMin = std::min(yMin, m.yMin);
        xMax = std::max(xMax, m.xMax), yMax = std::max(yMax, m.yMax);
        minLsb = std::min(minLsb, m.xMin);
        minRsb = std::min(minRsb, m.advance - m.xMax);
        maxExtent = std::max(maxExtent, m.xMax);
        maxPoints = std::max(maxPoints, m.points);
        maxContours = std::max(maxContours, m.contours);
    }
    if (!ascender)
        ascender = yMax;
    if (!descender)
        descender = yMin;
    // With no usable height in the font or its outlines, 0.8 em keeps the line height from
    // collapsing.
    if (ascender <= 0)
        ascender = int(em * 0.8);
    // Some fonts store the descender as a positive depth; the tables written here need it below
    // the baseline, so negative.
    if (descender > 0)
        descender = -descender;

    Out head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0); // adjusted once the file is whole
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);
    head.u16(em);
    for (int i = 0; i < 4; ++i)
        head.u32(0); // created, modified
    head.s16(xMin);
    head.s16(yMin);
    head.s16(xMax);
    head.s16(yMax);
    // Bold and italic are stated here and again in the OS/2 selection bits; the two must agree.
    head.u16((style.bold ? 1 : 0) | (style.italic ? 2 : 0));
    head.u16(8);
    head.s16(2);
    head.s16(1); // long offsets
    head.s16(0);

    Out hhea;
    hhea.u32(0x00010000);
    hhea.s16(ascender);
    hhea.s16(descender);
    hhea.s16(0);
    hhea.u16(unsigned(std::clamp(advanceMax, 0, 0xFFFF)));
    hhea.s16(minLsb);
    hhea.s16(minRsb);
    hhea.s16(maxExtent);
    // The slope of the text cursor as rise and run: 212 in 1000 is about 12 degrees, matching the
    // italic angle in post.
    hhea.s16(style.italic ? 1000 : 1);
    hhea.s16(style.italic ? 212 : 0);
    hhea.s16(0);
    for (int i = 0; i < 4; ++i)
        hhea.s16(0);
    hhea.s16(0);
    hhea.u16(count);

    Out maxp;
    maxp.u32(0x00010000);
    maxp.u16(count);
    maxp.u16(maxPoints);
    maxp.u16(maxContours);
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2);
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);

    // The map is sorted, so its first and last keys are the range of characters covered.
    uint firstChar = unicodeToGlyph.isEmpty() ? 0 : unicodeToGlyph.firstKey();
    uint lastChar = unicodeToGlyph.isEmpty() ? 0 : unicodeToGlyph.lastKey();
    Out os2;
    os2.u16(4);
    os2.s16(advanceCount ? int(advanceSum / advanceCount) : int(em / 2));
    os2.u16(style.bold ? 700 : 400);
    os2.u16(5);
    os2.u16(0); // installable: the program may embed it again in the PDFs it writes
    const int sub = int(em * 0.65), subOffset = int(em * 0.14), superOffset = int(em * 0.48);
    for (int v : {sub, sub, 0, subOffset, sub, sub, 0, superOffset})
        os2.s16(v);
    os2.s16(int(em * 0.05));
    os2.s16(int(em * 0.26));
    os2.s16(0);
    for (int i = 0; i < 10; ++i)
        os2.u8(0);
    os2.u32(firstChar < 0x80 ? 1 : 0);
    os2.u32(0);
    os2.u32(0);
    os2.u32(0);
    os2.bytes += "    ";
    // Italic, bold and regular bits; regular is set only when neither of the others is.
    os2.u16((style.italic ? 0x01 : 0) | (style.bold ? 0x20 : 0) | (!style.bold && !style.italic ? 0x40 : 0));
    // These fields have 16 bits, so characters beyond the basic plane are reported as 0xFFFF.
    os2.u16(std::min(firstChar, 0xFFFFu));
    os2.u16(std::min(lastChar, 0xFFFFu));
    os2.s16(ascender);
    os2.s16(descender);
    os2.s16(0);
    // Windows may clip what lies outside these two heights, so they reach at least as far as the
    // tallest and deepest outline.
    os2.u16(unsigned(std::max(ascender, yMax)));
    os2.u16(unsigned(std::max(-descender, -yMin)));
    os2.u32(1);
    os2.u32(0);
    os2.s16(int(em * 0.45));
    os2.s16(int(em * 0.7));
    os2.u16(0);
    os2.u16(32);
    os2.u16(0);

    Out post;
    // Version 3 of the table carries no glyph names, so none have to be made up.
    post.u32(0x00030000);
    // The angle is a 16.16 fixed-point number, hence the factor 65536.
    post.u32(style.italic ? quint32(-12 * 65536) : 0);
    post.s16(-int(em / 10));
    post.s16(int(em / 20));
    post.u32(fixedWidth ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        post.u32(0);

    TrueTypeTables out;
    out.subfamily = style.bold ? (style.italic ? QStringLiteral("Bold Italic") : QStringLiteral("Bold"))
                               : (style.italic ? QStringLiteral("Italic") : QStringLiteral("Regular"));
    out.tables = {{"OS/2", os2.bytes}, {"cmap", cmapTable(unicodeToGlyph)}, {"glyf", glyf},
                  {"head", head.bytes}, {"hhea", hhea.bytes}, {"hmtx", hmtx.bytes},
                  {"loca", loca}, {"maxp", maxp.bytes}, {"post", post.bytes}};
    return out;
}

} // namespace

// FreeType reads a memory face from the caller's buffer and makes no copy, so m_program must stay
// unchanged as long as the face lives. When opening fails m_face isn't assigned, and the other
// methods test it before use.
FontOutlines::FontOutlines(const QByteArray &program) : m_program(program)
{
    FT_Face face = nullptr;
    const std::lock_guard<std::mutex> lock(libraryMutex());
    if (library() && !m_program.isEmpty()
        && FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte *>(m_program.constData()),
                              FT_Long(m_program.size()), 0, &face) == 0)
        m_face = face;
}

FontOutlines::~FontOutlines()
{
    // The face is released in the destructor's body, before the members and with them the font's
    // bytes go.
    if (m_face) {
        const std::lock_guard<std::mutex> lock(libraryMutex());
        FT_Done_Face(m_face);
    }
}

int FontOutlines::glyphCount() const
{
    return m_face ? int(m_face->num_glyphs) : 0;
}

unsigned FontOutlines::unitsPerEm() const
{
    // 1000 stands in when there is no face or it names no em size, so callers can divide by the
    // result.
    return m_face && m_face->units_per_EM ? m_face->units_per_EM : 1000;
}

unsigned FontOutlines::glyphOfName(const char *name) const
{
    if (!m_face || !name || !FT_HAS_GLYPH_NAMES(m_face))
        return 0;
    return FT_Get_Name_Index(m_face, name);
}

// Returns the first glyph found, or 0, the missing glyph. Code 0x41 is looked up in a symbol map
// as 0x41, 0xF041, 0xF141 and 0xF241, but in a Macintosh map only as 0x41. The lookup changes the
// face's selected character map, although the method is const.
unsigned FontOutlines::glyphOfCode(unsigned code) const
{
    if (!m_face)
        return 0;
    // Symbol maps first, with the offsets symbolic fonts use, then the Macintosh map.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_face->num_charmaps; ++i) {
            FT_CharMap map = m_face->charmaps[i];
            const bool symbol = map->platform_id == 3 && map->encoding_id == 0;
            const bool mac = map->platform_id == 1 && map->encoding_id == 0;
            if ((pass == 0 && !symbol) || (pass == 1 && !mac) || FT_Set_Charmap(m_face, map) != 0)
                continue;
            for (unsigned offset : {0u, 0xF000u, 0xF100u, 0xF200u}) {
                if (FT_UInt g = FT_Get_Char_Index(m_face, code + offset))
                    return g;
                if (mac)
                    break;
            }
        }
    }
    return 0;
}

unsigned FontOutlines::glyphOfCid(unsigned cid)
{
    if (!m_face)
        return 0;
    // In a program without the SFNT wrapper the CID itself serves as the glyph index, if it is in
    // range.
    if (!FT_IS_SFNT(m_face))
        return cid < unsigned(m_face->num_glyphs) ? cid : 0;
    // The table is built once, at the first request, since it takes a pass over all glyphs. If two
    // glyphs share a CID, the later one stays.
    if (!m_cidsRead) {
        m_cidsRead = true;
        for (FT_UInt g = 0; g < FT_UInt(m_face->num_glyphs); ++g) {
            FT_UInt c = 0;
            if (FT_Get_CID_From_Glyph_Index(m_face, g, &c) == 0)
                m_glyphOfCid.insert(c, g);
        }
        if (m_glyphOfCid.isEmpty()) // an OpenType font without CIDs: CIDs are glyph indices
            for (FT_UInt g = 0; g < FT_UInt(m_face->num_glyphs); ++g)
                m_glyphOfCid.insert(g, g);
    }
    return m_glyphOfCid.value(cid, 0);
}

// Converts the glyphs that characters lead to and leaves the others empty in their places, so
// glyph indices stay the same as in the original program. An empty result without a stated refusal
// means that there was no face or that no glyph could be loaded.
TrueTypeTables FontOutlines::tables(Style style, const QMap<uint, uint> &unicodeToGlyph,
                                    const QHash<uint, int> &advances, qint64 maxBytes,
                                    const QDeadlineTimer &deadline) const
{
    if (!m_face || m_face->num_glyphs <= 0)
        return {};
    auto refused = [](TrueTypeTables::Refusal why) {
        TrueTypeTables none;
        none.refused = why;
        return none;
    };
    const TrueTypeTables beyond = refused(TrueTypeTables::Refusal::BeyondLimits);
    if (m_face->num_glyphs > 0xFFFF)
        return beyond;
    const int count = int(m_face->num_glyphs);
    // Sizes in TrueType need a whole unit per em within its range; odd programs are scaled to 1000.
    const unsigned nativeEm = unitsPerEm();
    // An em of 20000 units gives the scale 0.05, so a coordinate of 10000 becomes 500 of 1000.
    const bool rescale = nativeEm < 16 || nativeEm > 16384;
    const unsigned em = rescale ? 1000 : nativeEm;
    const double scale = rescale ? 1000.0 / nativeEm : 1.0;

    QVector<bool> reached(count, false);
    // Glyph 0 is drawn for characters the font lacks, so it is converted even when no character
    // maps to it.
    reached[0] = true;
    for (uint g : unicodeToGlyph)
        if (g < uint(count))
            reached[int(g)] = true;

    QByteArray glyf;
    Out loca;
    QVector<Metrics> metrics(count);
    int loaded = 0;
    qint64 points = 0;
    // What the file holds besides the outlines: offsets, metrics and the small tables.
    const qint64 besides = qint64(count) * 8 + 4096 + qint64(unicodeToGlyph.size()) * 12;
    for (int g = 0; g < count; ++g) {
        // Written before any skip, so each glyph has its offset. Two equal offsets in a row mean a
        // glyph without outline.
        loca.u32(glyf.size());
        Metrics &m = metrics[g];
        if (!reached.at(g))
            continue;
        // A glyph of a hostile program can take long to load: the time is checked before each.
        if (deadline.hasExpired())
            return refused(TrueTypeTables::Refusal::TooCostly);
        // Without scaling FreeType returns font units, the units the tables are written in. A
        // glyph that fails to load stays empty and doesn't stop the others.
        if (FT_Load_Glyph(m_face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0)
            continue;
        ++loaded;
        const FT_GlyphSlot slot = m_face->glyph;
        // Taken before the outline is looked at, because a space has a width but no points.
        m.advance = int(std::lround(slot->metrics.horiAdvance * scale));
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        // Counted before the conversion too, which only adds points.
        if (points + slot->outline.n_points > kMaxPoints)
            return beyond;
        auto contours = quadraticContours(slot->outline);
        int glyphPoints = 0;
        for (auto &c : contours) {
            glyphPoints += int(c.size());
            if (rescale)
                for (Point &p : c) {
                    p.x *= scale;
                    p.y *= scale;
                }
        }
        points += glyphPoints;
        // Checked again because splitting cubics adds points. The per-glyph limits are those of
        // glyfEntry, which would otherwise return nothing and let the glyph vanish silently.
        if (points > kMaxPoints || glyphPoints > 0xFFFF || contours.size() > 0x7FFF)
            return beyond;
        glyf += glyfEntry(contours, &m);
        if (glyf.size() > kMaxOutlineBytes)
            return beyond;
        if (glyf.size() + besides > maxBytes)
            return refused(TrueTypeTables::Refusal::OverBudget);
    }
    // loca has one entry more than there are glyphs; the last offset tells where the last glyph
    // ends.
    loca.u32(glyf.size());
    if (loaded == 0)
        return {};
    // Widths from the caller win over the font's own. They aren't scaled, so they must already be
    // in units of the em written; zero and negative ones are ignored.
    for (auto it = advances.cbegin(); it != advances.cend(); ++it)
        if (it.key() < uint(count) && it.value() > 0)
            metrics[int(it.key())].advance = it.value();
    // A zero is passed on as it is, and assembleTables then measures the outlines.
    int ascender = m_face->ascender ? int(m_face->ascender * scale) : 0;
    int descender = m_face->descender ? int(m_face->descender * scale) : 0;
    return assembleTables(metrics, glyf, loca.bytes, em, style, unicodeToGlyph, ascender, descender,
                          FT_IS_FIXED_WIDTH(m_face));
}

QByteArray TrueTypeTables::named(const QString &family) const
{
    if (tables.isEmpty())
        return QByteArray();
    // Works on a copy, so the stored tables stay without a name and can be named again.
    auto all = tables;
    all.append({"name", nameTable(family, subfamily)});
    // The table directory lists the tables in the order of their tags.
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const int numTables = all.size();
    // The directory's search fields follow from the largest power of two within the table count:
    // 10 tables give 8 and 3, written as 128, 3 and 160 - 128 = 32.
    int searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= numTables) {
        searchRange *= 2;
        ++entrySelector;
    }
    Out file;
    file.u32(0x00010000);
    file.u16(numTables);
    file.u16(searchRange * 16);
    file.u16(entrySelector);
    file.u16(numTables * 16 - searchRange * 16);
    // The first table begins behind the 12-byte header and the directory's 16 bytes a table, at
    // 172 for 10 tables.
    int offset = 12 + 16 * numTables;
    int headOffset = 0;
    for (const auto &t : all) {
        file.bytes += t.first;
        file.u32(checksum(t.second));
        file.u32(offset);
        // The directory holds the true length, while the offset moves on by the padded one: a
        // table of 5 bytes takes up 8.
        file.u32(t.second.size());
        if (t.first == "head")
            headOffset = offset;
        offset += (t.second.size() + 3) & ~3;
    }
    // The same order as in the directory and the same padding, or the offsets written above would
    // point elsewhere.
    for (const auto &t : all) {
        file.bytes += t.second;
        file.pad4();
    }
    // The adjustment field lies 8 bytes into head. The sum over the file has to be taken while
    // that field is still zero, so this must remain the last step.
    qToBigEndian<quint32>(0xB1B0AFBA - checksum(file.bytes), file.bytes.data() + headOffset + 8);
    return file.bytes;
}

// Builds a font from straight-edged shapes: each corner becomes an on-curve point and no curves
// arise. Unlike FontOutlines::tables it writes all glyphs given, whether or not a character maps
// to them.
TrueTypeTables outlineTables(const QVector<OutlineGlyph> &glyphs, unsigned em, const QMap<uint, uint> &unicodeToGlyph,
                             qint64 maxBytes)
{
    auto refused = [](TrueTypeTables::Refusal why) {
        TrueTypeTables none;
        none.refused = why;
        return none;
    };
    if (glyphs.isEmpty() || glyphs.size() > 0xFFFF || em < 16 || em > 16384)
        return refused(TrueTypeTables::Refusal::BeyondLimits);
    QByteArray glyf;
    Out loca;
    QVector<Metrics> metrics(glyphs.size());
    qint64 points = 0;
    for (int g = 0; g < glyphs.size(); ++g) {
        loca.u32(glyf.size());
        Metrics &m = metrics[g];
        m.advance = glyphs.at(g).advance;
        std::vector<std::vector<Point>> contours;
        for (const QPolygon &polygon : glyphs.at(g).contours) {
            // Fewer than three corners enclose no area, so there is nothing to fill.
            if (polygon.size() < 3)
                continue;
            std::vector<Point> contour;
            contour.reserve(size_t(polygon.size()));
            for (const QPoint &p : polygon)
                contour.push_back(Point{double(p.x()), double(p.y()), true});
            points += qint64(contour.size());
            contours.push_back(std::move(contour));
        }
        if (points > FontOutlines::kMaxPoints)
            return refused(TrueTypeTables::Refusal::BeyondLimits);
        glyf += glyfEntry(contours, &m);
        if (glyf.size() > FontOutlines::kMaxOutlineBytes)
            return refused(TrueTypeTables::Refusal::BeyondLimits);
        if (glyf.size() + qint64(glyphs.size()) * 8 + 4096 > maxBytes)
            return refused(TrueTypeTables::Refusal::OverBudget);
    }
    loca.u32(glyf.size());
    // The zero ascender and descender make assembleTables take both from the outlines.
    return assembleTables(metrics, glyf, loca.bytes, em, {}, unicodeToGlyph, 0, 0, false);
}

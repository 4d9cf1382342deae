#pragma once
// Hostile font programs made at test time, and PDFs embedding them, each a few kilobytes:
// - TrueType whose composites repeat one outline of many points (memory and time);
// - CFF, CID CFF and Type 1 whose glyphs run a tree of subroutines (time, not memory);
// - documents of many font entries on one program, or of many programs (disk);
// - streams that inflate to gigabytes (decoded size).
#include "pdffixtures.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QVector>
#include <QtEndian>

#include <algorithm>

namespace fontfixture {

struct Bytes {
    QByteArray b;
    Bytes &u8(unsigned v)
    {
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes &u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes &u32(quint32 v) { return u16(v >> 16).u16(v & 0xFFFF); }
};

// A program of `glyphs` glyphs (2 to 65535): .notdef empty, glyph 1 a square and a zigzag of
// `points` points in all (5 to 32767, FreeType's limit), every other glyph a composite of
// glyph 1. Its Unicode map puts U+0020 + i - 1 on glyph i, within the basic plane.
inline QByteArray trueType(int glyphs, int points)
{
    const int first = 0x20, last = std::min(first + glyphs - 2, 0xFFFE);
    // A filled square, then a zigzag of the other points: (0, 0), (200, 200), (0, 0)...
    QVector<QPoint> at = {{0, 0}, {0, 500}, {500, 500}, {500, 0}};
    for (int i = 4; i < points; ++i)
        at.append(i % 2 ? QPoint(200, 200) : QPoint(0, 0));
    Bytes glyph1;
    glyph1.u16(2).u16(0).u16(0).u16(500).u16(500).u16(3).u16(points - 1).u16(0);
    for (int i = 0; i < points; ++i)
        glyph1.u8(0x01); // on the curve; coordinates as 16-bit deltas
    for (int i = 0; i < points; ++i)
        glyph1.u16(quint16(at[i].x() - (i ? at[i - 1].x() : 0)));
    for (int i = 0; i < points; ++i)
        glyph1.u16(quint16(at[i].y() - (i ? at[i - 1].y() : 0)));
    while (glyph1.b.size() % 4)
        glyph1.u8(0);
    Bytes composite; // one component: glyph 1, not moved
    composite.u16(0xFFFF).u16(0).u16(0).u16(500).u16(500).u16(0x0002).u16(1).u8(0).u8(0);

    Bytes glyf, loca;
    for (int g = 0; g < glyphs; ++g) {
        loca.u32(glyf.b.size());
        if (g == 1)
            glyf.b += glyph1.b;
        else if (g > 1)
            glyf.b += composite.b;
    }
    loca.u32(glyf.b.size());

    Bytes head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(1000);
    for (int i = 0; i < 4; ++i)
        head.u32(0);
    head.u16(0).u16(0).u16(500).u16(500).u16(0).u16(8).u16(2).u16(1).u16(0);
    Bytes hhea;
    hhea.u32(0x00010000).u16(800).u16(quint16(-200)).u16(0).u16(600).u16(0).u16(0).u16(500).u16(1).u16(0).u16(0);
    for (int i = 0; i < 5; ++i)
        hhea.u16(0);
    hhea.u16(1); // one advance for all
    Bytes hmtx;
    hmtx.u16(600).u16(0);
    for (int g = 1; g < glyphs; ++g)
        hmtx.u16(0);
    Bytes maxp;
    maxp.u32(0x00010000).u16(glyphs).u16(points).u16(2).u16(points).u16(2).u16(2);
    for (int i = 0; i < 6; ++i)
        maxp.u16(0);
    maxp.u16(1).u16(1);
    Bytes cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(4).u16(16 + 2 * 8).u16(0).u16(4).u16(4).u16(1).u16(0);
    cmap.u16(last).u16(0xFFFF).u16(0).u16(first).u16(0xFFFF).u16((1 - first) & 0xFFFF).u16(1).u16(0).u16(0);
    Bytes post;
    post.u32(0x00030000);
    for (int i = 0; i < 7; ++i)
        post.u32(0);

    const QList<QPair<QByteArray, QByteArray>> tables = {{"cmap", cmap.b}, {"glyf", glyf.b}, {"head", head.b},
                                                         {"hhea", hhea.b}, {"hmtx", hmtx.b}, {"loca", loca.b},
                                                         {"maxp", maxp.b}, {"post", post.b}};
    Bytes file;
    file.u32(0x00010000).u16(tables.size()).u16(128).u16(3).u16(tables.size() * 16 - 128);
    int offset = 12 + 16 * tables.size();
    for (const auto &t : tables) {
        file.b += t.first;
        file.u32(0).u32(offset).u32(t.second.size());
        offset += (t.second.size() + 3) & ~3;
    }
    for (const auto &t : tables) {
        file.b += t.second;
        while (file.b.size() % 4)
            file.u8(0);
    }
    return file.b;
}

// The letters that the CFF and Type 1 programs below name their glyphs by: glyph i (from 1) is
// letter i, named by a standard string, so that WinAnsiEncoding and the programs' own encoding
// reach it with the same code: A to ~, then the Latin-1 half. Later glyphs have names of their own.
struct Letter {
    uchar code;  // in WinAnsiEncoding and in the program's encoding
    quint16 sid; // the name's standard string in CFF
    const char *name;
};
inline constexpr Letter kLetters[] = {
    {0x41, 34, "A"}, {0x42, 35, "B"}, {0x43, 36, "C"}, {0x44, 37, "D"}, {0x45, 38, "E"}, {0x46, 39, "F"},
    {0x47, 40, "G"}, {0x48, 41, "H"}, {0x49, 42, "I"}, {0x4A, 43, "J"}, {0x4B, 44, "K"}, {0x4C, 45, "L"},
    {0x4D, 46, "M"}, {0x4E, 47, "N"}, {0x4F, 48, "O"}, {0x50, 49, "P"}, {0x51, 50, "Q"}, {0x52, 51, "R"},
    {0x53, 52, "S"}, {0x54, 53, "T"}, {0x55, 54, "U"}, {0x56, 55, "V"}, {0x57, 56, "W"}, {0x58, 57, "X"},
    {0x59, 58, "Y"}, {0x5A, 59, "Z"}, {0x5B, 60, "bracketleft"}, {0x5C, 61, "backslash"},
    {0x5D, 62, "bracketright"}, {0x5E, 63, "asciicircum"}, {0x5F, 64, "underscore"}, {0x60, 124, "grave"},
    {0x61, 66, "a"}, {0x62, 67, "b"}, {0x63, 68, "c"}, {0x64, 69, "d"}, {0x65, 70, "e"}, {0x66, 71, "f"},
    {0x67, 72, "g"}, {0x68, 73, "h"}, {0x69, 74, "i"}, {0x6A, 75, "j"}, {0x6B, 76, "k"}, {0x6C, 77, "l"},
    {0x6D, 78, "m"}, {0x6E, 79, "n"}, {0x6F, 80, "o"}, {0x70, 81, "p"}, {0x71, 82, "q"}, {0x72, 83, "r"},
    {0x73, 84, "s"}, {0x74, 85, "t"}, {0x75, 86, "u"}, {0x76, 87, "v"}, {0x77, 88, "w"}, {0x78, 89, "x"},
    {0x79, 90, "y"}, {0x7A, 91, "z"}, {0x7B, 92, "braceleft"}, {0x7C, 93, "bar"}, {0x7D, 94, "braceright"},
    {0x7E, 95, "asciitilde"}, {0xA1, 96, "exclamdown"}, {0xA2, 97, "cent"}, {0xA3, 98, "sterling"},
    {0xA4, 103, "currency"}, {0xA5, 100, "yen"}, {0xA6, 160, "brokenbar"}, {0xA7, 102, "section"},
    {0xA8, 131, "dieresis"}, {0xA9, 170, "copyright"}, {0xAA, 139, "ordfeminine"}, {0xAB, 106, "guillemotleft"},
    {0xAC, 151, "logicalnot"}, {0xAD, 14, "hyphen"}, {0xAE, 165, "registered"}, {0xAF, 128, "macron"},
    {0xB0, 161, "degree"}, {0xB1, 156, "plusminus"}, {0xB2, 164, "twosuperior"}, {0xB3, 169, "threesuperior"},
    {0xB4, 125, "acute"}, {0xB5, 152, "mu"}, {0xB6, 115, "paragraph"}, {0xB7, 114, "periodcentered"},
    {0xB8, 133, "cedilla"}, {0xB9, 150, "onesuperior"}, {0xBA, 143, "ordmasculine"},
    {0xBB, 120, "guillemotright"}, {0xBC, 158, "onequarter"}, {0xBD, 155, "onehalf"},
    {0xBE, 163, "threequarters"}, {0xBF, 123, "questiondown"}, {0xC0, 174, "Agrave"}, {0xC1, 171, "Aacute"},
    {0xC2, 172, "Acircumflex"}, {0xC3, 176, "Atilde"}, {0xC4, 173, "Adieresis"}, {0xC5, 175, "Aring"},
    {0xC6, 138, "AE"}, {0xC7, 177, "Ccedilla"}, {0xC8, 181, "Egrave"}, {0xC9, 178, "Eacute"},
    {0xCA, 179, "Ecircumflex"}, {0xCB, 180, "Edieresis"}, {0xCC, 185, "Igrave"}, {0xCD, 182, "Iacute"},
    {0xCE, 183, "Icircumflex"}, {0xCF, 184, "Idieresis"}, {0xD0, 154, "Eth"}, {0xD1, 186, "Ntilde"},
    {0xD2, 190, "Ograve"}, {0xD3, 187, "Oacute"}, {0xD4, 188, "Ocircumflex"}, {0xD5, 191, "Otilde"},
    {0xD6, 189, "Odieresis"}, {0xD7, 168, "multiply"}, {0xD8, 141, "Oslash"}, {0xD9, 196, "Ugrave"},
    {0xDA, 193, "Uacute"}, {0xDB, 194, "Ucircumflex"}, {0xDC, 195, "Udieresis"}, {0xDD, 197, "Yacute"},
    {0xDE, 157, "Thorn"}, {0xDF, 149, "germandbls"}, {0xE0, 203, "agrave"}, {0xE1, 200, "aacute"},
    {0xE2, 201, "acircumflex"}, {0xE3, 205, "atilde"}, {0xE4, 202, "adieresis"}, {0xE5, 204, "aring"},
    {0xE6, 144, "ae"}, {0xE7, 206, "ccedilla"}, {0xE8, 210, "egrave"}, {0xE9, 207, "eacute"},
    {0xEA, 208, "ecircumflex"}, {0xEB, 209, "edieresis"}, {0xEC, 214, "igrave"}, {0xED, 211, "iacute"},
    {0xEE, 212, "icircumflex"}, {0xEF, 213, "idieresis"}, {0xF0, 167, "eth"}, {0xF1, 215, "ntilde"},
    {0xF2, 219, "ograve"}, {0xF3, 216, "oacute"}, {0xF4, 217, "ocircumflex"}, {0xF5, 220, "otilde"},
    {0xF6, 218, "odieresis"}, {0xF7, 159, "divide"}, {0xF8, 147, "oslash"}, {0xF9, 225, "ugrave"},
    {0xFA, 222, "uacute"}, {0xFB, 223, "ucircumflex"}, {0xFC, 224, "udieresis"}, {0xFD, 226, "yacute"},
    {0xFE, 162, "thorn"}, {0xFF, 227, "ydieresis"},
};
inline constexpr int kLetterCount = int(sizeof(kLetters) / sizeof(kLetters[0]));

// The text that shows glyphs 1..glyphs (up to kLetterCount) of cff() or type1() in a simple font.
inline QByteArray letters(int glyphs)
{
    QByteArray text;
    for (int i = 0; i < std::min(glyphs, kLetterCount); ++i)
        text += char(kLetters[i].code);
    return text;
}

// The text that shows CIDs 1..glyphs (up to 224, one byte each) of a CID font written by pdf().
inline QByteArray cidLetters(int glyphs)
{
    QByteArray text;
    for (int cid = 1; cid <= std::min(glyphs, 0xFF - 0x1F); ++cid)
        text += char(0x1F + cid);
    return text;
}

// Glyph i's name in cff() and type1().
inline QByteArray glyphName(int glyph)
{
    return glyph <= kLetterCount ? QByteArray(kLetters[glyph - 1].name) : "g" + QByteArray::number(glyph);
}

// Subroutine trees of depth 8, fanout 5: a glyph runs 390,625 leaves, some 30 ms in FreeType, so
// that a hundred glyphs take a renderer seconds. Type 2 allows a depth of 10.
constexpr int kTreeDepth = 8;
constexpr int kTreeFanout = 5;

namespace detail {

// A charstring integer, Type 1 and Type 2 alike from -1131 to 1131.
inline void csNumber(QByteArray &out, int v)
{
    Q_ASSERT(v >= -1131 && v <= 1131);
    if (v >= -107 && v <= 107) {
        out += char(v + 139);
    } else {
        const int m = (v > 0 ? v : -v) - 108;
        out += char((m >> 8) + (v > 0 ? 247 : 251));
        out += char(m & 0xFF);
    }
}

// A CFF DICT integer: short when small; a five-byte one when it is an offset not yet known.
inline void dictNumber(QByteArray &out, qint32 v, bool wide = false)
{
    if (!wide && v >= -1131 && v <= 1131) {
        csNumber(out, v);
        return;
    }
    out += char(29);
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((quint32(v) >> shift) & 0xFF);
}

// A CFF INDEX: count, offset size, offsets counted from 1, data.
inline QByteArray cffIndex(const QList<QByteArray> &items)
{
    Bytes out;
    out.u16(items.size());
    if (items.isEmpty())
        return out.b;
    quint32 end = 1;
    for (const QByteArray &item : items)
        end += item.size();
    const int offSize = end < 0x100 ? 1 : end < 0x10000 ? 2 : end < 0x1000000 ? 3 : 4;
    out.u8(offSize);
    auto offset = [&](quint32 v) {
        for (int i = offSize - 1; i >= 0; --i)
            out.u8(v >> (8 * i));
    };
    quint32 at = 1;
    offset(at);
    for (const QByteArray &item : items)
        offset(at += item.size());
    for (const QByteArray &item : items)
        out.b += item;
    return out.b;
}

// The pen's move by nothing that every leaf makes: no point, no contour, so the outline stays a
// box however many leaves run.
inline QByteArray leaf()
{
    QByteArray op;
    csNumber(op, 0);
    op += char(22); // hmoveto
    return op;
}

// A glyph's box, 100 to 500 across and 0 to 400 up, in Type 2.
inline QByteArray cffBox()
{
    QByteArray box;
    for (int v : {100, 0})
        csNumber(box, v);
    box += char(21); // rmoveto
    for (int v : {400, 400, -400})
        csNumber(box, v);
    box += char(6); // hlineto, alternating with vlineto
    return box;
}

// Level k (1..depth) of the tree: local subroutines at odd levels, global ones at even levels,
// so that both calls run. Returns what a glyph runs to enter the tree.
inline QByteArray cffTree(int depth, int fanout, QList<QByteArray> &local, QList<QByteArray> &global)
{
    auto call = [](int level) {
        QByteArray c;
        csNumber(c, (level % 2 ? (level - 1) / 2 : level / 2 - 1) - 107); // less the bias of a short INDEX
        c += char(level % 2 ? 10 : 29);                                  // callsubr, callgsubr
        return c;
    };
    for (int level = 1; level <= depth; ++level) {
        QByteArray body = level < depth ? call(level + 1).repeated(fanout) : leaf();
        body += char(11); // return
        (level % 2 ? local : global).append(body);
    }
    return depth > 0 ? call(1).repeated(fanout) : QByteArray();
}

inline QByteArray cffProgram(int glyphs, int depth, int fanout, bool cid)
{
    Q_ASSERT(glyphs >= 1 && glyphs <= 65534 && depth >= 0 && depth <= 10 && fanout >= 0);
    QList<QByteArray> local, global;
    const QByteArray glyph = cffBox() + cffTree(depth, fanout, local, global) + char(14); // endchar
    QList<QByteArray> charStrings{QByteArray(1, char(14))};
    for (int g = 1; g <= glyphs; ++g)
        charStrings.append(glyph);

    QList<QByteArray> strings;
    Bytes charset, encoding, fdSelect;
    if (cid) {
        strings << "Adobe" << "Identity";
        charset.u8(2).u16(1).u16(glyphs - 1); // CIDs 1..glyphs in one range
        fdSelect.u8(3).u16(1).u16(0).u8(0).u16(glyphs + 1);
    } else {
        charset.u8(0);
        for (int g = 1; g <= glyphs; ++g) {
            if (g <= kLetterCount) {
                charset.u16(kLetters[g - 1].sid);
            } else {
                charset.u16(391 + strings.size());
                strings.append(glyphName(g));
            }
        }
        const int codes = std::min(glyphs, kLetterCount);
        encoding.u8(0).u8(codes);
        for (int g = 1; g <= codes; ++g)
            encoding.u8(kLetters[g - 1].code);
    }
    const QByteArray localSubrs = local.isEmpty() ? QByteArray() : cffIndex(local);
    QByteArray privateDict;
    dictNumber(privateDict, 600);
    privateDict += char(20); // defaultWidthX
    if (!local.isEmpty()) {
        dictNumber(privateDict, privateDict.size() + 6, true); // the subroutines follow the dictionary
        privateDict += char(19);
    }
    const QByteArray charStringIndex = cffIndex(charStrings);

    // Offsets are five-byte numbers, so the top dictionary's size is known before they are.
    struct At {
        qint32 charset = 0, encoding = 0, fdSelect = 0, charStrings = 0, fdArray = 0, privateDict = 0;
    };
    auto fontDict = [&](const At &at) {
        QByteArray d;
        dictNumber(d, privateDict.size());
        dictNumber(d, at.privateDict, true);
        d += char(18); // Private
        return d;
    };
    auto topDict = [&](const At &at) {
        QByteArray d;
        if (cid) {
            for (int v : {391, 392, 0})
                dictNumber(d, v);
            d += "\x0C\x1E"; // ROS
            dictNumber(d, glyphs + 1);
            d += "\x0C\x22"; // CIDCount
        }
        for (int v : {100, 0, 500, 400})
            dictNumber(d, v);
        d += char(5); // FontBBox
        dictNumber(d, at.charset, true);
        d += char(15);
        dictNumber(d, at.charStrings, true);
        d += char(17);
        if (cid) {
            dictNumber(d, at.fdArray, true);
            d += "\x0C\x24";
            dictNumber(d, at.fdSelect, true);
            d += "\x0C\x25";
        } else {
            dictNumber(d, at.encoding, true);
            d += char(16);
            d += fontDict(at);
        }
        return d;
    };
    const QByteArray header("\x01\x00\x04\x04", 4);
    const QByteArray names = cffIndex({cid ? "HostileCid" : "HostileCff"});
    const QByteArray stringIndex = cffIndex(strings);
    const QByteArray globalSubrs = cffIndex(global);
    At at;
    qint32 next = header.size() + names.size() + cffIndex({topDict(at)}).size() + stringIndex.size()
                  + globalSubrs.size();
    auto place = [&next](qint32 &where, int size) {
        where = next;
        next += size;
    };
    place(at.charset, charset.b.size());
    place(cid ? at.fdSelect : at.encoding, (cid ? fdSelect : encoding).b.size());
    place(at.charStrings, charStringIndex.size());
    if (cid)
        place(at.fdArray, cffIndex({fontDict(at)}).size());
    place(at.privateDict, privateDict.size());
    QByteArray file = header + names + cffIndex({topDict(at)}) + stringIndex + globalSubrs + charset.b
                      + (cid ? fdSelect : encoding).b + charStringIndex;
    if (cid)
        file += cffIndex({fontDict(at)});
    return file + privateDict + localSubrs;
}

} // namespace detail

// A CFF program (what /FontFile3 /Type1C holds) of .notdef and `glyphs` glyphs (1 to 65534)
// named as kLetters and "g<i>" after them, with an encoding of the letters' codes. Each glyph
// draws a box, then runs a tree of subroutines `depth` deep (0 to 10), each calling the next
// level `fanout` times: fanout^depth leaves a glyph, a few bytes each.
inline QByteArray cff(int glyphs, int depth = kTreeDepth, int fanout = kTreeFanout)
{
    return detail::cffProgram(glyphs, depth, fanout, false);
}

// The same as a CID-keyed CFF program (/FontFile3 /CIDFontType0C): Adobe-Identity, one font
// dictionary, CIDs 1..glyphs on glyphs 1..glyphs.
inline QByteArray cidCff(int glyphs, int depth = kTreeDepth, int fanout = kTreeFanout)
{
    return detail::cffProgram(glyphs, depth, fanout, true);
}

// A Type 1 program as /FontFile holds it (clear text, eexec-encrypted part, trailer of zeros) of
// .notdef and `glyphs` glyphs named as cff()'s, with an encoding of the letters' codes, and
// the same box and tree: Subrs 0..depth - 1, Subrs k calling k + 1 `fanout` times.
inline QByteArray type1(int glyphs, int depth = kTreeDepth, int fanout = kTreeFanout)
{
    Q_ASSERT(glyphs >= 1 && depth >= 0 && depth <= 16 && fanout >= 0);
    auto encrypt = [](const QByteArray &plain, quint16 r) {
        QByteArray out(plain.size(), '\0');
        for (int i = 0; i < plain.size(); ++i) {
            const uchar c = uchar(plain[i]) ^ uchar(r >> 8);
            out[i] = char(c);
            r = quint16((c + quint32(r)) * 52845u + 22719u);
        }
        return out;
    };
    auto charString = [&](const QByteArray &plain) { return encrypt(QByteArray(4, '\0') + plain, 4330); };
    auto call = [](int subr) {
        QByteArray c;
        detail::csNumber(c, subr);
        return c + char(10); // callsubr
    };
    QList<QByteArray> subrs;
    for (int level = 1; level <= depth; ++level)
        subrs.append((level < depth ? call(level).repeated(fanout) : detail::leaf()) + char(11));
    if (subrs.isEmpty())
        subrs.append(QByteArray(1, char(11)));
    QByteArray glyph;
    for (int v : {0, 600})
        detail::csNumber(glyph, v);
    glyph += char(13); // hsbw
    for (int v : {100, 0})
        detail::csNumber(glyph, v);
    glyph += char(21); // rmoveto
    const int lines[][2] = {{400, 6}, {400, 7}, {-400, 6}}; // hlineto, vlineto
    for (const auto &line : lines) {
        detail::csNumber(glyph, line[0]);
        glyph += char(line[1]);
    }
    glyph += char(9); // closepath
    if (depth > 0)
        glyph += call(0).repeated(fanout);
    glyph += char(14); // endchar

    const QByteArray name = "HostileType1";
    QByteArray clear = "%!PS-AdobeFont-1.0: " + name + " 001.000\n11 dict begin\n/FontName /" + name
                       + " def\n/PaintType 0 def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                         "/FontBBox {100 0 500 400} readonly def\n/Encoding 256 array\n"
                         "0 1 255 {1 index exch /.notdef put} for\n";
    for (int g = 1; g <= std::min(glyphs, kLetterCount); ++g)
        clear += "dup " + QByteArray::number(kLetters[g - 1].code) + " /" + kLetters[g - 1].name + " put\n";
    clear += "readonly def\ncurrentdict end\ncurrentfile eexec\n";

    QByteArray hidden = "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly def\n"
                        "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
                        "/MinFeature {16 16} def\n/password 5839 def\n/BlueValues [] def\n/Subrs "
                        + QByteArray::number(subrs.size()) + " array\n";
    for (int i = 0; i < subrs.size(); ++i) {
        const QByteArray bytes = charString(subrs[i]);
        hidden += "dup " + QByteArray::number(i) + " " + QByteArray::number(bytes.size()) + " RD " + bytes + " NP\n";
    }
    hidden += "ND\n2 index /CharStrings " + QByteArray::number(glyphs + 1) + " dict dup begin\n";
    for (int g = 0; g <= glyphs; ++g) {
        QByteArray plain;
        if (g == 0) {
            for (int v : {0, 600})
                detail::csNumber(plain, v);
            plain += "\x0D\x0E"; // hsbw endchar
        }
        const QByteArray bytes = charString(g ? glyph : plain);
        hidden += "/" + (g ? glyphName(g) : QByteArray(".notdef")) + " " + QByteArray::number(bytes.size()) + " RD "
                  + bytes + " ND\n";
    }
    hidden += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
    // The first byte encrypted is not a hex digit (FreeType would read hex), and the last is no
    // '0' or line end, so that the trailer's start can be found from its end.
    QByteArray binary = encrypt(QByteArray(4, '\0') + hidden, 55665);
    while (QByteArray("0\r\n").contains(binary.back())) {
        hidden += '\n';
        binary = encrypt(QByteArray(4, '\0') + hidden, 55665);
    }
    QByteArray trailer;
    for (int i = 0; i < 8; ++i)
        trailer += QByteArray(64, '0') + '\n';
    return clear + binary + trailer + "cleartomark\n";
}

// How a PDF embeds a program.
enum class Embedding {
    TrueType,          // /TrueType, FontFile2, WinAnsi codes
    SymbolicTrueType,  // /TrueType, FontFile2, symbolic, codes read by the program's own map
    Type1,             // /Type1, FontFile
    Type1C,            // /Type1, FontFile3 /Type1C
    OpenType,          // /Type1, FontFile3 /OpenType
    CidTrueType,       // /Type0 of /CIDFontType2, FontFile2
    CidCff,            // /Type0 of /CIDFontType0, FontFile3 /CIDFontType0C
};
constexpr int kEmbeddings = 7;

// A zlib stream of `prefix` and then zeros, `decodedBytes` in all (or the prefix, when longer).
// The zeros are one Huffman block of 258-byte copies at two bits each, all of them zero bits:
// a gigabyte takes a megabyte and a few milliseconds to write.
inline QByteArray inflating(const QByteArray &prefix, qint64 decodedBytes)
{
    const qint64 zeros = std::max<qint64>(0, decodedBytes - prefix.size());
    QByteArray out("\x78\x9C", 2);
    // The prefix in stored blocks of up to 65535 bytes, the last one final when no zeros follow.
    int at = 0;
    do {
        const int n = std::min(65535, int(prefix.size() - at));
        const bool last = at + n == prefix.size();
        out += char(last && zeros == 0 ? 1 : 0);
        out += char(n & 0xFF);
        out += char(n >> 8);
        out += char(~n & 0xFF);
        out += char((~n >> 8) & 0xFF);
        out += prefix.mid(at, n);
        at += n;
    } while (at < prefix.size());
    if (zeros > 0) {
        qint64 bit = qint64(out.size()) * 8;
        auto put = [&](unsigned value, int count) { // least significant bit first
            for (int i = 0; i < count; ++i, ++bit) {
                if (bit / 8 >= out.size())
                    out += '\0';
                if ((value >> i) & 1)
                    out[int(bit / 8)] = char(out[int(bit / 8)] | (1 << (bit % 8)));
            }
        };
        auto code = [&](unsigned value, int length) { // Huffman codes go most significant bit first
            for (int i = length - 1; i >= 0; --i)
                put((value >> i) & 1, 1);
        };
        // Literal/length codes: 285 (copy 258) "0", literal 0 "10", end of block "11"; one
        // distance code, 1 back, "0". Their lengths are sent with the code-length codes
        // 18 (a run of zeros) "0", 1 "10", 2 "11".
        put(1, 1);  // final
        put(2, 2);  // dynamic Huffman
        put(29, 5); // 286 literal/length codes
        put(0, 5);  // 1 distance code
        put(14, 4); // 18 code-length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
        for (int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2})
            put(length, 3);
        code(3, 2);                 // literal 0: 2
        code(0, 1), put(127, 7);    // 1..138: none
        code(0, 1), put(106, 7);    // 139..255: none
        code(3, 2);                 // end of block: 2
        code(0, 1), put(17, 7);     // 257..284: none
        code(2, 2);                 // 285: 1
        code(2, 2);                 // distance 0: 1
        code(2, 2);                 // a zero to copy from
        const qint64 copies = (zeros - 1) / 258;
        bit += 2 * copies;          // copy 258 from 1 back: "0" "0"
        out.append(int((bit + 7) / 8 - out.size()), '\0');
        for (qint64 i = 0; i < (zeros - 1) % 258; ++i)
            code(2, 2);
        code(3, 2);
    }
    // Adler-32 of the prefix and the zeros.
    quint32 a = 1, b = 0;
    for (char c : prefix) {
        a = (a + uchar(c)) % 65521;
        b = (b + a) % 65521;
    }
    b = quint32((b + (zeros % 65521) * a) % 65521);
    Bytes adler;
    adler.u32(b << 16 | a);
    return out + adler.b;
}

namespace detail {

inline bool isCid(Embedding embedding)
{
    return embedding == Embedding::CidTrueType || embedding == Embedding::CidCff;
}

// The program stream's entries: its kind, and /Length1../Length3 for decodedBytes of it (the
// program, and zeros after it): a Type 1 program's clear text, encrypted part and trailer, or
// the whole as one part.
inline QByteArray programEntries(const QByteArray &program, Embedding embedding, qint64 decodedBytes)
{
    QByteArray subtype;
    switch (embedding) {
    case Embedding::Type1C: subtype = "/Subtype /Type1C "; break;
    case Embedding::OpenType: subtype = "/Subtype /OpenType "; break;
    case Embedding::CidCff: subtype = "/Subtype /CIDFontType0C "; break;
    default: break;
    }
    qint64 clear = decodedBytes, hidden = 0;
    const int eexec = program.indexOf("eexec");
    const int mark = program.lastIndexOf("cleartomark");
    if (embedding == Embedding::Type1 && eexec >= 0 && mark > eexec) {
        clear = eexec + 5;
        while (clear < mark && (program[int(clear)] == '\r' || program[int(clear)] == '\n'))
            ++clear;
        int trailer = mark;
        while (trailer > clear && QByteArray("0\r\n").contains(program[trailer - 1]))
            --trailer;
        hidden = trailer - clear;
    }
    return subtype + "/Filter /FlateDecode /Length1 " + QByteArray::number(clear) + " /Length2 "
           + QByteArray::number(hidden) + " /Length3 " + QByteArray::number(decodedBytes - clear - hidden);
}

inline QByteArray programKey(Embedding embedding)
{
    switch (embedding) {
    case Embedding::Type1: return "FontFile";
    case Embedding::Type1C: case Embedding::OpenType: case Embedding::CidCff: return "FontFile3";
    default: return "FontFile2";
    }
}

// The program compressed, as FlateDecode reads it.
inline int addProgram(fixtures::PdfBuilder &b, const QByteArray &program, Embedding embedding)
{
    return b.addStream(programEntries(program, embedding, program.size()), qCompress(program, 6).mid(4));
}

// A map that names every CID below the surrogates: U+0020 + CID - 1.
inline QByteArray toUnicodeCMap()
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange ";
    for (int hi = 0; hi < 0xD7; hi += 100) {
        const int n = std::min(100, 0xD7 - hi);
        cmap += QByteArray::number(n) + " beginbfrange ";
        for (int h = hi; h < hi + n; ++h)
            cmap += "<" + QByteArray::number(h * 256, 16).rightJustified(4, '0') + "> <"
                    + QByteArray::number(h * 256 + 255, 16).rightJustified(4, '0') + "> <"
                    + QByteArray::number(h * 256 + 0x1F, 16).rightJustified(4, '0') + "> ";
        cmap += "endbfrange ";
    }
    return cmap + "endcmap CMapName currentdict /CMap defineresource pop end end";
}

// An embedded CMap mapping every two-byte code to its own CID.
inline QByteArray identityCMap()
{
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
           "/Ordering (Identity) /Supplement 0 >> def /CMapName /Bomb-H def /CMapType 1 def 1 begincodespacerange "
           "<0000> <FFFF> endcodespacerange 1 begincidrange <0000> <FFFF> 0 endcidrange endcmap "
           "CMapName currentdict /CMap defineresource pop end end\n";
}

// Streams a Type0 font takes instead of its usual ones (0: the map above, Identity-H, and for
// TrueType the identity CIDToGIDMap).
struct CidStreams {
    int toUnicode = 0;
    int encoding = 0;
    int cidToGid = 0;
};

// Object `font` becomes a font named baseFont on the program stream `file`, with a descriptor
// (and for CID fonts a descendant and a map) of its own.
inline void setFont(fixtures::PdfBuilder &b, int font, Embedding embedding, int file, const QByteArray &baseFont,
                    const CidStreams &streams = {})
{
    using fixtures::PdfBuilder;
    const QByteArray flags = embedding == Embedding::SymbolicTrueType ? "4" : "32";
    const int descriptor = b.add("<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags " + flags
                                 + " /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 /Descent -200 "
                                   "/CapHeight 700 /StemV 80 /" + programKey(embedding) + " " + PdfBuilder::ref(file)
                                 + " >>");
    if (isCid(embedding)) {
        const int toUnicode = streams.toUnicode ? streams.toUnicode : b.addStream(QByteArray(), toUnicodeCMap());
        const QByteArray kind = embedding == Embedding::CidTrueType
                                    ? "CIDFontType2 /CIDToGIDMap "
                                          + (streams.cidToGid ? PdfBuilder::ref(streams.cidToGid) : "/Identity")
                                    : "CIDFontType0";
        const int descendant = b.add("<< /Type /Font /Subtype /" + kind + " /BaseFont /" + baseFont
                                     + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                                       "/DW 600 /FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
        b.set(font, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding "
                        + (streams.encoding ? PdfBuilder::ref(streams.encoding) : "/Identity-H")
                        + " /DescendantFonts [" + PdfBuilder::ref(descendant) + "] /ToUnicode "
                        + PdfBuilder::ref(toUnicode) + " >>");
    } else {
        const QByteArray subtype = embedding == Embedding::TrueType || embedding == Embedding::SymbolicTrueType
                                       ? "TrueType" : "Type1";
        const QByteArray encoding = embedding == Embedding::SymbolicTrueType ? "" : "/Encoding /WinAnsiEncoding ";
        b.set(font, "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + baseFont + " " + encoding
                        + "/FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
    }
}

// `text` as a string operand: its bytes for a simple font, for a CID font two-byte codes that
// the map above reads back as the text.
inline QByteArray shown(Embedding embedding, const QByteArray &text)
{
    QByteArray s;
    if (isCid(embedding)) {
        for (char c : text)
            s += QByteArray::number(uchar(c) - 0x1F, 16).rightJustified(4, '0');
        return "<" + s + ">";
    }
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            s += '\\';
        s += c;
    }
    return "(" + s + ")";
}

// The document's one page, with `fonts` as its font resources (and `xobjects` as its
// XObject resources), and its catalog.
inline QByteArray onePage(fixtures::PdfBuilder &b, int catalog, int pages, const QByteArray &fonts,
                          const QByteArray &content, const QByteArray &xobjects = QByteArray())
{
    using fixtures::PdfBuilder;
    const int contents = b.addStream(QByteArray(), content);
    const int page = b.add("<< /Type /Page /Parent " + PdfBuilder::ref(pages) + " /MediaBox [0 0 612 792] "
                           "/Resources << /Font << " + fonts + " >> /XObject << " + xobjects + " >> >> /Contents "
                           + PdfBuilder::ref(contents) + " >>");
    b.set(pages, "<< /Type /Pages /Kids [" + PdfBuilder::ref(page) + "] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + PdfBuilder::ref(pages) + " >>");
    return b.build(catalog);
}

// `entries` fonts on the programs in turn, named baseFont1.., each writing `text` on a line.
inline QByteArray fontsPdf(const QList<QByteArray> &programs, int entries, Embedding embedding,
                           const QByteArray &text, const QByteArray &baseFont)
{
    fixtures::PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    QList<int> files;
    for (const QByteArray &program : programs)
        files.append(addProgram(b, program, embedding));
    QByteArray fonts, content;
    for (int i = 0; i < entries; ++i) {
        const int font = b.reserve();
        setFont(b, font, embedding, files[i % files.size()], baseFont + QByteArray::number(i + 1));
        const QByteArray key = "/F" + QByteArray::number(i + 1);
        fonts += key + " " + fixtures::PdfBuilder::ref(font) + " ";
        content += "BT " + key + " 10 Tf " + QByteArray::number(36 + 190 * (i / 64 % 3)) + " "
                   + QByteArray::number(760 - 11 * (i % 64)) + " Td " + shown(embedding, text) + " Tj ET\n";
    }
    return onePage(b, catalog, pages, fonts, content);
}

} // namespace detail

// A one-page PDF writing `text` in the embedded program, compressed, as object 3 named
// baseFont. A CID font (Identity-H, two-byte codes) reads its codes through a ToUnicode map
// that names every CID below the surrogates (U+0020 + CID - 1), so all those glyphs are
// reachable; the text's codes are chosen to read back as the text.
inline QByteArray pdf(const QByteArray &program, Embedding embedding, const QByteArray &text,
                      const QByteArray &baseFont = "HostileSans")
{
    fixtures::PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    const int font = b.reserve();
    detail::setFont(b, font, embedding, detail::addProgram(b, program, embedding), baseFont);
    return detail::onePage(b, catalog, pages, "/H " + fixtures::PdfBuilder::ref(font),
                           "BT /H 24 Tf 72 700 Td " + detail::shown(embedding, text) + " Tj ET");
}

// A page of `entries` fonts, each with a dictionary, descriptor and name of its own (baseFont
// and its number), all on one program stream, each writing `text`: a reader that makes a file
// per font meets the program `entries` times.
inline QByteArray sharedProgramPdf(const QByteArray &program, Embedding embedding, int entries,
                                   const QByteArray &text, const QByteArray &baseFont = "SharedSans")
{
    return detail::fontsPdf({program}, entries, embedding, text, baseFont);
}

// A page of one font per program, each writing `text`.
inline QByteArray programsPdf(const QList<QByteArray> &programs, Embedding embedding, const QByteArray &text,
                              const QByteArray &baseFont = "DistinctSans")
{
    return detail::fontsPdf(programs, programs.size(), embedding, text, baseFont);
}

// `count` TrueType programs that differ, trueType(glyphs, points) and each after it one point
// fewer (down to 5).
inline QList<QByteArray> trueTypes(int count, int glyphs, int points)
{
    QList<QByteArray> programs;
    for (int i = 0; i < count; ++i)
        programs.append(trueType(glyphs, std::max(5, points - i)));
    return programs;
}

// The stream of a font that inflates to the size asked, after a working start.
enum class Bomb {
    FontFile,     // a Type 1 program
    FontFile2,    // a TrueType program
    FontFile3,    // a CFF program (/Type1C)
    ToUnicode,    // a Type0 font's ToUnicode map
    EncodingCMap, // a Type0 font's /Encoding, an embedded CMap
    CidToGidMap,  // a CIDFontType2's CIDToGIDMap
};
constexpr int kBombs = 6;

// A one-page PDF writing "ABCD" in a font whose `bomb` stream is a FlateDecode stream that
// inflates to decodedBytes: a program, map or CMap that works, then zeros (whitespace to a
// CMap, GID 0 to a CIDToGIDMap). The font's other streams are small. The page's font
// resources name the font `entries` times (/H, then /H1, /H2...): the kit makes every entry.
// With fromForm, a form of the page writes the text, and the page names the font before as
// one of its pictures (which it is not).
inline QByteArray bombPdf(Bomb bomb, qint64 decodedBytes, int entries = 1, bool fromForm = false)
{
    using fixtures::PdfBuilder;
    PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    const int font = b.reserve();
    Embedding embedding = Embedding::CidTrueType;
    QByteArray program = trueType(300, 8);
    if (bomb == Bomb::FontFile || bomb == Bomb::FontFile2 || bomb == Bomb::FontFile3) {
        embedding = bomb == Bomb::FontFile ? Embedding::Type1 : bomb == Bomb::FontFile2 ? Embedding::TrueType
                                                                                         : Embedding::Type1C;
        program = bomb == Bomb::FontFile ? type1(26, 0, 0) : bomb == Bomb::FontFile2 ? trueType(100, 8) : cff(26, 0, 0);
        const qint64 decoded = std::max<qint64>(decodedBytes, program.size());
        const int file = b.addStream(detail::programEntries(program, embedding, decoded),
                                     inflating(program, decodedBytes));
        detail::setFont(b, font, embedding, file, "BombSans");
    } else {
        detail::CidStreams streams;
        if (bomb == Bomb::ToUnicode) {
            streams.toUnicode = b.addStream("/Filter /FlateDecode", inflating(detail::toUnicodeCMap(), decodedBytes));
        } else if (bomb == Bomb::EncodingCMap) {
            streams.encoding = b.addStream("/Type /CMap /CMapName /Bomb-H /CIDSystemInfo << /Registry (Adobe) "
                                           "/Ordering (Identity) /Supplement 0 >> /Filter /FlateDecode",
                                           inflating(detail::identityCMap(), decodedBytes));
        } else {
            Bytes identity;
            for (int cid = 0; cid < 300; ++cid)
                identity.u16(cid);
            streams.cidToGid = b.addStream("/Filter /FlateDecode", inflating(identity.b, decodedBytes));
        }
        detail::setFont(b, font, embedding, detail::addProgram(b, program, embedding), "BombSans", streams);
    }
    QByteArray fonts = "/H " + PdfBuilder::ref(font);
    for (int i = 1; i < entries; ++i)
        fonts += " /H" + QByteArray::number(i) + " " + PdfBuilder::ref(font);
    const QByteArray text = "BT /H 24 Tf 72 700 Td " + detail::shown(embedding, "ABCD") + " Tj ET";
    if (!fromForm)
        return detail::onePage(b, catalog, pages, fonts, text);
    const int form = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << " + fonts
                                     + " >> >>",
                                 text);
    return detail::onePage(b, catalog, pages, QByteArray(), "/B Do",
                           "/A " + PdfBuilder::ref(font) + " /B " + PdfBuilder::ref(form));
}

// A one-page PDF writing "ABCD" in a CID font whose CMap stream uses another (/UseCMap), that
// one the next, `links` CMap streams in all. The last uses the first again when loop is set,
// else it inflates to decodedBytes.
inline QByteArray usedCMapsPdf(int links, bool loop, qint64 decodedBytes = 0)
{
    using fixtures::PdfBuilder;
    PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    const int font = b.reserve();
    QList<int> chain;
    for (int i = 0; i < links; ++i)
        chain.append(b.reserve());
    for (int i = 0; i < links; ++i) {
        const bool last = i + 1 == links;
        const QByteArray next = !last ? " /UseCMap " + PdfBuilder::ref(chain[i + 1])
                                      : loop ? " /UseCMap " + PdfBuilder::ref(chain[0]) : QByteArray();
        const QByteArray data = last && !loop ? inflating(detail::identityCMap(), decodedBytes)
                                              : qCompress(detail::identityCMap(), 6).mid(4);
        b.set(chain[i], "<< /Type /CMap /CMapName /Bomb-H /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                        "/Supplement 0 >>" + next + " /Filter /FlateDecode /Length " + QByteArray::number(data.size())
                        + " >>\nstream\n" + data + "\nendstream");
    }
    detail::CidStreams streams;
    streams.encoding = chain[0];
    detail::setFont(b, font, Embedding::CidTrueType, detail::addProgram(b, trueType(300, 8), Embedding::CidTrueType),
                    "ChainSans", streams);
    return detail::onePage(b, catalog, pages, "/H " + PdfBuilder::ref(font),
                           "BT /H 24 Tf 72 700 Td " + detail::shown(Embedding::CidTrueType, "ABCD") + " Tj ET");
}

} // namespace fontfixture

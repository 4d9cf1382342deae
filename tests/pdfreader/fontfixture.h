#pragma once
// TrueType programs made at test time, and PDFs embedding them. A few kilobytes can hold
// millions of points: glyph 1 is one large outline and every later glyph a composite that
// repeats it, as hostile files do.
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

// A one-page PDF writing `text` (ASCII) in the embedded program, compressed, as object 3 named
// baseFont. A CID font (Identity-H, two-byte codes) reads its codes through a ToUnicode map
// that names every CID below the surrogates (U+0020 + CID - 1), so all those glyphs are
// reachable; the text's codes are chosen to read back as the text.
inline QByteArray pdf(const QByteArray &program, Embedding embedding, const QByteArray &text,
                      const QByteArray &baseFont = "HostileSans")
{
    using fixtures::PdfBuilder;
    PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    const int font = b.reserve();
    const bool cid = embedding == Embedding::CidTrueType || embedding == Embedding::CidCff;
    QByteArray fileKey = "FontFile2", fileSubtype;
    switch (embedding) {
    case Embedding::Type1: fileKey = "FontFile"; break;
    case Embedding::Type1C: fileKey = "FontFile3", fileSubtype = "/Subtype /Type1C "; break;
    case Embedding::OpenType: fileKey = "FontFile3", fileSubtype = "/Subtype /OpenType "; break;
    case Embedding::CidCff: fileKey = "FontFile3", fileSubtype = "/Subtype /CIDFontType0C "; break;
    default: break;
    }
    const QByteArray packed = qCompress(program, 6).mid(4); // a zlib stream, as FlateDecode reads it
    const int file = b.addStream(fileSubtype + "/Filter /FlateDecode /Length1 " + QByteArray::number(program.size())
                                     + " /Length2 0 /Length3 0",
                                 packed);
    const QByteArray flags = embedding == Embedding::SymbolicTrueType ? "4" : "32";
    const int descriptor = b.add("<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags " + flags
                                 + " /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 /Descent -200 "
                                   "/CapHeight 700 /StemV 80 /" + fileKey + " " + PdfBuilder::ref(file) + " >>");
    QByteArray show;
    if (cid) {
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
        cmap += "endcmap CMapName currentdict /CMap defineresource pop end end";
        const int toUnicode = b.addStream(QByteArray(), cmap);
        const QByteArray kind = embedding == Embedding::CidTrueType ? "CIDFontType2 /CIDToGIDMap /Identity"
                                                                    : "CIDFontType0";
        const int descendant = b.add("<< /Type /Font /Subtype /" + kind + " /BaseFont /" + baseFont
                                     + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                                       "/DW 600 /FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
        b.set(font, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding /Identity-H "
                        "/DescendantFonts [" + PdfBuilder::ref(descendant) + "] /ToUnicode "
                        + PdfBuilder::ref(toUnicode) + " >>");
        QByteArray codes;
        for (char c : text)
            codes += QByteArray::number(uchar(c) - 0x1F, 16).rightJustified(4, '0');
        show = "<" + codes + ">";
    } else {
        const QByteArray subtype = embedding == Embedding::TrueType || embedding == Embedding::SymbolicTrueType
                                       ? "TrueType" : "Type1";
        const QByteArray encoding = embedding == Embedding::SymbolicTrueType ? "" : "/Encoding /WinAnsiEncoding ";
        b.set(font, "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + baseFont + " " + encoding
                        + "/FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
        show = "(" + text + ")";
    }
    const int content = b.addStream(QByteArray(), "BT /H 24 Tf 72 700 Td " + show + " Tj ET");
    const int page = b.add("<< /Type /Page /Parent " + PdfBuilder::ref(pages) + " /MediaBox [0 0 612 792] "
                           "/Resources << /Font << /H " + PdfBuilder::ref(font) + " >> >> /Contents "
                           + PdfBuilder::ref(content) + " >>");
    b.set(pages, "<< /Type /Pages /Kids [" + PdfBuilder::ref(page) + "] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + PdfBuilder::ref(pages) + " >>");
    return b.build(catalog);
}

} // namespace fontfixture

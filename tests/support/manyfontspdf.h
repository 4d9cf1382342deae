#pragma once
// Fixtures for font tests made at test time: a small TrueType program of box glyphs, and a PDF
// whose every page has a font program of its own (under a subset name, as a PDF writer names
// them) beside a font that has none, so that pages are drawn with fontconfig's substitutes.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include "pdfreader/pdffixtures.h"

namespace fontfixtures {

// Glyph 0 is empty, glyph 1 + c - 32 draws character c (32 to 126) as a box whose size
// follows c and variant, so programs of different variants differ in every glyph.
inline int boxAdvance(int c, int variant)
{
    return c == 32 ? 300 : 400 + (c * 7 + variant * 13) % 300;
}

inline QByteArray boxFont(int variant)
{
    auto u16 = [](QByteArray &b, int v) {
        b.append(char((v >> 8) & 0xFF));
        b.append(char(v & 0xFF));
    };
    auto u32 = [&](QByteArray &b, quint32 v) {
        u16(b, int(v >> 16));
        u16(b, int(v & 0xFFFF));
    };
    const int first = 32, last = 126, glyphs = last - first + 2;
    QByteArray glyf, loca, hmtx;
    u32(loca, 0);
    u16(hmtx, 500);
    u16(hmtx, 0);
    u32(loca, 0); // glyph 0: no outline
    for (int c = first; c <= last; ++c) {
        const int advance = boxAdvance(c, variant);
        if (c != 32) {
            const int x0 = 50, y0 = 0, x1 = advance - 50, y1 = 300 + (c * 11 + variant * 5) % 400;
            u16(glyf, 1); // one contour
            u16(glyf, x0);
            u16(glyf, y0);
            u16(glyf, x1);
            u16(glyf, y1);
            u16(glyf, 3); // last point
            u16(glyf, 0); // no instructions
            for (int i = 0; i < 4; ++i)
                glyf.append(char(0x01)); // on the curve, coordinates as 16-bit deltas
            for (int dx : {x0, x1 - x0, 0, x0 - x1})
                u16(glyf, dx & 0xFFFF);
            for (int dy : {y0, 0, y1 - y0, 0})
                u16(glyf, dy & 0xFFFF);
        }
        u32(loca, quint32(glyf.size()));
        u16(hmtx, advance);
        u16(hmtx, c == 32 ? 0 : 50);
    }
    QByteArray head;
    u32(head, 0x00010000);
    u32(head, 0x00010000);
    u32(head, 0);          // checksum adjustment
    u32(head, 0x5F0F3CF5); // magic
    u16(head, 0x000B);
    u16(head, 1000); // units per em
    for (int i = 0; i < 4; ++i)
        u32(head, 0); // created, modified
    u16(head, 0);
    u16(head, 0);
    u16(head, 1000);
    u16(head, 800);
    u16(head, 0);  // mac style
    u16(head, 8);  // smallest readable size
    u16(head, 2);  // direction hint
    u16(head, 1);  // long offsets
    u16(head, 0);
    QByteArray hhea;
    u32(hhea, 0x00010000);
    u16(hhea, 800);
    u16(hhea, -200 & 0xFFFF);
    u16(hhea, 0);
    u16(hhea, 1000);
    u16(hhea, 0);
    u16(hhea, 0);
    u16(hhea, 1000);
    u16(hhea, 1);
    u16(hhea, 0);
    u16(hhea, 0);
    for (int i = 0; i < 4; ++i)
        u16(hhea, 0);
    u16(hhea, 0);
    u16(hhea, glyphs);
    QByteArray maxp;
    u32(maxp, 0x00010000);
    u16(maxp, glyphs);
    u16(maxp, 4);
    u16(maxp, 1);
    u16(maxp, 0);
    u16(maxp, 0);
    u16(maxp, 2);
    for (int i = 0; i < 8; ++i)
        u16(maxp, 0);
    QByteArray cmap; // (3,1) format 4: first..last and the closing segment
    u16(cmap, 0);
    u16(cmap, 1);
    u16(cmap, 3);
    u16(cmap, 1);
    u32(cmap, 12);
    u16(cmap, 4);
    u16(cmap, 16 + 2 * 8);
    u16(cmap, 0);
    u16(cmap, 4); // two segments
    u16(cmap, 4);
    u16(cmap, 1);
    u16(cmap, 0);
    u16(cmap, last);
    u16(cmap, 0xFFFF);
    u16(cmap, 0);
    u16(cmap, first);
    u16(cmap, 0xFFFF);
    u16(cmap, (1 - first) & 0xFFFF);
    u16(cmap, 1);
    u16(cmap, 0);
    u16(cmap, 0);
    const QByteArray family = "BoxSans" + QByteArray::number(variant);
    QByteArray name;
    u16(name, 0);
    u16(name, 1);
    u16(name, 6 + 12);
    u16(name, 3);
    u16(name, 1);
    u16(name, 0x409);
    u16(name, 1);
    u16(name, 2 * family.size());
    u16(name, 0);
    for (char ch : family)
        u16(name, ch);
    QByteArray post;
    u32(post, 0x00030000);
    u32(post, 0);
    u16(post, -100 & 0xFFFF);
    u16(post, 50);
    for (int i = 0; i < 5; ++i)
        u32(post, 0);
    const QList<QPair<QByteArray, QByteArray>> tables{{"cmap", cmap}, {"glyf", glyf}, {"head", head},
                                                      {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca},
                                                      {"maxp", maxp}, {"name", name}, {"post", post}};
    QByteArray font;
    u32(font, 0x00010000);
    u16(font, tables.size());
    u16(font, 128);
    u16(font, 3);
    u16(font, tables.size() * 16 - 128);
    int offset = 12 + 16 * tables.size();
    QByteArray data;
    for (const auto &table : tables) {
        font += table.first;
        u32(font, 0); // checksum, not checked by readers
        u32(font, quint32(offset + data.size()));
        u32(font, quint32(table.second.size()));
        data += table.second;
        while (data.size() % 4)
            data.append('\0');
    }
    return font + data;
}

// A subset tag of six capitals, different for every n.
inline QByteArray subsetTag(int n)
{
    QByteArray tag(6, 'A');
    for (int i = 5; i >= 0 && n > 0; --i, n /= 26)
        tag[i] = char('A' + n % 26);
    return tag;
}

// pages pages, page i with the words "Hello page i" in a box font of its own (variant
// seed * 100000 + i, named subsetTag(i) + "+BoxSans") and lines in three fonts with no program
// whose names fontconfig does not know, so the renderer asks fontconfig for substitutes.
inline QByteArray manyFontsPdf(int pages, int seed)
{
    using fixtures::PdfBuilder;
    PdfBuilder b;
    const int catalog = b.reserve();
    const int pagesObj = b.reserve();
    QByteArray kids;
    for (int i = 0; i < pages; ++i) {
        const int variant = seed * 100000 + i;
        const QByteArray program = boxFont(variant);
        const int file = b.addStream("/Length1 " + QByteArray::number(program.size()), program);
        const QByteArray ownName = subsetTag(i) + "+BoxSans";
        const int descriptor = b.add("<< /Type /FontDescriptor /FontName /" + ownName
                                     + " /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800"
                                       " /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 "
                                     + PdfBuilder::ref(file) + " >>");
        QByteArray widths;
        for (int c = 32; c <= 126; ++c)
            widths += QByteArray::number(boxAdvance(c, variant)) + " ";
        const int own = b.add("<< /Type /Font /Subtype /TrueType /BaseFont /" + ownName
                              + " /FirstChar 32 /LastChar 126 /Widths [" + widths
                              + "] /Encoding /WinAnsiEncoding /FontDescriptor " + PdfBuilder::ref(descriptor) + " >>");
        // Names of their own on every page: the renderer remembers the substitutes it was given.
        QByteArray plainFonts, content = "BT /E 24 Tf 72 700 Td (Hello page " + QByteArray::number(i + 1) + ") Tj ET ";
        for (int p = 0; p < 3; ++p) {
            const QByteArray plainName = "Quovadis" + QByteArray::number(seed) + "x" + QByteArray::number(i) + "x"
                                         + QByteArray::number(p) + (p % 2 ? "-Bold" : "-Italic");
            const int plainDescriptor = b.add("<< /Type /FontDescriptor /FontName /" + plainName
                                              + " /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800"
                                                " /Descent -200 /CapHeight 700 /StemV 80 >>");
            const int plain = b.add("<< /Type /Font /Subtype /TrueType /BaseFont /" + plainName
                                    + " /Encoding /WinAnsiEncoding /FontDescriptor " + PdfBuilder::ref(plainDescriptor)
                                    + " >>");
            const QByteArray key = "/P" + QByteArray::number(p);
            plainFonts += key + " " + PdfBuilder::ref(plain) + " ";
            content += "BT " + key + " 14 Tf 72 " + QByteArray::number(640 - 40 * p)
                       + " Td (Plain words without a program) Tj ET BT " + key + " 14 Tf 0 1 -1 0 "
                       + QByteArray::number(500 - 40 * p) + " 300 Tm (Turned words) Tj ET ";
        }
        const int contents = b.addStream(QByteArray(), content);
        kids += PdfBuilder::ref(b.add("<< /Type /Page /Parent " + PdfBuilder::ref(pagesObj)
                                      + " /MediaBox [0 0 612 792] /Resources << /Font << /E " + PdfBuilder::ref(own)
                                      + " " + plainFonts + ">> >> /Contents "
                                      + PdfBuilder::ref(contents) + " >>"))
                + " ";
    }
    b.set(pagesObj, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + PdfBuilder::ref(pagesObj) + " >>");
    return b.build(catalog);
}

} // namespace fontfixtures

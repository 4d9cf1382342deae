#pragma once
// A bitmap font as TeX's pk fonts are embedded: a Type 3 font whose glyphs are each one
// picture mask, and a document writing lines of them on many pages.
#include "pdffixtures.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace type3fixture {

// glyphs (up to 26) drawing the letters a.., each a 12 x 16 mask of its own (a frame and a
// pattern inside it), 100 units wide in a glyph space of 1000 units to the em; pages of
// `lines` lines of `columns` letters each, at 10 points, in black. Its ToUnicode map reads the
// letters back.
inline QByteArray pdf(int glyphs, int pages, int lines = 40, int columns = 60)
{
    using fixtures::PdfBuilder;
    PdfBuilder b;
    const int catalog = b.reserve();
    const int pagesObj = b.reserve();
    QRandomGenerator random(7);
    QByteArray procs, widths, differences;
    for (int g = 0; g < glyphs; ++g) {
        // 12 x 16 pixels, a row two bytes; 0 paints (the default decode of a mask).
        QByteArray bits;
        for (int y = 0; y < 16; ++y) {
            quint16 row = 0xFFFF;
            for (int x = 0; x < 12; ++x) {
                const bool frame = x == 0 || x == 11 || y == 0 || y == 15;
                const bool inside = random.bounded(3) == 0;
                if (frame || inside)
                    row &= quint16(~(0x8000 >> x));
            }
            bits.append(char(row >> 8)).append(char(row & 0xFF));
        }
        const QByteArray proc = "100 0 0 0 96 128 d1 q 96 0 0 128 0 0 cm BI /IM true /W 12 /H 16 /BPC 1 ID "
                                + bits + " EI Q";
        const int stream = b.addStream(QByteArray(), proc);
        const QByteArray name = "g" + QByteArray::number(g);
        procs += "/" + name + " " + PdfBuilder::ref(stream) + " ";
        differences += "/" + name + " ";
        widths += "100 ";
    }
    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T3 def "
                      "1 begincodespacerange <00> <FF> endcodespacerange "
                      "1 beginbfrange <61> <" + QByteArray::number(0x61 + glyphs - 1, 16) + "> <0061> endbfrange "
                      "endcmap CMapName currentdict /CMap defineresource pop end end";
    const int toUnicode = b.addStream(QByteArray(), cmap);
    const int font = b.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 96 128] /FontMatrix [0.01 0 0 0.01 0 0] "
                           "/CharProcs << " + procs + ">> /Encoding << /Type /Encoding /Differences [97 "
                           + differences + "] >> /FirstChar 97 /LastChar " + QByteArray::number(96 + glyphs)
                           + " /Widths [" + widths + "] /Resources << >> /ToUnicode " + PdfBuilder::ref(toUnicode)
                           + " >>");
    QByteArray kids;
    for (int p = 0; p < pages; ++p) {
        QByteArray content = "BT /T3 10 Tf 12 TL 36 760 Td ";
        for (int l = 0; l < lines; ++l) {
            QByteArray line;
            for (int c = 0; c < columns; ++c)
                line += char('a' + random.bounded(glyphs));
            content += "(" + line + ") ' ";
        }
        content += "ET";
        const int stream = b.addStream(QByteArray(), content);
        kids += PdfBuilder::ref(b.add("<< /Type /Page /Parent " + PdfBuilder::ref(pagesObj)
                                      + " /MediaBox [0 0 612 792] /Resources << /Font << /T3 " + PdfBuilder::ref(font)
                                      + " >> >> /Contents " + PdfBuilder::ref(stream) + " >>"))
                + " ";
    }
    b.set(pagesObj, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + PdfBuilder::ref(pagesObj) + " >>");
    return b.build(catalog);
}

} // namespace type3fixture

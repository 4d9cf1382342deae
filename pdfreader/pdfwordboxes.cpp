/*
 * Opens a PDF with Poppler and lists the words of a page with their boxes and a description of
 * their font. Displaying a page feeds one device, which builds the words and also collects the
 * page's fonts; the words are then taken from that device and matched to those fonts. The device
 * is kept between calls and forgets its fonts when a page starts, so a page's words must be
 * described before the next page is displayed. Pages count from 1; a page out of range or a file
 * that didn't open gives empty results.
 */
#include "pdfreader/pdfwordboxes.h"
#include "pdfreader/fonttypename.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// The text device that also remembers the fonts the page draws with, so that each word can
// name its font's type and whether the font is embedded.
class FontTextDevice : public TextOutputDev {
public:
    // Without a file name the device writes nothing and only keeps the text for makeWordList.
    FontTextDevice() : TextOutputDev(nullptr, false, 0, false, false) {}

    void startPage(int pageNum, GfxState *state, XRef *xref) override
    {
        m_fonts.clear();
        TextOutputDev::startPage(pageNum, state, xref);
    }
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode c, int nBytes, const Unicode *u, int uLen) override
    {
        // Each font is kept once. The shared pointer holds it after the drawing state has moved
        // on, because describe needs it once the page is finished.
        const std::shared_ptr<GfxFont> &font = state->getFont();
        if (font && std::find(m_fonts.begin(), m_fonts.end(), font) == m_fonts.end())
            m_fonts.push_back(font);
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
    }

    // The first character's font speaks for the whole word. It is found by the font's object id,
    // not its name, since two fonts may share a name.
    QString describe(const TextWord *word) const
    {
        const TextFontInfo *info = word->getLength() > 0 ? word->getFontInfo(0) : nullptr;
        if (!info)
            return QStringLiteral("(no font)");
        for (const auto &font : m_fonts) {
            if (!info->matches(font->getID()))
                continue;
            QString name = font->getName() ? QString::fromStdString(*font->getName()) : QStringLiteral("(no name)");
            // Subsets of one font on different pages carry different tags: one row for all.
            if (name.size() > 7 && name.at(6) == QLatin1Char('+'))
                name = name.mid(7);
            Ref id;
            // A Type 3 font's glyphs are drawings inside the file: always embedded.
            const bool embedded = font->getType() == fontType3 || font->getEmbeddedFontID(&id);
            return QStringLiteral("%1 (%2, %3)").arg(name, fontTypeName(font->getType()),
                                                     embedded ? QStringLiteral("embedded")
                                                              : QStringLiteral("not embedded"));
        }
        return QStringLiteral("(unknown font)");
    }

private:
    std::vector<std::shared_ptr<GfxFont>> m_fonts;
};

} // namespace

// The device is declared after the document, so it is destroyed first and gives up its fonts while
// the document still exists.
struct PdfWordBoxes::Private {
    explicit Private(const QString &file) : doc(std::make_unique<GooString>(QFile::encodeName(file).constData())) {}
    PDFDoc doc;
    FontTextDevice device;
};

PdfWordBoxes::PdfWordBoxes(const QString &file) : d(std::make_unique<Private>(file)) {}

PdfWordBoxes::~PdfWordBoxes() = default;

bool PdfWordBoxes::isOk() const
{
    return d->doc.isOk();
}

int PdfWordBoxes::pageCount() const
{
    return isOk() ? d->doc.getNumPages() : 0;
}

QSizeF PdfWordBoxes::pageSize(int page) const
{
    if (page < 1 || page > pageCount())
        return QSizeF();
    const QSizeF box(d->doc.getPageCropWidth(page), d->doc.getPageCropHeight(page));
    // 90 and 270 degrees leave a remainder and swap the sides; 0 and 180 don't.
    return d->doc.getPageRotate(page) % 180 ? box.transposed() : box;
}

QList<PdfWordBoxes::Word> PdfWordBoxes::words(int page)
{
    QList<Word> words;
    if (page < 1 || page > pageCount())
        return words;
    // At 72 dpi a device unit is one point, so the boxes need no conversion. The 0 adds no
    // rotation to the page's own.
    d->doc.displayPage(&d->device, page, 72, 72, 0, false, true, false);
    std::unique_ptr<TextWordList> list = d->device.makeWordList();
    // A missing list ends the loop at once and gives no words.
    for (int i = 0; list && i < list->getLength(); ++i) {
        const TextWord *word = list->get(i);
        double x0, y0, x1, y1;
        word->getBBox(&x0, &y0, &x1, &y1);
        std::unique_ptr<GooString> text(word->getText());
        words.append({QString::fromUtf8(text->c_str()), QRectF(QPointF(x0, y0), QPointF(x1, y1)),
                      d->device.describe(word)});
    }
    return words;
}

#include "pdfreader/cxpdfparser.h"

#include "core/fontset.h"
#include "pdfreader/cxpdfparser_p.h"
#include "pdfreader/painteroutputdev.h"
#include "pdfreader/fontconversions.h"
#include "pdfreader/fontnotices.h"
#include "pdfreader/fontstreams.h"
#include "pdfreader/formdeadline.h"
#include "pdfreader/pagedeadline.h"
#include "pdfreader/pdfkit.h"
#include "pdfreader/pdfpictureloader.h"
#include "pdfreader/pdftextrules.h"
#include "scene/fontweight.h"
#include "scene/pointstopixels.h"
#include "scene/textitem.h"
#include "loaderpages.h"

#include <Annot.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <goo/gmem.h>
#include <splash/SplashBitmap.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QDebug>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextCodec>
#include <QtEndian>

#include <atomic>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Pixels of a page of w by h points drawn at dpi, sized as the renderer sizes its bitmap.
double pagePixels(double w, double h, double dpi)
{
    return std::max(1.0, std::floor(w * dpi / 72 + 0.5)) * std::max(1.0, std::floor(h * dpi / 72 + 0.5));
}

// The resolution, at most dpi, at which the page's picture stays within the pixel budget.
double boundedDpi(double w, double h, double dpi)
{
    const double budget = picturelimits::pagePixelBudget();
    const double pixels = pagePixels(w, h, dpi);
    if (pixels <= budget)
        return dpi;
    double bounded = dpi * std::sqrt(budget / pixels);
    // A side that cannot shrink below one pixel leaves the other to shrink alone.
    while (pagePixels(w, h, bounded) > budget)
        bounded *= 0.9;
    return bounded;
}

// Read by readers on other threads too.
std::atomic<int> pageTimeLimitMs{15000};

bool believable(double side)
{
    return std::isfinite(side) && side > 0 && side <= CXpdfParser::maxPageSide;
}

// The page renderer, refusing pictures whose declared size is beyond the picture limits, or
// that would be scaled beyond them on the page (a hostile matrix can ask for 1e20 pixels): one
// such picture would otherwise be scaled for minutes, out of reach of the page's time limit,
// which is only checked between operators. The page is drawn without it.
class BoundedSplashDevice : public FormsWithinDeadline<SplashOutputDev> {
public:
    using FormsWithinDeadline::FormsWithinDeadline;

    // The reader whose text items go over this picture: their characters are left out.
    void setItemJudge(CXpdfParser *reader) { m_reader = reader; }

    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode *u, int uLen) override
    {
        PageDeadline *page = PageDeadline::current();
        const GfxFont *font = state->getFont().get();
        if (page && !page->mayDraw(font))
            return;
        if (m_reader && m_reader->charBecomesItem(state, x, y, dx, dy, u, uLen, 1.0))
            return;
        QElapsedTimer clock;
        clock.start();
        {
            // A font without a program of its own is looked up in fontconfig here.
            const fontset::MatchLock lock;
            SplashOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
        }
        if (page)
            page->drawn(font, clock.nsecsElapsed());
    }

    bool beginType3Char(GfxState *state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode *u, int uLen) override
    {
        // Answering "done" skips the glyph's own drawing.
        PageDeadline *page = PageDeadline::current();
        if (page && page->passed())
            return true;
        return SplashOutputDev::beginType3Char(state, x, y, dx, dy, code, u, uLen);
    }

    void drawImageMask(GfxState *state, Object *ref, Stream *str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override
    {
        if (fits(width, height) && placedFits(state))
            SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    }
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap,
                   bool interpolate, const int *maskColors, bool inlineImg) override
    {
        if (fits(width, height) && placedFits(state))
            SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    }
    void drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                         GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override
    {
        if (fits(width, height) && fits(maskWidth, maskHeight) && placedFits(state))
            SplashOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                             maskWidth, maskHeight, maskInvert, maskInterpolate);
    }
    void drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                             GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap *maskColorMap, bool maskInterpolate) override
    {
        if (fits(width, height) && fits(maskWidth, maskHeight) && placedFits(state))
            SplashOutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                                 maskWidth, maskHeight, maskColorMap, maskInterpolate);
    }

private:
    static bool fits(int width, int height) { return picturelimits::sizeAllowed(QSize(width, height)); }
    // The renderer scales a picture to the extent its matrix gives it on the page before it
    // clips, so that extent must be a picture it could hold.
    static bool placedFits(GfxState *state)
    {
        return picturelimits::placedSizeAllowed(state->getCTM());
    }
    CXpdfParser *m_reader = nullptr;
};

GooString toGoo(const QString &text)
{
    const QByteArray bytes = QTextCodec::codecForName("UTF-8")->fromUnicode(text);
    return GooString(bytes.constData(), bytes.size());
}

} // namespace

QByteArray pageJsonOf(const QJsonArray &items)
{
    QJsonObject top;
    top.insert(pagekey::Scene, items);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

WordTextDevice::WordTextDevice(CXpdfParser *reader)
    : FormsWithinDeadline(nullptr, false, 0, false, false), m_reader(reader)
{
    enableHTMLExtras(true);
}

void WordTextDevice::startPage(int pageNum, GfxState *state, XRef *xref)
{
    m_fonts.clear();
    m_fontOfInfo.clear();
    m_drawn.clear();
    m_charPos = 0;
    TextOutputDev::startPage(pageNum, state, xref);
}

void WordTextDevice::incCharCount(int nChars)
{
    m_charPos += nChars;
    TextOutputDev::incCharCount(nChars);
}

std::vector<WordTextDevice::CharPlace> WordTextDevice::placesOf(const TextWord *word) const
{
    std::vector<CharPlace> places;
    const int length = word->getLength();
    // The kit counts content bytes as this device does: the word's characters are the ones
    // drawn within its span of bytes, each at its own left edge.
    const int first = word->getCharPos();
    const int end = first + word->getCharLen();
    auto from = std::lower_bound(m_drawn.cbegin(), m_drawn.cend(), first,
                                 [](const DrawnChar &d, int pos) { return d.pos < pos; });
    std::vector<DrawnChar> drawn;
    for (; from != m_drawn.cend() && from->pos < end; ++from)
        drawn.push_back(*from);
    if (drawn.empty())
        return places;
    // By position on the line; of characters drawn at one place, the last drawn stays last.
    std::stable_sort(drawn.begin(), drawn.end(), [](const DrawnChar &a, const DrawnChar &b) { return a.x < b.x; });
    places.reserve(size_t(length));
    for (int i = 0; i < length; ++i) {
        // An accent stays with its letter, wherever the PDF set it.
        if (i > 0 && pdfIsMark(*word->getChar(i))) {
            places.push_back(places.back());
            continue;
        }
        // The character drawn at or nearest left of the edge: a ligature's letters share its place.
        const double edge = word->getEdge(i) + 1e-6;
        auto found = std::upper_bound(drawn.cbegin(), drawn.cend(), edge,
                                      [](double x, const DrawnChar &d) { return x < d.x; });
        if (found == drawn.cbegin())
            return {};
        places.push_back((found - 1)->place);
    }
    return places;
}

bool WordTextDevice::isUprightText(const GfxState *state, double scale)
{
    double m[4];
    state->getFontTransMat(&m[0], &m[1], &m[2], &m[3]);
    return m[0] > 0 && std::fabs(m[1] * scale) < 0.001 && std::fabs(m[2] * scale) < 0.001 && m[3] < 0;
}

void WordTextDevice::drawChar(GfxState *state, double x, double y, double dx, double dy,
                              double originX, double originY, CharCode c, int nBytes,
                              const Unicode *u, int uLen)
{
    // One text operator can show a page's worth of characters.
    if (PageDeadline *page = PageDeadline::current(); page && page->passed())
        return;
    const double scale = m_renderDpi / state->getHDPI();
    if (m_reader ? !m_reader->charBecomesItem(state, x, y, dx, dy, u, uLen, scale) : !isUprightText(state, scale))
        return;
    const std::shared_ptr<GfxFont> &font = state->getFont();
    if (font && (m_fonts.empty() || m_fonts.back() != font)) {
        bool known = false;
        for (const auto &f : m_fonts)
            known = known || f == font;
        if (!known)
            m_fonts.push_back(font);
    }
    // Where the kit will put the character: its origin on the page, and its advance without
    // the character and word spacing, which the kit leaves out of a word's letters too.
    DrawnChar drawn;
    drawn.pos = m_charPos;
    state->transform(x, y, &drawn.x, &drawn.place.baseline);
    double spacing = state->getCharSpace();
    if (c == CharCode(0x20))
        spacing += state->getWordSpace();
    double sx, sy, advance, unused;
    state->textTransformDelta(spacing * state->getHorizScaling(), 0, &sx, &sy);
    state->transformDelta(dx - sx, dy - sy, &advance, &unused);
    drawn.place.right = drawn.x + advance;
    drawn.place.size = state->getTransformedFontSize();
    m_drawn.push_back(drawn);
    m_charPos += nBytes;
    TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
}

GfxFont *WordTextDevice::fontOf(const TextWord *word, int index)
{
    const TextFontInfo *info = index >= 0 && index < word->getLength() ? word->getFontInfo(index) : nullptr;
    if (!info)
        return nullptr;
    auto it = m_fontOfInfo.constFind(info);
    if (it != m_fontOfInfo.constEnd())
        return it.value();
    GfxFont *found = nullptr;
    for (const auto &f : m_fonts) {
        if (info->matches(f->getID())) {
            found = f.get();
            break;
        }
    }
    m_fontOfInfo.insert(info, found);
    return found;
}

CXpdfParser::CXpdfParser(const QString &fileName, const QString &ownerPassword,
                         const QString &userPassword, ReaderRole role)
    : m_fileName(fileName), m_role(role)
{
    pdfkit::prepare();
    // The file stays open for the reader's life: a renewed document reads the same file even
    // when another is saved under its name meanwhile.
    m_fileHandle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fileHandle >= 0) {
        m_renewPath = QStringLiteral("/proc/self/fd/%1").arg(m_fileHandle);
        m_ownerPassword = ownerPassword;
        m_userPassword = userPassword;
    }
    m_doc = openDocument(fileName, ownerPassword, userPassword);
    m_textDevice = std::make_unique<WordTextDevice>(this);
    if (isOk()) {
        m_fontGuard = std::make_unique<FontStreamGuard>(fileName);
        m_fontGuard->guardForm(m_doc.get());
        // The view's reader opens the document: what its fonts could not do is told anew.
        if (role == ReaderRole::Gui) {
            fontnotices::reset(fileName);
            fontconversions::forgetDocument(fileName);
        }
    }
}

std::shared_ptr<PDFDoc> CXpdfParser::openDocument(const QString &fileName, const QString &ownerPassword,
                                                  const QString &userPassword)
{
    auto name = std::make_unique<GooString>(toGoo(fileName));
    // Empty passwords are passed as empty strings, never as absent ones.
    return std::make_shared<PDFDoc>(std::move(name), std::optional<GooString>(toGoo(ownerPassword)),
                                    std::optional<GooString>(toGoo(userPassword)));
}

void CXpdfParser::renewIfDue()
{
    // The kit keeps each page it has shown, with its annotations, for the document's life:
    // over a long walk every reader would hold the whole file parsed. A fresh document of the
    // same open file drops them.
    if (m_keptSinceOpen < kKeptPerDocument || m_renewPath.isEmpty() || !QFile::exists(m_renewPath))
        return;
    std::shared_ptr<PDFDoc> fresh = openDocument(m_renewPath, m_ownerPassword, m_userPassword);
    if (!fresh->isOk() || fresh->getNumPages() != m_doc->getNumPages())
        return;
    m_keptSinceOpen = 0;
    for (SplashOutputDev *device : {m_thumbnailDevice.get(), m_fullDevice.get(), m_sizedDevice.get()})
        if (device)
            device->startDoc(fresh.get());
    m_painterDevice.reset();
    if (m_fontGuard)
        m_fontGuard->reapply(fresh.get());
    m_doc = std::move(fresh);
}

CXpdfParser::~CXpdfParser()
{
    m_renderSizes.clear();
    m_fontCache.clear();
    m_textDevice.reset();
    m_thumbnailDevice.reset();
    m_fullDevice.reset();
    m_sizedDevice.reset();
    m_painterDevice.reset();
    m_doc.reset();
    if (m_fileHandle >= 0)
        ::close(m_fileHandle);
}

bool CXpdfParser::isOk() const
{
    return m_doc && m_doc->isOk();
}

int CXpdfParser::getErrorCode() const
{
    return m_doc ? m_doc->getErrorCode() : -1;
}

int CXpdfParser::getNumPages() const
{
    return isOk() ? m_doc->getNumPages() : 0;
}

void CXpdfParser::setPageTimeLimit(int milliseconds)
{
    pageTimeLimitMs = std::max(0, milliseconds);
}

int CXpdfParser::pageTimeLimit()
{
    return pageTimeLimitMs;
}

bool CXpdfParser::displayWithinLimit(OutputDev *device, int page, double dpi, double vDpi,
                                     const std::atomic<bool> *cancel)
{
    m_keptSinceOpen += kKeptPerPage;
    const int limitMs = pageTimeLimitMs;
    if (m_fontGuard)
        m_fontGuard->guardPage(m_doc.get(), page);
    m_pageConversionMs = 0;
    PageDeadline deadline(limitMs, cancel, m_fileName);
    // Annotations are drawn one after another without the kit asking for the time.
    m_doc->displayPage(device, page, dpi, vDpi > 0 ? vDpi : dpi, 0, false, true, false, &PageDeadline::passed,
                       &deadline, [](Annot *, void *d) { return !PageDeadline::passed(d); }, &deadline);
    // A page of many links (an index) keeps much more than one of text.
    if (Page *shown = m_doc->getPage(page))
        if (Annots *annots = shown->getAnnots())
            m_keptSinceOpen += int(std::min<size_t>(annots->getAnnots().size(), kKeptPerDocument));
    if (!deadline.stopped()) {
        m_lastError.clear();
        return true;
    }
    if (deadline.cancelled()) {
        m_lastError = QCoreApplication::translate("CXpdfParser", "Page %1 was not finished: it was cancelled.").arg(page);
        return false;
    }
    m_lastError = QCoreApplication::translate("CXpdfParser", "Page %1 took longer than %2 s to read and is shown empty.")
                      .arg(page)
                      .arg(limitMs / 1000.0);
    qWarning().noquote() << m_lastError;
    return false;
}

QSizeF CXpdfParser::believableBox(Page *p)
{
    if (!p)
        return QSizeF();
    if (believable(p->getCropWidth()) && believable(p->getCropHeight()))
        return QSizeF(p->getCropWidth(), p->getCropHeight());
    if (believable(p->getMediaWidth()) && believable(p->getMediaHeight()))
        return QSizeF(p->getMediaWidth(), p->getMediaHeight());
    return QSizeF();
}

QSize CXpdfParser::renderSize72(int page) const
{
    // As the renderer sizes its bitmap: the crop box, sides swapped for a quarter turn, rounded.
    Page *p = m_doc->getPage(page);
    QSizeF box = believableBox(p);
    if (!box.isValid())
        return QSize();
    if (p->getRotate() == 90 || p->getRotate() == 270)
        box.transpose();
    return QSize(std::max(1, int(box.width() + 0.5)), std::max(1, int(box.height() + 0.5)));
}

QSizeF CXpdfParser::sizePage(int page)
{
    if (!isOk())
        return QSizeF(592, 842);
    // A page number outside the document reads page 1, like one past the end.
    const int known = pageInRange(page) ? page : 1;
    Page *p = m_doc->getPage(known);
    // A box with extreme or inverted coordinates answers as a page that cannot be read.
    const QSizeF box = believableBox(p);
    if (!box.isValid())
        return QSizeF(592, 842);
    const double cw = box.width();
    const double ch = box.height();
    if (!pageInRange(page))
        return QSizeF(cw, ch);
    const QSize rendered = m_renderSizes.value(page, renderSize72(page));
    const int w = rendered.width();
    const int h = rendered.height();
    if (w <= 0 || h <= 0)
        return QSizeF(cw, ch);
    const bool turned = std::abs(w - int(std::trunc(cw))) > 9 || std::abs(h - int(std::trunc(ch))) > 9;
    return turned ? QSizeF(ch, cw) : QSizeF(cw, ch);
}

double CXpdfParser::fullDpi(int page) const
{
    const QSizeF box = believableBox(m_doc->getPage(page));
    return box.isValid() ? boundedDpi(box.width(), box.height(), 300) : 300;
}

QImage *CXpdfParser::renderPage(int page, double dpi, bool full, bool *reduced)
{
    if (!pageInRange(page))
        return nullptr;
    renewIfDue();
    const QSizeF box = believableBox(m_doc->getPage(page));
    if (!box.isValid())
        return nullptr;
    const double drawDpi = boundedDpi(box.width(), box.height(), dpi);
    if (reduced)
        *reduced = drawDpi < dpi;
    std::unique_ptr<SplashOutputDev> &device = full ? m_fullDevice : m_thumbnailDevice;
    if (!device) {
        SplashColor paper;
        paper[0] = paper[1] = paper[2] = 255;
        // The full picture is drawn in Qt's own 32-bit layout and handed over without a copy:
        // without a paper colour the renderer keeps the page's transparency in its alpha plane.
        auto bounded = std::make_unique<BoundedSplashDevice>(full ? splashModeXBGR8 : splashModeRGB8, full ? 4 : 1,
                                                             false, full ? nullptr : paper, true);
        // Text that becomes items is left out of the page picture under them.
        if (full)
            bounded->setItemJudge(this);
        device = std::move(bounded);
        device->setFontAntialias(true);
        device->setVectorAntialias(true);
        device->startDoc(m_doc.get());
    }
    const bool drawn = displayWithinLimit(device.get(), page, drawDpi);
    // The bitmap becomes ours; the renderer makes a new one for its next page.
    std::unique_ptr<SplashBitmap> bitmap(device->takeBitmap());
    if (!drawn)
        return nullptr;
    if (!bitmap || !bitmap->getDataPtr())
        return nullptr;
    const int width = bitmap->getWidth();
    const int height = bitmap->getHeight();
    const int rowSize = bitmap->getRowSize();
    if (!full) {
        const unsigned char *data = bitmap->getDataPtr();
        auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB888);
        if (image->isNull()) // memory refused: the caller shows a blank page
            return nullptr;
        for (int y = 0; y < height; ++y)
            memcpy(image->scanLine(y), data + y * rowSize, size_t(width) * 3);
        return image.release();
    }
    // Moves the alpha plane into the fourth byte: B, G, R, A in memory, Qt's ARGB32.
    if (!bitmap->convertToXBGR(SplashBitmap::conversionAlpha))
        return nullptr;
    unsigned char *data = bitmap->takeData();
    auto *image = new QImage(data, width, height, rowSize, QImage::Format_ARGB32, gfree, data);
    if (image->isNull()) {
        delete image; // a null picture does not own the data
        gfree(data);
        return nullptr;
    }
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    for (int y = 0; y < height; ++y) {
        quint32 *row = reinterpret_cast<quint32 *>(image->scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qFromLittleEndian(row[x]);
    }
#endif
    return image;
}

QImage *CXpdfParser::getPageThumbnail(int page)
{
    bool reduced = false;
    QImage *image = renderPage(page, 72, false, &reduced);
    // A picture drawn smaller records the size a full 72-dpi render has, so the page is not
    // taken for a turned one.
    if (image)
        m_renderSizes.insert(page, reduced ? renderSize72(page) : image->size());
    return image;
}

QImage *CXpdfParser::getPageFull(int page)
{
    return pageInRange(page) ? renderPage(page, fullDpi(page), true) : nullptr;
}

QImage CXpdfParser::getPageSized(int page, const QSize &size, bool *transparent, const std::atomic<bool> *cancel)
{
    if (transparent)
        *transparent = false;
    if (!pageInRange(page))
        return QImage();
    renewIfDue();
    Page *p = m_doc->getPage(page);
    QSizeF box = believableBox(p);
    const QSize target = picturelimits::pageSizeWithinBudget(size.width(), size.height());
    if (!box.isValid() || target.isEmpty())
        return QImage();
    // The renderer sizes its bitmap from the box as shown (a quarter turn swaps the sides) and
    // a resolution per axis: these give exactly the target's pixels.
    if (p->getRotate() == 90 || p->getRotate() == 270)
        box.transpose();
    const double hDpi = target.width() * 72.0 / box.width();
    const double vDpi = target.height() * 72.0 / box.height();
    if (!m_sizedDevice) {
        // No paper colour: the renderer keeps the page's transparency in its alpha plane.
        auto bounded = std::make_unique<BoundedSplashDevice>(splashModeXBGR8, 4, false, nullptr, true);
        // As in the full picture: only the text that becomes items is left out.
        bounded->setItemJudge(this);
        m_sizedDevice = std::move(bounded);
        m_sizedDevice->setFontAntialias(true);
        m_sizedDevice->setVectorAntialias(true);
        m_sizedDevice->startDoc(m_doc.get());
    }
    if (!displayWithinLimit(m_sizedDevice.get(), page, hDpi, vDpi, cancel))
        return QImage();
    const SplashBitmap *bitmap = m_sizedDevice->getBitmap();
    if (!bitmap || !bitmap->getDataPtr() || !bitmap->getAlphaPtr())
        return QImage();
    QImage image(target, QImage::Format_ARGB32);
    if (image.isNull()) // memory refused
        return QImage();
    const int width = std::min(target.width(), bitmap->getWidth());
    const int height = std::min(target.height(), bitmap->getHeight());
    if (width < target.width() || height < target.height())
        image.fill(Qt::transparent);
    unsigned char anyAlpha = 0;
    unsigned char allAlpha = 255;
    for (int y = 0; y < height; ++y) {
        // B, G, R, unused in the colour plane; alpha in a plane of its own.
        const unsigned char *colour = bitmap->getDataPtr() + qptrdiff(y) * bitmap->getRowSize();
        const unsigned char *alpha = bitmap->getAlphaPtr() + qptrdiff(y) * bitmap->getWidth();
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned char a = alpha[x];
            anyAlpha |= a;
            allAlpha &= a;
            row[x] = qRgba(colour[4 * x + 2], colour[4 * x + 1], colour[4 * x], a);
        }
    }
    if (anyAlpha == 0) {
        if (transparent)
            *transparent = true;
    } else if (allAlpha == 255 && width == target.width() && height == target.height()) {
        // Nothing shows through: no alpha channel to carry or encode.
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return image;
}

QByteArray CXpdfParser::getPageObject(int page)
{
    QJsonArray items;
    return pageItems(page, &items) ? pageJsonOf(items) : QByteArray();
}

bool CXpdfParser::pageItems(int page, QJsonArray *items)
{
    *items = QJsonArray();
    if (!pageInRange(page))
        return false;
    const bool words = textItems(page, m_textDevice.get(), items);
    LoaderPagesPDF *loader = pdfPictureLoader();
    if (!loader)
        return words;
    const QByteArray pictures = loader->extractImages(m_fileName, static_cast<unsigned long long>(page - 1));
    if (pictures.isEmpty())
        return words;
    const QJsonValue pictureScene = QJsonDocument::fromJson(pictures).object().value(pagekey::Scene);
    if (!pictureScene.isArray())
        return words;
    for (const QJsonValue &item : pictureScene.toArray())
        items->append(item.toObject());
    return true;
}

QByteArray CXpdfParser::getTextObject(int page, TextOutputDev *textDevice)
{
    QJsonArray items;
    return textItems(page, textDevice, &items) ? pageJsonOf(items) : QByteArray();
}

bool CXpdfParser::pageWords(int page, QStringList *texts)
{
    texts->clear();
    QJsonArray none;
    return textItems(page, m_textDevice.get(), &none, texts);
}

bool CXpdfParser::textItems(int page, TextOutputDev *textDevice, QJsonArray *out, QStringList *textsOnly)
{
    if (!isOk() || !pageInRange(page) || !textDevice)
        return false;
    renewIfDue();
    auto *wordDevice = dynamic_cast<WordTextDevice *>(textDevice);
    // Checked once per page: formatting debug lines per word costs even when they are filtered out.
    const bool debugOn = QLoggingCategory::defaultCategory()->isDebugEnabled();
    if (wordDevice)
        wordDevice->setRenderDpi(fullDpi(page));
    // A page stopped on the way keeps the words read so far.
    displayWithinLimit(textDevice, page, 72);
    m_doc->processLinks(textDevice, page);
    QJsonArray items;
    static const double textMargin = QTextDocument().documentMargin();
    for (const TextFlow *flow = textDevice->getFlows(); flow; flow = flow->getNext()) {
        for (const TextBlock *block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine *line = block->getLines(); line; line = line->getNext()) {
                const TextWord *first = line->getWords();
                if (!first || first->getRotation() != 0)
                    continue; // text at other angles stays in the page picture
                for (const TextWord *word = first; word; word = word->getNext()) {
                    const int length = word->getLength();
                    const QString wordText = pdfWordText(word->getChar(0), length);
                    if (debugOn)
                        qDebug() << 560 << wordText;
                    bool ownFace = false;
                    const QFont font = wordFont(wordDevice, word, 0, wordText, &ownFace);
                    double xMin, yMin, xMax, yMax;
                    word->getBBox(&xMin, &yMin, &xMax, &yMax);
                    const QString color = textsOnly ? QString() : colorWord(word).name();
                    auto addItem = [&](const QString &text, const QFont &itemFont, bool own, double left, double right,
                                       double bottom, double baseline) {
                        if (textsOnly) {
                            textsOnly->append(text);
                            return;
                        }
                        const QRectF box = pdfWordGeometry(left, right, bottom, baseline, textMargin,
                                                           wordBaseline(itemFont, text, own));
                        QJsonObject item;
                        item.insert(pagekey::Type, TextItemType);
                        item.insert(pagekey::Text, text);
                        item.insert(pagekey::Font, itemFont.toString());
                        item.insert(pagekey::FontStyleHint, int(itemFont.styleHint()));
                        item.insert(pagekey::FontFamily, itemFont.family());
                        item.insert(pagekey::FontBold, isBoldWeight(itemFont.weight()));
                        item.insert(pagekey::FontItalic, itemFont.style() != QFont::StyleNormal);
                        item.insert(pagekey::FontUnderline, itemFont.underline());
                        item.insert(pagekey::FontPointSizeF, itemFont.pointSizeF());
                        item.insert(pagekey::Color, color);
                        item.insert(pagekey::PosX, box.x());
                        item.insert(pagekey::PosY, box.y());
                        item.insert(pagekey::BoundingW, box.width());
                        item.insert(pagekey::BoundingH, box.height());
                        item.insert(pagekey::Z, 1000);
                        items.append(item);
                    };
                    // Letters set apart from the word's baseline or size (the lowered E of a
                    // logo, a superscript) are drawn where the PDF has them.
                    const std::vector<WordTextDevice::CharPlace> places =
                        wordDevice && length > 1 ? wordDevice->placesOf(word) : std::vector<WordTextDevice::CharPlace>();
                    bool oneRun = true;
                    for (size_t i = 1; i < places.size() && oneRun; ++i)
                        oneRun = pdfSameRun(places[0].baseline, places[0].size, places[i].baseline, places[i].size);
                    // Letters of several fonts in one word (math such as n(n+1)), which the first
                    // font cannot draw alone: an item for each font's letters, in that font's face.
                    const bool byFont = !ownFace && wordDevice && length > 1;
                    if (oneRun && !byFont) {
                        addItem(wordText, font, ownFace, xMin, xMax, yMax, word->getBaseline());
                        continue;
                    }
                    for (int from = 0; from < length;) {
                        int to = from + 1;
                        while (to < length && (!byFont || word->getFontInfo(to) == word->getFontInfo(from))
                               && (places.empty()
                                   || pdfSameRun(places[from].baseline, places[from].size, places[to].baseline,
                                                 places[to].size)))
                            ++to;
                        const QString text = pdfWordText(word->getChar(from), to - from);
                        if (text.isEmpty()) {
                            from = to;
                            continue;
                        }
                        double left, right, unused;
                        word->getCharBBox(from, &left, &unused, &unused, &unused);
                        word->getCharBBox(to - 1, &unused, &unused, &right, &unused);
                        double baseline = word->getBaseline();
                        double bottom = yMax;
                        bool own = ownFace;
                        QFont runFont = byFont ? wordFont(wordDevice, word, from, text, &own) : font;
                        if (!places.empty()) {
                            const WordTextDevice::CharPlace &place = places[size_t(from)];
                            // The kit's size for the word, scaled as this run's letters are.
                            const double size = places[0].size > 0
                                ? word->getFontSize() * place.size / places[0].size : word->getFontSize();
                            if (size > 0)
                                runFont.setPointSizeF(size);
                            baseline = place.baseline;
                            // The run ends where its last letter does, not where the next run's
                            // first begins after a kern.
                            right = std::max(left, places[size_t(to - 1)].right);
                            const TextFontInfo *info = word->getFontInfo(from);
                            bottom = baseline - (info ? info->getDescent() : -0.25) * size;
                        }
                        addItem(text, runFont, own, left, right, bottom, baseline);
                        from = to;
                    }
                }
            }
        }
    }
    // Frees the page's words now rather than at the next page. (Taking the text out of the
    // device instead would leave its actual-text helper writing into the old page.)
    textDevice->startPage(0, nullptr, nullptr);
    *out = items;
    return true;
}

QColor CXpdfParser::colorWord(const TextWord *word)
{
    if (!isOk() || !word)
        return QColor(Qt::black);
    double r, g, b;
    word->getColor(&r, &g, &b);
    return QColor::fromRgbF(r, g, b, 1.0);
}

void CXpdfParser::prepareFonts()
{
    if (!isOk())
        return;
    const int count = getNumPages();
    const int last = count > 50 ? 10 : count;
    for (int page = 1; page <= last; ++page)
        getTextObject(page, m_textDevice.get());
}

/*
 * Passes a reader's requests on to a CXpdfParser and settles what callers get when it cannot
 * answer. The methods that render a page check its number first; thumbnails and full pages then
 * fall back to a white sheet, the others to an empty result or false. Page sizes are converted
 * from points to pixels on the way, and error codes become a ReaderOpening.
 */
#include "pdfreader/xpdfparser.h"

#include "pdfreader/cxpdfparser.h"
#include "pdfreader/fontnotices.h"
#include "scene/pointstopixels.h"

#include <ErrorCodes.h>

#include <cmath>

XpdfParser::XpdfParser(const QString &fileName, const QString &ownerPassword, const QString &userPassword,
                       ReaderRole role)
    : m_parser(std::make_unique<CXpdfParser>(fileName, ownerPassword, userPassword, role))
{
}

// Defined here because the unique_ptr needs the complete CXpdfParser to delete it.
XpdfParser::~XpdfParser() = default;

bool XpdfParser::isOk() const
{
    return m_parser && m_parser->isOk();
}

int XpdfParser::getErrorCode() const
{
    return m_parser ? m_parser->getErrorCode() : -1;
}

// The error code counts only when opening failed. Without a parser it is -1, which falls to
// Failed.
ReaderOpening XpdfParser::opening() const
{
    if (isOk())
        return ReaderOpening::Opened;
    switch (getErrorCode()) {
    case errOpenFile: return ReaderOpening::Unreadable;
    case errBadCatalog: return ReaderOpening::NotADocument;
    case errDamaged: return ReaderOpening::Damaged;
    case errEncrypted: return ReaderOpening::NeedsPassword;
    default: return ReaderOpening::Failed;
    }
}

int XpdfParser::getNumPages() const
{
    return m_parser ? m_parser->getNumPages() : 0;
}

// Pages count from 1. Without a parser the count is 0 and no page is in range, so callers may use
// m_parser after a true answer without testing it.
bool XpdfParser::pageInRange(int page) const
{
    return page >= 1 && page <= getNumPages();
}

QSizeF XpdfParser::sizePage(int page)
{
    if (!m_parser)
        return QSizeF(592, 842);
    const QSizeF points = m_parser->sizePage(page);
    return QSizeF(pointsToPixels(points.width()), pointsToPixels(points.height()));
}

QImage *XpdfParser::getPageBlank(int page)
{
    QSizeF size = sizePage(page);
    // Within the same pixel budget as a rendered page, keeping the page's proportions.
    const double budget = picturelimits::pagePixelBudget();
    const double pixels = size.width() * size.height();
    // The root is there because both sides shrink: a page of four times the budget is scaled by
    // sqrt(1/4), to half its width and half its height.
    if (pixels > budget)
        size *= std::sqrt(budget / pixels);
    auto *image = new QImage(int(size.width()), int(size.height()), QImage::Format_RGB32);
    image->fill(Qt::white);
    return image;
}

// A page out of range, or one the parser returns no image for, gives a blank sheet, so callers
// need not handle null.
QImage *XpdfParser::getPageThumbnail(int page)
{
    if (!pageInRange(page))
        return getPageBlank(page);
    QImage *image = m_parser->getPageThumbnail(page);
    return image ? image : getPageBlank(page);
}

QImage *XpdfParser::getPageFull(int page)
{
    if (!pageInRange(page))
        return getPageBlank(page);
    QImage *image = m_parser->getPageFull(page);
    return image ? image : getPageBlank(page);
}

QImage XpdfParser::getPageSized(int page, const QSize &size, bool *transparent, const std::atomic<bool> *cancel)
{
    // Set before the range check, so the flag has a value even when the parser is not asked and a
    // null image is returned.
    if (transparent)
        *transparent = false;
    return pageInRange(page) ? m_parser->getPageSized(page, size, transparent, cancel) : QImage();
}

bool XpdfParser::paintPage(int page, QPainter *painter, const QRectF &target)
{
    return pageInRange(page) && painter && m_parser->paintPage(page, painter, target);
}

QByteArray XpdfParser::getPageObject(int page)
{
    return m_parser ? m_parser->getPageObject(page) : QByteArray();
}

bool XpdfParser::getPageItems(int page, QJsonArray *items)
{
    *items = QJsonArray();
    return m_parser && m_parser->pageItems(page, items);
}

bool XpdfParser::getPageWords(int page, QStringList *texts)
{
    // Emptied first, so words of an earlier page do not remain when there is no parser.
    texts->clear();
    return m_parser && m_parser->pageWords(page, texts);
}

QString XpdfParser::getInfo()
{
    if (!m_parser)
        return QString();
    return m_parser->getInfo() + m_parser->getFontsInfo();
}

QString XpdfParser::lastError() const
{
    return m_parser ? m_parser->lastError() : QString();
}

QStringList XpdfParser::takeFontNotices()
{
    return m_parser ? fontnotices::take(m_parser->fileName()) : QStringList();
}

QList<QImage> XpdfParser::getPageImages(int page)
{
    if (!pageInRange(page))
        return QList<QImage>();
    return m_parser->getPageImages(page);
}

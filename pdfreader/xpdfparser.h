#pragma once
// The PDF reader as the document view sees it: answers every question, also when it holds
// no reader. Page numbers are 1-based; sizes are in screen pixels.
#include <QByteArray>
#include <QJsonArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "pdfreader/readerrole.h"

#include <atomic>
#include <memory>

class CXpdfParser;
class QPainter;
class QRectF;

// How opening a document went, in the reader's own terms.
enum class ReaderOpening {
    Opened,
    Unreadable,    // the file cannot be read
    NotADocument,  // no catalog: not a PDF, or damaged beyond its structure
    Damaged,       // its structure is damaged: a repair may help
    NeedsPassword, // encrypted, and no password given opens it
    Failed,        // another error of the kit (getErrorCode says which), or no reader
};

class XpdfParser {
public:
    XpdfParser(const QString &fileName, const QString &ownerPassword, const QString &userPassword,
               ReaderRole role = ReaderRole::Gui);
    ~XpdfParser();
    XpdfParser(const XpdfParser &) = delete;
    XpdfParser &operator=(const XpdfParser &) = delete;

    bool isOk() const;
    int getErrorCode() const;
    ReaderOpening opening() const;
    int getNumPages() const;
    QSizeF sizePage(int page);
    // New pictures the caller owns and deletes.
    QImage *getPageBlank(int page);
    QImage *getPageThumbnail(int page);
    QImage *getPageFull(int page);
    // The page's background drawn at the pixel size it is kept at (see CXpdfParser); null, with
    // lastError() saying why, when it could not be drawn, and for a page outside the document.
    QImage getPageSized(int page, const QSize &size, bool *transparent = nullptr,
                        const std::atomic<bool> *cancel = nullptr);
    // Paints the page as its background shows it (items left out) into target at the output's
    // quality (see CXpdfParser::paintPage); false when it could not be drawn.
    bool paintPage(int page, QPainter *painter, const QRectF &target);
    QByteArray getPageObject(int page);
    // The same items, not written out as text; false where getPageObject answers nothing.
    bool getPageItems(int page, QJsonArray *items);
    // The texts of the page's text items alone, in the order getPageItems gives those items.
    bool getPageWords(int page, QStringList *texts);
    QString getInfo();
    QList<QImage> getPageImages(int page);
    // Why the last page drawn or read came out empty or short (it took too long), or empty.
    QString lastError() const;
    // What this document's fonts could not do (too large, too costly, no room, not written),
    // met by any reader of its file, each kind told once: empty when nothing new.
    QStringList takeFontNotices();

protected:
    // For a facade without a reader.
    XpdfParser() = default;

private:
    bool pageInRange(int page) const;

    std::unique_ptr<CXpdfParser> m_parser;
};

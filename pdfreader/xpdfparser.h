#pragma once
// The PDF reader as the document view sees it: answers every question, also when it holds
// no reader. Page numbers are 1-based; sizes are in screen pixels.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>

class CXpdfParser;

class XpdfParser {
public:
    XpdfParser(const QString &fileName, const QString &ownerPassword, const QString &userPassword);
    ~XpdfParser();
    XpdfParser(const XpdfParser &) = delete;
    XpdfParser &operator=(const XpdfParser &) = delete;

    bool isOk() const;
    int getErrorCode() const;
    int getNumPages() const;
    QSizeF sizePage(int page);
    // New pictures the caller owns and deletes.
    QImage *getPageBlank(int page);
    QImage *getPageThumbnail(int page);
    QImage *getPageFull(int page);
    QByteArray getPageObject(int page);
    QString getInfo();
    QList<QImage> getPageImages(int page);
    // Why the last page drawn or read came out empty or short (it took too long), or empty.
    QString lastError() const;

protected:
    // For a facade without a reader.
    XpdfParser() = default;

private:
    bool pageInRange(int page) const;

    std::unique_ptr<CXpdfParser> m_parser;
};

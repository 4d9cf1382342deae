#pragma once
// Page backgrounds of a PDF drawn ahead on worker threads while a walk over the pages works on
// the page before: each drawn straight at the size it is kept at and, when asked, PNG-encoded
// on the worker. Each thread has a reader of its own (a reader is never shared between
// threads) whose bitmap is reused from page to page. The workers run a few pages ahead of the
// pages taken, never further, so memory stays flat however long the document is.
#include <QByteArray>
#include <QImage>
#include <QPair>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// The pixel size a page's background is kept at: the page's size in screen pixels, plus one.
QSize keptBackgroundSize(const QSizeF &pagePixels);

struct BackgroundPage {
    // At the kept size; null for a transparent page, a failed one, or when only PNG was asked.
    QImage image;
    // The picture as PNG; empty for a transparent or failed page, or when it was not asked.
    QByteArray png;
    // The page draws nothing: it has no background and nothing is painted for it.
    bool transparent = false;
    // Why the page has no picture (the reader's time limit stopped it, it could not be read);
    // empty when it was drawn.
    QString error;
    bool failed() const { return !error.isEmpty(); }
};

class BackgroundWorkers {
public:
    // Thumbnail: the reader's thumbnail of the page, scaled to the size given (no PNG).
    enum Output { ImageAndPng, ImageOnly, PngOnly, Thumbnail };
    // pages: the 1-based page numbers in the order they will be taken, each with its kept size.
    // ahead: how many pages may be drawn and not yet taken (0: twice the threads, at least 2).
    BackgroundWorkers(const QString &fileName, const QString &ownerPassword, const QString &userPassword,
                      const QVector<QPair<int, QSize>> &pages, int threads, Output output = ImageAndPng,
                      int ahead = 0);
    // Stops the workers, cancelling the pages being drawn.
    ~BackgroundWorkers();
    BackgroundWorkers(const BackgroundWorkers &) = delete;
    BackgroundWorkers &operator=(const BackgroundWorkers &) = delete;

    // The background of the page, waiting for it when needed; wait runs now and then while
    // waiting (the progress dialog's events). Pages are taken in the order given; pages passed
    // over are dropped. A page not in the list or already taken comes back failed.
    BackgroundPage take(int page, const std::function<void()> &wait = {});

    // Pages drawn and not yet taken.
    int held() const;
    // Every worker is waiting for room ahead or has finished.
    bool idle() const;

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

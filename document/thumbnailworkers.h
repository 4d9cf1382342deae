#pragma once
// The page-panel thumbnails of a PDF, drawn ahead on worker threads (the background workers'
// pool) while the view builds its pages in order. Each thread has a reader of its own (a reader
// is never shared between threads); the pictures are scaled on the worker to the size the panel
// shows.
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class BackgroundWorkers;

// The size a thumbnail of a page of that many pixels is kept at: at most 180 on its long side (the panel shows 200 by 200).
QSize thumbnailSize(int width, int height);

class ThumbnailWorkers {
public:
    // sizes[i] is the thumbnail size of page i + 1.
    ThumbnailWorkers(const QString &fileName, const QString &ownerPassword, const QString &userPassword,
                     const QVector<QSize> &sizes, int threads);
    ~ThumbnailWorkers();
    ThumbnailWorkers(const ThumbnailWorkers &) = delete;
    ThumbnailWorkers &operator=(const ThumbnailWorkers &) = delete;

    // The thumbnail of the 1-based page, waiting for it when needed; wait runs now and then
    // while waiting (the progress dialog's events). Pages are taken in order.
    QImage take(int page, const std::function<void()> &wait);

private:
    std::unique_ptr<BackgroundWorkers> m_workers;
};

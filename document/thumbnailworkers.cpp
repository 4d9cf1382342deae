/*
 * Supplies the page panel's thumbnails by running a BackgroundWorkers pool in its thumbnail mode.
 * The sizes given at construction are numbered from 1 and handed to the pool, and take() returns
 * the picture out of the pool's result.
 */
#include "document/thumbnailworkers.h"

#include "document/backgroundworkers.h"

namespace {

constexpr int kThumbnailSide = 180;
// How far the workers may run ahead of the pages taken, so a slow view does not fill memory.
constexpr int kAhead = 64;

} // namespace

QSize thumbnailSize(int width, int height)
{
    // A page of 612 by 792 gives 139 by 180; smaller pages are enlarged.
    return QSize(qMax(1, width), qMax(1, height)).scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio);
}

namespace {

QVector<QPair<int, QSize>> numbered(const QVector<QSize> &sizes)
{
    QVector<QPair<int, QSize>> pages;
    for (int i = 0; i < sizes.size(); ++i)
        pages.append({i + 1, sizes.at(i)});
    return pages;
}

} // namespace

ThumbnailWorkers::ThumbnailWorkers(const QString &fileName, const QString &ownerPassword,
                                   const QString &userPassword, const QVector<QSize> &sizes, int threads)
    : m_workers(std::make_unique<BackgroundWorkers>(fileName, ownerPassword, userPassword, numbered(sizes), threads,
                                                    BackgroundWorkers::Thumbnail, kAhead))
{
}

// Defined where BackgroundWorkers is complete, which deleting through the unique_ptr requires.
ThumbnailWorkers::~ThumbnailWorkers() = default;

QImage ThumbnailWorkers::take(int page, const std::function<void()> &wait)
{
    return m_workers->take(page, wait).image;
}

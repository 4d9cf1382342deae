#include "document/thumbnailworkers.h"

#include "pdfreader/xpdfparser.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kThumbnailSide = 180;
// How far the workers may run ahead of the pages taken, so a slow view does not fill memory.
constexpr int kAhead = 64;

} // namespace

QSize thumbnailSize(int width, int height)
{
    return QSize(qMax(1, width), qMax(1, height)).scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio);
}

struct ThumbnailWorkers::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    QVector<QImage> images;
    QVector<bool> ready;
    QVector<QSize> sizes;
    int next = 1;      // the next page a worker draws
    int taken = 0;     // pages handed to the view
    bool stop = false;
    std::vector<std::thread> threads;
};

ThumbnailWorkers::ThumbnailWorkers(const QString &fileName, const QString &ownerPassword,
                                   const QString &userPassword, const QVector<QSize> &sizes, int threads)
    : d(std::make_shared<Shared>())
{
    d->sizes = sizes;
    d->images.resize(sizes.size() + 1);
    d->ready.fill(false, sizes.size() + 1);
    const int count = sizes.size();
    for (int t = 0; t < qMax(1, threads); ++t) {
        std::shared_ptr<Shared> shared = d;
        d->threads.emplace_back([shared, fileName, ownerPassword, userPassword, count] {
            XpdfParser reader(fileName, ownerPassword, userPassword, ReaderRole::Worker);
            for (;;) {
                int page = 0;
                QSize size;
                {
                    std::unique_lock<std::mutex> lock(shared->mutex);
                    shared->changed.wait(lock, [&] { return shared->stop || shared->next <= shared->taken + kAhead; });
                    if (shared->stop || shared->next > count)
                        return;
                    page = shared->next++;
                    size = shared->sizes.at(page - 1);
                }
                QImage picture;
                if (reader.isOk()) {
                    std::unique_ptr<QImage> image(reader.getPageThumbnail(page));
                    if (image)
                        picture = image->scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                }
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->images[page] = picture;
                shared->ready[page] = true;
                shared->changed.notify_all();
            }
        });
    }
}

ThumbnailWorkers::~ThumbnailWorkers()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stop = true;
        d->changed.notify_all();
    }
    for (std::thread &thread : d->threads)
        thread.join();
}

QImage ThumbnailWorkers::take(int page, const std::function<void()> &wait)
{
    if (page < 1 || page >= d->ready.size())
        return QImage();
    std::unique_lock<std::mutex> lock(d->mutex);
    while (!d->ready.at(page)) {
        if (d->changed.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout && wait) {
            lock.unlock();
            wait();
            lock.lock();
        }
    }
    QImage image = d->images.at(page);
    d->images[page] = QImage();
    d->taken = qMax(d->taken, page);
    d->changed.notify_all();
    return image;
}

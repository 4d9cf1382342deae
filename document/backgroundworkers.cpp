/*
 * Draws pages on worker threads ahead of a caller who collects them with take() in the order of
 * the page list. Each worker claims the next index under the mutex, draws without the lock on a
 * reader of its own, and stores the result in the slot of that index. The counters next and taken
 * form a window: workers rest once next reaches taken + ahead, and take() moves taken forward and
 * wakes them, so at most that many finished pages are held. The destructor sets stop and joins the
 * threads.
 */
#include "document/backgroundworkers.h"

#include "pdfreader/xpdfparser.h"

#include <QBuffer>
#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// An image may have an alpha channel and still be opaque, so the pixels decide. They are read as
// QRgb, which needs the 32-bit format, hence the conversion; the first alpha below 255 ends the
// search.
bool opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QSize keptBackgroundSize(const QSizeF &pagePixels)
{
    // Cuts off the fraction and adds one, so the page always fits: 595.3 x 841.9 gives 596 x 842,
    // and an exact 600 gives 601.
    return QSize(int(pagePixels.width()) + 1, int(pagePixels.height()) + 1);
}

// The mutex guards next, taken, held, resting, results and ready. The page list, output, ahead and
// threads are set before the first thread starts and stay unchanged, so workers may read them
// without it.
struct BackgroundWorkers::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;
    QVector<QPair<int, QSize>> pages;
    QVector<BackgroundPage> results;
    QVector<bool> ready;
    Output output = ImageAndPng;
    int ahead = 2;
    int next = 0;    // the next index a worker draws
    int taken = 0;   // indexes below this are taken or passed over
    int held = 0;    // drawn and not yet taken
    int threads = 0;
    int resting = 0; // workers waiting for room ahead or finished
    // Atomic because draw() hands its address to the reader while the mutex is not held.
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;

    void run(std::unique_ptr<XpdfParser> reader, const QString &fileName, const QString &ownerPassword,
             const QString &userPassword);
    BackgroundPage draw(XpdfParser &reader, int page, const QSize &size) const;
};

// Runs without the mutex and touches only the worker's own reader, the fixed output mode and stop.
// Failures come back in result.error instead of being thrown.
BackgroundPage BackgroundWorkers::Shared::draw(XpdfParser &reader, int page, const QSize &size) const
{
    BackgroundPage result;
    if (!reader.isOk()) {
        result.error = QCoreApplication::translate("BackgroundWorkers", "The document could not be read again to draw page %1.")
                           .arg(page);
        return result;
    }
    if (output == Thumbnail) {
        const std::unique_ptr<QImage> thumbnail(reader.getPageThumbnail(page));
        // A page without a thumbnail gives a null image and no error text, so the caller tests the
        // image.
        if (thumbnail)
            result.image = thumbnail->scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return result;
    }
    QImage image = reader.getPageSized(page, size, &result.transparent, &stop);
    // Tested before the null image: a transparent page is an answer of its own, with the flag set
    // and neither picture, PNG nor error.
    if (result.transparent)
        return result;
    if (image.isNull()) {
        result.error = reader.lastError();
        if (result.error.isEmpty())
            result.error = QCoreApplication::translate("BackgroundWorkers", "Page %1 could not be drawn.").arg(page);
        return result;
    }
    if (output != ImageOnly) {
        QBuffer buffer(&result.png);
        buffer.open(QIODevice::WriteOnly);
        // Encoded as a QPixmap made of it is (pixmaps are for the GUI thread only): an opaque
        // picture without its alpha, so the file holds what a page drawn there would write.
        image.convertToFormat(opaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied)
            .save(&buffer, "PNG");
    }
    // The image is moved out only after the encoding above has used it. PngOnly drops it here, so
    // a waiting result holds just the compressed bytes.
    if (output != PngOnly)
        result.image = std::move(image);
    return result;
}

void BackgroundWorkers::Shared::run(std::unique_ptr<XpdfParser> reader, const QString &fileName,
                                    const QString &ownerPassword, const QString &userPassword)
{
    // Opened on the worker's own thread before the lock is taken, so the workers do not hold each
    // other up while reading the file.
    if (!reader)
        reader = std::make_unique<XpdfParser>(fileName, ownerPassword, userPassword, ReaderRole::Worker);
    const int count = pages.size();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        next = std::max(next, taken); // pages passed over are not drawn
        // With ahead at 2 and nothing taken, indexes 0 and 1 are drawn and index 2 waits until
        // taken is 1.
        if (!stop && next < count && next >= taken + ahead) {
            ++resting;
            changed.notify_all();
            changed.wait(lock, [&] { return stop || next >= count || next < taken + ahead; });
            --resting;
            // Back to the top instead of straight to drawing: another worker may have claimed the
            // free index first, or take() may have moved past it.
            continue;
        }
        if (stop || next >= count)
            break;
        const int index = next++;
        const QPair<int, QSize> wanted = pages.at(index);
        lock.unlock();
        BackgroundPage result = draw(*reader, wanted.first, wanted.second);
        lock.lock();
        // If take() passed this index during the drawing, nobody will ask for it again. The result
        // is dropped and not counted, which matches take() lowering held only for slots that are
        // ready.
        if (index >= taken && !stop) {
            results[index] = std::move(result);
            ready[index] = true;
            ++held;
        }
        changed.notify_all();
    }
    ++resting;
    changed.notify_all();
}

BackgroundWorkers::BackgroundWorkers(const QString &fileName, const QString &ownerPassword,
                                     const QString &userPassword, const QVector<QPair<int, QSize>> &pages,
                                     int threads, Output output, int ahead)
    : d(std::make_shared<Shared>())
{
    d->pages = pages;
    d->results.resize(pages.size());
    d->ready.fill(false, pages.size());
    d->output = output;
    d->threads = std::max(1, threads);
    // Without a given value the window is two pages for each thread: 6 for three threads, 2 for
    // one.
    d->ahead = ahead > 0 ? ahead : std::max(2, 2 * d->threads);
    // The first reader is opened here: it sets up the kit's process-wide parameters before any
    // worker opens one of its own.
    auto first = std::make_unique<XpdfParser>(fileName, ownerPassword, userPassword, ReaderRole::Worker);
    for (int t = 0; t < d->threads; ++t) {
        // Each thread shares ownership of Shared, which in turn owns the threads. Joining them in
        // the destructor ends that circle.
        std::shared_ptr<Shared> shared = d;
        std::unique_ptr<XpdfParser> reader = t == 0 ? std::move(first) : nullptr;
        d->workers.emplace_back([shared, reader = std::move(reader), fileName, ownerPassword, userPassword]() mutable {
            shared->run(std::move(reader), fileName, ownerPassword, userPassword);
        });
    }
}

BackgroundWorkers::~BackgroundWorkers()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Set under the mutex, so a worker cannot test stop, miss this notification and then sleep
        // for good.
        d->stop = true;
        d->changed.notify_all();
    }
    // Joined after the lock is released, because a worker needs the mutex to store its result and
    // leave its loop.
    for (std::thread &worker : d->workers)
        worker.join();
}

// Pages are taken forward only. With pages 3, 5, 7, 9, taking 7 gives up 3 and 5, and asking for 5
// afterwards returns the error. One call runs at a time, and wait must not call take() itself,
// since that would move taken under the loop below.
BackgroundPage BackgroundWorkers::take(int page, const std::function<void()> &wait)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    int index = d->taken;
    while (index < d->pages.size() && d->pages.at(index).first != page)
        ++index;
    if (index >= d->pages.size()) {
        BackgroundPage missing;
        missing.error = QCoreApplication::translate("BackgroundWorkers", "Page %1 is not among the pages drawn ahead.")
                            .arg(page);
        return missing;
    }
    for (int passed = d->taken; passed < index; ++passed) {
        if (d->ready.at(passed)) {
            d->results[passed] = BackgroundPage();
            --d->held;
        }
    }
    // Moved before waiting, or a far request would never be served: with ahead at 2, workers rest
    // at index 2 while index 5 is wanted. With taken at 5 they skip to it.
    d->taken = index;
    d->changed.notify_all();
    while (!d->ready.at(index)) {
        // The callback runs after 50 ms without a notification. The lock is released for it, so
        // workers can go on storing results and the callback may call held() or idle().
        if (d->changed.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout && wait) {
            lock.unlock();
            wait();
            lock.lock();
        }
    }
    BackgroundPage result = std::move(d->results[index]);
    d->results[index] = BackgroundPage();
    --d->held;
    // Moves the window on by one, which lets a resting worker start the next page.
    d->taken = index + 1;
    d->changed.notify_all();
    return result;
}

int BackgroundWorkers::held() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->held;
}

bool BackgroundWorkers::idle() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // take() may have moved past next before any worker caught up, so the same correction as in
    // run() is made on a copy.
    const int next = std::max(d->next, d->taken);
    // A worker just woken still counts as resting: the work it is about to pick says otherwise.
    return d->resting == d->threads && (next >= d->pages.size() || next >= d->taken + d->ahead);
}

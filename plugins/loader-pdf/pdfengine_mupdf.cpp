// The engine on MuPDF: the document's life, page count, sizes, renders, the object walk's entry
// and saving. The walk and the page builder live beside it (pdfengine_walk.cpp,
// pdfengine_build.cpp), behind pdfengine_mupdf_p.h.
#include "pdfengine_mupdf_p.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pdfengine {

// Fixed notation is used because PDF numbers have no exponent form. Anything below 1e-9 in size
// becomes a plain 0.
QString pdfNumber(double v)
{
    if (std::fabs(v) < 1e-9)
        return QStringLiteral("0");
    QString s = QString::number(v, 'f', 6);
    // Six decimals guarantee a point, which stops this loop before it eats zeros of the whole
    // part: 100 goes from "100.000000" to "100." and then "100".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

namespace {

// Atomic because the limit is shared by every engine in the process and may be set while another
// thread renders.
std::atomic<int> renderLimitMs{15000};

// Raises the cookie's abort flag when the time is up, unless the render finished first.
// MuPDF polls the flag between operators; setting it from another thread is its own design.
class RenderWatchdog {
public:
    RenderWatchdog(fz_cookie *cookie, int milliseconds)
        : m_thread([this, cookie, milliseconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The wait returns false only when time ran out with m_finished still unset. The
              // predicate also covers a render that finished before this thread began to wait,
              // when the notification would otherwise be missed.
              if (!m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_finished; }))
                  cookie->abort = 1;
          })
    {
    }
    // Wakes the thread and joins it, so the cookie is not touched after destruction; the cookie
    // must outlive the watchdog.
    ~RenderWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Must stay the last member: members are built in declaration order, and the thread uses the
    // other three as soon as it starts.
    std::thread m_thread;
};

// ---- the output used by save ------------------------------------------------------------

struct SaveState {
    const std::function<bool(const char *, size_t)> *write;
    bool failed;
    int64_t written;
};

// A PDF's cross-reference table records byte offsets, so the position reported must match the
// bytes handed over so far.
int64_t saveTell(fz_context *, void *opaque) { return static_cast<SaveState *>(opaque)->written; }

void saveWrite(fz_context *ctx, void *opaque, const void *data, size_t n)
{
    SaveState *s = static_cast<SaveState *>(opaque);
    // After the first failure the callback is not called again. The throw below then leaves
    // pdf_write_document at once and ends in the fz_catch of save().
    if (!s->failed && !(*s->write)(static_cast<const char *>(data), n))
        s->failed = true;
    s->written += int64_t(n);
    if (s->failed)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write");
}

} // namespace


Engine::Engine() : d(new Private)
{
    // Pictures are taken out page by page and rarely shared between pages: a small store
    // keeps a long walk from holding up to the default 256 MB of them.
    d->ctx = fz_new_context(nullptr, nullptr, 16 << 20);
    if (d->ctx) {
        // MuPDF's own chatter stays out of the host's output.
        fz_set_warning_callback(d->ctx, [](void *, const char *) {}, nullptr);
        fz_set_error_callback(d->ctx, [](void *, const char *) {}, nullptr);
    }
}

Engine::~Engine()
{
    // The document needs the context to be released, so it goes first.
    close();
    if (d->ctx)
        fz_drop_context(d->ctx);
}

// The old document is closed before the new one is tried, so a failed open leaves none. The new
// one is held in a local and stored only once its fate is settled.
bool Engine::open(const QString &path, const QString &password)
{
    close();
    m_needsPassword = false;
    if (!d->ctx)
        return false;
    QByteArray file = QFile::encodeName(path);
    QByteArray pw = password.toUtf8();
    pdf_document *doc = nullptr;
    fz_var(doc);
    int locked = 0;
    fz_var(locked);
    fz_try(d->ctx)
    {
        doc = pdf_open_document(d->ctx, file.constData());
        // A missing and a wrong password end alike, with locked set and needsPassword() true. A
        // damaged file throws instead and leaves needsPassword() false.
        if (pdf_needs_password(d->ctx, doc) && !pdf_authenticate_password(d->ctx, doc, pw.constData()))
            locked = 1;
        else
            pdf_count_pages(d->ctx, doc); // a file without a page tree fails here, not later
    }
    fz_catch(d->ctx)
    {
        pdf_drop_document(d->ctx, doc);
        doc = nullptr;
    }
    if (doc && locked) {
        pdf_drop_document(d->ctx, doc);
        doc = nullptr;
        m_needsPassword = true;
    }
    d->doc = doc;
    return doc != nullptr;
}

bool Engine::create()
{
    close();
    if (!d->ctx)
        return false;
    fz_try(d->ctx)
        d->doc = pdf_create_document(d->ctx);
    fz_catch(d->ctx)
        d->doc = nullptr;
    return d->doc != nullptr;
}

void Engine::close()
{
    if (!d->ctx)
        return;
    // The page being built and the fonts refer to objects of the document, so they are released
    // before it.
    d->dropPage();
    d->dropFonts();
    pdf_drop_document(d->ctx, d->doc);
    d->doc = nullptr;
}

bool Engine::isOpen() const { return d->doc != nullptr; }

// Gives 0 both without a document and when the page tree cannot be read.
int Engine::pageCount()
{
    if (!d->doc)
        return 0;
    int n = 0;
    fz_var(n);
    fz_try(d->ctx)
        n = pdf_count_pages(d->ctx, d->doc);
    fz_catch(d->ctx)
        n = 0;
    return n;
}

bool Engine::pageSize(int n, QSizeF *size)
{
    pdf_page *p = d->loadPage(n);
    if (!p)
        return false;
    bool ok = d->pageFrame(p, nullptr, size);
    // Each page obtained from loadPage must be dropped once, whatever pageFrame returned.
    fz_drop_page(d->ctx, &p->super);
    return ok;
}

void Engine::setRenderTimeLimit(int milliseconds)
{
    // Negative values count as 0, which stops every render.
    renderLimitMs = std::max(0, milliseconds);
}

int Engine::renderTimeLimit()
{
    return renderLimitMs;
}

QImage Engine::render(int n, const QSize &pixels)
{
    m_renderStopped = false;
    // Pictures beyond 2 GB are refused rather than attempted.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() * 4 > qint64(INT_MAX))
        return QImage();
    pdf_page *p = d->loadPage(n);
    if (!p)
        return QImage();
    QImage image;
    QSizeF size;
    if (d->pageFrame(p, nullptr, &size) && size.width() > 0 && size.height() > 0) {
        image = QImage(pixels, QImage::Format_RGBA8888); // null when too large to hold
        if (!image.isNull()) {
            image.fill(Qt::white);
            // Each axis has its own scale, so the page fills the picture exactly, stretched if the
            // proportions differ. A 612 x 792 page on 1224 x 1584 pixels is scaled by 2 both ways.
            fz_matrix ctm = fz_scale(pixels.width() / size.width(), pixels.height() / size.height());
            fz_pixmap *pix = nullptr;
            fz_device *dev = nullptr;
            bool ok = true;
            fz_cookie cookie = {};
            // Read once, so that the two tests below agree even if the limit changes meanwhile. At
            // 0 the abort flag is set before drawing and no watchdog is started.
            const int limit = renderLimitMs;
            cookie.abort = limit == 0;
            // Made outside fz_try: nothing with a destructor lives where MuPDF may jump.
            std::unique_ptr<RenderWatchdog> watchdog(limit > 0 ? new RenderWatchdog(&cookie, limit) : nullptr);
            fz_var(pix);
            fz_var(dev);
            fz_var(ok);
            fz_try(d->ctx)
            {
                // The pixmap draws straight into the QImage's memory, whose four RGBA bytes per
                // pixel match RGB plus alpha. The image keeps ownership, so dropping the pixmap
                // does not free the pixels.
                pix = fz_new_pixmap_with_data(d->ctx, fz_device_rgb(d->ctx), pixels.width(), pixels.height(),
                                              nullptr, 1, int(image.bytesPerLine()), image.bits());
                dev = fz_new_draw_device(d->ctx, fz_identity, pix);
                pdf_run_page(d->ctx, p, dev, ctm, &cookie);
                fz_close_device(d->ctx, dev);
            }
            fz_always(d->ctx)
            {
                fz_drop_device(d->ctx, dev);
                fz_drop_pixmap(d->ctx, pix);
            }
            fz_catch(d->ctx)
                ok = false;
            // Joining the watchdog first makes it sound to read the flag. If time ran out just as
            // drawing ended, the render still counts as stopped.
            watchdog.reset();
            m_renderStopped = cookie.abort != 0;
            // A stopped or failed render may be half drawn, so it is discarded rather than
            // returned.
            if (!ok || m_renderStopped)
                image = QImage();
        }
    }
    fz_drop_page(d->ctx, &p->super);
    return image;
}

QSize Engine::thumbnailSize(int n)
{
    pdf_page *p = d->loadPage(n);
    if (!p)
        return QSize();
    int w = 0, h = 0;
    fz_try(d->ctx)
    {
        pdf_obj *thumb = pdf_dict_gets(d->ctx, p->obj, "Thumb");
        // Only the declared width and height are read and the thumbnail is not decoded. A page
        // without one leaves both at 0, which gives an empty size.
        if (pdf_is_stream(d->ctx, thumb)) {
            w = pdf_dict_get_int(d->ctx, thumb, PDF_NAME(Width));
            h = pdf_dict_get_int(d->ctx, thumb, PDF_NAME(Height));
        }
    }
    fz_catch(d->ctx)
        w = h = 0;
    fz_drop_page(d->ctx, &p->super);
    return w > 0 && h > 0 ? QSize(w, h) : QSize();
}

bool Engine::pageObjects(int n, bool imagesOnly, std::vector<PageObject> *objects, QSizeF *size, int counts[6])
{
    // The spare array lets the walk count without testing for null. Counts are cleared before the
    // page is loaded, so they are all 0 if that fails.
    int ignored[6];
    if (!counts)
        counts = ignored;
    std::fill(counts, counts + 6, 0);
    pdf_page *p = d->loadPage(n);
    if (!p)
        return false;
    QTransform base;
    // The walk needs the transform that pageFrame puts into base, so it runs only after that
    // succeeded.
    const bool ok = d->pageFrame(p, &base, size) && walkPage(d->ctx, d->doc, p, base, imagesOnly, objects, counts);
    fz_drop_page(d->ctx, &p->super);
    return ok;
}

bool Engine::save(const std::function<bool(const char *, size_t)> &write)
{
    if (!d->doc)
        return false;
    SaveState state{&write, false, 0};
    fz_output *out = nullptr;
    bool ok = true;
    fz_var(out);
    fz_try(d->ctx)
    {
        // MuPDF collects output in a 64 KB buffer, so a write error may surface later than the
        // data that caused it.
        out = fz_new_output(d->ctx, 64 * 1024, &state, saveWrite, nullptr, nullptr);
        out->tell = saveTell;
        pdf_write_options opts = pdf_default_write_options;
        opts.do_compress = 1;
        opts.do_compress_images = 1;
        opts.do_compress_fonts = 1;
        pdf_write_document(d->ctx, d->doc, out, &opts);
        // Closing flushes what is still buffered and can throw through saveWrite, so it belongs
        // inside fz_try.
        fz_close_output(d->ctx, out);
    }
    fz_always(d->ctx)
        fz_drop_output(d->ctx, out);
    fz_catch(d->ctx)
    {
        ok = false;
    }
    return ok && !state.failed;
}

} // namespace pdfengine

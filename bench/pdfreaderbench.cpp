// Times the PDF reader on one file, phase by phase, so it can be compared with poppler-utils
// (pdftoppm -r 72, pdftotext) on the same file. Then, over up to 20 pages spread through the
// document, the page backgrounds drawn at the size they are kept at against the 300-dpi
// pictures shrunk to it: the time of each, and how far they look apart on white paper. With
// --words, first the words of every page, as a walk of the whole document reads them: the time,
// the memory they leave behind, and the fonts exported for them.
// Usage: pdfreader-bench [--words] FILE.pdf [PAGE]
#include "pdfreader/xpdfparser.h"
#include "procstatus.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTextStream>

#include <memory>

namespace {

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Differences of a colour channel between two pictures laid on white.
struct Difference {
    qint64 sum = 0;
    qint64 channels = 0;
    int max = 0;
    qint64 far = 0; // pixels off by more than a quarter of the range
    qint64 pixels = 0;

    void add(const QImage &a, const QImage &b)
    {
        const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < qMin(pa.height(), pb.height()); ++y) {
            const QRgb *ra = reinterpret_cast<const QRgb *>(pa.constScanLine(y));
            const QRgb *rb = reinterpret_cast<const QRgb *>(pb.constScanLine(y));
            for (int x = 0; x < qMin(pa.width(), pb.width()); ++x) {
                int worst = 0;
                for (int shift : {16, 8, 0}) {
                    // Premultiplied colour plus the white that shows through.
                    const int ca = int(ra[x] >> shift & 0xff) + 255 - qAlpha(ra[x]);
                    const int cb = int(rb[x] >> shift & 0xff) + 255 - qAlpha(rb[x]);
                    const int diff = qAbs(ca - cb);
                    sum += diff;
                    worst = qMax(worst, diff);
                }
                channels += 3;
                max = qMax(max, worst);
                far += worst > 64;
                ++pixels;
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Runs without a display too: the reader needs a screen only for its pixel sizes.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // As in the program: debug lines are off, so they cost nothing in the timings.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTextStream out(stdout);
    QStringList args = app.arguments();
    const bool words = args.size() > 1 && args.at(1) == QLatin1String("--words");
    if (words)
        args.removeAt(1);
    if (args.size() < 2 || args.size() > 3) {
        QTextStream(stderr) << "usage: pdfreader-bench [--words] FILE.pdf [PAGE]\n";
        return 2;
    }
    const QString file = args.at(1);
    const int page = args.size() == 3 ? args.at(2).toInt() : 1;

    QElapsedTimer timer;
    timer.start();
    XpdfParser parser(file, QString(), QString());
    const double openTime = ms(timer);
    if (!parser.isOk()) {
        QTextStream(stderr) << "cannot open " << file << " (error " << parser.getErrorCode() << ")\n";
        return 1;
    }
    const int pages = parser.getNumPages();
    out << "file: " << file << "\npages: " << pages << "\n";
    out << QStringLiteral("open: %1 ms\n").arg(openTime, 0, 'f', 1);

    timer.restart();
    for (int i = 1; i <= pages; ++i)
        parser.sizePage(i);
    out << QStringLiteral("page sizes: %1 ms\n").arg(ms(timer), 0, 'f', 1);

    if (words) {
        const QDir fonts(QDir::homePath() + QStringLiteral("/.config/orvane-pdf/fonts"));
        auto fontFiles = [&fonts](qint64 *bytes) {
            const QFileInfoList files = fonts.entryInfoList(QDir::Files);
            *bytes = 0;
            for (const QFileInfo &f : files)
                *bytes += f.size();
            return files.size();
        };
        qint64 bytesBefore = 0;
        const int filesBefore = fontFiles(&bytesBefore);
        const qint64 before = procstatus::kib("VmRSS:");
        timer.restart();
        qint64 items = 0;
        for (int i = 1; i <= pages; ++i)
            items += QJsonDocument::fromJson(parser.getPageObject(i)).object().value(QStringLiteral("scene")).toArray().size();
        const double time = ms(timer);
        qint64 bytesAfter = 0;
        const int filesAfter = fontFiles(&bytesAfter);
        const qint64 after = procstatus::kib("VmRSS:");
        // A second walk: what memory still grows with every page read, rather than once.
        timer.restart();
        for (int i = 1; i <= pages; ++i)
            parser.getPageObject(i);
        out << QStringLiteral("words of every page: %1 ms (%2 items), memory %3 -> %4 MB, fonts exported %5 (%6 kB); "
                              "again: %7 ms, memory %8 MB\n")
                   .arg(time, 0, 'f', 1)
                   .arg(items)
                   .arg(before / 1024.0, 0, 'f', 1)
                   .arg(after / 1024.0, 0, 'f', 1)
                   .arg(filesAfter - filesBefore)
                   .arg((bytesAfter - bytesBefore) / 1024)
                   .arg(ms(timer), 0, 'f', 1)
                   .arg(procstatus::kib("VmRSS:") / 1024.0, 0, 'f', 1);
    }

    timer.restart();
    for (int i = 1; i <= pages; ++i)
        std::unique_ptr<QImage>(parser.getPageThumbnail(i));
    out << QStringLiteral("thumbnails at 72 dpi: %1 ms\n").arg(ms(timer), 0, 'f', 1);

    timer.restart();
    std::unique_ptr<QImage> full(parser.getPageFull(page));
    out << QStringLiteral("page %1 at 300 dpi: %2 ms (%3 x %4)\n")
               .arg(page)
               .arg(ms(timer), 0, 'f', 1)
               .arg(full->width())
               .arg(full->height());
    full.reset();

    timer.restart();
    const QByteArray json = parser.getPageObject(page);
    const double jsonTime = ms(timer);
    const int items = QJsonDocument::fromJson(json).object().value(QStringLiteral("scene")).toArray().size();
    out << QStringLiteral("page %1 JSON: %2 ms (%3 items)\n").arg(page).arg(jsonTime, 0, 'f', 1).arg(items);

    const int samples = qMin(pages, 20);
    double shrinkTime = 0;
    double sizedTime = 0;
    int sampled = 0;
    int transparent = 0;
    Difference difference;
    for (int k = 0; k < samples; ++k) {
        const int i = samples > 1 ? 1 + k * (pages - 1) / (samples - 1) : 1;
        const QSizeF size = parser.sizePage(i);
        const QSize kept(int(size.width()) + 1, int(size.height()) + 1);
        timer.restart();
        std::unique_ptr<QImage> big(parser.getPageFull(i));
        const QImage shrunk = big->scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        big.reset();
        shrinkTime += ms(timer);
        timer.restart();
        bool empty = false;
        const QImage sized = parser.getPageSized(i, kept, &empty);
        sizedTime += ms(timer);
        transparent += empty;
        difference.add(sized, shrunk);
        ++sampled;
    }
    out << QStringLiteral("backgrounds of %1 pages: 300 dpi and shrunk %2 ms a page, at the kept size %3 ms a page "
                          "(%4 transparent)\n")
               .arg(sampled)
               .arg(shrinkTime / sampled, 0, 'f', 1)
               .arg(sizedTime / sampled, 0, 'f', 1)
               .arg(transparent);
    out << QStringLiteral("their difference on white: mean %1, max %2, pixels off by more than 64: %3%\n")
               .arg(double(difference.sum) / qMax<qint64>(1, difference.channels), 0, 'f', 3)
               .arg(difference.max)
               .arg(100.0 * difference.far / qMax<qint64>(1, difference.pixels), 0, 'f', 3);

    out << "peak memory: " << procstatus::text("VmHWM:") << "\n";
    return 0;
}

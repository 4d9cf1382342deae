// Times the PDF reader on one file, phase by phase, so it can be compared with poppler-utils
// (pdftoppm -r 72, pdftotext) on the same file. Usage: pdfreader-bench FILE.pdf [PAGE]
#include "pdfreader/xpdfparser.h"

#include <QByteArray>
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

QString peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).simplified());
    }
    return QStringLiteral("unknown");
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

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
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        QTextStream(stderr) << "usage: pdfreader-bench FILE.pdf [PAGE]\n";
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

    out << "peak memory: " << peakMemory() << "\n";
    return 0;
}

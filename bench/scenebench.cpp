// Drives a real document view the way a user does, phase by phase: open a PDF (pages built,
// thumbnails made), show page 1, change pages back and forth (each change stores the page on
// screen and shows another, half of them pages already cached), add a text item and come back
// to it, save as the own format. Prints the median and maximum of each phase and the peak
// memory. Usage: scene-bench FILE.pdf [CHANGES [SAVED]] (SAVED keeps the saved file there)
#include "view/scene.h"
#include "pdfreader/xpdfparser.h"
#include "procstatus.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/structurecommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

struct Phase {
    QString name;
    QVector<double> times;
};

QString summary(const Phase &phase)
{
    QVector<double> t = phase.times;
    if (t.isEmpty())
        return phase.name + QStringLiteral(": none");
    std::sort(t.begin(), t.end());
    const double median = t.size() % 2 ? t.at(t.size() / 2) : (t.at(t.size() / 2 - 1) + t.at(t.size() / 2)) / 2;
    return QStringLiteral("%1: n %2, median %3 ms, max %4 ms")
        .arg(phase.name)
        .arg(t.size())
        .arg(median, 0, 'f', 1)
        .arg(t.last(), 0, 'f', 1);
}

// The page panel's part: the page on screen is stored, then the new one shown.
void change(Scene &view, qint64 key)
{
    view.clearScene(view.currentPageKey());
    view.loadScene(key);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 4) {
        QTextStream(stderr) << "usage: scene-bench FILE.pdf [CHANGES [SAVED]]\n";
        return 2;
    }
    const QString file = args.at(1);
    const int changes = args.size() >= 3 ? args.at(2).toInt() : 50;

    // The page cache in a file of its own, as the main window opens it.
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("cache.sqlite")));
    if (!dir.isValid() || !db.open()) {
        QTextStream(stderr) << "cannot open the page cache\n";
        return 1;
    }

    auto view = std::make_unique<Scene>();
    view->resize(1000, 800);
    int count = 0;
    {
        const XpdfParser reader(file, QString(), QString());
        if (!reader.isOk()) {
            QTextStream(stderr) << "cannot open " << file << Qt::endl;
            return 1;
        }
        count = reader.getNumPages();
    }
    QElapsedTimer timer;
    timer.start();
    // Kept as the page panel keeps them.
    QList<QPixmap> thumbnails;
    QObject::connect(view.get(), &Scene::signalAppendPage, [&thumbnails](qlonglong, QPixmap *pixmap, bool shown) {
        if (shown && pixmap && !pixmap->isNull())
            thumbnails << *pixmap;
    });
    if (!view->openPdfFile(file)) {
        QTextStream(stderr) << "no pages in " << file << Qt::endl;
        return 1;
    }
    Phase open{QStringLiteral("open (pages built, thumbnails made)"), {ms(timer)}};
    qint64 thumbnailBytes = 0;
    for (const QPixmap &pixmap : qAsConst(thumbnails))
        thumbnailBytes += qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
    out << "pages: " << count << ", thumbnails: " << thumbnails.size() << " ("
        << thumbnailBytes / 1024 << " KiB of pixels)\n";
    out << summary(open) << Qt::endl;
    out << "memory after open: " << procstatus::text("VmRSS:") << Qt::endl;

    timer.restart();
    view->loadScene(1);
    Phase first{QStringLiteral("first page shown (render, words, items)"), {ms(timer)}};
    out << summary(first) << Qt::endl;

    // Forward through new pages, then back over the same pages: half new, half cached.
    Phase fresh{QStringLiteral("change to a page shown for the first time"), {}};
    Phase cached{QStringLiteral("change to a page already cached"), {}};
    const int step = std::max(1, count / std::max(1, changes / 2 + 1));
    QList<qint64> visited{1};
    for (int i = 0; i < changes / 2; ++i) {
        const qint64 key = std::min<qint64>(count, 1 + (i + 1) * step);
        timer.restart();
        change(*view, key);
        (visited.contains(key) ? cached : fresh).times << ms(timer);
        visited << key;
    }
    QString afterForward = procstatus::text("VmRSS:");
    for (int i = 0; i < changes - changes / 2; ++i) {
        const qint64 key = visited.at(visited.size() - 2 - (i % (visited.size() - 1)));
        timer.restart();
        change(*view, key);
        cached.times << ms(timer);
    }
    out << summary(fresh) << "\n" << summary(cached) << Qt::endl;
    out << "memory after the changes forward: " << afterForward << ", after those back: " << procstatus::text("VmRSS:")
        << Qt::endl;
    out << "300-dpi renders: " << view->document()->pages().renders() << " for " << visited.size() << " pages visited\n";

    // An edit survives a change away and back.
    Phase edit{QStringLiteral("text item added, changed away and back"), {}};
    timer.restart();
    GraphicsScene *page = view->getGraphicsScene();
    std::unique_ptr<QGraphicsItem> made(
        itemFromJson(QJsonDocument::fromJson(R"({"type":65539,"text":"benchmark"})").object()));
    const qulonglong id = itemId(made.get());
    page->pushCommand(new AddCommand(QStringLiteral("Text"), made.get(), page, QPointF(100, 100)));
    made.reset();
    const qint64 editedKey = view->currentPageKey();
    change(*view, editedKey == 1 ? 2 : 1);
    change(*view, editedKey);
    edit.times << ms(timer);
    const bool kept = findItemById(view->getGraphicsScene(), id) != nullptr;
    out << summary(edit) << (kept ? "" : " (THE ITEM WAS LOST)") << Qt::endl;

    out << "peak memory before saving: " << procstatus::text("VmHWM:") << Qt::endl;
    const QString target = args.size() == 4 ? args.at(3) : dir.filePath(QStringLiteral("bench.orvane"));
    timer.restart();
    const bool saved = view->saveJsonFile(target);
    Phase save{QStringLiteral("saved as the own format"), {ms(timer)}};
    out << summary(save) << (saved ? "" : " (FAILED)") << ", " << QFileInfo(target).size() / 1024 << " KiB\n";

    out << "peak memory: " << procstatus::text("VmHWM:") << Qt::endl;
    out.flush();
    view.reset();
    return kept && saved ? 0 : 1;
}

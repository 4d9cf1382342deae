// The operations that walk a whole document, each on a freshly opened tab, set beside the
// command-line tools that do the same work on the same file: own-format save (and the memory it
// takes) beside `mutool draw -r 100`, PDF export beside `gs -sDEVICE=pdfwrite`, a search of a
// word beside `pdftotext`, stamping headers and footers on every page, and moving a page in the
// page panel, printing into a PDF file. A walk still running after the time cap is cancelled and
// reported with the pages it reached, and its time is given for the whole document at the pace
// it kept. Each walk also reports how far the process grew while it ran (peak resident memory
// minus the resident memory at its start) and what it still held when it ended. On a busy
// machine wall times say little: the processor time each walk and each tool took is given too.
// Usage: walk-bench FILE.pdf [WORD [CAP-SECONDS [PHASES]]]
// PHASES is a comma-separated subset of tools,save,export,print,search,stamp,move (default all).
#include "app/editorwidget.h"
#include "core/processrunner.h"
#include "procstatus.h"
#include "core/prompt.h"
#include "view/pagewidget.h"
#include "view/scene.h"
#include "scene/graphicsscene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPrinter>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <time.h>

namespace {

// Processor time of this process (all its threads), and of its children that ended, in ms.
double cpuMs()
{
    // Seconds and nanoseconds are joined into ms: 2 s and 500000000 ns give 2000 + 500 = 2500. The
    // clock runs from the start of the process, so callers read it on both sides of a walk and
    // subtract.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The system adds a child's time here only once the child has ended and been waited for, so
// runTool reads it before and after a whole run and takes the difference. User and system time are
// added together.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Samples the resident memory on a thread of its own while a phase runs.
class MemoryWatch {
public:
    // The first reading also serves as the first peak, and the peak is only ever raised, so the
    // growth cannot come out negative.
    MemoryWatch() : m_start(procstatus::kib("VmRSS:")), m_peak(m_start)
    {
        // Started in the constructor's body, when every member the loop uses has been initialised.
        m_thread = std::thread([this] {
            while (!m_stop) {
                const qint64 now = procstatus::kib("VmRSS:");
                qint64 peak = m_peak;
                // A failed exchange loads the current peak into the local copy, so the loop ends
                // once the new value is stored or is no longer the larger one.
                while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
                }
                // A rise that comes and goes between two samples is not seen. Sampling more often
                // would cost more processor time, which cpuMs counts with the walk's own because
                // this thread belongs to the same process.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~MemoryWatch()
    {
        // The flag has to be set before the join, or the loop would never end. Without the join,
        // destroying a running std::thread would terminate the program. The wait is about one
        // sleep at most.
        m_stop = true;
        m_thread.join();
    }
    qint64 startMiB() const { return m_start / 1024; }
    // Whole MiB with the rest cut off: a growth of 1535 kB reads as 1.
    qint64 growthMiB() const { return (m_peak - m_start) / 1024; }
    // "memory during the save: 120 MiB before, +80 MiB at its peak, +10 MiB after"
    QString line(const QString &walk) const
    {
        // The last figure is read at the moment of the call, so call this while whatever the walk
        // left behind is still held. A number below zero brings its own minus, so only the others
        // get a "+": from 204800 kB down to 194560 kB reads "-10 MiB after".
        return QStringLiteral("memory during %1: %2 MiB before, +%3 MiB at its peak, %4%5 MiB after")
            .arg(walk)
            .arg(startMiB())
            .arg(growthMiB())
            .arg(procstatus::kib("VmRSS:") >= m_start ? QStringLiteral("+") : QString())
            .arg((procstatus::kib("VmRSS:") - m_start) / 1024);
    }

private:
    // Must stay declared ahead of m_peak, which is initialised from it.
    qint64 m_start;
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Answers every question with its default, so nothing waits for a person.
class Answers : public prompt::Handler {
public:
    // A message that names no default button is answered with Ok.
    QMessageBox::StandardButton message(QWidget *, const prompt::Message &, QMessageBox::StandardButton b) override
    {
        return b == QMessageBox::NoButton ? QMessageBox::Ok : b;
    }
    // An empty text with ok false is what a cancelled input dialog gives, so the caller goes on as
    // if the person had backed out.
    QString text(QWidget *, const QString &, const QString &, QLineEdit::EchoMode, const QString &, bool *ok) override
    {
        *ok = false;
        return QString();
    }
    // 0 is QDialog::Rejected: the dialog is never shown and counts as dismissed.
    int exec(QDialog *) override { return 0; }
    QString item(QWidget *, const QString &, const QString &, const QStringList &, int, bool, bool *ok) override
    {
        *ok = false;
        return QString();
    }
    // An invalid colour, the same result as a cancelled QColorDialog.
    QColor color(const QColor &, QWidget *, const QString &) override { return QColor(); }
};

// Cancels the walk's progress dialog once the cap has passed; remembers how far it got.
class Cap : public QObject {
public:
    // Progress dialogs are found as children of owner, at any depth, so one with another parent
    // would be neither followed nor cancelled. The owner is not owned and must outlive this
    // object.
    Cap(QWidget *owner, int seconds) : m_owner(owner), m_ms(qint64(seconds) * 1000)
    {
        m_clock.start();
        // The timer lives on the thread that runs the walk, so this is reached only when the walk
        // lets events through; a cancel can therefore come somewhat later than the cap.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QProgressDialog *p : m_owner->findChildren<QProgressDialog *>()) {
                // Read before the cancel below, which resets the dialog and its value. Keeping the
                // maximum preserves the count on later ticks too. Both note() and whole() take
                // this value as a number of pages.
                m_reached = std::max(m_reached, p->value());
                if (m_clock.elapsed() > m_ms && !p->wasCanceled()) {
                    m_cancelled = true;
                    p->cancel();
                }
            }
        });
        // The pages reached are known only as of the last tick, up to 200 ms or more behind the
        // walk.
        m_timer.start(200);
    }
    QString note(int pages) const
    {
        return m_cancelled ? QStringLiteral(" (CANCELLED at the cap, %1 of %2 pages)").arg(m_reached).arg(pages)
                           : QString();
    }
    // The time the whole walk would have taken at the pace it kept until the cap.
    double whole(double ms, int pages) const { return m_cancelled && m_reached > 0 ? ms * pages / m_reached : ms; }

private:
    QWidget *m_owner;
    qint64 m_ms;
    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_reached = 0;
    bool m_cancelled = false;
};

// An opened document with the time it took to open. A null widget means that opening failed, and
// scene() may be called only when there is one.
struct Tab {
    std::unique_ptr<EditorWidget> widget;
    double openMs = 0;
    Scene *scene() const { return widget->scene(); }
};

// Gives each caller a new widget, so no walk profits from pages an earlier tab has loaded. The
// time covers setNameFile alone, not building and showing the widget.
Tab openTab(const QString &file)
{
    Tab tab;
    tab.widget = std::make_unique<EditorWidget>();
    tab.widget->resize(1400, 900);
    tab.widget->show();
    QElapsedTimer timer;
    timer.start();
    if (!tab.widget->setNameFile(file))
        tab.widget.reset();
    else
        tab.openMs = timer.nsecsElapsed() / 1e6;
    return tab;
}

// Returns the wall time in ms, for a failed run as well. failure is written only when the run
// fails and is otherwise left as it was, so a caller that reuses the string has to clear it. cpu
// is filled in only on request.
double runTool(const QString &program, const QStringList &arguments, QString *failure, double *cpu = nullptr)
{
    ProcessOptions options;
    // One hour, as the tools are not under the cap that Cap puts on the walks.
    options.timeoutMs = 3600000;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = childrenCpuMs();
    const ProcessResult result = runProcess(program, arguments, options);
    if (cpu)
        *cpu = childrenCpuMs() - cpuBefore;
    if (!result.ok() && failure)
        *failure = QStringLiteral(" (FAILED: exit %1 %2)").arg(result.exitCode).arg(QString::fromLocal8Bit(result.standardError.left(200)));
    return timer.nsecsElapsed() / 1e6;
}

QString seconds(double ms)
{
    return QString::number(ms / 1000, 'f', 2) + QStringLiteral(" s");
}

QString cpuText(double ms)
{
    return QStringLiteral(" (processor %1 s)").arg(ms / 1000, 0, 'f', 2);
}

// A time of 0 means the other side was not measured, as when its phase was left out, and gives "-"
// instead of a division by zero. 3000 ms against 1500 ms gives "2.00x".
QString ratio(double ours, double theirs)
{
    return theirs > 0 ? QStringLiteral("%1x").arg(ours / theirs, 0, 'f', 2) : QStringLiteral("-");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is built, which picks its platform plugin then. A platform
    // already set in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Warnings are silenced as well as debug lines, so writing them takes no time from the walks.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 5) {
        QTextStream(stderr) << "usage: walk-bench FILE.pdf [WORD [CAP-SECONDS [PHASES]]]\n";
        return 2;
    }
    const QString file = QFileInfo(args.at(1)).absoluteFilePath();
    const QString word = args.size() > 2 ? args.at(2) : QStringLiteral("the");
    const int cap = args.size() > 3 ? args.at(3).toInt() : 600;
    const QStringList phases = args.size() > 4 ? args.at(4).split(QLatin1Char(','))
                                               : QStringList{"tools", "save", "export", "print", "search", "stamp", "move"};
    // Installed before the first tab opens, so questions asked while opening are answered too.
    Answers answers;
    prompt::setHandler(&answers);

    QTemporaryDir dir;
    // No connection name is given, so this becomes the default connection, the one that code
    // asking QSqlDatabase for a database without a name receives.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("cache.sqlite")));
    if (!dir.isValid() || !db.open()) {
        QTextStream(stderr) << "cannot open the page cache\n";
        return 1;
    }
    out << "document: " << file << ", " << QFileInfo(file).size() / 1024 << " KiB\n";

    // Filled in by the tools and save phases and compared with by later ones. What stays 0 was not
    // measured, and ratio() prints it as "-".
    double mutoolMs = 0, gsMs = 0, textMs = 0, textCpu = 0, saveCpu = 0;
    qint64 gsBytes = 0;
    if (phases.contains(QStringLiteral("tools"))) {
        QString failed;
        // The page pictures go into a directory of their own, made before the tool is run.
        QDir(dir.path()).mkdir(QStringLiteral("mutool"));
        mutoolMs = runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                      QStringLiteral("100"), QStringLiteral("-o"),
                                                      dir.filePath(QStringLiteral("mutool/page%d.png")), file},
                           &failed);
        out << "mutool draw -r 100 -o page%d.png: " << seconds(mutoolMs) << failed << Qt::endl;
        // runTool leaves the string alone on success, so a failure of the tool before would
        // otherwise be reported for the next one too.
        failed.clear();
        const QString gsOut = dir.filePath(QStringLiteral("gs.pdf"));
        gsMs = runTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                              QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                                              QStringLiteral("-sOutputFile=") + gsOut, file},
                       &failed);
        gsBytes = QFileInfo(gsOut).size();
        out << "gs -sDEVICE=pdfwrite: " << seconds(gsMs) << ", " << gsBytes / 1024 << " KiB" << failed << Qt::endl;
        failed.clear();
        // The only tool whose processor time is kept: the search sets its own beside it.
        textMs = runTool(QStringLiteral("pdftotext"), {file, dir.filePath(QStringLiteral("text.txt"))}, &failed, &textCpu);
        out << "pdftotext: " << seconds(textMs) << cpuText(textCpu) << failed << Qt::endl;
    }

    double saveMs = 0;
    if (phases.contains(QStringLiteral("save"))) {
        Tab tab = openTab(file);
        if (!tab.widget) {
            QTextStream(stderr) << "cannot open " << file << Qt::endl;
            return 1;
        }
        const int pages = tab.scene()->pageCount();
        out << "pages: " << pages << ", opened in " << seconds(tab.openMs) << Qt::endl;
        const QString target = dir.filePath(QStringLiteral("saved.orvane"));
        // Declared after the tab so that it is destroyed first, as its timer looks through the
        // scene's children. The memory watch comes next and the clocks start last, which keeps
        // their setting up out of the measured time.
        Cap limit(tab.scene(), cap);
        MemoryWatch memory;
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        const bool saved = tab.scene()->saveJsonFile(target);
        // For a walk cut short this is an estimate: 600 s spent on 300 of 1000 pages gives 600 *
        // 1000 / 300 = 2000 s. The processor time is scaled the same way, but the file size
        // printed below is that of whatever was written.
        saveMs = limit.whole(timer.nsecsElapsed() / 1e6, pages);
        saveCpu = limit.whole(cpuMs() - cpu, pages);
        out << "own-format save: " << seconds(saveMs) << cpuText(saveCpu) << (saved ? "" : " (FAILED)") << limit.note(pages) << ", "
            << QFileInfo(target).size() / 1024 << " KiB, " << ratio(saveMs, mutoolMs) << " mutool draw -r 100"
            << Qt::endl;
        // The tab is still open here, so the memory left after the walk includes what the tab
        // holds.
        out << memory.line(QStringLiteral("the save")) << Qt::endl;
        // Each phase removes its output when done, so large files do not pile up in the temporary
        // directory.
        QFile::remove(target);
    }

    if (phases.contains(QStringLiteral("export"))) {
        Tab tab = openTab(file);
        const int pages = tab.scene()->pageCount();
        const QString target = dir.filePath(QStringLiteral("export.pdf"));
        Cap limit(tab.scene(), cap);
        MemoryWatch memory;
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        const bool exported = tab.scene()->exportPdfFile(target, QStringLiteral("PDF"));
        const double ms = limit.whole(timer.nsecsElapsed() / 1e6, pages);
        // Scaled by the same share of pages as the wall time, so the two can be compared after a
        // cancel.
        const double used = limit.whole(cpuMs() - cpu, pages);
        const qint64 bytes = QFileInfo(target).size();
        out << "PDF export: " << seconds(ms) << cpuText(used) << (exported ? "" : " (FAILED)") << limit.note(pages) << ", "
            << bytes / 1024 << " KiB, " << ratio(ms, gsMs) << " gs time, "
            << (gsBytes ? QString::number(double(bytes) / gsBytes, 'f', 2) : QStringLiteral("-")) << "x gs size"
            << Qt::endl;
        out << memory.line(QStringLiteral("the export")) << Qt::endl;
        QFile::remove(target);
    }

    if (phases.contains(QStringLiteral("print"))) {
        Tab tab = openTab(file);
        const int pages = tab.scene()->pageCount();
        const QString target = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // Output goes to the file named below and no real printer is needed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Replaces the resolution that HighResolution chose, so pages are printed at 300 dpi.
        printer.setResolution(300);
        printer.setOutputFileName(target);
        Cap limit(tab.scene(), cap);
        MemoryWatch memory;
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        tab.scene()->printPages(&printer);
        const double ms = limit.whole(timer.nsecsElapsed() / 1e6, pages);
        const double used = limit.whole(cpuMs() - cpu, pages);
        out << "printing into a PDF file: " << seconds(ms) << cpuText(used) << limit.note(pages) << ", "
            << QFileInfo(target).size() / 1024 << " KiB" << Qt::endl;
        out << memory.line(QStringLiteral("the printing")) << Qt::endl;
        QFile::remove(target);
    }

    if (phases.contains(QStringLiteral("search"))) {
        Tab tab = openTab(file);
        const int pages = tab.scene()->pageCount();
        int found = 0;
        // Connected before the search starts. Hits are added up over all the signals, however many
        // arrive, and the total is printed straight after search() returns, so only those
        // delivered by then count.
        QObject::connect(tab.scene(), &Scene::signalResultSearch, [&found](const SearchResults &results) {
            for (const auto &hits : results)
                found += hits.size();
        });
        Cap limit(tab.scene(), cap);
        MemoryWatch memory;
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        tab.scene()->search(word, false, false);
        const double ms = limit.whole(timer.nsecsElapsed() / 1e6, pages);
        const double used = limit.whole(cpuMs() - cpu, pages);
        out << "search of \"" << word << "\": " << seconds(ms) << cpuText(used) << limit.note(pages) << ", " << found
            << " found, " << ratio(ms, textMs) << " pdftotext, processor " << ratio(used, textCpu) << Qt::endl;
        out << memory.line(QStringLiteral("the search")) << Qt::endl;
    }

    // Both phases share one tab, so when both are asked for the moves run on a document that has
    // already been stamped.
    if (phases.contains(QStringLiteral("stamp")) || phases.contains(QStringLiteral("move"))) {
        Tab tab = openTab(file);
        const int pages = tab.scene()->pageCount();
        if (phases.contains(QStringLiteral("stamp"))) {
            KolontitulyProfile profile;
            profile.firstPage = 1;
            profile.HC.text = QStringLiteral("Header");
            profile.HC.color = Qt::black;
            profile.HC.point = QPointF(20, 20);
            profile.FC.text = QStringLiteral("<<Page 1 of n>>");
            profile.FC.color = Qt::black;
            profile.FC.point = QPointF(20, 20);
            Cap limit(tab.scene(), cap);
            MemoryWatch memory;
            QElapsedTimer timer;
            timer.start();
            const double cpu = cpuMs();
            tab.scene()->addKolontituly(profile);
            const double ms = limit.whole(timer.nsecsElapsed() / 1e6, pages);
            const double used = limit.whole(cpuMs() - cpu, pages);
            // Set beside the save and not a tool; both ratios read "-" when the save phase was
            // left out.
            out << "headers and footers on every page: " << seconds(ms) << cpuText(used) << limit.note(pages) << ", "
                << ratio(ms, saveMs) << " the save, processor " << ratio(used, saveCpu) << Qt::endl;
            out << memory.line(QStringLiteral("the stamping")) << Qt::endl;
        }
        if (phases.contains(QStringLiteral("move"))) {
            // Down and up again from a page in the middle, as the panel's buttons do.
            PageWidget *panel = tab.widget->pageWidget();
            // Looked up by position in the page order: with 9 pages, index 4, the fifth page.
            panel->setCurrentPage(tab.scene()->document()->pages().order().value(pages / 2));
            QVector<double> times;
            // Even turns move the page down and odd ones up, so the ten moves are five pairs that
            // keep it around the same place.
            for (int i = 0; i < 10; ++i) {
                QElapsedTimer timer;
                timer.start();
                i % 2 ? panel->on_upPageTB_clicked() : panel->on_downPageTB_clicked();
                times << timer.nsecsElapsed() / 1e6;
            }
            std::sort(times.begin(), times.end());
            // Of ten sorted times this takes index 5, the upper of the two middle ones.
            out << "page move in the panel: median " << QString::number(times.at(times.size() / 2), 'f', 1)
                << " ms, max " << QString::number(times.last(), 'f', 1) << " ms" << Qt::endl;
        }
    }
    // The highest point since the process started, over all the phases together; the tools ran as
    // processes of their own and are not in it.
    out << "peak memory of the process: " << procstatus::kib("VmHWM:") / 1024 << " MiB" << Qt::endl;
    // Taken out before answers goes out of scope, since the handler was installed by its address.
    prompt::setHandler(nullptr);
    return 0;
}

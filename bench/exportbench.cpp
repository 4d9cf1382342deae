// Exports a real PDF through a document view and sets the result beside Ghostscript's own
// rewrite of the same file: time, size, and the words pdftotext finds in each compared with the
// input's. Usage: export-bench FILE.pdf OUTPUT-DIRECTORY
#include "core/processrunner.h"
#include "view/scene.h"
#include "pdfreader/xpdfparser.h"
#include "procstatus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// The "-" makes pdftotext write to standard output. Repeated words stay in the list, so its size
// counts occurrences, while kept() compares distinct words. No output gives an empty list.
QStringList words(const QString &pdf)
{
    ProcessOptions options;
    options.timeoutMs = 300000;
    const QString text = QString::fromUtf8(runProcess(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")},
                                                      options).standardOutput);
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The share of the input's distinct words that the output still has as text.
double kept(const QStringList &input, const QStringList &output)
{
    const QSet<QString> in(input.begin(), input.end());
    const QSet<QString> out(output.begin(), output.end());
    // intersect() changes the set it is called on, so it works on a copy and the divisor stays the
    // input's full count. With 200 distinct input words and 190 of them found, the result is 95.
    return in.isEmpty() ? 0 : 100.0 * QSet<QString>(in).intersect(out).size() / in.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is built, since its constructor picks the platform plugin. A
    // display or platform already set is left alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: export-bench FILE.pdf OUTPUT-DIRECTORY\n";
        return 2;
    }
    const QString file = args.at(1);
    const QDir target(args.at(2));
    QTemporaryDir dir;
    // Added without a connection name, this becomes the default connection, which code elsewhere
    // in the process gets when it asks for a database by no name. The file lies in the temporary
    // directory and goes with it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.filePath(QStringLiteral("cache.sqlite")));
    if (!dir.isValid() || !db.open() || !target.exists()) {
        QTextStream(stderr) << "cannot open the page cache or the output directory\n";
        return 1;
    }

    // Declared after the database and the temporary directory, so it is destroyed before them on
    // every later return.
    auto view = std::make_unique<Scene>();
    view->resize(1000, 800);
    if (!view->openPdfFile(file)) {
        QTextStream(stderr) << "cannot open " << file << Qt::endl;
        return 1;
    }
    view->setNameFile(file);
    // Pages are addressed by key, so the first one is looked up in the page order rather than
    // assumed to be 0 or 1.
    view->loadScene(view->document()->pages().order().first());

    const QString ours = target.filePath(QStringLiteral("export.pdf"));
    QElapsedTimer timer;
    timer.start();
    if (!view->exportPdfFile(ours, QStringLiteral("PDF"))) {
        QTextStream(stderr) << "the export failed\n";
        return 1;
    }
    const qint64 first = timer.elapsed();
    timer.restart();
    // The same view exports once more to a second file, so the two times show what state kept from
    // the first run is worth.
    view->exportPdfFile(target.filePath(QStringLiteral("export-again.pdf")), QStringLiteral("PDF"));
    const qint64 again = timer.elapsed();

    const QString theirs = target.filePath(QStringLiteral("gs-pdfwrite.pdf"));
    ProcessOptions options;
    options.timeoutMs = 600000;
    timer.restart();
    // -dNOPAUSE and -dBATCH keep gs from waiting between pages and at its prompt after the last
    // one. Its time includes starting the process, whereas the exports above are called directly
    // from this one.
    runProcess(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                      QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-sOutputFile=") + theirs, file},
               options);
    const qint64 gs = timer.elapsed();

    // The words are read only after all timings are taken, so the pdftotext runs are in none of
    // them.
    const QStringList input = words(file);
    const QStringList exported = words(ours);
    const QStringList rewritten = words(theirs);
    // Whole-number division rounds sizes down: 1535 bytes show as 1 KiB.
    out << "pages: " << view->pageCount() << ", input " << QFileInfo(file).size() / 1024 << " KiB, "
        << input.size() << " words\n";
    out << "export to PDF (every page read, painted): " << first << " ms, " << QFileInfo(ours).size() / 1024
        << " KiB, " << exported.size() << " words, " << QString::number(kept(input, exported), 'f', 1)
        << "% of the input's distinct words\n";
    out << "export again: " << again << " ms\n";
    out << "gs pdfwrite: " << gs << " ms, " << QFileInfo(theirs).size() / 1024 << " KiB, " << rewritten.size()
        << " words, " << QString::number(kept(input, rewritten), 'f', 1) << "% of the input's distinct words\n";
    // VmHWM is Linux's peak resident size for a single process, so the memory of gs and pdftotext
    // is not part of it.
    out << "peak memory: " << procstatus::text("VmHWM:") << Qt::endl;
    return 0;
}

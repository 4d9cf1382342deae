// The view's benchmark program runs on a document and reports every phase.
#include "documenttestutil.h"

#include <QProcess>
#include <QtTest>

// Starts the benchmark as a separate process on a 30-page PDF and looks for a line from each phase
// in what it prints. A second run on a file that does not exist checks the failure code.
class TestSceneBench : public QObject {
    Q_OBJECT
private slots:
    void reportsEveryPhase()
    {
        QTemporaryDir dir;
        const QString file = doctest::writePdf(dir.filePath("pages.pdf"), 30);
        QProcess bench;
        bench.start(QStringLiteral(PDFEDITOR_BIN_DIR "/scene-bench"), {file, "6"});
        // Five minutes leave room for slow machines; the run renders real pages.
        QVERIFY(bench.waitForFinished(300000));
        const QString output = QString::fromUtf8(bench.readAllStandardOutput());
        // A failed run says what it printed, and how it ended.
        QVERIFY2(bench.exitStatus() == QProcess::NormalExit && bench.exitCode() == 0,
                 qPrintable(QString("exit %1 (%2)\n%3\n%4")
                                .arg(bench.exitCode())
                                .arg(bench.exitStatus() == QProcess::NormalExit ? "normal" : "crashed")
                                .arg(output, QString::fromUtf8(bench.readAllStandardError()).right(4000))));
        // These are matched as parts of the output, counts included but timings left out, so the
        // test does not depend on speed.
        for (const char *phase : {"pages: 30, thumbnails: 30", "open (pages built, thumbnails made): n 1",
                                  "first page shown", "change to a page shown for the first time: n 3",
                                  "change to a page already cached: n 3", "300-dpi renders: 4 for 4 pages",
                                  "text item added, changed away and back: n 1", "saved as the own format: n 1",
                                  "peak memory: "})
            QVERIFY2(output.contains(phase), qPrintable(output));

        QProcess missing;
        missing.start(QStringLiteral(PDFEDITOR_BIN_DIR "/scene-bench"), {dir.filePath("missing.pdf")});
        QVERIFY(missing.waitForFinished(30000));
        // An unreadable document must end with code 1, so a calling script can tell it from a
        // finished run.
        QCOMPARE(missing.exitCode(), 1);
    }
};

QTEST_MAIN(TestSceneBench)
#include "tst_scenebench.moc"

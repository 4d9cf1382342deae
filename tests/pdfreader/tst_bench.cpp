// The reader's benchmark program runs on a long document and reports every phase.
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QtTest>

// Prints a 150-page PDF into a temporary directory, runs the benchmark executable on it as a child
// process, and judges it by exit code and printed output alone. The output is searched for each
// phase's label and for counts that follow from the text drawn, not for timings, which vary. A
// second run on a path where no file was written must exit with 1.
class TestBench : public QObject {
    Q_OBJECT

private slots:
    void runsOnALongDocument()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("long.pdf");
        {
            // The scope ends the painter and then the writer, so the PDF is complete on disk
            // before the benchmark opens it.
            QPdfWriter writer(file);
            writer.setResolution(72);
            QPainter painter(&writer);
            for (int page = 1; page <= 150; ++page) {
                if (page > 1)
                    writer.newPage();
                painter.drawText(72, 100, QStringLiteral("Page %1 of the benchmark document").arg(page));
                painter.fillRect(72, 200, 200, 100, Qt::darkCyan);
            }
        }
        QProcess bench;
        bench.start(QStringLiteral(PDFEDITOR_BIN_DIR "/pdfreader-bench"), {"--words", file, "2"});
        QVERIFY(bench.waitForFinished(120000));
        const QString output = QString::fromUtf8(bench.readAllStandardOutput());
        QCOMPARE(bench.exitCode(), 0);
        // Each page's line has six words, "Page 2 of the benchmark document", hence 6 items on
        // page 2 and 150 * 6 = 900 in the document.
        for (const char *phase : {"pages: 150\n", "open: ", "page sizes: ", "words of every page: ", "(900 items), memory ",
                                  "fonts exported ", "thumbnails at 72 dpi: ",
                                     "page 2 at 300 dpi: ", "page 2 JSON: ", "(6 items)", "backgrounds of 20 pages: ",
                                     "their difference on white: ", "peak memory: "})
            QVERIFY2(output.contains(phase), qPrintable(output));

        QProcess broken;
        broken.start(QStringLiteral(PDFEDITOR_BIN_DIR "/pdfreader-bench"), {dir.filePath("missing.pdf")});
        QVERIFY(broken.waitForFinished(30000));
        QCOMPARE(broken.exitCode(), 1);
    }
};

QTEST_MAIN(TestBench)
#include "tst_bench.moc"

// The fidelity benchmark scores pages word by word against Poppler's own rendering.
#include "documenttestutil.h"

#include <QProcess>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString output;
};

Run bench(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(PDFEDITOR_BIN_DIR "/fidelity-bench"), args);
    Run run;
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
        run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }
    return run;
}

// Two pages of two words each, or with page 2's words left out.
QString writeWords(const QString &path, bool secondPageWords)
{
    QList<fixtures::PdfBuilder::Page> pages;
    for (int i = 1; i <= 2; ++i) {
        fixtures::PdfBuilder::Page page;
        if (i == 1 || secondPageWords)
            page.content = "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i) + ") Tj ET";
        page.content += " 0 0 1 rg 100 100 200 150 re f";
        pages << page;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(fixtures::PdfBuilder::document(pages)) > 0 ? path
                                                                                                 : QString();
}

} // namespace

class TestFidelityBench : public QObject {
    Q_OBJECT
private slots:
    void scores_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("expected");
        // Poppler against itself, through the view's scaling of its background: every word.
        QTest::newRow("control") << QStringList{"--control"} << QString()
                                 << QStringList{"page 2: 2 words, control 100.0%",
                                                "control total: 4 of 4 words faithful (100.0%)"};
        // A copy whose page 2 lost its words: that page's words are unfaithful, page 1's are not.
        QTest::newRow("against a damaged copy")
            << QStringList{"--against", "damaged"} << QString()
            << QStringList{"page 1: 2 words, against 100.0%", "page 2: 2 words, against 0.0%",
                           "against total: 2 of 4 words faithful (50.0%)",
                           "2 of 4  Helvetica (Type 1, not embedded)"};
        // A copy without page 2 at all counts its words as lost, not as unmeasured.
        QTest::newRow("against a shorter copy")
            << QStringList{"--against", "short"} << QString()
            << QStringList{"against total: 2 of 4 words faithful (50.0%)"};
        // The view and the exported PDF in one run, on the named pages only.
        QTest::newRow("view and export, one page") << QStringList() << QStringLiteral("2")
                                                  << QStringList{"pages 2-2 of 2", "page 2: 2 words, view ",
                                                                 "view total: ", " of 2 words faithful",
                                                                 "export total: "};
    }
    void scores()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, range);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString file = writeWords(dir.filePath("words.pdf"), true);
        QVERIFY(!writeWords(dir.filePath("damaged.pdf"), false).isEmpty());
        QVERIFY(!doctest::writePdf(dir.filePath("short.pdf"), 1).isEmpty());
        for (QString &option : options)
            if (option == "damaged" || option == "short")
                option = dir.filePath(option + ".pdf");
        QStringList args = options;
        args << file;
        if (!range.isEmpty())
            args << range;
        const Run run = bench(args);
        QCOMPARE(run.exitCode, 0);
        for (const QString &line : expected)
            QVERIFY2(run.output.contains(line), qPrintable(run.output));
    }

    void shownAndExportedPagesLookLikeThePdf()
    {
        // A user opens a page of body text and saves it as PDF: every word shows, and is
        // written, where and as large as the PDF draws it (a pixel off fails words this small).
        QTemporaryDir dir;
        fixtures::PdfBuilder::Page page;
        page.content = "BT /F1 10 Tf 72 700 Td (Body text in a sans face,) Tj ET "
                       "BT /F3 9 Tf 72 686 Td (and a line of smaller serif words.) Tj ET";
        const QString file = dir.filePath("body.pdf");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(fixtures::PdfBuilder::document({page})) > 0);
        out.close();
        const Run run = bench({file});
        QCOMPARE(run.exitCode, 0);
        for (const char *line : {"view total: 13 of 13 words faithful (100.0%)",
                                 "export total: 13 of 13 words faithful (100.0%)"})
            QVERIFY2(run.output.contains(line), qPrintable(run.output));
    }

    void refusesWhatItCannotMeasure()
    {
        QTemporaryDir dir;
        QCOMPARE(bench({dir.filePath("missing.pdf")}).exitCode, 1);
        QCOMPARE(bench({}).exitCode, 2);
        const QString file = writeWords(dir.filePath("words.pdf"), true);
        QCOMPARE(bench({file, "5-9"}).exitCode, 1);
    }
};

QTEST_MAIN(TestFidelityBench)
#include "tst_fidelitybench.moc"

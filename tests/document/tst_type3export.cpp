// Type 3 bitmap fonts written into a saved PDF as a font of outlines: each glyph drawn once
// for the document, placed as text, not one picture a glyph.
#include "pdfreader/type3fixture.h"

#include "document/document.h"
#include "documenttestutil.h"

#include <QPdfWriter>
#include <QProcess>
#include <QtTest>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestType3Export : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(doctest::openPageCache(m_dir.filePath("cache.sqlite")));
    }

    void glyphsAreWrittenOnceAndPlacedAsText()
    {
        const QString in = fixtures::write(m_dir.filePath("type3.pdf"), type3fixture::pdf(20, 6));
        const QString out = m_dir.filePath("saved.pdf");
        Document document;
        QVERIFY(document.openPdf(in).opened());
        {
            QPdfWriter writer(out);
            QVERIFY(document.paint(&writer, true, {}, nullptr));
        }
        // 6 pages of 2,400 glyphs each.
        const QStringList pictures = run("pdfimages", {"-list", out}).split('\n', Qt::SkipEmptyParts);
        qInfo("%d picture placements for 14,400 glyphs", int(pictures.size()) - 2);
        QVERIFY2(pictures.size() - 2 < 100, qPrintable(QString::number(pictures.size() - 2)));
        QVERIFY2(run("pdffonts", {out}).contains("Type3-"), qPrintable(run("pdffonts", {out})));
        const QString text = run("pdftotext", {"-f", "1", "-l", "1", in, "-"});
        const QString saved = run("pdftotext", {"-f", "1", "-l", "1", out, "-"});
        QCOMPARE(saved.simplified().remove(' '), text.simplified().remove(' '));

        // Drawn as the original at 300 dpi: the outlines follow the masks' pixels. The reader of
        // the original snaps a Type 3 glyph to its pixel grid, so a pixel may match one beside it.
        for (const QString &file : {in, out})
            run("pdftoppm", {"-r", "300", "-gray", "-f", "1", "-l", "1", "-singlefile", file, file});
        const QImage original(in + ".pgm"), written(out + ".pgm");
        QCOMPARE(written.size(), original.size());
        auto unmatched = [](const QImage &a, const QImage &b) {
            qint64 count = 0;
            for (int y = 1; y + 1 < a.height(); ++y)
                for (int x = 1; x + 1 < a.width(); ++x) {
                    const int value = qGray(a.pixel(x, y));
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx)
                            near = std::abs(value - qGray(b.pixel(x + dx, y + dy))) <= 128;
                    count += !near;
                }
            return count;
        };
        qint64 inked = 0;
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                inked += qGray(original.pixel(x, y)) < 128;
        QVERIFY(inked > 100000);
        const qint64 missing = unmatched(original, written), extra = unmatched(written, original);
        qInfo("of %lld inked pixels, %lld have no match in the saved page, %lld of it none in the original", inked,
              missing, extra);
        QVERIFY(missing + extra < inked / 200);
    }
};

QTEST_MAIN(TestType3Export)
#include "tst_type3export.moc"

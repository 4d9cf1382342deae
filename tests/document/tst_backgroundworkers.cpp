// Page backgrounds drawn ahead on worker threads, at the size they are kept at.
#include "document/backgroundworkers.h"
#include "pdfreader/cxpdfparser.h"
#include "pdfreader/pdffixtures.h"
#include "pdfreader/xpdfparser.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using fixtures::PdfBuilder;

// Lets the enum travel inside a QVariant, which addColumn and QFETCH need for the "output" column
// below.
Q_DECLARE_METATYPE(BackgroundWorkers::Output)

class TestBackgroundWorkers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_mixed; // drawn, opaque, text-only and landscape pages
    QString m_long;  // twelve drawn pages

    // Keeps the order of the page numbers given, because the workers let go of pages that stand
    // before the one taken.
    QVector<QPair<int, QSize>> wanted(const QString &file, const QList<int> &pages)
    {
        XpdfParser reader(file, QString(), QString());
        QVector<QPair<int, QSize>> list;
        for (int page : pages)
            list.append({page, keptBackgroundSize(reader.sizePage(page))});
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PdfBuilder::Page drawn;
        // The text matrix 0 1 -1 0 turns the words a quarter turn, so this page differs from the
        // one with upright words, which leaves no background at all.
        drawn.content = "1 0 0 rg 10 10 50 50 re f BT /F1 24 Tf 0 1 -1 0 300 300 Tm (Upwards) Tj ET";
        PdfBuilder::Page opaque;
        // The first fill runs from corner to corner, so no pixel stays see-through; the alpha
        // check for page 2 rests on that.
        opaque.content = "0.9 0.9 0.8 rg 0 0 612 792 re f 0 0 1 rg 100 100 80 80 re f";
        PdfBuilder::Page words;
        words.content = "BT /F1 12 Tf 100 600 Td (Only words) Tj ET";
        PdfBuilder::Page landscape = drawn;
        landscape.mediaBox = "0 0 842 595";
        // The order here fixes the page numbers the tests use: 1 drawn, 2 opaque, 3 words only, 4
        // landscape.
        m_mixed = fixtures::write(m_dir.filePath("mixed.pdf"), PdfBuilder::document({drawn, opaque, words, landscape}));
        QList<PdfBuilder::Page> many;
        for (int i = 0; i < 12; ++i)
            many << drawn;
        m_long = fixtures::write(m_dir.filePath("long.pdf"), PdfBuilder::document(many));
        QVERIFY(!m_mixed.isEmpty() && !m_long.isEmpty());
    }

    void keptSize()
    {
        // The page's size in screen pixels, truncated, plus one.
        QCOMPARE(keptBackgroundSize(QSizeF(816.0, 1056.0)), QSize(817, 1057));
        // 793.7 is cut to 793 and becomes 794, 1122.5 becomes 1123. Rounding up would give the
        // same here; the whole numbers above, 816 to 817, tell the two rules apart.
        QCOMPARE(keptBackgroundSize(QSizeF(793.7, 1122.5)), QSize(794, 1123));
    }

    void drawsEachPageAsTheReaderDoes_data()
    {
        QTest::addColumn<BackgroundWorkers::Output>("output");
        QTest::newRow("picture and PNG") << BackgroundWorkers::ImageAndPng;
        QTest::newRow("picture only") << BackgroundWorkers::ImageOnly;
        QTest::newRow("PNG only") << BackgroundWorkers::PngOnly;
    }
    void drawsEachPageAsTheReaderDoes()
    {
        QFETCH(BackgroundWorkers::Output, output);
        // The landscape page comes first, so a size or result matched by position instead of page
        // number would show up. The pages are taken in this same order, as taking a later one
        // drops those before it.
        const QVector<QPair<int, QSize>> pages = wanted(m_mixed, {4, 1, 2, 3});
        BackgroundWorkers workers(m_mixed, QString(), QString(), pages, 3, output);
        XpdfParser reader(m_mixed, QString(), QString());
        for (const auto &p : pages) {
            const BackgroundPage got = workers.take(p.first);
            QVERIFY2(!got.failed(), qPrintable(got.error));
            bool transparent = false;
            const QImage expected = reader.getPageSized(p.first, p.second, &transparent);
            QCOMPARE(got.transparent, transparent);
            QCOMPARE(got.transparent, p.first == 3); // the page of upright words draws nothing
            // A transparent page brings neither a picture nor a PNG, whichever output was asked
            // for, so the checks that depend on the output are skipped.
            if (got.transparent) {
                QVERIFY(got.image.isNull());
                QVERIFY(got.png.isEmpty());
                continue;
            }
            QCOMPARE(got.image.isNull(), output == BackgroundWorkers::PngOnly);
            QCOMPARE(got.png.isEmpty(), output == BackgroundWorkers::ImageOnly);
            if (!got.image.isNull())
                QCOMPARE(got.image, expected);
            if (!got.png.isEmpty()) {
                QBuffer buffer;
                buffer.setData(got.png);
                QImageReader png(&buffer, "PNG");
                const QImage decoded = png.read();
                QCOMPARE(decoded.size(), p.second);
                // The decoded PNG may have another pixel format than the reader's picture, and
                // QImage counts differing formats as unequal, so it is converted first.
                QCOMPARE(decoded.convertToFormat(expected.format()), expected);
                // An opaque page carries no alpha channel.
                QCOMPARE(decoded.hasAlphaChannel(), p.first != 2);
            }
        }
        // Taken once: a second take has nothing left.
        QVERIFY(workers.take(3).failed());
    }

    void staysWithinItsLeadAndDropsPagesPassedOver()
    {
        QList<int> all;
        for (int page = 1; page <= 12; ++page)
            all << page;
        BackgroundWorkers workers(m_long, QString(), QString(), wanted(m_long, all), 2,
                                  BackgroundWorkers::ImageAndPng, 3);
        // Drawing goes on in other threads, so the count is compared once they are idle. With a
        // lead of 3 they stop at three finished pages although twelve are wanted.
        QTRY_VERIFY(workers.idle());
        QCOMPARE(workers.held(), 3);
        QVERIFY(!workers.take(1).failed());
        QTRY_VERIFY(workers.idle());
        QCOMPARE(workers.held(), 3); // pages 2 to 4
        QVERIFY(!workers.take(7).failed()); // 2 to 6 are passed over and let go
        QTRY_VERIFY(workers.idle());
        QCOMPARE(workers.held(), 3); // pages 8 to 10
        QVERIFY(workers.take(5).failed());
        const BackgroundPage missing = workers.take(13);
        QVERIFY(missing.error.contains("13"));
        // Pages 8 to 10 are held already; each take makes room for one more, so 11 and 12 follow
        // and nothing is left after the last.
        for (int page = 8; page <= 12; ++page)
            QVERIFY(!workers.take(page).failed());
        QTRY_VERIFY(workers.idle());
        QCOMPARE(workers.held(), 0);
    }

    void pageStoppedByTheTimeLimitIsEmptyWithTheReason()
    {
        // Operators before the fill give the renderer its chances to stop.
        PdfBuilder::Page slow;
        slow.content = QByteArray("q Q\n").repeated(40) + "0 0 1 rg 0 0 612 792 re f";
        const QString file = fixtures::write(m_dir.filePath("slow.pdf"), PdfBuilder::document({slow, slow}));
        // The limit is shared by all readers in the process, so it is remembered and put back;
        // otherwise the later tests would draw with no time at all.
        const int limit = CXpdfParser::pageTimeLimit();
        CXpdfParser::setPageTimeLimit(0);
        BackgroundPage got;
        {
            // The block ends the workers before the limit is restored, so page 2 cannot be drawn
            // under the normal limit; the result lives outside the block.
            BackgroundWorkers workers(file, QString(), QString(), wanted(file, {1, 2}), 1);
            got = workers.take(1);
        }
        CXpdfParser::setPageTimeLimit(limit);
        QVERIFY(got.image.isNull());
        QVERIFY(got.png.isEmpty());
        // A stopped page must not pass for an empty one, which would be transparent and without an
        // error.
        QVERIFY(!got.transparent);
        QVERIFY2(got.error.contains("Page 1"), qPrintable(got.error));
    }

    void documentThatDoesNotOpenSaysSo()
    {
        const QString locked = m_dir.filePath("locked.pdf");
        QVERIFY(fixtures::run("qpdf", {"--encrypt", "us3r", "own3r", "256", "--", m_long, locked}));
        // The constructor gives no answer about the password; the failure comes with the first
        // page taken.
        BackgroundWorkers wrong(locked, QString(), QString("nope"), {{1, QSize(100, 100)}}, 1);
        QVERIFY(wrong.take(1).failed());
        BackgroundWorkers right(locked, QString(), QString("us3r"), {{1, QSize(100, 100)}}, 1);
        const BackgroundPage page = right.take(1);
        QVERIFY2(!page.failed(), qPrintable(page.error));
        // The picture has the size from the list, not the page's own proportions.
        QCOMPARE(page.image.size(), QSize(100, 100));
    }

    void closesWhileDrawing()
    {
        // Destroyed with pages in flight and most not drawn: returns, nothing leaks or hangs.
        QList<int> all;
        for (int page = 1; page <= 12; ++page)
            all << page;
        BackgroundWorkers workers(m_long, QString(), QString(), wanted(m_long, all), 4);
        // Waiting for one page makes sure that drawing has begun before the destructor runs at the
        // end of the slot.
        QVERIFY(!workers.take(1).failed());
    }
};

QTEST_MAIN(TestBackgroundWorkers)
#include "tst_backgroundworkers.moc"

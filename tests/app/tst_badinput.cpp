// Damaged and hostile files opened in the real main window, from File > Open and from the
// command line: each ends in one clear message naming the reason, or in a document, with no
// empty tab left behind, memory under a gigabyte and a window that still opens a good file.
#include "app/editorwidget.h"
#include "app/mainwindow.h"
#include "core/settingshandler.h"
#include "view/scene.h"
#include "pdfreader/fontfixture.h"
#include "pdfreader/pdffixtures.h"
#include "support/giffixture.h"
#include "support/pngfixture.h"
#include "support/peakmemory.h"
#include "support/scriptedprompts.h"
#include "support/tifffixture.h"

#include <QAction>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using peakmemory::peakRssMb;
using peakmemory::resetPeakRss;

QByteArray smallPng()
{
    QImage image(2, 2, QImage::Format_Grayscale8);
    image.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small good PNG with, after its picture data, a text chunk claiming about a gigabyte.
QByteArray pngWithGiantChunk()
{
    const QByteArray png = smallPng();
    return png.left(png.size() - 12) + pngfixture::be32(0x3ffffff0u) + "tEXtComment";
}

QByteArray orvane(const QList<QByteArray> &pages)
{
    QJsonArray doc;
    for (const QByteArray &page : pages)
        doc.append(QString::fromUtf8(page));
    return QJsonDocument(QJsonObject{{"doc", doc}}).toJson();
}

QByteArray orvanePage(const QByteArray &backgroundPng)
{
    const QJsonArray scene{QJsonObject{{"type", 65541}, {"id", 1}, {"pixmap", QString::fromLatin1(backgroundPng.toBase64())}}};
    return QJsonDocument(QJsonObject{{"scene", scene}, {"scenerectW", 200}, {"scenerectH", 100}}).toJson();
}

// One page drawing a 2 x 2 picture under the given matrix.
QByteArray pdfDrawingPicture(const QByteArray &matrix)
{
    fixtures::PdfBuilder b;
    const int image = b.addStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  QByteArray("\x00\xff\xff\x00", 4));
    fixtures::PdfBuilder::Page page;
    page.content = "q " + matrix + " cm /Im0 Do Q";
    page.extraResources = "/XObject << /Im0 " + fixtures::PdfBuilder::ref(image) + " >>";
    return fixtures::PdfBuilder::document({page}, QByteArray(), QByteArray(), &b);
}

QByteArray pdfClaimingPages(qint64 count)
{
    fixtures::PdfBuilder b;
    const int catalog = b.reserve();
    const int pages = b.reserve();
    const int content = b.addStream(QByteArray(), "0 0 m 10 10 l S");
    const int page = b.add("<< /Type /Page /Parent " + fixtures::PdfBuilder::ref(pages)
                           + " /MediaBox [0 0 200 200] /Contents " + fixtures::PdfBuilder::ref(content) + " >>");
    b.set(pages, "<< /Type /Pages /Kids [" + fixtures::PdfBuilder::ref(page) + "] /Count " + QByteArray::number(count) + " >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + fixtures::PdfBuilder::ref(pages) + " >>");
    return b.build(catalog);
}

QByteArray realPdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("page %1 of a real document").arg(i + 1));
        painter.fillRect(200, 300, 2000, 1500, QColor(40 * i % 255, 90, 160));
    }
    painter.end();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString goodPdf;

    static QTabWidget *tabs(MainWindow &w) { return w.findChild<QTabWidget *>("tabWidget"); }

    QString make(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        if (!QFile::exists(path))
            fixtures::write(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        goodPdf = dir.filePath("good.pdf");
        QVERIFY(!realPdf(goodPdf, 2).isEmpty());
    }

    void init()
    {
        settings::SettingsHandler::instance()->load();
        settings::SettingsHandler::instance()->setLoadLevel(1);
    }

    void openBadFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: made by the row's own step below
        QTest::addColumn<int>("pages");          // 0: refused
        // Words of the reason (the loaders' own may be translated), in the refusal or in the
        // warning of a document that opens.
        QTest::addColumn<QString>("reason");

        const QByteArray half = realPdf(dir.filePath("whole.pdf"), 6);
        QByteArray random(64 * 1024, '\0');
        QRandomGenerator generator(24);
        for (char &c : random)
            c = char(generator.bounded(256));
        const QByteArray good = orvanePage(smallPng());

        // A damaged PDF is offered a repair, declined here; the question says what is wrong.
        const QString damagedPdf = "was corrupted";
        const struct {
            const char *row, *name;
            QByteArray content;
            int pages;
            QString reason;
        } rows[] = {
            {"zero-byte PDF", "empty.pdf", QByteArray(""), 0, damagedPdf},
            {"random bytes named .pdf", "random.pdf", random, 0, damagedPdf},
            {"PNG named .pdf", "picture.pdf", smallPng(), 0, damagedPdf},
            {"first half of a real PDF", "half.pdf", half.left(half.size() / 2), 0, damagedPdf},
            {"folder", "folder", QByteArray(), 0, "It is a folder, not a file."},
            {"page tree claiming a billion pages", "billion.pdf", pdfClaimingPages(1000000000), 0, "No page"},
            {"100 MB of zeros named .pdf", "zeros.pdf", QByteArray(), 0, damagedPdf},
            {"PNG of 30000 x 30000", "huge.png", pngfixture::declaring(30000, 30000), 0, "30000 x 30000"},
            {"TIFF of 100000 directories", "many.tif", tifffixture::sharedStrip(100000, 1, 1, QByteArray(1, '\0'), 1), 0,
             "768"},
            {"own format declaring a 2 GB picture", "huge.orvane", orvane({orvanePage(pngfixture::declaring(30000, 20000)), good}), 2,
             "30000 x 20000"},
            {"own format with a damaged page", "damaged.orvane", orvane({good, "{\"scene\": [ {\"ty", good}), 2,
             "1 damaged page(s) were left out."},
            {"own format with a background picture cut short", "cutpicture.orvane",
             orvane({good, orvanePage(smallPng().left(smallPng().size() / 2))}), 2, "cut short or damaged"},
            {"own format with an item of an unknown type", "unknownitem.orvane",
             orvane({R"({"scene": [{"type": 70000, "id": 2}], "scenerectW": 200, "scenerectH": 100})"}), 1,
             "does not know"},
            {"own format with a text item without its text", "textless.orvane",
             orvane({R"({"scene": [{"type": 65539, "id": 2, "pos.x": 5}], "scenerectW": 200, "scenerectH": 100})"}), 1,
             "without their text"},
            {"own format with a page without a size", "unsized.orvane", orvane({R"({"scene": []})"}), 1, QString()},
            {"PNG with a chunk claiming a gigabyte", "chunk.png", pngWithGiantChunk(), 0, "1073741808"},
            {"own format with that PNG", "chunk.orvane", orvane({orvanePage(pngWithGiantChunk())}), 1, "1073741808"},
            {"PDF drawing a picture under an enormous skew", "skew.pdf",
             pdfDrawingPicture("100 100000000000000000000 0 100 50 50"), 1, QString()},
            {"TIFF of six 10000 x 10000 grey frames", "frames.tif", QByteArray(), 0,
             "768"},
            // Every glyph repeats one of 32000 points; the words stay in the page picture.
            {"TrueType font of 2,000 glyphs x 32,000 points", "glyphs2000.pdf",
             fontfixture::pdf(fontfixture::trueType(2000, 32000), fontfixture::Embedding::TrueType, "Hello"), 1, "cost more"},
            {"CID font reaching 65,535 such glyphs", "glyphs65535.pdf",
             fontfixture::pdf(fontfixture::trueType(65535, 32000), fontfixture::Embedding::CidTrueType, "Hello"), 1, "cost more"},
            // Fonts whose cost a few kilobytes hide: a program shared by many entries, many programs,
            // glyphs running deep subroutine trees, streams that inflate to gigabytes.
            {"two font entries sharing one maximum-size TrueType program", "shared2.pdf",
             fontfixture::sharedProgramPdf(fontfixture::trueType(150, 32000), fontfixture::Embedding::TrueType, 2, "Hello"),
             1, QString()},
            {"sixty font entries sharing it", "shared60.pdf",
             fontfixture::sharedProgramPdf(fontfixture::trueType(150, 32000), fontfixture::Embedding::TrueType, 60, "Hello"),
             1, QString()},
            {"twelve distinct maximum-size TrueType programs", "distinct12.pdf",
             fontfixture::programsPdf(fontfixture::trueTypes(12, 150, 32000), fontfixture::Embedding::TrueType, "Hello"),
             1, "need more room"},
            {"CID CFF font of 100 glyphs running deep subroutine trees", "cidcff.pdf",
             fontfixture::pdf(fontfixture::cidCff(100), fontfixture::Embedding::CidCff, fontfixture::cidLetters(100)), 1,
             "cost more"},
            {"Type1C font of 94 such glyphs", "type1c.pdf",
             fontfixture::pdf(fontfixture::cff(94), fontfixture::Embedding::Type1C, fontfixture::letters(94)), 1,
             "cost more"},
            {"Type 1 font of 26 such glyphs", "type1.pdf",
             fontfixture::pdf(fontfixture::type1(26), fontfixture::Embedding::Type1, fontfixture::letters(26)), 1,
             "cost more"},
            {"Type 1 program inflating to 1 GB", "bomb1.pdf", fontfixture::bombPdf(fontfixture::Bomb::FontFile, 1LL << 30),
             1, "unpack to more"},
            {"TrueType program inflating to 3 GB", "bomb2.pdf",
             fontfixture::bombPdf(fontfixture::Bomb::FontFile2, 3LL << 30), 1, "unpack to more"},
            {"CFF program inflating to 1 GB", "bomb3.pdf", fontfixture::bombPdf(fontfixture::Bomb::FontFile3, 1LL << 30),
             1, "unpack to more"},
            {"ToUnicode map inflating to 1 GB", "bombmap.pdf",
             fontfixture::bombPdf(fontfixture::Bomb::ToUnicode, 1LL << 30), 1, "unpack to more"},
            {"CMap inflating to 1 GB", "bombcmap.pdf", fontfixture::bombPdf(fontfixture::Bomb::EncodingCMap, 1LL << 30),
             1, "unpack to more"},
            {"CID-to-glyph map inflating to 1 GB", "bombcid.pdf",
             fontfixture::bombPdf(fontfixture::Bomb::CidToGidMap, 1LL << 30), 1, "unpack to more"},
            // Found by fuzzing: the kit makes every entry of a page's fonts, reading its maps whole,
            // at every drawing; a CMap may use another, and that one the first.
            {"forty font entries sharing a CID-to-glyph map inflating to 30 MB", "sharedmap.pdf",
             fontfixture::bombPdf(fontfixture::Bomb::CidToGidMap, 30 << 20, 40), 1, "unpack to more"},
            {"CMap that uses itself", "cmaploop.pdf", fontfixture::usedCMapsPdf(1, true), 1, "unpack to more"},
            {"CMap using one that inflates to 1 GB", "cmapbomb.pdf", fontfixture::usedCMapsPdf(2, false, 1LL << 30),
             1, "unpack to more"},
            // Found by fuzzing: a frame its file could not hold, which the image library decodes whole.
            {"TIFF of 200 bytes declaring 8970 x 2560 pixels", "cut.tif",
             tifffixture::sharedStrip(1, 8970, 2560,
                                      QByteArray::fromHex("8000204007fbfe070784426150b86436130587446251385c4229178c"
                                                          "4322d198e37237e4f21d904419246a0d25944564f299640e472d944be6"
                                                          "11c808"),
                                      5),
             0, "8970 x 2560"},
            // One pixel, which Qt reports as the size, on a screen Qt's reader allocates whole (1 GB).
            {"GIF of 33 bytes with a screen of 18000 x 14136", "screen.gif", giffixture::screen(18000, 14136), 0,
             "18000 x 14136"},
            {"own format with that GIF as background", "screen.orvane",
             orvane({orvanePage(giffixture::screen(18000, 14136)), good}), 2, "18000 x 14136"},
            // Found by fuzzing: Qt reads a file named .gif as GIF whatever it starts with, and spends
            // its time on the canvas even when the image in it has no area.
            {"file named .gif that is not GIF", "named.gif",
             QByteArray::fromHex("000000000000ff2e2e2e2e2e222c0a222e2e2e2e2e2e2e2e2e2e2e2e2e2e"), 0, "12031 x 11822"},
            {"GIF whose image has no height", "flat.gif",
             QByteArray::fromHex("474946383900ff29001b0c03002c522100002104000000000000003b"), 0,
             QString::fromUtf8("повреждено")},
        };
        for (const auto &r : rows)
            for (const char *way : {"menu", "command line"})
                QTest::newRow(qPrintable(QString("%1 / %2").arg(r.row, way)))
                    << QString(r.name) << r.content << r.pages << r.reason;
    }

    void openBadFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, pages);
        QFETCH(QString, reason);
        const bool menu = QString(QTest::currentDataTag()).endsWith("/ menu");
        QString path = dir.filePath(name);
        if (name == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (name == "zeros.pdf") {
            QFile zeros(path);
            QVERIFY(zeros.open(QIODevice::WriteOnly) && zeros.resize(100 * 1024 * 1024));
        } else if (name == "frames.tif") {
            if (!QFile::exists(path)) {
                // Deflate as TIFF stores it: a zlib stream, which is what qCompress makes after its length.
                const QByteArray strip = qCompress(QByteArray(10000 * 10000, '\0'), 9).mid(4);
                make(name, tifffixture::sharedStrip(6, 10000, 10000, strip, 8));
            }
        } else {
            make(name, content);
        }

        ScriptedPrompts prompts;
        ScriptedFileDialogs files;
        MainWindow w;
        resetPeakRss();
        QElapsedTimer clock;
        clock.start();
        // The window answers while the document opens: its events are seen every so often. How
        // long it went without is told in the log, not asserted (a loaded machine says little).
        QElapsedTimer sinceLastTurn;
        sinceLastTurn.start();
        qint64 longestWait = 0;
        QTimer turns;
        connect(&turns, &QTimer::timeout, [&] { longestWait = std::max(longestWait, sinceLastTurn.restart()); });
        turns.start(20);
        if (menu) {
            files.answers.enqueue({path});
            w.findChild<QAction *>("actionOpen")->trigger();
        } else {
            w.openFile(path);
        }
        turns.stop();
        longestWait = std::max(longestWait, sinceLastTurn.elapsed());
        const qint64 peak = peakRssMb();
        // Told, not asserted: the figures of the run for whoever reads the log.
        qInfo("%lld ms, peak memory %lld MB, longest wait for the window %lld ms", clock.elapsed(), peak, longestWait);

        QStringList criticals, warnings, all;
        for (const prompt::Message &m : prompts.messages) {
            all << m.text;
            if (m.kind == prompt::Kind::Critical)
                criticals << m.text;
            else if (m.kind == prompt::Kind::Warning)
                warnings << m.text;
        }
        if (pages == 0) {
            QCOMPARE(criticals.size(), 1);
            QVERIFY2(criticals.first().contains(path), qPrintable(criticals.first()));
            QVERIFY2(all.join('\n').contains(reason), qPrintable(all.join('\n')));
            QCOMPARE(tabs(w)->count(), 0);
        } else {
            QVERIFY2(criticals.isEmpty(), qPrintable(criticals.join('\n')));
            QCOMPARE(tabs(w)->count(), 1);
            auto *editor = qobject_cast<EditorWidget *>(tabs(w)->widget(0));
            QCOMPARE(editor->scene()->pageCount(), pages);
            if (reason.isEmpty()) {
                QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            } else {
                QCOMPARE(warnings.size(), 1);
                QVERIFY2(warnings.first().contains(reason), qPrintable(warnings.first()));
            }
        }
        QVERIFY2(peak < 1024, qPrintable(QString("peak memory %1 MB").arg(peak)));
        // Fonts the document brought take no more than one document may add; a fresh home each row.
        QDir fonts(QDir::homePath() + "/.config/orvane-pdf/fonts");
        qint64 fontBytes = 0;
        for (const QFileInfo &font : fonts.entryInfoList(QDir::Files | QDir::Hidden))
            fontBytes += font.size();
        QVERIFY2(fontBytes <= 16 * 1024 * 1024, qPrintable(QString("%1 bytes of fonts").arg(fontBytes)));
        fonts.removeRecursively();

        // The window still works.
        prompts.messages.clear();
        const int before = tabs(w)->count();
        w.openFile(goodPdf);
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(tabs(w)->count(), before + 1);
        QCOMPARE(qobject_cast<EditorWidget *>(tabs(w)->currentWidget())->scene()->pageCount(), 2);
    }
};

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"

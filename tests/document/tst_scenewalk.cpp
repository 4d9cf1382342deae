// Operations over all pages: the own document file, headers and footers, margins, page
// strips and search.
#include "documenttestutil.h"

#include "view/scene.h"
#include "pdfreader/xpdfparser.h"
#include "loaderpages.h"
#include "scene/graphicsscene.h"
#include "scene/itemjson.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPluginLoader>
#include <QPrinter>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Runs whole documents through the operations that visit many pages: saving, printing, stamping
// headers, margin guides, strips and search. Each test makes its own Scene, fills it with keyed
// blank pages or a small PDF, and changes pages with show(), which puts the old page away before
// loading the next. Results are read from the saved file, from signals, and from the counters
// renders() and itemsBuilt(). Several tests do the same work twice, on pages never shown and on
// pages shown first, and compare the two; the helpers here strip what may differ between them,
// such as item ids.
GraphicsScene *show(Scene &view, qint64 key)
{
    view.clearScene(view.currentPageKey());
    view.loadScene(key);
    return view.getGraphicsScene();
}

// Adds the item through the undo stack, as an edit would, and then finds it on the page by its id.
// The item built here is destroyed on return, so its own pointer must not be handed out.
QGraphicsItem *addItem(GraphicsScene *page, const char *json, const QPointF &pos)
{
    std::unique_ptr<QGraphicsItem> made(itemFromJson(QJsonDocument::fromJson(json).object()));
    const qulonglong id = itemId(made.get());
    page->pushCommand(new AddCommand("Item", made.get(), page, pos));
    return findItemById(page, id);
}

QStringList headerTexts(GraphicsScene *page)
{
    QStringList texts;
    // Ascending order lists items from the bottom of the stack to the top, which gives the texts a
    // fixed order that callers can compare.
    for (QGraphicsItem *item : page->items(Qt::AscendingOrder)) {
        if (item->type() == TextItem::Type && static_cast<TextItem *>(item)->isKolontitul())
            texts << static_cast<TextItem *>(item)->toPlainText().remove(QChar(0x200B));
    }
    return texts;
}

int guideCount(GraphicsScene *page)
{
    int count = 0;
    // Counts plain line items of any origin, so it gives the number of guides just on pages that
    // hold no other line items.
    for (QGraphicsItem *item : page->items())
        count += item->type() == QGraphicsLineItem::Type;
    return count;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file; callers compare
    // with content that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of an own file, with the ids of empty backgrounds (new on every showing) left out.
QList<QJsonArray> withoutBackgroundIds(const QByteArray &file)
{
    QList<QJsonArray> pages;
    // Each entry of "doc" is a string that holds a JSON document of its own, so a page has to be
    // parsed a second time.
    for (const QJsonValue &text : QJsonDocument::fromJson(file).object().value("doc").toArray()) {
        QJsonArray items = QJsonDocument::fromJson(text.toString().toUtf8()).object().value("scene").toArray();
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            if (item.value("type").toInt() == 65541)
                item.remove("id");
            // Qt's JSON objects are values: the changed copy must be put back into the array, or
            // the removal is lost.
            items[i] = item;
        }
        pages << items;
    }
    return pages;
}

// Every page of an own file as showing it builds it: item ids left out, pictures as their pixels.
// The background picture of each page of an own file, as written.
QStringList writtenBackgrounds(const QString &path)
{
    QStringList pictures;
    for (const QJsonValue &page : QJsonDocument::fromJson(readAll(path)).object().value("doc").toArray()) {
        // Starts empty for each page, so a page without a background still gets an entry and the
        // list stays in step with the page order.
        QString picture;
        for (const QJsonValue &item : QJsonDocument::fromJson(page.toString().toUtf8()).object().value("scene").toArray()) {
            if (item.toObject().value("type").toInt() == 65541)
                picture = item.toObject().value("pixmap").toString();
        }
        pictures << picture;
    }
    return pictures;
}

QStringList builtPages(const QString &path)
{
    // A view of its own loads the file, so nothing comes from the view that saved it. Each page is
    // shown and written out again, which compares what a user would see and not how the file puts
    // it.
    Scene view;
    QStringList pages;
    // A file that does not load gives an empty list. Two such lists would be equal, so callers
    // check the number of pages too.
    if (!view.loadJsonFile(path))
        return pages;
    for (qint64 key : view.document()->pages().order()) {
        QJsonObject page = QJsonDocument::fromJson(show(view, key)->toJson(view.getRotatePage(key))).object();
        QJsonArray items = page.value("scene").toArray();
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            // Ids are dropped because the same page built from two files may carry different ones.
            item.remove("id");
            if (item.contains("pixmap")) {
                QImage image;
                image.loadFromData(QByteArray::fromBase64(item.value("pixmap").toString().toLatin1()));
                // Pictures are compared by their pixels, since equal pictures can be encoded in
                // different ways. One common format is needed first; at four bytes a pixel its
                // rows also have no padding that could disturb the hash.
                image = image.convertToFormat(QImage::Format_ARGB32);
                const QByteArray bits(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
                item.insert("pixmap", QString(QCryptographicHash::hash(bits, QCryptographicHash::Md5).toHex()));
            }
            items[i] = item;
        }
        page.insert("scene", items);
        pages << QString::fromUtf8(QJsonDocument(page).toJson());
    }
    return pages;
}

// Three pages: words; words and a picture; and a word whose middle letter is raised.
QString mixedPdf(const QString &path)
{
    fixtures::PdfBuilder b;
    // Two by two pixels of three bytes make 12 bytes. The length is passed because the data
    // contains zero bytes, and a plain string would end at the first of them.
    const int image = b.addStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                  "/BitsPerComponent 8",
                                  QByteArray("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00", 12));
    QList<fixtures::PdfBuilder::Page> pages;
    for (int i = 0; i < 3; ++i)
        pages << fixtures::PdfBuilder::Page();
    pages[0].content = "BT /F1 24 Tf 72 700 Td (Page one) Tj ET";
    pages[1].content = "BT /F1 24 Tf 72 700 Td (Page two) Tj ET q 200 0 0 100 100 300 cm /Im1 Do Q";
    // The picture is drawn 200 wide and 100 high at 100, 300. Its reference points into the
    // builder that is handed to document() below, so both end up in one file.
    pages[1].extraResources = "/XObject << /Im1 " + fixtures::PdfBuilder::ref(image) + " >>";
    // The text rise of 7 lifts the 2 above the line between x and y, and 0 puts it back. The
    // searches use this to see where words are split.
    pages[2].content = "BT /F1 20 Tf 72 700 Td (x) Tj 7 Ts (2) Tj 0 Ts (y) Tj ET BT /F1 24 Tf 72 600 Td (Page 3) Tj ET";
    return fixtures::write(path, fixtures::PdfBuilder::document(pages, QByteArray(), QByteArray(), &b));
}

// Each page's hits as (text, id) in the order found, ids as the page built shows them.
QList<QStringList> hitTexts(const SearchResults &results)
{
    QList<QStringList> pages;
    for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
        // A list begins with the page key, followed by the hit texts in order. The ids are not
        // taken in, so hits from two separate documents can be compared.
        QStringList texts{QString::number(it.key())};
        for (const auto &hit : it.value())
            texts << hit.second;
        pages << texts;
    }
    return pages;
}

} // namespace

class TestSceneWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void ownFileRoundTrip();
    void pagesAreWrittenWithNoPageOnScreen();
    void pdfPagesAreDrawnOnceEachInAWalk();
    void emptyDocumentWritesAnEmptyObject();
    void printingPaintsEveryPage();
    void cancelLeavesTheOldFile();
    void failedWriteLeavesTheOldFile();
    void headersAndFootersFollowTheRange();
    void stampingAgainDoesNotDouble();
    void headersOfAReopenedDocumentAreRemoved();
    void marginsShownAndHidden();
    void strips_data();
    void strips();
    void stripOutOfRangeLeavesThePixmap();
    void searchFindsPagesAndSelects();
    void unshownPagesAreWrittenWithoutBeingBuilt_data();
    void unshownPagesAreWrittenWithoutBeingBuilt();
    void searchFindsWordsOnPagesNeverShown();
    void stampingPagesNeverShownSavesWhatStampingShownPagesSaves();
    void searchOfPagesNeverShownFindsWhatShownPagesGive_data();
    void searchOfPagesNeverShownFindsWhatShownPagesGive();

private:
    // Shared by the tests for their files, so each one picks file names that do not get in the way
    // of another; it also holds the page cache.
    QTemporaryDir dir;
};

void TestSceneWalk::initTestCase()
{
    // Opened once, before the first view, and used by each Scene made in this run.
    QVERIFY(doctest::openPageCache(dir.filePath("cache.sqlite")));
    registerPageMetaTypes();
}

void TestSceneWalk::ownFileRoundTrip()
{
    Scene view;
    for (qint64 key = 1; key <= 3; ++key)
        view.addPage(key);
    const QGraphicsItem *rect = addItem(show(view, 1), R"({"type":65538,"rect.w":40,"rect.h":30})", {50, 60});
    // The id is kept as a number because page 1 is put away on the next line, and the pointer may
    // not outlive that.
    const qulonglong rectId = itemId(const_cast<QGraphicsItem *>(rect));
    addItem(show(view, 2), R"({"type":65539,"text":"second"})", {70, 80});
    view.rotatePage(2, 90);
    view.movingPage(1, 3); // order 3, 2, 1
    view.showFields(true);
    // Four guides, one for each margin, are on screen during the save, so it can be checked that
    // they stay out of the file.
    QCOMPARE(guideCount(view.getGraphicsScene()), 4);

    const QString path = dir.filePath("three.orvane");
    QVERIFY(view.saveJsonFile(path));
    const QByteArray written = readAll(path);
    QCOMPARE(written, QJsonDocument::fromJson(written).toJson()); // the indented JSON layout
    QCOMPARE(view.currentPageKey(), 2);           // the page on screen is shown again
    QCOMPARE(guideCount(view.getGraphicsScene()), 4); // with its guides

    // The file is read back by the loader plugin rather than by Scene, which checks the file
    // against a second reader.
    QPluginLoader plugin(QStringLiteral(PDFEDITOR_PLUGIN_DIR "/libloader-json.so"));
    LoaderPages *loader = qobject_cast<LoaderPages *>(plugin.instance());
    QVERIFY2(loader, qPrintable(plugin.errorString()));
    QCOMPARE(loader->loadFile(path, QSizeF(592, 842)), 3);
    // The map is copied out of the loader, so the pages stay readable here whatever clearPages()
    // does to the loader's own.
    const QMap<int, QVariant> pages = *loader->getPages();
    // The file follows the page order 3, 2, 1. Position 1 is therefore page 2, turned by 90 and
    // holding the text, and position 2 is page 1 with the rectangle.
    const QList<int> rotations{0, 90, 0};
    for (int i = 0; i < 3; ++i) {
        const JsonPagePair pair = pages.value(i).value<JsonPagePair>();
        QCOMPARE(pair.first, QSizeF(592, 842));
        const QJsonObject page = QJsonDocument::fromJson(pair.second).object();
        QCOMPARE(page.value("sceneRotate").toInt(), rotations.at(i));
        QSet<int> types;
        for (const QJsonValue &item : page.value("scene").toArray())
            types << item.toObject().value("type").toInt();
        QVERIFY(types.contains(65541)); // the background travels with the page
        QCOMPARE(types.contains(65538), i == 2);
        QCOMPARE(types.contains(65539), i == 1);
        if (i == 2) {
            const QByteArray json = pair.second;
            // The rectangle keeps its id through the save, so whatever refers to an item by id
            // still finds it after reopening.
            QVERIFY(json.contains(QByteArray::number(rectId)));
        }
    }
    loader->clearPages();

    // The guides shown during the save are in no page: the file is the one written without them.
    view.showFields(false);
    const QString plain = dir.filePath("plain.orvane");
    QVERIFY(view.saveJsonFile(plain));
    QCOMPARE(withoutBackgroundIds(readAll(plain)), withoutBackgroundIds(readAll(path)));
}

void TestSceneWalk::pagesAreWrittenWithNoPageOnScreen()
{
    Scene view;
    for (qint64 key = 1; key <= 3; ++key)
        view.addPage(key);
    addItem(show(view, 2), R"({"type":65539,"text":"kept"})", {10, 10});
    show(view, 3);
    // Page 3 is on screen and last in the list; deleting it leaves two pages and none shown.
    view.delPage(3); // nothing on screen now
    QVERIFY(!view.getGraphicsScene());
    const QString path = dir.filePath("unshown.orvane");
    QVERIFY(view.saveJsonFile(path));
    const QJsonArray doc = QJsonDocument::fromJson(readAll(path)).object().value("doc").toArray();
    QCOMPARE(doc.size(), 2);
    // Page 2 was put away before the save, so its text must come from where the page was stored
    // and not from a live scene.
    QVERIFY(doc.at(1).toString().contains("kept"));
    // The save must not bring up a page that was not there before.
    QVERIFY(!view.getGraphicsScene());
}

void TestSceneWalk::pdfPagesAreDrawnOnceEachInAWalk()
{
    const QString pdf = doctest::writeGreyPdf(dir.filePath("grey.pdf"), 6);
    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    view.movingPage(2, 5); // order 1 5 3 4 2 6
    show(view, 1);
    const QString path = dir.filePath("grey.orvane");
    QVERIFY(view.saveJsonFile(path));
    // Page 1 was drawn for the screen and is not drawn again for the file, so six pages cost six
    // renders in all.
    QCOMPARE(view.document()->pages().renders(), 6);
    const QList<int> order{1, 5, 3, 4, 2, 6};
    const QJsonArray doc = QJsonDocument::fromJson(readAll(path)).object().value("doc").toArray();
    QCOMPARE(doc.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QImage background;
        for (const QJsonValue &item : QJsonDocument::fromJson(doc.at(i).toString().toUtf8()).object().value("scene").toArray()) {
            if (item.toObject().value("type").toInt() == 65541)
                background.loadFromData(QByteArray::fromBase64(item.toObject().value("pixmap").toString().toLatin1()));
        }
        QVERIFY(!background.isNull());
        const int grey = qGray(background.pixel(background.width() / 2, background.height() / 2));
        // Checks that each picture stands at its page's place. Position 1 holds page 5 and must
        // show about 50; grey 20 there would mean that the exchange was not followed.
        QVERIFY2(qAbs(grey - 10 * order.at(i)) <= 2, qPrintable(QString("position %1 shows %2").arg(i).arg(grey)));
    }
    QVERIFY(view.saveJsonFile(path)); // every page is in the cache now: nothing is drawn again
    QCOMPARE(view.document()->pages().renders(), 6);
}

void TestSceneWalk::printingPaintsEveryPage()
{
    Scene view;
    for (qint64 key = 1; key <= 3; ++key)
        view.addPage(key);
    show(view, 2);
    const QString path = dir.filePath("printed.pdf");
    {
        // The printer lives in a block of its own, so the PDF is finished before it is opened for
        // counting.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        view.printPages(&printer);
    }
    XpdfParser printed(path, QString(), QString());
    QVERIFY(printed.isOk());
    QCOMPARE(printed.getNumPages(), 3);
    // Printing must give the user back the page that was on screen, here the second of three.
    QCOMPARE(view.currentPageKey(), 2);
}

void TestSceneWalk::emptyDocumentWritesAnEmptyObject()
{
    Scene view;
    const QString path = dir.filePath("empty.orvane");
    QVERIFY(view.saveJsonFile(path));
    // A document without pages is written as an object without a "doc" entry, to the exact byte,
    // and the save still succeeds.
    QCOMPARE(readAll(path), QByteArray("{\n}\n"));
}

void TestSceneWalk::cancelLeavesTheOldFile()
{
    Scene view;
    for (qint64 key = 1; key <= 3; ++key)
        view.addPage(key);
    show(view, 2);
    const QString path = dir.filePath("old.orvane");
    // The path holds a PDF here, which no save could produce, so any write to it would show.
    QVERIFY(doctest::writePdf(path, 1) == path); // any old content
    const QByteArray old = readAll(path);
    int shown = 0;
    // Connected after page 2 was shown, so the count starts with the save itself. The second scene
    // signal sent during it presses cancel, in the middle of the work.
    connect(&view, &Scene::signalLoadScene, this, [&](GraphicsScene *) {
        if (++shown == 2) {
            if (auto *progress = view.findChild<QProgressDialog *>())
                progress->cancel();
        }
    });
    QVERIFY(!view.saveJsonFile(path));
    QCOMPARE(readAll(path), old);
    // A cancelled save has to clean up like a finished one: page 2 is on screen again.
    QCOMPARE(view.currentPageKey(), 2);
}

void TestSceneWalk::failedWriteLeavesTheOldFile()
{
    Scene view;
    view.addPage(1);
    view.addPage(2);
    show(view, 1);
    // A page of about 200 KB, stored once already, so the walk only rewrites its row.
    const QByteArray text = QByteArray(10000, 'x');
    // Twenty texts of 10000 characters make 200000 bytes, about twice the limit of 102400 set
    // below, so the write is sure to run into it.
    for (int i = 0; i < 20; ++i)
        addItem(view.getGraphicsScene(), QByteArray(R"({"type":65539,"text":")" + text + R"("})"), {10, 10.0 * i});
    show(view, 2);
    show(view, 1);
    const QString path = dir.filePath("full.orvane");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    // The disk fills up when the walk starts: no file grows beyond 100 KB from then on.
    const qint64 limit = 100 * 1024;
    // Going beyond the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead, as it would on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // No page is shown on the way (each is written from where it is): the disk is full from the start.
    bool limited = false;
    auto fillDisk = [&] {
        if (!limited) {
            limited = true;
            rlimit small = saved;
            // Just the soft limit is lowered. The hard limit stays, because an ordinary process
            // could not raise it again afterwards.
            small.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &small);
        }
    };
    fillDisk();
    const bool written = view.saveJsonFile(path);
    // The old limit is back before the first check. QVERIFY returns from the function when it
    // fails, and the small limit would then spoil the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(limited);
    QVERIFY(!written);
    QCOMPARE(readAll(path), QByteArray("old content"));
    // The pattern also matches longer names, so a temporary file left beside the target would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList({"full.orvane*"}, QDir::Files), QStringList{"full.orvane"});
    // The page cache still works.
    show(view, 2);
    QVERIFY(show(view, 1)->items().size() >= 20);
    // The same save works once there is room, so the failure has left nothing behind that blocks
    // it.
    QVERIFY(view.saveJsonFile(path));
}

void TestSceneWalk::headersAndFootersFollowTheRange()
{
    Scene view;
    for (qint64 key = 1; key <= 4; ++key)
        view.addPage(key);
    show(view, 1);
    KolontitulyProfile profile;
    profile.firstPage = 1;
    profile.rangeStates = LimitedRangeState;
    // Limits the stamping to pages 2 and 4; 1 and 3 must stay without headers.
    profile.limitedRangePage = "2,4";
    // Inside the double angle brackets the 1 becomes the page number and the n the page count, so
    // the second of four pages reads "Page 2 of 4".
    profile.HC.text = "<<Page 1 of n>>";
    profile.FR.text = "<<1/n>>";
    profile.FL.text = ""; // stamps nothing
    view.setModified(false);
    view.addKolontituly(profile);
    QVERIFY(view.isModified());
    QCOMPARE(view.currentPageKey(), 1);
    const QList<QStringList> expected{{}, {"Page 2 of 4", "2/4"}, {}, {"Page 4 of 4", "4/4"}};
    for (qint64 key = 1; key <= 4; ++key) {
        QStringList texts = headerTexts(show(view, key));
        // Both lists are sorted, since this test is about which texts a page gets and not about
        // their stacking order.
        texts.sort();
        QStringList want = expected.at(int(key - 1));
        want.sort();
        QCOMPARE(texts, want);
    }
}

void TestSceneWalk::stampingAgainDoesNotDouble()
{
    Scene view;
    view.addPage(1);
    view.addPage(2);
    show(view, 1);
    KolontitulyProfile profile;
    // Numbering starts at 5, so the two pages read 5 and 6.
    profile.firstPage = 5;
    profile.HL.text = "<<1>>";
    // The first round removes from pages that have no headers yet, which must do no harm. If the
    // second removal missed one, page 1 would read 5 twice.
    for (int round = 0; round < 2; ++round) {
        view.delKolontituly();
        view.addKolontituly(profile);
    }
    QCOMPARE(headerTexts(show(view, 1)), QStringList{"5"});
    QCOMPARE(headerTexts(show(view, 2)), QStringList{"6"});
}

void TestSceneWalk::headersOfAReopenedDocumentAreRemoved()
{
    Scene view; // a view whose profile was never applied
    view.addPage(1);
    GraphicsScene *page = show(view, 1);
    // The header is put on the page directly, as one read from a file would be. Removal therefore
    // has to find headers by the items themselves and not by a remembered profile.
    page->addKolontitul("old header", QFont(), Qt::black, QPointF(20, 20), 1);
    view.setModified(false);
    view.delKolontituly();
    QVERIFY(headerTexts(view.getGraphicsScene()).isEmpty());
    QVERIFY(view.isModified());
}

void TestSceneWalk::marginsShownAndHidden()
{
    Scene view;
    view.addPage(1);
    view.addPage(2);
    QCOMPARE(guideCount(show(view, 1)), 0);
    view.showFields(true);
    QCOMPARE(guideCount(view.getGraphicsScene()), 4);
    // The setting belongs to the view, so page 2 gets its guides when it is shown, though it was
    // not on screen when they were turned on.
    QCOMPARE(guideCount(show(view, 2)), 4);
    view.showFields(false);
    QCOMPARE(guideCount(view.getGraphicsScene()), 0);
    // Page 1 was put away while its guides were visible. It must come back without them, so guides
    // are not stored with a page.
    QCOMPARE(guideCount(show(view, 1)), 0);
}

void TestSceneWalk::strips_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<QColor>("color");
    QTest::newRow("top") << false << QColor(Qt::red);
    QTest::newRow("bottom") << true << QColor(Qt::blue);
}

void TestSceneWalk::strips()
{
    QFETCH(bool, bottom);
    QFETCH(QColor, color);
    Scene view;
    view.addPage(1);
    view.addPage(2);
    // Page 2: red over its top 80 pixels, blue over its bottom 80 (762 to 842), grey between.
    GraphicsScene *page = show(view, 2);
    // The three areas cover the page without a gap: 80 + 682 + 80 = 842. That also sets each pixel
    // of the picture below, whose memory starts out undefined.
    auto *top = page->addRect(0, 0, 592, 80, Qt::NoPen, QBrush(Qt::red));
    auto *middle = page->addRect(0, 80, 592, 682, Qt::NoPen, QBrush(Qt::gray));
    auto *low = page->addRect(0, 762, 592, 80, Qt::NoPen, QBrush(Qt::blue));
    QImage picture(592, 842, QImage::Format_RGB32);
    {
        // The painter ends with this block, before the picture is turned into a pixmap.
        QPainter painter(&picture);
        page->render(&painter);
    }
    // Deleting the rectangles takes them off the page, so the colours in the strip can come from
    // the background alone.
    delete top;
    delete middle;
    delete low;
    // The page's own picture as its background, so the strip shows the page as stored.
    QPixmap background = QPixmap::fromImage(picture);
    page->setBackgroundItem(&background, QByteArray());
    // Page 1 goes on screen, so the strip of page 2 has to be made from a page that is put away.
    show(view, 1);
    view.showFields(true);

    QPixmap strip;
    // The index is the position in the page order, from 0: here 1 is page 2.
    view.renderKolontitulStrip(1, strip, bottom);
    QCOMPARE(strip.size(), QSize(592, 80));
    const QImage image = strip.toImage();
    // Points near two opposite corners and in the middle show that the strip is filled to its
    // edges and not shifted: a cut 10 pixels too low would show grey at the lower point of the top
    // strip.
    for (const QPoint &p : {QPoint(5, 5), QPoint(296, 40), QPoint(586, 75)})
        QCOMPARE(QColor(image.pixel(p)), color);
    QCOMPARE(view.currentPageKey(), 1);
    // Making the strip must leave the user's page as it was, with the guides still on and drawn
    // once, not twice.
    QVERIFY(view.isFieldsShown());
    QCOMPARE(guideCount(view.getGraphicsScene()), 4);
}

void TestSceneWalk::stripOutOfRangeLeavesThePixmap()
{
    Scene view;
    view.addPage(1);
    QPixmap strip(10, 10);
    strip.fill(Qt::green);
    // Index 0 is a page of this document, but with nothing on screen the call leaves the pixmap
    // alone.
    view.renderKolontitulStrip(0, strip, false); // no page on screen
    QCOMPARE(strip.size(), QSize(10, 10));
    show(view, 1);
    // With one page the valid index is 0; these lie just below, just above and far beyond it.
    for (int index : {-1, 1, 100}) {
        view.renderKolontitulStrip(index, strip, true);
        QCOMPARE(strip.size(), QSize(10, 10));
    }
    QCOMPARE(view.currentPageKey(), 1);
}

void TestSceneWalk::searchFindsPagesAndSelects()
{
    Scene view;
    for (qint64 key = 1; key <= 3; ++key)
        view.addPage(key);
    addItem(show(view, 1), R"({"type":65539,"text":"needle one"})", {10, 10});
    addItem(show(view, 2), R"({"type":65539,"text":"hay"})", {10, 10});
    QGraphicsItem *hit = addItem(show(view, 3), R"({"type":65539,"text":"needle three"})", {10, 10});
    // Taken as a number, since the item itself may not survive the change to page 2.
    const qulonglong hitId = itemId(hit);
    show(view, 2);
    qRegisterMetaType<SearchResults>("SearchResults");
    QSignalSpy results(&view, &Scene::signalResultSearch);
    view.search("needle", false, false);
    QCOMPARE(results.count(), 1);
    const SearchResults found = results.first().first().value<SearchResults>();
    // Pages without a hit are left out of the results: page 2 has no entry at all, not an empty
    // one.
    QCOMPARE(found.keys(), (QList<qint64>{1, 3}));
    QCOMPARE(found.value(3).first().first, qint64(hitId));
    QCOMPARE(view.currentPageKey(), 2);
    view.search("absent", false, false);
    // A search without hits sends no result signal, so the count stays at 1. A caller must not
    // wait for one.
    QCOMPARE(results.count(), 1);

    // The page of a result becomes current through the page panel before the hit is selected.
    QSignalSpy current(&view, &Scene::signalSetCurrentPage);
    view.selectSearch(3, qint64(hitId));
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().toLongLong(), 3);
    // Selecting a hit changes to its page first, as the item can be selected just where it is
    // shown.
    QCOMPARE(view.currentPageKey(), 3);
    view.selectSearch(42, 1); // not a page
    QCOMPARE(view.currentPageKey(), 3);
}

void TestSceneWalk::unshownPagesAreWrittenWithoutBeingBuilt_data()
{
    QTest::addColumn<bool>("opaque");
    QTest::newRow("pages showing through") << false;
    QTest::newRow("pages filled whole") << true;
}

void TestSceneWalk::unshownPagesAreWrittenWithoutBeingBuilt()
{
    // An unedited PDF saved at once builds no page items, and its file holds what a save of
    // the same pages, each shown first, holds: the same pictures, byte for byte.
    QFETCH(bool, opaque);
    const QString name = dir.filePath(opaque ? "grey.pdf" : "words.pdf");
    const QString pdf = opaque ? doctest::writeGreyPdf(name, 3) : doctest::writePdf(name, 3);
    Scene unshown;
    QVERIFY(unshown.openPdfFile(pdf));
    const QString direct = dir.filePath("direct.orvane");
    QVERIFY(unshown.saveJsonFile(direct));
    // Three pages are drawn for their pictures, but no items are built, which is what makes saving
    // an unedited file cheap.
    QCOMPARE(unshown.document()->pages().itemsBuilt(), 0);
    QCOMPARE(unshown.document()->pages().renders(), 3);

    Scene shown;
    QVERIFY(shown.openPdfFile(pdf));
    for (qint64 key : shown.document()->pages().order())
        show(shown, key);
    // The grey pages may have no items to build, so the counter is required to rise for the pages
    // with words alone.
    QVERIFY(shown.document()->pages().itemsBuilt() > 0 || opaque);
    const QString built = dir.filePath("built.orvane");
    QVERIFY(shown.saveJsonFile(built));

    const QStringList pictures = writtenBackgrounds(direct);
    QCOMPARE(pictures.size(), 3);
    // An empty entry stands for a page without a background. Two files that both lacked one would
    // otherwise pass the comparison below.
    QVERIFY(!pictures.contains(QString()));
    QCOMPARE(pictures, writtenBackgrounds(built));
    const QStringList pages = builtPages(direct);
    QCOMPARE(pages.size(), 3);
    // The closing quote is left out of the pattern, so the stored text may go on after the 3, for
    // instance with a zero-width space.
    QVERIFY(opaque || pages.at(2).contains("\"text\": \"3"));
    QCOMPARE(pages, builtPages(built));
}

void TestSceneWalk::searchFindsWordsOnPagesNeverShown()
{
    const QString pdf = doctest::writePdf(dir.filePath("search.pdf"), 3);
    Scene view;
    QVERIFY(view.openPdfFile(pdf));
    show(view, 1);
    // Both counters are read after page 1 was shown, so any rise from here on comes from the
    // searches.
    const int built = view.document()->pages().itemsBuilt();
    const int renders = view.document()->pages().renders();
    qRegisterMetaType<SearchResults>("SearchResults");
    QSignalSpy results(&view, &Scene::signalResultSearch);
    view.search("page", false, false);
    // The last argument asks for the whole word, so this matches the word 3 on the third page.
    view.search("3", false, true);
    QCOMPARE(results.count(), 2);
    QCOMPARE(results.at(0).first().value<SearchResults>().keys(), (QList<qint64>{1, 2, 3}));
    const SearchResults found = results.at(1).first().value<SearchResults>();
    QCOMPARE(found.keys(), (QList<qint64>{3}));
    // The reader's words were searched: nothing was drawn or built.
    QCOMPARE(view.document()->pages().itemsBuilt(), built);
    QCOMPARE(view.document()->pages().renders(), renders);

    // The hit is the word the page shows once it is built.
    const qint64 hit = found.value(3).first().first;
    view.selectSearch(3, hit);
    QCOMPARE(view.currentPageKey(), 3);
    // The id was given to the word before its page had any items. Building the page must give the
    // word the same id, or the hit would select nothing.
    QGraphicsItem *word = findItemById(view.getGraphicsScene(), qulonglong(hit));
    QVERIFY(word && word->type() == TextItem::Type);
    QCOMPARE(static_cast<TextItem *>(word)->toPlainText().remove(QChar(0x200B)), QString("3"));
}

void TestSceneWalk::stampingPagesNeverShownSavesWhatStampingShownPagesSaves()
{
    // Pages never shown get their headers and footers in their rows, with nothing drawn or
    // built for them; saved, they hold what stamping the same pages shown gives.
    const QString pdf = mixedPdf(dir.filePath("stamp.pdf"));
    KolontitulyProfile profile;
    profile.firstPage = 1;
    profile.HC.text = "<<Page 1 of n>>";
    profile.HC.color = Qt::darkRed;
    profile.HC.point = QPointF(20, 40);
    profile.FR.text = "Footer";
    profile.FR.point = QPointF(30, 30);

    Scene unshown;
    QVERIFY(unshown.openPdfFile(pdf));
    // Page 1 is on screen and gets its headers live, while pages 2 and 3 get them without being
    // shown; one call has to handle both.
    show(unshown, 1);
    const int renders = unshown.document()->pages().renders();
    unshown.setModified(false);
    unshown.addKolontituly(profile);
    QVERIFY(unshown.isModified());
    // The pages stamped in their rows are not drawn for it, so the counter stays where showing
    // page 1 left it.
    QCOMPARE(unshown.document()->pages().renders(), renders);
    QCOMPARE(headerTexts(unshown.getGraphicsScene()), (QStringList{"Page 1 of 3", "Footer"}));
    const QString direct = dir.filePath("stamped-unshown.orvane");
    QVERIFY(unshown.saveJsonFile(direct));

    Scene shown;
    QVERIFY(shown.openPdfFile(pdf));
    // Shown from last to first, so that page 1 ends up on screen here as it does in the other
    // view.
    for (qint64 key : {3, 2, 1})
        show(shown, key);
    shown.addKolontituly(profile);
    const QString built = dir.filePath("stamped-shown.orvane");
    QVERIFY(shown.saveJsonFile(built));

    const QStringList pages = builtPages(direct);
    // The count is checked first, since two files that both failed to load would give equal, empty
    // lists.
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages.at(2).contains("\"text\": \"Page 3 of 3"));
    QVERIFY(pages.at(1).contains("\"type\": 65537")); // the picture is cut out of its page as shown
    QCOMPARE(pages, builtPages(built));
}

void TestSceneWalk::searchOfPagesNeverShownFindsWhatShownPagesGive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeText");
    // Matches inside words and in either case, so it finds "Page" on each of the three pages.
    QTest::newRow("part of words") << "pag" << false << false;
    QTest::newRow("letter case") << "Pag" << true << false;
    // The raised 2 stands between x and y without a space. A whole-word search finds it just if
    // the change of height splits the word.
    QTest::newRow("a raised letter is a word of its own") << "2" << false << true;
    QTest::newRow("whole word in either case") << "PAGE" << false << true;
}

void TestSceneWalk::searchOfPagesNeverShownFindsWhatShownPagesGive()
{
    // Pages never shown are searched in their words alone: nothing of them is made or kept,
    // and the hits are those of the same pages shown, each selecting its word once shown.
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeText);
    const QString pdf = mixedPdf(dir.filePath("words.pdf"));
    qRegisterMetaType<SearchResults>("SearchResults");
    auto searched = [&](Scene &view) {
        // The spy lasts for one search, so what it holds comes from that search. No signal means
        // no hits, which is turned into an empty result.
        QSignalSpy results(&view, &Scene::signalResultSearch);
        view.search(text, caseSensitive, wholeText);
        return results.isEmpty() ? SearchResults() : results.first().first().value<SearchResults>();
    };

    Scene shown;
    QVERIFY(shown.openPdfFile(pdf));
    for (qint64 key : {1, 2, 3})
        show(shown, key);
    const SearchResults expected = searched(shown);
    // Makes sure there is something to compare; otherwise two searches that both found nothing
    // would agree.
    QVERIFY(!expected.isEmpty());

    Scene unshown;
    QVERIFY(unshown.openPdfFile(pdf));
    show(unshown, 1);
    // Counted after page 1 was shown, because showing a page may store a row of its own.
    const qint64 rows = doctest::countRows();
    const int built = unshown.document()->pages().itemsBuilt();
    const SearchResults found = searched(unshown);
    // The words of the unshown pages are read for the search and then let go: no row is added to
    // the cache.
    QCOMPARE(doctest::countRows(), rows);
    QCOMPARE(unshown.document()->pages().itemsBuilt(), built);
    QCOMPARE(hitTexts(found), hitTexts(expected));

    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        for (const auto &hit : it.value()) {
            // This changes to the hit's page, so the item is looked up in the scene fetched
            // afterwards and not in one kept from an earlier round.
            unshown.selectSearch(it.key(), hit.first);
            QGraphicsItem *word = findItemById(unshown.getGraphicsScene(), qulonglong(hit.first));
            QVERIFY(word && word->type() == TextItem::Type);
            QCOMPARE(static_cast<TextItem *>(word)->toPlainText().remove(QChar(0x200B)), hit.second);
        }
    }
}

QTEST_MAIN(TestSceneWalk)
#include "tst_scenewalk.moc"

// Margin guides, page text, headers and footers, background cleaning and page pictures.
#include "scenetestutil.h"

#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "scene/pixmapitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QUndoStack>
#include <QtTest>

using scenetest::addFromJson;

// Builds small GraphicsScene pages and checks what they place around the user's own items: margin
// guides, headers and footers, page-wide text, a cleaned background and an exported picture. The
// guide and header tests are data driven, so a _data slot of the same name supplies the rows that
// QFETCH reads by column name. Each test makes its own scene, so no page state passes from one to
// the next. Expected positions follow from the page size given to the constructor and have to
// change along with it.
class TestDecorations : public QObject {
    Q_OBJECT
private slots:
    void guides_data();
    void guides();
    void guidesReplaced();
    void headerPlacement_data();
    void headerPlacement();
    void headersFoundAfterReload();
    void pageText();
    void cleanBackground();
    void clearedPageKeepsPictures();
    void pagePicture();
    void recognitionDoesNothing();
};

// Picks the guides out by Qt's own line type. Line items of the page itself have type 65540 and
// are not counted, and the same type test is what makes the static_cast valid.
static QList<QLineF> guideLines(GraphicsScene &scene)
{
    QList<QLineF> lines;
    for (QGraphicsItem *item : scene.items())
        if (item->type() == QGraphicsLineItem::Type)
            lines << static_cast<QGraphicsLineItem *>(item)->line();
    return lines;
}

// A margin is measured inward from its page edge. In points the right guide is at 592 - 10 = 582
// and the bottom one at 842 - 10 = 832. In millimetres the margin is first multiplied by about
// 2.83: 20 gives 56.6, and 10 gives 28.3, which puts the right guide at 592 - 28.3 = 563.7.
void TestDecorations::guides_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QList<double>>("expected"); // left x, right x, top y, bottom y
    QTest::newRow("points") << 0 << QList<double>{20, 582, 10, 832};
    QTest::newRow("millimetres") << 1 << QList<double>{56.6, 563.7, 28.3, 813.7};
}

void TestDecorations::guides()
{
    QFETCH(int, units);
    QFETCH(QList<double>, expected);
    GraphicsScene scene(nullptr, 592, 842);
    PageFields fields;
    fields.units = units;
    fields.left = 20;
    fields.right = 10;
    fields.top = 10;
    fields.bottom = 10;
    scene.setFields(fields, true);
    const QList<QLineF> lines = guideLines(scene);
    QCOMPARE(lines.size(), 4);
    QList<double> xs, ys;
    for (const QLineF &l : lines) {
        // A vertical guide has the same x at both ends and must run the full page height of 842;
        // the others give their y.
        if (l.x1() == l.x2()) {
            xs << l.x1();
            QCOMPARE(l.length(), 842.0);
        } else {
            ys << l.y1();
        }
    }
    // The scene lists items by stacking, not by margin, so the positions are sorted before the
    // first is taken as left or top.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // The tolerance is tight enough to tell the factor 2.83 from 72 / 25.4, which would put the
    // left guide at 56.69, 0.09 away.
    QVERIFY(qAbs(xs.value(0) - expected[0]) < 0.05 && qAbs(xs.value(1) - expected[1]) < 0.05);
    QVERIFY(qAbs(ys.value(0) - expected[2]) < 0.05 && qAbs(ys.value(1) - expected[3]) < 0.05);
    for (QGraphicsItem *item : scene.items())
        if (item->type() == QGraphicsLineItem::Type) {
            QCOMPARE(static_cast<QGraphicsLineItem *>(item)->pen().color(), QColor(Qt::blue));
            QCOMPARE(static_cast<QGraphicsLineItem *>(item)->pen().style(), Qt::DashLine);
        }
}

void TestDecorations::guidesReplaced()
{
    GraphicsScene scene(nullptr, 592, 842);
    PageFields fields;
    fields.left = 5;
    scene.setFields(fields, true);
    // Setting the fields again has to replace the old guides; adding to them would give eight
    // lines.
    scene.setFields(fields, true);
    QCOMPARE(guideLines(scene).size(), 4);
    scene.setFields(fields, false);
    QCOMPARE(guideLines(scene).size(), 0);
    QCOMPARE(scene.undoStack()->count(), 0);
}

// Positions 1 to 3 are at the top and 4 to 6 at the bottom, both in the order left, right, centre.
// The x column holds a letter because the real x depends on the text width, measured in
// headerPlacement().
void TestDecorations::headerPlacement_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("x"); // l: dx, r: W - dx - w, c: W/2 - w/2
    QTest::addColumn<bool>("header");
    QTest::newRow("1 top left") << 1 << "l" << true;
    QTest::newRow("2 top right") << 2 << "r" << true;
    QTest::newRow("3 top centre") << 3 << "c" << true;
    QTest::newRow("4 bottom left") << 4 << "l" << false;
    QTest::newRow("5 bottom right") << 5 << "r" << false;
    QTest::newRow("6 bottom centre") << 6 << "c" << false;
}

void TestDecorations::headerPlacement()
{
    QFETCH(int, position);
    QFETCH(QString, x);
    QFETCH(bool, header);
    GraphicsScene scene(nullptr, 592, 842);
    const QFont font("DejaVu Sans", 12);
    TextItem *item = scene.addKolontitul("Page 1", font, Qt::darkBlue, QPointF(20, 30), position);
    QVERIFY(item->isKolontitul());
    QCOMPARE(item->zValue(), 1001.0);
    QCOMPARE(item->defaultTextColor(), QColor(Qt::darkBlue));
    const QFontMetricsF metrics(item->font());
    // The item's box is the text's advance and line height plus 7 each. With w = 50, the right
    // position is 592 - 20 - 50 = 522 and the centred one 296 - 25 = 271.
    const double w = metrics.horizontalAdvance("Page 1") + 7, h = metrics.height() + 7;
    const double expectedX = x == "l" ? 20 : x == "r" ? 592 - 20 - w : 592 / 2.0 - w / 2;
    // The offset of 30 marks a header's lower edge and a footer's upper edge, so the footer starts
    // at 842 - 30 = 812.
    const double expectedY = header ? 30 - h : 842 - 30;
    QVERIFY(qAbs(item->x() - expectedX) < 1e-6);
    QVERIFY(qAbs(item->y() - expectedY) < 1e-6);
}

// Headers, recognised text and plain words are all text items, so after the reload the flags saved
// in the JSON have to tell them apart. If toJson or fromJson lost them, the first removal would
// not find its two items.
void TestDecorations::headersFoundAfterReload()
{
    GraphicsScene scene(nullptr, 592, 842);
    scene.addKolontitul("head", QFont(), Qt::black, QPointF(10, 30), 1);
    scene.addKolontitul("foot", QFont(), Qt::black, QPointF(10, 30), 6);
    auto *recognised = static_cast<TextItem *>(addFromJson(&scene, R"({"type":65539,"text":"ocr","extract":true})"));
    Q_UNUSED(recognised)
    addFromJson(&scene, R"({"type":65539,"text":"word"})");
    const QByteArray page = scene.toJson(0);
    scene.clearItems(false);
    scene.fromJson(page);
    QCOMPARE(scene.removeKolontituly(), 2);
    QCOMPARE(scene.removeKolontituly(), 0);
    QCOMPARE(scene.removeExtractText(), 1);
    int words = 0;
    for (QGraphicsItem *item : scene.items())
        words += item->type() == TextItemType;
    QCOMPARE(words, 1);
}

// The text fills the page from its origin and lies at z 1002, above the headers at 1001. The spy
// shows that addPageText() has already connected the item to the scene.
void TestDecorations::pageText()
{
    GraphicsScene scene(nullptr, 300, 400);
    WidgetItem *item = scene.addPageText("<p>text of a page</p>");
    QCOMPARE(item->geometry(), QRectF(0, 0, 300, 400));
    QCOMPARE(item->zValue(), 1002.0);
    QVERIFY(item->toPlainText().contains("text of a page"));
    QSignalSpy selected(&scene, &GraphicsScene::itemSelected);
    item->setSelected(true);
    QCOMPARE(selected.count(), 1);
}

static QPixmap bluePage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return QPixmap::fromImage(image);
}

void TestDecorations::cleanBackground()
{
    GraphicsScene scene(nullptr, 200, 100);
    QPixmap background = bluePage(200, 100);
    scene.setBackgroundItem(&background, QByteArray());
    auto *picture = static_cast<PixmapItem *>(addFromJson(&scene, R"({"type":65537,"pos.x":50,"pos.y":30,"size.w":40,"size.h":20})"));
    // 220 is wider than the page of 200, so cleaning takes this item off the scene.
    auto *tooWide = addFromJson(&scene, R"({"type":65537,"pos.x":0,"pos.y":0,"size.w":220,"size.h":20})");
    QPointer<QObject> wideWatch(dynamic_cast<QObject *>(tooWide));
    scene.cleanBackground();
    QVERIFY(!tooWide->scene());
    // The cut-out is 2 larger each way than the 40 by 20 box. The box itself grows to 62 by 43,
    // and its corner moves from (50, 30) to (39, 18).
    QCOMPARE(picture->pixmap()->size(), QSize(42, 22));
    QCOMPARE(picture->pixmap()->toImage().pixelColor(20, 10), QColor(Qt::blue));
    QCOMPARE(picture->geometry(), QRectF(39, 18, 62, 43));
    const QImage page = scene.backgroundItem()->pixmap().toImage();
    // (60, 40) lies inside the picture's old box and is blanked; (10, 90) lies outside and stays
    // blue.
    QCOMPARE(page.pixelColor(60, 40), QColor(Qt::white));
    QCOMPARE(page.pixelColor(10, 90), QColor(Qt::blue));
    QVERIFY(scene.backgroundItem()->cleanBackground());
    const QRectF after = picture->geometry();
    scene.cleanBackground(); // at most once
    QCOMPARE(picture->geometry(), after);
    QCOMPARE(scene.undoStack()->count(), 0);
}

// After Clear (undone or not), showing the page again never takes the user's pictures.
void TestDecorations::clearedPageKeepsPictures()
{
    GraphicsScene scene(nullptr, 200, 100);
    scene.clearItems(true);
    // At 300 on a page of 200, this picture is wide enough for cleanBackground() to remove, so
    // finding it later shows that the cleaning passed it by.
    QGraphicsItem *picture = addFromJson(&scene, R"({"type":65537,"pos.x":0,"pos.y":0,"size.w":300,"size.h":20})");
    const qulonglong id = itemId(picture);
    // The background is taken out before the items are saved, and it goes back first, before
    // fromJson.
    const QByteArray background = scene.takeBackgroundJson();
    const QByteArray page = scene.toJson(0);
    scene.clearItems(false);
    QPixmap none;
    scene.setBackgroundItem(&none, background);
    scene.fromJson(page);
    scene.cleanBackground();
    QVERIFY(findItemById(&scene, id));

    scene.setBackgroundItem(&none, QByteArray()); // a null background, not marked
    scene.cleanBackground();
    QVERIFY(findItemById(&scene, id));
}

void TestDecorations::pagePicture()
{
    GraphicsScene scene(nullptr, 120, 80);
    // The rectangle covers x 10 to 40 and y 10 to 30, so (25, 20) is its middle and (100, 70) is
    // bare page.
    addFromJson(&scene, R"({"type":65538,"pos.x":10,"pos.y":10,"rect.w":30,"rect.h":20,"background":"#ff0000","borderWidth":0})");
    QTemporaryDir dir;
    const QString file = dir.filePath("page.png");
    QVERIFY(scene.getPathImageScene(file));
    const QImage image(file);
    QCOMPARE(image.size(), QSize(120, 80));
    QCOMPARE(image.pixelColor(25, 20), QColor(Qt::red));
    QCOMPARE(image.pixelColor(100, 70), QColor(Qt::white));
    // The directories in this path do not exist, so saving fails and the return value has to say
    // so.
    QVERIFY(!scene.getPathImageScene(dir.filePath("missing/dir/page.png")));
}

void TestDecorations::recognitionDoesNothing()
{
    GraphicsScene scene(nullptr, 10, 10);
    QVERIFY(!scene.recognizePixmap(QPixmap(4, 4)));
    QCOMPARE(scene.recognizeAllPixmap(), 0);
    QVERIFY(!scene.extractTextPixmap(QPixmap(4, 4)));
}

QTEST_MAIN(TestDecorations)
#include "tst_decorations.moc"

// Item JSON: reading and writing every item type, ids, and the PDF picture objects.
#include "scenetestutil.h"
#include "support/giffixture.h"
#include "support/pngfixture.h"

#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemids.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/picturedata.h"
#include "scene/pixmapitem.h"
#include "scene/pointstopixels.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QDateTime>
#include <QImageReader>
#include <QJsonArray>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QtTest>
#include <cmath>
#include <memory>

using scenetest::object;
using scenetest::pngBase64;

// Turns JSON objects into scene items with itemFromJson(), writes them back with itemToJson(), and
// checks what survives, what gets a default and what is refused. The central promise is that after
// a first read and write the object no longer changes, which the tests of ids, letter spacing,
// rotation and the zero-width space check in detail. New ids come from an allocator shared by the
// whole process, so ids read in one test influence those given out in later ones. Items not handed
// to a scene are held in unique_ptr, since itemFromJson() leaves them to the caller.
class TestItemJson : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void typeDecidesItem_data();
    void typeDecidesItem();
    void missingIdGetsNewOne();
    void idsStayUnique();
    void allocatorPassesSeenIds();
    void pdfPictureObject_data();
    void pdfPictureObject();
    void pictureWithoutSizeTakesPictureSize();
    void rotatedPictureTurnsBack();
    void borderWidth_data();
    void borderWidth();
    void zeroWidthSpaceOnce();
    void shortTextNotFitted();
    void fontKeysNeedFont();
    void narrowTextGetsAria();
    void fitReachesTarget();
    void fitOfSeveralLines();
    void textObjectWithoutText();
    void fitIgnoresNonPositiveTarget();
    void fitAgreesWithStepSearch_data();
    void fitAgreesWithStepSearch();
    void oversizedPictureRefused_data();
    void oversizedPictureRefused();
    void hostileNumbers_data();
    void hostileNumbers();
    void lookupSkipsBackground();
    void connectNeedsItemInScene();
};

// Gives the stored form of an item as a fresh object, so two calls can be compared without keys
// left from an earlier one.
static QJsonObject write(QGraphicsItem *item)
{
    QJsonObject o;
    itemToJson(o, item);
    return o;
}

// The rows cover the six item types, some of them in several variants. Every row has its own id,
// because roundTrip() compares the id with the source and a missing one would be replaced by a new
// number.
void TestItemJson::roundTrip_data()
{
    QTest::addColumn<QJsonObject>("source");
    const QString red = pngBase64(40, 20, Qt::red);

    QJsonObject picture = object(R"({"type":65537,"id":1001,"z":998.5,"pos.x":10,"pos.y":20,
                                     "size.w":80,"size.h":40,"rotation":0,"background":false})");
    picture.insert("pixmap", red);
    QTest::newRow("picture") << picture;

    // The stored size is the box after turning: the 40 by 20 picture stands upright at 90 degrees,
    // so the box is 40 wide and 80 high.
    QJsonObject rotated = object(R"({"type":65537,"id":1002,"z":998,"pos.x":100,"pos.y":50,
                                     "size.w":40,"size.h":80,"rotation":90})");
    rotated.insert("pixmap", red);
    QTest::newRow("rotated picture") << rotated;

    QJsonObject turned45 = object(R"({"type":65537,"id":1003,"pos.x":5,"pos.y":6,
                                      "size.w":120,"size.h":90,"rotation":-45})");
    turned45.insert("pixmap", red);
    QTest::newRow("picture at -45") << turned45;

    QTest::newRow("rectangle") << object(R"({"type":65538,"id":1004,"z":1000,"pos.x":30,"pos.y":40,
        "rect.x":0,"rect.y":0,"rect.w":50,"rect.h":30,"opacity":0.5,"background":"#00ff00",
        "borderColor":"#0000ff","borderWidth":3,"rotation":30})");
    QTest::newRow("borderless rectangle") << object(R"({"type":65538,"id":1005,"pos.x":1,"pos.y":2,
        "rect.x":0,"rect.y":0,"rect.w":20,"rect.h":10,"background":"#ffffff",
        "borderColor":"#123456","borderWidth":0})");
    QTest::newRow("unfilled rectangle") << object(R"({"type":65538,"id":1006,
        "rect.x":5,"rect.y":5,"rect.w":20,"rect.h":10,"borderWidth":1})");
    // The value of "font" does not matter here, but the key must be present or the font-* keys are
    // ignored, as fontKeysNeedFont() shows. The bounding.w key makes the reader fit the letter
    // spacing to that width.
    QTest::newRow("fitted word") << object(R"({"type":65539,"id":1007,"z":1001,"pos.x":12.5,"pos.y":30,
        "text":"Hello","font":"x","font-family":"DejaVu Sans","font-pointSizeF":12,"font-bold":true,
        "font-italic":false,"font-underline":false,"font-styleHint":5,"bounding.w":81,"bounding.h":25,
        "background":"#80ffff00","color":"#ff0000","kolontitul":true,"extract":false})");
    QTest::newRow("narrowed word") << object(R"({"type":65539,"id":1008,"text":"Wonderful","font":"x",
        "font-family":"DejaVu Serif","font-pointSizeF":10,"bounding.w":60})");
    QTest::newRow("line") << object(R"({"type":65540,"id":1009,"z":999,"pos.x":3,"pos.y":4,
        "line.p1.x":0,"line.p1.y":0,"line.p2.x":100,"line.p2.y":50,"width":7,"color":"#ff00ff"})");
    QJsonObject background = object(R"({"type":65541,"id":1010,"z":0.5,"pos.x":0,"pos.y":0,
                                        "cleanBackground":true})");
    background.insert("pixmap", pngBase64(30, 30, Qt::blue));
    QTest::newRow("background") << background;
    QTest::newRow("rich text") << object(R"({"type":65542,"id":1011,"z":1002,"pos.x":40,"pos.y":60,
        "w":200,"h":50,"text":"<p>Rich <b>bold</b> text</p>"})");
}

// read, write, read, write... gives the same object every time, ids included.
void TestItemJson::roundTrip()
{
    QFETCH(QJsonObject, source);
    std::unique_ptr<QGraphicsItem> item(itemFromJson(source));
    QVERIFY(item);
    // itemId() answers 0 for a background, so for that row the id is taken from the written object
    // instead.
    QCOMPARE(itemId(item.get()) == 0 ? write(item.get())["id"].toVariant().toULongLong()
                                     : itemId(item.get()),
             source["id"].toVariant().toULongLong());
    const QJsonObject first = write(item.get());
    QCOMPARE(first["id"].toVariant().toULongLong(), source["id"].toVariant().toULongLong());
    QCOMPARE(first["type"].toInt(), source["type"].toInt());
    // The cycles start from the first written object, not from the source, because reading fills
    // in defaults and appends a zero-width space to text. From then on every key has to stay
    // equal; a fit that drifted by a little on each load would show up here.
    QJsonObject previous = first;
    for (int cycle = 0; cycle < 3; ++cycle) {
        item.reset(itemFromJson(previous));
        QVERIFY(item);
        const QJsonObject again = write(item.get());
        if (again != previous)
            qWarning().noquote() << QJsonDocument(previous).toJson() << QJsonDocument(again).toJson();
        QCOMPARE(again, previous);
        previous = again;
    }
    // Values from the source survive the first read.
    for (const char *key : {"z", "pos.x", "pos.y", "size.w", "size.h", "rotation", "opacity", "background",
                            "borderColor", "borderWidth", "color", "width", "w", "h", "kolontitul",
                            "cleanBackground", "rect.w", "line.p2.x"}) {
        // Numbers are compared as doubles, other values as they stand. A text item's background is
        // left out. So is bounding.w, which is not in the key list: the fit may end slightly off
        // the width asked for, as fitReachesTarget() allows.
        if (source.contains(key) && source.value(key).isDouble())
            QCOMPARE(first.value(key).toDouble(), source.value(key).toDouble());
        else if (source.contains(key) && !(source["type"].toInt() == TextItemType && QLatin1String(key) == "background"))
            QCOMPARE(first.value(key), source.value(key));
    }
}

// Type 0 in a row means that no item is made. 65536 and 65543 lie just outside the known range of
// 65537 to 65542, and the loop adds a row for each type within it, with no other key in the
// object.
void TestItemJson::typeDecidesItem_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("type");
    QTest::newRow("no type") << QByteArray(R"({"id":5})") << 0;
    QTest::newRow("null type") << QByteArray(R"({"type":null})") << 0;
    QTest::newRow("65543") << QByteArray(R"({"type":65543})") << 0;
    QTest::newRow("65536") << QByteArray(R"({"type":65536})") << 0;
    for (int t = PixmapItemType; t <= WidgetItemType; ++t)
        QTest::addRow("%d", t) << QByteArray("{\"type\":") + QByteArray::number(t) + "}" << t;
}

void TestItemJson::typeDecidesItem()
{
    QFETCH(QByteArray, json);
    QFETCH(int, type);
    std::unique_ptr<QGraphicsItem> item(itemFromJson(QJsonDocument::fromJson(json).object()));
    QCOMPARE(item ? item->type() : 0, type);
}

// An id of 0 counts as missing. The new id has to be settled when the item is read: writing the
// item and asking again must give the same number, or references to it would break on saving.
void TestItemJson::missingIdGetsNewOne()
{
    std::unique_ptr<QGraphicsItem> item(itemFromJson(object(R"({"type":65538,"id":0})")));
    const qulonglong id = itemId(item.get());
    QVERIFY(id != 0);
    QVERIFY(id < itemids::kLimit);
    QCOMPARE(write(item.get())["id"].toVariant().toULongLong(), id);
    QCOMPARE(itemId(item.get()), id);
}

// Ids read back from JSON and new ids never collide, even for items made in one millisecond.
void TestItemJson::idsStayUnique()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::vector<std::unique_ptr<QGraphicsItem>> items;
    QSet<qulonglong> ids;
    // The five stored ids run from now to now + 4, just where an allocator based on the clock
    // would go next. Each one read has to push the allocator past it.
    for (int i = 0; i < 5; ++i) { // stored ids just ahead of the clock, as tools give them
        QJsonObject o = object(R"({"type":65539,"text":"w"})");
        o.insert("id", now + i);
        items.emplace_back(itemFromJson(o));
        ids.insert(itemId(items.back().get()));
    }
    // Items made directly, without JSON, draw from the same allocator, and so do the bare
    // allocate() calls below.
    for (int i = 0; i < 50; ++i) {
        items.emplace_back(i % 2 ? static_cast<QGraphicsItem *>(new RectItem) : new LineItem);
        ids.insert(itemId(items.back().get()));
    }
    for (int i = 0; i < 10; ++i) {
        items.emplace_back(itemFromJson(object(R"({"type":65540})")));
        ids.insert(itemId(items.back().get()));
        ids.insert(itemids::allocate());
    }
    // The set drops duplicates, so one collision makes it smaller: 5 stored ids, 50 items made
    // directly, then 10 rounds with two ids each, 75 in all.
    QCOMPARE(ids.size(), 5 + 50 + 20);
}

// Reading an id 10000000 milliseconds ahead of the clock moves the allocator there, so the next id
// is exactly one more. The allocator stays ahead afterwards for the rest of the run, which is why
// idsStayUnique(), with ids close to the clock, is better placed before this test.
void TestItemJson::allocatorPassesSeenIds()
{
    const qulonglong ahead = qulonglong(QDateTime::currentMSecsSinceEpoch()) + 10000000;
    QJsonObject o = object(R"({"type":65540})");
    o.insert("id", qint64(ahead));
    std::unique_ptr<QGraphicsItem> item(itemFromJson(o));
    QCOMPARE(itemId(item.get()), ahead);
    QCOMPARE(itemids::allocate(), ahead + 1);
    // A stored id past the exact range is kept but does not drag new ids with it.
    o.insert("id", QJsonValue(double(itemids::kLimit) * 4));
    // The huge id stays on its item, but if the allocator followed it, new ids would be past
    // kLimit and could no longer be told apart once stored as JSON doubles.
    item.reset(itemFromJson(o));
    QVERIFY(itemId(item.get()) >= itemids::kLimit);
    QVERIFY(itemids::allocate() < itemids::kLimit);
}

// The rows agree with a box of |a| + |c| by |b| + |d| and an angle of minus atan2(b, a). For the
// quarter turn that is 0 + 30 = 30 wide, 50 + 0 = 50 high and -90 degrees. The sign turns over
// because y points up on a PDF page and down in the scene.
void TestItemJson::pdfPictureObject_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("d");
    QTest::addColumn<int>("angle");
    QTest::addColumn<double>("boxW"); // in points
    QTest::addColumn<double>("boxH");
    QTest::newRow("quarter turn, unit") << 0.0 << 1.0 << -1.0 << 0.0 << -90 << 1.0 << 1.0;
    QTest::newRow("upright") << 200.0 << 0.0 << 0.0 << 100.0 << 0 << 200.0 << 100.0;
    QTest::newRow("quarter turn") << 0.0 << 50.0 << -30.0 << 0.0 << -90 << 30.0 << 50.0;
    QTest::newRow("upside down") << -60.0 << 0.0 << 0.0 << -40.0 << -180 << 60.0 << 40.0;
}

void TestItemJson::pdfPictureObject()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, d);
    QFETCH(int, angle);
    QFETCH(double, boxW);
    QFETCH(double, boxH);
    // The object also carries a size.w of 9 and a rotation of 45, which contradict the matrix: the
    // matrix has to win over both. The position still comes from pos.x and pos.y, not from
    // MATRIX.e, and like the box it is converted from points to pixels.
    QJsonObject o{{"type", 65537}, {"pos.x", 72.0}, {"pos.y", 36.0}, {"MATRIX.a", a}, {"MATRIX.b", b},
                  {"MATRIX.c", c}, {"MATRIX.d", d}, {"MATRIX.e", 500.0}, {"size.w", 9.0}, {"rotation", 45}};
    o.insert("pixmap", pngBase64(10, 10, Qt::red));
    std::unique_ptr<QGraphicsItem> item(itemFromJson(o));
    auto *picture = static_cast<PixmapItem *>(item.get());
    QCOMPARE(picture->rotationAngle(), angle);
    QCOMPARE(picture->pos(), QPointF(pointsToPixels(72), pointsToPixels(36)));
    QVERIFY(qAbs(picture->geometry().width() - pointsToPixels(boxW)) < 0.01);
    QVERIFY(qAbs(picture->geometry().height() - pointsToPixels(boxH)) < 0.01);
}

// With no size keys the box takes the picture's pixel size, 64 by 32, at the stored position. With
// neither size nor picture there is nothing to measure, and the geometry stays null.
void TestItemJson::pictureWithoutSizeTakesPictureSize()
{
    QJsonObject o = object(R"({"type":65537,"pos.x":4,"pos.y":5})");
    o.insert("pixmap", pngBase64(64, 32, Qt::green));
    std::unique_ptr<QGraphicsItem> item(itemFromJson(o));
    QCOMPARE(static_cast<PixmapItem *>(item.get())->geometry(), QRectF(4, 5, 64, 32));
    item.reset(itemFromJson(object(R"({"type":65537})")));
    QCOMPARE(static_cast<PixmapItem *>(item.get())->geometry(), QRectF());
}

// A picture stored turned by 90° gets its own shape back when turned to 0° after a reload.
void TestItemJson::rotatedPictureTurnsBack()
{
    PixmapItem original;
    original.setPixmap(QPixmap::fromImage(QImage(400, 200, QImage::Format_RGB32)));
    // The picture is twice as wide as high, and so is this box. Turning it by 90 degrees swaps the
    // sides, so the JSON holds 100 by 200 and the upright size is not stored as such.
    original.setItemGeometry(50, 50, 200, 100);
    original.setRotationAngle(90);
    const QJsonObject stored = write(&original);
    QCOMPARE(stored["rotation"].toInt(), 90);
    QCOMPARE(stored["size.w"].toDouble(), 100.0);
    QCOMPARE(stored["size.h"].toDouble(), 200.0);

    std::unique_ptr<QGraphicsItem> item(itemFromJson(stored));
    auto *picture = static_cast<PixmapItem *>(item.get());
    QCOMPARE(picture->geometry(), QRectF(50, 50, 100, 200));
    // The reloaded item knows just the turned box and the angle, and still has to find 200 by 100
    // again. Treating the stored box as the upright one would leave it at 100 by 200.
    picture->setRotationAngle(0);
    QVERIFY(qAbs(picture->geometry().width() - 200) < 0.01);
    QVERIFY(qAbs(picture->geometry().height() - 100) < 0.01);
}

// Width 0 means no outline, but the colour given with it is kept for when a border is wanted
// again. A missing width means 1, and a missing colour means black.
void TestItemJson::borderWidth_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    QTest::newRow("0 with colour") << QByteArray(R"({"type":65538,"borderWidth":0,"borderColor":"#ff0000"})")
                                   << int(Qt::NoPen) << 0 << QColor(Qt::red);
    QTest::newRow("3 without colour") << QByteArray(R"({"type":65538,"borderWidth":3})") << int(Qt::SolidLine)
                                      << 3 << QColor(Qt::black);
    QTest::newRow("absent") << QByteArray(R"({"type":65538})") << int(Qt::SolidLine) << 1 << QColor(Qt::black);
}

void TestItemJson::borderWidth()
{
    QFETCH(QByteArray, json);
    QFETCH(int, penStyle);
    QFETCH(int, width);
    QFETCH(QColor, color);
    std::unique_ptr<QGraphicsItem> item(itemFromJson(QJsonDocument::fromJson(json).object()));
    auto *rect = static_cast<RectItem *>(item.get());
    QCOMPARE(int(rect->pen().style()), penStyle);
    QCOMPARE(rect->pen().color(), color);
    // The written width has to be 0 for an item without a pen, or the next load would give it an
    // outline.
    QCOMPARE(write(rect)["borderWidth"].toInt(), width);
}

// Reading appends U+200B to the text, and writing stores it along with the rest. The second read
// must notice the mark at the end; otherwise the text would grow by one invisible character on
// every load and save.
void TestItemJson::zeroWidthSpaceOnce()
{
    std::unique_ptr<QGraphicsItem> item(itemFromJson(object(R"({"type":65539,"text":"abc"})")));
    const QString once = QStringLiteral("abc") + QChar(0x200B);
    QCOMPARE(static_cast<TextItem *>(item.get())->toPlainText(), once);
    const QJsonObject stored = write(item.get());
    QCOMPARE(stored["text"].toString(), once);
    item.reset(itemFromJson(stored));
    QCOMPARE(static_cast<TextItem *>(item.get())->toPlainText(), once);
}

// A single letter is left at its natural width even though the object asks for 300, since spacing
// cannot sensibly stretch one character.
void TestItemJson::shortTextNotFitted()
{
    std::unique_ptr<QGraphicsItem> item(
        itemFromJson(object(R"({"type":65539,"text":"W","font":"x","font-pointSizeF":12,"bounding.w":300})")));
    QCOMPARE(static_cast<TextItem *>(item.get())->font().letterSpacing(), 0.0);
}

// The presence of the "font" key, not its value, switches on the other font keys. Without it the
// item keeps the application's default font, whatever family and size the object names.
void TestItemJson::fontKeysNeedFont()
{
    std::unique_ptr<QGraphicsItem> item(
        itemFromJson(object(R"({"type":65539,"text":"abc","font-family":"DejaVu Serif","font-pointSizeF":31})")));
    QCOMPARE(static_cast<TextItem *>(item.get())->font(), QFont());
    item.reset(itemFromJson(
        object(R"({"type":65539,"text":"abc","font":"","font-family":"DejaVu Serif","font-pointSizeF":31})")));
    QCOMPARE(static_cast<TextItem *>(item.get())->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(static_cast<TextItem *>(item.get())->font().pointSizeF(), 31.0);
}

// An item that comes out less than 10 wide has its family set to "Aria", while wider text keeps
// the family it was given. The last check confirms that DejaVu Sans has Cyrillic glyphs, which the
// Cyrillic rows of the fit tests draw with.
void TestItemJson::narrowTextGetsAria()
{
    std::unique_ptr<QGraphicsItem> item(itemFromJson(
        object(R"({"type":65539,"text":"","font":"x","font-family":"DejaVu Sans","font-pointSizeF":0.5})")));
    QVERIFY(static_cast<TextItem *>(item.get())->boundingRect().width() < 10);
    QCOMPARE(static_cast<TextItem *>(item.get())->font().family(), QStringLiteral("Aria"));
    item.reset(itemFromJson(object(R"({"type":65539,"text":"wide words","font":"x","font-family":"DejaVu Sans"})")));
    QCOMPARE(static_cast<TextItem *>(item.get())->font().family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(fontHasGlyphs(QStringLiteral("DejaVu Sans"), 12, QStringLiteral("Привет")));
}

void TestItemJson::fitReachesTarget()
{
    for (double target : {60.0, 90.0, 140.0}) {
        TextItem item;
        item.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        item.setPlainText(QStringLiteral("Hello") + QChar(0x200B));
        fitLetterSpacing(&item, target);
        // A width within 2 of the target is good enough, since the same spacing applies to the
        // whole word and the result cannot hit every width exactly.
        QVERIFY2(qAbs(item.boundingRect().width() - target) <= 2, qPrintable(QString::number(target)));
        // Fitting again to the width it reached changes nothing.
        const double reached = item.boundingRect().width();
        const double spacing = item.font().letterSpacing();
        // Starting again from the plain font and aiming at the width just reached must give the
        // same spacing. This is what keeps a fitted word unchanged when it is saved with its real
        // width and loaded again.
        item.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        fitLetterSpacing(&item, reached);
        QCOMPARE(item.boundingRect().width(), reached);
        QCOMPARE(item.font().letterSpacing(), spacing);
    }
    // A width the text cannot reach ends the fit in bounded time.
    TextItem item;
    item.setPlainText(QStringLiteral("Hello"));
    // No spacing brings the word down to a width of 1, so the fit has to give up by itself and
    // leave the item wider than asked.
    fitLetterSpacing(&item, 1);
    QVERIFY(item.boundingRect().width() > 1);
}

// The fit as it was: a first guess, then steps of 0.01 toward the target, keeping the best.
static void stepSearchFit(TextItem *item, double targetWidth)
{
    QFont font = item->font();
    // Measuring has a side effect: the spacing is set on the item and stays there. The item
    // therefore shows the last spacing tried, not necessarily the best one.
    auto widthAt = [item, &font](double spacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        item->setFont(font);
        return item->boundingRect().width();
    };
    // Rounds to hundredths, so 1.2345 becomes 1.23 and repeated steps of 0.01 do not pile up
    // rounding errors.
    auto onGrid = [](double spacing) { return std::round(spacing * 100.0) / 100.0; };
    const double start = absoluteLetterSpacing(font);
    double best = start;
    // The spacing the item came with is the first candidate. If it is already within 0.01 of the
    // target, the font is left untouched.
    double bestError = qAbs(item->boundingRect().width() - targetWidth);
    if (bestError < 0.01)
        return;
    double current = best;
    auto consider = [&](double spacing, double width) {
        // Every try is noted as current, but it becomes the best only if it is closer by more than
        // 1e-9, so on a tie the earlier spacing stays.
        current = spacing;
        if (qAbs(width - targetWidth) < bestError - 1e-9) {
            best = spacing;
            bestError = qAbs(width - targetWidth);
        }
        return width;
    };
    // The first guess shares the missing width among the characters, the zero-width space
    // included: "Hello" with it has 6, so 12 too narrow gives 2.00 more per character. The minimum
    // of 1 avoids dividing by zero on text without characters.
    const int characters = qMax(1, int(item->toPlainText().size()));
    double spacing = onGrid(start + (targetWidth - item->boundingRect().width()) / characters);
    double width = consider(spacing, widthAt(spacing));
    const double step = width < targetWidth ? 0.01 : -0.01;
    // Walks from the guess toward the target and stops once it is crossed, when the best is on one
    // side or the other. 300 steps of 0.01 move the spacing by at most 3.
    for (int i = 0; i < 300 && bestError >= 0.01; ++i) {
        spacing = onGrid(spacing + step);
        width = consider(spacing, widthAt(spacing));
        if ((step > 0 && width > targetWidth) || (step < 0 && width < targetWidth))
            break;
    }
    // The last try may have overshot, so the best spacing is put back on the item when it differs
    // from the one now set.
    if (current != best)
        widthAt(best);
}

// Three families, three sizes and six words make 54 rows, from two letters to thirteen digits. The
// words go through fromUtf8 because one of them is Cyrillic.
void TestItemJson::fitAgreesWithStepSearch_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("word");
    for (const char *family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        for (double size : {6.5, 11.5, 23.5}) {
            for (const char *word : {"of", "Hello", "office", "Typography,", "Привет", "1234567890123"})
                QTest::addRow("%s %.1f %s", family, size, word) << family << size << QString::fromUtf8(word);
        }
    }
}

void TestItemJson::fitAgreesWithStepSearch()
{
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(QString, word);
    QFont font(family);
    font.setPointSizeF(size);
    // Makes a new, unfitted item on every call, so both methods start from the same font and
    // neither sees the spacing left by the other.
    auto item = [&] {
        auto *made = new TextItem;
        made->setFont(font);
        made->setPlainText(word + QChar(0x200B));
        return std::unique_ptr<TextItem>(made);
    };
    const double natural = item()->boundingRect().width();
    // Narrower and wider than the font sets the word, as PDF words are.
    for (double factor : {0.85, 0.97, 1.02, 1.2, 1.6}) {
        const double target = natural * factor;
        auto searched = item(), computed = item();
        stepSearchFit(searched.get(), target);
        fitLetterSpacing(computed.get(), target);
        const QString row = QStringLiteral("factor %1").arg(factor);
        // The two may settle on slightly different spacings, by up to 0.05. The computed fit may
        // also miss the target by up to 0.5 more than the search: if the search ends 0.2 away, 0.7
        // is still accepted.
        QVERIFY2(qAbs(computed->font().letterSpacing() - searched->font().letterSpacing()) <= 0.05, qPrintable(row));
        QVERIFY2(qAbs(computed->boundingRect().width() - target)
                     <= qAbs(searched->boundingRect().width() - target) + 0.5,
                 qPrintable(row));
    }
}

void TestItemJson::fitOfSeveralLines()
{
    // Tried on the item itself: the widest line comes nearer the target, and the item's font
    // keeps the spacing found.
    for (const QString &text : {QStringLiteral("Hello\nwide world"), QStringLiteral("Hello\tworld")}) {
        // A line break or a tab means the width is not simply the sum of the advances of all
        // characters: with two lines, the wider one decides the box.
        TextItem item(text + QChar(0x200B));
        item.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        const double natural = item.boundingRect().width();
        const double target = natural * 1.3;
        fitLetterSpacing(&item, target);
        const double reached = item.boundingRect().width();
        // At least more than half of the gap has to be closed. For a natural width of 100 the
        // target is 130, and a result above 115 and up to 132 passes.
        QVERIFY2(reached > natural + 0.5 * (target - natural) && reached <= target + 2,
                 qPrintable(QString("%1: %2 of %3").arg(text).arg(reached).arg(target)));
        QVERIFY(item.font().letterSpacing() > 0);
    }
}

void TestItemJson::textObjectWithoutText()
{
    // No text: the item's own default, in the object's font.
    std::unique_ptr<QGraphicsItem> item(
        itemFromJson(object(R"({"type":65539,"font":"x","font-family":"DejaVu Sans","font-pointSizeF":20})")));
    auto *text = static_cast<TextItem *>(item.get());
    // A missing "text" key leaves the default text exactly as it is, with no zero-width space
    // added, while the font keys still apply.
    QCOMPARE(text->toPlainText(), TextItem::tr("Text"));
    QCOMPARE(text->font().pointSizeF(), 20.0);
}

void TestItemJson::fitIgnoresNonPositiveTarget()
{
    TextItem item;
    item.setPlainText(QStringLiteral("Hello"));
    const double width = item.boundingRect().width();
    // A target of zero or less cannot be a real width, so the call returns with the item unchanged
    // instead of squeezing the letters.
    fitLetterSpacing(&item, 0);
    fitLetterSpacing(&item, -5);
    QCOMPARE(item.boundingRect().width(), width);
}

// Two limits show in these rows. A side may be 32768 at most, so 32769 is refused even for a
// complete picture. The total size counts too: 30000 by 30000 has both sides within the limit but
// 900 million pixels. For a GIF the declared screen counts, about 254 million pixels here, even
// though the picture on it is a single pixel.
void TestItemJson::oversizedPictureRefused_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("wide, header only") << pngfixture::declaring(40000, 1) << false;
    QTest::newRow("wide, whole picture") << QByteArray::fromBase64(pngBase64(32769, 1, Qt::red).toLatin1()) << false;
    QTest::newRow("at the limit") << QByteArray::fromBase64(pngBase64(32768, 1, Qt::red).toLatin1()) << true;
    QTest::newRow("900 megapixels") << pngfixture::declaring(30000, 30000) << false;
    QTest::newRow("garbage") << QByteArray("not a picture") << false;
    QTest::newRow("small") << QByteArray::fromBase64(pngBase64(8, 8, Qt::red).toLatin1()) << true;
    QTest::newRow("GIF of one pixel on a screen of 18000 x 14136") << giffixture::screen(18000, 14136) << false;
    QTest::newRow("GIF on a small screen") << giffixture::screen(8, 8) << true;
}

void TestItemJson::oversizedPictureRefused()
{
    QFETCH(QByteArray, encoded);
    QFETCH(bool, decoded);
    // Makes sure that a PNG row fails for its size: with a broken header it would be refused
    // anyway and the row would prove nothing.
    if (encoded.startsWith("\x89PNG")) { // the header itself is sound: only its size refuses it
        QBuffer buffer(&encoded);
        QVERIFY(QImageReader(&buffer).size().isValid());
    }
    QCOMPARE(!picturedata::decodeImage(encoded).isNull(), decoded);
    // The same bytes go through the item reader as well. A refused picture does not stop the item
    // from being made; its pixmap is just null.
    QJsonObject o{{"type", 65537}, {"pixmap", QString::fromLatin1(encoded.toBase64())}};
    std::unique_ptr<QGraphicsItem> item(itemFromJson(o));
    QCOMPARE(!static_cast<PixmapItem *>(item.get())->pixmap()->isNull(), decoded);
}

// The values fail in different ways: 3.3e42 is past a float, 1e300 overflows a double once
// squared, and 1e10 does not fit a 32-bit int. The strings matter because text converted to a
// number can yield nan or infinity, which JSON numbers cannot express.
void TestItemJson::hostileNumbers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("3.3e42") << QJsonValue(3.3e42);
    QTest::newRow("1e300") << QJsonValue(1e300);
    QTest::newRow("-1e300") << QJsonValue(-1e300);
    QTest::newRow("1e10, past the integers") << QJsonValue(1e10);
    QTest::newRow("text nan") << QJsonValue("nan");
    QTest::newRow("text -inf") << QJsonValue("-inf");
    QTest::newRow("text 1e400") << QJsonValue("1e400");
}

// Every number of every item type set to one hostile value: read, drawn and written back, the
// item holds only finite numbers of a page's range.
void TestItemJson::hostileNumbers()
{
    QFETCH(QJsonValue, value);
    const char *const keys[] = {"z",      "pos.x",  "pos.y",  "bounding.w", "bounding.h",      "rotation",
                                "size.w", "size.h", "rect.x", "rect.y",     "rect.w",          "rect.h",
                                "opacity", "borderWidth", "font-styleHint", "font-pointSizeF", "line.p1.x",
                                "line.p1.y", "line.p2.x", "line.p2.y", "width", "w", "h"};
    QList<QJsonObject> objects;
    for (int type = PixmapItemType; type <= WidgetItemType; ++type) {
        // Each type gets all the keys, including those it has no use for, so a new key has to be
        // added to the list above just once. The picture, text and font are valid so that reading
        // gets as far as the numbers.
        QJsonObject o{{"type", type}, {"id", value}, {"pixmap", pngBase64(4, 4, Qt::red)}, {"text", "abc"}, {"font", "x"}};
        for (const char *key : keys)
            o.insert(key, value);
        objects << o;
    }
    // The matrix takes over from the size and rotation keys, so it needs an object of its own;
    // added to the first one, it would hide how those keys are handled.
    QJsonObject pdfPicture = objects.first();
    for (const char *key : {"MATRIX.a", "MATRIX.b", "MATRIX.c", "MATRIX.d"})
        pdfPicture.insert(key, value);
    objects << pdfPicture;

    QGraphicsScene scene;
    for (const QJsonObject &o : objects) {
        QGraphicsItem *item = itemFromJson(o);
        QVERIFY(item);
        scene.addItem(item);
    }
    QImage page(60, 40, QImage::Format_ARGB32);
    QPainter painter(&page);
    // Drawing runs the items' paint code with these values. The pixels are not looked at: the
    // point is that rendering comes to an end.
    scene.render(&painter);
    painter.end();
    for (QGraphicsItem *item : scene.items()) {
        // The scene also lists child items, and types outside the JSON range have no stored form
        // to check.
        if (item->type() < PixmapItemType || item->type() > WidgetItemType)
            continue;
        const QJsonObject written = write(item);
        for (auto it = written.begin(); it != written.end(); ++it) {
            // The id is exempt because ordinary ids, being close to the clock in milliseconds, are
            // far above the 1e7 allowed for the other numbers.
            if (it.key() == "id" || !it.value().isDouble())
                continue;
            const double v = it.value().toDouble();
            QVERIFY2(std::isfinite(v) && std::fabs(v) <= 1e7,
                     qPrintable(QString("%1 of type %2: %3").arg(it.key()).arg(item->type()).arg(v)));
        }
    }
}

// A background has an id of its own and writes it to JSON, but the lookups pass over it: itemId()
// gives 0, findItemById() null and itemTypeName() an empty name. Code that handles items by id
// therefore cannot reach the page background by accident. An id that nobody has gives an empty
// name too.
void TestItemJson::lookupSkipsBackground()
{
    GraphicsScene scene(nullptr, 592, 842);
    auto *background = new BackgroundItem;
    scene.addItem(background);
    QVERIFY(write(background)["id"].toVariant().toULongLong() != 0);
    QCOMPARE(write(background)["cleanBackground"].toBool(), false);
    QCOMPARE(itemId(background), 0ULL);
    QVERIFY(!findItemById(&scene, background->id()));
    QVERIFY(itemTypeName(&scene, background->id()).isEmpty());
    QVERIFY(itemTypeName(&scene, 12345).isEmpty());

    auto *rect = new RectItem;
    scene.addItem(rect);
    auto *widget = new WidgetItem;
    scene.addItem(widget);
    QCOMPARE(findItemById(&scene, itemId(rect)), static_cast<QGraphicsItem *>(rect));
    QCOMPARE(itemTypeName(&scene, itemId(rect)), QStringLiteral("Rect"));
    QCOMPARE(itemTypeName(&scene, itemId(widget)), QStringLiteral("Widget"));
}

// Connecting works only for an item already in the scene, so the early call has no effect, and
// adding the item afterwards does not make up for it. Code that creates items has to add first and
// connect second.
void TestItemJson::connectNeedsItemInScene()
{
    GraphicsScene scene(nullptr, 592, 842);
    auto *rect = new RectItem;
    QSignalSpy selected(&scene, &GraphicsScene::itemSelected);
    connectItemToScene(&scene, rect); // not on the page yet: nothing
    scene.addItem(rect);
    rect->setSelected(true);
    QCOMPARE(selected.count(), 0);
    connectItemToScene(&scene, rect);
    connectItemToScene(&scene, rect); // a second call adds nothing
    // Deselecting is reported through the same signal as selecting. A count of 1 shows that the
    // repeated connection above did not double it.
    rect->setSelected(false);
    QCOMPARE(selected.count(), 1);
}

QTEST_MAIN(TestItemJson)
#include "tst_itemjson.moc"

// Page JSON and background JSON, emptying a page, and undo across a store-and-rebuild.
#include "scenetestutil.h"

#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemcommands.h"
#include "scene/itemjson.h"
#include "scene/picturedata.h"
#include "scene/pixmapitem.h"
#include "scene/selectioncommands.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QJsonArray>
#include <QUndoStack>
#include <QUndoView>
#include <QtTest>
#include <memory>

using scenetest::addFromJson;
using scenetest::object;
using scenetest::pngBase64;

// Builds small pages in a GraphicsScene, writes them to JSON, reads them back and compares the
// result. The background travels in a JSON text of its own beside the page text, so a store is two
// calls and a rebuild is two more, in the order storeAndRebuild gives. The undo stack belongs to
// the scene and outlives the items, so the history tests check that commands made for old items
// work on their rebuilt successors. Items are matched by id through snapshot, since pointers do
// not survive a rebuild.
class TestPageJson : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order declared here. Each test makes its own scene, so
    // none depends on what an earlier one left behind.
    void storeAndRebuildKeepsItems();
    void readingSkipsWhatItCannotBuild();
    // The _data suffix makes QtTest call this to fill the table for nullPictureBothWays, which
    // then runs once for each row. It is not run as a test by itself.
    void nullPictureBothWays_data();
    void nullPictureBothWays();
    void backgroundObjectReplacesBackground();
    void takeBackgroundWithoutBackground();
    void clearWithAndWithoutUndo();
    void clearedPageStoresAsCleaned();
    void undoAcrossRebuild();
    void undoViewTexts();
    void storedPictureTextIsReused();
    void storeAndRebuildKeepsStacking();
};

namespace {

// A QPixmap made from a size alone has undefined pixels, so the fill is needed before any colour
// can be compared.
QPixmap solid(int w, int h, const QColor &color)
{
    QPixmap pixmap(w, h);
    pixmap.fill(color);
    return pixmap;
}

// Stores the page and builds it again, the way the document view changes pages.
void storeAndRebuild(GraphicsScene &scene)
{
    // The background is taken out before the page is written. It is one of the scene's items, and
    // the page array has an entry for every item, so leaving it in would add one to the page text.
    const QByteArray background = scene.takeBackgroundJson();
    const QByteArray page = scene.toJson(90);
    // Clearing with false adds no undo step, so the history made before the store is still there
    // after it. Both texts must be written by now, because the items are gone after this call.
    scene.clearItems(false);
    QPixmap picture;
    // Clearing leaves an empty, cleaned background behind, and this call puts the stored one in
    // its place. The pixmap passed is null, so the picture has to come out of the JSON.
    scene.setBackgroundItem(&picture, background);
    scene.fromJson(page);
}

// The page items by id, rich text in the form a rebuilt item writes it.
QMap<qulonglong, QJsonObject> snapshot(GraphicsScene &scene)
{
    // The map is sorted by id, so two snapshots compare equal whatever the stacking order.
    // Stacking has its own test, storeAndRebuildKeepsStacking. Two items with one id would leave a
    // single entry here.
    QMap<qulonglong, QJsonObject> items;
    const QList<QGraphicsItem *> all = scene.items();
    for (QGraphicsItem *item : all) {
        // Items with id 0, which are not told apart by id, would overwrite each other under one
        // key, so they are left out.
        if (itemId(item) == 0)
            continue;
        QJsonObject o;
        itemToJson(o, item);
        if (item->type() == TextItemType) // a word read back ends in an invisible U+200B
            o["text"] = o["text"].toString().remove(QChar(0x200B));
        if (item->type() == WidgetItemType) {
            // Qt can write the same rich text as different HTML. Sending both sides of a
            // comparison through a fresh WidgetItem makes equal documents give equal strings.
            WidgetItem normal;
            normal.setHtml(o["text"].toString());
            o["text"] = normal.toHtml();
        }
        items.insert(itemId(item), o);
    }
    return items;
}

} // namespace

void TestPageJson::storeAndRebuildKeepsItems()
{
    GraphicsScene scene(nullptr, 200, 100);
    QPixmap background = solid(200, 100, QColor("#336699"));
    // This JSON has a position and a z value but no pixmap, so here the picture comes from the
    // pointer. After the rebuild the same picture must come from the JSON.
    scene.setBackgroundItem(&background, QByteArray(R"({"pos.x":3,"pos.y":4,"z":0.5})"));
    QJsonObject picture = object(R"({"type":65537,"z":998,"pos.x":10,"pos.y":20,"size.w":40,"size.h":30,"rotation":90})");
    // The picture is 30 by 40 pixels and the item 40 by 30 with a rotation of 90, so width and
    // height differ on both and cannot be swapped unnoticed.
    picture.insert("pixmap", pngBase64(30, 40, Qt::red));
    addFromJson(&scene, picture);
    addFromJson(&scene, R"({"type":65538,"z":1000.5,"pos.x":30,"pos.y":40,"rect.w":10,"rect.h":10,"rotation":15})");
    addFromJson(&scene, R"({"type":65539,"pos.x":50,"pos.y":60,"text":"word"})");
    // Taken before the page is written, so the comparison below also covers changes that writing
    // itself might make to the items.
    const auto before = snapshot(scene);

    const QJsonObject page = QJsonDocument::fromJson(scene.toJson(90)).object();
    // The argument of toJson is only carried along in the text; it comes back as sceneRotate.
    QCOMPARE(page["sceneRotate"].toInt(), 90);
    QCOMPARE(page["scenerectW"].toDouble(), 200.0);
    QCOMPARE(page["scene"].toArray().size(), scene.items().size()); // other items as {}

    storeAndRebuild(scene);
    QCOMPARE(snapshot(scene), before);
    QVERIFY(scene.backgroundItem());
    QCOMPARE(scene.backgroundItem()->pos(), QPointF(3, 4));
    QCOMPARE(scene.backgroundItem()->zValue(), 0.5);
    // The point (100, 50) is the middle of the 200 by 100 picture.
    QCOMPARE(scene.backgroundItem()->pixmap().toImage().pixelColor(100, 50), QColor("#336699"));
    // Adding through JSON, storing, clearing and rebuilding all leave the history empty. A step
    // pushed by a rebuild would discard whatever could still be redone.
    QCOMPARE(scene.undoStack()->count(), 0);
}

void TestPageJson::readingSkipsWhatItCannotBuild()
{
    GraphicsScene scene(nullptr, 200, 100);
    // A new scene already holds items of its own, so later counts are taken relative to this
    // number.
    const int sheet = scene.items().size();
    // fromJson returns how many items it built. Text that is not JSON and an object without a
    // scene array both give 0.
    QCOMPARE(scene.fromJson("garbage"), 0);
    QCOMPARE(scene.fromJson(R"({"nothing":[]})"), 0);
    // Of the five entries only type 65540 is built. The empty object, the unknown numbers 70000
    // and 3 and the null type are passed over, and they do not stop the entries after them, so the
    // result is 1.
    QCOMPARE(scene.fromJson(R"({"scene":[{}, {"type":70000}, {"type":null}, {"type":65540}, {"type":3}]})"), 1);
    QCOMPARE(scene.items().size(), sheet + 1);
    // The same page twice gives every item twice, with equal ids.
    const QByteArray line = R"({"scene":[{"type":65540,"id":77}]})";
    scene.fromJson(line);
    scene.fromJson(line);
    // Each comparison adds 1 or 0, so this ends as the number of items whose id is 77.
    int sevenSeven = 0;
    for (QGraphicsItem *item : scene.items())
        sevenSeven += itemId(item) == 77;
    QCOMPARE(sevenSeven, 2);
    // A shared id names the topmost holder, whichever came first.
    for (const char *page : {R"({"scene":[{"type":65540,"id":88,"z":5},{"type":65540,"id":88,"z":7}]})",
                             R"({"scene":[{"type":65540,"id":89,"z":7},{"type":65540,"id":89,"z":5}]})"}) {
        // Pages are added to what the scene already holds. The two pages use ids 88 and 89, so
        // items from the first cannot answer the lookup for the second.
        scene.fromJson(page);
        const qulonglong id = QJsonDocument::fromJson(page).object()["scene"].toArray()[0].toObject()["id"].toInt();
        // A failed QVERIFY leaves the test function, which keeps the next line from going through
        // a null pointer.
        QVERIFY(findItemById(&scene, id));
        QCOMPARE(findItemById(&scene, id)->zValue(), 7.0);
    }
}

void TestPageJson::nullPictureBothWays_data()
{
    // The column holds raw JSON text that is pasted into a larger object, which is why the empty
    // string carries its own quotes.
    QTest::addColumn<QByteArray>("pixmap");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("empty text") << QByteArray("\"\"");
}

void TestPageJson::nullPictureBothWays()
{
    QFETCH(QByteArray, pixmap);
    GraphicsScene scene(nullptr, 200, 100);
    // An entry without a picture is still built and counted. With nothing to measure, its size
    // comes from size.w and size.h, giving 20 by 10.
    QCOMPARE(scene.fromJson(R"({"scene":[{"type":65537,"id":5,"size.w":20,"size.h":10,"pixmap":)" + pixmap + "}]}"), 1);
    auto *picture = static_cast<PixmapItem *>(findItemById(&scene, 5));
    QVERIFY(picture->pixmap()->isNull());
    QCOMPARE(picture->geometry().size(), QSizeF(20, 10));
    QPixmap background; // as the document view passes it
    scene.setBackgroundItem(&background, R"({"pixmap":)" + pixmap + "}");
    QVERIFY(scene.backgroundItem()->pixmap().isNull());
    // Whichever form was read, null or empty text, the background is not written back with a text
    // for its picture.
    QVERIFY(QJsonDocument::fromJson(scene.takeBackgroundJson()).object()["pixmap"].isNull());
}

void TestPageJson::backgroundObjectReplacesBackground()
{
    GraphicsScene scene(nullptr, 200, 100);
    QPixmap background = solid(10, 10, Qt::red);
    scene.setBackgroundItem(&background, QByteArray());
    BackgroundItem *old = scene.backgroundItem();
    QJsonObject o = object(R"({"type":65541,"pos.x":2,"pos.y":3,"cleanBackground":true})");
    o.insert("pixmap", pngBase64(5, 5, Qt::green));
    // A background object inside the page array is handled by fromJson too, and counts as one
    // built item.
    QCOMPARE(scene.fromJson(QJsonDocument(QJsonObject{{"scene", QJsonArray{o}}}).toJson()), 1);
    QVERIFY(scene.backgroundItem());
    Q_UNUSED(old)
    QVERIFY(scene.backgroundItem()->cleanBackground());
    QCOMPARE(scene.backgroundItem()->pos(), QPointF(2, 3));
    QCOMPARE(scene.items().size(), 2); // the sheet and the one background
}

void TestPageJson::takeBackgroundWithoutBackground()
{
    GraphicsScene scene(nullptr, 200, 100);
    const int before = scene.items().size();
    // With no background there is nothing to take: the result is an empty byte array and the
    // number of items stays as it was.
    QVERIFY(scene.takeBackgroundJson().isEmpty());
    QCOMPARE(scene.items().size(), before);
    // Here backgroundJson has no background item to describe, so it writes the picture it is given
    // with default values. The cleanBackground key is left out altogether.
    const QJsonObject fresh = QJsonDocument::fromJson(scene.backgroundJson(solid(4, 4, Qt::red))).object();
    QCOMPARE(fresh["z"].toDouble(), 0.0);
    QVERIFY(!fresh.contains("cleanBackground"));
    QVERIFY(!fresh["pixmap"].toString().isEmpty());
}

void TestPageJson::clearWithAndWithoutUndo()
{
    GraphicsScene scene(nullptr, 200, 100);
    QPixmap background = solid(200, 100, Qt::blue);
    scene.setBackgroundItem(&background, QByteArray());
    const qulonglong id = itemId(addFromJson(&scene, R"({"type":65539,"pos.x":5,"pos.y":6,"text":"x"})"));
    // The spy starts after the setup, so it counts only what clearing emits. The signal comes once
    // even though clearing without undo pushes nothing.
    QSignalSpy index(&scene, &GraphicsScene::indexUndoStack);

    scene.clearItems(false);
    QCOMPARE(scene.undoStack()->count(), 0);
    QCOMPARE(index.count(), 1);
    QVERIFY(!findItemById(&scene, id));
    // Clearing does not leave the page without a background. It leaves one with a null picture
    // that is marked as cleaned.
    QVERIFY(scene.backgroundItem());
    QVERIFY(scene.backgroundItem()->pixmap().isNull());
    QVERIFY(scene.backgroundItem()->cleanBackground());

    // The first clear took the picture away, so the page is filled again before the undoable
    // clear. The fixed id 31 lets the item be found again after undo.
    scene.setBackgroundItem(&background, QByteArray());
    addFromJson(&scene, R"({"type":65539,"id":31,"pos.x":5,"pos.y":6,"text":"x"})");
    // Counted before clearing, because the step's text names every item in the scene at that
    // moment, the sheet and the background included.
    const int listed = scene.items().size();
    scene.clearItems(true);
    QCOMPARE(scene.undoStack()->count(), 1);
    QCOMPARE(scene.undoStack()->text(0), QStringLiteral("Delete All %1 objects").arg(listed));
    const int afterClear = scene.items().size();
    QVERIFY(scene.backgroundItem()->cleanBackground());
    // Undo has to bring back both parts of what was cleared: the item under its old id and the
    // background with its picture.
    scene.undo();
    QVERIFY(findItemById(&scene, 31));
    QCOMPARE(scene.backgroundItem()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::blue));
    scene.redo(); // the same state as a clear
    QCOMPARE(scene.items().size(), afterClear);
    QVERIFY(scene.backgroundItem()->pixmap().isNull());
    QVERIFY(scene.backgroundItem()->cleanBackground());

    GraphicsScene empty(nullptr, 10, 10);
    empty.takeBackgroundJson();
    // The command is built but not pushed. A stack would take ownership and run redo at once; here
    // the test reads the text that the constructor set and deletes the command itself.
    auto *clear = new DeleteAllCommand(&empty);
    QVERIFY(!clear->text().isEmpty()); // the sheet is listed
    delete clear;
}

// A cleared page comes back as a cleaned, empty page: nothing may take its pictures' pixels.
void TestPageJson::clearedPageStoresAsCleaned()
{
    GraphicsScene scene(nullptr, 200, 100);
    scene.clearItems(false);
    const QByteArray background = scene.takeBackgroundJson();
    QVERIFY(QJsonDocument::fromJson(background).object()["cleanBackground"].toBool());
    QPixmap picture;
    // The pixmap is null and the scene has no background left after the take, so the cleaned mark
    // can only come from the JSON.
    scene.setBackgroundItem(&picture, background);
    QVERIFY(scene.backgroundItem()->cleanBackground());
}

// Edits made before a store and rebuild undo and redo on the rebuilt items exactly as on the
// originals.
void TestPageJson::undoAcrossRebuild()
{
    GraphicsScene scene(nullptr, 592, 842);
    scene.setEditMode(true);
    QPixmap background = solid(592, 842, Qt::white);
    scene.setBackgroundItem(&background, QByteArray());
    QJsonObject pictureJson = object(R"({"type":65537,"pos.x":10,"pos.y":20,"size.w":80,"size.h":40})");
    // The picture is 40 by 20 pixels but shown at 80 by 40, so its size on the page cannot be
    // worked out again from its pixels.
    pictureJson.insert("pixmap", pngBase64(40, 20, Qt::red));
    const qulonglong picture = itemId(addFromJson(&scene, pictureJson));
    const qulonglong rect = itemId(addFromJson(&scene, R"({"type":65538,"pos.x":100,"pos.y":100,"rect.w":50,"rect.h":40,"background":"#ffffff"})"));
    const qulonglong text = itemId(addFromJson(&scene, R"({"type":65539,"pos.x":200,"pos.y":30,"text":"word"})"));
    const qulonglong line = itemId(addFromJson(&scene, R"({"type":65540,"pos.x":20,"pos.y":300,"line.p2.x":100,"width":3})"));
    const qulonglong rich = itemId(addFromJson(&scene, R"({"type":65542,"pos.x":50,"pos.y":400,"w":200,"h":50,"text":"<p>one <b>two</b></p>"})"));

    // The SetSelect commands and DeleteCommand act on the selection, so each group of steps first
    // clears it and then selects exactly the ids it means.
    auto select = [&scene](std::initializer_list<qulonglong> ids) {
        scene.clearSelection();
        for (qulonglong id : ids)
            findItemById(&scene, id)->setSelected(true);
    };
    std::unique_ptr<QGraphicsItem> added(itemFromJson(object(R"({"type":65538,"rect.w":20,"rect.h":20})")));
    scene.pushCommand(new AddCommand("Rect", added.get(), &scene, QPointF(300, 300)));
    // The item given to AddCommand is destroyed straight after the push. Undo and redo of this
    // step run much later, so they cannot lean on it.
    added.reset();
    // The new position comes first and the old one second.
    scene.pushCommand(new MoveCommand(&scene, text, QPointF(220, 40), QPointF(200, 30)));
    // A rectangle is moved by its centre, as the texts in undoViewTexts show, so the old value is
    // asked from itemMovePosition rather than taken from pos.x and pos.y.
    scene.pushCommand(new MoveCommand(&scene, rect, QPointF(150, 150), itemMovePosition(findItemById(&scene, rect))));
    scene.pushCommand(new ResizeCommand(&scene, picture, QRectF(10, 20, 60, 30), getItemRect(&scene, picture)));
    scene.pushCommand(new SetZCommand(&scene, rect, SetZCommand::ToBack));
    scene.pushCommand(new SetTextCommand(&scene, text, "changed", static_cast<TextItem *>(findItemById(&scene, text))->toPlainText()));
    // The old font is read while the arguments are evaluated, before the push runs redo and
    // changes it. The alignment and resize steps rely on the same order.
    scene.pushCommand(new SetFontCommand(&scene, rich, QFont("DejaVu Serif", 15), getItemFont(&scene, rich)));
    scene.pushCommand(new SetAlignmentCommand(&scene, rich, Qt::AlignRight, getItemAlignment(&scene, rich)));
    select({line});
    scene.pushCommand(new SetSelectColorCommand(&scene, Qt::green, itemTypeWord(LineItemType)));
    select({rect});
    scene.pushCommand(new SetSelectOpacityCommand(&scene, 0.4, itemTypeWord(RectItemType)));
    scene.pushCommand(new SetSelectBorderWidthCommand(&scene, 0, itemTypeWord(RectItemType)));
    select({picture});
    scene.pushCommand(new SetSelectRotateCommand(&scene, 90, itemTypeWord(PixmapItemType)));
    select({rich});
    scene.pushCommand(new SetBackgroundColorCommand(&scene, Qt::yellow, itemTypeWord(WidgetItemType)));
    select({line, text});
    // One step removes two items. They are therefore absent from the page stored after all steps,
    // and undoing this step must put them into a page that was rebuilt without them.
    scene.pushCommand(new DeleteCommand(&scene, QString()));
    QMap<qulonglong, QPair<QPointF, QPointF>> moves;
    // Each entry maps an id to its new position and then its old one. The old one is read here
    // because the picture was resized and rotated by earlier steps.
    moves.insert(picture, qMakePair(QPointF(30, 30), getItemRect(&scene, picture).topLeft()));
    scene.pushCommand(new MoveSelectCommand(&scene, moves));

    // What every step looks like on the page that never left the screen.
    const int steps = scene.undoStack()->count();
    // One step for each push above. A command that merged with its neighbour or dropped out would
    // shift every index used below.
    QCOMPARE(steps, 15);
    // states[i] is the page after i steps, so there are 16 entries: states[0] is the page as set
    // up and states[15] the page with everything done.
    QVector<QMap<qulonglong, QJsonObject>> states(steps + 1);
    states[steps] = snapshot(scene);
    for (int i = steps; i > 0; --i) {
        scene.undo();
        states[i - 1] = snapshot(scene);
    }
    for (int i = 0; i < steps; ++i)
        scene.redo();
    // Checks redo on the original items first, so that a difference found further down can be put
    // down to the rebuild.
    QCOMPARE(snapshot(scene), states[steps]);

    // From here on every item is a new object, while the 15 commands are still those made for the
    // old ones. They can only find their targets by id.
    storeAndRebuild(scene);
    QCOMPARE(snapshot(scene), states[steps]);
    for (int i = steps; i > 0; --i) {
        scene.undo();
        QVERIFY2(snapshot(scene) == states[i - 1], qPrintable(QString("undo to %1").arg(i - 1)));
        // At i equal to 8 the page has just been undone to 7 steps. This rebuild leaves 7 steps to
        // undo and 8 to redo, so both directions must cope with items replaced in between.
        if (i == 8) { // rebuild once more in the middle of the history
            storeAndRebuild(scene);
            QVERIFY(snapshot(scene) == states[i - 1]);
        }
    }
    for (int i = 0; i < steps; ++i) {
        // Starts from the page with nothing done; redoing step i must give states[i + 1].
        scene.redo();
        QVERIFY2(snapshot(scene) == states[i + 1], qPrintable(QString("redo to %1").arg(i + 1)));
    }
}

void TestPageJson::undoViewTexts()
{
    GraphicsScene scene(nullptr, 592, 842);
    const qulonglong rect = itemId(addFromJson(&scene, R"({"type":65538,"pos.x":10,"pos.y":10,"rect.w":20,"rect.h":20})"));
    std::unique_ptr<QGraphicsItem> line(itemFromJson(object(R"({"type":65540})")));
    scene.pushCommand(new AddCommand("Line", line.get(), &scene, QPointF(5, 6)));
    // The rectangle is 20 by 20 at (10, 10), so its centre is 10 + 20 / 2 = 20 in both directions,
    // the old position given here. Moving the centre to (40, 40) puts the corner at (30, 30),
    // which is the position in the delete text below.
    scene.pushCommand(new MoveCommand(&scene, rect, QPointF(40, 40), QPointF(20, 20)));
    findItemById(&scene, rect)->setSelected(true);
    scene.pushCommand(new SetSelectColorCommand(&scene, QColor("#ff0000"), "Rect"));
    scene.pushCommand(new SetZCommand(&scene, rect, SetZCommand::ToFront));
    scene.pushCommand(new DeleteCommand(&scene, QString()));
    QUndoView view(scene.undoStack());
    const QStringList expected{"<empty>", "Add object Line at (5, 6)", "Move Rect at (40, 40)",
                               "Set Color Rect at (#ff0000)", "Z Rect at (1000)", "Delete Rect at (30, 30)"};
    // The view shows one row for the empty state and one for each of the five commands, six in
    // all.
    QCOMPARE(view.model()->rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(view.model()->index(row, 0).data().toString(), expected.at(row));
}

void TestPageJson::storedPictureTextIsReused()
{
    // Uncompressed PNG: bytes that a fresh encoding would not give back.
    auto storedPng = [](const QColor &color, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer has to be open for writing before the image is saved into it.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG", 100);
        return QString::fromLatin1(bytes.toBase64());
    };
    const QString pageText = storedPng(Qt::blue, 200, 100);
    const QString pictureText = storedPng(Qt::red, 40, 30);
    // Makes sure the test can tell the difference: if encoding again gave the same text, the
    // comparisons below would pass even for a store that encodes afresh.
    QVERIFY(pageText != picturedata::toBase64Png(picturedata::fromBase64(pageText)));

    GraphicsScene scene(nullptr, 200, 100);
    QPixmap page;
    QJsonObject background{{"pixmap", pageText}};
    scene.setBackgroundItem(&page, QJsonDocument(background).toJson());
    QJsonObject picture = object(R"({"type":65537,"pos.x":10,"pos.y":10})");
    picture.insert("pixmap", pictureText);
    addFromJson(&scene, picture);

    // A store writes what was read, untouched and without encoding it again.
    const QByteArray backgroundJson = scene.takeBackgroundJson();
    QCOMPARE(QJsonDocument::fromJson(backgroundJson).object()["pixmap"].toString(), pageText);
    const QByteArray pageJson = scene.toJson(0);
    // The steps of storeAndRebuild are written out here because the test needs the two texts in
    // between.
    scene.clearItems(false);
    scene.setBackgroundItem(&page, backgroundJson);
    // The page array also has an entry for the sheet, but only the picture is built.
    QCOMPARE(scene.fromJson(pageJson), 1);
    QString written;
    for (const QJsonValue &v : QJsonDocument::fromJson(scene.toJson(0)).object()["scene"].toArray())
        if (v.toObject()["type"].toInt() == PixmapItemType)
            written = v.toObject()["pixmap"].toString();
    QCOMPARE(written, pictureText);

    // A changed picture is written as it is now.
    scene.cleanBackground();
    QJsonObject after;
    for (QGraphicsItem *item : scene.items())
        if (item->type() == PixmapItemType)
            itemToJson(after, item);
    QVERIFY(after["pixmap"].toString() != pictureText);
    QCOMPARE(picturedata::fromBase64(after["pixmap"].toString()).toImage().pixelColor(5, 5), QColor(Qt::blue));
    const QString cleaned = QJsonDocument::fromJson(scene.takeBackgroundJson()).object()["pixmap"].toString();
    // The picture starts at (10, 10), so (12, 12) lies just inside the whitened area. The point
    // (150, 80) is well outside it and keeps the page's blue.
    QCOMPARE(picturedata::fromBase64(cleaned).toImage().pixelColor(12, 12), QColor(Qt::white));
    QCOMPARE(picturedata::fromBase64(cleaned).toImage().pixelColor(150, 80), QColor(Qt::blue));
}

void TestPageJson::storeAndRebuildKeepsStacking()
{
    // Tools give every picture z 998, every rectangle 1000: overlapping items often share z.
    GraphicsScene scene(nullptr, 200, 100);
    QJsonObject picture = object(R"({"type":65537,"z":998,"pos.x":10,"pos.y":10})");
    picture.insert("pixmap", pngBase64(40, 30, Qt::red));
    addFromJson(&scene, picture);
    // The same object is used again with a new x and colour. The two pictures overlap and share z
    // 998, so only the order of adding puts the second on top.
    picture.insert("pos.x", 20.0);
    picture.insert("pixmap", pngBase64(40, 30, Qt::green));
    const qulonglong top = itemId(addFromJson(&scene, picture));
    addFromJson(&scene, R"({"type":65538,"z":1000,"pos.x":5,"pos.y":5,"rect.w":20,"rect.h":20})");
    const qulonglong topRect = itemId(addFromJson(&scene, R"({"type":65538,"z":1000,"pos.x":8,"pos.y":8,"rect.w":20,"rect.h":20})"));

    // Items come topmost first, so the first one with the wanted z is the top one of that layer. A
    // result of 0 means there was none.
    auto topmostOfZ = [&scene](double z) {
        for (QGraphicsItem *item : scene.items(Qt::DescendingOrder))
            if (itemId(item) != 0 && item->zValue() == z)
                return itemId(item);
        return qulonglong(0);
    };
    QByteArray previous = scene.toJson(0);
    // The check runs after each rebuild, so an order that was reversed on the first pass and
    // restored on the second would still be noticed.
    for (int cycle = 0; cycle < 2; ++cycle) {
        scene.clearItems(false);
        scene.fromJson(previous);
        QCOMPARE(topmostOfZ(998), top);
        QCOMPARE(topmostOfZ(1000), topRect);
        // It must go before writing, because its entry in the array would make the text differ
        // from the previous one.
        scene.takeBackgroundJson(); // the empty one that clearing left
        const QByteArray again = scene.toJson(0);
        QCOMPARE(again, previous); // written, read and written again: the same page
        previous = again;
    }
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestPageJson)
#include "tst_pagejson.moc"

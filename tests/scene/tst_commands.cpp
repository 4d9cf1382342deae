// Undo commands: structural, single-item and selection commands, merging and texts.
#include "scenetestutil.h"

#include "scene/backgrounditem.h"
#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemcommands.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/selectioncommands.h"
#include "scene/structurecommands.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QJsonArray>
#include <QPen>
#include <QPointer>
#include <QSet>
#include <QTextCursor>
#include <QUndoStack>
#include <QtTest>
#include <memory>

using scenetest::addFromJson;
using scenetest::object;
using scenetest::pngBase64;

// Pushes undo commands onto a fresh page and checks the items and the command texts after push,
// undo and redo. Commands name their items by id, because undoing a removal or redoing an addition
// builds new items under the old ids; tests therefore look items up again after such steps instead
// of keeping pointers. Commands that only change a property work on the existing item, where a
// pointer stays usable. cleanup() deletes the page and then delivers the pending deletions, so
// that no test sees items of the one before.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addUndoRedo_data();
    void addUndoRedo();
    void removedItemsAreDestroyed();
    void deleteRestoresIdsZAndPositions();
    void deleteByTypeWord();
    void cutTexts();
    void pasteOffsetsAndNewIds();
    void pasteRedoKeepsOnlyItsOwnItems();
    void pasteRedoKeepsIdsForLaterSteps();
    void pasteMovesOnlyOverExactOverlap();
    void addGroup();
    void moveAndMoveSelect();
    void moveRotatedRectangleByCentre();
    void missingItemKeepsText();
    void zOrder_data();
    void zOrder();
    void resizeMerges();
    void alignmentMergesFontNever();
    void richTextFontUndoRestoresMixedFormat();
    void setText();
    void selectionOpacity();
    void selectionTypeWordFilters_data();
    void selectionTypeWordFilters();
    void rotationMerges();
    void rotationOfOtherItemsDoesNotMerge();
    void borderWidthZeroKeepsColour();
    void accessorsConsiderTheirTypes();
    void borderWidthRounding_data();
    void borderWidthRounding();
    void editCommittedBeforeUndo();
    void editedItemFreedOutsideTheStack();

private:
    GraphicsScene *scene = nullptr;
    QGraphicsItem *add(const char *json) { return addFromJson(scene, json); }
    // A command takes effect as it is pushed, so tests check the page directly afterwards. The
    // stack then owns it; tests that keep the pointer use it only to read from a command that is
    // still on the stack.
    void push(QUndoCommand *command) { scene->pushCommand(command); }
    QUndoStack *stack() { return scene->undoStack(); }
};

void TestCommands::init()
{
    scene = new GraphicsScene(nullptr, 592, 842);
    scene->setEditMode(true);
}

void TestCommands::cleanup()
{
    delete scene;
    scene = nullptr;
    // Removed items wait for this event before they are destroyed, so it is delivered before the
    // next page is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCommands::addUndoRedo_data()
{
    QTest::addColumn<QByteArray>("json");
    // The name is used twice: it is handed to the command for its text, and it must equal the type
    // name read from the item on the page.
    QTest::addColumn<QString>("name");
    QTest::newRow("picture") << QByteArray(R"({"type":65537,"size.w":40,"size.h":30})") << "Pixmap";
    QTest::newRow("rectangle") << QByteArray(R"({"type":65538,"rect.w":40,"rect.h":30})") << "Rect";
    QTest::newRow("text") << QByteArray(R"({"type":65539,"text":"abc"})") << "Text";
    QTest::newRow("line") << QByteArray(R"({"type":65540,"line.p2.x":50})") << "Line";
    QTest::newRow("rich text") << QByteArray(R"({"type":65542})") << "Widget";
}

void TestCommands::addUndoRedo()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    // This item is only the pattern for the command and never goes on the page itself.
    std::unique_ptr<QGraphicsItem> made(itemFromJson(QJsonDocument::fromJson(json).object()));
    const qulonglong id = itemId(made.get());
    push(new AddCommand(name, made.get(), scene, QPointF(120, 45.5)));
    // Freeing the pattern before the lookup proves that the page holds an item of its own, built
    // under the same id.
    made.reset();
    QCOMPARE(stack()->text(0), QStringLiteral("Add object %1 at (120, 45.5)").arg(name));
    QGraphicsItem *item = findItemById(scene, id);
    QVERIFY(item);
    QCOMPARE(item->pos(), QPointF(120, 45.5));
    QCOMPARE(itemTypeName(scene, id), name);
    scene->undo();
    QVERIFY(!findItemById(scene, id));
    scene->redo();
    // The item is looked up afresh after redo, as the one found earlier was removed by the undo.
    QVERIFY(findItemById(scene, id));
    QCOMPARE(findItemById(scene, id)->pos(), QPointF(120, 45.5));
}

void TestCommands::removedItemsAreDestroyed()
{
    QGraphicsItem *item = add(R"({"type":65537,"size.w":40,"size.h":30})");
    // A graphics item is not a QObject by itself, so the cast finds the QObject side that QPointer
    // needs to notice the destruction.
    QPointer<QObject> watch(dynamic_cast<QObject *>(item));
    item->setSelected(true);
    push(new DeleteCommand(scene, QString()));
    // The pointer can still be read here: the item has left the page but its destruction is
    // deferred until the event below is delivered.
    QVERIFY(!item->scene());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watch.isNull());
}

void TestCommands::deleteRestoresIdsZAndPositions()
{
    // The z values differ and one has a fraction, so a restore that renumbered or rounded them
    // would show.
    QList<QGraphicsItem *> items{add(R"({"type":65537,"z":998,"pos.x":10,"pos.y":20,"size.w":40,"size.h":30})"),
                                 add(R"({"type":65538,"z":1000.5,"pos.x":30,"pos.y":40,"rect.w":10,"rect.h":10})"),
                                 add(R"({"type":65539,"z":1001,"pos.x":50,"pos.y":60,"text":"w"})")};
    QMap<qulonglong, QPair<double, QPointF>> before;
    for (QGraphicsItem *item : items) {
        before.insert(itemId(item), qMakePair(item->zValue(), item->pos()));
        item->setSelected(true);
    }
    // An empty type word means the whole selection, whatever the types.
    push(new DeleteCommand(scene, QString()));
    QCOMPARE(stack()->text(0), QStringLiteral("Delete 3 objects"));
    for (qulonglong id : before.keys())
        QVERIFY(!findItemById(scene, id));
    scene->undo();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QGraphicsItem *item = findItemById(scene, it.key());
        QVERIFY(item);
        QCOMPARE(item->zValue(), it.value().first);
        QCOMPARE(item->pos(), it.value().second);
    }
    // The test selects nothing again before redo: the command must remove the items it removed the
    // first time, not what is selected now.
    scene->redo();
    QCOMPARE(scene->selectedItems().size(), 0);
    for (qulonglong id : before.keys())
        QVERIFY(!findItemById(scene, id));
}

void TestCommands::deleteByTypeWord()
{
    QGraphicsItem *text = add(R"({"type":65539,"pos.x":7,"pos.y":8,"text":"w"})");
    QGraphicsItem *picture = add(R"({"type":65537,"size.w":40,"size.h":30})");
    text->setSelected(true);
    picture->setSelected(true);
    // With a type word the command takes only matching items from the selection, so the picture
    // stays although it is selected.
    push(new DeleteCommand(scene, itemTypeWord(TextItemType)));
    // A single item is named by type and position; any other number, zero included, gives a count.
    QCOMPARE(stack()->text(0), QStringLiteral("Delete Text at (7, 8)"));
    QVERIFY(!text->scene());
    QVERIFY(picture->scene());
    scene->clearSelection();
    // With nothing selected the command is still put on the stack and simply has no effect.
    push(new DeleteCommand(scene, QString()));
    QCOMPARE(stack()->text(1), QStringLiteral("Delete 0 objects"));
}

void TestCommands::cutTexts()
{
    QGraphicsItem *text = add(R"({"type":65539,"pos.x":1,"pos.y":2,"text":"w"})");
    QGraphicsItem *picture = add(R"({"type":65537,"size.w":40,"size.h":30})");
    const qulonglong textId = itemId(text), pictureId = itemId(picture);
    text->setSelected(true);
    push(new CutCommand(scene, QString()));
    QCOMPARE(stack()->text(0), QStringLiteral("Cut Text at (1, 2)"));
    // The picture is selected while the text is cut, and stays selected through the undo. With the
    // text selected again, two items are ready for the second cut.
    findItemById(scene, pictureId)->setSelected(true);
    scene->undo();
    // The undo built the text item anew, so it is found by id and has to be selected again.
    findItemById(scene, textId)->setSelected(true);
    push(new CutCommand(scene, QString()));
    // Pushing after an undo drops the undone command, so the new cut takes index 0.
    QCOMPARE(stack()->text(0), QStringLiteral("Cut 2 objects"));
    scene->undo(); // one step brings both back with their ids
    QVERIFY(findItemById(scene, textId));
    QVERIFY(findItemById(scene, pictureId));
}

// Makes the same JSON that copying puts on the clipboard: an array named "scene" whose items have
// no id, so that PasteCommand has to assign one.
static QByteArray clipboardOf(QGraphicsItem *item)
{
    QJsonObject o;
    itemToJson(o, item);
    o.remove("id");
    return QJsonDocument(QJsonObject{{"scene", QJsonArray{o}}}).toJson();
}

void TestCommands::pasteOffsetsAndNewIds()
{
    QGraphicsItem *rect = add(R"({"type":65538,"pos.x":100,"pos.y":100,"rect.w":50,"rect.h":40})");
    // Both pastes use this one copy of the data, with the position (100, 100) in it. The differing
    // results come from what is already on the page.
    const QByteArray data = clipboardOf(rect);
    auto *first = new PasteCommand(scene, data);
    push(first);
    QCOMPARE(stack()->text(0), QStringLiteral("Paste 1 objects"));
    auto *second = new PasteCommand(scene, data);
    push(second);
    // value(0) gives 0 for an empty list instead of failing, so a paste that made nothing is
    // caught by the check on a and b.
    QGraphicsItem *a = findItemById(scene, first->pastedIds().value(0));
    QGraphicsItem *b = findItemById(scene, second->pastedIds().value(0));
    QVERIFY(a && b);
    QCOMPARE(a->pos(), QPointF(130, 130));
    // The second copy starts from 100 again, meets the original there and the first copy at 130,
    // and settles at 160.
    QCOMPARE(b->pos(), QPointF(160, 160));
    QCOMPARE(QSet<qulonglong>({itemId(rect), itemId(a), itemId(b)}).size(), 3);

    // Undo and redo build the copy again under the id it was first given, at the same place.
    const qulonglong oldId = itemId(b);
    scene->undo();
    QVERIFY(!findItemById(scene, oldId));
    scene->redo();
    QCOMPARE(second->pastedIds().value(0), oldId);
    // The old pointer is stale after the undo, so the copy is looked up again.
    b = findItemById(scene, second->pastedIds().value(0));
    QVERIFY(b);
    QCOMPARE(b->pos(), QPointF(160, 160));
}

void TestCommands::pasteRedoKeepsOnlyItsOwnItems()
{
    QGraphicsItem *rect = add(R"({"type":65538,"rect.w":50,"rect.h":40})");
    auto *paste = new PasteCommand(scene, clipboardOf(rect));
    push(paste);
    scene->undo();
    scene->redo();
    scene->undo();
    scene->redo();
    // Two rounds of undo and redo must not add to the list. If each redo appended its id, three
    // would be listed here, and the next undo would look for items that no longer exist.
    QCOMPARE(paste->pastedIds().size(), 1);
    scene->undo();
    QVERIFY(rect->scene()); // the original stays
    // The exact count of 10 shows that no copy from an earlier round was left behind.
    QCOMPARE(scene->items().count(), 1 + 1 + 8); // sheet, the rectangle and its handles
}

void TestCommands::pasteRedoKeepsIdsForLaterSteps()
{
    QGraphicsItem *rect = add(R"({"type":65538,"rect.w":50,"rect.h":40})");
    auto *paste = new PasteCommand(scene, clipboardOf(rect));
    push(paste);
    const qulonglong copy = paste->pastedIds().value(0);
    // An id of 0 would mean that nothing was pasted, and the original's id would make the later
    // move hit the wrong item.
    QVERIFY(copy != 0 && copy != itemId(rect));
    // The move remembers the copy only by its id. After both steps are undone, the redone paste
    // must use that id again or the redone move would find no item.
    push(new MoveCommand(scene, copy, QPointF(200, 300), itemMovePosition(findItemById(scene, copy))));
    scene->undo();
    scene->undo();
    QVERIFY(!findItemById(scene, copy));
    scene->redo();
    scene->redo();
    QCOMPARE(paste->pastedIds(), QList<qulonglong>{copy});
    QVERIFY(findItemById(scene, copy));
    QCOMPARE(itemMovePosition(findItemById(scene, copy)), QPointF(200, 300));
}

void TestCommands::pasteMovesOnlyOverExactOverlap()
{
    add(R"({"type":65538,"pos.x":100,"pos.y":100,"rect.w":5,"rect.h":5})"); // same place, far apart shapes
    // The item's position is (300, 300), but its shape starts 200 further right, at x 500. The
    // pasted square covers 300 to 320, so the two share a position without touching and the paste
    // stays where it is.
    QGraphicsItem *far = add(R"({"type":65538,"pos.x":300,"pos.y":300,"rect.x":200,"rect.w":5,"rect.h":5})");
    Q_UNUSED(far)
    QJsonObject o = object(R"({"type":65538,"pos.x":300,"pos.y":300,"rect.w":20,"rect.h":20})");
    auto *paste = new PasteCommand(scene, QJsonDocument(QJsonObject{{"scene", QJsonArray{o}}}).toJson());
    push(paste);
    QCOMPARE(findItemById(scene, paste->pastedIds().value(0))->pos(), QPointF(300, 300));
    // A pasted plain-text item at (0, 0) is not pushed off by the sheet or the background.
    scene->setEmptyBackground();
    o = object(R"({"type":65542,"w":592,"h":20})");
    auto *text = new PasteCommand(scene, QJsonDocument(QJsonObject{{"scene", QJsonArray{o}}}).toJson());
    push(text);
    QCOMPARE(findItemById(scene, text->pastedIds().value(0))->pos(), QPointF(0, 0));
}

void TestCommands::addGroup()
{
    // As in addUndoRedo(), these are patterns: the pointers here keep owning them, and the page
    // gets its own items under the same ids.
    std::unique_ptr<QGraphicsItem> a(new RectItem), b(new RectItem);
    const qulonglong ida = itemId(a.get()), idb = itemId(b.get());
    // Items and positions are matched by index, the first item going to (1, 2).
    push(new AddGroupCommand("Rect", {a.get(), b.get()}, scene, {QPointF(1, 2), QPointF(3, 4)}));
    QCOMPARE(stack()->text(0), QStringLiteral("Add Group Objects Rect in count 2"));
    QCOMPARE(findItemById(scene, ida)->pos(), QPointF(1, 2));
    QCOMPARE(findItemById(scene, idb)->pos(), QPointF(3, 4));
    scene->undo();
    QVERIFY(!findItemById(scene, ida) && !findItemById(scene, idb));
}

void TestCommands::moveAndMoveSelect()
{
    QGraphicsItem *text = add(R"({"type":65539,"pos.x":10,"pos.y":10,"text":"w"})");
    QGraphicsItem *line = add(R"({"type":65540,"pos.x":20,"pos.y":20,"line.p2.x":50})");
    const qulonglong t = itemId(text), l = itemId(line);
    // The new position comes first and the old one second; the same order holds for the pairs in
    // the map below.
    push(new MoveCommand(scene, t, QPointF(35, 10), QPointF(10, 10)));
    QCOMPARE(findItemById(scene, t)->pos(), QPointF(35, 10));
    QCOMPARE(stack()->text(0), QStringLiteral("Move Text at (35, 10)"));
    scene->undo();
    QCOMPARE(findItemById(scene, t)->pos(), QPointF(10, 10));
    // The text keeps the target position after undo, unlike that of a resize, which changes with
    // the direction.
    QCOMPARE(stack()->text(0), QStringLiteral("Move Text at (35, 10)"));

    QMap<qulonglong, QPair<QPointF, QPointF>> moves;
    moves.insert(t, qMakePair(QPointF(40, 40), QPointF(10, 10)));
    moves.insert(l, qMakePair(QPointF(50, 50), QPointF(20, 20)));
    push(new MoveSelectCommand(scene, moves));
    QCOMPARE(stack()->text(0), QStringLiteral("2 objects transferred"));
    QCOMPARE(findItemById(scene, l)->pos(), QPointF(50, 50));
    scene->undo();
    QCOMPARE(findItemById(scene, t)->pos(), QPointF(10, 10));
    QCOMPARE(findItemById(scene, l)->pos(), QPointF(20, 20));
}

void TestCommands::moveRotatedRectangleByCentre()
{
    QGraphicsItem *rect = add(R"({"type":65538,"pos.x":100,"pos.y":100,"rect.w":60,"rect.h":20,"rotation":30})");
    const qulonglong id = itemId(rect);
    // Start and target are given as itemMovePosition(), not pos(), since that is the point
    // MoveCommand sets. For a turned rectangle the two should not be mixed.
    const QPointF centre = itemMovePosition(rect);
    push(new MoveCommand(scene, id, centre + QPointF(50, 0), centre));
    QCOMPARE(itemMovePosition(findItemById(scene, id)), centre + QPointF(50, 0));
    scene->undo();
    QCOMPARE(itemMovePosition(findItemById(scene, id)), centre);
}

void TestCommands::missingItemKeepsText()
{
    // A command for an id that no item has is accepted and stays on the stack with an empty text.
    push(new MoveCommand(scene, 424242, QPointF(1, 1), QPointF(0, 0)));
    QCOMPARE(stack()->text(0), QString());
    push(new ResizeCommand(scene, 424242, QRectF(0, 0, 1, 1), QRectF()));
    QCOMPARE(stack()->count(), 2); // no merge with nothing
    QCOMPARE(stack()->text(1), QString());
}

void TestCommands::zOrder_data()
{
    QTest::addColumn<double>("z");
    QTest::addColumn<QList<double>>("others");
    // Direction 0 brings to the front, 1 sends to the back.
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("result");
    // Front is 0.1 above the highest neighbour: 1001.5 + 0.1 = 1001.6. Back is 0.1 below the
    // lowest: 999 - 0.1 = 998.9.
    QTest::newRow("front") << 998.0 << QList<double>{1001.5, 1000} << 0 << 1001.6;
    QTest::newRow("back") << 1000.0 << QList<double>{1002, 999} << 1 << 998.9;
    // With no overlapping neighbour the value stays as it was.
    QTest::newRow("front, alone") << 998.0 << QList<double>{} << 0 << 998.0;
    // An equal z does not count as being in front, so the item still rises by 0.1.
    QTest::newRow("front over equal") << 1000.0 << QList<double>{1000} << 0 << 1000.1;
}

void TestCommands::zOrder()
{
    QFETCH(double, z);
    QFETCH(QList<double>, others);
    QFETCH(int, direction);
    QFETCH(double, result);
    QJsonObject o = object(R"({"type":65538,"rect.w":50,"rect.h":50})");
    o.insert("z", z);
    QGraphicsItem *item = addFromJson(scene, o);
    for (double s : others) {
        QJsonObject other = object(R"({"type":65538,"pos.x":10,"pos.y":10,"rect.w":50,"rect.h":50})");
        other.insert("z", s);
        addFromJson(scene, other);
    }
    // Only items that overlap count. If this one did, bringing to the front would give 5000.1.
    addFromJson(scene, R"({"type":65538,"z":5000,"pos.x":400,"pos.y":400,"rect.w":5,"rect.h":5})"); // far away
    const qulonglong id = itemId(item);
    push(new SetZCommand(scene, id, direction));
    // Steps of 0.1 have no exact binary form, so the value is compared with a tolerance.
    QVERIFY(qAbs(findItemById(scene, id)->zValue() - result) < 1e-9);
    const QString text = stack()->text(0);
    // The text shows the value the command worked out, to six significant digits, and keeps it
    // after undo.
    QCOMPARE(text, QStringLiteral("Z Rect at (%1)").arg(QString::number(result, 'g', 6)));
    scene->undo();
    QCOMPARE(findItemById(scene, id)->zValue(), z);
    QCOMPARE(stack()->text(0), text);
    scene->redo();
    QVERIFY(qAbs(findItemById(scene, id)->zValue() - result) < 1e-9);
}

void TestCommands::resizeMerges()
{
    auto *picture = static_cast<PixmapItem *>(add(R"({"type":65537,"pos.x":10,"pos.y":10,"size.w":100,"size.h":80})"));
    auto *rect = static_cast<RectItem *>(add(R"({"type":65538,"rect.w":10,"rect.h":10})"));
    const qulonglong id = itemId(picture);
    // The new geometry comes first, then the old one. The three sizes follow on from one another
    // like the steps of one drag.
    push(new ResizeCommand(scene, id, QRectF(10, 10, 90, 70), picture->geometry()));
    push(new ResizeCommand(scene, id, QRectF(10, 10, 80, 60), QRectF(10, 10, 90, 70)));
    push(new ResizeCommand(scene, id, QRectF(0, 0, 70, 50), QRectF(10, 10, 80, 60)));
    // The merged command keeps the first old geometry and the last new one, so a single undo goes
    // from 70 by 50 straight back to 100 by 80.
    QCOMPARE(stack()->count(), 1);
    // The text depends on the direction: after doing, the new geometry stands in braces; after
    // undoing, the old one stands without them.
    QCOMPARE(stack()->text(0), QStringLiteral("Set Resize Pixmap at ({0, 0, 70, 50})"));
    scene->undo();
    QCOMPARE(picture->geometry(), QRectF(10, 10, 100, 80));
    QCOMPARE(stack()->text(0), QStringLiteral("Set Resize Pixmap at (10, 10, 100, 80)"));
    scene->redo();
    QCOMPARE(picture->geometry(), QRectF(0, 0, 70, 50));
    push(new ResizeCommand(scene, itemId(rect), QRectF(0, 0, 20, 20), rect->rect()));
    QCOMPARE(stack()->count(), 2); // another item: no merge
}

void TestCommands::alignmentMergesFontNever()
{
    auto *widget = static_cast<WidgetItem *>(add(R"({"type":65542})"));
    const qulonglong id = itemId(widget);
    // The starting value is read from the item, so the test does not depend on the default
    // alignment.
    const int old = int(widget->alignment());
    push(new SetAlignmentCommand(scene, id, Qt::AlignRight, old));
    push(new SetAlignmentCommand(scene, id, Qt::AlignHCenter, Qt::AlignRight));
    QCOMPARE(stack()->count(), 1);
    // The text holds the number of the alignment flag, not its name.
    QCOMPARE(stack()->text(0), QStringLiteral("Set Alignment Widget at (%1)").arg(uint(Qt::AlignHCenter)));
    scene->undo();
    // Undo skips AlignRight, which was only a step within the merged command.
    QCOMPARE(int(widget->alignment()), old);
    // Without this redo the next push would discard the undone alignment command and the final
    // count would be 2.
    scene->redo();
    QCOMPARE(widget->alignment(), Qt::AlignHCenter);
    push(new SetFontCommand(scene, id, QFont("DejaVu Serif", 20), widget->currentFont()));
    push(new SetFontCommand(scene, id, QFont("DejaVu Serif", 22), QFont("DejaVu Serif", 20)));
    // One merged alignment command and two separate font commands. The fonts stay apart although
    // they concern the same item and follow directly on each other.
    QCOMPARE(stack()->count(), 3);
}

// Undo brings mixed formatting back exactly; redo gives the same result whatever is selected.
void TestCommands::richTextFontUndoRestoresMixedFormat()
{
    auto *widget = static_cast<WidgetItem *>(add(R"({"type":65542,"w":300,"h":60})"));
    // Three different formats in one paragraph: a command that remembered a single old font could
    // not bring them back.
    widget->setHtml("<p>plain <b>bold</b> <span style=\"font-size:20pt\">big</span></p>");
    const qulonglong id = itemId(widget);
    const QString before = widget->toHtml();
    push(new SetFontCommand(scene, id, QFont("DejaVu Sans Mono", 9), widget->currentFont()));
    const QString after = widget->toHtml();
    // Guards the test itself: if the font had changed nothing, the undo check below would pass
    // without proving anything.
    QVERIFY(after != before);
    QCOMPARE(stack()->text(0), QStringLiteral("Set Font Widget at (%1)").arg(QFont("DejaVu Sans Mono", 9).toString()));
    scene->undo();
    QCOMPARE(widget->toHtml(), before);
    QTextCursor cursor(widget->editor()->document()); // a selection at redo time changes nothing
    // Selects the first three characters. A redo that applied the font to the cursor's selection
    // would change only these.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    widget->editor()->setTextCursor(cursor);
    scene->redo();
    // HTML that is loaded and written out again need not match the first writing character for
    // character. The expected text therefore passes through an item too before the comparison.
    WidgetItem same;
    same.setHtml(after);
    QCOMPARE(widget->toHtml(), same.toHtml());
}

void TestCommands::setText()
{
    auto *text = static_cast<TextItem *>(add(R"({"type":65539,"text":"old"})"));
    // Read from the item rather than written as "old", because text built from JSON has U+200B at
    // its end.
    const QString old = text->toPlainText();
    push(new SetTextCommand(scene, itemId(text), "new", old));
    QCOMPARE(text->toPlainText(), QStringLiteral("new"));
    // The first "Text" belongs to the name of the action, the second is the type of the item.
    QCOMPARE(stack()->text(0), QStringLiteral("Set Text Text at (new)"));
    scene->undo();
    QCOMPARE(text->toPlainText(), old);
    auto *widget = static_cast<WidgetItem *>(add(R"({"type":65542})"));
    widget->setHtml("<b>bold</b> word");
    const QString html = widget->toHtml();
    // For a rich text item the command carries HTML, so undo brings back the bold word and not
    // just the letters.
    push(new SetTextCommand(scene, itemId(widget), "<i>x</i>", html));
    scene->undo();
    QCOMPARE(widget->toHtml(), html);
}

void TestCommands::selectionOpacity()
{
    // Two different starting values show that undo restores the value of each item and not one
    // shared value.
    QGraphicsItem *a = add(R"({"type":65538,"opacity":0.3,"rect.w":5,"rect.h":5})");
    QGraphicsItem *b = add(R"({"type":65538,"opacity":0.8,"rect.w":5,"rect.h":5})");
    a->setSelected(true);
    b->setSelected(true);
    push(new SetSelectOpacityCommand(scene, 0.5, itemTypeWord(RectItemType)));
    QCOMPARE(stack()->text(0), QStringLiteral("Set Opacity 2 objects at (0.5)"));
    QCOMPARE(a->opacity(), 0.5);
    QCOMPARE(b->opacity(), 0.5);
    scene->undo();
    QCOMPARE(a->opacity(), 0.3);
    QCOMPARE(b->opacity(), 0.8);
}

void TestCommands::selectionTypeWordFilters_data()
{
    // The number picks the command in the switch of selectionTypeWordFilters(); 5 falls to its
    // default branch.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("text colour") << 0 << "Text" << "Set Color Text at (#ff0000)";
    QTest::newRow("rich text colour") << 0 << "Widget" << "Set Color Widget at (#ff0000)";
    QTest::newRow("line colour") << 0 << "Line" << "Set Color Line at (#ff0000)";
    QTest::newRow("fill") << 0 << "Rect" << "Set Color Rect at (#ff0000)";
    QTest::newRow("border colour") << 1 << "Rect" << "Set Border Color Rect at (#ff0000)";
    // The background command uses the same wording as the colour command, so the text alone does
    // not tell them apart.
    QTest::newRow("text background") << 2 << "Text" << "Set Color Text at (#ff0000)";
    QTest::newRow("line width") << 3 << "Line" << "Set Width Line at (9)";
    // The placeholder is filled in by the test with the description of the font it really uses.
    QTest::newRow("font") << 4 << "Text" << "Set Font Text at (%1)";
    // The text shows the angle as asked for, 44.9, while the item itself takes 44.
    QTest::newRow("rotation") << 5 << "Pixmap" << "Set Rotation Pixmap at (44.9)";
}

// Each selection command changes only the items of its type word and undoes them all.
void TestCommands::selectionTypeWordFilters()
{
    QFETCH(int, command);
    QFETCH(QString, word);
    QFETCH(QString, text);
    // One item of each type, all selected, so only the type word decides which one changes. The
    // picture must stay first, as the angle check below uses index 0.
    const QList<QGraphicsItem *> items{add(R"({"type":65537,"size.w":40,"size.h":30})"),
                                       add(R"({"type":65538,"rect.w":5,"rect.h":5,"background":"#ffffff","borderWidth":2})"),
                                       add(R"({"type":65539,"text":"w"})"),
                                       add(R"({"type":65540,"line.p2.x":50,"width":2})"),
                                       add(R"({"type":65542})")};
    QMap<QGraphicsItem *, QByteArray> before;
    for (QGraphicsItem *item : items) {
        item->setSelected(true);
        QJsonObject o;
        itemToJson(o, item);
        // The item's JSON serves as a snapshot, so a change to a property the command should not
        // touch is noticed as well.
        before.insert(item, QJsonDocument(o).toJson());
    }
    const QFont font("DejaVu Serif", 17);
    switch (command) {
    case 0: push(new SetSelectColorCommand(scene, Qt::red, word)); break;
    case 1: push(new SetSelectBorderColorCommand(scene, Qt::red, word)); break;
    case 2: push(new SetBackgroundColorCommand(scene, Qt::red, word)); break;
    case 3: push(new SetSelectWidthCommand(scene, 9, word)); break;
    case 4: push(new SetSelectFontCommand(scene, font, word)); break;
    default: push(new SetSelectRotateCommand(scene, 44.9, word)); break;
    }
    // Only the font row has a placeholder; calling arg() on a text without one prints a warning.
    QCOMPARE(stack()->text(0), command == 4 ? text.arg(font.toString()) : text);
    for (QGraphicsItem *item : items) {
        QJsonObject o;
        itemToJson(o, item);
        const bool changed = QJsonDocument(o).toJson() != before.value(item);
        // Checks both directions at once: the item of the given type must have changed and the
        // other four must not.
        QCOMPARE(changed, itemTypeWord(item->type()) == word);
    }
    // The fraction of the angle is dropped, not rounded: 44.9 reads back as 44.
    if (command == 5)
        QCOMPARE(getItemAngle(scene, itemId(items.at(0))), 44.0);
    scene->undo();
    for (QGraphicsItem *item : items) {
        QJsonObject o;
        itemToJson(o, item);
        QCOMPARE(QJsonDocument(o).toJson(), before.value(item));
    }
}

// The items start at 5 and 0 degrees. After three merged rotations one undo must return each to
// its own starting angle, not to the 10 or 20 passed on the way.
void TestCommands::rotationMerges()
{
    QGraphicsItem *picture = add(R"({"type":65537,"size.w":40,"size.h":30,"rotation":5})");
    QGraphicsItem *rect = add(R"({"type":65538,"rect.w":40,"rect.h":30})");
    picture->setSelected(true);
    rect->setSelected(true);
    for (double angle : {10.0, 20.0, 30.0})
        push(new SetSelectRotateCommand(scene, angle, QString()));
    QCOMPARE(stack()->count(), 1);
    scene->undo();
    QCOMPARE(getItemAngle(scene, itemId(picture)), 5.0);
    QCOMPARE(getItemAngle(scene, itemId(rect)), 0.0);
    scene->redo(); // every item takes the latest angle
    QCOMPARE(getItemAngle(scene, itemId(picture)), 30.0);
    QCOMPARE(getItemAngle(scene, itemId(rect)), 30.0);

    // With the rectangle deselected the next rotations concern a different set of items, so they
    // open a second command. The two of them still merge with each other, which leaves 50 in its
    // text.
    rect->setSelected(false);
    for (double angle : {40.0, 50.0})
        push(new SetSelectRotateCommand(scene, angle, itemTypeWord(PixmapItemType)));
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(stack()->text(1), QStringLiteral("Set Rotation Pixmap at (50)"));
}

// Type word and command kind are the same both times and only the selected item differs. If these
// merged, one undo would turn both rectangles back, or lose the old angle of one.
void TestCommands::rotationOfOtherItemsDoesNotMerge()
{
    QGraphicsItem *a = add(R"({"type":65538,"rect.w":40,"rect.h":30})");
    QGraphicsItem *b = add(R"({"type":65538,"rect.w":40,"rect.h":30})");
    a->setSelected(true);
    push(new SetSelectRotateCommand(scene, 10, QString()));
    a->setSelected(false);
    b->setSelected(true);
    push(new SetSelectRotateCommand(scene, 20, QString()));
    QCOMPARE(stack()->count(), 2);
    scene->undo();
    QCOMPARE(getItemAngle(scene, itemId(b)), 0.0);
    // The first rectangle keeps its 10 degrees until its own command is undone.
    QCOMPARE(getItemAngle(scene, itemId(a)), 10.0);
    scene->undo();
    QCOMPARE(getItemAngle(scene, itemId(a)), 0.0);
}

void TestCommands::borderWidthZeroKeepsColour()
{
    QGraphicsItem *rect = add(R"({"type":65538,"rect.w":40,"rect.h":30,"borderWidth":3,"borderColor":"#ff0000"})");
    const qulonglong id = itemId(rect);
    rect->setSelected(true);
    push(new SetSelectBorderWidthCommand(scene, 0, itemTypeWord(RectItemType)));
    // Width 0 means no outline at all. It is expressed by the pen style, because a Qt pen of width
    // 0 would still draw a thin line.
    QCOMPARE(static_cast<RectItem *>(rect)->pen().style(), Qt::NoPen);
    QCOMPARE(getItemBorderWidth(scene, id), 0.0);
    QJsonObject o;
    itemToJson(o, rect);
    QCOMPARE(o["borderWidth"].toInt(), 0);
    // The colour is kept while no border is drawn, so a later width brings the same border back.
    QCOMPARE(getItemBorderColor(scene, id), QColor(Qt::red));
    scene->undo();
    QCOMPARE(getItemBorderWidth(scene, id), 3.0);
    QCOMPARE(getItemBorderColor(scene, id), QColor(Qt::red));
    // Undo has to restore the style as well as the width, or the border would stay invisible.
    QCOMPARE(static_cast<RectItem *>(rect)->pen().style(), Qt::SolidLine);
}

// A setter answers false when the item's type lacks the property or the id is not on the page. The
// getters then return an invalid colour or a default font, so callers need not check the type
// first.
void TestCommands::accessorsConsiderTheirTypes()
{
    const qulonglong picture = itemId(add(R"({"type":65537,"size.w":40,"size.h":30})"));
    const qulonglong line = itemId(add(R"({"type":65540})"));
    QVERIFY(!setItemColor(scene, picture, Qt::red));
    QVERIFY(!getItemColor(scene, picture).isValid());
    QVERIFY(!setItemOpacity(scene, line, 0.5));
    QVERIFY(!setItemRect(scene, line, QRectF(0, 0, 1, 1)));
    // Success does not mean the value was taken unchanged: the call returns true although the
    // angle loses its fraction.
    QVERIFY(setItemAngle(scene, picture, 44.9));
    QCOMPARE(getItemAngle(scene, picture), 44.0);
    QVERIFY(!setItemText(scene, 999, "x"));
    QCOMPARE(getItemFont(scene, 999), QFont());
}

void TestCommands::borderWidthRounding_data()
{
    QTest::addColumn<double>("set");
    QTest::addColumn<double>("read");
    QTest::newRow("2.4") << 2.4 << 2.0;
    // Border widths are rounded to whole numbers with halves going up, so 2.5 reads back as 3.
    // Angles differ, as they lose their fraction.
    QTest::newRow("2.5") << 2.5 << 3.0;
    QTest::newRow("0") << 0.0 << 0.0;
}

void TestCommands::borderWidthRounding()
{
    QFETCH(double, set);
    QFETCH(double, read);
    const qulonglong id = itemId(add(R"({"type":65538,"rect.w":5,"rect.h":5})"));
    // Zero is a valid width too, so the call must report success for it as for the others.
    QVERIFY(setItemBorderWidth(scene, id, set));
    QCOMPARE(getItemBorderWidth(scene, id), read);
}

// An open text edit is recorded before an undo, so no command is pushed from inside one.
void TestCommands::editCommittedBeforeUndo()
{
    auto *text = static_cast<TextItem *>(add(R"({"type":65539,"text":"before"})"));
    const qulonglong id = itemId(text);
    push(new MoveCommand(scene, id, QPointF(5, 5), QPointF(0, 0)));
    // Marks the start of an edit. The text set next then counts as typed and is not yet a command.
    scene->editorInFocus(text); // editing starts
    text->setPlainText(QStringLiteral("typed"));
    scene->undo(); // records the edit, then takes it back
    // The undo first pushes the edit, making two commands, and then steps back over it, which
    // leaves the index at 1 with the move still in force.
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(stack()->index(), 1);
    // The recorded old text is the one the item had when editing began, including the U+200B added
    // when it was read from JSON.
    QCOMPARE(text->toPlainText(), QStringLiteral("before") + QChar(0x200B));
    scene->undo();
    QCOMPARE(text->pos(), QPointF(0, 0));
}

void TestCommands::editedItemFreedOutsideTheStack()
{
    // Headers are added and removed without undo steps, which is why the count below is 1.
    TextItem *header = scene->addKolontitul(QStringLiteral("head"), QFont(), Qt::black, QPointF(20, 40), 1);
    // The edit is left open on purpose, so the scene still refers to the header when it is
    // removed.
    scene->editorInFocus(header); // editing starts
    header->setPlainText(QStringLiteral("typed"));
    QCOMPARE(scene->removeKolontituly(), 1); // headers stamped again: the edited one is freed at once
    // Nothing is left to record, and nothing reaches for the freed item.
    push(new QUndoCommand(QStringLiteral("next")));
    // Only the plain command is there. An edit recorded for the removed header would have made it
    // two.
    QCOMPARE(stack()->count(), 1);
    scene->undo();
    QCOMPARE(stack()->index(), 0);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"

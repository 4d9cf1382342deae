// Style setters, defaults, stacking, keyboard moves, fitting and resizing through the page.
#include "scenetestutil.h"

#include "scene/graphicsscene.h"
#include "scene/itemaccess.h"
#include "scene/itemjson.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QPen>
#include <QUndoStack>
#include <QtTest>

using scenetest::addFromJson;

// Checks how style, stacking, move, fit and resize calls on a GraphicsScene choose their targets
// among the selected items. init builds the same page with one item of each of five kinds, a test
// selects some of them and calls the scene, and the result is read from the items, the stored
// defaults and the undo stack. Step counts matter as much as values, since some calls push one
// step for the whole selection and others one for each item.
class TestSceneStyles : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after every test function, and for setters around every
    // data row, so no selection, default or undo step carries over.
    void init();
    void cleanup();
    void setters_data();
    void setters();
    void lineWidthDefaultOnly();
    void richTextFontAndAlignment();
    void rotationPicksPictures();
    void stacking();
    void moveObjectMovesPictures();
    void fitToPageWidthKeepsAspect();
    void resizeGoesToSameKindOnly();
    void undoOnEmptyStack();

private:
    GraphicsScene *scene = nullptr;
    // These point into the scene, which owns the items, so they are valid only from init until
    // cleanup deletes it.
    QGraphicsItem *picture = nullptr, *rect = nullptr, *text = nullptr, *line = nullptr, *widget = nullptr;
};

void TestSceneStyles::init()
{
    scene = new GraphicsScene(nullptr, 592, 842);
    scene->setEditMode(true);
    // No pixmap is given, so the size comes from size.w and size.h alone: 100 by 50, narrower than
    // the 592 wide page.
    picture = addFromJson(scene, R"({"type":65537,"pos.x":10,"pos.y":10,"size.w":100,"size.h":50})");
    rect = addFromJson(scene, R"({"type":65538,"pos.x":200,"pos.y":10,"rect.w":40,"rect.h":30,"background":"#ffffff","borderWidth":1})");
    text = addFromJson(scene, R"({"type":65539,"pos.x":10,"pos.y":200,"text":"word"})");
    line = addFromJson(scene, R"({"type":65540,"pos.x":10,"pos.y":300,"line.p2.x":50,"width":2})");
    widget = addFromJson(scene, R"({"type":65542,"pos.x":200,"pos.y":200,"w":100,"h":40})");
}

void TestSceneStyles::cleanup()
{
    delete scene;
    // No event loop runs between tests, so objects waiting for deleteLater would pile up. This
    // deletes them now, for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSceneStyles::setters_data()
{
    // The number selects the case in the switch in setters, so rows and cases must be kept in
    // step.
    QTest::addColumn<int>("setter");
    QTest::addColumn<QString>("selection"); // letters: p r t l w
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QString>("changed");    // letters of items that change
    QTest::addColumn<int>("steps");
    // The rectangle is selected as well but must stay as it is: a setter changes only the kind of
    // item it is meant for.
    QTest::newRow("line colour") << 0 << "lr" << true << "l" << 1;
    QTest::newRow("line colour, default only") << 0 << "lr" << false << "" << 0;
    // Plain text goes before rich text. With both selected only the plain one changes; the next
    // row shows that rich text does change when no plain text is selected.
    QTest::newRow("text colour over rich text") << 1 << "tw" << true << "t" << 1;
    QTest::newRow("text colour, rich text only") << 1 << "wr" << true << "w" << 1;
    QTest::newRow("text background") << 2 << "tw" << true << "t" << 1;
    QTest::newRow("border colour") << 3 << "rt" << true << "r" << 1;
    QTest::newRow("fill") << 4 << "rp" << true << "r" << 1;
    QTest::newRow("opacity") << 5 << "rl" << true << "r" << 1;
    QTest::newRow("border width") << 6 << "r" << true << "r" << 1;
    QTest::newRow("text font") << 7 << "tw" << true << "t" << 1;
    QTest::newRow("line width") << 8 << "lw" << true << "l" << 1;
    QTest::newRow("nothing selected") << 4 << "" << true << "" << 0; // changes nothing: no step
}

// Which items change, how many steps, and which default is stored.
void TestSceneStyles::setters()
{
    QFETCH(int, setter);
    QFETCH(QString, selection);
    QFETCH(bool, apply);
    QFETCH(QString, changed);
    QFETCH(int, steps);
    const QMap<QChar, QGraphicsItem *> items{{'p', picture}, {'r', rect}, {'t', text}, {'l', line}, {'w', widget}};
    QMap<QChar, QByteArray> before;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        // The selection is set for every item, on or off, as the row's letters say. With "lr" the
        // line and the rectangle are selected and the other three are not.
        it.value()->setSelected(selection.contains(it.key()));
        QJsonObject o;
        itemToJson(o, it.value());
        // The stored JSON serves as a picture of the item's whole state, so a change to any stored
        // property is noticed and not only the one being set.
        before.insert(it.key(), QJsonDocument(o).toJson());
    }
    const QColor color(Qt::red);
    const QFont font("DejaVu Serif", 19);
    switch (setter) {
    // Each case also reads the default back. It must be stored whether or not apply is true, as
    // the row with apply false checks.
    case 0: scene->setLineColor(color, apply); QCOMPARE(scene->lineColor(), color); break;
    case 1: scene->setTextColor(color, apply); QCOMPARE(scene->textColor(), color); break;
    case 2: scene->setTextBackgroundColor(color, apply); QCOMPARE(scene->textBackgroundColor(), color); break;
    case 3: scene->setRectBorderColor(color, apply); QCOMPARE(scene->rectBorderColor(), color); break;
    case 4: scene->setRectBackgroundColor(color, apply); QCOMPARE(scene->rectBackgroundColor(), color); break;
    case 5: scene->setRectOpacity(0.25, apply); QCOMPARE(scene->rectOpacity(), 0.25); break;
    case 6: scene->setRectBorderWidth(4, apply); QCOMPARE(scene->rectBorderWidth(), 4.0); break;
    case 7: scene->setTextFont(font, apply); QCOMPARE(scene->textFont(), font); break;
    default: scene->setLineWidth(5, apply); QCOMPARE(scene->lineWidth(), 5); break;
    }
    QCOMPARE(scene->undoStack()->count(), steps);
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        QJsonObject o;
        itemToJson(o, it.value());
        // Works both ways: an item named in the row must differ from before, and one that is not
        // named must be identical.
        QCOMPARE(QJsonDocument(o).toJson() != before.value(it.key()), changed.contains(it.key()));
    }
}

void TestSceneStyles::lineWidthDefaultOnly()
{
    line->setSelected(true);
    scene->setLineWidth(12, false);
    // The selected line keeps its width of 2, while the default for new lines becomes 12.
    QCOMPARE(static_cast<LineItem *>(line)->pen().width(), 2);
    QCOMPARE(scene->lineWidth(), 12);
}

void TestSceneStyles::richTextFontAndAlignment()
{
    QGraphicsItem *second = addFromJson(scene, R"({"type":65542,"pos.x":300,"pos.y":300})");
    widget->setSelected(true);
    second->setSelected(true);
    // Created after the setup, so it counts only what the font call emits: one signal for the
    // whole call, although two steps are pushed.
    QSignalSpy index(scene, &GraphicsScene::indexUndoStack);
    scene->setTextFont(QFont("DejaVu Serif", 21), true);
    QCOMPARE(scene->undoStack()->count(), 2); // one per rich-text item
    QCOMPARE(index.count(), 1);
    QCOMPARE(getItemFont(scene, itemId(second)).pointSize(), 21);
    // Two more steps, one for each rich-text item, bring the count from 2 to 4.
    scene->setTextAlignment(Qt::AlignRight, true);
    QCOMPARE(scene->undoStack()->count(), 4);
    QCOMPARE(scene->textAlignment(), int(Qt::AlignRight));
    QCOMPARE(getItemAlignment(scene, itemId(widget)), int(Qt::AlignRight));
    // Each undo takes back one item, so it needs two to be sure that the alignment of the first
    // widget is undone. The font steps stay done.
    scene->undo();
    scene->undo();
    QVERIFY(getItemAlignment(scene, itemId(widget)) != int(Qt::AlignRight));
}

void TestSceneStyles::rotationPicksPictures()
{
    picture->setSelected(true);
    rect->setSelected(true);
    // With apply false nothing turns and no step is recorded.
    scene->setItemRotation(30, false);
    QCOMPARE(scene->undoStack()->count(), 0);
    scene->setItemRotation(30, true);
    QCOMPARE(getItemAngle(scene, itemId(picture)), 30.0);
    // While a picture is selected, the rotation goes to pictures only and the rectangle stays at
    // 0. Once the picture is deselected, the rectangle takes the next angle.
    QCOMPARE(getItemAngle(scene, itemId(rect)), 0.0);
    picture->setSelected(false);
    scene->setItemRotation(15, true);
    QCOMPARE(getItemAngle(scene, itemId(rect)), 15.0);
}

void TestSceneStyles::stacking()
{
    // Three overlapping rectangles, two at z 1000 and b above them at 1001.5, so that bringing to
    // front has something to rise over.
    QGraphicsItem *a = addFromJson(scene, R"({"type":65538,"z":1000,"pos.x":400,"pos.y":400,"rect.w":50,"rect.h":50})");
    QGraphicsItem *b = addFromJson(scene, R"({"type":65538,"z":1001.5,"pos.x":410,"pos.y":410,"rect.w":50,"rect.h":50})");
    QGraphicsItem *c = addFromJson(scene, R"({"type":65538,"z":1000,"pos.x":420,"pos.y":420,"rect.w":50,"rect.h":50})");
    a->setSelected(true);
    b->setSelected(true);
    c->setSelected(true);
    scene->bringToFront();
    // One step for each selected item, which is why the single undo below takes back one item's
    // change at most.
    QCOMPARE(scene->undoStack()->count(), 3);
    QVERIFY(a->zValue() > 1001.5 || c->zValue() > 1001.5); // something rose over b
    const QList<double> raised{a->zValue(), b->zValue(), c->zValue()};
    scene->undo(); // only the last item's change
    QCOMPARE(scene->undoStack()->index(), 2);
    const QList<double> after{a->zValue(), b->zValue(), c->zValue()};
    int changed = 0;
    for (int i = 0; i < 3; ++i)
        changed += raised[i] != after[i];
    QVERIFY(changed <= 1);
    scene->clearSelection();
    scene->sendToBack(); // nothing selected: nothing pushed
    QCOMPARE(scene->undoStack()->count(), 3);
    // The count alone would not show a push here: it would replace the undone third step and leave
    // the count at 3. The index would then move from 2 to 3, so it is checked as well.
    QCOMPARE(scene->undoStack()->index(), 2);
}

void TestSceneStyles::moveObjectMovesPictures()
{
    picture->setSelected(true);
    text->setSelected(true);
    scene->moveObject(0, -1);
    QCOMPARE(picture->pos(), QPointF(10, 9));
    // The text is selected too but does not move; only the picture goes up by one.
    QCOMPARE(text->pos(), QPointF(10, 200));
    scene->undo();
    QCOMPARE(picture->pos(), QPointF(10, 10));
}

void TestSceneStyles::fitToPageWidthKeepsAspect()
{
    QGraphicsItem *wide = addFromJson(scene, R"({"type":65537,"pos.x":50,"pos.y":60,"size.w":1000,"size.h":500})");
    wide->setSelected(true);
    picture->setSelected(true); // narrower than the page: stays
    scene->fitToPageWidth();
    QCOMPARE(scene->undoStack()->count(), 1);
    // The width shrinks from 1000 to 592 and the height with it: 500 * 592 / 1000 = 296. The item
    // also moves to the page's top left corner.
    QCOMPARE(static_cast<PixmapItem *>(wide)->geometry(), QRectF(0, 0, 592, 296));
    QCOMPARE(static_cast<PixmapItem *>(picture)->geometry(), QRectF(10, 10, 100, 50));
    scene->undo();
    QCOMPARE(static_cast<PixmapItem *>(wide)->geometry(), QRectF(50, 60, 1000, 500));
}

// A handle resize gives the new rectangle to its item and to the selected items of its kind;
// each records its own old rectangle.
void TestSceneStyles::resizeGoesToSameKindOnly()
{
    // Its rectangle starts at (5, 5) and not at the origin, so its old value cannot be mistaken
    // for the one sent with the signal.
    auto *other = static_cast<RectItem *>(addFromJson(scene, R"({"type":65538,"pos.x":300,"pos.y":300,"rect.x":5,"rect.y":5,"rect.w":20,"rect.h":20})"));
    rect->setSelected(true);
    other->setSelected(true);
    picture->setSelected(true);
    // The signal is emitted directly in place of a mouse drag. It carries the old rectangle, the
    // new one and a flag that says whether to record the change.
    emit static_cast<RectItem *>(rect)->signalResize(QRectF(0, 0, 40, 30), QRectF(0, 0, 60, 30), true);
    QCOMPARE(static_cast<RectItem *>(rect)->rect(), QRectF(0, 0, 60, 30));
    QCOMPARE(other->rect(), QRectF(0, 0, 60, 30));
    QCOMPARE(static_cast<PixmapItem *>(picture)->geometry(), QRectF(10, 10, 100, 50));
    QCOMPARE(scene->undoStack()->count(), 2);
    scene->undo();
    // The first undo restores the other rectangle to its own old value, not to the 40 by 30 that
    // the signal named as old.
    QCOMPARE(other->rect(), QRectF(5, 5, 20, 20));
    scene->undo();
    QCOMPARE(static_cast<RectItem *>(rect)->rect(), QRectF(0, 0, 40, 30));
    emit static_cast<RectItem *>(rect)->signalResize(QRectF(), QRectF(0, 0, 1, 1), false);
    // With the flag false nothing is pushed. A push would have dropped the two undone steps and
    // moved the index to 1.
    QCOMPARE(scene->undoStack()->index(), 0);
}

void TestSceneStyles::undoOnEmptyStack()
{
    GraphicsScene empty(nullptr, 10, 10);
    QSignalSpy index(&empty, &GraphicsScene::indexUndoStack);
    empty.undo();
    // The signal is emitted even when there is nothing to undo, and it carries index 0.
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.first().first().toInt(), 0);
}

QTEST_MAIN(TestSceneStyles)
#include "tst_scenestyles.moc"

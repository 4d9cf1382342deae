// The page items' own behaviour: edges, resize and rotate requests, locking, viewer mode,
// editing, format helpers and highlighting.
#include "scene/dotsignal.h"
#include "scene/graphicsscene.h"
#include "scene/itemedges.h"
#include "scene/lineitem.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/textitem.h"
#include "scene/widgetitem.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QTextCursor>
#include <QtTest>

// Drives the page items with hover, mouse and wheel events sent through a scene, then checks the
// state and the signals that result. A resize or a turn by mouse is only a request: the item emits
// a signal and its own geometry stays as it was. Order matters in the drags, because a hover finds
// the edge that the following press and move then pull. The _data functions fill the rows for the
// tests of the same name. Viewer mode is shared by the whole program, so it is switched off around
// each test.
class TestItems : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after every test function and every data row. A failed
    // check returns early from a test, past any reset of its own, so viewer mode is reset here or
    // it would leak into the next test.
    void init() { GraphicsScene::setViewerMode(false); }
    void cleanup() { GraphicsScene::setViewerMode(false); }

    void edgeCodes_data();
    void edgeCodes();
    void rectCornerDragRequestsBothEdges();
    void rectResizeMinimums_data();
    void rectResizeMinimums();
    void rectRotateModeAfterDoubleClick();
    void rectDragMovesItself();
    void lockedItemsStayPut();
    void pictureRotationBox_data();
    void pictureRotationBox();
    void pictureFirstGeometry();
    void altWheel_data();
    void altWheel();
    void textAltWheelSpacing();
    void viewerModeFlags();
    void backgroundPicture();
    void textEditingFocus();
    void richTextEditingFocus();
    void richTextFormatHelpers();
    void highlight_data();
    void highlight();
    void richTextLoadsNoFiles();
    void handleColours();
};

namespace {

// Sends the event straight to the item, with no view and no hit test, so pos may lie outside the
// item. pos is in item coordinates, and the scene position is worked out from where the item
// stands at that moment.
void hover(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneHoverEvent event(type);
    event.setPos(pos);
    event.setScenePos(item->mapToScene(pos));
    scene.sendEvent(item, &event);
}

// Follows Qt's rule that button() is the button that caused the event and buttons() those still
// held: a move has no cause but the left button down, a release has a cause but nothing held. The
// last and button-down positions stay at their defaults, so code reading them finds no press point
// here.
void mouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, const QPointF &pos,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setPos(pos);
    event.setScenePos(item->mapToScene(pos));
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setModifiers(modifiers);
    scene.sendEvent(item, &event);
}

// A delta of 120 is one notch of a usual wheel, and its sign gives the direction. Events are
// created accepted, so ignore() makes this one start as not handled.
void wheel(QGraphicsScene &scene, QGraphicsItem *item, int delta, Qt::KeyboardModifiers modifiers)
{
    QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
    event.setDelta(delta);
    event.setModifiers(modifiers);
    event.setOrientation(Qt::Vertical);
    event.ignore();
    scene.sendEvent(item, &event);
}

// The resize signal carries the present rectangle first and the wanted one second. at(i) needs i
// below the count, so tests check the count before calling this.
QRectF requested(const QSignalSpy &spy, int i) { return spy.at(i).at(1).toRectF(); }

} // namespace

void TestItems::edgeCodes_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("code");
    const QRectF r(0, 0, 100, 50);
    QTest::newRow("bottom right") << r << QPointF(98, 49) << 10;
    QTest::newRow("top") << r << QPointF(50, 3) << 1;
    QTest::newRow("bottom") << r << QPointF(50, 44) << 2;
    QTest::newRow("left") << r << QPointF(-6, 25) << 4;
    QTest::newRow("right") << r << QPointF(106.9, 25) << 8;
    QTest::newRow("top left") << r << QPointF(2, 2) << 5;
    QTest::newRow("bottom left") << r << QPointF(2, 48) << 6;
    QTest::newRow("top right") << r << QPointF(98, 2) << 9;
    QTest::newRow("inside") << r << QPointF(50, 25) << 0;
    QTest::newRow("7 away is outside") << r << QPointF(50, 7) << 0;
    // The middle is 5 from the top and 5 from the bottom, within reach of both, yet the expected
    // code is 0 and not 1 + 2 = 3.
    QTest::newRow("thin frame middle") << QRectF(0, 0, 100, 10) << QPointF(50, 5) << 0;
}

void TestItems::edgeCodes()
{
    QFETCH(QRectF, frame);
    QFETCH(QPointF, point);
    QFETCH(int, code);
    QCOMPARE(itemedges::edgeCode(frame, point), code);
}

// A corner drag sends one request for each edge. Both start from the unchanged 100 by 50
// rectangle, so the first alters only the height and the second only the width; neither contains
// the other's change.
void TestItems::rectCornerDragRequestsBothEdges()
{
    QGraphicsScene scene;
    auto *rect = new RectItem;
    rect->setRect(0, 0, 100, 50);
    scene.addItem(rect);
    QSignalSpy resize(rect, &RectItem::signalResize);
    hover(scene, rect, QEvent::GraphicsSceneHoverMove, QPointF(98, 49));
    QCOMPARE(rect->edgeCode(), 10);
    QVERIFY(rect->cursor().shape() == Qt::BitmapCursor); // the turned double arrow
    mouse(scene, rect, QEvent::GraphicsSceneMousePress, QPointF(98, 49));
    mouse(scene, rect, QEvent::GraphicsSceneMouseMove, QPointF(150, 80));
    QCOMPARE(resize.count(), 2);
    QCOMPARE(requested(resize, 0), QRectF(0, 0, 100, 80)); // bottom first
    QCOMPARE(requested(resize, 1), QRectF(0, 0, 150, 50)); // then right
    QCOMPARE(rect->rect(), QRectF(0, 0, 100, 50));         // only asked, never applied
    QCOMPARE(rect->pos(), QPointF(0, 0));
}

// The rows test the limits on both sides. The right edge may leave a width of exactly 10 but not
// 9, while dragging the top to 40 leaves a height of 50 - 40 = 10 and is refused.
void TestItems::rectResizeMinimums_data()
{
    QTest::addColumn<QPointF>("hoverAt");
    QTest::addColumn<QPointF>("dragTo");
    QTest::addColumn<QRectF>("request"); // null: no request
    QTest::newRow("bottom to 8 below top") << QPointF(50, 48) << QPointF(50, 8) << QRectF();
    QTest::newRow("bottom to 11 below top") << QPointF(50, 48) << QPointF(50, 11) << QRectF(0, 0, 100, 11);
    QTest::newRow("right to 9 right of left") << QPointF(98, 25) << QPointF(9, 25) << QRectF();
    QTest::newRow("right to 10 right of left") << QPointF(98, 25) << QPointF(10, 25) << QRectF(0, 0, 10, 50);
    QTest::newRow("top to 10 above bottom") << QPointF(50, 2) << QPointF(50, 40) << QRectF();
    // The opposite edge stays fixed. With the top at 20 the bottom is still 50, so the height is
    // 30; with the left at -20 the right is still 100, so the width is 120.
    QTest::newRow("top down") << QPointF(50, 2) << QPointF(50, 20) << QRectF(0, 20, 100, 30);
    QTest::newRow("left to 9 left of right") << QPointF(2, 25) << QPointF(91, 25) << QRectF();
    QTest::newRow("left out") << QPointF(2, 25) << QPointF(-20, 25) << QRectF(-20, 0, 120, 50);
}

void TestItems::rectResizeMinimums()
{
    QFETCH(QPointF, hoverAt);
    QFETCH(QPointF, dragTo);
    QFETCH(QRectF, request);
    QGraphicsScene scene;
    auto *rect = new RectItem;
    rect->setRect(0, 0, 100, 50);
    scene.addItem(rect);
    QSignalSpy resize(rect, &RectItem::signalResize);
    hover(scene, rect, QEvent::GraphicsSceneHoverMove, hoverAt);
    mouse(scene, rect, QEvent::GraphicsSceneMousePress, hoverAt);
    mouse(scene, rect, QEvent::GraphicsSceneMouseMove, dragTo);
    // A default QRectF is null, which marks the rows that expect silence. The count is compared
    // first, since reading entry 0 of an empty spy would assert.
    QCOMPARE(resize.count(), request.isNull() ? 0 : 1);
    if (!request.isNull())
        QCOMPARE(requested(resize, 0), request);
    // Dragging the top or left edge must not shift the item either; the new origin exists only in
    // the request.
    QCOMPARE(rect->pos(), QPointF(0, 0));
}

// A double click puts the item into handle mode 2, where dragging a corner asks for a turn and no
// longer for a resize.
void TestItems::rectRotateModeAfterDoubleClick()
{
    QGraphicsScene scene;
    auto *rect = new RectItem;
    rect->setRect(0, 0, 100, 100);
    scene.addItem(rect);
    mouse(scene, rect, QEvent::GraphicsSceneMouseDoubleClick, QPointF(50, 50));
    QCOMPARE(rect->handleMode(), 2);
    int visible = 0;
    // Handles 4 to 7 are the corners and add 1 each; a visible handle below 4 adds 100. A sum of 4
    // therefore proves all four corners and no side, whereas three corners and one side would give
    // 103.
    for (int i = 0; i < 8; ++i)
        visible += rect->handles().at(i)->isVisible() ? (i >= 4 ? 1 : 100) : 0;
    QCOMPARE(visible, 4); // corners only
    // This point is on the top edge, away from the corners, and the cursor there is a cross in
    // this mode.
    hover(scene, rect, QEvent::GraphicsSceneHoverMove, QPointF(50, 1));
    QCOMPARE(rect->cursor().shape(), Qt::CrossCursor);

    QSignalSpy rotate(rect, &RectItem::signalRotate);
    QSignalSpy resize(rect, &RectItem::signalResize);
    hover(scene, rect, QEvent::GraphicsSceneHoverMove, QPointF(99, 99)); // bottom right corner
    mouse(scene, rect, QEvent::GraphicsSceneMousePress, QPointF(99, 99));
    // Seen from the centre 50,50 the press lies 45 degrees below the x axis and this point
    // straight down at 90, so the turn is 45. 120.71 is 50 plus 70.71, the distance from the
    // centre to a corner.
    mouse(scene, rect, QEvent::GraphicsSceneMouseMove, QPointF(50, 120.71)); // a quarter turn on
    QCOMPARE(resize.count(), 0);
    QCOMPARE(rotate.count(), 1);
    QVERIFY(qAbs(rotate.at(0).at(0).toDouble() - 45) < 0.5);
    QVERIFY(rotate.at(0).at(1).toBool());
}

// A press away from the edges moves the item by the drag distance: from 50,25 to 60,30 is 10,5.
// Unlike a resize, the item applies this itself.
void TestItems::rectDragMovesItself()
{
    QGraphicsScene scene;
    auto *rect = new RectItem;
    rect->setRect(0, 0, 100, 50);
    scene.addItem(rect);
    hover(scene, rect, QEvent::GraphicsSceneHoverMove, QPointF(50, 25));
    mouse(scene, rect, QEvent::GraphicsSceneMousePress, QPointF(50, 25));
    mouse(scene, rect, QEvent::GraphicsSceneMouseMove, QPointF(60, 30));
    QCOMPARE(rect->pos(), QPointF(10, 5));
    rect->setRotationAngle(90);
    rect->moveCenterTo(QPointF(300, 300));
    // mapToScene includes the rotation, so the centre must land on 300,300 even though the item is
    // turned by 90 degrees.
    QCOMPARE(rect->mapToScene(rect->boundingRect().center()), QPointF(300, 300));
}

// Locking acts differently on the two kinds. A locked rectangle still reports its edge code but
// shows no handles and ignores the drag; a locked picture reports code 0 even 1 px from its right
// edge.
void TestItems::lockedItemsStayPut()
{
    QGraphicsScene scene;
    auto *rect = new RectItem;
    rect->setRect(0, 0, 100, 50);
    scene.addItem(rect);
    rect->setOffMove();
    QSignalSpy rectResize(rect, &RectItem::signalResize);
    hover(scene, rect, QEvent::GraphicsSceneHoverEnter, QPointF(98, 49));
    hover(scene, rect, QEvent::GraphicsSceneHoverMove, QPointF(98, 49));
    QCOMPARE(rect->edgeCode(), 10); // the cursor still follows the edges
    for (DotSignal *handle : rect->handles())
        QVERIFY(!handle->isVisible());
    mouse(scene, rect, QEvent::GraphicsSceneMousePress, QPointF(98, 49));
    mouse(scene, rect, QEvent::GraphicsSceneMouseMove, QPointF(150, 80));
    QCOMPARE(rectResize.count(), 0);
    QCOMPARE(rect->pos(), QPointF(0, 0));

    auto *picture = new PixmapItem;
    scene.addItem(picture);
    picture->setItemGeometry(0, 200, 100, 100);
    picture->setOffMove();
    QSignalSpy pictureResize(picture, &PixmapItem::signalResize);
    hover(scene, picture, QEvent::GraphicsSceneHoverMove, QPointF(99, 50));
    QCOMPARE(picture->edgeCode(), 0);
    mouse(scene, picture, QEvent::GraphicsSceneMousePress, QPointF(50, 50));
    mouse(scene, picture, QEvent::GraphicsSceneMouseMove, QPointF(80, 80));
    QCOMPARE(picture->pos(), QPointF(0, 200));
    wheel(scene, picture, 120, Qt::AltModifier); // the wheel still resizes
    QCOMPARE(pictureResize.count(), 1);
    // Unlocking makes the edges count again. The press sent while locked was never released, so
    // the next move, with the left button still down, already drags the right edge without a new
    // press.
    picture->setOnMove();
    hover(scene, picture, QEvent::GraphicsSceneHoverMove, QPointF(99, 50));
    QCOMPARE(picture->edgeCode(), 8);
    mouse(scene, picture, QEvent::GraphicsSceneMouseMove, QPointF(120, 50));
    QCOMPARE(pictureResize.count(), 2);
    // Entry 0 is the request from the wheel. The drag to x 120 gives a width of 120, and the
    // rectangle starts at the item's position 0,200.
    QCOMPARE(requested(pictureResize, 1), QRectF(0, 200, 120, 100));
}

void TestItems::pictureRotationBox_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSizeF>("box");
    QTest::newRow("90") << 90 << QSizeF(100, 200);
    QTest::newRow("45") << 45 << QSizeF(212.132, 212.132);
    QTest::newRow("135") << 135 << QSizeF(212.132, 212.132);
    QTest::newRow("-90") << -90 << QSizeF(100, 200);
    QTest::newRow("180") << 180 << QSizeF(200, 100);
}

// Only the outer box changes with the angle. The position stays at 50,50 and the base size stays
// at the unturned 200 by 100, so growth from one turn is not carried into the next.
void TestItems::pictureRotationBox()
{
    QFETCH(int, angle);
    QFETCH(QSizeF, box);
    PixmapItem picture;
    picture.setPixmap(QPixmap::fromImage(QImage(400, 200, QImage::Format_RGB32)));
    picture.setItemGeometry(50, 50, 200, 100);
    picture.setRotationAngle(angle);
    QCOMPARE(picture.rotationAngle(), angle);
    QCOMPARE(picture.pos(), QPointF(50, 50));
    QVERIFY(qAbs(picture.geometry().width() - box.width()) < 0.01);
    QVERIFY(qAbs(picture.geometry().height() - box.height()) < 0.01);
    QCOMPARE(picture.baseSize(), QSizeF(200, 100));
    const QRectF before = picture.geometry();
    picture.setRotationAngle(angle); // same angle: nothing
    QCOMPARE(picture.geometry(), before);
}

// Setting the geometry of an unturned picture also sets its base size, the size later turns are
// worked out from. The label is smaller by the margin on both sides: 300 - 20 = 280 and 150 - 20 =
// 130.
void TestItems::pictureFirstGeometry()
{
    PixmapItem picture;
    picture.setItemGeometry(0, 0, 300, 150);
    QCOMPARE(picture.geometry(), QRectF(0, 0, 300, 150));
    QCOMPARE(picture.label()->size(), QSize(280, 130)); // inside the 10 px margin
    QCOMPARE(picture.baseSize(), QSizeF(300, 150));
    picture.setItemGeometry(10, 10, 30, 40);
    QCOMPARE(picture.geometry(), QRectF(10, 10, 30, 40));
    QCOMPARE(picture.baseSize(), QSizeF(30, 40)); // a later turn starts from the current size
    picture.setPixmap(QPixmap::fromImage(QImage(30, 40, QImage::Format_RGB32)));
    picture.setRotationAngle(90);
    QCOMPARE(picture.geometry().size(), QSizeF(40, 30));
    // At 90 degrees the 30 by 40 picture has a 40 by 30 box. Setting 80 by 60 doubles that box, so
    // turning back to 0 must give the doubled picture, 60 by 80, and not 80 by 60.
    picture.setItemGeometry(10, 10, 80, 60); // resized while turned: twice the picture
    picture.setRotationAngle(0);
    QVERIFY(qAbs(picture.geometry().width() - 60) < 0.01);
    QVERIFY(qAbs(picture.geometry().height() - 80) < 0.01);
}

// One notch with Alt changes both sides of the 100 by 100 picture by 3, down or up. A default
// QSizeF is -1 by -1 and so invalid, which marks the row that expects no request.
void TestItems::altWheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QSizeF>("request");
    QTest::newRow("alt down") << -120 << int(Qt::AltModifier) << QSizeF(97, 97);
    QTest::newRow("alt up") << 120 << int(Qt::AltModifier) << QSizeF(103, 103);
    QTest::newRow("no alt") << 120 << int(Qt::NoModifier) << QSizeF();
}

void TestItems::altWheel()
{
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(QSizeF, request);
    QGraphicsScene scene;
    auto *picture = new PixmapItem;
    scene.addItem(picture);
    picture->setItemGeometry(5, 5, 100, 100);
    auto *widget = new WidgetItem;
    scene.addItem(widget);
    QSignalSpy resize(picture, &PixmapItem::signalResize);
    QSignalSpy widgetResize(widget, &WidgetItem::signalResize);
    wheel(scene, picture, delta, Qt::KeyboardModifiers(modifiers));
    wheel(scene, widget, delta, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(widgetResize.count(), 0); // rich text has no wheel resize
    QCOMPARE(resize.count(), request.isValid() ? 1 : 0);
    if (request.isValid()) {
        // The top left corner stays at 5,5, so the picture grows or shrinks to the right and
        // downwards.
        QCOMPARE(requested(resize, 0), QRectF(QPointF(5, 5), request));
        QCOMPARE(resize.at(0).at(0).toRectF(), QRectF(5, 5, 100, 100));
    }
}

// On a text item Alt and the wheel change the letter spacing by 0.1 a notch: three up give 0.3,
// one down leaves 0.2, and a notch without Alt changes nothing. The checks allow 0.03 for
// rounding.
void TestItems::textAltWheelSpacing()
{
    QGraphicsScene scene;
    auto *text = new TextItem;
    scene.addItem(text);
    for (int i = 0; i < 3; ++i)
        wheel(scene, text, 120, Qt::AltModifier);
    QVERIFY(qAbs(text->font().letterSpacing() - 0.3) < 0.03); // Qt keeps 1/64 px
    QCOMPARE(text->font().letterSpacingType(), QFont::AbsoluteSpacing);
    wheel(scene, text, -120, Qt::AltModifier);
    QVERIFY(qAbs(text->font().letterSpacing() - 0.2) < 0.03);
    wheel(scene, text, 120, Qt::NoModifier);
    QVERIFY(qAbs(text->font().letterSpacing() - 0.2) < 0.03);
}

// The mode is set before the items are built, and after switching back new items are built for the
// editing checks. The items on the stack are never added to a scene, which would take ownership
// and delete them.
void TestItems::viewerModeFlags()
{
    GraphicsScene::setViewerMode(true);
    RectItem rect;
    LineItem line;
    TextItem text;
    PixmapItem picture;
    WidgetItem widget;
    QCOMPARE(text.toPlainText(), QStringLiteral("Text"));
    for (QGraphicsItem *item : QList<QGraphicsItem *>{&rect, &line, &text, &picture, &widget}) {
        // Masking with both flags must leave zero, so neither of them may be set.
        QVERIFY(!(item->flags() & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable)));
        QVERIFY(!item->acceptHoverEvents());
        QVERIFY(item->childItems().size() <= 1); // no handles; the hosting proxy at most
    }
    QGraphicsScene scene;
    auto *t = new TextItem;
    auto *w = new WidgetItem;
    scene.addItem(t);
    scene.addItem(w);
    // In editing mode a double click opens the text for editing; here it must leave both kinds
    // closed. The proxy accepts no mouse button, so clicks do not reach the editor inside it.
    mouse(scene, t, QEvent::GraphicsSceneMouseDoubleClick, QPointF(5, 5));
    QCOMPARE(t->textInteractionFlags(), Qt::NoTextInteraction);
    mouse(scene, w, QEvent::GraphicsSceneMouseDoubleClick, QPointF(20, 20));
    QVERIFY(!w->isEditing());
    QCOMPARE(w->proxy()->acceptedMouseButtons(), Qt::NoButton);

    GraphicsScene::setViewerMode(false);
    RectItem editable;
    QVERIFY(editable.flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(editable.handles().size(), 8);
    LineItem movable;
    QVERIFY(movable.flags() & QGraphicsItem::ItemIsMovable);
    TextItem textEditable;
    QVERIFY(textEditable.flags() & QGraphicsItem::ItemIsMovable);
    // Alpha 0 means the default text background is fully transparent.
    QCOMPARE(textEditable.backgroundColor(), QColor(0, 0, 0, 0));
}

// Passing true builds the page background: locked, not selectable and without handles. Its label
// fills the whole 50 by 40, where an ordinary picture would lose 10 px on each side.
void TestItems::backgroundPicture()
{
    PixmapItem background(true);
    QVERIFY(background.isLocked());
    QVERIFY(!(background.flags() & QGraphicsItem::ItemIsSelectable));
    QVERIFY(background.handles().isEmpty());
    background.setItemGeometry(0, 0, 50, 40);
    QCOMPARE(background.label()->size(), QSize(50, 40)); // no margin
}

void TestItems::textEditingFocus()
{
    GraphicsScene scene(nullptr, 300, 300);
    QGraphicsView view(&scene);
    view.show();
    QApplication::setActiveWindow(&view);
    // Scene items get focus events only while their scene is active, so the view must be shown and
    // its window active before the focus signals can be tested.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    auto *text = new TextItem;
    auto *other = new TextItem;
    scene.addItem(text);
    scene.addItem(other);
    other->setPos(0, 100);
    QSignalSpy in(text, &TextItem::inFocus);
    QSignalSpy lost(text, &TextItem::lostFocus);
    mouse(scene, text, QEvent::GraphicsSceneMouseDoubleClick, QPointF(5, 5));
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    // A text item can take the focus only once it has interaction flags, so the double click has
    // to come first. inFocus is expected once for the double click and this call together.
    text->setFocus();
    QCOMPARE(in.count(), 1);
    // Losing the focus is what ends editing: the signal is sent and the interaction flags go back
    // to none.
    text->clearFocus();
    QCOMPARE(lost.count(), 1);
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
}

// Editing has two steps here: the double click opens the editor and lets its proxy accept the left
// button, and only a further real click through the view gives it the focus and sends
// signalInFocus.
void TestItems::richTextEditingFocus()
{
    GraphicsScene scene(nullptr, 300, 300);
    QGraphicsView view(&scene);
    view.show();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    auto *widget = new WidgetItem;
    auto *other = new TextItem;
    scene.addItem(widget);
    scene.addItem(other);
    widget->setItemGeometry(0, 0, 200, 50);
    other->setPos(0, 200);
    QCOMPARE(widget->toPlainText(), QStringLiteral("Rich Text"));
    QVERIFY(!widget->isEditing());
    QSignalSpy in(widget, &WidgetItem::signalInFocus);
    QSignalSpy lost(widget, &WidgetItem::signalLostFocus);
    QSignalSpy selectedChange(widget, &WidgetItem::signalSelectedChange);
    mouse(scene, widget, QEvent::GraphicsSceneMouseDoubleClick, QPointF(20, 20));
    QVERIFY(widget->isEditing());
    QVERIFY(widget->proxy()->acceptedMouseButtons() & Qt::LeftButton);
    // The next click reaches the editor, which takes the focus.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(QPointF(40, 25)));
    QCOMPARE(in.count(), 1);
    QVERIFY(widget->editor()->hasFocus());
    QTextCursor cursor = widget->editor()->textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    // textCursor() returns a copy, so the selection takes effect only when it is handed back. The
    // right arrow key then drops it, and since both changes can be reported, at least one signal
    // is asked for.
    widget->editor()->setTextCursor(cursor);
    QTest::keyClick(widget->editor(), Qt::Key_Right);
    QVERIFY(selectedChange.count() >= 1);
    other->setTextInteractionFlags(Qt::TextEditorInteraction); // focusable, as while editing
    other->setFocus();
    // Moving the focus to another item must close editing completely: no selection stays, and the
    // proxy refuses the buttons again, so the next click goes to the item and not to the editor.
    QCOMPARE(lost.count(), 1);
    QVERIFY(!widget->isEditing());
    QVERIFY(!widget->editor()->textCursor().hasSelection());
    QCOMPARE(widget->proxy()->acceptedMouseButtons(), Qt::NoButton);
}

// The text has 13 characters. charFormat() describes the character before the cursor, so position
// 3 reads the last letter of "one" and position 12 a letter inside "three".
void TestItems::richTextFormatHelpers()
{
    WidgetItem widget;
    widget.setHtml(QStringLiteral("one two three"));
    QCOMPARE(widget.textBackgroundColor(), QColor(0, 0, 0, 0));
    QFont big(QStringLiteral("DejaVu Serif"), 30);
    widget.setCurrentFont(big); // nothing selected: the whole text
    // The helper must not leave the whole text selected after formatting it.
    QVERIFY(!widget.hasSelection());
    QTextCursor probe(widget.editor()->document());
    probe.setPosition(12);
    QCOMPARE(probe.charFormat().font().pointSize(), 30);

    QTextCursor cursor(widget.editor()->document());
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor); // "one two"
    widget.editor()->setTextCursor(cursor);
    widget.setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Relies on the selection outlasting the font change. Position 12 lies outside it and must
    // keep size 30 and not turn red.
    widget.setTextColor(Qt::red);
    probe.setPosition(3);
    QCOMPARE(probe.charFormat().font().pointSize(), 9);
    QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::red));
    probe.setPosition(12);
    QCOMPARE(probe.charFormat().font().pointSize(), 30);
    QVERIFY(probe.charFormat().foreground().color() != QColor(Qt::red));

    cursor.clearSelection();
    // The change to the cursor copy has to be handed back, or the editor would keep "one two"
    // selected.
    widget.editor()->setTextCursor(cursor);
    widget.setTextBackgroundColor(Qt::yellow);
    QCOMPARE(widget.textBackgroundColor(), QColor(Qt::yellow));
    widget.setAlignment(Qt::AlignRight);
    QCOMPARE(widget.alignment(), Qt::AlignRight);
}

// In "Hello" the match "lo" spans 3 to 5, and "LO" finds it only when case is ignored. 0 and 0
// mean that no text is selected. Both item kinds run the same rows, so they must behave alike.
void TestItems::highlight_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    for (bool rich : {false, true}) {
        const char *kind = rich ? "rich" : "text";
        QTest::addRow("%s lo", kind) << rich << true << "LO" << false << 3 << 5;
        QTest::addRow("%s LO case", kind) << rich << true << "LO" << true << 0 << 0;
        QTest::addRow("%s absent", kind) << rich << true << "xyz" << false << 0 << 0;
        QTest::addRow("%s off", kind) << rich << false << "lo" << false << 0 << 0;
    }
}

void TestItems::highlight()
{
    QFETCH(bool, rich);
    QFETCH(bool, select);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(int, start);
    QFETCH(int, end);
    QGraphicsScene scene;
    QTextCursor cursor;
    if (rich) {
        auto *widget = new WidgetItem;
        scene.addItem(widget);
        widget->setHtml(QStringLiteral("Hello"));
        // Starts in the opposite state, so the later check passes only if highlightText changes
        // it. The selected state follows the select argument even when the text is not found.
        widget->setSelected(!select);
        widget->highlightText(select, text, caseSensitive);
        QCOMPARE(widget->isSelected(), select);
        cursor = widget->textCursor();
    } else {
        auto *item = new TextItem;
        scene.addItem(item);
        item->setPlainText(QStringLiteral("Hello"));
        item->setSelected(!select);
        item->highlightText(select, text, caseSensitive);
        QCOMPARE(item->isSelected(), select);
        cursor = item->textCursor();
    }
    QCOMPARE(cursor.selectionStart(), start);
    QCOMPARE(cursor.selectionEnd(), end);
}

// The editor's document must refuse images named by a file URL or a relative name, and accept
// those carried inside a data URL.
void TestItems::richTextLoadsNoFiles()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("local.png"));
    // The image is written to disk first, so that a refusal is not simply a file that does not
    // exist.
    QImage(4, 4, QImage::Format_RGB32).save(file);
    WidgetItem widget;
    QTextDocument *doc = widget.editor()->document();
    QVERIFY(!doc->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    QVERIFY(!doc->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("local.png"))).isValid());
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QUrl data(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64()));
    const QVariant carried = doc->resource(QTextDocument::ImageResource, data);
    QVERIFY(carried.isValid());
    // The resource arrives as a decoded QImage, and the uneven 3 by 2 size would reveal swapped
    // sides.
    QCOMPARE(carried.value<QImage>().size(), QSize(3, 2));
}

// Entering the item shows its handles. Each handle is a scene item with its own hover, so it gets
// the events directly: red while the mouse is over it, black after it leaves.
void TestItems::handleColours()
{
    QGraphicsScene scene;
    auto *rect = new RectItem;
    rect->setRect(0, 0, 100, 50);
    scene.addItem(rect);
    hover(scene, rect, QEvent::GraphicsSceneHoverEnter, QPointF(50, 25));
    DotSignal *handle = rect->handles().at(0);
    QVERIFY(handle->isVisible());
    hover(scene, handle, QEvent::GraphicsSceneHoverEnter, QPointF());
    QCOMPARE(handle->brush().color(), QColor(Qt::red));
    hover(scene, handle, QEvent::GraphicsSceneHoverLeave, QPointF());
    QCOMPARE(handle->brush().color(), QColor(Qt::black));
}

QTEST_MAIN(TestItems)
#include "tst_items.moc"

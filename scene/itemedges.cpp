/*
 * Gives the page items one way to be dragged, resized and shown as editable. While the pointer
 * hovers, trackEdge turns its position into an edge code and the code into a cursor; the stored
 * code then tells which edges a resize should move, one at a time through forEachEdge. Handles are
 * addressed by index, so creation, placing and showing rely on the same order of eight. The editor
 * mode is a single flag for the whole program.
 */
#include "scene/itemedges.h"

#include "scene/dotsignal.h"

#include <QGraphicsItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPixmap>
#include <QtMath>

namespace itemedges {

namespace {
bool editor = true;
}

bool editorMode()
{
    return editor;
}

void setEditorMode(bool value)
{
    editor = value;
}

// In a frame from (0, 0) to (100, 50), the point (3, 48) is 2 from the bottom and 3 from the left:
// 2 + 4 = 6, a corner. Only the distance to each edge's line counts, so p is expected on or near
// the frame.
int edgeCode(const QRectF &frame, const QPointF &p)
{
    int code = 0;
    if (qAbs(p.y() - frame.top()) < 7)
        code |= Top;
    if (qAbs(p.y() - frame.bottom()) < 7)
        code |= Bottom;
    if (qAbs(p.x() - frame.right()) < 7)
        code |= Right;
    if (qAbs(p.x() - frame.left()) < 7)
        code |= Left;
    // In a frame 10 high, the middle is near top and bottom alike; that sum, 3, names no edge and
    // becomes 0.
    return isEdgeOrCorner(code) ? code : 0;
}

bool isCorner(int code)
{
    // Top-left 5, bottom-left 6, top-right 9, bottom-right 10.
    return code == 5 || code == 6 || code == 9 || code == 10;
}

bool isEdgeOrCorner(int code)
{
    return code == Top || code == Bottom || code == Left || code == Right || isCorner(code);
}

namespace {

// Decoded once: the cursor is asked for at every hover move.
const QPixmap &cursorPicture(bool rotate)
{
    // QPixmap needs the GUI application to exist, so these are made on the first call and not at
    // program start.
    static const QPixmap arrow(QStringLiteral(":/icons/icons/arrow-up-down.png"));
    static const QPixmap turn(QStringLiteral(":/icons/icons/rotate-right.png"));
    return rotate ? turn : arrow;
}

QCursor pictureCursor(const QPixmap &picture)
{
    const QPixmap scaled = picture.scaled(24, 24, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The hot spot comes from the scaled size, as the kept aspect ratio can shorten one side: 48 x
    // 24 becomes 24 x 12, with its centre at (12, 6).
    return QCursor(scaled, scaled.width() / 2, scaled.height() / 2);
}

} // namespace

void forEachEdge(int code, const std::function<void(int edge)> &resize)
{
    for (int edge : {Top, Bottom, Left, Right})
        if (code & edge)
            resize(edge);
}

void MouseDrag::press(const QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed = true;
        lastScenePos = event->scenePos();
    }
}

void MouseDrag::release(const QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed = false;
}

// Does not test pressed; that is up to the caller. Scene positions are used because item
// coordinates shift along with the item. moveBy counts in the parent's coordinates, which match
// for items placed directly on the page.
void MouseDrag::follow(QGraphicsItem *item, const QGraphicsSceneMouseEvent *event)
{
    item->setCursor(Qt::ClosedHandCursor);
    const QPointF d = event->scenePos() - lastScenePos;
    item->moveBy(d.x(), d.y());
    lastScenePos = event->scenePos();
}

QCursor cursorFor(int code, int handleMode, const QTransform &itemTransform)
{
    if (handleMode == RotateMode) {
        if (!isCorner(code))
            return QCursor(Qt::CrossCursor);
        return pictureCursor(cursorPicture(true));
    }
    qreal angle;
    switch (code) {
    case Top:
    case Bottom: angle = 0; break;
    case Left:
    case Right: angle = 90; break;
    case 5:
    case 10: angle = 135; break;
    case 6:
    case 9: angle = 45; break;
    default: return QCursor(Qt::CrossCursor);
    }
    QTransform turn = itemTransform;
    // rotate acts before the transform already there: the arrow is first turned to its edge, then
    // along with the item. The top edge of an item turned by 90 degrees thus gets a sideways
    // arrow.
    turn.rotate(angle);
    return pictureCursor(cursorPicture(false).transformed(turn));
}

QVector<DotSignal *> makeHandles(QGraphicsItem *owner)
{
    QVector<DotSignal *> handles;
    for (int i = 0; i < 8; ++i)
        handles.append(new DotSignal(owner));
    return handles;
}

void placeHandles(const QVector<DotSignal *> &handles, const QRectF &r)
{
    // Items without handles have an empty list and are passed over.
    if (handles.size() != 8)
        return;
    const QPointF points[8] = {
        QPointF(r.center().x(), r.top()),  QPointF(r.center().x(), r.bottom()),
        QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()),
        r.topLeft(),                       r.topRight(),
        r.bottomLeft(),                    r.bottomRight()};
    for (int i = 0; i < 8; ++i)
        handles[i]->setPos(points[i]);
}

void showHandles(const QVector<DotSignal *> &handles, bool locked, int handleMode)
{
    if (locked || handles.size() != 8)
        return;
    // The corners, 4 to 7, show in both modes. The middles show for resizing only, since cursorFor
    // offers rotation just at corners.
    for (int i = 0; i < 8; ++i)
        handles[i]->setVisible(i >= 4 || handleMode == ResizeMode);
}

void hideHandles(const QVector<DotSignal *> &handles)
{
    for (DotSignal *handle : handles)
        handle->setVisible(false);
}

void ItemFrame::addHandles(QGraphicsItem *owner, const QRectF &frame)
{
    m_handles = makeHandles(owner);
    placeHandles(m_handles, frame);
    hideHandles(m_handles);
}

void ItemFrame::showHandles()
{
    // The qualified name is needed: the member of the same name hides the free function.
    itemedges::showHandles(m_handles, m_locked, m_handleMode);
}

void ItemFrame::enterFrame(const QRectF &frame)
{
    placeHandles(m_handles, frame);
    showHandles();
}

void ItemFrame::trackEdge(QGraphicsItem *item, const QRectF &frame, const QPointF &p)
{
    m_edgeCode = itemedges::edgeCode(frame, p);
    item->setCursor(cursorFor(m_edgeCode, m_handleMode, item->transform()));
}

void ItemFrame::leaveFrame(QGraphicsItem *item)
{
    m_edgeCode = 0;
    // Hiding ignores the lock, so handles still disappear if the item was locked while they
    // showed.
    hideHandles(m_handles);
    item->setCursor(Qt::CrossCursor);
}

void runLockMenu(QGraphicsSceneContextMenuEvent *event, QObject *receiver, const QString &onText,
                 const std::function<void()> &on, const QString &offText, const std::function<void()> &off)
{
    if (!editorMode())
        return;
    QMenu menu;
    // With receiver as context, the connection ends if the receiver is destroyed.
    QObject::connect(menu.addAction(onText), &QAction::triggered, receiver, on);
    QObject::connect(menu.addAction(offText), &QAction::triggered, receiver, off);
    // Blocks until the menu closes; closing it without a choice calls neither function.
    menu.exec(event->screenPos());
}

} // namespace itemedges

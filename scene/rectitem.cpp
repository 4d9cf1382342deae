/*
 * Turns mouse input on a rectangle into requests to resize or rotate it. A mouse move looks at the
 * lock, the handle mode and the edge code, then emits signalResize or signalRotate, or hands a
 * plain drag to m_drag. The rectangle and its angle stay as they are until the receiver of the
 * signal changes them, for the angle through setRotationAngle().
 */
#include "scene/rectitem.h"

#include "scene/itemedges.h"

#include <QGraphicsSceneMouseEvent>
#include <QtMath>

using namespace itemedges;

RectItem::RectItem(QGraphicsItem *parent) : QObject(nullptr), QGraphicsRectItem(parent)
{
    if (editorMode()) {
        setAcceptHoverEvents(true);
        // ItemIsMovable is not set, so Qt's own mouse handling does not move the item; dragging
        // goes through m_drag.
        setFlags(ItemIsSelectable | ItemSendsGeometryChanges);
        addHandles(this, rect());
    }
}

RectItem::~RectItem() = default; // the handles are child items and go with the item

void RectItem::setRotationAngle(double angle)
{
    m_angle = angle;
    const QPointF c = boundingRect().center();
    QTransform t;
    // QTransform applies the last call first: the centre goes to the origin, the turn happens
    // there, and the centre goes back. The transform is replaced, not added to, so the angle is
    // absolute.
    t.translate(c.x(), c.y());
    t.rotate(angle);
    t.translate(-c.x(), -c.y());
    setTransform(t);
}

void RectItem::moveCenterTo(const QPointF &scenePoint)
{
    const QPointF d = scenePoint - mapToScene(boundingRect().center());
    moveBy(d.x(), d.y());
}

QVariant RectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        emit signalSelectedChange(this);
    return QGraphicsRectItem::itemChange(change, value);
}

void RectItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    enterFrame(rect());
    QGraphicsRectItem::hoverEnterEvent(event);
}

void RectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    trackEdge(this, rect(), event->pos());
    QGraphicsRectItem::hoverMoveEvent(event);
}

void RectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    leaveFrame(this);
    QGraphicsRectItem::hoverLeaveEvent(event);
}

void RectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.press(event);
    QGraphicsRectItem::mousePressEvent(event);
}

void RectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.release(event);
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void RectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    m_handleMode = m_handleMode == ResizeMode ? RotateMode : ResizeMode;
    showHandles();
    QGraphicsRectItem::mouseDoubleClickEvent(event);
}

void RectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    const QPointF p = event->pos();
    // In rotate mode a plain edge matches neither branch and falls through to dragging.
    if (m_handleMode == ResizeMode && isEdgeOrCorner(m_edgeCode)) {
        // A corner moves two edges in turn. Each call reads rect() afresh, so the second edge
        // builds on what the first request changed.
        forEachEdge(m_edgeCode, [this, &p](int edge) { resizeEdge(edge, p); });
    } else if (m_handleMode == RotateMode && isCorner(m_edgeCode)) {
        rotateByCorner(p);
    } else if (m_drag.pressed) {
        m_drag.follow(this, event);
    }
    QGraphicsRectItem::mouseMoveEvent(event);
}

// Moves one edge to p and keeps the opposite one. A height under 11 or a width under 10 is
// refused: with the bottom at 100, the top may go down to 89 but not to 90.
void RectItem::resizeEdge(int edge, const QPointF &p)
{
    const QRectF r = rect();
    QRectF n = r;
    switch (edge) {
    case Top:
        if (p.y() > r.bottom() || p.y() > r.bottom() - 11)
            return;
        n.setTop(p.y());
        break;
    case Bottom:
        if (p.y() < r.top() || p.y() - r.top() < 11)
            return;
        n.setHeight(p.y() - r.top());
        break;
    case Left:
        if (p.x() > r.right() || p.x() > r.right() - 10)
            return;
        n.setLeft(p.x());
        break;
    case Right:
        if (p.x() < r.left() || p.x() - r.left() < 10)
            return;
        n.setWidth(p.x() - r.left());
        break;
    }
    emit signalResize(r, n, true);
    update();
    // rect() is read again because the receiver of the signal may have changed it.
    placeHandles(m_handles, rect());
}

namespace {
// Angle of q around c in radians, from 0 to 2π, counted counterclockwise on screen from straight
// up: left is π/2, down is π, right is 3π/2. A q equal to c takes theta 0 to avoid dividing by
// zero.
double phi(const QPointF &q, const QPointF &c)
{
    const QPointF d = q - c;
    const double len = std::hypot(d.x(), d.y());
    double theta = len > 0 ? std::acos(d.x() / len) : 0;
    if (d.y() < 0)
        theta = 2 * M_PI - theta;
    double f = 3 * M_PI / 2 - theta;
    while (f < 0)
        f += 2 * M_PI;
    while (f > 2 * M_PI)
        f -= 2 * M_PI;
    return f;
}
} // namespace

void RectItem::rotateByCorner(const QPointF &p)
{
    const QRectF r = rect();
    QPointF corner;
    switch (m_edgeCode) {
    case 5: corner = r.topLeft(); break;
    case 6: corner = r.bottomLeft(); break;
    case 9: corner = r.topRight(); break;
    default: corner = r.bottomRight(); break;
    }
    const QPointF c = boundingRect().center();
    // p is in the item's own, already turned coordinates, so the difference is the extra turn. For
    // a square at angle 0, dragging the top right corner (315°) to straight right of the centre
    // (270°) asks for 45°, clockwise.
    emit signalRotate(m_angle + (phi(corner, c) - phi(p, c)) * 180.0 / M_PI, true);
}

void RectItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    runLockMenu(event, this, tr("onMove"), [this] { setOnMove(); }, tr("offMove"), [this] { setOffMove(); });
}

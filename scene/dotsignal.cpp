/*
 * A square handle that turns red under the pointer and, when flagged Movable, follows a drag.
 * Press stores the scene position, and each move applies the distance from it and stores the new
 * one.
 */
#include "scene/dotsignal.h"

#include <QBrush>
#include <QGraphicsSceneMouseEvent>

DotSignal::DotSignal(QGraphicsItem *parentItem, QObject *parent)
    : QObject(parent), QGraphicsRectItem(parentItem)
{
    setAcceptHoverEvents(true);
    setBrush(QBrush(Qt::black));
    // Centred on the origin, so pos() is the middle of the square.
    setRect(-4, -4, 8, 8);
}

DotSignal::DotSignal(QPointF pos, QGraphicsItem *parentItem, QObject *parent)
    : DotSignal(parentItem, parent)
{
    setPos(pos);
    setPreviousPosition(pos);
}

void DotSignal::setPreviousPosition(const QPointF previousPosition)
{
    // Both coordinates must match for the call to be dropped without a signal.
    if (qFuzzyCompare(m_previousPosition.x(), previousPosition.x())
        && qFuzzyCompare(m_previousPosition.y(), previousPosition.y()))
        return;
    m_previousPosition = previousPosition;
    emit previousPositionChanged();
}

void DotSignal::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_flags & Movable) {
        // Going from (100, 50) to (103, 48) gives (3, -2). The position must be stored after each
        // step, or the next move would add this distance again.
        const QPointF d = event->scenePos() - m_previousPosition;
        moveBy(d.x(), d.y());
        setPreviousPosition(event->scenePos());
        emit signalMove(parentItem(), d.x(), d.y());
    } else {
        QGraphicsRectItem::mouseMoveEvent(event);
    }
}

void DotSignal::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_flags & Movable)
        setPreviousPosition(event->scenePos());
    else
        QGraphicsRectItem::mousePressEvent(event); // ignored, so the owner underneath gets it
}

void DotSignal::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    emit signalMouseRelease();
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void DotSignal::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setBrush(QBrush(Qt::red));
    QGraphicsRectItem::hoverEnterEvent(event);
}

void DotSignal::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    setBrush(QBrush(Qt::black));
    QGraphicsRectItem::hoverLeaveEvent(event);
}

#pragma once
// The small square handle on the edges and corners of rectangle, picture and rich-text items.
// The handles only mark the edges: the owner resizes itself from the pointer's distance to them.
#include <QGraphicsRectItem>
#include <QObject>
#include <QPointF>

class DotSignal : public QObject, public QGraphicsRectItem {
    Q_OBJECT
    Q_PROPERTY(QPointF previousPosition READ previousPosition WRITE setPreviousPosition NOTIFY previousPositionChanged)
public:
    explicit DotSignal(QGraphicsItem *parentItem = nullptr, QObject *parent = nullptr);
    DotSignal(QPointF pos, QGraphicsItem *parentItem = nullptr, QObject *parent = nullptr);

    QPointF previousPosition() const { return m_previousPosition; }
    void setPreviousPosition(const QPointF previousPosition);
    void setDotFlags(unsigned int flags) { m_flags = flags; }
    unsigned int dotFlags() const { return m_flags; }

    enum Flags { Movable = 0x01 };

signals:
    void previousPositionChanged();
    void signalMouseRelease();
    void signalMove(QGraphicsItem *signalOwner, qreal dx, qreal dy);

protected:
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    unsigned int m_flags = 0;
    QPointF m_previousPosition;
};

#pragma once
// A drawn rectangle (also the black box over erased text). It resizes by its edges and, after a
// double click, rotates by its corners; it only asks: the page scene applies the change through
// an undo command.
#include "scene/itemedges.h"

#include <QGraphicsRectItem>
#include <QObject>

class RectItem : public QObject, public QGraphicsRectItem, public itemedges::ItemFrame {
    Q_OBJECT
public:
    enum { Type = UserType + 2 };
    explicit RectItem(QGraphicsItem *parent = nullptr);
    ~RectItem() override;

    int type() const override { return Type; }

    qulonglong id() const { return m_id; }
    void setId(qulonglong id) { m_id = id; }

    void setRotationAngle(double angle);
    double rotationAngle() const { return m_angle; }
    void moveCenterTo(const QPointF &scenePoint);

signals:
    void signalSelectedChange(QGraphicsItem *item);
    void signalResize(QRectF oldRect, QRectF newRect, bool apply);
    void signalRotate(double angle, bool apply);

public slots:
    void setOnMove() { m_locked = false; }
    void setOffMove() { m_locked = true; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void resizeEdge(int edge, const QPointF &p);
    void rotateByCorner(const QPointF &p);

    qulonglong m_id = 0;
    double m_angle = 0;
};

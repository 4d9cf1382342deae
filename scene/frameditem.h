#pragma once
// Common ground of the picture and rich-text items: a graphics widget that hosts one Qt widget
// through a proxy inside a margin, is dragged and resized by its edges like a frame, can be
// locked, and asks the page scene for every resize instead of applying it.
#include "scene/itemedges.h"

#include <QGraphicsWidget>
#include <QVector>

class DotSignal;
class QGraphicsLinearLayout;
class QGraphicsProxyWidget;

class FramedItem : public QGraphicsWidget {
    Q_OBJECT
public:
    qulonglong id() const { return m_id; }
    void setId(qulonglong id) { m_id = id; }

    // Sizes the hosted widget to the rectangle less the margins, then takes the rectangle as
    // geometry; a base size still 0 takes the rectangle's.
    void setItemGeometry(const QRectF &rect);
    void setItemGeometry(qreal x, qreal y, qreal w, qreal h) { setItemGeometry(QRectF(x, y, w, h)); }

    // The size of the unrotated box (rotation of pictures works from it).
    QSizeF baseSize() const { return QSizeF(m_baseWidth, m_baseHeight); }
    void setBaseSize(const QSizeF &size);

    bool isLocked() const { return m_locked; }
    int edgeCode() const { return m_edgeCode; }
    int handleMode() const { return m_handleMode; }
    const QVector<DotSignal *> &handles() const { return m_handles; }
    QPointF lastScenePosition() const { return m_drag.lastScenePos; }
    QGraphicsProxyWidget *proxy() const { return m_proxy; }
    void requestResize(qreal x, qreal y, qreal w, qreal h) { emit signalResize(geometry(), QRectF(x, y, w, h), true); }

signals:
    void signalSelectedChange(QGraphicsItem *item);
    void signalResize(QRectF oldGeometry, QRectF newGeometry, bool apply);

public slots:
    void setOnMove() { m_locked = false; }
    void setOffMove() { m_locked = true; }

protected:
    FramedItem(QWidget *hosted, qreal margin, bool interactive, QGraphicsItem *parent);
    ~FramedItem() override;

    QRectF frame() const { return QRectF(QPointF(0, 0), size()); }
    // Edge test at a point in item coordinates, with the cursor it calls for.
    void updateEdge(const QPointF &itemPos);
    void placeHandles();
    void showHandles();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;

    bool m_locked = false;

private:
    void resizeEdge(int edge, const QPointF &p);

    qulonglong m_id = 0;
    QWidget *m_hosted;
    qreal m_margin;
    QGraphicsProxyWidget *m_proxy;
    QGraphicsLinearLayout *m_layout;
    int m_edgeCode = 0;
    int m_handleMode = 1;
    qreal m_baseWidth = 0;
    qreal m_baseHeight = 0;
    itemedges::MouseDrag m_drag;
    QVector<DotSignal *> m_handles;
};

#pragma once
// Common ground of the picture and rich-text items: a graphics widget that hosts one Qt widget
// through a proxy inside a margin, is dragged and resized by its edges like a frame, can be
// locked, and asks the page scene for every resize instead of applying it.
#include "scene/itemedges.h"

#include <QGraphicsWidget>

class QGraphicsLinearLayout;
class QGraphicsProxyWidget;
class QMouseEvent;

class FramedItem : public QGraphicsWidget, public itemedges::ItemFrame {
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

    QGraphicsProxyWidget *proxy() const { return m_proxy; }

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
    // A mouse event of the hosted widget: the widget sits inside the margin, so the edges are
    // tested in the item's own coordinates.
    void hostedMouseEvent(QMouseEvent *event);
    void placeHandles();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void resizeEdge(int edge, const QPointF &p);

    qulonglong m_id = 0;
    QWidget *m_hosted;
    qreal m_margin;
    QGraphicsProxyWidget *m_proxy;
    QGraphicsLinearLayout *m_layout;
    qreal m_baseWidth = 0;
    qreal m_baseHeight = 0;
};

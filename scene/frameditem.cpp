/*
 * Keeps a hosted widget, its proxy and the item's geometry in step, and turns pointer input into
 * moves or resize requests. Hovering tracks the edge under the pointer; a mouse move then resizes
 * at that edge or, away from the edges, drags the item. A resize updates the base size and emits
 * signalResize, while the geometry itself changes through setItemGeometry. Locking stops edge
 * tracking, resizing and dragging.
 */
#include "scene/frameditem.h"

#include "scene/itemedges.h"

#include <QGraphicsLinearLayout>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

using namespace itemedges;

FramedItem::FramedItem(QWidget *hosted, qreal margin, bool interactive, QGraphicsItem *parent)
    : QGraphicsWidget(parent), m_hosted(hosted), m_margin(margin)
{
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(hosted);
    // With no accepted buttons, a press over the hosted widget passes through the proxy to this
    // item, which can then be selected and dragged there.
    m_proxy->setAcceptedMouseButtons(Qt::NoButton);
    m_proxy->setFlag(ItemUsesExtendedStyleOption, false);
    m_proxy->setFlag(ItemSendsGeometryChanges, false);

    m_layout = new QGraphicsLinearLayout(Qt::Vertical);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->addItem(m_proxy);
    setLayout(m_layout);
    // The item takes exactly the geometry it is given; the hosted widget's fixed size follows it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // A non-interactive item gets no handles, hover events or selection.
    if (interactive) {
        setAcceptHoverEvents(true);
        setFlags(ItemIsSelectable | ItemSendsGeometryChanges);
        addHandles(this, frame());
    }
}

FramedItem::~FramedItem() = default; // handles, proxy (and the hosted widget) are children

// The fraction is cut off before the margins are taken: a width of 200.7 with margin 5 gives 190
// for the hosted widget. A rectangle smaller than its margins gives 0, not a negative size.
void FramedItem::setItemGeometry(const QRectF &rect)
{
    const qreal d = 2 * m_margin;
    const int w = int(int(rect.width()) - d);
    const int h = int(int(rect.height()) - d);
    const QSize inner(qMax(0, w), qMax(0, h));
    m_hosted->setFixedSize(inner);
    // The proxy learns of the widget's new size only through a posted event: tell it now.
    m_proxy->setMinimumSize(inner);
    m_proxy->setMaximumSize(inner);
    setGeometry(rect);
    // Lays out at once rather than at a later event, so the proxy's position is current when this
    // returns.
    m_layout->activate();
    // Only the first non-zero size is taken here; later calls leave the base size to setBaseSize
    // and resizeEdge.
    if (m_baseWidth == 0)
        m_baseWidth = rect.width();
    if (m_baseHeight == 0)
        m_baseHeight = rect.height();
}

void FramedItem::setBaseSize(const QSizeF &size)
{
    m_baseWidth = size.width();
    m_baseHeight = size.height();
}

void FramedItem::placeHandles()
{
    itemedges::placeHandles(m_handles, frame());
}

void FramedItem::hostedMouseEvent(QMouseEvent *event)
{
    // Adding the proxy's position shifts the point by the margin: with margin 5, (0, 20) in the
    // widget is (5, 25) in the item.
    if (!m_locked)
        trackEdge(this, frame(), m_proxy->pos() + QPointF(event->pos()));
}

void FramedItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setBrush(Qt::transparent);
    if (option->state & QStyle::State_Selected) {
        painter->setPen(QPen(QBrush(Qt::black), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(boundingRect());
    }
    QGraphicsWidget::paint(painter, option, widget);
}

void FramedItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    enterFrame(frame());
    QGraphicsWidget::hoverEnterEvent(event);
}

void FramedItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!m_locked)
        trackEdge(this, frame(), event->pos());
    QGraphicsWidget::hoverMoveEvent(event);
}

void FramedItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    leaveFrame(this);
    QGraphicsWidget::hoverLeaveEvent(event);
}

void FramedItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.press(event);
    QGraphicsWidget::mousePressEvent(event);
}

void FramedItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.release(event);
    QGraphicsWidget::mouseReleaseEvent(event);
}

void FramedItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    showHandles();
    QGraphicsWidget::mouseDoubleClickEvent(event);
}

void FramedItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        QGraphicsWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF p = event->pos();
    // The edge test comes first, so a drag that starts on an edge resizes the item instead of
    // moving it.
    if (isEdgeOrCorner(m_edgeCode)) {
        forEachEdge(m_edgeCode, [this, &p](int edge) { resizeEdge(edge, p); });
    } else if (m_drag.pressed) {
        m_drag.follow(this, event);
    }
    QGraphicsWidget::mouseMoveEvent(event);
    updateGeometry();
}

// p is in item coordinates, so it is measured from the item's top left corner, while r and n are
// in the parent's.
void FramedItem::resizeEdge(int edge, const QPointF &p)
{
    const bool upright = transform().isIdentity();
    const QRectF r = geometry();
    QRectF n = r;
    switch (edge) {
    case Top:
        // Moving the top or left edge also moves the item's origin; with a transform set, these
        // two edges do nothing and emit nothing.
        if (!upright)
            return;
        // The bottom stays in place: with y 20, height 50 and p.y -5, the new y is 15 and the
        // height 55, so the bottom is still at 70.
        n = QRectF(r.x(), r.y() + p.y(), r.width(), qAbs(p.y() - r.height()));
        m_baseHeight = n.height();
        break;
    case Bottom:
        n.setHeight(p.y());
        m_baseHeight = p.y();
        break;
    case Left:
        if (!upright)
            return;
        n = QRectF(r.x() + p.x(), r.y(), qAbs(p.x() - r.width()), r.height());
        m_baseWidth = n.width();
        break;
    case Right:
        n.setWidth(p.x());
        m_baseWidth = p.x();
        break;
    }
    updateGeometry();
    // The base size is already updated here, so a directly connected receiver reads the new one.
    // The handles are placed afterwards because they follow the item's actual size, which that
    // receiver may have just changed.
    emit signalResize(r, n, true);
    placeHandles();
}

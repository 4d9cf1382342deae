/*
 * Draws the page picture, or lets an installed function draw in its place, and reports selection
 * changes as a signal.
 */
#include "scene/backgrounditem.h"

#include <QPainter>

BackgroundItem::BackgroundItem(QGraphicsItem *parent) : QObject(nullptr), QGraphicsPixmapItem(parent)
{
    // Selection changes still reach itemChange without this flag.
    setFlag(ItemSendsGeometryChanges, false);
    setAcceptHoverEvents(true);
}

void BackgroundItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPixmap &picture = pixmap();
    // In item units: 800 by 600 pixels at ratio 2 cover 400 by 300.
    if (m_paintInstead && painter
        && m_paintInstead(*painter, QRectF(offset(), QSizeF(picture.size()) / picture.devicePixelRatio())))
        return;
    QGraphicsPixmapItem::paint(painter, option, widget);
}

QVariant BackgroundItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        emit signalSelectedChange(this);
    return value;
}

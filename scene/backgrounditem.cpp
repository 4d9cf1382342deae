#include "scene/backgrounditem.h"

BackgroundItem::BackgroundItem(QGraphicsItem *parent) : QObject(nullptr), QGraphicsPixmapItem(parent)
{
    setFlag(ItemSendsGeometryChanges, false);
    setAcceptHoverEvents(true);
}

QVariant BackgroundItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        emit signalSelectedChange(this);
    return value;
}

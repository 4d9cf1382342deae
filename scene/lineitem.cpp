/*
 * Lets a line be hovered, selected and dragged in editor mode only, reports selection changes by
 * signal, and offers a menu to lock or free its movement.
 */
#include "scene/lineitem.h"

#include "scene/itemedges.h"

LineItem::LineItem(QGraphicsItem *parent) : QObject(nullptr), QGraphicsLineItem(parent)
{
    if (itemedges::editorMode()) {
        setAcceptHoverEvents(true);
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    }
}

// Qt sends this change after the selection has switched, so receivers already see the new state.
QVariant LineItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        emit signalSelectedChange(this);
    return QGraphicsLineItem::itemChange(change, value);
}

void LineItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    itemedges::runLockMenu(event, this, tr("onMove"), [this] { setOnMove(); }, tr("offMove"), [this] { setOffMove(); });
}

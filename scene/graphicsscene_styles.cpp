// Styles of the selected items, the page's defaults for new items, stacking and resizing.
#include "scene/graphicsscene.h"

#include "scene/itemaccess.h"
#include "scene/itemcommands.h"
#include "scene/itemjson.h"
#include "scene/pixmapitem.h"
#include "scene/rectitem.h"
#include "scene/selectioncommands.h"
#include "scene/structurecommands.h"
#include "scene/widgetitem.h"

// With nothing selected the whole page is searched. True therefore means either that a selected
// item has the type, or that the selection is empty and some item on the page has it.
bool GraphicsScene::hasSelectedType(int type) const
{
    const QList<QGraphicsItem *> selected = selectedItems();
    const QList<QGraphicsItem *> pool = selected.isEmpty() ? items() : selected;
    for (QGraphicsItem *item : pool) {
        if (item->type() == type)
            return true;
    }
    return false;
}

// The value becomes the default for new lines whether or not apply is set. With apply, a command
// for the line type is pushed as well, and pushCommand first records any open text edit.
void GraphicsScene::setLineColor(const QColor &color, bool apply)
{
    if (apply && hasSelectedType(LineItemType))
        pushCommand(new SetSelectColorCommand(this, color, itemTypeWord(LineItemType)));
    m_lineColor = color;
}

void GraphicsScene::setTextColor(const QColor &color, bool apply)
{
    // Text items come before widgets: if both are selected, one command is pushed and it names the
    // text type.
    if (apply && hasSelectedType(TextItemType))
        pushCommand(new SetSelectColorCommand(this, color, itemTypeWord(TextItemType)));
    else if (apply && hasSelectedType(WidgetItemType))
        pushCommand(new SetSelectColorCommand(this, color, itemTypeWord(WidgetItemType)));
    m_textColor = color;
}

void GraphicsScene::setTextBackgroundColor(const QColor &color, bool apply)
{
    // Same precedence as in setTextColor, text items first.
    if (apply && hasSelectedType(TextItemType))
        pushCommand(new SetBackgroundColorCommand(this, color, itemTypeWord(TextItemType)));
    else if (apply && hasSelectedType(WidgetItemType))
        pushCommand(new SetBackgroundColorCommand(this, color, itemTypeWord(WidgetItemType)));
    m_textBackgroundColor = color;
}

void GraphicsScene::setRectBorderColor(const QColor &color, bool apply)
{
    if (apply && hasSelectedType(RectItemType))
        pushCommand(new SetSelectBorderColorCommand(this, color, itemTypeWord(RectItemType)));
    m_rectBorderColor = color;
}

void GraphicsScene::setRectBackgroundColor(const QColor &color, bool apply)
{
    // The fill uses the same command class as line and text colour, and the type word tells them
    // apart. The border has a command class of its own.
    if (apply && hasSelectedType(RectItemType))
        pushCommand(new SetSelectColorCommand(this, color, itemTypeWord(RectItemType)));
    m_rectBackgroundColor = color;
}

void GraphicsScene::setLineWidth(int width, bool apply)
{
    if (apply && hasSelectedType(LineItemType))
        pushCommand(new SetSelectWidthCommand(this, width, itemTypeWord(LineItemType)));
    m_lineWidth = width;
}

void GraphicsScene::setRectOpacity(double opacity, bool apply)
{
    if (apply && hasSelectedType(RectItemType))
        pushCommand(new SetSelectOpacityCommand(this, opacity, itemTypeWord(RectItemType)));
    m_rectOpacity = opacity;
}

void GraphicsScene::setRectBorderWidth(double width, bool apply)
{
    if (apply && hasSelectedType(RectItemType))
        pushCommand(new SetSelectBorderWidthCommand(this, width, itemTypeWord(RectItemType)));
    m_rectBorderWidth = width;
}

void GraphicsScene::setTextFont(const QFont &font, bool apply)
{
    // Text items share one command for the selection, while widgets get one command each, so
    // undoing a font change on three widgets takes three steps.
    if (apply && hasSelectedType(TextItemType)) {
        pushCommand(new SetSelectFontCommand(this, font, itemTypeWord(TextItemType)));
    } else if (apply && hasSelectedType(WidgetItemType)) {
        // The loop pushes straight onto the stack, so the open edit is committed once here, ahead
        // of all the font commands, and the index is announced once at the end.
        commitOpenEdit();
        const QList<QGraphicsItem *> selected = selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item->type() == WidgetItemType) {
                const qulonglong id = itemId(item);
                // The new font comes first and the current one second. The current font must be
                // read before push, which runs redo and replaces it.
                m_undoStack->push(new SetFontCommand(this, id, font, getItemFont(this, id)));
            }
        }
        emit indexUndoStack(m_undoStack->index());
    }
    m_font = font;
}

void GraphicsScene::setTextAlignment(int alignment, bool apply)
{
    // Only widgets are aligned. If hasSelectedType found a widget just because nothing was
    // selected, the loop pushes nothing and only the default changes.
    if (apply && hasSelectedType(WidgetItemType)) {
        commitOpenEdit();
        const QList<QGraphicsItem *> selected = selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item->type() == WidgetItemType) {
                const qulonglong id = itemId(item);
                m_undoStack->push(new SetAlignmentCommand(this, id, alignment, getItemAlignment(this, id)));
            }
        }
        emit indexUndoStack(m_undoStack->index());
    }
    m_alignment = alignment;
}

// Pictures are tried before rectangles, and one command is pushed for the type found. Without
// apply nothing happens, since no default rotation is kept.
void GraphicsScene::setItemRotation(double angle, bool apply)
{
    QString word;
    if (hasSelectedType(PixmapItemType)) {
        if (!apply)
            return;
        word = itemTypeWord(PixmapItemType);
    } else if (apply && hasSelectedType(RectItemType)) {
        word = itemTypeWord(RectItemType);
    } else {
        return;
    }
    pushCommand(new SetSelectRotateCommand(this, angle, word));
}

void GraphicsScene::bringToFront()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    // Returning here avoids ending an open edit and announcing an index when there is nothing to
    // restack.
    if (selected.isEmpty())
        return;
    commitOpenEdit();
    // One command per item, so undo puts the items back one at a time.
    for (QGraphicsItem *item : selected)
        m_undoStack->push(new SetZCommand(this, itemId(item), SetZCommand::ToFront));
    emit indexUndoStack(m_undoStack->index());
}

void GraphicsScene::sendToBack()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    commitOpenEdit();
    for (QGraphicsItem *item : selected)
        m_undoStack->push(new SetZCommand(this, itemId(item), SetZCommand::ToBack));
    emit indexUndoStack(m_undoStack->index());
}

void GraphicsScene::moveObject(int dx, int dy)
{
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        // Only pictures move. Both positions are worked out before the push changes the item: with
        // dx 5 and dy 0, a picture at (10, 10) gets the new position (15, 10) and the old one (10,
        // 10).
        if (item->type() == PixmapItemType)
            pushCommand(new MoveCommand(this, itemId(item), item->pos() + QPointF(dx, dy), item->pos()));
    }
}

void GraphicsScene::fitToPageWidth()
{
    if (!hasSelectedType(PixmapItemType))
        return;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        if (item->type() != PixmapItemType)
            continue;
        const QRectF r = static_cast<PixmapItem *>(item)->geometry();
        // Pictures that already fit are left alone and never enlarged. The second test keeps the
        // division below from a zero or negative width even if m_width is negative.
        if (r.width() <= m_width || r.width() <= 0)
            continue;
        // One step to the page's width, the height in proportion.
        const QRectF fitted(0, 0, m_width, r.height() * m_width / r.width());
        // For a page width of 600, a picture of 1200 by 800 becomes 600 by 400. The old geometry
        // goes along for undo.
        pushCommand(new ResizeCommand(this, itemId(item), fitted, r));
    }
}

void GraphicsScene::resizeItem(QRectF oldRect, QRectF newRect, bool apply)
{
    Q_UNUSED(oldRect) // every item records its own old rectangle
    if (!apply)
        return;
    // When an item's signal calls this slot, sender() is that item, and the cast crosses from
    // QObject to QGraphicsItem. Called directly, the cast gives null and only the selection is
    // resized.
    QGraphicsItem *source = dynamic_cast<QGraphicsItem *>(sender());
    QList<QGraphicsItem *> targets;
    // An item that has left this page is not resized, though its type still decides which selected
    // items follow.
    if (source && source->scene() == this)
        targets << source;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        // With a source, only selected items of its type follow it. Without one, rectangles,
        // pictures and widgets are all taken.
        const bool sameKind = source ? item->type() == source->type()
                                     : (item->type() == RectItemType || item->type() == PixmapItemType
                                        || item->type() == WidgetItemType);
        // The source is often selected itself; this test keeps it from getting two commands.
        if (sameKind && !targets.contains(item))
            targets << item;
    }
    // Every target gets the same new rectangle, but its own current one as the old value.
    for (QGraphicsItem *item : qAsConst(targets)) {
        const qulonglong id = itemId(item);
        pushCommand(new ResizeCommand(this, id, newRect, getItemRect(this, id)));
    }
}

void GraphicsScene::setTransform(QTransform transform, bool apply)
{
    if (!apply || !(hasSelectedType(RectItemType) || hasSelectedType(PixmapItemType)))
        return;
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        const qulonglong id = itemId(item);
        // The current transform is read while the command is being built, before push runs redo
        // and overwrites it.
        pushCommand(new SetRotationCommand(this, id, transform, getItemTransform(this, id)));
    }
}

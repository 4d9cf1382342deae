/*
 * Draws a page cell in layers: the card, then the picture if the model has one, then the number.
 * Both rectangles are derived from the cell alone, or from the cell and the picture's shape.
 */
#include "view/itemdelegate.h"

#include <QPainter>
#include <QPixmap>

ItemDelegate::ItemDelegate(QObject *parent) : QItemDelegate(parent) {}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.data(Qt::DecorationRole).isNull() ? QSize(80, 100) : QSize(200, 200);
}

QRect ItemDelegate::pictureRect(const QRect &cell, const QSize &picture)
{
    const QRect f = cell.adjusted(3, 3, -3, -3);
    QRect r;
    // In a 200 by 200 cell at 0,0 a tall picture gets x 30 to 169 and y 8 to 181, a wide or square
    // one x 8 to 191 and y 33 to 156. The picture is stretched to fill it.
    if (picture.height() > picture.width())
        r.setCoords(f.left() + 27, f.top() + 5, f.right() - 27, f.bottom() - 15);
    else
        r.setCoords(f.left() + 5, f.top() + 30, f.right() - 5, f.bottom() - 40);
    return r;
}

QRect ItemDelegate::numberRect(const QRect &cell)
{
    const QRect f = cell.adjusted(3, 3, -3, -3);
    // For a 200 by 200 cell the rectangle runs from y 91 to 284, past the cell's end, so that the
    // centred number lands near y 187, below the picture.
    const int k = f.bottom() - f.top() == 84 ? 20 : 9;
    const int top = f.top() + (f.right() - f.left() + 1) / 2 - k;
    QRect r;
    r.setCoords(f.left() + 10, top, f.right() - 10, top + (f.bottom() - f.top()));
    return r;
}

void ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    const QPixmap pixmap = decoration.value<QPixmap>();
    const QRect frame = option.rect.adjusted(3, 3, -3, -3);

    painter->save();
    painter->setBrush(option.state & QStyle::State_Selected ? QBrush(QColor(40, 130, 160)) : QBrush(Qt::white));
    painter->drawRect(frame);
    if (!decoration.isNull())
        painter->drawPixmap(pictureRect(option.rect, pixmap.size()), pixmap);
    painter->drawText(numberRect(option.rect), Qt::AlignCenter, QString::number(index.row() + 1));
    painter->restore();
}

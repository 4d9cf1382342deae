/*
 * Draws each row by hand and finds out what was clicked from plain geometry, as the rows hold no
 * widgets. paint() and editorEvent() both take the icon's place from closeIconRect(), so picture
 * and hit area stay together. The text's hit area comes from textRect(), while paint() works out
 * its own text rectangles, so a layout change touches both. The model is not altered here: a
 * signal carries the index to whoever acts on it.
 */
#include "app/usedfilesitemdelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

UsedFilesItemDelegate::UsedFilesItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QRect UsedFilesItemDelegate::closeIconRect(const QRect &row)
{
    // A square as high as the row: for a 300 x 40 row at the origin it starts at x = 260.
    return QRect(row.width() - row.height(), row.top() + 1, row.height(), row.height());
}

QRect UsedFilesItemDelegate::textRect(const QRect &row)
{
    return QRect(QPoint(row.left() + 3, row.top() + 10), QPoint(row.right() - 10, row.bottom()));
}

void UsedFilesItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QRect r = option.rect;
    const QPalette palette = QApplication::palette();
    const QBrush background = (option.state & QStyle::State_Selected)
                                  ? QBrush(Qt::lightGray)
                                  : QBrush(palette.color(palette.currentColorGroup(), QPalette::Window));
    painter->setBrush(background);
    painter->drawRect(r);

    const QString fullName = index.data(Qt::DisplayRole).toString();
    const QString shortName = QFileInfo(fullName).fileName();
    // In a 40-pixel row this text ends 20 pixels above the full name's last line area.
    painter->drawText(QRect(QPoint(r.left() + 3, r.top()), QPoint(r.right() - 10, r.bottom() - 20)),
                      Qt::AlignLeft | Qt::AlignBottom, shortName);

    const QRect fullRect(QPoint(r.left() + 3, r.top() + 10), QPoint(r.right() - 10, r.bottom() - 2));
    if (!(option.state & QStyle::State_MouseOver)) {
        painter->drawText(fullRect, Qt::AlignLeft | Qt::AlignBottom, fullName);
        return;
    }
    painter->drawPixmap(closeIconRect(r), QPixmap(QStringLiteral(":/images/images/Close Window_100px.png")));
    // The painter is shared with later rows, so the blue pen and underline must not stay set.
    painter->save();
    painter->setPen(Qt::blue);
    QFont font = painter->font();
    font.setUnderline(true);
    painter->setFont(font);
    painter->drawText(fullRect, Qt::AlignLeft | Qt::AlignBottom, fullName);
    painter->restore();
}

QSize UsedFilesItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(300, 40);
}

bool UsedFilesItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QPoint pos = static_cast<QMouseEvent *>(event)->localPos().toPoint();
    // Tested first because the two areas overlap: in a 300-pixel row the text area reaches x =
    // 289, past the icon's start at 260.
    if (closeIconRect(option.rect).contains(pos)) {
        emit removeItem(index);
        return true;
    }
    if (textRect(option.rect).contains(pos)) {
        emit openItem(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

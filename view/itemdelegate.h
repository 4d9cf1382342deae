#pragma once
// Paints one page cell: a framed card with the page picture and the page number (row + 1).
#include <QItemDelegate>

class ItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ItemDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The rectangle the page picture is drawn into, inside the cell's frame.
    static QRect pictureRect(const QRect &cell, const QSize &picture);
    // The rectangle the page number is centred in.
    static QRect numberRect(const QRect &cell);
};

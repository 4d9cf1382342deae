#pragma once
// Paints the start page's recent-file rows (short name over full name, a close icon and a
// link look under the pointer) and turns releases into open/remove requests.
#include <QStyledItemDelegate>

class UsedFilesItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit UsedFilesItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Hit areas of a row: the close icon at its right end, and the full name's text area.
    static QRect closeIconRect(const QRect &row);
    static QRect textRect(const QRect &row);

signals:
    void removeItem(const QModelIndex &index);
    void openItem(const QModelIndex &index);
};

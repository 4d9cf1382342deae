#pragma once
// The action tree's view: reports current-item changes and double clicks on an item.
#include <QTreeView>

class TreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

signals:
    void currentItemChanged(const QModelIndex &current, const QModelIndex &previous);
    void doubleItemClick(const QModelIndex &current);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

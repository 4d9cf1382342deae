#pragma once
// A list view that reports every change of its current item with both indexes, before the
// base class updates the view.
#include <QListView>

class ListView : public QListView {
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

signals:
    void currentItemChanged(const QModelIndex &current, const QModelIndex &previous);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

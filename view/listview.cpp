/*
 * Turns the protected current-item hook into a signal that outside code can connect to, and lays
 * the items out again on resize.
 */
#include "view/listview.h"

ListView::ListView(QWidget *parent) : QListView(parent)
{
    setResizeMode(QListView::Adjust);
}

void ListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    emit currentItemChanged(current, previous);
    QListView::currentChanged(current, previous);
}

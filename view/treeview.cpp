#include "view/treeview.h"

#include <QMouseEvent>

TreeView::TreeView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIndentation(10);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a double click on a row acts: on empty space the old current row would be sent
    // again, repeating its action (another page deleted) without the user pointing at it.
    const QModelIndex current = currentIndex();
    if (current.isValid() && indexAt(event->pos()).isValid())
        emit doubleItemClick(current);
    QTreeView::mouseDoubleClickEvent(event);
}

void TreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    emit currentItemChanged(current, previous);
    QTreeView::currentChanged(current, previous);
}

#include "treeview.h"

TreeView::TreeView(QWidget *parent)
    : QTreeView(parent)
{
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    QTreeView::keyPressEvent(event);
    if (currentIndex().isValid())
        emit pressed(currentIndex());
}

/*
 * Sets up a pixel-scrolled list and has the current row measured again on a resize.
 */
#include "taskview.h"

#include <QAbstractItemDelegate>
#include <QScrollBar>

TaskView::TaskView(QWidget *parent)
    : QListView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The same formula as the delegate's collapsed row height, so one step moves by one such row
    // in the same font.
    verticalScrollBar()->setSingleStep(qMax(fontMetrics().height() + 3, 20));
    setStyleSheet(QStringLiteral("QListView::item { color:#ffffff; }"));
}

void TaskView::resizeEvent(QResizeEvent *)
{
    // The expanded row's height depends on the width.
    if (itemDelegate() && selectionModel())
        emit itemDelegate()->sizeHintChanged(selectionModel()->currentIndex());
}

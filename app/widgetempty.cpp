/*
 * Turns a double click into a signal and leaves the event unaccepted.
 */
#include "widgetempty.h"

#include <QMouseEvent>

WidgetEmpty::WidgetEmpty(QWidget *parent)
    : QWidget(parent)
{
}

void WidgetEmpty::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit mouseDoubleClick();
    event->ignore();
}

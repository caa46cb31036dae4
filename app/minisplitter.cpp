#include "minisplitter.h"

#include <QPaintEvent>
#include <QPainter>

MiniSplitter::MiniSplitter(Qt::Orientation orientation)
    : QSplitter(orientation)
{
    setHandleWidth(2);
    setChildrenCollapsible(false);
    setProperty("minisplitter", true);
}

void MiniSplitter::setHandleColor(const QColor &color)
{
    for (int i = 1; i < count(); ++i)
        static_cast<MiniSplitterHandle *>(handle(i))->setColor(color);
}

QSplitterHandle *MiniSplitter::createHandle()
{
    return new MiniSplitterHandle(orientation(), this);
}

MiniSplitterHandle::MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
    , _color(0, 0, 0, 0)
{
    setMask(QRegion(contentsRect()));
    setAttribute(Qt::WA_MouseNoMask, true);
}

void MiniSplitterHandle::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), _color);
}

void MiniSplitterHandle::resizeEvent(QResizeEvent *event)
{
    if (orientation() == Qt::Horizontal)
        setContentsMargins(2, 0, 2, 0);
    else
        setContentsMargins(0, 2, 0, 2);
    setMask(QRegion(contentsRect()));
    // QSplitterHandle's own handler resets the margins for handles wider than one pixel, which
    // resizes the handle again and never ends; the margins set here are the ones wanted.
    QWidget::resizeEvent(event);
}

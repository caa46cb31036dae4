/*
 * Builds a container whose single child, the PDF view, fills it edge to edge and is deleted with
 * it.
 */
#include "widgetpdfviewer.h"

#include "widgetpdfdocument.h"

#include <QVBoxLayout>

WidgetPdfViewer::WidgetPdfViewer(QWidget *parent)
    : QWidget(parent)
    , _widgetPdfDocument(new WidgetPdfDocument(this))
    , _layout(new QVBoxLayout(this))
{
    _layout->setSpacing(0);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->addWidget(_widgetPdfDocument);
}

WidgetPdfViewer::~WidgetPdfViewer() = default;

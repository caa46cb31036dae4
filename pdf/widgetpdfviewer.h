#pragma once

#include <QWidget>

class QVBoxLayout;
class WidgetPdfDocument;

// The thin container of a document's PDF view, embedded beside the editors or moved into the
// separate PDF window.
class WidgetPdfViewer : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPdfViewer(QWidget *parent = nullptr);
    ~WidgetPdfViewer() override;

    WidgetPdfDocument *widgetPdfDocument() const { return _widgetPdfDocument; }

private:
    WidgetPdfDocument *_widgetPdfDocument;
    QVBoxLayout *_layout;
};

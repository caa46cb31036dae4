#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

class File;
class QScrollBar;
class SyncTexScanner;
class WidgetFile;
class WidgetTextEdit;

namespace Poppler {
class Document;
class Link;
} // namespace Poppler

// The PDF page view of one document: every page in one column, rendered when shown and kept
// while near the view, with zoom, drag, internal links, a fading highlight and SyncTeX jumps in
// both directions.
class WidgetPdfDocument : public QWidget
{
    Q_OBJECT
public:
    // Pages on either side of the shown ones whose images a paint keeps.
    static constexpr int KeptPagesAround = 2;

    struct LinkArea
    {
        QRectF area;
        Poppler::Link *link;
    };

    explicit WidgetPdfDocument(QWidget *parent);
    ~WidgetPdfDocument() override;

    void setFile(File *file) { _file = file; }
    void setWidgetFile(WidgetFile *widgetFile) { _widgetFile = widgetFile; }
    // The document's main and split-view editors, which the jumps read and move.
    void setEditors(WidgetTextEdit *main, WidgetTextEdit *second);

    QPoint getOffset() const { return _offset; }
    void setOffset(QPoint offset);
    double getZoom() const { return _zoom; }
    void setZoom(double zoom);

    void initDocument();
    void updateScrollBar();
    void clampOffsets();
    // The page's image, rendered when it has none; valid until the next paint.
    const QImage &pageImage(int page);
    // The pages that hold an image now.
    int renderedPageCount() const;
    void scrollToRect(int page, int y, int height);
    void collectLinks();
    bool followLinkAt(QPointF pos);
    void updateLinkCursor(QPointF pos);

    void sourcePositionAt(QPoint pos);
    void jumpToSourceFromPdf(int page, QPoint pos);

signals:
    void translated(int value);

public slots:
    void zoom(double factor, QPoint center = QPoint());
    void updatePdf();
    void initScroll();
    void onScroll(int value);
    void jumpToPdfFromSource(int line = -1);
    void jumpToPdfFromSourceView(int value);

private slots:
    void refreshPages();
    void onSyncReady(int page, QRectF rect);
    void onLoadSyncReady(int page, QRectF rect);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadDocument();
    void dropDocument();
    void freePageCache();
    void dropPagesAwayFrom(int firstShown, int lastShown);
    void deleteLinks();
    void openSyncTex();
    void releaseScanner();
    void requestSourceSync(int line, const QString &answerSlot);
    void startHighlight(int page, const QRectF &rect);
    void paintPageNumber(QPainter &painter, int page, int top, int height);
    int scrollLength() const;
    WidgetTextEdit *mainEditor() const;
    WidgetTextEdit *secondEditor() const;

    Poppler::Document *_document = nullptr;
    int _documentHeight = 0;
    File *_file = nullptr;
    QElapsedTimer _syncTime;
    QList<LinkArea> _links;
    std::vector<bool> _pageRendered;
    bool _dragging = false;
    std::vector<std::unique_ptr<QImage>> _pageImages;
    QPoint _lastMousePosition;
    QPoint _pressPosition;
    QPoint _offset;
    QPoint _offsetAtPress;
    SyncTexScanner *_scanner = nullptr;
    QScrollBar *_scrollBar;
    int _syncPage = -2;
    QRectF _syncRect;
    QTimer _repaintTimer;
    QTimer _refreshTimer;
    WidgetFile *_widgetFile = nullptr;
    double _zoom = 1.0;
    QPointer<WidgetTextEdit> _mainEditor;
    QPointer<WidgetTextEdit> _secondEditor;
    // Page sizes in points, read once per load so that painting needs no page objects.
    QVector<QSize> _pageSizes;
    // An offset was given since the last load's jump to the cursor line was asked for.
    bool _offsetGivenAfterLoad = false;
};

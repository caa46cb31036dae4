#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVector>

// The arithmetic of the PDF page column: pages stacked from the top at x = 0, sizes in points,
// positions in column pixels at a zoom; the view shows a column point at its position + offset.
// Truncations are toward zero, as the drawing and the scroll bar expect exact integers.
class PdfLayout
{
public:
    static constexpr int PageSpacing = 20;
    static constexpr double MinimumZoom = 0.1;
    static constexpr double MaximumZoom = 3.0;
    // The highlight fades out after this many milliseconds.
    static constexpr int HighlightDuration = 1200;

    // The sum of the page heights minus one spacing.
    static int documentHeight(const QVector<QSize> &pageSizes);
    static int scrollLength(int documentHeight, int pageCount, double zoom);
    static int scrollMaximum(int scrollLength, int viewHeight);
    static int pageStep(int viewHeight, double zoom);

    // The top of the next page after a page walked without drawing it, and after a drawn page.
    static int nextPageTop(int top, int pageHeight, double zoom);
    static int nextDrawnPageTop(int top, int pageHeight, double zoom);
    static int pageTop(const QVector<QSize> &pageSizes, int page, double zoom);

    static QPoint clampOffsets(QPoint offset, QSize view, int firstPageWidth, int scrollLength,
                               double zoom);
    static double clampZoom(double zoom);
    // The offset that keeps the point under center in place when the zoom changes by ratio.
    static QPoint zoomedOffset(QPoint offset, QPoint center, double ratio);
    // Rounds to the nearest integer, halves upward.
    static int roundHalfUp(double value);

    // The new vertical offset that brings a rectangle of a page (y and height in points) to the
    // middle of the view; false when the rectangle is already wholly visible.
    static bool offsetToShow(int pageTop, int y, int height, double zoom, int viewHeight,
                             int offsetY, int *newOffsetY);

    // The highlight's alpha after elapsed ms; -1 once it has faded.
    static int highlightAlpha(qint64 elapsed);
    // Column rectangles and shapes of one drawn page at pageTop, drawn pageHeight pixels high.
    static QRect pageNumberBox(int pageTop, int pageHeight, QPoint offset, int textWidth);
    static QPolygon spotlight(int pageTop, int pageHeight, const QRectF &rect, double zoom,
                              QPoint offset, QSize view);
    static QRect bandBelow(int pageTop, QPoint offset, QSize view);

    // A link's normalised area on a page of pageSize points at pageTop, in column pixels.
    static QRectF linkArea(const QRectF &normalized, QSize pageSize, int pageTop, double zoom);

    // The 0-based page and the point in page points under a view position, every page taken as
    // high as the first; false when the point lies left of or above its page.
    static bool sourcePosition(QPoint position, QPoint offset, int firstPageHeight, double zoom,
                               int *page, QPoint *point);
};

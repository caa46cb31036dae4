/*
 * Computes where pages, highlights, links and offsets lie in the PDF column, from the arguments
 * alone and without keeping state. Page tops are reached by stepping from page to page, and each
 * step truncates to a whole pixel, so code that must agree on a position has to step the same way.
 * Subtracting the offset turns a view position into a column position, which is why a column
 * scrolled down has a negative vertical offset.
 */
#include "pdflayout.h"

#include <QtGlobal>

#include <cmath>

int PdfLayout::documentHeight(const QVector<QSize> &pageSizes)
{
    int height = 0;
    for (const QSize &size : pageSizes)
        height += size.height();
    return height - PageSpacing;
}

int PdfLayout::scrollLength(int documentHeight, int pageCount, double zoom)
{
    // Three pages of 800 points have a document height of 2400 - 20 = 2380; the two gaps make it
    // 2420 at zoom 1.
    return int((documentHeight + (pageCount - 1) * PageSpacing) * zoom);
}

int PdfLayout::scrollMaximum(int scrollLength, int viewHeight)
{
    // Falls below zero when the column is more than 30 pixels shorter than the view;
    // QScrollBar::setRange(0, ...) then leaves 0 as the one possible value.
    return scrollLength - viewHeight + 30;
}

int PdfLayout::pageStep(int viewHeight, double zoom)
{
    return int(viewHeight / zoom);
}

int PdfLayout::nextPageTop(int top, int pageHeight, double zoom)
{
    return int(top + (pageHeight + PageSpacing) * zoom);
}

int PdfLayout::nextDrawnPageTop(int top, int pageHeight, double zoom)
{
    // The page height is truncated by itself because the image is painted with a whole number of
    // pixels. A height of 102 at zoom 0.33 gives 33 + 6.6, so 39, where nextPageTop() gives 40.
    return int(top + int(pageHeight * zoom) + PageSpacing * zoom);
}

int PdfLayout::pageTop(const QVector<QSize> &pageSizes, int page, double zoom)
{
    int top = 0;
    for (int i = 0; i < page && i < pageSizes.size(); ++i)
        top = nextPageTop(top, pageSizes.at(i).height(), zoom);
    return top;
}

QPoint PdfLayout::clampOffsets(QPoint offset, QSize view, int firstPageWidth, int scrollLength,
                               double zoom)
{
    const int W = view.width();
    const int H = view.height();
    const double pageWidth = firstPageWidth * zoom;
    // The lower limit is applied first, then the upper one, and centring overrides both when the
    // page is narrower than the view by more than 40 pixels. A 1000 pixel view with a 600 pixel
    // page gives 500 - 300 - 20 = 180.
    int x = qMax(offset.x(), int(W - pageWidth - 30));
    x = qMin(x, 10);
    if (W > pageWidth + 40)
        x = int(W / 2 - pageWidth / 2 - 20);
    // The lower limit is the negative of scrollMaximum(): a view 600 high and a column of 2420
    // allow -1850 to 10.
    int y = qMax(offset.y(), H - scrollLength - 30);
    y = qMin(y, 10);
    if (scrollLength < H)
        y = H / 2 - scrollLength / 2;
    return QPoint(x, y);
}

double PdfLayout::clampZoom(double zoom)
{
    return qBound(MinimumZoom, zoom, MaximumZoom);
}

int PdfLayout::roundHalfUp(double value)
{
    // floor() and not a plain cast, which would round negative values the wrong way: -2.7 has to
    // give -3, while int(-2.2) is -2.
    return int(std::floor(value + 0.5));
}

QPoint PdfLayout::zoomedOffset(QPoint offset, QPoint center, double ratio)
{
    // The distance from the centre to the column's origin is scaled: offset 0, centre 100 and
    // ratio 1.1 give 100 - 110 = -10.
    return QPoint(center.x() + roundHalfUp((offset.x() - center.x()) * ratio),
                  center.y() + roundHalfUp((offset.y() - center.y()) * ratio));
}

bool PdfLayout::offsetToShow(int pageTop, int y, int height, double zoom, int viewHeight,
                             int offsetY, int *newOffsetY)
{
    const double a = pageTop + y * zoom;
    // The view shows the column from -offsetY to viewHeight - offsetY. With offset 0 and a view of
    // 600, a rectangle of no height at 1000 lies outside and gets the offset 300 - 1000 = -700.
    // When it is visible, *newOffsetY stays untouched.
    if (a + height * zoom <= viewHeight - offsetY && a >= -offsetY)
        return false;
    *newOffsetY = int(viewHeight / 2 - pageTop - y * zoom - height * zoom / 2);
    return true;
}

int PdfLayout::highlightAlpha(qint64 elapsed)
{
    if (elapsed >= HighlightDuration)
        return -1;
    // Up to 750 ms the result is 50, as larger products are cut off and smaller ones divide to 0.
    // Then the product turns negative and the alpha falls: at 900 ms, -150 * 1350 / 11250 = -18
    // gives 32.
    const qint64 product = (750 - elapsed) * (2250 - elapsed);
    if (product > 11249)
        return 50;
    return int(50 + product / 11250);
}

QRect PdfLayout::pageNumberBox(int pageTop, int pageHeight, QPoint offset, int textWidth)
{
    // The box follows the top of the view while the page is scrolled, but stops 22 pixels above
    // the page's end so that it stays on its own page.
    const int top = qMin(qMax(pageTop, -offset.y()), pageTop + pageHeight - 22);
    return QRect(qMax(0, -offset.x()), top, textWidth + 8, 22);
}

QPolygon PdfLayout::spotlight(int pageTop, int pageHeight, const QRectF &rect, double zoom,
                              QPoint offset, QSize view)
{
    const int bandLeft = -offset.x();
    const int bandRight = -offset.x() + view.width() + 1;
    // The band starts a whole view height above the page, so that whatever is visible above it is
    // dimmed too; bandBelow() does the same from the next page on.
    const int bandTop = pageTop - view.height();
    const int bandBottom = pageTop + pageHeight + 1;
    const int left = int(rect.x() * zoom);
    const int right = int((rect.x() + rect.width()) * zoom);
    const int top = int(pageTop + rect.y() * zoom);
    const int bottom = int(pageTop + rect.y() * zoom + rect.height() * zoom);
    QPolygon polygon;
    // The band one way round, the rectangle the other way round, so that the winding rule
    // leaves the rectangle clear.
    polygon << QPoint(bandLeft, bandTop) << QPoint(bandLeft, bandBottom)
            << QPoint(bandRight, bandBottom) << QPoint(bandRight, top) << QPoint(right, top)
            << QPoint(right, bottom) << QPoint(left, bottom) << QPoint(left, top)
            << QPoint(right, top) << QPoint(bandRight, top) << QPoint(bandRight, bandTop);
    return polygon;
}

QRect PdfLayout::bandBelow(int pageTop, QPoint offset, QSize view)
{
    return QRect(-offset.x(), pageTop, view.width() + 1, view.height());
}

QRectF PdfLayout::linkArea(const QRectF &normalized, QSize pageSize, int pageTop, double zoom)
{
    const double w = pageSize.width();
    const double h = pageSize.height();
    return QRectF(w * normalized.x() * zoom, pageTop + h * normalized.y() * zoom,
                  w * normalized.width() * zoom, h * normalized.height() * zoom);
}

bool PdfLayout::sourcePosition(QPoint position, QPoint offset, int firstPageHeight, double zoom,
                               int *page, QPoint *point)
{
    const QPoint p = position - offset;
    const double pitch = (firstPageHeight + PageSpacing) * zoom;
    // With pages 800 high at zoom 1 the pitch is 820, so a column position of 1000 is page 1 at
    // 180. Above the column, y stays negative and the check below refuses it.
    const int k = int(p.y() / pitch);
    const int y = int(p.y() - k * pitch);
    const int pointX = roundHalfUp(p.x() / zoom);
    const int pointY = roundHalfUp(y / zoom);
    if (pointX < 0 || pointY < 0)
        return false;
    *page = k;
    *point = QPoint(pointX, pointY);
    return true;
}

/*
 * Shows a PDF as one scrollable, zoomable column of pages. Painting and hit testing all go through
 * _offset and _zoom; the scroll bar follows the offset through translated() and writes it back
 * through onScroll(). Loading drops the old document, then fills page sizes, empty image slots,
 * links and the scroll range. Pages are rendered when first painted, and those far from the view
 * are dropped again. Link areas are stored in column pixels, so a change of zoom has to collect
 * them anew.
 */
#include "widgetpdfdocument.h"

#include "pdflayout.h"

#include <document/file.h>
#include <document/tracelog.h>

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QRegExp>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <new>

#include <poppler-qt5.h>

// Stands for a page that cannot be shown.
static const QImage EmptyPageImage;

WidgetPdfDocument::WidgetPdfDocument(QWidget *parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over links.
    setAttribute(Qt::WA_MouseTracking);
    setCursor(Qt::OpenHandCursor);

    connect(&_repaintTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));

    _scrollBar = new QScrollBar(Qt::Vertical, this);
    _scrollBar->setGeometry(QRect(width() - 20, 0, 20, 200));
    _scrollBar->setRange(0, 1);

    connect(_scrollBar, &QScrollBar::valueChanged, this, &WidgetPdfDocument::onScroll);
    // These two connections form a loop: the bar takes the value, clamps it to its range and
    // onScroll() stores it as the offset. It ends there, because onScroll() does not emit
    // translated().
    connect(this, &WidgetPdfDocument::translated, _scrollBar, &QScrollBar::setValue);
    connect(&_refreshTimer, &QTimer::timeout, this, &WidgetPdfDocument::refreshPages);
}

void WidgetPdfDocument::setOffset(QPoint offset)
{
    _offset = offset;
    // A position given after a load (the session's) outweighs the load's jump to the cursor.
    _offsetGivenAfterLoad = true;
}

void WidgetPdfDocument::setZoom(double zoom)
{
    // The value is taken as given, without clampZoom(); the link areas depend on it and are made
    // again.
    _zoom = zoom;
    collectLinks();
}

void WidgetPdfDocument::updatePdf()
{
    initDocument();
    update();
}

void WidgetPdfDocument::initDocument()
{
    if (!_file)
        return;
    // A failure halfway through loading must not leave a partly filled state, so both handlers go
    // back to having no document, which painting and scrolling accept.
    try {
        loadDocument();
    } catch (const std::bad_alloc &) {
        traceLog(QStringLiteral("WidgetPdfDocument::initDocument: std::bad_alloc"));
        dropDocument();
    } catch (...) {
        traceLog(QStringLiteral("WidgetPdfDocument::initDocument: error"));
        dropDocument();
    }
}

void WidgetPdfDocument::loadDocument()
{
    // Dropping comes first, so that each early return below leaves an empty view and not the
    // previous document.
    dropDocument();

    // Only the last extension is replaced: "a.b.tex" becomes "a.b.pdf". A dot in a folder name
    // does not match, as "/" is not in the set, and a name without an extension yields no PDF.
    static const QRegExp extension(QStringLiteral("\\.[a-zA-Z0-9]+$"));
    QString pdfName = _file->getRootFilename();
    if (extension.indexIn(pdfName) == -1)
        pdfName.clear();
    else
        pdfName.replace(extension, QStringLiteral(".pdf"));
    if (pdfName.isEmpty() || !QFileInfo::exists(pdfName))
        return;

    QFile pdfFile(pdfName);
    if (!pdfFile.open(QIODevice::ReadOnly)) {
        traceLog(QStringLiteral("WidgetPdfDocument::initDocument: ") + pdfName +
                 QStringLiteral(" not readable"));
        return;
    }
    traceLog(QStringLiteral("WidgetPdfDocument::initDocument: Poppler::Document::load( ") +
             pdfName + QStringLiteral(" )"));
    // The document is built from bytes in memory, so later rendering does not depend on the file,
    // which may be rewritten by then.
    _document = Poppler::Document::loadFromData(pdfFile.readAll(), QByteArray(), QByteArray());
    traceLog(QStringLiteral("WidgetPdfDocument::initDocument: _document ") +
             (_document ? QStringLiteral("loaded") : QStringLiteral("not loaded")));
    if (!_document)
        return;
    // A locked document needs a password, and none is asked for, so it is treated like one that
    // did not load.
    if (_document->isLocked()) {
        delete _document;
        _document = nullptr;
        return;
    }
    _document->setRenderHint(Poppler::Document::Antialiasing);
    _document->setRenderHint(Poppler::Document::TextAntialiasing);

    const int pageCount = _document->numPages();
    _pageSizes.clear();
    for (int i = 0; i < pageCount; ++i) {
        // page() can return null; an invalid size then takes the place, so that indexes still
        // match page numbers.
        std::unique_ptr<Poppler::Page> page(_document->page(i));
        _pageSizes.append(page ? page->pageSize() : QSize());
    }
    // Both lists must be as long as the document has pages, because pageImage() indexes them by
    // page number.
    _pageImages.resize(pageCount);
    _pageRendered.assign(pageCount, false);

    // Links and scroll range are computed from _pageSizes, so they come after the loop that fills
    // it.
    collectLinks();
    initScroll();
    openSyncTex();
}

void WidgetPdfDocument::dropDocument()
{
    // The cache is freed while _document still points to a live object, as refreshPages() tests
    // that pointer. Everything ends up null or empty, so a second call does no harm.
    freePageCache();
    deleteLinks();
    delete _document;
    _document = nullptr;
    _pageSizes.clear();
}

void WidgetPdfDocument::freePageCache()
{
    // Also stops a pending re-render, which would otherwise drop the next load's images.
    if (!_pageImages.empty())
        refreshPages();
    _pageImages.clear();
    _pageRendered.clear();
}

void WidgetPdfDocument::deleteLinks()
{
    // The list owns its link objects, so they are deleted before it is cleared.
    for (const LinkArea &link : qAsConst(_links))
        delete link.link;
    _links.clear();
}

int WidgetPdfDocument::scrollLength() const
{
    if (!_document)
        return 0;
    return PdfLayout::scrollLength(_documentHeight, _pageSizes.size(), _zoom);
}

void WidgetPdfDocument::initScroll()
{
    if (_pageSizes.isEmpty())
        return;
    // scrollLength() reads _documentHeight, so it has to be set before the range is computed. It
    // is kept in unzoomed points.
    _documentHeight = PdfLayout::documentHeight(_pageSizes);
    _scrollBar->setRange(0, PdfLayout::scrollMaximum(scrollLength(), height()));
}

void WidgetPdfDocument::updateScrollBar()
{
    _scrollBar->setRange(0, PdfLayout::scrollMaximum(scrollLength(), height()));
    _scrollBar->setPageStep(PdfLayout::pageStep(height(), _zoom));
}

void WidgetPdfDocument::clampOffsets()
{
    if (!_document || _pageSizes.isEmpty())
        return;
    // The horizontal limits come from the first page's width, also when later pages are wider or
    // narrower.
    _offset =
        PdfLayout::clampOffsets(_offset, size(), _pageSizes.first().width(), scrollLength(), _zoom);
}

void WidgetPdfDocument::resizeEvent(QResizeEvent *)
{
    _scrollBar->setGeometry(QRect(width() - 20, 0, 20, height()));
    clampOffsets();
    // Comes last: a smaller range can change the bar's value, and onScroll() then sets the offset
    // to match.
    updateScrollBar();
}

void WidgetPdfDocument::onScroll(int value)
{
    // The bar counts downward from the top of the column while the offset moves the column up:
    // value 300 is offset -300.
    _offset.setY(-value);
    update();
}

const QImage &WidgetPdfDocument::pageImage(int page)
{
    if (page < 0 || _pageImages.empty() || page >= int(_pageImages.size()) || !_document)
        return EmptyPageImage;
    if (_pageRendered[page])
        return *_pageImages[page];
    // Marks the page as tried, not as successful: a page that cannot be obtained keeps a null
    // image and is not requested again at each repaint, until its slot is reset.
    _pageRendered[page] = true;
    // 72 dpi is one pixel per point. A pixel ratio of 2 at zoom 1.5 gives 216 dpi, so the image is
    // sharp on a dense screen.
    const double dpi = 72 * window()->devicePixelRatioF() * _zoom;
    std::unique_ptr<Poppler::Page> pdfPage(_document->page(page));
    _pageImages[page].reset(new QImage(pdfPage ? pdfPage->renderToImage(dpi, dpi) : QImage()));
    return *_pageImages[page];
}

void WidgetPdfDocument::refreshPages()
{
    // Also reached from the timer that zoom() starts; stopping it here makes it fire once. Emptied
    // slots are rendered at the current zoom when next painted.
    _refreshTimer.stop();
    if (_document) {
        for (std::size_t i = 0; i < _pageImages.size(); ++i) {
            _pageImages[i].reset();
            _pageRendered[i] = false;
        }
    }
    update();
}

void WidgetPdfDocument::paintEvent(QPaintEvent *)
{
    // Without a highlight started so far, the elapsed time counts as the full duration, which
    // gives alpha -1 and no dimming.
    const qint64 elapsed = _syncTime.isValid() ? _syncTime.elapsed() : PdfLayout::HighlightDuration;
    const int alpha = PdfLayout::highlightAlpha(elapsed);
    // Stopped also when the document went away while the highlight faded.
    if (alpha < 0 || !_document)
        _repaintTimer.stop();
    if (!_document)
        return;
    QPainter painter(this);
    painter.translate(_offset);

    const int pageCount = _pageSizes.size();
    // The painter is translated, so the loop works in column pixels, and this is the view's lower
    // edge in them.
    const int viewBottom = height() - _offset.y();
    int top = 0;
    int firstDrawn = -1;
    int lastDrawn = -1;
    for (int i = 0; i < pageCount; ++i) {
        const QSize size = _pageSizes.at(i);
        // Pages wholly above the view are stepped over without calling pageImage(), so they are
        // not rendered just to find the next top.
        if (-_offset.y() > top + size.height() * _zoom) {
            top = PdfLayout::nextPageTop(top, size.height(), _zoom);
            continue;
        }
        const int drawnWidth = int(size.width() * _zoom);
        const int drawnHeight = int(size.height() * _zoom);
        // The image is scaled into the rectangle. After a zoom step the old image is thus shown
        // stretched until refreshPages() has it rendered again.
        painter.drawImage(QRect(0, top, drawnWidth, drawnHeight), pageImage(i));
        if (firstDrawn < 0)
            firstDrawn = i;
        lastDrawn = i;

        // The page with the target gets the dimmed band with a clear rectangle, and the page after
        // it the band that covers the rest of the view.
        if (alpha >= 0 && (i == _syncPage + 1 || i == _syncPage)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, alpha));
            if (i == _syncPage + 1)
                painter.drawRect(PdfLayout::bandBelow(top, _offset, this->size()));
            else
                painter.drawPolygon(
                    PdfLayout::spotlight(top, drawnHeight, _syncRect, _zoom, _offset, this->size()),
                    Qt::WindingFill);
        }
        paintPageNumber(painter, i, top, drawnHeight);

        const int next = PdfLayout::nextDrawnPageTop(top, size.height(), _zoom);
        // Stops at the first page that starts below the view, so pages further down are not
        // rendered.
        if (next > viewBottom)
            break;
        top = next;
    }
    if (firstDrawn >= 0)
        dropPagesAwayFrom(firstDrawn, lastDrawn);
}

void WidgetPdfDocument::dropPagesAwayFrom(int firstShown, int lastShown)
{
    // Only the shown pages and a few on either side keep their images, so that memory does not
    // grow with the pages seen and a short scroll back shows kept images.
    const int first = firstShown - KeptPagesAround;
    const int last = lastShown + KeptPagesAround;
    for (int i = 0; i < int(_pageImages.size()); ++i) {
        // first may be negative and last beyond the end; both are only compared, not used as
        // indexes.
        if ((i < first || i > last) && _pageRendered[i]) {
            _pageImages[i].reset();
            _pageRendered[i] = false;
        }
    }
}

int WidgetPdfDocument::renderedPageCount() const
{
    return int(std::count(_pageRendered.begin(), _pageRendered.end(), true));
}

void WidgetPdfDocument::paintPageNumber(QPainter &painter, int page, int top, int height)
{
    const QString text =
        QString::number(page + 1) + QLatin1Char('/') + QString::number(_pageSizes.size());
    const QRect box = PdfLayout::pageNumberBox(top, height, _offset,
                                               painter.fontMetrics().horizontalAdvance(text));
    // A fully transparent pen keeps the box from getting an outline.
    painter.setPen(QColor(0, 0, 0, 0));
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawRect(box);
    painter.setPen(Qt::white);
    // The shift of 4 pixels matches the 8 pixels that pageNumberBox() adds to the text's width.
    painter.drawText(QRectF(box.translated(4, 4)), text);
}

void WidgetPdfDocument::scrollToRect(int page, int y, int height)
{
    if (!_file || !_document)
        return;
    // A page past the end becomes the last one, and a negative page is treated as the first, with
    // top 0.
    page = qMin(page, _pageSizes.size() - 1);
    const int top = page <= 0 ? 0 : PdfLayout::pageTop(_pageSizes, page, _zoom);
    int offsetY = 0;
    if (PdfLayout::offsetToShow(top, y, height, _zoom, this->height(), _offset.y(), &offsetY)) {
        _offset.setY(offsetY);
        emit translated(-_offset.y());
        // The scroll bar clamps the value; when its value stays, onScroll does not run.
        _offset.setY(-_scrollBar->value());
    }
    update();
}

void WidgetPdfDocument::zoom(double factor, QPoint center)
{
    const double zoom = PdfLayout::clampZoom(factor * _zoom);
    // Taken from the clamped zoom, so the offset moves by the real change: 2.9 * 1.1 is cut to
    // 3.0, a ratio of about 1.034. At a limit the ratio is 1 and the view stays put.
    const double ratio = zoom / _zoom;
    _zoom = zoom;
    _offset = PdfLayout::zoomedOffset(_offset, center, ratio);
    collectLinks();
    clampOffsets();
    // The range must fit the new zoom before translated() is emitted, or the bar would clamp the
    // new position to the old range.
    updateScrollBar();
    emit translated(-_offset.y());
    update();
    _refreshTimer.stop();
    // Each step restarts the wait, so the costly rendering runs once, half a second after the last
    // step.
    _refreshTimer.start(500);
}

void WidgetPdfDocument::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        // With Alt held, some platforms report the wheel's turn on the horizontal axis, so x
        // counts when y is zero.
        const int amount = delta.y() != 0 ? delta.y() : delta.x();
        // A touchpad's begin and end of scrolling carry no delta.
        if (amount != 0)
            zoom(amount > 0 ? 1.1 : 0.9, event->position().toPoint());
        return;
    }
    if (delta.y() != 0) {
        _offset.ry() += delta.y();
        emit translated(-_offset.y());
        // Needed after the signal: a bar already at its end reports no change, so onScroll() does
        // not run and the offset would stay outside its limits.
        clampOffsets();
        update();
    } else if (delta.x() != 0) {
        _offset.rx() += delta.x();
        clampOffsets();
        update();
    }
}

bool WidgetPdfDocument::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // The gesture's value is a relative change, so 0.05 means a factor of 1.05; it is centred
        // on the last position seen by mouseMoveEvent().
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            zoom(1 + gesture->value(), _lastMousePosition);
        // Accepted, so that the application does not pass it on to the parents.
        gesture->accept();
        return true;
    }
    return QWidget::event(event);
}

void WidgetPdfDocument::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    // Links come first, then the source lookup with Control, then dragging. A link whose target
    // page does not exist returns false, so the press goes on as a drag.
    if (followLinkAt(pos))
        return;
    if (event->modifiers() == Qt::ControlModifier) {
        sourcePositionAt(pos);
        return;
    }
    _pressPosition = pos;
    _offsetAtPress = _offset;
    _dragging = true;
    setCursor(Qt::ClosedHandCursor);
}

void WidgetPdfDocument::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    _lastMousePosition = pos;
    updateLinkCursor(pos);
    if (!_dragging)
        return;
    // updateLinkCursor() has just set an arrow or a pointing hand, so the drag has to set its own
    // cursor again.
    setCursor(Qt::ClosedHandCursor);
    // Computed from the press and not added up from move to move. After a pull past a limit and
    // back, the page is therefore under the same point of the mouse again.
    _offset = _offsetAtPress + (pos - _pressPosition);
    clampOffsets();
    emit translated(-_offset.y());
    update();
}

void WidgetPdfDocument::mouseReleaseEvent(QMouseEvent *)
{
    _dragging = false;
    setCursor(Qt::OpenHandCursor);
    update();
}

void WidgetPdfDocument::collectLinks()
{
    deleteLinks();
    if (!_document)
        return;
    int top = 0;
    for (int i = 0; i < _pageSizes.size(); ++i) {
        const QSize size = _pageSizes.at(i);
        std::unique_ptr<Poppler::Page> page(_document->page(i));
        // The link objects belong to the caller, so each one is either kept in _links or deleted
        // in this loop.
        const QList<Poppler::Link *> links = page ? page->links() : QList<Poppler::Link *>();
        for (Poppler::Link *link : links) {
            // A go-to link into another file names a page of that file, not of this one.
            if (link->linkType() == Poppler::Link::Goto &&
                !static_cast<Poppler::LinkGoto *>(link)->isExternal())
                _links.append({PdfLayout::linkArea(link->linkArea(), size, top, _zoom), link});
            else
                delete link;
        }
        // Steps without drawing, as pageTop() does, so areas and jump targets use the same page
        // tops.
        top = PdfLayout::nextPageTop(top, size.height(), _zoom);
    }
}

void WidgetPdfDocument::updateLinkCursor(QPointF pos)
{
    // Link areas are column positions, so the offset is taken off the view position first.
    const QPointF p = pos - _offset;
    for (const LinkArea &link : qAsConst(_links)) {
        if (link.area.contains(p)) {
            setCursor(Qt::PointingHandCursor);
            return;
        }
    }
    setCursor(Qt::ArrowCursor);
}

bool WidgetPdfDocument::followLinkAt(QPointF pos)
{
    const QPointF p = pos - _offset;
    for (const LinkArea &link : qAsConst(_links)) {
        if (!link.area.contains(p))
            continue;
        // The cast holds because collectLinks() keeps only go-to links. The first area containing
        // the point decides.
        const Poppler::LinkDestination destination =
            static_cast<Poppler::LinkGoto *>(link.link)->destination();
        // Poppler counts pages from 1; a number outside the document, 0 included, is refused
        // below.
        const int page = destination.pageNumber() - 1;
        if (page < 0 || page >= _pageSizes.size())
            return false;
        const QSize size = _pageSizes.at(page);
        const int top = int(size.height() * destination.top());
        const int left = int(size.width() * destination.left());
        const int bottom = int(size.height() * destination.bottom());
        const int right = int(size.width() * destination.right());
        // With height 0, only the target's top edge has to be visible; if it is, the view does not
        // move.
        scrollToRect(page, top, 0);
        startHighlight(page, QRectF(left, top, right - left, bottom - top));
        return true;
    }
    return false;
}

void WidgetPdfDocument::startHighlight(int page, const QRectF &rect)
{
    _syncPage = page;
    _syncRect = rect;
    // Restarting the clock replaces a highlight still fading. The 1 ms timer just asks for
    // repaints, and paintEvent() stops it when the alpha turns negative.
    _syncTime.start();
    _repaintTimer.start(1);
}

WidgetPdfDocument::~WidgetPdfDocument()
{
    // The document and the links are held by plain pointers, so they have to be freed explicitly.
    dropDocument();
    releaseScanner();
}

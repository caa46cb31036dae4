/*
 * Paints the strip beside an editor and turns clicks on its marks into folding and unfolding. A
 * paint also prepares the mouse handling: it records the squares of the folded blocks, the marker
 * rectangle and the environment's blocks, and the mouse handlers test against what the last paint
 * left. updateWidth() measures the digit width on which the whole layout of a paint rests, so it
 * has to run before the first useful one. On a cursor move, a snapshot of the displayed state is
 * compared with the previous one to decide whether the whole strip is repainted.
 */
#include "widgetlinenumber.h"

#include "textdocument.h"
#include "textstruct.h"
#include "widgettextedit.h"

#include <config/configmanager.h>

#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTextBlock>
#include <QtMath>

namespace {

QTextCharFormat themeFormat(const char *name)
{
    return ConfigManager::Instance.getTextCharFormat(QLatin1String(name));
}

// Takes only family and size from the theme, so its weight or slant does not reach the numbers.
// pointSizeF() is -1 for a font sized in pixels; the default size then stays.
QFont gutterFont()
{
    const QFont theme = themeFormat("line-number").font();
    QFont font;
    font.setFamily(theme.family());
    if (theme.pointSizeF() > 0)
        font.setPointSizeF(theme.pointSizeF());
    return font;
}

} // namespace

WidgetLineNumber::WidgetLineNumber(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

WidgetLineNumber::~WidgetLineNumber()
{
    clearFoldedMarks();
}

void WidgetLineNumber::clearFoldedMarks()
{
    qDeleteAll(_foldedMarks);
    _foldedMarks.clear();
}

QList<QPair<int, QRect>> WidgetLineNumber::foldedMarks() const
{
    QList<QPair<int, QRect>> marks;
    for (const FoldedMark *mark : _foldedMarks)
        marks << qMakePair(mark->block, mark->rect);
    return marks;
}

void WidgetLineNumber::setWidgetTextEdit(WidgetTextEdit *widgetTextEdit)
{
    _widgetTextEdit = widgetTextEdit;
    connect(widgetTextEdit, &WidgetTextEdit::lineCountChanged, this,
            &WidgetLineNumber::updateWidth);
    connect(widgetTextEdit, &QPlainTextEdit::cursorPositionChanged, this,
            &WidgetLineNumber::cursorMoved);
}

WidgetLineNumber::Shown WidgetLineNumber::shown() const
{
    // The path must not be empty, as back() has no answer for that. A node without a parent is the
    // root, which is not offered for folding.
    const TextStructNode *environment = _widgetTextEdit->textStruct()->environmentPath().back();
    const auto *document = qobject_cast<const TextDocument *>(_widgetTextEdit->document());
    Shown state;
    state.firstBlock = environment->startBlock;
    state.lastBlock = environment->endBlock;
    state.environment = environment->parent != nullptr;
    state.document = environment->name == QLatin1String("document");
    state.savedRevision = document ? document->savedRevision() : 0;
    state.highlight = _highlightCurrentLine;
    return state;
}

void WidgetLineNumber::cursorMoved()
{
    if (!_widgetTextEdit) {
        update();
        return;
    }
    const Shown now = shown();
    // The first call always repaints, because _shown holds no real state before it.
    if (!_shownKnown || !(now == _shown))
        update();
    _shown = now;
    _shownKnown = true;
}

void WidgetLineNumber::updateWidth(int lineCount)
{
    _digitWidth = QFontMetrics(gutterFont()).horizontalAdvance(QLatin1Char('0'));
    int digits = 1;
    // 1234 lines are divided down to 123, 12 and 1: three steps, so digits ends at 4. Counts from
    // 0 to 9 keep 1.
    for (int n = lineCount; n > 9; n /= 10)
        ++digits;
    // With digits 7 pixels wide, 1234 lines need 7 + 4 * 9 + 17 = 60 pixels.
    setMinimumWidth(_digitWidth + digits * (_digitWidth + 2) + 17);
}

void WidgetLineNumber::paintEvent(QPaintEvent *event)
{
    if (!_widgetTextEdit)
        return;
    const TextStructNode *environment = _widgetTextEdit->textStruct()->environmentPath().back();
    // A click folds these stored blocks, so it acts on the environment as painted, even if the
    // cursor has entered another one since.
    _environmentFirstBlock = environment->startBlock;
    _environmentLastBlock = environment->endBlock;

    const QTextCharFormat lineNumber = themeFormat("line-number");
    const QColor currentColor = themeFormat("current-line-number").foreground().color();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont fontA = gutterFont();
    QFont fontB = fontA;
    fontB.setWeight(75);
    const QPen penA(QBrush(lineNumber.foreground().color()), 1);
    const QPen penB(QBrush(currentColor), 1);
    painter.setPen(penA);

    const int d = _digitWidth;
    // In a strip 60 pixels wide with d = 7, R is 45: the numbers get x from 5 to 40, the change
    // marker stands at 45 and the fold marks start at 50.
    const int R = width() - 8 - d;
    const int H = height();
    _firstVisibleBlock = _widgetTextEdit->firstVisibleBlockNumber();
    _contentOffset = int(_widgetTextEdit->contentOffsetY());
    // Scrolling and editing move the squares, so they are collected anew below, with their hover
    // state taken from the stored mouse position.
    clearFoldedMarks();

    // These bound the marker between the environment's two end marks. An end that is out of view
    // keeps the strip's own edge.
    int startY = 0;
    int endY = H;
    const int columnX = R + (d + 1) / 2 + 1;
    const bool environmentVisible = environment->endBlock >= _firstVisibleBlock;
    const QMap<int, int> &folds = _widgetTextEdit->foldedBlocks();
    const auto *document = qobject_cast<const TextDocument *>(_widgetTextEdit->document());
    const int savedRevision = document ? document->savedRevision() : 0;
    const int blockCount = _widgetTextEdit->document()->blockCount();
    // Read once per paint, not per visible line.
    const bool changeMarkers =
        _settings.value(QStringLiteral("blockChangeMarkerEnable"), true).toBool();

    // The editor's geometry of a block adds up the heights of the blocks from the first visible
    // one: the tops are added up here in the same order, once for all the blocks painted.
    const QTextDocument *textDocument = _widgetTextEdit->document();
    const QAbstractTextDocumentLayout *layout = textDocument->documentLayout();
    int n = _firstVisibleBlock;
    QTextBlock block = textDocument->findBlockByNumber(n);
    qreal blockTop = block.isValid() ? _widgetTextEdit->blockGeometry(block).top() : 0;
    for (; block.isValid() && n < blockCount;
         blockTop += block.isVisible() ? layout->blockBoundingRect(block).height() : 0,
         block = block.next(), ++n) {
        const int top = int(blockTop) + _contentOffset;
        if (top > H - 1)
            break;
        if (!block.isVisible()) {
            // Folded lines are passed at once: the next visible block is the one that holds the
            // next line. A hidden block adds no height.
            const QTextBlock visible = textDocument->findBlockByLineNumber(block.firstLineNumber());
            if (!visible.isValid()) {
                // No visible block follows; the rest counts as passed, so that m below equals the
                // block count.
                n = blockCount;
                break;
            }
            // Stops one block early because the loop header still advances. For hidden blocks 5 to
            // 9, n jumps from 5 to 9 and the header makes it 10.
            if (visible.blockNumber() > n + 1) {
                n = visible.blockNumber() - 1;
                block = visible.previous();
            }
            continue;
        }
        const int blockHeight = int(block.layout()->boundingRect().height());
        // A block whose row cannot reach the repainted area is only measured: its marks and
        // its number would be clipped away, but the fold marks and the environment's span are
        // still taken from it.
        const int reach = qMax(blockHeight, 2 * d + 16) + 8;
        if (top + reach < event->rect().top() || top - 8 > event->rect().bottom()) {
            if (folds.contains(n)) {
                const QRect square(R + 4, top + 4, d + 8, d + 8);
                // Recorded though nothing is drawn: the list was emptied above, and the square
                // must stay clickable after a partial repaint.
                _foldedMarks.append(new FoldedMark{n, square, square.contains(_mousePosition)});
            } else if (n == environment->startBlock && environment->parent) {
                // Must give the same value as the painted branch below, or a partial repaint would
                // change the marker rectangle.
                startY = top + d + 6;
            } else if (n == environment->endBlock && environment->parent) {
                endY = top + 5;
            }
            continue;
        }
        if (n == _currentBlock) {
            painter.setPen(penB);
            painter.setFont(fontB);
        } else {
            painter.setPen(penA);
            painter.setFont(fontA);
        }
        // A block whose revision differs from the saved one gets the line: green if its revision
        // is negative, red otherwise. save() and restore() keep the number's pen and the
        // antialiasing as they were.
        if (changeMarkers && block.revision() != savedRevision) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(
                QPen(QBrush(block.revision() < 0 ? QColor(0, 100, 0) : QColor(130, 0, 0)), 2));
            painter.drawLine(R, top + 2, R, int(top + 2 + block.layout()->boundingRect().height()));
            painter.restore();
        }
        if (_highlightCurrentLine && n == _currentBlock)
            painter.setPen(
                QPen(QBrush(themeFormat("highlighted-linenumber").foreground().color()), 2));
        // n counts from 0, the shown numbers from 1. A wrapped block carries its number once,
        // beside its first line.
        painter.drawText(QRect(5, top + 2, R - 9, blockHeight), Qt::AlignRight,
                         QString::number(n + 1));

        if (folds.contains(n)) {
            const QRect square(R + 4, top + 4, d + 8, d + 8);
            const bool hovered = square.contains(_mousePosition);
            _foldedMarks.append(new FoldedMark{n, square, hovered});
            painter.setPen(hovered ? penB : penA);
            painter.setBrush(QBrush(hovered ? currentColor : lineNumber.foreground().color()));
            // Two bars cross to form the plus. For d = 10 each is 10 by 1 pixels and starts half a
            // pixel before the middle, which centres it.
            const qreal dr = d;
            painter.drawRect(QRectF(R + 5, top + 5 + dr / 2 - dr / 20, dr, dr / 10));
            painter.drawRect(QRectF(R + 5 + dr / 2 - dr / 20, top + 5, dr / 10, dr));
        } else if (n == environment->startBlock && environment->parent) {
            drawEnvironmentMark(painter, R + 5, top + 2, d + 1, true);
            startY = top + d + 6;
        } else if (n == environment->endBlock && environment->parent) {
            drawEnvironmentMark(painter, R + 5, top + 2, d + 1, false);
            endY = top + 5;
        }
    }

    // The loop ended at the first block below the strip or past the text, so m is one beyond the
    // last block in view.
    const int m = n;
    // An environment that spans the whole view gets no marker: with blocks 100 to 140 in view, one
    // from 2 to 900 fails the test in brackets. One from 120 to 900 passes, and its marker runs on
    // to the strip's bottom.
    const bool hasMarker =
        environmentVisible && environment->startBlock < m &&
        (environment->endBlock < m || environment->startBlock > _firstVisibleBlock) &&
        !folds.contains(environment->startBlock) && environment->startBlock != 0 &&
        environment->name != QLatin1String("document") &&
        // An environment on one line has nothing to fold.
        environment->startBlock != environment->endBlock;
    if (!hasMarker) {
        // An empty rectangle contains no point, so neither a click nor hovering can hit it.
        _foldMarkerRect = QRect(-1, -1, 0, 0);
        return;
    }
    if (_foldMarkerHovered) {
        QColor tint = currentColor;
        tint.setAlpha(50);
        painter.setBrush(tint);
        painter.drawRect(
            QRect(columnX - d / 2 + 1, startY - d - 3, 2 * (d / 2) + 6, endY - startY + 2 * d + 6));
    }
    _foldMarkerRect =
        QRect(columnX - d / 2 + 1, startY - d, 2 * (d / 2) + 2, endY - startY + 2 * d);
}

// Draws a disc of diameter s and, in the background colour, a triangle on it that points down for
// the first block and up for the last.
void WidgetLineNumber::drawEnvironmentMark(QPainter &painter, int x, int y, int s, bool open) const
{
    painter.setBrush(QBrush(_foldMarkerHovered
                                ? themeFormat("current-line-number").foreground().color()
                                : themeFormat("line-number").foreground().color()));
    painter.drawEllipse(QRect(x, y + 3, s, s));
    painter.setBrush(QBrush(themeFormat("line-number").background().color()));
    // q is half the side of an equilateral triangle inscribed in the disc. For s = 8 it is about
    // 3.46; rounding inwards puts the corners at x + 1 and x + 7.
    const qreal q = s * qSqrt(3.0) / 4;
    const int left = x + int(qCeil(s * 0.5 - q));
    const int right = x + int(qFloor(s * 0.5 + q));
    QPolygon triangle;
    if (open)
        triangle << QPoint(x + s / 2, y + 3 + s) << QPoint(left, y + 3 + s / 4)
                 << QPoint(right, y + 3 + s / 4);
    else
        triangle << QPoint(x + s / 2, y + 3) << QPoint(left, y + 3 + s - s / 4)
                 << QPoint(right, y + 3 + s - s / 4);
    painter.drawPolygon(triangle);
}

void WidgetLineNumber::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    for (const FoldedMark *mark : qAsConst(_foldedMarks)) {
        if (mark->rect.contains(p)) {
            // Unfolding shifts the lines, so the old marker rectangle no longer applies; the next
            // paint sets it again. Returning right after unfold() matters too, since a paint
            // deletes the marks that this loop walks.
            _foldMarkerHovered = false;
            _foldMarkerRect = QRect(-1, -1, 0, 0);
            _widgetTextEdit->unfold(mark->block);
            return;
        }
    }
    if (_foldMarkerRect.contains(p))
        _widgetTextEdit->fold(_environmentFirstBlock, _environmentLastBlock);
}

void WidgetLineNumber::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    _mousePosition = p;
    for (const FoldedMark *mark : qAsConst(_foldedMarks)) {
        const bool inside = mark->rect.contains(p);
        // mark->hovered is the state last painted. It is not changed here: the requested paint
        // makes new marks from _mousePosition, with the right state.
        if (inside != mark->hovered) {
            _foldMarkerHovered = false;
            update();
            return;
        }
        if (inside)
            return;
    }
    const bool hovered = _foldMarkerRect.contains(p);
    if (hovered != _foldMarkerHovered) {
        _foldMarkerHovered = hovered;
        update();
    }
}

void WidgetLineNumber::leaveEvent(QEvent *)
{
    // A point outside the widget, so that the next paint does not take the mouse for hovering over
    // a mark.
    _mousePosition = QPoint(-1, -1);
    if (_foldMarkerHovered) {
        _foldMarkerHovered = false;
        update();
    }
    for (const FoldedMark *mark : qAsConst(_foldedMarks)) {
        if (mark->hovered)
            update(mark->rect);
    }
}

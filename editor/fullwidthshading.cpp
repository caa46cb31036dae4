/*
 * Builds the area shaded behind a selection whose rows run on past their text to a far right end.
 * fullWidthSelectionRegion() gets the rows to visit from rowsIn() and adds up to three rectangles
 * for each: the text, the space right of it and the space left of it. It relies on left-to-right
 * rows but does not ask shadesAsPlainRows() itself. An invalid clip means no clipping.
 */
#include "fullwidthshading.h"

#include <QTextBlock>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace {
// The right end of a full-width row, the largest coordinate of the layout's fixed-point numbers.
const qreal RowEnd = INT_MAX / 256;

QRectF clipped(const QRectF &rect, const QRectF &clip)
{
    return clip.isValid() ? rect & clip : rect;
}
} // namespace

QPainterPath fullWidthSelectionRegion(const QTextLayout &layout, const QPointF &position, int start,
                                      int length, const QRectF &clip)
{
    QPainterPath region;
    // Rectangles rounded outwards can overlap those of the next row; the winding fill keeps an
    // overlap filled, where the odd-even default would leave a hole.
    region.setFillRule(Qt::WindingFill);
    const int lineCount = layout.lineCount();
    const QPointF origin = position + layout.position();
    const QPair<int, int> rows = rowsIn(layout, position, clip);
    const int end = start + length;
    const QString text = layout.text();
    for (int i = rows.first; i < rows.second; ++i) {
        const QTextLine line = layout.lineAt(i);
        QRectF lineRect = line.naturalTextRect().translated(origin);
        lineRect.setBottom(std::ceil(lineRect.bottom()));
        const bool lastInBlock = i == lineCount - 1;
        // A row's own characters leave out the spaces that end it; the last row holds the
        // block's end.
        int trailing = 0;
        while (trailing < line.textLength() &&
               text.at(line.textStart() + line.textLength() - 1 - trailing).isSpace())
            ++trailing;
        const int rowLength = line.textLength() - trailing;
        // With "ab cd" broken after the space, rowEnd is 2 for row 0 and 3 + 2 + 1 = 6 for row 1.
        // A selection from 1 to 5 stops after the d; one from 1 to 6 takes in the block's end, so
        // row 1 is shaded to RowEnd.
        const int rowEnd = line.textStart() + rowLength + (lastInBlock ? 1 : 0);
        if (line.textStart() > end || rowEnd <= start)
            continue;
        const bool startsInRow = line.textStart() <= start;
        const bool endsInRow = end < rowEnd;
        if (rowLength && (startsInRow || endsInRow)) {
            const int from = qMax(start, line.textStart());
            const int to = qMin(end, line.textStart() + line.textLength());
            const qreal x = line.cursorToX(from) + origin.x();
            const qreal width = line.cursorToX(to) + origin.x() - x;
            if (width > 0) {
                const QRectF selected(x, origin.y() + line.y(), width, line.height());
                region.addRect((clipped(lineRect, clip) & selected).toAlignedRect());
            }
        } else {
            region.addRect(clipped(lineRect, clip));
        }
        QRectF fullRow = line.rect().translated(origin);
        fullRow.setRight(RowEnd);
        if (!endsInRow)
            region.addRect(clipped(QRectF(lineRect.topRight(), fullRow.bottomRight()), clip));
        if (!startsInRow)
            region.addRect(clipped(QRectF(fullRow.topLeft(), lineRect.bottomLeft()), clip));
    }
    return region;
}

bool shadesAsPlainRows(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (!layout || block.blockFormat().background().style() != Qt::NoBrush ||
        !layout->preeditAreaText().isEmpty())
        return false;
    const QTextOption option = layout->textOption();
    if (option.flags() & (QTextOption::ShowLineAndParagraphSeparators |
                          QTextOption::IncludeTrailingSpaces | QTextOption::ShowTabsAndSpaces))
        return false;
    // With the automatic direction the block's text decides. In a right-to-left row cursorToX()
    // falls as the position grows, so the width of a partly selected row would be negative and its
    // text left unshaded.
    return option.textDirection() == Qt::LeftToRight ||
           (option.textDirection() != Qt::RightToLeft && !block.text().isRightToLeft());
}

QPair<int, int> rowsIn(const QTextLayout &layout, const QPointF &position, const QRectF &clip)
{
    const int lineCount = layout.lineCount();
    const QPointF origin = position + layout.position();
    int firstLine = 0;
    int lastLine = lineCount;
    if (clip.isValid()) {
        const qreal top = clip.y() - origin.y();
        const qreal bottom = top + clip.height();
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = layout.lineAt(i);
            if (line.y() > bottom) {
                lastLine = i;
                break;
            }
            // The last row that ends above the clip stays in the range, since its bottom, once
            // rounded up, can reach into the clip. With rows 20 high and a clip from 50 to 70, row
            // 1 is the last to end above 50 and row 4 the first to start below 70, which gives {1,
            // 4}.
            if (line.y() + line.height() < top)
                firstLine = i;
        }
    }
    return {firstLine, lastLine};
}

/*
 * Paints the block of the current line by itself when nothing but the current line's shading lies
 * on it, and leaves the rest of the rectangle to QPlainTextEdit. The checks come first and return
 * false with nothing drawn, so a caller can still fall back on ordinary painting. Once they pass,
 * the strips above and below go to the base paintEvent, then the block gets its shading, its text
 * and its cursor in that order, and the result is true.
 */
#include "widgettextedit.h"

#include "fullwidthshading.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {
// Whether the plain-text editor draws a selection on a block, as it picks them.
bool drawnInBlock(const QAbstractTextDocumentLayout::Selection &selection, const QTextBlock &block)
{
    // Offsets are relative to the block. For a block at 10 of length 6, a selection from 12 to 20
    // gives 2 and 10 and counts; one ending at 10 gives an end of 0 and does not.
    const int start = selection.cursor.selectionStart() - block.position();
    const int end = selection.cursor.selectionEnd() - block.position();
    if (start < block.length() && end > 0 && end > start)
        return true;
    return !selection.cursor.hasSelection() &&
           selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
           block.contains(selection.cursor.position());
}
} // namespace

bool WidgetTextEdit::paintCurrentLineApart(const QRect &rect)
{
    const QList<QTextEdit::ExtraSelection> &painted = _currentLine.painted;
    // Overwrite mode has a wider cursor and an empty document may show placeholder text; neither
    // is drawn here.
    if (painted.isEmpty() || overwriteMode() || document()->isEmpty())
        return false;
    const QTextBlock block = _currentLine.start.block();
    const QBrush background = _currentLine.format.background();
    if (!block.isValid() || !block.isVisible() || !block.layout()->lineCount() ||
        background.style() != Qt::SolidPattern || background.color().alpha() != 255 ||
        !shadesAsPlainRows(block))
        return false;
    // The clip and the positions of the plain-text editor's own painting.
    const QPointF offset = contentOffset();
    const QRectF geometry = blockBoundingGeometry(block).translated(offset);
    QRect clip = rect;
    const qreal documentWidth = document()->documentLayout()->documentSize().width();
    // With no scrolling, a viewport 800 wide, a document 600 wide, a margin of 4 and a cursor of
    // 1, this gives 797.
    const int maxX = int(offset.x() + qMax(qreal(viewport()->width()), documentWidth) -
                         document()->documentMargin() + cursorWidth());
    clip.setRight(qMin(clip.right(), maxX));
    if (geometry.bottom() < clip.top() || geometry.top() > clip.bottom())
        return false;
    // Nothing but the current line's selections, as made, is drawn on the block.
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    int matched = 0;
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        if (!drawnInBlock(selection, block))
            continue;
        // Both lists are walked in step, so order counts too: a user's selection touching the
        // block, or one selection too many, ends the attempt here.
        if (matched == painted.size() || selection.format != painted.at(matched).format ||
            selection.cursor.anchor() != painted.at(matched).cursor.anchor() ||
            selection.cursor.position() != painted.at(matched).cursor.position())
            return false;
        ++matched;
    }
    if (matched != painted.size())
        return false;

    // The rest of the rectangle is the plain-text editor's.
    const int top = int(std::floor(geometry.top()));
    // Rounded outwards to whole pixel rows, the last one included: a top of 20.5 and a bottom of
    // 40.25 give 20 and 40, so the strips end at 19 and start at 41.
    const int bottom = int(std::ceil(geometry.bottom())) - 1;
    // Each base call opens its own painter on the viewport, so both must end before the one below
    // is created.
    if (rect.top() < top) {
        QPaintEvent above(QRect(rect.left(), rect.top(), rect.width(), top - rect.top()));
        QPlainTextEdit::paintEvent(&above);
    }
    if (rect.bottom() > bottom) {
        QPaintEvent below(QRect(rect.left(), bottom + 1, rect.width(), rect.bottom() - bottom));
        QPlainTextEdit::paintEvent(&below);
    }

    // The selections' regions filled in their order, then the text once, its characters' own
    // backgrounds left out as under a selection.
    QPainter painter(viewport());
    painter.setBrushOrigin(offset);
    painter.setClipRect(clip);
    const QTextLayout &layout = *block.layout();
    const QPointF position(offset.x(), geometry.top());
    const int blockStart = block.position();
    const int blockLength = block.length();
    const QRectF clipArea(clip);
    QRectF shaded;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    for (const QTextEdit::ExtraSelection &selection : painted) {
        int start = selection.cursor.selectionStart() - blockStart;
        int length = selection.cursor.selectionEnd() - blockStart - start;
        if (!selection.cursor.hasSelection()) {
            // A cursor stands for its row, with the block's end on the last row.
            const QTextLine line =
                layout.lineForTextPosition(selection.cursor.position() - blockStart);
            start = line.textStart();
            length = line.textLength();
            // blockLength counts the block separator: ten characters make 11, so a last row from 6
            // with 4 characters becomes 5 long.
            if (start + length == blockLength - 1)
                ++length;
        }
        const QPainterPath region =
            fullWidthSelectionRegion(layout, position, start, length, clipArea);
        shaded |= region.boundingRect();
        painter.drawPath(region);
    }
    painter.restore();
    QTextLayout::FormatRange text;
    text.start = 0;
    text.length = blockLength;
    text.format.setProperty(QTextFormat::FullWidthSelection, true);
    text.format.setProperty(QTextFormat::BackgroundBrush, QBrush());
    QRectF box = layout.boundingRect().translated(position);
    box.setRight(clipArea.right());
    painter.save();
    painter.setClipRect(box | shaded, Qt::IntersectClip);
    const QPair<int, int> rows = rowsIn(layout, position, clipArea);
    for (int i = rows.first; i < rows.second; ++i)
        layout.lineAt(i).draw(&painter, position, &text);
    painter.restore();
    // Qt gives a negative position for a hidden cursor, which fails the lower bound.
    const bool editable = !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    if (editable && context.cursorPosition >= blockStart &&
        context.cursorPosition < blockStart + blockLength)
        layout.drawCursor(&painter, position, context.cursorPosition - blockStart, cursorWidth());
    return true;
}

#ifndef FULLWIDTHSHADING_H
#define FULLWIDTHSHADING_H

#include <QPainterPath>
#include <QPair>
#include <QRectF>

class QTextBlock;
class QTextLayout;

// The region that the text layout shades for a full-width selection of the characters from
// `start` (`length` of them, the block's end counting as one) of a left-to-right block laid out
// at `position` and drawn within `clip`: the same rectangles, so that filling it gives the
// layout's pixels without drawing the text again for the selection.
QPainterPath fullWidthSelectionRegion(const QTextLayout &layout, const QPointF &position, int start,
                                      int length, const QRectF &clip);

// Whether the rows of a block are laid out left to right, with nothing drawn under them but a
// selection: the region above is then the layout's.
bool shadesAsPlainRows(const QTextBlock &block);

// The rows that the layout draws within `clip`, first and one past the last: from the last one
// above the clip to the last one that starts in it.
QPair<int, int> rowsIn(const QTextLayout &layout, const QPointF &position, const QRectF &clip);

#endif

// Selection layers, bracket and environment matching, placeholders and the cursor handler.
#include "widgettextedit.h"

#include "blockdata.h"
#include "completionengine.h"
#include "textdocumentlayout.h"
#include "textstruct.h"
#include "widgetinsertcommand.h"
#include "widgetlinenumber.h"
#include "widgettooltip.h"

#include <app/widgetfile.h>
#include <config/configmanager.h>

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QRegExp>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

const int CurrentLineLayer = 0;
const int MatchLayer = 1;
const int UnmatchedLayer = 6;
const int PlaceholderTwinLayer = 12;

QTextCharFormat themeFormat(const char *name)
{
    return ConfigManager::Instance.getTextCharFormat(QLatin1String(name));
}

QTextEdit::ExtraSelection twinSelection(const QTextCursor &cursor)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(QColor(QStringLiteral("#DDDDDD")));
    selection.format.setForeground(QColor(QStringLiteral("#333333")));
    return selection;
}

bool isMarked(const BlockData *data, int column)
{
    return data && column >= 0 && column < data->characters.size() &&
           data->characters.at(column).state == BlockData::Placeholder;
}

// Columns column - 1 and column both in one marker: two markers written one after the other
// are one marked run, yet a selection of one of them must not grow over the other.
bool isInsideOneMarker(const BlockData *data, int column)
{
    if (!isMarked(data, column - 1) || !isMarked(data, column))
        return false;
    for (const ArgumentInfo &argument : data->arguments) {
        if (argument.start == column)
            return false;
    }
    return true;
}

// The position of the block's first closing brace that closes nothing: the block's own opening
// braces first, then the depth left open by the blocks before, which it uses up. -1 when none.
int strayClosingBrace(const BlockData *data, int *depth)
{
    int local = 0;
    for (const BracketMark *mark : data->bracketMarks) {
        if (mark->type == BracketMark::OpenBrace) {
            ++local;
        } else if (mark->type == BracketMark::CloseBrace) {
            if (local > 0)
                --local;
            else if (*depth > 0)
                --*depth;
            else
                return mark->position;
        }
    }
    return -1;
}

} // namespace

const QRegExp &WidgetTextEdit::placeholderPattern()
{
    static const QRegExp pattern(QStringLiteral("\\\\verb\\#\\{\\{([^\\}]*)\\}\\}\\#"),
                                 Qt::CaseSensitive);
    return pattern;
}

void WidgetTextEdit::addExtraSelections(const QList<QTextEdit::ExtraSelection> &selections,
                                        int layer)
{
    if (layer == CurrentLineLayer)
        _currentLine = CurrentLine();
    _extraSelections.insert(layer, selections);
    refreshExtraSelections();
}

QList<QTextEdit::ExtraSelection> WidgetTextEdit::getExtraSelections(int layer) const
{
    if (layer == CurrentLineLayer && !_currentLine.start.isNull())
        return currentLineRows();
    return _extraSelections.value(layer);
}

void WidgetTextEdit::removeExtraSelections(int layer)
{
    bool removed = _extraSelections.remove(layer) > 0;
    if (layer == CurrentLineLayer) {
        removed = removed || !_currentLine.start.isNull() || !_currentLine.painted.isEmpty();
        _currentLine = CurrentLine();
    }
    // Nothing removed: the combined selections stay as they are.
    if (removed)
        refreshExtraSelections();
}

// One selection at the start of each visual row, as a cursor moved down row by row meets them.
QList<QTextEdit::ExtraSelection> WidgetTextEdit::currentLineRows() const
{
    QList<QTextEdit::ExtraSelection> rows;
    const QTextBlock block = _currentLine.start.block();
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        document()->documentLayout()->blockBoundingRect(block);
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(block);
    selection.format = _currentLine.format;
    const int count = qMax(1, layout->lineCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            selection.cursor.setPosition(block.position() + layout->lineAt(i).textStart());
        rows << selection;
    }
    return rows;
}

void WidgetTextEdit::refreshExtraSelections()
{
    QList<QTextEdit::ExtraSelection> combined = _currentLine.painted;
    for (const QList<QTextEdit::ExtraSelection> &layer : qAsConst(_extraSelections)) {
        for (const QTextEdit::ExtraSelection &selection : layer) {
            if (!selection.cursor.isNull() &&
                (selection.cursor.hasSelection() ||
                 selection.format.boolProperty(QTextFormat::FullWidthSelection)))
                combined << selection;
        }
    }
    setExtraSelections(combined);
}

bool WidgetTextEdit::currentLinePaintedAs(const QTextBlock &block, const QBrush &background) const
{
    // The painted cursors follow edits: while they still span the block they stand as made.
    const QList<QTextEdit::ExtraSelection> &painted = _currentLine.painted;
    if (_currentLine.start.isNull() || _currentLine.start.block() != block ||
        _currentLine.format.background() != background || painted.isEmpty())
        return false;
    const int start = block.position();
    const int end = start + block.length() - 1;
    if (block.layout()->lineCount() > 1)
        return painted.size() == 2 && painted.at(0).cursor.anchor() == start &&
               painted.at(0).cursor.position() == end && painted.at(1).cursor.position() == end &&
               !painted.at(1).cursor.hasSelection();
    return painted.size() == 1 && painted.at(0).cursor.position() == start &&
           !painted.at(0).cursor.hasSelection();
}

void WidgetTextEdit::highlightLine(const QTextBlock &block, const QString &formatName)
{
    const QTextCharFormat format = ConfigManager::Instance.getTextCharFormat(formatName);
    // Placing a cursor at the end of the line shapes the line: not again for the same line.
    if (block.isValid() && block.layout()->lineCount() &&
        currentLinePaintedAs(block, format.background())) {
        refreshExtraSelections();
        return;
    }
    _extraSelections.remove(CurrentLineLayer);
    _currentLine = CurrentLine();
    if (block.isValid()) {
        _currentLine.start = QTextCursor(block);
        _currentLine.format.setBackground(format.background());
        _currentLine.format.setProperty(QTextFormat::FullWidthSelection, true);
    }
    paintCurrentLine();
}

void WidgetTextEdit::paintCurrentLine()
{
    _currentLine.painted.clear();
    if (!_currentLine.start.isNull()) {
        const QTextBlock block = _currentLine.start.block();
        // The rows are painted as the whole line and its last row: the plain-text editor lays
        // out and draws every visible row again for each selection, and placing a cursor at a
        // row costs the line's length, so a selection per row would cost the rows times the
        // line. Both shade each row's text and the width to its right.
        QTextEdit::ExtraSelection selection;
        selection.format = _currentLine.format;
        selection.cursor = QTextCursor(block);
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() == 0)
            document()->documentLayout()->blockBoundingRect(block);
        if (layout->lineCount() > 1) {
            const int end = block.position() + block.length() - 1;
            selection.cursor.setPosition(end, QTextCursor::KeepAnchor);
            _currentLine.painted << selection;
            selection.cursor.setPosition(end);
        }
        _currentLine.painted << selection;
    }
    refreshExtraSelections();
}

void WidgetTextEdit::highlightCurrentLine()
{
    highlightLine(textCursor().block(), QStringLiteral("selected-line"));
}

void WidgetTextEdit::highlightSyncedLine(int block)
{
    highlightLine(block == -1 ? textCursor().block() : document()->findBlockByNumber(block),
                  QStringLiteral("synced-line"));
    matchParentheses();
}

void WidgetTextEdit::markMatch(int position, int length)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = textCursor();
    selection.cursor.setPosition(position);
    selection.cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    selection.format = themeFormat("matched");
    _extraSelections[MatchLayer].append(selection);
    refreshExtraSelections();
}

void WidgetTextEdit::matchParentheses()
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const BlockData *data = blockData(block);
    if (!data)
        return;
    const int column = cursor.position() - block.position();
    const QVector<BracketMark *> brackets = data->brackets();
    for (int i = 0; i < brackets.size(); ++i) {
        const BracketMark *mark = brackets.at(i);
        if (!(mark->position < column && column <= mark->position + mark->length))
            continue;
        const int position = block.position() + mark->position;
        const int length = mark->length;
        const int match = mark->type % 2 == 0 ? matchForward(block, mark->type, i + 1, 0)
                                              : matchBackward(block, mark->type, i - 1, 0);
        if (match != -1)
            markMatch(position, length);
    }
}

// The searches walk block by block in a loop, so an early unclosed bracket in a long document
// cannot exhaust the stack.
int WidgetTextEdit::matchForward(QTextBlock block, int type, int index, int depth)
{
    for (; block.isValid(); block = block.next(), index = 0) {
        const BlockData *data = blockData(block);
        if (!data)
            continue;
        const QVector<BracketMark *> &brackets = data->bracketMarks;
        for (int i = qMax(0, index); i < brackets.size(); ++i) {
            const BracketMark *mark = brackets.at(i);
            if (mark->type == type) {
                ++depth;
            } else if (mark->type == type + 1) {
                if (depth == 0) {
                    const int position = block.position() + mark->position;
                    markMatch(position, mark->length);
                    return position;
                }
                --depth;
            }
        }
    }
    return -1;
}

int WidgetTextEdit::matchBackward(QTextBlock block, int type, int index, int depth)
{
    const BlockData *data = blockData(block);
    while (block.isValid()) {
        if (data && index >= 0 && index < data->bracketMarks.size()) {
            const QVector<BracketMark *> &brackets = data->bracketMarks;
            for (int i = index; i >= 0; --i) {
                const BracketMark *mark = brackets.at(i);
                if (mark->type == type) {
                    ++depth;
                } else if (mark->type == type - 1) {
                    if (depth == 0) {
                        const int position = block.position() + mark->position;
                        markMatch(position, mark->length);
                        return position;
                    }
                    --depth;
                }
            }
        }
        block = block.previous();
        data = blockData(block);
        if (!data)
            return -1;
        index = data->bracketMarks.size() - 1;
    }
    return -1;
}

void WidgetTextEdit::matchLatexBlocks()
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const BlockData *data = blockData(block);
    if (!data)
        return;
    const QString selected = cursor.selectedText();
    const QString braced = "{" + selected + "}";
    for (const StructureMark *mark : data->structures()) {
        if (selected != mark->name)
            continue;
        const int position = block.position() + mark->position;
        const TextStructNode *environment = _textStruct->environmentPath().back();
        const int length = environment->name.length();
        QTextCursor twin(document());
        if (cursor.selectionStart() == position + 7) {
            const int end = environment->endPosition;
            QTextCursor range(document());
            range.setPosition(qMax(0, end - length - 3));
            range.setPosition(qBound(0, end - 1, document()->characterCount() - 1),
                              QTextCursor::KeepAnchor);
            if (range.selectedText() != braced)
                continue;
            twin.setPosition(end - 2);
            twin.setPosition(end - 2 - length, QTextCursor::KeepAnchor);
        } else if (cursor.selectionEnd() + 2 == position) {
            const int start = environment->startPosition;
            QTextCursor range(document());
            range.setPosition(qBound(0, start + 6, document()->characterCount() - 1));
            range.setPosition(qBound(0, start + length + 8, document()->characterCount() - 1),
                              QTextCursor::KeepAnchor);
            if (range.selectedText() != braced)
                continue;
            twin.setPosition(start + 7);
            twin.setPosition(start + 7 + length, QTextCursor::KeepAnchor);
        } else {
            continue;
        }
        // Each run of the cursor handler finds the twin again: keep one cursor for it.
        const bool known =
            std::any_of(_textCursors.cbegin(), _textCursors.cend(), [&twin](const QTextCursor &c) {
                return c.anchor() == twin.anchor() && c.position() == twin.position();
            });
        if (!known)
            _textCursors.append(twin);
        _extraSelections[MatchLayer].append(twinSelection(twin));
        refreshExtraSelections();
    }
}

// One forward pass finds what the backward search from the document's end (the last "{" that no
// "}" closes) and the forward search from its start (the first "}" that closes no "{") find.
void WidgetTextEdit::findUnmatchedBraces()
{
    // Records and text are the same as at the last search: a cursor move needs no new one.
    BraceSearch &search = _braceSearch;
    if (search.document == document() && search.createdCount == BlockData::createdCount() &&
        search.characterCount == document()->characterCount() &&
        search.blockCount == document()->blockCount() && search.revision == document()->revision())
        return;
    search.document = document();
    search.createdCount = BlockData::createdCount();
    search.characterCount = document()->characterCount();
    search.blockCount = document()->blockCount();
    search.revision = document()->revision();
    if (!findUnmatchedBracesInTree())
        findUnmatchedBracesByWalk();
}

// The highlighter's tree of brace balances finds the two blocks; only their records are read.
bool WidgetTextEdit::findUnmatchedBracesInTree()
{
    const std::vector<SyntaxHighlighter::BlockSummary> *summaries =
        blockSummaries(_syntaxHighlighter, document());
    if (!summaries)
        return false;
    const BraceBalanceTree &tree = _syntaxHighlighter->braceBalances();
    // A block without a record stops the backward search: the walk knows how.
    if (tree.blockCount() != document()->blockCount() || tree.hasBlockWithoutRecord())
        return false;
    auto recordOf = [&](int number, QTextBlock *block) -> const BlockData * {
        *block = document()->findBlockByNumber(number);
        const BlockData *data = blockData(*block);
        return data && (*summaries)[size_t(number)].data == data ? data : nullptr;
    };

    std::pair<QTextBlock, int> stray;
    int depth = 0;
    const int strayNumber = tree.firstStray(&depth);
    if (strayNumber >= 0) {
        QTextBlock block;
        const BlockData *data = recordOf(strayNumber, &block);
        if (!data)
            return false;
        const int position = strayClosingBrace(data, &depth);
        if (position < 0)
            return false;
        stray = {block, position};
    }

    std::pair<QTextBlock, int> open;
    int after = 0;
    const int openNumber = tree.lastOpen(&after);
    if (openNumber >= 0) {
        QTextBlock block;
        const BlockData *data = recordOf(openNumber, &block);
        if (!data)
            return false;
        const QVector<int> &opens = data->braceBalance().unmatchedOpens;
        const int index = opens.size() - 1 - after;
        if (index < 0 || index >= opens.size())
            return false;
        open = {block, opens.at(index)};
    }
    _braceSearch.open = open;
    _braceSearch.stray = stray;
    return true;
}

void WidgetTextEdit::findUnmatchedBracesByWalk()
{
    BraceSearch &search = _braceSearch;
    const QTextBlock last = document()->lastBlock();
    // Braces as (block, column); the document position is only taken for the two found ones.
    std::vector<std::pair<QTextBlock, int>> open;
    std::pair<QTextBlock, int> stray;
    // The opening braces not closed so far, as the stray search counts them.
    int depth = 0;
    const std::vector<SyntaxHighlighter::BlockSummary> *summaries =
        blockSummaries(_syntaxHighlighter, document());
    int blockNumber = -1;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        ++blockNumber;
        const BlockData *data = blockData(block);
        // A block whose braces all match each other changes nothing: its summary tells.
        if (summaries && data && (*summaries)[size_t(blockNumber)].data == data &&
            (*summaries)[size_t(blockNumber)].unmatchedCloses == 0 &&
            (*summaries)[size_t(blockNumber)].unmatchedOpens == 0)
            continue;
        if (!data) {
            // The backward search stops at a block without records (but passes the last one).
            if (block != last)
                open.clear();
            continue;
        }
        // A block's braces first match each other; only what is left over meets the others.
        const BlockData::BraceBalance &balance = data->braceBalance();
        if (!stray.first.isValid()) {
            if (balance.unmatchedCloses > depth) {
                // The first closing brace that finds nothing open is in this block.
                const int position = strayClosingBrace(data, &depth);
                if (position >= 0)
                    stray = {block, position};
            } else {
                depth += balance.unmatchedOpens.size() - balance.unmatchedCloses;
            }
        }
        open.resize(open.size() - std::min<size_t>(open.size(), balance.unmatchedCloses));
        for (int column : balance.unmatchedOpens)
            open.emplace_back(block, column);
    }
    search.open = open.empty() ? std::pair<QTextBlock, int>() : open.back();
    search.stray = stray;
}

void WidgetTextEdit::markUnmatchedBraces()
{
    removeExtraSelections(UnmatchedLayer);
    findUnmatchedBraces();
    const QTextBlock last = document()->lastBlock();
    const std::pair<QTextBlock, int> &open = _braceSearch.open;
    const std::pair<QTextBlock, int> &stray = _braceSearch.stray;

    QTextCharFormat format;
    format.setForeground(QBrush(QColor(255, 100, 100, 100)));
    QTextEdit::ExtraSelection selection;
    selection.format = format;
    if (open.first.isValid()) {
        const int a = open.first.position() + open.second;
        markMatch(a, 1);
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(a);
        selection.cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        _extraSelections[UnmatchedLayer] = {selection};
    }
    if (stray.first.isValid()) {
        const int b = stray.first.position() + stray.second;
        markMatch(b, 1);
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(b, QTextCursor::KeepAnchor);
        _extraSelections[UnmatchedLayer] = {selection};
    }
    refreshExtraSelections();
}

void WidgetTextEdit::matchAll()
{
    _completionEngine->hide();
    matchParentheses();
    matchLatexBlocks();
    markUnmatchedBraces();
}

bool WidgetTextEdit::selectNextArgument()
{
    const QTextCursor marker = document()->find(placeholderPattern(), textCursor().position());
    if (marker.isNull())
        return false;
    const QString text = marker.selectedText();
    // The twin search ignores letter case; finding the marker itself means there is no twin.
    QTextCursor twin = document()->find(text, marker.selectionEnd() + 1);
    if (twin.isNull())
        twin = document()->find(text, 0);
    if (!twin.isNull() && twin.selectionEnd() == marker.selectionEnd())
        twin = QTextCursor();

    setTextCursor(marker);
    if (!twin.isNull()) {
        _extraSelections[PlaceholderTwinLayer].append(twinSelection(twin));
        refreshExtraSelections();
        _textCursors = {twin};
    }
    return true;
}

bool WidgetTextEdit::hasArguments() const
{
    return !document()->find(placeholderPattern(), 0).isNull();
}

void WidgetTextEdit::paintEvent(QPaintEvent *event)
{
    // A wrapped current line is painted in two parts: its rows can change without a cursor move
    // (a new width, an edit after the cursor).
    if (!_currentLine.start.isNull()) {
        const QTextLayout *layout = _currentLine.start.block().layout();
        if (layout->lineCount() && (layout->lineCount() > 1) != (_currentLine.painted.size() > 1))
            paintCurrentLine();
    }
    if (!paintCurrentLineApart(event->rect()))
        QPlainTextEdit::paintEvent(event);

    const QTextCharFormat normal = themeFormat("normal");
    QPainter painter(viewport());
    painter.setFont(normal.font());
    painter.setPen(normal.foreground().color());
    const qreal offset = contentOffset().y();
    // Layout x positions are shifted by the horizontal scroll of a text that is not wrapped.
    const int scrollX = int(contentOffset().x());

    for (const QTextCursor &cursor : qAsConst(_textCursors)) {
        // A script may hand in a null cursor or one of another document: it has no caret here.
        if (cursor.isNull() || cursor.document() != document())
            continue;
        const QTextBlock block = cursor.block();
        const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
        if (!line.isValid())
            continue;
        const int x = int(line.cursorToX(cursor.positionInBlock())) + scrollX;
        const int bottom =
            int(line.y() + line.height() + int(blockBoundingGeometry(block).y()) + int(offset));
        painter.drawLine(x, bottom, x, bottom - int(line.height()));
    }

    const QTextCharFormat argument = themeFormat("argument");
    const QTextCharFormat argumentSelected = themeFormat("argument:selected");
    const QBrush brush(argument.background().color());
    const QBrush selectedBrush(argumentSelected.background().color());
    const QPen borderPen(themeFormat("argument-border").foreground().color());
    const QPen selectedBorderPen(themeFormat("argument-border:selected").foreground().color());
    const QPen namePen(argument.foreground().color());
    const QPen selectedNamePen(argumentSelected.foreground().color());
    const QTextCursor mainCursor = textCursor();
    const int nameShift = int(0.25 * painter.fontMetrics().horizontalAdvance(QLatin1Char('{')) + 1);
    const QRect eventRect = event->rect();

    // Boxes outside the viewport would be clipped anyway: visit the visible blocks only. Their
    // tops are added up from the first one, as the editor's geometry of a block adds them up.
    const QAbstractTextDocumentLayout *documentLayout = document()->documentLayout();
    QTextBlock block = firstVisibleBlock();
    qreal blockTop = block.isValid() ? blockBoundingGeometry(block).y() : 0;
    for (; block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const qreal geometryY = blockTop;
        blockTop += documentLayout->blockBoundingRect(block).height();
        if (geometryY + offset > viewport()->height())
            break;
        const BlockData *data = blockData(block);
        if (!data || data->arguments.isEmpty())
            continue;
        const int bp = block.position();
        const QTextLayout *layout = block.layout();
        for (const ArgumentInfo &info : data->arguments) {
            const QTextLine first = layout->lineForTextPosition(info.start);
            const QTextLine last = layout->lineForTextPosition(info.end);
            if (!first.isValid() || !last.isValid())
                continue;
            const auto touches = [&](const QTextCursor &c) {
                if (c.position() >= bp + info.start && c.position() <= bp + info.end)
                    return true;
                return c.hasSelection() && c.selectionStart() <= bp + info.end &&
                       c.selectionEnd() >= bp + info.start;
            };
            const bool selected =
                std::any_of(_textCursors.cbegin(), _textCursors.cend(), touches) ||
                touches(mainCursor);
            const qreal width = last.cursorToX(info.end) - first.cursorToX(info.start);
            const qreal x = first.cursorToX(info.start) + scrollX;
            const qreal top = first.y() + int(geometryY) + offset;
            const qreal height = last.y() + last.height() - first.y();
            const QRectF box(x, top, width, height);
            painter.setBrush(selected ? selectedBrush : brush);
            painter.setPen(selected ? selectedBorderPen : borderPen);
            painter.drawRoundedRect(box, 5, 5, Qt::AbsoluteSize);
            painter.setPen(selected ? selectedNamePen : namePen);
            painter.drawText(QPointF(x + nameShift, top + height - 5), info.name);

            // Boxes outside the repainted area follow a change of their selected state.
            const QRect rect{int(x), int(top), int(width), int(height)};
            const int position = mainCursor.position();
            if ((bp + info.end + 2 < position && rect.top() < eventRect.top()) ||
                (bp + info.start - 2 > position && rect.top() > eventRect.top()))
                viewport()->update(rect);
        }
    }
}

bool WidgetTextEdit::guardCaret()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        const QTextBlock block = cursor.block();
        const BlockData *data = blockData(block);
        const int column = cursor.positionInBlock();
        if (!data || !((column < data->characters.size() && isMarked(data, column)) ||
                       (column > 0 && isMarked(data, column - 1))))
            return false;
        int n = column - 1;
        while (n > 0 && isMarked(data, n))
            --n;
        // At the very start of the document the position before the block does not exist.
        if (block.position() + n >= 0) {
            cursor.setPosition(block.position() + n);
            setTextCursor(cursor);
        }
        selectNextArgument();
        return true;
    }

    QTextCursor start(document());
    start.setPosition(cursor.selectionStart());
    QTextCursor end(document());
    end.setPosition(cursor.selectionEnd());
    bool moved = false;
    if (const BlockData *data = blockData(start.block())) {
        for (int k = start.positionInBlock();
             k > 0 && k < data->characters.size() && isInsideOneMarker(data, k);
             k = start.positionInBlock()) {
            start.movePosition(QTextCursor::PreviousCharacter);
            moved = true;
        }
    }
    if (const BlockData *data = blockData(end.block())) {
        for (int k = end.positionInBlock();
             k > 0 && k < end.block().text().length() && isInsideOneMarker(data, k);
             k = end.positionInBlock()) {
            end.movePosition(QTextCursor::NextCharacter);
            moved = true;
        }
    }
    if (!moved)
        return false;
    const bool anchorFirst = cursor.selectionStart() < cursor.position();
    QTextCursor widened(document());
    widened.setPosition(anchorFirst ? start.position() : end.position());
    widened.setPosition(anchorFirst ? end.position() : start.position(), QTextCursor::KeepAnchor);
    setTextCursor(widened);
    return true;
}

bool WidgetTextEdit::showsNothing() const
{
    // The split view's editor stays visible at no height while the view is not split.
    return _widgetFile && _widgetFile->widgetTextEdit2() == this && (!isVisible() || height() == 0);
}

void WidgetTextEdit::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    if (_cursorMovedWhileHidden && !showsNothing()) {
        _cursorMovedWhileHidden = false;
        onCursorPositionChange();
    }
}

void WidgetTextEdit::onCursorPositionChange()
{
    if (showsNothing()) {
        _cursorMovedWhileHidden = true;
        return;
    }
    if (auto *layout = dynamic_cast<TextDocumentLayout *>(document()->documentLayout()))
        layout->setCursorBlock(textCursor().block());
    if (_widgetLineNumber)
        _widgetLineNumber->setHighlightCurrentLine(false);
    removeExtraSelections(PlaceholderTwinLayer);
    removeExtraSelections(MatchLayer);
    highlightCurrentLine();

    if (!tryScriptWriteLock()) {
        // A macro is being written: keep the caret guard for later.
        QTimer::singleShot(10, this, SLOT(onCursorPositionChange()));
    } else {
        const bool guarded = guardCaret();
        releaseScriptWriteLock();
        if (guarded)
            return;
    }

    matchAll();
    WidgetInsertCommand::instance()->hide();
    const QTextCursor cursor = textCursor();
    emit cursorPositionChanged(cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}

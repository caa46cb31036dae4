#include "textdocumentlayout.h"

#include <QFontMetrics>
#include <QRegExp>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <climits>

namespace {

// From this length on a block keeps its shaped text between layouts.
const int LongBlockLength = 2000;

} // namespace

TextDocumentLayout::TextDocumentLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , _metrics(new Metrics)
{
}

TextDocumentLayout::~TextDocumentLayout() = default;

void TextDocumentLayout::setTextWidth(qreal width)
{
    // Only a new width makes the plain-text editor lay the blocks out again; for another change
    // of the viewport (its height) the blocks keep their layouts and so the widest one its width.
    if (int(width) == _metrics->_width)
        return;
    _metrics->_width = _metrics->_maximumWidth = int(width);
}

void TextDocumentLayout::relayout()
{
    _metrics->_laidOut.fill(Metrics::LaidOut());
    _metrics->_blockWidths.assign(size_t(document()->blockCount()), 0);
    _metrics->_blockWidthsValid = true;
    // Every block is laid out again on demand; until then a visible block counts one line and a
    // hidden one none, so the line count follows blocks that were just hidden or shown.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        block.clearLayout();
        block.setLineCount(block.isVisible() ? 1 : 0);
    }
    emit documentSizeChanged(documentSize());
    emit update(QRectF(0, -document()->documentMargin(), 1000000000., 1000000000.));
}

QSizeF TextDocumentLayout::documentSize() const
{
    return QSizeF(_metrics->_maximumWidth, document()->lineCount());
}

qreal TextDocumentLayout::hangingIndent(const QTextBlock &block)
{
    static const QRegExp leadingBlanks("^[ \t]*");
    QRegExp pattern(leadingBlanks);
    if (pattern.indexIn(block.text(), 0) == -1)
        return 0;
    return QFontMetrics(block.charFormat().font()).horizontalAdvance(pattern.cap(0));
}

qreal TextDocumentLayout::blockWidth(const QTextBlock &block) const
{
    QTextLayout *layout = block.layout();
    if (!layout->lineCount())
        return 0;
    qreal width = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        width = qMax(width, layout->lineAt(i).naturalTextWidth() + 8);
    return width;
}

bool TextDocumentLayout::keepsShapedText(const QTextBlock &block) const
{
    return block.length() > LongBlockLength ||
           (!_metrics->_cursorBlock.isNull() && _metrics->_cursorBlock.block() == block);
}

void TextDocumentLayout::setCursorBlock(const QTextBlock &block)
{
    QTextCursor &kept = _metrics->_cursorBlock;
    if (!kept.isNull() && kept.block() == block)
        return;
    const QTextBlock previous = kept.isNull() ? QTextBlock() : kept.block();
    kept = block.isValid() ? QTextCursor(block) : QTextCursor();
    // The previous block frees its shaped text when it is drawn or laid out next.
    if (previous.isValid())
        previous.layout()->setCacheEnabled(keepsShapedText(previous));
    if (block.isValid())
        block.layout()->setCacheEnabled(true);
}

void TextDocumentLayout::setBlockWidth(int number, qreal width)
{
    if (number >= 0 && size_t(number) < _metrics->_blockWidths.size())
        _metrics->_blockWidths[size_t(number)] = width;
}

void TextDocumentLayout::clearBlockWidths(int from, int to, int difference)
{
    std::vector<qreal> &widths = _metrics->_blockWidths;
    const size_t count = size_t(document()->blockCount());
    if (!_metrics->_blockWidthsValid || from < 0 || widths.size() + difference != count) {
        _metrics->_blockWidthsValid = false;
        return;
    }
    if (to < 0 || size_t(to) >= count)
        to = int(count) - 1;
    // The range held to - from + 1 - difference blocks before the change.
    const auto start = widths.begin() + from;
    widths.erase(start, start + (to - from + 1 - difference));
    widths.insert(widths.begin() + from, size_t(to - from + 1), 0);
}

std::pair<int, int> TextDocumentLayout::widestBlock()
{
    QTextDocument *doc = document();
    std::vector<qreal> &widths = _metrics->_blockWidths;
    // The first block wider than every one before it, in whole pixels, as the walk finds it.
    const auto widest = [&widths] {
        std::pair<int, int> found(-1, 0);
        for (size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] > found.second)
                found = {int(i), int(widths[i])};
        }
        return found;
    };
    if (_metrics->_blockWidthsValid && widths.size() == size_t(doc->blockCount())) {
        const std::pair<int, int> found = widest();
        // The entries before it are at least the widths they stand for: the same walk over
        // the real widths picks it too when its own entry is right.
        if (found.first == -1 ||
            blockWidth(doc->findBlockByNumber(found.first)) == widths[size_t(found.first)])
            return found;
    }
    // The walk over every block's layout, which also makes the entries right again.
    widths.clear();
    widths.reserve(size_t(doc->blockCount()));
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
        widths.push_back(blockWidth(b));
    _metrics->_blockWidthsValid = true;
    return widest();
}

void TextDocumentLayout::layoutBlock(const QTextBlock &block)
{
    QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout *layout = block.layout();
    const QTextOption option = doc->defaultTextOption();
    layout->setTextOption(option);
    // A layout drops its shaped text once laid out, and each later cursor placement, cursor
    // paint or row lookup in the block shapes the whole block again, with all its formats: a
    // long block keeps its shaped text.
    layout->setCacheEnabled(keepsShapedText(block));

    qreal extra = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    qreal available = _metrics->_width > 0 ? _metrics->_width : qreal(INT_MAX);
    available -= 2 * margin + extra;

    layout->beginLayout();
    qreal height = 0;
    qreal indent = 0;
    qreal blockMaximum = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(available - indent);
        line.setPosition(QPointF(margin + indent, height));
        if (height == 0)
            indent = hangingIndent(block);
        height += line.height();
        blockMaximum = qMax(blockMaximum, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();

    const int previous = doc->lineCount();
    const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    const int now = doc->lineCount();
    setBlockWidth(block.blockNumber(), blockWidth(block));

    if (blockMaximum > _metrics->_maximumWidth) {
        _metrics->_maximumWidth = int(blockMaximum);
        _metrics->_maximumWidthBlockNumber = block.blockNumber();
        emit documentSizeChanged(documentSize());
    } else if (block.blockNumber() == _metrics->_maximumWidthBlockNumber &&
               blockMaximum < _metrics->_maximumWidth) {
        // The widest block became narrower: look for the new widest one.
        const std::pair<int, int> widest = widestBlock();
        _metrics->_maximumWidth = widest.second;
        if (widest.first != -1) {
            _metrics->_maximumWidthBlockNumber = widest.first;
            emit documentSizeChanged(documentSize());
        } else if (previous != now) {
            emit documentSizeChanged(documentSize());
        }
    } else if (previous != now) {
        emit documentSizeChanged(documentSize());
    }
    Metrics::LaidOut &laidOut = _metrics->_laidOut[_metrics->_nextLaidOut];
    _metrics->_nextLaidOut = (_metrics->_nextLaidOut + 1) % _metrics->_laidOut.size();
    laidOut = {block.blockNumber(), block.position(), blockBoundingRect(block).height()};
    emit updateBlock(block);
}

QRectF TextDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF(0, 0, 0, 0);
    QTextLayout *layout = block.layout();
    if (!layout->lineCount())
        const_cast<TextDocumentLayout *>(this)->layoutBlock(block);
    if (!block.isVisible())
        return QRectF(0, 0, 0, 0);
    const QRectF bounds = layout->boundingRect();
    qreal width = bounds.right();
    qreal height = bounds.bottom();
    if (layout->lineCount() == 1)
        width = qMax(width, layout->lineAt(0).naturalTextWidth());
    const qreal margin = document()->documentMargin();
    width += margin;
    if (!block.next().isValid())
        height += margin;
    return QRectF(0, 0, width, height);
}

void TextDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    const QTextBlock startBlock = doc->findBlock(from);
    const QTextBlock endBlock = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    // The changed blocks are laid out again below or on demand.
    clearBlockWidths(startBlock.blockNumber(), endBlock.blockNumber(),
                     count - _metrics->_blockCount);

    // The text changed only in one block (a highlighted edit reports the whole block as
    // removed and added again): while the block keeps its height, only it is repainted. A
    // text that is not wrapped keeps the general way, in which the scroll range follows the
    // layouts made when painting.
    const QTextBlock changedEnd = doc->findBlock(qMax(0, from + charsAdded - 1));
    const Metrics::LaidOut *laidOut = nullptr;
    if (doc->defaultTextOption().wrapMode() != QTextOption::NoWrap && startBlock.isValid() &&
        startBlock == changedEnd && count == _metrics->_blockCount &&
        !startBlock.layout()->lineCount()) {
        // The most recent layout of the block, if it is among the last ones.
        for (size_t k = 1; k <= _metrics->_laidOut.size() && !laidOut; ++k) {
            const Metrics::LaidOut &entry =
                _metrics->_laidOut[(_metrics->_nextLaidOut + _metrics->_laidOut.size() - k) %
                                   _metrics->_laidOut.size()];
            if (entry.number == startBlock.blockNumber() && entry.position == startBlock.position())
                laidOut = &entry;
        }
    }
    if (laidOut) {
        const qreal before = laidOut->height;
        const int widest = _metrics->_maximumWidth;
        const int lines = doc->lineCount();
        layoutBlock(startBlock);
        if (blockBoundingRect(startBlock).height() == before && _metrics->_maximumWidth == widest &&
            doc->lineCount() == lines) {
            emit updateBlock(startBlock);
            return;
        }
        // As without this layout: the general way below repaints everything.
        const_cast<QTextBlock &>(startBlock).clearLayout();
        setBlockWidth(startBlock.blockNumber(), 0);
    }
    // Any other change may move or replace blocks: the heights kept are not known to hold.
    _metrics->_laidOut.fill(Metrics::LaidOut());
    if (startBlock == endBlock && count == _metrics->_blockCount) {
        if (startBlock.isValid() && startBlock.layout()->lineCount()) {
            const QRectF before = blockBoundingRect(startBlock);
            layoutBlock(startBlock);
            const QRectF after = blockBoundingRect(startBlock);
            if (before.height() == after.height()) {
                emit updateBlock(startBlock);
                return;
            }
        }
    } else {
        for (QTextBlock block = startBlock; block.isValid(); block = block.next()) {
            block.clearLayout();
            if (block == endBlock)
                break;
        }
    }

    if (count != _metrics->_blockCount) {
        const int difference = count - _metrics->_blockCount;
        if (_metrics->_maximumWidthBlockNumber > endBlock.blockNumber() - difference)
            _metrics->_maximumWidthBlockNumber += difference;
        _metrics->_blockCount = count;
        if (count == 1)
            _metrics->_maximumWidth = int(blockWidth(doc->firstBlock()));
        emit documentSizeChanged(documentSize());
        if (difference == 1 && endBlock.blockNumber() == count - 1) {
            for (QTextBlock block = startBlock; block.isValid(); block = block.next()) {
                emit updateBlock(block);
                if (block == endBlock)
                    break;
            }
            return;
        }
    }
    emit update(QRectF(0, -doc->documentMargin(), 1000000000., 1000000000.));
}

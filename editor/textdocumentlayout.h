#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextCursor>

#include <array>
#include <memory>
#include <vector>

class QTextDocument;

// The plain-text layout of a document with a hanging indent: the continuation lines of a wrapped
// line start under the first character after its leading blanks.
class TextDocumentLayout : public QPlainTextDocumentLayout
{
public:
    explicit TextDocumentLayout(QTextDocument *document);
    ~TextDocumentLayout() override;

    void setTextWidth(qreal width);
    void relayout();
    QSizeF documentSize() const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

    static qreal hangingIndent(const QTextBlock &block);
    // The block that holds an editor's cursor keeps its shaped text, which its paints, cursor
    // placements and layouts after each key would otherwise shape again.
    void setCursorBlock(const QTextBlock &block);

private:
    struct Metrics
    {
        int _blockCount = 1;
        int _maximumWidth = 300;
        int _maximumWidthBlockNumber = 0;
        int _width = 300;
        // The blocks laid out last (number and position) and their heights then: after an
        // edit in one of them, whose layout the text change dropped, that height says whether
        // the blocks after it move.
        struct LaidOut
        {
            int number = -1;
            int position = -1;
            qreal height = 0;
        };
        std::array<LaidOut, 8> _laidOut;
        size_t _nextLaidOut = 0;
        // Every block's width as its last layout here gave it (0 once cleared), by block number:
        // the search for the widest block reads these instead of every block's layout. A layout
        // cleared elsewhere leaves its entry too large, never too small, so the search checks
        // the block it finds; false when the entries no longer follow the blocks.
        std::vector<qreal> _blockWidths = std::vector<qreal>(1, 0);
        bool _blockWidthsValid = true;
        // Follows the block of the last setCursorBlock through edits.
        QTextCursor _cursorBlock;
    };

    void layoutBlock(const QTextBlock &block);
    bool keepsShapedText(const QTextBlock &block) const;
    qreal blockWidth(const QTextBlock &block) const;
    void setBlockWidth(int number, qreal width);
    // The blocks from..to (numbers after a change of difference blocks in that range) lose
    // their layouts.
    void clearBlockWidths(int from, int to, int difference);
    // The widest block's number and width as a walk over every block finds them.
    std::pair<int, int> widestBlock();

    std::unique_ptr<Metrics> _metrics;
};

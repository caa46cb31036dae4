#pragma once

#include <QPlainTextDocumentLayout>

#include <array>
#include <memory>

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
    };

    void layoutBlock(const QTextBlock &block);
    qreal blockWidth(const QTextBlock &block) const;

    std::unique_ptr<Metrics> _metrics;
};

#pragma once

#include <QPlainTextDocumentLayout>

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
    };

    void layoutBlock(const QTextBlock &block);
    qreal blockWidth(const QTextBlock &block) const;

    std::unique_ptr<Metrics> _metrics;
};

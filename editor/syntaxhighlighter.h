#pragma once

#include <QSyntaxHighlighter>

class BlockData;
class HighlighterContext;

// Colours LaTeX and BibTeX sources and leaves in every block a BlockData with the lexer state of
// each character, its brackets, environments, sections, dollars and misspelt words.
class SyntaxHighlighter : public QSyntaxHighlighter
{
public:
    // The context answers for the document widget; null means a LaTeX text without dictionary.
    SyntaxHighlighter(HighlighterContext *widgetFile, QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    bool isBibtex() const;
    void lexLatex(const QString &text, BlockData *data);
    void highlightBibtex(const QString &text);
    void recordStructure(const QString &text, BlockData *data) const;
    void checkSpelling(const QString &text, BlockData *data);
    void finishBlock(const QString &text, BlockData *data);

    HighlighterContext *_widgetFile;
};

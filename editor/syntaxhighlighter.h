#pragma once

#include <editor/bracebalancetree.h>

#include <QSyntaxHighlighter>

#include <vector>

class BlockData;
class QTextCodec;
class HighlighterContext;

// Colours LaTeX and BibTeX sources and leaves in every block a BlockData with the lexer state of
// each character, its brackets, environments, sections, dollars and misspelt words.
class SyntaxHighlighter : public QSyntaxHighlighter
{
public:
    // The context answers for the document widget; null means a LaTeX text without dictionary.
    SyntaxHighlighter(HighlighterContext *widgetFile, QTextDocument *document);

    // What a search over all blocks needs to know of each record, kept by block number in one
    // array, so that the search reads the records of the few blocks that matter only. An entry
    // is valid while `data` is still the block's user data.
    struct BlockSummary
    {
        const BlockData *data = nullptr;
        quint64 serial = 0;
        bool hasStructure = false;
        int unmatchedCloses = 0;
        int unmatchedOpens = 0;
    };
    const std::vector<BlockSummary> &blockSummaries() const { return _blockSummaries; }
    // The brace balances of the same entries.
    const BraceBalanceTree &braceBalances() const { return _braceBalances; }

protected:
    void highlightBlock(const QString &text) override;

private:
    bool isBibtex() const;
    void lexLatex(const QString &text, BlockData *data);
    void highlightBibtex(const QString &text);
    void recordStructure(const QString &text, BlockData *data) const;
    void checkSpelling(const QString &text, BlockData *data);
    void finishBlock(const QString &text, BlockData *data);

    void recordSummary(const BlockData *data);

    HighlighterContext *_widgetFile;
    std::vector<BlockSummary> _blockSummaries;
    BraceBalanceTree _braceBalances;
    QString _codecName;
    QTextCodec *_codec = nullptr;
    bool _codecKnown = false;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class QTextBlock;
class QTextDocument;

// The completion words that a document's text defines (new commands, labels, \bibitem keys),
// as a search over its whole plain text finds them, kept per block: a read after an edit
// searches again only the blocks that changed since the last read.
class DocumentWords : public QObject
{
    Q_OBJECT
public:
    explicit DocumentWords(QObject *parent = nullptr);

    // Sorted, without duplicates. Follows the document given, which may change between calls.
    const QStringList &words(QTextDocument *document);
    // True when the last call to words() gave other words than the call before it.
    bool changed() const { return _changed; }

    // The words of the matches of a plain text, in the order of the patterns and then of their
    // positions; only those that start before `startLimit` when it is not -1.
    static QStringList wordsOf(const QString &text, int startLimit = -1);

private:
    struct Block
    {
        QStringList words;
        // A match may start in the block and end in a later one.
        bool open = false;
        bool dirty = true;
    };

    void track(QTextDocument *document);
    void contentsChange(int position, int removed, int added);
    void readBlock(const QTextBlock &block, Block &entry);
    void add(const QStringList &words);
    void remove(const QStringList &words);
    QStringList openWords() const;

    QPointer<QTextDocument> _document;
    bool _known = false;
    bool _rangeTold = false;
    std::vector<Block> _blocks;
    // The blocks that may be dirty lie in this range (empty when first > last).
    int _dirtyFirst = 0;
    int _dirtyLast = -1;
    int _openCount = 0;
    QHash<QString, int> _counts;
    bool _countsChanged = true;
    QStringList _openWords;
    QStringList _words;
    bool _changed = true;
};

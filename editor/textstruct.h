#pragma once

#include <editor/syntaxhighlighter.h>
#include <editor/textstructnode.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <vector>

class QTextBlock;
class QTextDocument;
class WidgetTextEdit;

// The outline of the document shown in one editor: a tree of the environments and a tree of the
// sections, rebuilt from the structure records that the highlighter leaves in every block.
class TextStruct : public QObject
{
    Q_OBJECT
public:
    explicit TextStruct(WidgetTextEdit *widgetTextEdit);
    ~TextStruct() override;

    QStringList sectionList(const QString &indent) const;
    QString currentSection() const;
    // The innermost section node that holds the cursor, or null.
    const TextStructNode *currentSectionNode() const;
    // Changes whenever the titles or the nesting of the section tree change, so that a reader
    // of the section list can keep what it made from it.
    quint64 sectionRevision() const;
    std::vector<const TextStructNode *> environmentPath() const;
    std::vector<const TextStructNode *> environmentPath(int position) const;
    QString currentEnvironment() const;
    int sectionBlockNumber(const QString &title) const;

    const TextStructNode &environmentRoot() const;
    const TextStructNode &sectionRoot() const;

public slots:
    // Marks the trees out of date: they are rebuilt when next read, or once the event loop has
    // handled the changes of its pass, so a burst of text changes costs one rebuild at most.
    void reload();
    void clear();

private slots:
    void buildPending();

private:
    struct CachedMark;
    int cursorPosition() const;
    void ensureBuilt() const;
    void build();
    // Since the last build: nothing, the positions and block numbers of the records only, the
    // records themselves, or what changed cannot be told (every block is read).
    enum class MarksChange
    {
        None,
        Positions,
        Records,
        Unknown
    };
    MarksChange updateMarks();
    bool changedRange(const std::vector<SyntaxHighlighter::BlockSummary> &summaries,
                      int documentEnd, int &first, int &last) const;
    void track();
    void readAllMarks();
    void readMarks(const QTextBlock &block, int number, int position,
                   std::vector<CachedMark> &marks);
    void buildTrees();
    void updatePositions();
    void updateLink(size_t k, int from, int blockCount);
    void updateSectionEntries();
    TextStructNode *makeNode();
    QString intern(const QString &name);

    WidgetTextEdit *_widgetTextEdit;
    TextStructNode _environmentRoot;
    TextStructNode _sectionRoot;
    bool _stale = false;
    bool _buildScheduled = false;
    // The document followed, the lowest position changed in it since the last build (-1 for
    // none), and how many block records had been made at that build.
    QPointer<QTextDocument> _trackedDocument;
    int _changedFrom = -1;
    quint64 _createdAtBuild = 0;
    // The nodes of the previous build, taken again by the next one instead of new allocations.
    std::vector<TextStructNode *> _spareNodes;
    std::vector<TextStructNode *> _createdNodes;
    QSet<QString> _names;
    // The structure records of the last build in document order, with document positions, and
    // the serial number of each block's record (0 without one): a build reads again only the
    // blocks whose record changed since.
    struct CachedMark
    {
        int type;
        int level;
        int block;
        int position;
        QString name;
    };
    std::vector<CachedMark> _marks;
    std::vector<quint64> _blockSerials;
    // For each node made by the last build, in the order of creation: the indexes of the
    // records that opened and closed it (-1: the first node's start, or never closed); the
    // same for the environment root, which an \end that finds no open environment of its name
    // closes. The first record that changed since.
    // Each link also holds the index of its node's parent's link (-1: a root).
    struct NodeLink
    {
        int opener;
        int closer;
        bool section;
        int parent;
    };
    std::vector<NodeLink> _links;
    // The indexes of the section links and of the environment links, in the order of creation.
    std::vector<int> _sectionLinks;
    std::vector<int> _environmentLinks;
    int _rootCloser = -1;
    int _firstChangedMark = 0;
    bool _marksKnown = false;
    int _documentEnd = 0;
    // The section list (depth and title, in pre-order) of the last build.
    struct SectionEntry
    {
        int depth;
        QString name;
    };
    std::vector<SectionEntry> _sectionEntries;
    quint64 _sectionRevision = 0;
};

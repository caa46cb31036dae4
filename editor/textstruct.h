#pragma once

#include <editor/textstructnode.h>

#include <QObject>
#include <QSet>
#include <QStringList>

#include <vector>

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
    std::vector<const TextStructNode *> environmentPath() const;
    std::vector<const TextStructNode *> environmentPath(int position) const;
    QString currentEnvironment() const;
    int sectionBlockNumber(const QString &title) const;

    const TextStructNode &environmentRoot() const;
    const TextStructNode &sectionRoot() const;

public slots:
    // Marks the trees out of date: they are rebuilt when next read, so a burst of text changes
    // (and an editor whose outline nobody reads) costs one rebuild at most.
    void reload();
    void clear();

private:
    int cursorPosition() const;
    void ensureBuilt() const;
    void build();
    TextStructNode *makeNode();
    QString intern(const QString &name);

    WidgetTextEdit *_widgetTextEdit;
    TextStructNode _environmentRoot;
    TextStructNode _sectionRoot;
    bool _stale = false;
    // The nodes of the previous build, taken again by the next one instead of new allocations.
    std::vector<TextStructNode *> _spareNodes;
    std::vector<TextStructNode *> _createdNodes;
    QSet<QString> _names;
    // A copy of the structure records of the last build, in document order, and where those of
    // each block are, with the serial number of the record they came from.
    struct CachedMark
    {
        int type;
        int level;
        int position;
        QString name;
    };
    struct CachedBlock
    {
        quint64 serial = 0;
        size_t first = 0;
        size_t count = 0;
    };
    std::vector<CachedMark> _cachedMarks;
    std::vector<CachedBlock> _cachedBlocks;
};

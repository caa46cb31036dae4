#include "textstruct.h"

#include "blockdata.h"
#include "syntaxhighlighter.h"
#include "widgettextedit.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

// A reused node mostly gets the name it had: leaving the shared text alone spares reading it.
void assignName(QString &name, const QString &value)
{
    if (!name.isSharedWith(value))
        name = value;
}

void appendSections(const TextStructNode &node, const QString &indent, int depth, QStringList &list)
{
    for (const TextStructNode *child : node.children) {
        list << indent.repeated(depth) + child->name;
        appendSections(*child, indent, depth + 1, list);
    }
}

const TextStructNode *findSection(const TextStructNode &node, const QString &title)
{
    for (const TextStructNode *child : node.children) {
        if (child->name == title)
            return child;
        if (const TextStructNode *found = findSection(*child, title))
            return found;
    }
    return nullptr;
}

bool contains(const TextStructNode *node, int position)
{
    return node->startPosition < position && position < node->endPosition;
}

// The root followed by the chain of nodes that strictly contain the position, outermost first.
std::vector<const TextStructNode *> containingPath(const TextStructNode &root, int position)
{
    std::vector<const TextStructNode *> path{&root};
    const TextStructNode *node = &root;
    for (;;) {
        const TextStructNode *next = nullptr;
        for (const TextStructNode *child : node->children) {
            if (contains(child, position)) {
                next = child;
                break;
            }
        }
        if (!next)
            return path;
        path.push_back(next);
        node = next;
    }
}

} // namespace

TextStruct::TextStruct(WidgetTextEdit *widgetTextEdit)
    : _widgetTextEdit(widgetTextEdit)
{
}

TextStruct::~TextStruct()
{
    clear();
}

void TextStruct::clear()
{
    _environmentRoot.clearChildren();
    _sectionRoot.clearChildren();
    _createdNodes.clear();
    _stale = false;
}

const TextStructNode &TextStruct::environmentRoot() const
{
    ensureBuilt();
    return _environmentRoot;
}

const TextStructNode &TextStruct::sectionRoot() const
{
    ensureBuilt();
    return _sectionRoot;
}

void TextStruct::ensureBuilt() const
{
    // The trees are a cache of what the blocks hold; building them changes nothing else.
    if (_stale)
        const_cast<TextStruct *>(this)->build();
}

QString TextStruct::intern(const QString &name)
{
    // One shared text per name, so that comparing names mostly compares pointers.
    const auto known = _names.constFind(name);
    if (known != _names.constEnd())
        return *known;
    if (_names.size() > 10000)
        _names.clear();
    _names.insert(name);
    return name;
}

TextStructNode *TextStruct::makeNode()
{
    TextStructNode *node = nullptr;
    if (_spareNodes.empty()) {
        node = new TextStructNode;
    } else {
        node = _spareNodes.back();
        _spareNodes.pop_back();
    }
    _createdNodes.push_back(node);
    return node;
}

int TextStruct::cursorPosition() const
{
    return _widgetTextEdit->textCursor().position();
}

void TextStruct::reload()
{
    _stale = true;
}

void TextStruct::build()
{
    _stale = false;
    // Every node of the last build becomes spare, taken again in the order of its creation, so
    // that mostly each node gets back its own name. Their lists keep their capacity.
    _sectionRoot.children.clear();
    _environmentRoot.children.clear();
    for (TextStructNode *node : _createdNodes)
        node->children.erase(node->children.begin(), node->children.end());
    _spareNodes.assign(_createdNodes.rbegin(), _createdNodes.rend());
    _createdNodes.clear();

    const QTextDocument *document = _widgetTextEdit->document();
    const int blockCount = document->blockCount();
    const QTextBlock lastBlock = document->lastBlock();
    const int documentEnd = lastBlock.position() + lastBlock.length();

    TextStructNode *head = makeNode();
    head->parent = &_sectionRoot;
    head->startPosition = 0;
    head->endPosition = documentEnd;
    head->startBlock = 0;
    head->endBlock = blockCount;
    head->level = 1;
    head->type = TextStructNode::Section;
    head->name = QStringLiteral("HEAD");
    _sectionRoot.children.append(head);

    TextStructNode *section = head;
    TextStructNode *environment = &_environmentRoot;

    const std::vector<SyntaxHighlighter::BlockSummary> *summaries =
        WidgetTextEdit::blockSummaries(_widgetTextEdit->syntaxHighlighter(), document);
    // The marks of the last build, by block number, taken again for the records that have not
    // changed since, so that only the records of changed blocks are read.
    std::vector<CachedMark> marks;
    marks.reserve(_cachedMarks.size());
    std::vector<CachedBlock> cachedBlocks(size_t(summaries ? blockCount : 0));

    int blockNumber = -1;
    int blockPosition = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        ++blockNumber;
        const int position0 = blockPosition;
        blockPosition += block.length();
        // The highlighter is the only writer of block user data.
        const auto *data = static_cast<const BlockData *>(block.userData());
        const SyntaxHighlighter::BlockSummary *summary =
            summaries ? &(*summaries)[size_t(blockNumber)] : nullptr;
        if (summary && summary->data != data)
            summary = nullptr;
        // Most blocks have no structure: their summary says so without reading their record.
        if (!data || (summary && !summary->hasStructure))
            continue;
        const size_t first = marks.size();
        const CachedBlock *cached = summary && size_t(blockNumber) < _cachedBlocks.size()
                                        ? &_cachedBlocks[size_t(blockNumber)]
                                        : nullptr;
        if (cached && cached->serial == summary->serial) {
            for (size_t i = cached->first; i < cached->first + cached->count; ++i)
                marks.push_back(std::move(_cachedMarks[i]));
        } else {
            for (const StructureMark *mark : data->structureMarks)
                marks.push_back({mark->type, mark->level, mark->position, intern(mark->name)});
        }
        if (summary)
            cachedBlocks[size_t(blockNumber)] = {summary->serial, first, marks.size() - first};
        for (size_t i = first; i < marks.size(); ++i) {
            const CachedMark *mark = &marks[i];
            const int position = mark->position + position0;
            if (mark->type == StructureMark::End) {
                if (environment->name.isEmpty())
                    break;
                // An \end closes every environment up to the one of its name.
                while (!sameName(environment->name, mark->name) && environment->parent) {
                    environment->endPosition = position;
                    environment->endBlock = blockNumber;
                    environment = environment->parent;
                }
                environment->endPosition = position;
                environment->endBlock = blockNumber;
                if (environment->parent)
                    environment = environment->parent;
            } else if (mark->type == StructureMark::Section) {
                if (mark->level <= section->level) {
                    while (section->parent) {
                        section->endPosition = position;
                        section->endBlock = blockNumber - 1;
                        section = section->parent;
                        if (mark->level > section->level)
                            break;
                    }
                }
                TextStructNode *node = makeNode();
                node->type = TextStructNode::Section;
                node->parent = section;
                assignName(node->name, mark->name);
                node->level = mark->level;
                node->startPosition = position - 1;
                node->endPosition = documentEnd;
                node->startBlock = blockNumber;
                node->endBlock = blockCount;
                section->children.append(node);
                section = node;
            } else if (mark->type == StructureMark::Begin) {
                TextStructNode *node = makeNode();
                node->type = TextStructNode::Environment;
                node->parent = environment;
                assignName(node->name, mark->name);
                node->level = environment->level + 1;
                node->startPosition = node->endPosition = position;
                node->startBlock = node->endBlock = blockNumber;
                environment->children.append(node);
                environment = node;
            }
            if (environment->name.isEmpty())
                break;
        }
    }
    _cachedMarks.swap(marks);
    _cachedBlocks.swap(cachedBlocks);
    // Spare nodes have no children any more, so they go one by one.
    for (TextStructNode *node : _spareNodes)
        delete node;
    _spareNodes.clear();
}

QStringList TextStruct::sectionList(const QString &indent) const
{
    ensureBuilt();
    QStringList list;
    appendSections(_sectionRoot, indent, 0, list);
    return list;
}

QString TextStruct::currentSection() const
{
    ensureBuilt();
    const auto path = containingPath(_sectionRoot, cursorPosition());
    return path.size() > 1 ? path.back()->name : QString();
}

std::vector<const TextStructNode *> TextStruct::environmentPath() const
{
    return environmentPath(cursorPosition());
}

std::vector<const TextStructNode *> TextStruct::environmentPath(int position) const
{
    ensureBuilt();
    return containingPath(_environmentRoot, position);
}

QString TextStruct::currentEnvironment() const
{
    return environmentPath().back()->name;
}

int TextStruct::sectionBlockNumber(const QString &title) const
{
    ensureBuilt();
    const TextStructNode *node = findSection(_sectionRoot, title);
    return node ? node->startBlock : -1;
}

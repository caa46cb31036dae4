#include "textstruct.h"

#include "blockdata.h"
#include "widgettextedit.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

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

TextStructNode *TextStruct::makeNode()
{
    if (_spareNodes.empty())
        return new TextStructNode;
    TextStructNode *node = _spareNodes.back();
    _spareNodes.pop_back();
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
    // Every node below the roots becomes spare, in reverse order of creation so that the build
    // takes them in the order it took them last time. Their lists keep their capacity.
    std::vector<TextStructNode *> nodes;
    for (TextStructNode *root : {&_sectionRoot, &_environmentRoot}) {
        for (TextStructNode *child : qAsConst(root->children))
            nodes.push_back(child);
        root->children.clear();
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        TextStructNode *node = nodes[i];
        for (TextStructNode *child : qAsConst(node->children))
            nodes.push_back(child);
        node->children.erase(node->children.begin(), node->children.end());
    }
    _spareNodes.assign(nodes.rbegin(), nodes.rend());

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

    int blockNumber = -1;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        ++blockNumber;
        // The highlighter is the only writer of block user data.
        const auto *data = static_cast<const BlockData *>(block.userData());
        if (!data || data->structureMarks.isEmpty())
            continue;
        for (const StructureMark *mark : data->structureMarks) {
            const int position = mark->position + block.position();
            if (mark->type == StructureMark::End) {
                if (environment->name.isEmpty())
                    break;
                // An \end closes every environment up to the one of its name.
                while (environment->name != mark->name && environment->parent) {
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
                node->name = mark->name;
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
                node->name = mark->name;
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

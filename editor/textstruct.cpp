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
}

int TextStruct::cursorPosition() const
{
    return _widgetTextEdit->textCursor().position();
}

void TextStruct::reload()
{
    clear();
    const QTextDocument *document = _widgetTextEdit->document();
    const int blockCount = document->blockCount();
    const QTextBlock lastBlock = document->lastBlock();
    const int documentEnd = lastBlock.position() + lastBlock.length();

    auto *head = new TextStructNode;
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
                auto *node = new TextStructNode;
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
                auto *node = new TextStructNode;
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
}

QStringList TextStruct::sectionList(const QString &indent) const
{
    QStringList list;
    appendSections(_sectionRoot, indent, 0, list);
    return list;
}

QString TextStruct::currentSection() const
{
    const auto path = containingPath(_sectionRoot, cursorPosition());
    return path.size() > 1 ? path.back()->name : QString();
}

std::vector<const TextStructNode *> TextStruct::environmentPath() const
{
    return environmentPath(cursorPosition());
}

std::vector<const TextStructNode *> TextStruct::environmentPath(int position) const
{
    return containingPath(_environmentRoot, position);
}

QString TextStruct::currentEnvironment() const
{
    return environmentPath().back()->name;
}

int TextStruct::sectionBlockNumber(const QString &title) const
{
    const TextStructNode *node = findSection(_sectionRoot, title);
    return node ? node->startBlock : -1;
}

#include "textstruct.h"

#include "blockdata.h"
#include "syntaxhighlighter.h"
#include "widgettextedit.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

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
// Siblings start in document order and a sibling that holds a position ends before the next
// one starts, so only the last child that starts before the position can hold it.
std::vector<const TextStructNode *> containingPath(const TextStructNode &root, int position)
{
    std::vector<const TextStructNode *> path{&root};
    const TextStructNode *node = &root;
    for (;;) {
        const auto after = std::partition_point(
            node->children.cbegin(), node->children.cend(),
            [position](const TextStructNode *child) { return child->startPosition < position; });
        if (after == node->children.cbegin() || !contains(*(after - 1), position))
            return path;
        node = *(after - 1);
        path.push_back(node);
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
    _links.clear();
    _sectionLinks.clear();
    _environmentLinks.clear();
    _marks.clear();
    _blockSerials.clear();
    _marksKnown = false;
    _stale = false;
    if (!_sectionEntries.empty()) {
        _sectionEntries.clear();
        ++_sectionRevision;
    }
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
    if (!_buildScheduled) {
        _buildScheduled = true;
        QTimer::singleShot(0, this, &TextStruct::buildPending);
    }
}

void TextStruct::buildPending()
{
    _buildScheduled = false;
    ensureBuilt();
}

void TextStruct::build()
{
    _stale = false;
    MarksChange change = _marksKnown ? updateMarks() : MarksChange::Unknown;
    track();
    if (change == MarksChange::Unknown) {
        readAllMarks();
        change = MarksChange::Records;
    }
    if (change == MarksChange::None)
        return;
    if (change == MarksChange::Positions && !_createdNodes.empty())
        updatePositions();
    else
        buildTrees();
    if (change == MarksChange::Records)
        updateSectionEntries();
}

void TextStruct::track()
{
    // Where the text changed first since this build tells the next one where to look.
    QTextDocument *document = _widgetTextEdit->document();
    if (document != _trackedDocument) {
        if (_trackedDocument)
            disconnect(_trackedDocument, nullptr, this, nullptr);
        _trackedDocument = document;
        connect(document, &QTextDocument::contentsChange, this, [this](int position) {
            _changedFrom = _changedFrom < 0 ? position : qMin(_changedFrom, position);
        });
    }
    _changedFrom = -1;
    _createdAtBuild = BlockData::createdCount();
}

void TextStruct::readMarks(const QTextBlock &block, int number, int position,
                           std::vector<CachedMark> &marks)
{
    // The highlighter is the only writer of block user data.
    const auto *data = static_cast<const BlockData *>(block.userData());
    if (!data)
        return;
    for (const StructureMark *mark : data->structureMarks)
        marks.push_back(
            {mark->type, mark->level, number, mark->position + position, intern(mark->name)});
}

void TextStruct::readAllMarks()
{
    const QTextDocument *document = _widgetTextEdit->document();
    const std::vector<SyntaxHighlighter::BlockSummary> *summaries =
        WidgetTextEdit::blockSummaries(_widgetTextEdit->syntaxHighlighter(), document);
    _marks.clear();
    _blockSerials.assign(size_t(summaries ? document->blockCount() : 0), 0);
    int blockNumber = -1;
    int blockPosition = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        ++blockNumber;
        const int position = blockPosition;
        blockPosition += block.length();
        const SyntaxHighlighter::BlockSummary *summary =
            summaries ? &(*summaries)[size_t(blockNumber)] : nullptr;
        if (summary && summary->data != block.userData())
            summary = nullptr;
        if (summary)
            _blockSerials[size_t(blockNumber)] = summary->serial;
        // Most blocks have no structure: their summary says so without reading their record.
        if (!summary || summary->hasStructure)
            readMarks(block, blockNumber, position, _marks);
    }
    // Without a summary of every block, the next build cannot tell which blocks changed.
    _marksKnown = summaries && blockNumber + 1 == int(_blockSerials.size());
    const QTextBlock lastBlock = document->lastBlock();
    _documentEnd = lastBlock.position() + lastBlock.length();
}

// Reads again the records of the blocks between the first and the last whose record changed,
// and moves the records after them by the change of length. Unknown when the change cannot be
// told apart, so that every block is read.
TextStruct::MarksChange TextStruct::updateMarks()
{
    const QTextDocument *document = _widgetTextEdit->document();
    const std::vector<SyntaxHighlighter::BlockSummary> *summaries =
        WidgetTextEdit::blockSummaries(_widgetTextEdit->syntaxHighlighter(), document);
    if (!summaries)
        return MarksChange::Unknown;
    const QTextBlock lastBlock = document->lastBlock();
    const int documentEnd = lastBlock.position() + lastBlock.length();
    const int newCount = int(summaries->size());
    const int oldCount = int(_blockSerials.size());
    // No text change and no record made since the last build (a change of text is seen, and
    // each highlighting of a block makes a record): every block has the record it had.
    if (_changedFrom < 0 && document == _trackedDocument &&
        BlockData::createdCount() == _createdAtBuild && newCount == oldCount &&
        documentEnd == _documentEnd)
        return MarksChange::None;
    int first = 0;
    int newLast = -1;
    int oldLast = -1;
    if (!changedRange(*summaries, documentEnd, first, newLast)) {
        // From both ends, the blocks whose record is the one of the last build.
        first = 0;
        while (first < newCount && first < oldCount &&
               (*summaries)[size_t(first)].serial == _blockSerials[size_t(first)])
            ++first;
        int tail = 0;
        while (tail < newCount - first && tail < oldCount - first &&
               (*summaries)[size_t(newCount - 1 - tail)].serial ==
                   _blockSerials[size_t(oldCount - 1 - tail)])
            ++tail;
        newLast = newCount - 1 - tail;
    }
    oldLast = newLast - (newCount - oldCount);
    if (first > newLast && first > oldLast)
        return documentEnd == _documentEnd ? MarksChange::None : MarksChange::Unknown;

    const auto byBlock = [](const CachedMark &mark, int block) { return mark.block < block; };
    const auto oldBegin = std::lower_bound(_marks.begin(), _marks.end(), first, byBlock);
    const auto oldEnd = std::lower_bound(oldBegin, _marks.end(), oldLast + 1, byBlock);
    std::vector<CachedMark> marks;
    QTextBlock block = document->findBlockByNumber(first);
    for (int number = first; number <= newLast && block.isValid(); ++number) {
        const SyntaxHighlighter::BlockSummary &summary = (*summaries)[size_t(number)];
        if (summary.data != block.userData())
            return MarksChange::Unknown;
        if (summary.hasStructure)
            readMarks(block, number, block.position(), marks);
        block = block.next();
    }
    // The same records, grouped by block in the same way, give trees of the same shape: only
    // their positions and block numbers change.
    bool sameShape = size_t(oldEnd - oldBegin) == marks.size();
    for (size_t k = 0; sameShape && k < marks.size(); ++k) {
        const CachedMark &was = *(oldBegin + ptrdiff_t(k));
        const CachedMark &is = marks[k];
        sameShape = was.type == is.type && was.level == is.level && sameName(was.name, is.name) &&
                    (k == 0 || (was.block == (oldBegin + ptrdiff_t(k) - 1)->block) ==
                                   (is.block == marks[k - 1].block));
    }
    const int blockShift = newCount - oldCount;
    const int positionShift = documentEnd - _documentEnd;
    for (auto mark = oldEnd; mark != _marks.end(); ++mark) {
        mark->block += blockShift;
        mark->position += positionShift;
    }
    _firstChangedMark = int(oldBegin - _marks.begin());
    const auto inserted = _marks.erase(oldBegin, oldEnd);
    _marks.insert(inserted, std::make_move_iterator(marks.begin()),
                  std::make_move_iterator(marks.end()));
    if (newCount == oldCount) {
        // As many blocks as before: the serials of the changed ones are written in place, not
        // moved out and back with every block after them.
        for (int number = first; number <= newLast; ++number)
            _blockSerials[size_t(number)] = (*summaries)[size_t(number)].serial;
    } else {
        const auto serials =
            _blockSerials.erase(_blockSerials.begin() + first, _blockSerials.begin() + oldLast + 1);
        std::vector<quint64> changed;
        changed.reserve(size_t(newLast - first + 1));
        for (int number = first; number <= newLast; ++number)
            changed.push_back((*summaries)[size_t(number)].serial);
        _blockSerials.insert(serials, changed.begin(), changed.end());
    }
    _documentEnd = documentEnd;
    return sameShape ? MarksChange::Positions : MarksChange::Records;
}

// The blocks whose records changed since the last build, found from where the text changed
// first: from there up to the first block that has the record it had. Only when every record
// made since the last build belongs to those blocks, so that no other block changed.
bool TextStruct::changedRange(const std::vector<SyntaxHighlighter::BlockSummary> &summaries,
                              int documentEnd, int &first, int &last) const
{
    const QTextDocument *document = _widgetTextEdit->document();
    if (_changedFrom < 0 || document != _trackedDocument)
        return false;
    const QTextBlock block = document->findBlock(qMin(_changedFrom, documentEnd - 1));
    if (!block.isValid())
        return false;
    const int newCount = int(summaries.size());
    const int oldCount = int(_blockSerials.size());
    const int shift = newCount - oldCount;
    first = block.blockNumber();
    int number = first;
    for (; number < newCount; ++number) {
        const int old = number - shift;
        if (old >= first && old < oldCount &&
            summaries[size_t(number)].serial == _blockSerials[size_t(old)])
            break;
    }
    last = number - 1;
    const int oldLast = last - shift;
    if (oldLast < first - 1 || oldLast >= oldCount)
        return false;
    // Every block between has a record made since, and no other block has: the records made
    // since, less those already replaced again (keys typed in one block before one build).
    for (int k = first; k <= last; ++k) {
        if (summaries[size_t(k)].serial <= _createdAtBuild)
            return false;
    }
    const int destroyed = BlockData::destroyedAfter(_createdAtBuild);
    return destroyed >= 0 && BlockData::createdCount() - _createdAtBuild - quint64(destroyed) ==
                                 quint64(last - first + 1);
}

void TextStruct::buildTrees()
{
    // Every node of the last build becomes spare, taken again in the order of its creation, so
    // that mostly each node gets back its own name. Their lists keep their capacity.
    _sectionRoot.children.clear();
    _environmentRoot.children.clear();
    for (TextStructNode *node : _createdNodes)
        node->children.erase(node->children.begin(), node->children.end());
    _spareNodes.assign(_createdNodes.rbegin(), _createdNodes.rend());
    _createdNodes.clear();
    _links.clear();
    _sectionLinks.clear();
    _environmentLinks.clear();
    _rootCloser = -1;

    const int blockCount = _widgetTextEdit->document()->blockCount();
    const int documentEnd = _documentEnd;

    TextStructNode *head = makeNode();
    head->parent = &_sectionRoot;
    head->startPosition = 0;
    head->endPosition = documentEnd;
    head->startBlock = 0;
    head->endBlock = blockCount;
    head->level = 1;
    head->type = TextStructNode::Section;
    assignName(head->name, QStringLiteral("HEAD"));
    _sectionRoot.children.append(head);
    _sectionLinks.push_back(int(_links.size()));
    _links.push_back({-1, -1, true, -1});

    TextStructNode *section = head;
    TextStructNode *environment = &_environmentRoot;
    // The links of the nodes from the root to the current section and environment; -1 stands
    // for the root.
    std::vector<int> sections{-1, 0};
    std::vector<int> environments{-1};
    // The records of a block after one that leaves no environment open are passed over.
    int passedBlock = -1;
    for (int index = 0; index < int(_marks.size()); ++index) {
        const CachedMark &mark = _marks[size_t(index)];
        const int blockNumber = mark.block;
        if (blockNumber == passedBlock)
            continue;
        const int position = mark.position;
        if (mark.type == StructureMark::End) {
            if (environment->name.isEmpty()) {
                passedBlock = blockNumber;
                continue;
            }
            const auto close = [&] {
                environment->endPosition = position;
                environment->endBlock = blockNumber;
                (environments.back() < 0 ? _rootCloser
                                         : _links[size_t(environments.back())].closer) = index;
            };
            // An \end closes every environment up to the one of its name.
            while (!sameName(environment->name, mark.name) && environment->parent) {
                close();
                environment = environment->parent;
                environments.pop_back();
            }
            close();
            if (environment->parent) {
                environment = environment->parent;
                environments.pop_back();
            }
        } else if (mark.type == StructureMark::Section) {
            if (mark.level <= section->level) {
                while (section->parent) {
                    section->endPosition = position;
                    section->endBlock = blockNumber - 1;
                    _links[size_t(sections.back())].closer = index;
                    section = section->parent;
                    sections.pop_back();
                    if (mark.level > section->level)
                        break;
                }
            }
            TextStructNode *node = makeNode();
            node->type = TextStructNode::Section;
            node->parent = section;
            assignName(node->name, mark.name);
            node->level = mark.level;
            node->startPosition = position - 1;
            node->endPosition = documentEnd;
            node->startBlock = blockNumber;
            node->endBlock = blockCount;
            section->children.append(node);
            section = node;
            _sectionLinks.push_back(int(_links.size()));
            _links.push_back({index, -1, true, sections.back()});
            sections.push_back(_sectionLinks.back());
        } else if (mark.type == StructureMark::Begin) {
            TextStructNode *node = makeNode();
            node->type = TextStructNode::Environment;
            node->parent = environment;
            assignName(node->name, mark.name);
            node->level = environment->level + 1;
            node->startPosition = node->endPosition = position;
            node->startBlock = node->endBlock = blockNumber;
            environment->children.append(node);
            environment = node;
            _environmentLinks.push_back(int(_links.size()));
            _links.push_back({index, -1, false, environments.back()});
            environments.push_back(_environmentLinks.back());
        }
        if (environment->name.isEmpty())
            passedBlock = blockNumber;
    }
    // Spare nodes have no children any more, so they go one by one.
    for (TextStructNode *node : _spareNodes)
        delete node;
    _spareNodes.clear();
}

void TextStruct::updatePositions()
{
    // The trees keep their shape: each node takes again the positions of the records that
    // opened and closed it, where those records changed or moved. Nodes are made in the order
    // of their opening records, so those opened from the first changed record on are the last
    // ones; of the others, only those still open at that record (or never closed) need it, and
    // those are the last section and environment made before it and their ancestors.
    const int blockCount = _widgetTextEdit->document()->blockCount();
    const int from = _firstChangedMark;
    const auto openedBefore = [this, from](int k) { return _links[size_t(k)].opener < from; };
    const size_t opened =
        size_t(std::partition_point(_links.cbegin(), _links.cend(),
                                    [from](const NodeLink &link) { return link.opener < from; }) -
               _links.cbegin());
    for (size_t k = opened; k < _links.size(); ++k)
        updateLink(k, from, blockCount);
    for (const std::vector<int> *links : {&_sectionLinks, &_environmentLinks}) {
        const auto after = std::partition_point(links->cbegin(), links->cend(), openedBefore);
        if (after == links->cbegin())
            continue;
        for (int k = *(after - 1); k >= 0; k = _links[size_t(k)].parent)
            updateLink(size_t(k), from, blockCount);
    }
    if (_rootCloser >= from) {
        _environmentRoot.endPosition = _marks[size_t(_rootCloser)].position;
        _environmentRoot.endBlock = _marks[size_t(_rootCloser)].block;
    }
}

void TextStruct::updateLink(size_t k, int from, int blockCount)
{
    const NodeLink &link = _links[k];
    const bool opened = link.opener >= from;
    const bool closed = link.closer >= from;
    if (!opened && !closed && (link.closer >= 0 || !link.section))
        return;
    TextStructNode *node = _createdNodes[k];
    if (opened) {
        const CachedMark &mark = _marks[size_t(link.opener)];
        node->startPosition = link.section ? mark.position - 1 : mark.position;
        node->startBlock = mark.block;
    }
    if (closed) {
        const CachedMark &mark = _marks[size_t(link.closer)];
        node->endPosition = mark.position;
        node->endBlock = link.section ? mark.block - 1 : mark.block;
    } else if (link.closer < 0) {
        // Never closed: a section runs to the document's end, an environment ends where it
        // begins.
        node->endPosition = link.section ? _documentEnd : node->startPosition;
        node->endBlock = link.section ? blockCount : node->startBlock;
    }
}

void TextStruct::updateSectionEntries()
{
    std::vector<SectionEntry> entries;
    entries.reserve(_sectionEntries.size());
    // Pre-order without recursion: sections nest six levels at most, but the walk is cheap.
    std::vector<std::pair<const TextStructNode *, int>> pending;
    for (int i = _sectionRoot.children.size() - 1; i >= 0; --i)
        pending.emplace_back(_sectionRoot.children.at(i), 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        entries.push_back({depth, node->name});
        for (int i = node->children.size() - 1; i >= 0; --i)
            pending.emplace_back(node->children.at(i), depth + 1);
    }
    const bool same =
        std::equal(entries.cbegin(), entries.cend(), _sectionEntries.cbegin(),
                   _sectionEntries.cend(), [](const SectionEntry &a, const SectionEntry &b) {
                       return a.depth == b.depth && sameName(a.name, b.name);
                   });
    if (!same) {
        _sectionEntries.swap(entries);
        ++_sectionRevision;
    }
}

quint64 TextStruct::sectionRevision() const
{
    ensureBuilt();
    return _sectionRevision;
}

QStringList TextStruct::sectionList(const QString &indent) const
{
    ensureBuilt();
    QStringList list;
    list.reserve(int(_sectionEntries.size()));
    for (const SectionEntry &entry : _sectionEntries)
        list << indent.repeated(entry.depth) + entry.name;
    return list;
}

const TextStructNode *TextStruct::currentSectionNode() const
{
    ensureBuilt();
    const auto path = containingPath(_sectionRoot, cursorPosition());
    return path.size() > 1 ? path.back() : nullptr;
}

QString TextStruct::currentSection() const
{
    const TextStructNode *node = currentSectionNode();
    return node ? node->name : QString();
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

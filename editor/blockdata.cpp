/*
 * Keeps the per-block marks in position order, derives the brace balance from them and accounts
 * for the lifetime of every record. Each record takes the next serial when made and leaves that
 * serial in a fixed ring when destroyed, from which destroyedAfter counts. The counters are plain
 * statics without locking, so records must be made and destroyed on one thread.
 */
#include "blockdata.h"

#include <algorithm>

namespace {

template <typename Mark> void insertSorted(QVector<Mark *> &marks, Mark *mark)
{
    // Marks mostly come in the order of their positions: the end is tried first.
    if (marks.isEmpty() || marks.last()->position < mark->position) {
        marks.append(mark);
        return;
    }
    // lower_bound stops at the first mark not before the new one: adding position 7 to 3, 7, 7
    // inserts at index 1, ahead of its equals.
    auto at = std::lower_bound(marks.begin(), marks.end(), mark,
                               [](const Mark *existing, const Mark *added) {
                                   return existing->position < added->position;
                               });
    marks.insert(at, mark);
}

} // namespace

quint64 BlockData::_createdCount = 0;
quint64 BlockData::_destroyedSerials[BlockData::KeptDestroyed] = {};
quint64 BlockData::_destroyedCount = 0;
quint64 BlockData::_forgottenSerial = 0;

// At least two character states exist even for an empty block, so the size of characters can
// exceed the text length. Serials start at 1, which leaves 0 in _forgottenSerial to mean that
// nothing was forgotten.
BlockData::BlockData(int length)
    : characters(std::max(length, 2))
    , length(std::max(length, 2))
    , serial(++_createdCount)
{
}

// For the braces "}{{}" this gives one unmatched close and the column of the first "{". Call it
// only once all bracket marks are in, because inserting marks does not reset the kept result.
const BlockData::BraceBalance &BlockData::braceBalance() const
{
    if (!_braceBalanceKnown) {
        _braceBalanceKnown = true;
        for (const BracketMark *mark : bracketMarks) {
            if (mark->type == BracketMark::OpenBrace) {
                _braceBalance.unmatchedOpens.append(mark->position);
            } else if (mark->type == BracketMark::CloseBrace) {
                if (_braceBalance.unmatchedOpens.isEmpty())
                    ++_braceBalance.unmatchedCloses;
                else
                    _braceBalance.unmatchedOpens.removeLast();
            }
        }
    }
    return _braceBalance;
}

BlockData::~BlockData()
{
    qDeleteAll(bracketMarks);
    qDeleteAll(structureMarks);
    // The 65th destroyed record reuses slot 0. The serial it overwrites goes into
    // _forgottenSerial, which keeps the highest one lost.
    quint64 &slot = _destroyedSerials[_destroyedCount % KeptDestroyed];
    if (_destroyedCount >= KeptDestroyed)
        _forgottenSerial = std::max(_forgottenSerial, slot);
    slot = serial;
    ++_destroyedCount;
}

int BlockData::destroyedAfter(quint64 serial)
{
    // A record made after it and no longer kept could be any number of them.
    if (_forgottenSerial > serial)
        return -1;
    int count = 0;
    const quint64 kept = std::min<quint64>(_destroyedCount, KeptDestroyed);
    for (quint64 i = 0; i < kept; ++i)
        count += _destroyedSerials[i] > serial ? 1 : 0;
    return count;
}

// The early break relies on ascending columns. A dollar counts from its own column on: with
// dollars at 2 and 6, columns 2 to 5 are inside and 6 is not.
bool BlockData::isInsideDollar(int column) const
{
    int count = 0;
    for (int position : dollars) {
        if (position > column)
            break;
        ++count;
    }
    return count % 2 == 1;
}

void BlockData::insertBracketMark(BracketMark *mark)
{
    insertSorted(bracketMarks, mark);
}

void BlockData::mergeBracketMarks(QVector<BracketMark *> &marks)
{
    QVector<BracketMark *> merged;
    merged.reserve(bracketMarks.size() + marks.size());
    auto older = bracketMarks.cbegin();
    for (BracketMark *mark : qAsConst(marks)) {
        while (older != bracketMarks.cend() && (*older)->position < mark->position)
            merged.append(*older++);
        merged.append(mark);
    }
    while (older != bracketMarks.cend())
        merged.append(*older++);
    bracketMarks.swap(merged);
    // This drops only the pointers; the record now owns the marks and deletes them.
    marks.clear();
}

void BlockData::insertStructureMark(StructureMark *mark)
{
    insertSorted(structureMarks, mark);
}

int BlockData::mapStartState(int value)
{
    // A command name or \verb cannot span a line; an argument, math or an option can.
    switch (value) {
    case Other:
    case Math:
    case Option:
    case Comment:
        return value;
    default:
        return Text;
    }
}

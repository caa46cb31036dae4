/*
 * Holds one leaf per block and combines neighbours upwards, so that the root describes the whole
 * document. Inserting or erasing blocks changes only the leaves and marks the tree stale; the
 * queries rebuild it when needed, while set repairs a built tree along one path. Both searches
 * walk from the root to a leaf, carrying the braces left over from the part they skip.
 */
#include "bracebalancetree.h"

#include <algorithm>

// Order matters. Left with 1 close and 2 opens, right with 3 closes and 1 open: two closes are
// used up, leaving 2 closes and 1 open.
BraceBalanceTree::Node BraceBalanceTree::combine(const Node &left, const Node &right)
{
    // The closing braces of the right part first close what the left part left open.
    const Balance &l = left.balance;
    const Balance &r = right.balance;
    Node node;
    node.balance.closes = l.closes + std::max(0, r.closes - l.opens);
    node.balance.opens = r.opens + std::max(0, l.opens - r.closes);
    node.withoutRecord = left.withoutRecord + right.withoutRecord;
    return node;
}

void BraceBalanceTree::insert(int blockNumber, int count)
{
    Node absent;
    absent.withoutRecord = 1;
    _leaves.insert(_leaves.begin() + blockNumber, size_t(count), absent);
    _count = int(_leaves.size());
    _built = false;
}

void BraceBalanceTree::erase(int blockNumber, int count)
{
    _leaves.erase(_leaves.begin() + blockNumber, _leaves.begin() + blockNumber + count);
    _count = int(_leaves.size());
    _built = false;
}

void BraceBalanceTree::set(int blockNumber, int closes, int opens, bool hasRecord)
{
    if (blockNumber < 0 || blockNumber >= _count)
        return;
    Node &leaf = _leaves[size_t(blockNumber)];
    leaf.balance = {closes, opens};
    leaf.withoutRecord = hasRecord ? 0 : 1;
    if (!_built)
        return;
    // The leaf of block b is node _size + b and the parent of node i is i / 2, so only the
    // ancestors need combining again.
    size_t i = size_t(_size + blockNumber);
    _nodes[i] = leaf;
    for (i /= 2; i >= 1; i /= 2)
        _nodes[i] = combine(_nodes[2 * i], _nodes[2 * i + 1]);
}

void BraceBalanceTree::build() const
{
    if (_built)
        return;
    // The leaf row is a power of two: three blocks get four leaves, and the spare one is a default
    // node that changes no sum.
    _size = 1;
    while (_size < _count)
        _size *= 2;
    _nodes.assign(size_t(2 * _size), Node());
    std::copy(_leaves.begin(), _leaves.end(), _nodes.begin() + _size);
    for (int i = _size - 1; i >= 1; --i)
        _nodes[size_t(i)] = combine(_nodes[size_t(2 * i)], _nodes[size_t(2 * i + 1)]);
    _built = true;
}

bool BraceBalanceTree::hasBlockWithoutRecord() const
{
    if (_count == 0)
        return false;
    build();
    // The root counts all blocks without a record; the last block is taken out of that count.
    return _nodes[1].withoutRecord - _leaves.back().withoutRecord > 0;
}

int BraceBalanceTree::firstStray(int *depth) const
{
    if (_count == 0)
        return -1;
    build();
    int open = 0;
    if (_nodes[1].balance.closes == 0)
        return -1;
    // At every step the subtree at i has more closes than open, the braces left open before it.
    // Blocks "{" and "}}" skip the left leaf with open = 1 and end at block 1, depth 1. Spare
    // leaves have no closes and are never reached.
    size_t i = 1;
    while (i < size_t(_size)) {
        const Node &left = _nodes[2 * i];
        if (left.balance.closes > open) {
            i = 2 * i;
        } else {
            open = left.balance.opens + open - left.balance.closes;
            i = 2 * i + 1;
        }
    }
    *depth = open;
    return int(i) - _size;
}

int BraceBalanceTree::lastOpen(int *after) const
{
    if (_count == 0)
        return -1;
    build();
    int closing = 0;
    if (_nodes[1].balance.opens == 0)
        return -1;
    // The mirror image of firstStray: the right half is tried first, and closing counts the closes
    // after the subtree that are still unused.
    size_t i = 1;
    while (i < size_t(_size)) {
        const Node &right = _nodes[2 * i + 1];
        if (right.balance.opens > closing) {
            i = 2 * i + 1;
        } else {
            closing = right.balance.closes + closing - right.balance.opens;
            i = 2 * i;
        }
    }
    *after = closing;
    return int(i) - _size;
}

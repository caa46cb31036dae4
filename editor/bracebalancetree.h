#pragma once

#include <vector>

// The brace balance of every block in a tree over the block numbers, so that the first closing
// brace of the document that closes nothing and the last opening brace that nothing closes are
// found in time logarithmic in the blocks. A block enters with the braces that its own braces do
// not match: how many closing ones come first and how many opening ones are left at its end.
class BraceBalanceTree
{
public:
    struct Balance
    {
        int closes = 0;
        int opens = 0;
    };

    // Blocks were added (without records yet) or removed: the tree is made again on its next use.
    void insert(int blockNumber, int count);
    void erase(int blockNumber, int count);
    // One block's balance and whether it has a record.
    void set(int blockNumber, int closes, int opens, bool hasRecord);

    int blockCount() const { return _count; }
    // Whether a block other than the last has no record.
    bool hasBlockWithoutRecord() const;
    // The first block with a closing brace that closes nothing, or -1; the opening braces left
    // open before it in `depth`.
    int firstStray(int *depth) const;
    // The last block with an opening brace that nothing closes, or -1; in `after`, how many of
    // its unmatched opening braces, counted from its last, the blocks after it close.
    int lastOpen(int *after) const;

private:
    struct Node
    {
        Balance balance;
        int withoutRecord = 0;
    };
    static Node combine(const Node &left, const Node &right);
    void build() const;

    int _count = 0;
    std::vector<Node> _leaves;
    mutable std::vector<Node> _nodes;
    mutable int _size = 0;
    mutable bool _built = false;
};

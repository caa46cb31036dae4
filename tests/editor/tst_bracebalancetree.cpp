/*
 * Drives a BraceBalanceTree and a plain vector of blocks through the same random insertions,
 * removals and changes, and compares their answers after each step. walk() works out the expected
 * answers by going over the whole vector, so it needs none of the tree's bookkeeping. The two
 * containers must be altered in pairs, with the same index and count, or the later comparisons
 * mean nothing.
 */
#include <editor/bracebalancetree.h>

#include <QtTest>

#include <random>
#include <vector>

namespace {

struct Block
{
    int closes = 0;
    int opens = 0;
    bool hasRecord = false;
};

// What a walk over the blocks in order gives: the first block whose closing braces find nothing
// open (with the braces left open before it), and the last block with an opening brace that no
// later block closes (with how many of its unmatched opening braces later blocks close).
struct Walked
{
    int stray = -1;
    int depth = 0;
    int open = -1;
    int after = 0;
    bool withoutRecord = false;
};

Walked walk(const std::vector<Block> &blocks)
{
    Walked walked;
    int depth = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (walked.stray < 0 && blocks[i].closes > depth) {
            walked.stray = int(i);
            walked.depth = depth;
        }
        // A block's closing braces come before its opening ones: at depth 2, a block with closes 3
        // and opens 1 is stray and leaves depth 0 + 1 = 1.
        depth = blocks[i].opens + std::max(0, depth - blocks[i].closes);
        // The last block may lack a record without being counted.
        if (!blocks[i].hasRecord && i + 1 < blocks.size())
            walked.withoutRecord = true;
    }
    int closing = 0;
    // Going backwards, closing counts the later closing braces that still need an opening one. For
    // {closes 0, opens 3}, {closes 1, opens 0} it is 1 at the first block, and 3 > 1 gives open 0
    // and after 1.
    for (size_t i = blocks.size(); i-- > 0;) {
        if (blocks[i].opens > closing) {
            walked.open = int(i);
            walked.after = closing;
            break;
        }
        closing = blocks[i].closes + closing - blocks[i].opens;
    }
    return walked;
}

} // namespace

class TestBraceBalanceTree : public QObject
{
    Q_OBJECT
private slots:
    void matchesWalk_data();
    void matchesWalk();
};

void TestBraceBalanceTree::matchesWalk_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("braces");
    QTest::newRow("one block") << 1 << 1 << 3;
    QTest::newRow("few blocks, many braces") << 2 << 5 << 50;
    QTest::newRow("many blocks, few braces") << 3 << 3000 << 1;
    QTest::newRow("many blocks, some braces") << 4 << 1000 << 4;
    QTest::newRow("not a power of two") << 5 << 37 << 2;
}

void TestBraceBalanceTree::matchesWalk()
{
    // After any insertion, removal or change of blocks, the tree answers as the walk does.
    QFETCH(int, seed);
    QFETCH(int, blocks);
    QFETCH(int, braces);
    // A given seed yields the same steps on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    auto randomBlock = [&] {
        Block block;
        // Most blocks are balanced.
        if (random() % 3 == 0) {
            block.closes = int(random() % (braces + 1));
            block.opens = int(random() % (braces + 1));
        }
        block.hasRecord = random() % 50 != 0;
        return block;
    };
    std::vector<Block> reference;
    BraceBalanceTree tree;
    tree.insert(0, blocks);
    reference.resize(size_t(blocks));
    for (int i = 0; i < blocks; ++i) {
        reference[size_t(i)] = randomBlock();
        tree.set(i, reference[size_t(i)].closes, reference[size_t(i)].opens,
                 reference[size_t(i)].hasRecord);
    }
    for (int step = 0; step < 300; ++step) {
        const int count = int(reference.size());
        const int at = count ? int(random() % count) : 0;
        switch (random() % 4) {
        case 0: {
            const int added = int(random() % 4) + 1;
            // Added blocks are not set here, so the tree must take them as Block() does: no braces
            // and no record.
            tree.insert(at, added);
            reference.insert(reference.begin() + at, size_t(added), Block());
            break;
        }
        case 1:
            if (count > 1) {
                // Erasing starts after at, so one block always remains; when at is the last block,
                // removed is 0.
                const int removed = std::min(int(random() % 3) + 1, count - at - 1);
                tree.erase(at + 1, removed);
                reference.erase(reference.begin() + at + 1, reference.begin() + at + 1 + removed);
            }
            break;
        default:
            if (count) {
                reference[size_t(at)] = randomBlock();
                tree.set(at, reference[size_t(at)].closes, reference[size_t(at)].opens,
                         reference[size_t(at)].hasRecord);
            }
            break;
        }
        const Walked walked = walk(reference);
        QCOMPARE(tree.blockCount(), int(reference.size()));
        QCOMPARE(tree.hasBlockWithoutRecord(), walked.withoutRecord);
        // walk() never gives a depth of -1, so an answer left unwritten fails the comparison.
        int depth = -1;
        QCOMPARE(tree.firstStray(&depth), walked.stray);
        if (walked.stray >= 0)
            QCOMPARE(depth, walked.depth);
        int after = -1;
        QCOMPARE(tree.lastOpen(&after), walked.open);
        if (walked.open >= 0)
            QCOMPARE(after, walked.after);
    }
}

QTEST_MAIN(TestBraceBalanceTree)
#include "tst_bracebalancetree.moc"

#pragma once

#include <editor/argumentinfo.h>
#include <editor/blockstate.h>
#include <editor/bracketmark.h>
#include <editor/characterdata.h>
#include <editor/structuremark.h>

#include <QTextBlockUserData>
#include <QVector>

// What the highlighter learnt about one text block. A new record is made at every highlighting
// of the block, which frees the previous one: never keep a record or its marks beyond the event.
class BlockData : public QTextBlockUserData
{
public:
    // Lexer and character states.
    enum State
    {
        Text = 0,
        Other = 1,
        Math = 2,
        Command = 3,
        Option = 4,
        Comment = 5,
        Verbatim = 6,
        Placeholder = 7
    };

    explicit BlockData(int length);
    ~BlockData() override;
    BlockData(const BlockData &) = delete;
    BlockData &operator=(const BlockData &) = delete;

    QVector<BracketMark *> brackets() const { return bracketMarks; }
    QVector<StructureMark *> structures() const { return structureMarks; }
    bool isInsideDollar(int column) const;

    // Take ownership and keep the marks sorted by position, a new mark before older ones there.
    void insertBracketMark(BracketMark *mark);
    void insertStructureMark(StructureMark *mark);
    // Takes ownership of marks sorted by position, as if each was inserted in turn.
    void mergeBracketMarks(QVector<BracketMark *> &marks);

    // The value with which a number of a previous block's end state enters the next block.
    static int mapStartState(int value);

    // How many records were ever made: a search over the blocks can keep its result while the
    // number, and so every record, stays the same.
    static quint64 createdCount() { return _createdCount; }
    // How many of the records made after the one of this serial were destroyed since, -1 when
    // that is no longer known (only the last destroyed ones are kept).
    static int destroyedAfter(quint64 serial);

    // The braces of the block as a search over the whole document meets them: how many closing
    // braces find no opening brace before them in the block, and the columns of the opening
    // braces that no brace after them in the block closes. Counted on first use.
    struct BraceBalance
    {
        int unmatchedCloses = 0;
        QVector<int> unmatchedOpens;
    };
    const BraceBalance &braceBalance() const;

    QVector<CharacterData> characters;
    QVector<ArgumentInfo> arguments;
    BlockState startState;
    BlockState endState;
    QVector<BracketMark *> bracketMarks;
    QVector<StructureMark *> structureMarks;
    QVector<int> dollars;
    int length;
    // Unique among all the records ever made.
    const quint64 serial;

private:
    static quint64 _createdCount;
    static constexpr int KeptDestroyed = 64;
    static quint64 _destroyedSerials[KeptDestroyed];
    static quint64 _destroyedCount;
    static quint64 _forgottenSerial;
    mutable bool _braceBalanceKnown = false;
    mutable BraceBalance _braceBalance;
};

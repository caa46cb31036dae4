#pragma once

#include <QString>
#include <QVector>

// The lexer state at a block boundary, carried from the end of a block to the start of the next.
struct BlockState
{
    int state = 0;
    int returnState = 0;
    int argumentKind = 0;
    int argumentReturnState = 0;
    QVector<int> braceStack{0};
    QVector<int> bracketStack{0};
    QString environment;

    bool operator==(const BlockState &other) const;
    bool operator!=(const BlockState &other) const { return !(*this == other); }
};

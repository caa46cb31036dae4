#pragma once

// One bracket of a block. Opening kinds are even, each closing kind is its opening kind plus one.
struct BracketMark
{
    enum Type
    {
        Left = 0,
        Right = 1,
        OpenParenthesis = 2,
        CloseParenthesis = 3,
        OpenBrace = 4,
        CloseBrace = 5,
        OpenBracket = 6,
        CloseBracket = 7
    };

    int type = 0;
    int position = 0;
    int length = 1;
};

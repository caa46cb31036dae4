#pragma once

// What the lexer learnt about one character of a block.
struct CharacterData
{
    bool misspelled = false;
    int state = 0;
};

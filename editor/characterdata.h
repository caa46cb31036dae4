#pragma once

#include <QtGlobal>

// What the lexer learnt about one character of a block. There is one for every character of the
// document, so it is held in one byte: a state (0 to 7) and the misspelling flag.
#pragma pack(push, 1)
struct CharacterData
{
    CharacterData()
        : state(0)
        , misspelled(false)
    {
    }

    int state : 7;
    bool misspelled : 1;
};
#pragma pack(pop)

// All zero is the default record, so vectors of records are filled without a constructor call.
Q_DECLARE_TYPEINFO(CharacterData, Q_PRIMITIVE_TYPE);

/*
 * Compares two boundary states by every field, so a difference in nesting depth or environment
 * alone makes them unequal.
 */
#include "blockstate.h"

bool BlockState::operator==(const BlockState &other) const
{
    return state == other.state && returnState == other.returnState &&
           argumentKind == other.argumentKind && argumentReturnState == other.argumentReturnState &&
           braceStack == other.braceStack && bracketStack == other.bracketStack &&
           environment == other.environment;
}

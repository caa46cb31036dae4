#pragma once

#include <QString>

class File;
class SpellChecker;

// What the highlighter asks of the document it colours; the document widget answers it.
class HighlighterContext
{
public:
    virtual ~HighlighterContext() = default;

    // The document's file model; its type chooses between the LaTeX and the BibTeX mode.
    virtual File *file() const = 0;
    // The document's dictionary, or null when it has none.
    virtual SpellChecker *spellChecker() const = 0;
    // The dictionary's encoding as hunspell reports it; empty without a dictionary.
    virtual QString spellCheckerEncoding() const = 0;
};

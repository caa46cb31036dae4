#pragma once

#include <QString>

// One \begin, \end or sectioning command of a block.
struct StructureMark
{
    enum Type
    {
        Begin = 1,
        End = 2,
        Section = 5
    };

    int type = 0;
    // Sections only: "Document" 1, chapter 2, section 3, subsection 4, subsubsection 5,
    // paragraph 6.
    int level = 0;
    // The backslash for a begin or a section; just after "\end{name}" plus one for an end.
    int position = 0;
    int blockNumber = 0;
    QString name;
};

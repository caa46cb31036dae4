#pragma once

#include <QString>

// One entry found in a LaTeX log: an error, a warning or a bad box, with the file and the line
// of the source that it concerns.
struct LogItem
{
    enum Type
    {
        None = 0,
        Error = 1,
        Warning = 2,
        BadBox = 3
    };

    // Absolute path of the file the item belongs to; empty when it could not be determined.
    QString sourceFile;
    int type = None;
    // -1 while never determined, 0 when a line number was looked for and none was found.
    int sourceLine = -1;
    // The filter's line counter at the item's first line; meaningful only inside the filter.
    int outputLine = -1;
    QString message;
};

#pragma once

#include <QString>

// One argument placeholder marker of a block, from its backslash to its closing "#".
struct ArgumentInfo
{
    QString name;
    int start = 0;
    int end = 0;
};

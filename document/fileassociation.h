#pragma once

#include <document/filetype.h>

#include <QString>

// One file included by the text: a bibliography database or an \input file.
struct FileAssociation
{
    FileType type = FileType::None;
    QString filename;

    bool operator==(const FileAssociation &other) const
    {
        return type == other.type && filename == other.filename;
    }
    bool operator!=(const FileAssociation &other) const { return !(*this == other); }
};

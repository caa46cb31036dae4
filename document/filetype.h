#pragma once

// Kind of a document file (from its suffix) and of an included file.
enum class FileType : int
{
    None = 0,
    Bibtex = 1,
    Tex = 2
};

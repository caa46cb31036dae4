#pragma once

#include <QDir>
#include <QString>

namespace Platform {

// Whether the LaTeX detection searches the programs folder for a MiKTeX installation. Only
// Windows has one; elsewhere the detection relies on PATH and the stored LaTeX folder.
bool searchesProgramFiles();

// The programs folder (PROGRAMFILES, decoded as UTF-8) on Windows; empty elsewhere.
QString programFilesFolder();

// Looks for a MiKTeX installation directly under the folder: the first subfolder whose name
// contains "miktex" (any case), then its "miktex" and "bin" subfolders when they exist. The
// folder is moved along the way; true when it ends in the "bin" folder.
bool miktexSearch(QDir &folder);

// Searches the programs folder, then "Program Files (x86)" beside it (its parent when there is
// no such folder). Returns the MiKTeX "bin" folder found, or an empty text.
QString findMiktexInProgramFiles(const QString &programFiles);

// The folder that holds the TeX programs, given a distribution's "bin" folder: itself on
// Windows; elsewhere TeX Live keeps them one level deeper (bin/<architecture>), so when the
// folder has no pdflatex but exactly one subfolder has, that subfolder.
QString texProgramFolder(const QString &binFolder);

// The same rule with the platform given, so both branches can be tested anywhere.
QString texProgramFolderFor(const QString &binFolder, bool windows);

// Examines the stored LaTeX folder: on Windows a MiKTeX search in it first, then, from where
// that left it, the first subfolder whose name contains "bin". Returns the folder to store
// instead, or an empty text when nothing was found; an empty or missing folder is not examined
// (an empty name would denote the working folder).
QString searchStoredTexFolder(const QString &stored);
QString searchStoredTexFolderFor(const QString &stored, bool windows);

} // namespace Platform

/*
 * Finds the folder of the TeX programs by walking directories, starting from the programs folder
 * or from a stored folder. The functions that take a platform flag hold the rules, and their
 * shorter namesakes pass in the running platform. The QDir given to miktexSearch is moved even
 * when the search fails, so a caller that goes on using it continues from wherever it stopped.
 */
#include "texsearch.h"

#include "executable.h"
#include "systeminfo.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegExp>

namespace Platform {

bool searchesProgramFiles()
{
    return isWindows();
}

QString programFilesFolder()
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(qgetenv("PROGRAMFILES"));
#else
    return QString();
#endif
}

bool miktexSearch(QDir &folder)
{
    static const QRegExp miktexName(QStringLiteral("miktex"), Qt::CaseInsensitive);
    const QStringList candidates =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted).filter(miktexName);
    if (candidates.isEmpty())
        return false;
    // A failed cd leaves the folder where it is, so "MiKTeX 2.9/miktex/bin" and "MiKTeX/bin" are
    // both found; only the last step decides the result.
    folder.cd(candidates.first());
    folder.cd(QStringLiteral("miktex"));
    return folder.cd(QStringLiteral("bin"));
}

QString findMiktexInProgramFiles(const QString &programFiles)
{
    QDir folder(programFiles);
    if (folder.exists() && miktexSearch(folder))
        return folder.path();
    qDebug().noquote() << QStringLiteral("latex not found in ") + programFiles;

    QDir x86(programFiles);
    x86.cdUp();
    x86.cd(QStringLiteral("Program Files (x86)"));
    if (x86.exists() && miktexSearch(x86))
        return x86.path();
    qDebug().noquote() << QStringLiteral("Latex not found in ") + programFiles +
                              QStringLiteral("/../Program Files (x86)");
    return QString();
}

static bool holdsPdfLatex(const QDir &folder, bool windows)
{
    return QFileInfo(folder.filePath(executableNameFor(QStringLiteral("pdflatex"), windows)))
        .isExecutable();
}

QString texProgramFolderFor(const QString &binFolder, bool windows)
{
    if (windows)
        return binFolder;
    const QDir bin(binFolder);
    if (holdsPdfLatex(bin, windows))
        return binFolder;
    QString found;
    for (const QString &name : bin.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!holdsPdfLatex(QDir(bin.filePath(name)), windows))
            continue;
        // A second match makes the choice ambiguous: with pdflatex in both bin/i386-linux and
        // bin/x86_64-linux, the bin folder itself is returned.
        if (!found.isEmpty())
            return binFolder;
        found = bin.filePath(name);
    }
    return found.isEmpty() ? binFolder : found;
}

QString texProgramFolder(const QString &binFolder)
{
    return texProgramFolderFor(binFolder, searchesProgramFiles());
}

QString searchStoredTexFolderFor(const QString &stored, bool windows)
{
    QDir folder(stored);
    if (stored.isEmpty() || !folder.exists())
        return QString();
    QString found;
    if (windows && miktexSearch(folder))
        found = folder.path();
    const QStringList binFolders =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)
            .filter(QStringLiteral("bin"), Qt::CaseSensitive);
    // After a successful MiKTeX search the folder is already its "bin", so that result stands
    // unless a subfolder there also has "bin" in its name.
    if (!binFolders.isEmpty() && folder.cd(binFolders.first()))
        found = texProgramFolderFor(folder.path(), windows);
    return found;
}

QString searchStoredTexFolder(const QString &stored)
{
    return searchStoredTexFolderFor(stored, searchesProgramFiles());
}

} // namespace Platform

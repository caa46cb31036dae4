#include "texsearch.h"

#include "executable.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegExp>

namespace Platform {

bool searchesProgramFiles()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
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

static bool holdsPdfLatex(const QDir &folder)
{
    return QFileInfo(folder.filePath(executableName(QStringLiteral("pdflatex")))).isExecutable();
}

QString texProgramFolder(const QString &binFolder)
{
#ifdef Q_OS_WIN
    return binFolder;
#else
    const QDir bin(binFolder);
    if (holdsPdfLatex(bin))
        return binFolder;
    QString found;
    for (const QString &name : bin.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!holdsPdfLatex(QDir(bin.filePath(name))))
            continue;
        if (!found.isEmpty())
            return binFolder;
        found = bin.filePath(name);
    }
    return found.isEmpty() ? binFolder : found;
#endif
}

} // namespace Platform

/*
 * Points Qt's plug-in search at a folder below the program's own.
 */
#include "librarypaths.h"

#include <QCoreApplication>
#include <QDir>

namespace Platform {

void setProgramLibraryPaths(const QString &programFolder)
{
    QDir folder(programFolder);
#ifdef Q_OS_WIN
    // A failed cd() leaves the folder unchanged, which gives the fallback to the program's folder.
    folder.cd(QStringLiteral("PlugIns"));
    QCoreApplication::setLibraryPaths({folder.absolutePath()});
#else
    if (folder.cd(QStringLiteral("PlugIns")))
        QCoreApplication::addLibraryPath(folder.absolutePath());
#endif
}

} // namespace Platform

/*
 * Extends a PATH-style list by one folder unless it is there already, and writes the process's
 * PATH only when the list changed.
 */
#include "pathlist.h"

#include <QStringList>

#include <cstdlib>

namespace Platform {

QChar pathListSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char(';');
#else
    return QLatin1Char(':');
#endif
}

QString appendToPathList(const QString &list, const QString &folder, QChar separator)
{
    if (folder.isEmpty())
        return list;
    // Whole entries are compared, so "/opt/tex" is still added to a list that holds only
    // "/opt/tex/bin".
    const QStringList entries = list.split(separator);
    if (entries.contains(folder))
        return list;
    // Joining onto an empty list would give ":/opt/tex", whose first entry is empty.
    if (list.isEmpty())
        return folder;
    return list + separator + folder;
}

QString appendToPathList(const QString &list, const QString &folder)
{
    return appendToPathList(list, folder, pathListSeparator());
}

void appendToProcessPath(const QString &folder)
{
    const QString current = QString::fromLocal8Bit(qgetenv("PATH"));
    const QString extended = appendToPathList(current, folder);
    if (extended != current)
        qputenv("PATH", extended.toLocal8Bit());
}

} // namespace Platform

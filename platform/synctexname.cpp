/*
 * Brings source paths and recorded input names into a form that can be compared as text:
 * backslashes in the source path on Windows, canonical recorded names elsewhere.
 */
#include "synctexname.h"

#include <QDir>
#include <QFileInfo>

namespace Platform {

QString syncTexSourceName(const QString &canonicalPath)
{
#ifdef Q_OS_WIN
    QString name = canonicalPath;
    return name.replace(QLatin1Char('/'), QLatin1Char('\\'));
#else
    return canonicalPath;
#endif
}

QString syncTexInputPath(const QString &recordedName, const QString &syncTexFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(syncTexFolder)
    return recordedName;
#else
    // An empty name would otherwise resolve to the SyncTeX folder itself.
    if (recordedName.isEmpty())
        return recordedName;
    const QString path = QDir::cleanPath(QDir(syncTexFolder).absoluteFilePath(recordedName));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A file that does not exist has no canonical path, so the cleaned absolute one is returned.
    return canonical.isEmpty() ? path : canonical;
#endif
}

} // namespace Platform

#include "singleinstance.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {

SingleInstancePlaces singleInstancePlacesFor(const QString &name, const QString &runtimeFolder,
                                             const QString &temporaryFolder, bool windows)
{
    if (windows)
        return {temporaryFolder, name, QDir(temporaryFolder).filePath(name + QStringLiteral(".lock"))};
    const QString folder = runtimeFolder.isEmpty() ? temporaryFolder : runtimeFolder;
    const QString serverName = QDir(folder).filePath(name);
    return {folder, serverName, serverName + QStringLiteral(".lock")};
}

SingleInstancePlaces singleInstancePlaces(const QString &name)
{
#ifdef Q_OS_WIN
    return singleInstancePlacesFor(name, QString(), QDir::tempPath(), true);
#else
    return singleInstancePlacesFor(
        name, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QDir::tempPath(),
        false);
#endif
}

} // namespace Platform

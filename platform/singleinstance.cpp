/*
 * Works out the folder, server name and lock file that belong to one instance name; the rule takes
 * its folders and platform as arguments, and the second function supplies the real ones.
 */
#include "singleinstance.h"

#include "systeminfo.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {

SingleInstancePlaces singleInstancePlacesFor(const QString &name, const QString &runtimeFolder,
                                             const QString &temporaryFolder, bool windows)
{
    if (windows)
        return {temporaryFolder, name,
                QDir(temporaryFolder).filePath(name + QStringLiteral(".lock"))};
    // With the runtime folder "/run/user/1000" and the name "app", the server is
    // "/run/user/1000/app" and the lock "/run/user/1000/app.lock".
    const QString folder = runtimeFolder.isEmpty() ? temporaryFolder : runtimeFolder;
    const QString serverName = QDir(folder).filePath(name);
    return {folder, serverName, serverName + QStringLiteral(".lock")};
}

SingleInstancePlaces singleInstancePlaces(const QString &name)
{
    const QString runtime =
        isWindows() ? QString() : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return singleInstancePlacesFor(name, runtime, QDir::tempPath(), isWindows());
}

} // namespace Platform

/*
 * The constructor makes one folder for each variable, named like the variable itself, and enters
 * its path in a copy of the system environment; the two path methods rely on those folder names.
 */
#include "testprofile.h"

#include <QDir>
#include <QFile>

TestProfile::TestProfile()
{
    _valid = _dir.isValid();
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR"}) {
        const QString folder = _dir.filePath(QLatin1String(name));
        // mkpath() stands first so that it still runs after an earlier folder has failed.
        _valid = QDir().mkpath(folder) && _valid;
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        _environment.insert(QLatin1String(name), folder);
    }
}

QString TestProfile::settingsFile() const
{
    return _dir.filePath(QStringLiteral("XDG_CONFIG_HOME/Vellumora/Vellumora.ini"));
}

QString TestProfile::dataFolder() const
{
    return _dir.filePath(QStringLiteral("XDG_DATA_HOME/Vellumora/Vellumora"));
}

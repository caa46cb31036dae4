/*
 * Builds the command that starts the upgrader but does not run it; the platform and the age of
 * Windows arrive as flags, so the choice itself never queries the system.
 */
#include "upgraderlaunch.h"

#include "executable.h"
#include "systeminfo.h"

#include <QDir>
#include <QFileInfo>
#include <QOperatingSystemVersion>

namespace Platform {

ProgramLaunch upgraderLaunchFor(const QString &programFolder, const QString &updateFile,
                                bool windows, bool oldWindows)
{
    const QString upgrader = executableNameFor(QStringLiteral("vellumora_upgrade"), windows);
    if (!windows)
        return {QDir(programFolder).absoluteFilePath(upgrader), {updateFile}};
    // For "C:/Program Files/Vellumora" this gives "Program Files"; with a trailing slash, path()
    // would only drop the slash and give "Vellumora".
    const QString parentName = QFileInfo(QFileInfo(programFolder).path()).fileName();
    if (parentName.contains(QLatin1String("program"), Qt::CaseInsensitive) && oldWindows)
        return {upgrader, {updateFile}};
    return {QStringLiteral("elevate"), {upgrader, updateFile}};
}

bool isOldWindows()
{
#ifdef Q_OS_WIN
    return QOperatingSystemVersion::current() < QOperatingSystemVersion::WindowsVista;
#else
    return false;
#endif
}

ProgramLaunch upgraderLaunch(const QString &programFolder, const QString &updateFile)
{
    return upgraderLaunchFor(programFolder, updateFile, isWindows(), isOldWindows());
}

} // namespace Platform

#pragma once

#include <QString>
#include <QStringList>

namespace Platform {

struct ProgramLaunch
{
    QString program;
    QStringList arguments;
};

// How the editor starts the upgrader for an update file. On Windows: "vellumora_upgrade.exe"
// directly when the program folder's parent folder name contains "program" and the system is
// Windows NT, 2000, XP or Server 2003, else through the elevation program "elevate". Elsewhere:
// the upgrader beside the editor, by its absolute path, without elevation.
ProgramLaunch upgraderLaunchFor(const QString &programFolder, const QString &updateFile,
                                bool windows, bool oldWindows);

// The same for this system.
ProgramLaunch upgraderLaunch(const QString &programFolder, const QString &updateFile);

// True on Windows NT, 2000, XP and Server 2003.
bool isOldWindows();

} // namespace Platform

/*
 * Derives a program's file name from its base name, with the platform test kept apart from the
 * rule.
 */
#include "executable.h"

#include "systeminfo.h"

namespace Platform {

QString executableNameFor(const QString &baseName, bool windows)
{
    // The suffix test ignores letter case, so "tool.EXE" does not become "tool.EXE.exe".
    if (!windows || baseName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return baseName;
    return baseName + QLatin1String(".exe");
}

QString executableName(const QString &baseName)
{
    return executableNameFor(baseName, isWindows());
}

} // namespace Platform

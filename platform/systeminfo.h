#pragma once

#include <QString>

namespace Platform {

// "Windows" and the name of the Windows version ("XP", "7", ...; "Unknown" for a version without
// a name); elsewhere the operating system's own product name.
QString systemInfo();

// The Windows version name of a major and minor version number: "NT", "2000", "XP", "2003",
// "Vista", "7" or "8", else "Unknown".
QString windowsVersionName(int major, int minor);

// True when the program is built for Windows: the branch that the platform functions choose.
constexpr bool isWindows()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

// Three letters naming the platform in the installation identifier: "WIN" on Windows.
QString systemTag();

} // namespace Platform

/*
 * Names the system in two ways: a readable name found at run time, and a short tag fixed when the
 * program is built. On Windows the readable name comes from a table of version numbers.
 */
#include "systeminfo.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

namespace Platform {

QString windowsVersionName(int major, int minor)
{
    struct Name
    {
        int major;
        int minor;
        const char *name;
    };
    static const Name names[] = {{4, 0, "NT"},    {5, 0, "2000"}, {5, 1, "XP"}, {5, 2, "2003"},
                                 {6, 0, "Vista"}, {6, 1, "7"},    {6, 2, "8"}};
    for (const Name &entry : names) {
        // Both numbers must match: 6 and 1 give "7", while 5 and 3 match no row and end as
        // "Unknown".
        if (entry.major == major && entry.minor == minor)
            return QLatin1String(entry.name);
    }
    return QStringLiteral("Unknown");
}

QString systemInfo()
{
#ifdef Q_OS_WIN
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    return QStringLiteral("Windows ") +
           windowsVersionName(version.majorVersion(), version.minorVersion());
#else
    return QSysInfo::prettyProductName();
#endif
}

QString systemTag()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("WIN");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("MAC");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("LNX");
#else
    return QStringLiteral("UNX");
#endif
}

} // namespace Platform

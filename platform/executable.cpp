#include "executable.h"

namespace Platform {

QString executableNameFor(const QString &baseName, bool windows)
{
    if (!windows || baseName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return baseName;
    return baseName + QLatin1String(".exe");
}

QString executableName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return executableNameFor(baseName, true);
#else
    return executableNameFor(baseName, false);
#endif
}

} // namespace Platform

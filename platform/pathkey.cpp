#include "pathkey.h"

#include <QDir>

namespace Platform {

QString pathKeyFor(const QString &path, bool windows)
{
    const QString clean = QDir::cleanPath(path);
    return windows ? clean.toLower() : clean;
}

QString pathKey(const QString &path)
{
#ifdef Q_OS_WIN
    return pathKeyFor(path, true);
#else
    return pathKeyFor(path, false);
#endif
}

} // namespace Platform

/*
 * Makes path keys from the text alone, without looking at the disk.
 */
#include "pathkey.h"

#include "systeminfo.h"

#include <QDir>

namespace Platform {

QString pathKeyFor(const QString &path, bool windows)
{
    // On Windows "C:/Tex/../A.tex" is cleaned to "C:/A.tex" and gives "c:/a.tex".
    const QString clean = QDir::cleanPath(path);
    return windows ? clean.toLower() : clean;
}

QString pathKey(const QString &path)
{
    return pathKeyFor(path, isWindows());
}

} // namespace Platform

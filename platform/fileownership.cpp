#include "fileownership.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

bool replacingChangesOwnership(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path)
    return false;
#else
    // The file that a link names is the one written.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return status.st_nlink > 1 || status.st_uid != ::geteuid();
#endif
}

} // namespace Platform

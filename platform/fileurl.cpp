/*
 * Leaves the conversion to Qt, so a "#" in a file name stays part of the path.
 */
#include "fileurl.h"

namespace Platform {

QUrl localFileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace Platform

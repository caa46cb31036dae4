#include "programfolder.h"

#include <QFileInfo>

namespace Platform {

QString programFolder(const char *argv0)
{
    const QString given = QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
#ifdef Q_OS_WIN
    return given;
#else
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return executable.isEmpty() ? given : QFileInfo(executable).absolutePath();
#endif
}

} // namespace Platform

#include "programfolder.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Platform {

QString programFolder(const char *argv0)
{
    const QString given = QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
#ifdef Q_OS_WIN
    // argv[0] is a bare name when the program was started by name (directly or through
    // "elevate"): the module's own file tells where it is.
    wchar_t buffer[32768];
    const DWORD size = DWORD(sizeof(buffer) / sizeof(buffer[0]));
    const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
    if (length > 0 && length < size)
        return QFileInfo(QString::fromWCharArray(buffer, int(length))).absolutePath();
    return given;
#else
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return executable.isEmpty() ? given : QFileInfo(executable).absolutePath();
#endif
}

} // namespace Platform

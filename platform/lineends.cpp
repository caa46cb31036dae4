#include "lineends.h"

namespace Platform {

QString nativeLineEndsFor(const QString &text, bool windows)
{
    if (!windows)
        return text;
    return QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString nativeLineEnds(const QString &text)
{
#ifdef Q_OS_WIN
    return nativeLineEndsFor(text, true);
#else
    return nativeLineEndsFor(text, false);
#endif
}

} // namespace Platform

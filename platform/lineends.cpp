/*
 * Converts line feeds to the platform's line ends.
 */
#include "lineends.h"

#include "systeminfo.h"

namespace Platform {

QString nativeLineEndsFor(const QString &text, bool windows)
{
    if (!windows)
        return text;
    // The text must hold bare "\n" only: an existing "\r\n" would become "\r\r\n". The copy leaves
    // the caller's text unchanged.
    return QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString nativeLineEnds(const QString &text)
{
    return nativeLineEndsFor(text, isWindows());
}

} // namespace Platform

/*
 * Goes through the Win32 API or C stdio rather than Qt widgets, so no QApplication has to exist
 * yet.
 */
#include "systemmessage.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

namespace Platform {

void showSystemMessage(const QString &text)
{
#ifdef Q_OS_WIN
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.utf16()), nullptr, MB_OK);
#else
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
#endif
}

} // namespace Platform

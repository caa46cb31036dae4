#pragma once

#include <QString>

namespace Platform {

// The folder of the running program file, found before the application object exists, whatever
// path or bare name the program was started with: the system is asked for the running
// executable (the module file on Windows, /proc/self/exe elsewhere); argv[0] is the fallback.
QString programFolder(const char *argv0);

} // namespace Platform

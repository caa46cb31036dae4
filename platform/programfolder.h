#pragma once

#include <QString>

namespace Platform {

// The folder of the running program file, found before the application object exists. On
// Windows the program path that the entry point receives is complete; elsewhere argv[0] may be
// a bare name found through PATH, so the system's link to the running executable is read.
QString programFolder(const char *argv0);

} // namespace Platform

#pragma once

#include <QString>

namespace Platform {

// Sets Qt's plug-in search path from the program's folder, before the application object
// exists. On Windows the plug-ins ship beside the program: its "PlugIns" subfolder (the
// program's folder when there is none) becomes the only entry. Elsewhere Qt's plug-ins come
// with the system, so that folder is only put first when it exists.
void setProgramLibraryPaths(const QString &programFolder);

} // namespace Platform

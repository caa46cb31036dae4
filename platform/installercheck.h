#pragma once

#include <QString>

namespace Platform {

// Whether a downloaded installer may be started: on Windows the file must carry a valid
// Authenticode signature of a trusted publisher (which also proves it complete). Elsewhere it
// is always refused, since the installers offered are Windows programs.
bool isTrustedInstaller(const QString &path);

} // namespace Platform

#pragma once

#include <QString>

namespace Platform {

// Hides a file or folder from the file browser. On Windows it runs "attrib +h" and waits for
// it up to the given time; elsewhere a leading dot already hides it and nothing is done.
// Returns true when the file is hidden (or needs nothing) afterwards.
bool hideFile(const QString &path, int timeoutMs = 30000);

} // namespace Platform

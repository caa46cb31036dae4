#pragma once

#include <QString>

namespace Platform {

// Whether a new file put in the place of this one would differ from it in more than its text:
// the file has other names (hard links), which would keep the old text, or it belongs to
// another user than the one running the program, who would become its owner. False for a
// missing file, and on Windows, where neither is checked.
bool replacingChangesOwnership(const QString &path);

// Waits until what was written through the open file is on the disk itself.
bool syncToDisk(int handle);

} // namespace Platform

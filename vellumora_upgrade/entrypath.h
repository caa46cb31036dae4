#pragma once

#include <QString>

// Whether an archive entry name, appended to folder, names a place inside that folder: not
// empty, not absolute, no drive, no ".." part (either slash separates parts), and no symbolic
// link on the way that leads out of the folder.
bool isConfinedEntryPath(const QString &folder, const QString &name);

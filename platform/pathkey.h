#pragma once

#include <QString>

namespace Platform {

// A path as the file system compares it, so that two spellings of one file give one key: the
// clean path, in lower case on Windows, whose file names ignore letter case.
QString pathKey(const QString &path);

// The same rule with the platform given, so both branches can be tested anywhere.
QString pathKeyFor(const QString &path, bool windows);

} // namespace Platform

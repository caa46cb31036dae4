#pragma once

#include <QString>

namespace Platform {

// The name under which a source file is looked for among the inputs of a SyncTeX file.
QString syncTexSourceName(const QString &canonicalPath);

// A SyncTeX input name as recorded by the compiler, made comparable with syncTexSourceName:
// names recorded relative or with "./" parts are resolved against the SyncTeX file's folder.
QString syncTexInputPath(const QString &recordedName, const QString &syncTexFolder);

} // namespace Platform

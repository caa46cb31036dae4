#pragma once

#include <QChar>
#include <QString>

namespace Platform {

// The separator of the PATH list: ";" on Windows, ":" elsewhere.
QChar pathListSeparator();

// Appends a folder to a PATH-style list with the given separator. An empty folder is never
// appended (an empty entry means the working folder), nor one already in the list.
QString appendToPathList(const QString &list, const QString &folder, QChar separator);

// The same with the platform separator.
QString appendToPathList(const QString &list, const QString &folder);

// Appends the folder to the PATH of this process, encoded in the local 8-bit encoding.
void appendToProcessPath(const QString &folder);

} // namespace Platform

#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to the file, making its folder first. Failing to is a failure of the running
// test, and gives false.
bool writeFile(const QString &path, const QByteArray &content);

// The bytes of the file; "<missing>" when it cannot be read, so that a comparison names the fault.
QByteArray readFile(const QString &path);

// The file's text in UTF-8; empty when it cannot be read.
QString readText(const QString &path);

#pragma once

#include <QDir>
#include <QDirIterator>
#include <QString>

// Copies a folder of macro files (a fixture or the shipped resources) into a macro folder.
inline void copyMacroFolder(const QString &source, const QString &target)
{
    QDir().mkpath(target);
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString destination = target + QDir(source).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(destination);
        else
            QFile::copy(path, destination);
    }
}

// The mark-up of an empty field.
inline QString fieldMarker(const QString &name)
{
    return "\\verb#{{" + name + "}}#";
}

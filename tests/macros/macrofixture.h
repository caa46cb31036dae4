#pragma once

#include <macros/macro.h>
#include <macros/macroxmlhandler.h>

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

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// Reads one macro file the way the macro store does; false when it is not well-formed.
inline bool parseMacro(QXmlInputSource *source, const QString &name, Macro *macro)
{
    MacroXmlHandler handler;
    QXmlSimpleReader reader;
    reader.setContentHandler(&handler);
    reader.setErrorHandler(&handler);
    reader.setLexicalHandler(&handler);
    handler.reset();
    if (!reader.parse(source))
        return false;
    *macro = handler.macro(name);
    return true;
}

QT_WARNING_POP

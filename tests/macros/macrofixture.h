#pragma once

#include <macros/macro.h>
#include <macros/macroxmlhandler.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QString>
#include <QStringList>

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

// The menu as text: one entry a line, submenus indented, disabled entries in brackets.
inline QStringList menuOutline(const QMenu *menu, const QString &indent = QString())
{
    QStringList lines;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines << indent + "---";
        else if (action->menu())
            lines << indent + action->text() + ":" << menuOutline(action->menu(), indent + "  ");
        else if (!action->isEnabled())
            lines << indent + "[" + action->text() + "]";
        else
            lines << indent + action->text();
    }
    return lines;
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// Reads one macro file the way the macro store does; false when it is not well-formed.
inline bool parseMacro(QXmlInputSource *source, const QString &name, Macro *macro)
{
    MacroXmlHandler handler;
    QXmlSimpleReader reader;
    handler.install(reader);
    handler.reset();
    if (!reader.parse(source))
        return false;
    *macro = handler.macro(name);
    return true;
}

QT_WARNING_POP

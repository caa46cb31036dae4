#pragma once

#include <QMetaType>
#include <QString>

// One macro: its full name (folder name, "/" and own name for a macro in a folder), trigger,
// content and locked flag. A record with an empty name stands for a missing macro.
struct Macro
{
    QString name;
    QString keys;
    QString content;
    QString leftWord;
    QString description;
    bool readOnly = false;

    // The text of the macro's file; the name is not part of it.
    QString toXml() const;
    // Whether the fields hold only characters that XML 1.0, and so the macro file, can hold:
    // no control character but tab, line feed and carriage return, no U+FFFE or U+FFFF, no
    // unpaired surrogate. A macro that fails this would not read back.
    bool canBeWritten() const;
    bool isTabMacro() const;
    // The record of a folder without macro files: its own name (after the folder's "/") holds a
    // backslash, which no macro name may.
    bool isFolderPlaceholder() const;

    // The record standing for a folder without macro files.
    static Macro folderPlaceholder(const QString &folder);
    static QString xmlTemplate();
};

bool operator==(const Macro &a, const Macro &b);
inline bool operator!=(const Macro &a, const Macro &b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(Macro)

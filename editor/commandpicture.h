#pragma once

#include <QRegExp>
#include <QString>

// Resource name of a command's picture: every character other than an ASCII letter becomes "_",
// then every capital gets a "-" before it, so that names differing only in case stay distinct
// on file systems that ignore case ("\Rightarrow" gives "_-Rightarrow").
inline QString commandPictureName(const QString &command)
{
    static const QRegExp notLetter(QStringLiteral("[^a-zA-Z]"), Qt::CaseSensitive);
    static const QRegExp capital(QStringLiteral("([A-Z])"), Qt::CaseSensitive);
    QString name = command;
    name.replace(QRegExp(notLetter), QStringLiteral("_"));
    name.replace(QRegExp(capital), QStringLiteral("-\\1"));
    return name;
}

inline QString commandPicturePath(const QString &command)
{
    return QStringLiteral(":/data/commands/") + commandPictureName(command) +
           QStringLiteral(".png");
}

#pragma once

#include <QString>
#include <QTextCursor>

// One placeholder field of a macro expansion. The field's text lies between the two anchors:
// `beforeCursor` stays at the field's first character when text is typed there, `afterCursor`
// follows text typed at the field's end.
struct ScriptField
{
    QTextCursor fieldCursor;
    QTextCursor beforeCursor;
    QTextCursor afterCursor;
    QString name;
    int number = 0;

    int start() const { return beforeCursor.position(); }
    int end() const { return afterCursor.position(); }
};

/*
 * Clicking reuses linkAt to get the key, then searches the document's text for its label; without
 * a key or a label, execute returns false before any jump.
 */
#include "reflinktextaction.h"

#include "widgettextedit.h"

#include <app/widgetfile.h>

#include <QRegExp>
#include <QTextDocument>

QTextCursor RefLinkTextAction::linkAt(QTextCursor cursor, WidgetFile *widgetFile)
{
    Q_UNUSED(widgetFile)
    return argumentLink(cursor, QStringLiteral("\\ref"));
}

bool RefLinkTextAction::execute(QTextCursor cursor, WidgetFile *widgetFile,
                                Qt::KeyboardModifiers modifiers)
{
    const QTextCursor link = linkAt(cursor, widgetFile);
    if (link.isNull())
        return false;
    // Escaped, the key "a.b" finds "\label {a.b}" but not "\label{axb}".
    const QRegExp label(QStringLiteral("\\\\label[ ]*\\{") + escapeRegExp(link.selectedText()) +
                            QStringLiteral("\\}"),
                        Qt::CaseSensitive);
    // Qt takes case sensitivity from this flag, not from the pattern; the first match from the top
    // wins.
    const QTextCursor found = widgetFile->widgetTextEdit()->document()->find(
        label, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return false;
    jumpTo(found, widgetFile, modifiers);
    return true;
}

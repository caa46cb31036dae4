/*
 * Finds the command under a cursor and jumps to its \newcommand definition. linkAt() selects the
 * name and returns it only when the completion engine's document words contain it; a null cursor
 * means no link. execute() starts from that selection and searches the document from its
 * beginning.
 */
#include "customcommandtextaction.h"

#include "blockdata.h"
#include "completionengine.h"
#include "widgettextedit.h"

#include <app/widgetfile.h>

#include <QRegExp>
#include <QTextBlock>
#include <QTextDocument>

QTextCursor CustomCommandTextAction::linkAt(QTextCursor cursor, WidgetFile *widgetFile)
{
    const QTextBlock block = cursor.block();
    const auto *data = dynamic_cast<const BlockData *>(block.userData());
    const int p = cursor.positionInBlock();
    const QString text = block.text();
    // After the block's last character p equals text.length(), so both lengths are tested before
    // at() reads the state.
    if (!data || p >= data->characters.size() || p >= text.length() ||
        data->characters.at(p).state != BlockData::Command)
        return QTextCursor();
    int start = p;
    while (start >= 0 && text.at(start) != QLatin1Char('\\'))
        --start;
    if (start < 0)
        return QTextCursor();
    static const QRegExp nameCharacter(QStringLiteral("[a-zA-Z0-9*]"), Qt::CaseSensitive);
    int end = p;
    while (end < text.length() && nameCharacter.exactMatch(text.at(end)))
        ++end;
    // In \foo{x} with p at 2, start goes back to 0 and end stops at the brace, 4: \foo is selected
    // with its backslash, as the word list holds it.
    const QTextCursor command = selectInBlock(cursor, start, end);

    WidgetTextEdit *editor = widgetFile->widgetTextEdit();
    // The engine's list dates from its last update, so it is refreshed before the lookup.
    editor->refreshDocumentWords();
    if (!editor->completionEngine()->documentWords().contains(command.selectedText()))
        return QTextCursor();
    return command;
}

bool CustomCommandTextAction::execute(QTextCursor cursor, WidgetFile *widgetFile,
                                      Qt::KeyboardModifiers modifiers)
{
    const QTextCursor link = linkAt(cursor, widgetFile);
    if (link.isNull())
        return false;
    WidgetTextEdit *editor = widgetFile->widgetTextEdit();
    const QString command = link.selectedText();
    for (const QString &word : editor->completionEngine()->documentWords()) {
        if (word != command)
            continue;
        // The command's own backslash completes the escaped one of the prefix.
        const QRegExp definition(QStringLiteral("\\\\newcommand\\{\\") + word +
                                     QStringLiteral("\\}"),
                                 Qt::CaseSensitive);
        const QTextCursor found =
            editor->document()->find(definition, 0, QTextDocument::FindCaseSensitively);
        // A word known only from \renewcommand ends here without a match, as the pattern wants the
        // backslash directly before newcommand.
        if (found.isNull())
            continue;
        jumpTo(found, widgetFile, modifiers);
        return true;
    }
    return false;
}

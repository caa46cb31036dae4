/*
 * Turns the keys of a \cite into links and follows one by searching the document's bibliography
 * files for the entry that defines it. With a single key the whole argument is the link; with
 * several, the key nearest the cursor is cut out. Following a link computes it again from the
 * cursor, so no earlier linkAt call is needed.
 */
#include "citelinktextaction.h"

#include "widgettextedit.h"

#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <document/file.h>

#include <QFile>
#include <QRegExp>
#include <QTextBlock>
#include <QTextDocument>

QTextCursor CiteLinkTextAction::linkAt(QTextCursor cursor, WidgetFile *widgetFile)
{
    Q_UNUSED(widgetFile)
    int start = 0;
    int end = 0;
    if (!findArgument(cursor, QStringLiteral("\\cite"), &start, &end))
        return QTextCursor();
    const QString text = cursor.block().text();
    if (!text.mid(start, end - start).contains(QLatin1Char(',')))
        return selectInBlock(cursor, start, end);

    // Several keys: the run of letters and digits under, or just left of, the mouse.
    static const QRegExp keyCharacter(QStringLiteral("[a-zA-Z0-9]"), Qt::CaseSensitive);
    const auto isKeyCharacter = [&text](int i) {
        return i >= 0 && i < text.length() && keyCharacter.exactMatch(text.at(i));
    };
    // In "\cite{ab,cd}" the bounds are 6 and 11. A cursor at column 7 starts at 8, the comma,
    // steps back to "b" and widens to 6 and 8, "ab". A cursor on the command name starts at the
    // first character of the argument.
    int x = qMax(start - 1, cursor.positionInBlock()) + 1;
    while (x >= start && !isKeyCharacter(x))
        --x;
    if (x < start)
        return QTextCursor();
    int first = x;
    while (first > start && isKeyCharacter(first - 1))
        --first;
    int last = x + 1;
    while (last < end && isKeyCharacter(last))
        ++last;
    return selectInBlock(cursor, first, last);
}

bool CiteLinkTextAction::execute(QTextCursor cursor, WidgetFile *widgetFile,
                                 Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    const QTextCursor link = linkAt(cursor, widgetFile);
    if (link.isNull())
        return false;
    // The brace before and the comma after the key are part of the pattern, so "ab" does not match
    // an entry "abc".
    const QRegExp entry(QStringLiteral("\\{[ \\t]*") + escapeRegExp(link.selectedText()) +
                            QStringLiteral("[ \\t\\n]*,"),
                        Qt::CaseSensitive);
    // The first file with the entry wins; files that cannot be opened are passed over.
    for (const QString &path : widgetFile->file()->bibtexFiles()) {
        QFile bibtex(path);
        if (!bibtex.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QByteArray data = bibtex.readAll();
        const int nul = data.indexOf('\0');
        if (nul != -1)
            data.truncate(nul);
        if (QRegExp(entry).indexIn(QString::fromLatin1(data)) == -1)
            continue;

        // The entry is selected as it stands; the bibliography is not marked as a synced line.
        if (WidgetFile *bibtexWidget =
                FileManager::Instance.showFile(widgetFile->mainWindow(), path)) {
            WidgetTextEdit *editor = bibtexWidget->widgetTextEdit();
            const QTextCursor found =
                editor->document()->find(entry, 0, QTextDocument::FindCaseSensitively);
            // The document search matches within one block. An entry whose comma stands on the
            // next line is found in the file data but not here, and the editor's cursor then stays
            // where it was.
            if (!found.isNull()) {
                editor->setTextCursor(found);
                editor->ensureCursorVisible();
            }
        }
        return true;
    }
    return false;
}

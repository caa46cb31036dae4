/*
 * Finds the link under a text cursor by asking the registered actions in turn, and gives them
 * shared tools for locating a command's argument, selecting it and moving an editor there. The
 * search works on the character states in the block's BlockData, not on the raw text alone, so a
 * block without such a record has no argument link. Both findLink and trigger walk the same list
 * in the same order, which makes the link shown and the link followed come from the same action.
 */
#include "abstracttextaction.h"

#include "blockdata.h"
#include "citelinktextaction.h"
#include "customcommandtextaction.h"
#include "inputtextaction.h"
#include "reflinktextaction.h"
#include "widgettextedit.h"

#include <app/widgetfile.h>

#include <QRegExp>
#include <QTextBlock>

// Filled before main runs; the actions live as long as the process.
QVector<AbstractTextAction *> AbstractTextAction::Actions{
    new CustomCommandTextAction, new RefLinkTextAction, new CiteLinkTextAction,
    new InputTextAction};

QTextCursor AbstractTextAction::findLink(const QTextCursor &cursor, WidgetFile *widgetFile)
{
    for (AbstractTextAction *action : qAsConst(Actions)) {
        const QTextCursor link = action->linkAt(cursor, widgetFile);
        if (!link.isNull())
            return link;
    }
    return QTextCursor();
}

// The first action with a link here decides the result: if its execute returns false, later
// actions are not tried.
bool AbstractTextAction::trigger(const QTextCursor &cursor, WidgetFile *widgetFile,
                                 Qt::KeyboardModifiers modifiers)
{
    for (AbstractTextAction *action : qAsConst(Actions)) {
        if (!action->linkAt(cursor, widgetFile).isNull())
            return action->execute(cursor, widgetFile, modifiers);
    }
    return false;
}

QString AbstractTextAction::escapeRegExp(QString text)
{
    // The replacement holds two backslashes and a 1. Only a backslash directly before a digit is a
    // back reference, so the first one stays literal: "a.b" becomes "a\.b".
    static const QRegExp special(
        QStringLiteral("([\\-\\[\\]\\/\\{\\}\\(\\)\\*\\+\\?\\.\\\\\\^\\$\\|])"), Qt::CaseSensitive);
    return text.replace(special, QStringLiteral("\\\\1"));
}

// If the brace and the key of "\ref{ab}" have state Other, a cursor at column 5 gives j = 3 and e
// = 7, and the result is start 5, end 7. The outputs are written only on success.
bool AbstractTextAction::findArgument(const QTextCursor &cursor, const QString &command, int *start,
                                      int *end)
{
    const QTextBlock block = cursor.block();
    const auto *data = dynamic_cast<const BlockData *>(block.userData());
    const int p = cursor.positionInBlock();
    if (!data)
        return false;
    const int n = data->characters.size();
    const auto state = [data](int i) { return data->characters.at(i).state; };
    const QString text = block.text();
    // The length test is needed because a record holds at least two character states, even for a
    // shorter block.
    const auto isBlank = [&text](int i) {
        return i < text.length() &&
               (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'));
    };
    if (p >= n || (state(p) != BlockData::Other && state(p) != BlockData::Command))
        return false;

    // From a command name to the argument that follows it.
    int i = p;
    while (i < n && state(i) == BlockData::Command)
        ++i;
    while (i < n && isBlank(i))
        ++i;
    if (i >= n || state(i) != BlockData::Other)
        return false;
    int j = i - 1;
    while (j >= 0 && state(j) == BlockData::Other)
        --j;
    if (j < 0)
        return false;
    int e = i + 1;
    while (e < n && state(e) == BlockData::Other)
        ++e;
    // An argument that runs to the end of the block without a closing character is no link.
    if (e >= n)
        return false;
    int k = j;
    while (k >= 0 && isBlank(k))
        --k;
    while (k >= 0 && state(k) == BlockData::Command)
        --k;
    if (text.mid(k + 1, j + 1 - (k + 1)) != command)
        return false;
    *start = j + 2;
    *end = e;
    return true;
}

QTextCursor AbstractTextAction::selectInBlock(const QTextCursor &cursor, int start, int end)
{
    QTextCursor selection(cursor.block());
    // Bounds are block-relative but cursors take document positions: in a block starting at 100,
    // bounds 5 and 7 select 105 to 107.
    selection.setPosition(cursor.block().position() + start);
    selection.setPosition(cursor.block().position() + end, QTextCursor::KeepAnchor);
    return selection;
}

QTextCursor AbstractTextAction::argumentLink(const QTextCursor &cursor, const QString &command)
{
    int start = 0;
    int end = 0;
    if (!findArgument(cursor, command, &start, &end))
        return QTextCursor();
    return selectInBlock(cursor, start, end);
}

void AbstractTextAction::jumpTo(const QTextCursor &cursor, WidgetFile *widgetFile,
                                Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        WidgetTextEdit *split = widgetFile->widgetTextEdit2();
        split->setTextCursor(cursor);
        widgetFile->splitEditor(true);
        // Scrolling comes after the split is shown, since it depends on the size the viewport has
        // by then.
        split->ensureCursorVisible();
    } else {
        WidgetTextEdit *editor = widgetFile->widgetTextEdit();
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
    }
}

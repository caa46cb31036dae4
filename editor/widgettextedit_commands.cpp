// Line commands of the editor: comments, indentation and folding.
#include "widgettextedit.h"

#include "textdocumentlayout.h"
#include "widgetlinenumber.h"

#include <config/configmanager.h>

#include <QRegExp>
#include <QResizeEvent>
#include <QSettings>
#include <QTextBlock>

namespace {

// The setting is read at each call, so a changed width applies to the next command. A negative or
// non-numeric value gives 0, which callers must allow for: unindentSelection then removes nothing
// and unindentSpaces must not divide by it.
int tabWidth()
{
    return qMax(0, QSettings().value(QStringLiteral("tabWidth"), 4).toInt());
}

bool isBlank(const QString &text)
{
    // QRegExp stores the result of its last match in the object itself, so the shared static is
    // copied and the match runs on the copy. The other static patterns are used the same way.
    static const QRegExp blank(QStringLiteral("^[ \\t]*$"), Qt::CaseSensitive);
    return QRegExp(blank).exactMatch(text);
}

// The indentation is captured so that a replacement by "\1" drops the percent sign alone. Only the
// first one goes: "  %% a" becomes "  % a".
const QRegExp &commentedLine()
{
    static const QRegExp pattern(QStringLiteral("^([ \\t]*)%"), Qt::CaseSensitive);
    return pattern;
}

} // namespace

// Puts "%" at column 0 of each line from the selection's start to its end, or of the caret's line
// without a selection. The walker is a separate cursor, so the editor's own selection survives and
// shifts with the insertions.
void WidgetTextEdit::comment()
{
    QTextCursor walker = textCursor();
    walker.beginEditBlock();
    walker.setPosition(textCursor().selectionStart());
    walker.movePosition(QTextCursor::StartOfBlock);
    // The editor's selection end moves with each inserted "%", so it is read again every time.
    while (walker.position() <= textCursor().selectionEnd()) {
        const QString text = walker.block().text();
        // Blank lines stay as they are.
        if (!text.isEmpty() && !isBlank(text))
            walker.insertText(QStringLiteral("%"));
        // On the last line the move fails and the walker stays where it is; without the break the
        // loop would go on prefixing that line.
        if (!walker.movePosition(QTextCursor::NextBlock))
            break;
    }
    walker.endEditBlock();
}

// Removes one "%" per line by rewriting the line's text. That collapses any cursor standing inside
// the line, so the selection is tracked as plain numbers and set again at the end.
void WidgetTextEdit::uncomment()
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    QTextCursor walker = cursor;
    walker.beginEditBlock();
    walker.setPosition(start);
    walker.movePosition(QTextCursor::StartOfBlock);

    int newStart = start;
    // The start moves back only if the removed "%" stood before it. In "  %abc" with the selection
    // starting at column 4, the text before is "  %a", so the start becomes column 3 and still
    // stands before "b". From column 2 it would not move.
    const QString before = walker.block().text().left(start - walker.block().position());
    if (QRegExp(commentedLine()).indexIn(before) != -1)
        newStart = start - 1;

    while (walker.position() < end) {
        walker.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QString text = walker.selectedText();
        const int length = text.length();
        text.replace(commentedLine(), QStringLiteral("\\1"));
        // A shorter text means that a "%" went. The end follows, as it is both the loop's limit
        // and the end of the restored selection.
        if (text.length() != length)
            --end;
        walker.insertText(text);
        if (!walker.movePosition(QTextCursor::NextBlock))
            break;
    }
    walker.endEditBlock();

    cursor.setPosition(newStart);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// One commented line among those touched by the selection is enough to uncomment; only when none
// is commented are they all commented. The selection is first widened to whole lines, so that a
// "%" left of its start counts too.
void WidgetTextEdit::toggleComment()
{
    QTextCursor lines = textCursor();
    const int end = lines.selectionEnd();
    lines.setPosition(lines.selectionStart());
    lines.movePosition(QTextCursor::StartOfBlock);
    lines.setPosition(end, QTextCursor::KeepAnchor);
    lines.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const QString text = lines.selectedText();

    // selectedText() separates blocks with U+2029 instead of a newline, so "^" would find only the
    // first line's "%". Later lines are recognised by the separator in front of them.
    static const QRegExp laterLine(QString(QChar::ParagraphSeparator) + "[ \\t]*%");
    static const QRegExp firstLine(QStringLiteral("^[ \\t]*%"));
    if (QRegExp(laterLine).indexIn(text) != -1 || QRegExp(firstLine).indexIn(text) != -1)
        uncomment();
    else
        comment();
}

void WidgetTextEdit::editSelectedLines(const std::function<int(QTextCursor &)> &edit)
{
    QTextCursor cursor = textCursor();
    int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    // Block positions are read after the earlier edits, so the end must shift with them. With
    // lines "ab" and "cd", a selection from 0 to 4 and an indentation of 4, the end becomes 8 and
    // the second line, now at 7, is still reached; against the old end of 4 it would be skipped.
    for (QTextBlock block = document()->findBlock(cursor.selectionStart());
         block.isValid() && block.position() <= end; block = block.next()) {
        // Setting the position also drops the copied selection, which the edit's insertion would
        // otherwise replace.
        cursor.setPosition(block.position());
        end += edit(cursor);
    }
    cursor.endEditBlock();
}

void WidgetTextEdit::indentSelection()
{
    const QString indentation = ConfigManager::Instance.indentationString();
    editSelectedLines([&indentation](QTextCursor &cursor) {
        cursor.insertText(indentation);
        return indentation.length();
    });
}

void WidgetTextEdit::unindentSelection()
{
    const int width = tabWidth();
    // Up to one tab width of leading characters goes from each line: at width 4, a line with two
    // leading spaces loses just those two. The text is read again after each deletion because the
    // line has shrunk.
    editSelectedLines([width](QTextCursor &cursor) {
        int removed = 0;
        for (; removed < width; ++removed) {
            const QString text = cursor.block().text();
            // The test for an empty line must come first: at(0) needs a character, and
            // deleteChar() there would pull up the next line.
            if (text.isEmpty() ||
                (text.at(0) != QLatin1Char(' ') && text.at(0) != QLatin1Char('\t')))
                break;
            cursor.deleteChar();
        }
        return -removed;
    });
}

void WidgetTextEdit::unindentSpaces()
{
    static const QRegExp spaces(QStringLiteral("^[ ]*$"), Qt::CaseSensitive);
    QTextCursor cursor = textCursor();
    // At column 0 there is no space to remove: deleting would join the line to the previous one
    // and then eat that line's text back to a tab stop.
    if (cursor.positionInBlock() == 0 ||
        !QRegExp(spaces).exactMatch(cursor.block().text().left(cursor.positionInBlock())))
        return;
    const int width = tabWidth();
    // The edit joins the previous undo step. The first deletion is unconditional, so a caret
    // already on a tab stop goes to the one before: at width 4, column 8 goes to 4, and so does
    // column 7. Column 0 is a multiple of any width, so the loop ends there at the latest.
    cursor.joinPreviousEditBlock();
    cursor.deletePreviousChar();
    // Without a tab width there is no tab stop to go back to.
    while (width > 0 && cursor.positionInBlock() % width != 0)
        cursor.deletePreviousChar();
    cursor.endEditBlock();
}

// Expects the new line to exist already, as keyPressEvent calls it after the line break, and
// copies the leading spaces and tabs of the line above. On the first line of the document there is
// nothing to copy.
void WidgetTextEdit::indentNewLine()
{
    QTextCursor cursor = textCursor();
    const QTextBlock previous = cursor.block().previous();
    if (!previous.isValid())
        return;
    const QString text = previous.text();
    int length = 0;
    while (length < text.length() &&
           (text.at(length) == QLatin1Char(' ') || text.at(length) == QLatin1Char('\t')))
        ++length;
    // Joined with the line break, so that one undo takes back both.
    cursor.joinPreviousEditBlock();
    cursor.insertText(text.left(length));
    cursor.endEditBlock();
}

void WidgetTextEdit::relayout()
{
    viewport()->update();
    // The plain-text editor lays the document out again on a resize only for the document's main
    // view, so the shared layout is redone directly; its new size reaches the scroll bars of both
    // editors.
    if (auto *layout = dynamic_cast<TextDocumentLayout *>(document()->documentLayout())) {
        layout->relayout();
    } else {
        // A resize event from a zero size makes the plain-text editor lay the document out again.
        QResizeEvent event(QSize(0, 0), size());
        resizeEvent(&event);
    }
    viewport()->update();
    if (_widgetLineNumber)
        _widgetLineNumber->update();
}

// The first block stays visible as the fold's handle and its number is the key in the map; only
// the blocks after it, up to and including the last, are hidden.
void WidgetTextEdit::fold(int firstBlock, int lastBlock)
{
    _foldedBlocks.insert(firstBlock, lastBlock);
    for (int b = firstBlock + 1; b <= lastBlock; ++b) {
        QTextBlock block = document()->findBlockByNumber(b);
        if (block.isValid())
            block.setVisible(false);
    }
    // Hiding a block only sets its flag. The layout has to be redone before the view can scroll by
    // the new heights.
    relayout();
    ensureCursorVisible();
}

void WidgetTextEdit::unfold(int firstBlock)
{
    const auto fold = _foldedBlocks.find(firstBlock);
    if (fold == _foldedBlocks.end())
        return;
    // The end is read before the entry is erased, as erasing invalidates the iterator.
    const int lastBlock = fold.value();
    _foldedBlocks.erase(fold);
    int b = firstBlock + 1;
    while (b <= lastBlock) {
        QTextBlock block = document()->findBlockByNumber(b);
        if (block.isValid())
            block.setVisible(true);
        // A nested fold keeps its inner blocks hidden.
        const auto inner = _foldedBlocks.constFind(b);
        // With folds 2 to 10 and 4 to 6, unfolding 2 shows blocks 3 and 4, then jumps to 7: block
        // 4 is the inner fold's visible first line, while 5 and 6 stay hidden.
        b = inner != _foldedBlocks.cend() ? inner.value() + 1 : b + 1;
    }
    relayout();
}

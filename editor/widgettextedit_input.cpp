// Editor input: keys, mouse, wheel, drops, text insertion, completion trigger
// and macros.
#include "widgettextedit.h"

#include "abstracttextaction.h"
#include "blockdata.h"
#include "completionengine.h"
#include "syntaxhighlighter.h"
#include "widgetlinenumber.h"

#include <app/filemanager.h>
#include <config/configmanager.h>
#include <document/file.h>
#include <macros/macro.h>
#include <macros/macroengine.h>
#include <macros/scriptcursor.h>
#include <macros/scriptengine.h>

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegExp>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The characters that typing writes at every extra cursor.
bool isInTypingSet(const QString &text)
{
    // The pattern looks for a character outside the set, so an empty text passes; keyPressEvent
    // tests for that separately. Braces, square brackets and control characters are outside.
    static const QRegExp outside(
        QStringLiteral("[^a-zA-Z0-9èéàëêïîùüû&()'$§,;.+=\\-_*/\\\\!?%#@°\" ]"), Qt::CaseSensitive);
    return QRegExp(outside).indexIn(text) == -1;
}

QString textLeftOfCursor(const QTextCursor &cursor)
{
    return cursor.block().text().left(cursor.positionInBlock());
}

} // namespace

bool WidgetTextEdit::hasArgumentWithin(int start, int end) const
{
    // One search is enough: it finds the first placeholder from start on, and if that one ends too
    // late, so do those after it. A null cursor means there is none up to the document's end.
    const QTextCursor found = document()->find(placeholderPattern(), start);
    return !found.isNull() && found.selectionEnd() <= end;
}

// Offers completions for the command that ends at the caret. It does nothing when the text left of
// the caret does not end in one.
void WidgetTextEdit::matchCommand()
{
    // With "see \ref{fi" left of the caret the match is "\ref{fi". A digit, space or closing brace
    // after the backslash ends the command, so "\ref{a1" does not match.
    static const QRegExp command(QStringLiteral("\\\\[a-zA-Z\\{\\-_]+$"), Qt::CaseSensitive);
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const int column = cursor.positionInBlock();
    QRegExp pattern(command);
    if (pattern.indexIn(block.text().left(column)) == -1)
        return;
    // A wrapped block has several layout lines; the one that holds the caret gives the popup its
    // place. A block without a layout has none.
    const QTextLine line = block.layout()->lineForTextPosition(column);
    if (!line.isValid())
        return;
    const int x = int(line.cursorToX(column));
    const int y = int(int(contentOffset().y()) + int(blockBoundingGeometry(block).top()) +
                      line.y() + line.height() + 5);
    // The popup is placed 5 pixels under the cursor's line.
    _completionEngine->proposeCommand(x, y, int(line.height()), pattern.cap(0));
    // Focus moves only if the proposal left the popup visible; otherwise typing goes on in the
    // editor.
    if (_completionEngine->isVisible())
        _completionEngine->setFocus(Qt::OtherFocusReason);
}

// Text made up of letters, digits and spaces also goes to the first extra cursor. Other text, or
// text without extra cursors, takes the base class's way, which must be called by its qualified
// name, as this method hides it.
void WidgetTextEdit::insertPlainText(QString text)
{
    static const QRegExp unusual(QStringLiteral("[^a-zA-Z0-9 ]"), Qt::CaseSensitive);
    if (_textCursors.isEmpty() || QRegExp(unusual).indexIn(text) != -1) {
        QPlainTextEdit::insertPlainText(text);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    _textCursors.first().insertText(text);
    setTextCursor(cursor);
}

void WidgetTextEdit::insertFile(QString filename)
{
    QString options = QStringLiteral("width=10cm");
    // An image that cannot be read gives no size and keeps only the width. One of 640 by 480
    // pixels gives "width=10cm, bb=0 0 640 480".
    const QImage image(filename);
    if (!image.isNull())
        options += QStringLiteral(", bb=0 0 %1 %2").arg(image.width()).arg(image.height());

    QString path = filename;
    const QString documentName = _currentFile->getFilename();
    if (!documentName.isEmpty()) {
        // The group takes everything up to the last slash or backslash: "/home/a/main.tex" leaves
        // "/home/a/", and "/home/a/img/x.png" is then written as "img/x.png". A document without a
        // file name has no folder, so the path is kept as given.
        static const QRegExp folderPart(QStringLiteral("^(([^\\\\\\/]*[\\\\\\/])*)[^\\\\\\/]*$"));
        QString folder = documentName;
        folder.replace(folderPart, QStringLiteral("\\1"));
        path = QDir(folder).relativeFilePath(filename);
    }
    QTextCursor cursor = textCursor();
    // The text begins with a line break, so moving to the line's end first puts the command on a
    // line of its own instead of splitting the current one.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("\n\\includegraphics[") + options + "]{" + path + "}");
    setTextCursor(cursor);
}

// The script's fields and the flag go together: editAtAllCursors has the script evaluated again
// for as long as the flag is set.
void WidgetTextEdit::endLiveMode()
{
    _scriptEngine->clearFields();
    _scriptIsRunning = false;
}

void WidgetTextEdit::mousePressEvent(QMouseEvent *event)
{
    // While placeholders remain, a click may lead to the next one, so live mode goes on.
    if (!hasArguments())
        endLiveMode();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt must be the only modifier; Alt together with Control falls to the Control branch below.
    if (modifiers == Qt::AltModifier) {
        // The old caret stays as an extra cursor. Two cursors at one place would type
        // everything twice there: none is kept where another one or the new caret stands.
        const auto at = [](int position) {
            return [position](const QTextCursor &cursor) { return cursor.position() == position; };
        };
        // Read before the base class handles the press, which moves the caret.
        const QTextCursor old = textCursor();
        if (std::none_of(_textCursors.cbegin(), _textCursors.cend(), at(old.position())))
            _textCursors.append(old);
        QPlainTextEdit::mousePressEvent(event);
        // The new caret is known only after the base class has run. With the caret at 5 and an
        // extra cursor at 9, an Alt click at 9 first makes the list 9 and 5, then drops 9: the
        // caret is at 9 and one extra cursor at 5.
        _textCursors.erase(
            std::remove_if(_textCursors.begin(), _textCursors.end(), at(textCursor().position())),
            _textCursors.end());
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        const int position = positionAt(event->pos());
        if (_widgetFile && position != -1) {
            QTextCursor cursor(document());
            cursor.setPosition(position);
            // A triggered action consumes the click and leaves the caret alone. Otherwise it is
            // handled as a normal press, except that the extra cursors are kept.
            if (AbstractTextAction::trigger(cursor, _widgetFile, modifiers))
                return;
        }
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    clearTextCursors();
    QPlainTextEdit::mousePressEvent(event);
}

// With Control held, the link under the pointer is underlined in selection layer 8, which this
// handler fills and empties. Returning early there also keeps the base class from extending a
// selection.
void WidgetTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->modifiers() & Qt::ControlModifier) && _widgetFile) {
        const int position = positionAt(event->pos());
        if (position != -1) {
            QTextCursor cursor(document());
            cursor.setPosition(position);
            const QTextCursor link = AbstractTextAction::findLink(cursor, _widgetFile);
            if (!link.isNull()) {
                QTextEdit::ExtraSelection underline;
                underline.cursor = link;
                underline.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                underline.format.setUnderlineColor(
                    ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal"))
                        .foreground()
                        .color());
                addExtraSelections({underline}, 8);
                viewport()->setCursor(Qt::PointingHandCursor);
                return;
            }
        }
    }
    // Without Control or off a link, the underline of an earlier move is taken away. The test
    // spares the removal on moves that have nothing to remove.
    if (!getExtraSelections(8).isEmpty())
        removeExtraSelections(8);
    setIBeamCursor();
    QPlainTextEdit::mouseMoveEvent(event);
}

void WidgetTextEdit::wheelEvent(QWheelEvent *event)
{
    // An event without vertical turn (a horizontal wheel, an empty event) changes no size.
    const int delta = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier) || delta == 0) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    // Only the sign of the turn counts: each event changes the size by one, however large its
    // delta.
    ConfigManager::Instance.changePointSize(delta > 0 ? 1 : -1);
    // Neither the cursor nor the view moves.
    const int scroll = verticalScrollBar()->value();

    // Re-applying the format is no edit of the text: the modified flag stays as it was.
    const bool modified = document()->isModified();
    const QTextCharFormat normal =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal"));
    // The new format is applied to all blocks through a document-wide selection. Setting the
    // position again drops that selection, and the character format set after it is for text typed
    // at the caret.
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    cursor.select(QTextCursor::Document);
    cursor.setBlockCharFormat(normal);
    cursor.setPosition(position);
    cursor.setCharFormat(normal);
    setTextCursor(cursor);
    setCurrentCharFormat(normal);
    document()->setModified(modified);
    if (_syntaxHighlighter)
        _syntaxHighlighter->rehighlight();
    if (_widgetLineNumber)
        _widgetLineNumber->updateWidth(blockCount());
    // Comes last, after the steps that change the text's height and set the cursor.
    verticalScrollBar()->setValue(scroll);
}

void WidgetTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Data with URLs is offered to the file manager first; what it declines is inserted like any
    // other data.
    if (source->hasUrls() && FileManager::Instance.handleMimeData(source))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// Replaces the command typed left of the caret by the accepted word, then selects the word's first
// placeholder if it has one.
void WidgetTextEdit::acceptCompletion()
{
    // Without extra cursors, insertPlainText writes at the caret alone.
    clearTextCursors();
    const QString word = _completionEngine->acceptedWord();
    static const QRegExp command(QStringLiteral("\\\\[a-zA-Z\\{\\-_]+$"), Qt::CaseSensitive);
    QRegExp pattern(command);
    QTextCursor cursor = textCursor();
    if (pattern.indexIn(textLeftOfCursor(cursor)) == -1)
        return;
    // The typed command and its replacement form one undo step.
    cursor.beginEditBlock();
    // The removal covers exactly the matched text: after "\sec" it is four characters. The caret
    // must be set before insertPlainText, which writes at the editor's own cursor and not at this
    // copy.
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, pattern.matchedLength());
    cursor.removeSelectedText();
    setTextCursor(cursor);
    insertPlainText(word);
    // An edit block belongs to the document and not to the cursor that opened it, so the insertion
    // made through the editor is part of it.
    cursor.endEditBlock();
    setFocus();
    const int end = textCursor().position();
    // The caret stands right after the inserted word, so its start is found by counting back. The
    // caret goes there before the placeholder is selected, and returns to the end if none is.
    const int start = end - word.length();
    cursor = textCursor();
    cursor.setPosition(start);
    setTextCursor(cursor);
    // A placeholder further down the document is no part of the accepted command.
    if (!hasArgumentWithin(start, end) || !selectNextArgument()) {
        cursor.setPosition(end);
        setTextCursor(cursor);
    }
}

// After text, Tab tries in turn the next placeholder, a macro trigger and a step over a closing
// bracket. Where only spaces and tabs stand before the caret, these are skipped and Tab indents.
void WidgetTextEdit::tabRule()
{
    clearTextCursors();
    static const QRegExp blank(QStringLiteral("^[ \\t]*$"), Qt::CaseSensitive);
    QTextCursor cursor = textCursor();
    if (QRegExp(blank).indexIn(textLeftOfCursor(cursor)) == -1) {
        if (selectNextArgument() || applyMacroTrigger())
            return;
        const QChar next = charAtCursor(cursor);
        // At a line's end there is no bracket of this line to step over, hence the test besides
        // the character.
        if (!cursor.atBlockEnd() && (next == QLatin1Char(']') || next == QLatin1Char('}'))) {
            cursor.movePosition(QTextCursor::Right);
            setTextCursor(cursor);
            return;
        }
    }
    if (cursor.hasSelection()) {
        indentSelection();
        return;
    }
    cursor.insertText(ConfigManager::Instance.indentationString());
    setTextCursor(cursor);
}

void WidgetTextEdit::dollarRule()
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const BlockData *data = blockData(cursor.block());
    // In a selection over several lines the start can lie above the caret's block, making this
    // negative. It is used only after the branch for selections has returned.
    const int column = start - cursor.block().position();
    const auto insertOne = [this, &cursor] {
        cursor.insertText(QStringLiteral("$"));
        setTextCursor(cursor);
    };
    // Without the block's data nothing tells whether the caret is in math, so a single "$" is
    // typed.
    if (!data) {
        insertOne();
        return;
    }
    if (start != end) {
        // The selection is wrapped; the cursor ends after the second "$".
        cursor.beginEditBlock();
        cursor.setPosition(start);
        cursor.insertText(QStringLiteral("$"));
        // The first "$" has shifted the text by one. With 10 to 13 selected, the signs go in at 10
        // and 14 and the caret ends at 15.
        cursor.setPosition(end + 1);
        cursor.insertText(QStringLiteral("$"));
        cursor.endEditBlock();
        setTextCursor(cursor);
        clearTextCursors();
        return;
    }
    if (!ConfigManager::Instance.isDollarAuto()) {
        insertOne();
        return;
    }
    // Typing "$" in front of an existing closing one steps over it, so the second "$" of an
    // inserted pair can be typed as usual.
    if (charAtCursor(cursor) == QLatin1Char('$') && data->isInsideDollar(column - 1)) {
        cursor.movePosition(QTextCursor::Right);
        setTextCursor(cursor);
        return;
    }
    // The block's last character decides, as a line inside display math ends in math. Lines of
    // one character or none end with a padding record: read the real last character's record,
    // and on an empty line the state the line starts in.
    const int length = cursor.block().length() - 1;
    const int lastState =
        length > 0 ? data->characters.value(length - 1).state : data->startState.state;
    const bool insideMath = data->isInsideDollar(column) || lastState == BlockData::Math;
    // Inside math a single "$" is typed, as a pair would open new math behind the closing sign.
    if (insideMath) {
        insertOne();
        return;
    }
    cursor.beginEditBlock();
    // Outside math a pair is written and the caret put between its signs, as one undo step.
    cursor.insertText(QStringLiteral("$$"));
    cursor.movePosition(QTextCursor::Left);
    cursor.endEditBlock();
    setTextCursor(cursor);
    clearTextCursors();
}

void WidgetTextEdit::braceRule()
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.insertText(QStringLiteral("{"));
    // The opening brace moved the selection's end by one: with 4 to 7 selected, the braces go in
    // at 4 and 8. The caret ends after the closing one, or between the two when nothing was
    // selected.
    cursor.setPosition(end + 1);
    cursor.insertText(QStringLiteral("}"));
    if (start == end)
        cursor.movePosition(QTextCursor::Left);
    cursor.endEditBlock();
    setTextCursor(cursor);
    clearTextCursors();
}

void WidgetTextEdit::editAtAllCursors(QKeyEvent *event)
{
    const QString text = event->text();
    const auto edit = [&text, event](QTextCursor &cursor) {
        // Backspace and Delete can carry a control character as their text, so the key is tested
        // as well; otherwise that character would be inserted.
        if (!text.isEmpty() && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete)
            cursor.insertText(text);
        else if (event->key() == Qt::Key_Backspace)
            cursor.deletePreviousChar();
        else
            cursor.deleteChar();
    };
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    edit(cursor);
    cursor.endEditBlock();
    // All the edits form one undo step. The list may change under the edits (the
    // cursor handler can mirror a placeholder), so it is walked by index.
    for (int i = 0; i < _textCursors.size(); ++i) {
        QTextCursor &extra = _textCursors[i];
        // Joining the block just closed at the main caret makes one undo revert the key at all
        // cursors.
        extra.joinPreviousEditBlock();
        edit(extra);
        extra.endEditBlock();
    }
    setTextCursor(cursor);
    onCursorPositionChange();
    // The script runs once, after all cursors have the new text, and not between two of them.
    if (_scriptIsRunning)
        _scriptEngine->reevaluate();
}

// The order of the tests is the priority of the rules: a key that an earlier one handles never
// reaches the later ones, and the base class gets what is left.
void WidgetTextEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QString text = event->text();

    // These act on the main cursor alone, so the extra cursors are dropped before the base class
    // runs them.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        clearTextCursors();
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Space && (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        clearTextCursors();
        displayWidgetInsertCommand();
        return;
    }
    const bool popupVisible = _completionEngine->isVisible();
    if (popupVisible && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        clearTextCursors();
        _completionEngine->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A key passed on by the focused child that did not handle it: from the popup
    // (Return and Enter) it accepts the completion; from any other child it is
    // not the editor's.
    QWidget *focused = focusWidget();
    const bool fromChild = focused && focused != this && focused->isVisible();
    if ((fromChild && focused == _completionEngine) || (popupVisible && key == Qt::Key_Tab)) {
        acceptCompletion();
        return;
    }
    if (fromChild) {
        // An ignored event is passed on to the parent widget.
        event->ignore();
        return;
    }
    if (key == Qt::Key_Tab) {
        tabRule();
        return;
    }
    if (key == Qt::Key_Backtab && textCursor().hasSelection()) {
        unindentSelection();
        return;
    }
    // The text is compared, since the key that yields "$" depends on the keyboard layout. The test
    // must precede typing at all cursors, whose set contains "$" too.
    if (text == QLatin1String("$")) {
        dollarRule();
        return;
    }
    if (text == QLatin1String("{")) {
        const QTextCursor cursor = textCursor();
        const QChar next = charAtCursor(cursor);
        // The closing brace is added only where it cannot land in front of a word: typing "{"
        // directly before "abc" inserts just that brace, further down.
        if (cursor.hasSelection() || cursor.atBlockEnd() || next == QLatin1Char(' ') ||
            next == QLatin1Char('\t')) {
            braceRule();
            return;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        clearTextCursors();
        // With Shift the default would break the line inside the block: always a new block.
        QKeyEvent newLine(event->type(), key, modifiers & ~Qt::ShiftModifier, text,
                          event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&newLine);
        // The base class saw only the copy, so its verdict is carried over to the real event.
        event->setAccepted(newLine.isAccepted());
        indentNewLine();
        return;
    }
    // A bare modifier key, as when Shift starts a capital, keeps live mode.
    const bool modifierKey = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                             key == Qt::Key_AltGr || key == Qt::Key_ApplicationLeft ||
                             key == Qt::Key_ApplicationRight;
    // Live mode survives Backspace and the characters of the typing set; a key such as an arrow,
    // which has no text, ends it.
    if (_scriptIsRunning && key != Qt::Key_Backspace && !modifierKey &&
        (text.isEmpty() || !isInTypingSet(text)))
        endLiveMode();
    if (!_textCursors.isEmpty() && !text.isEmpty() && isInTypingSet(text)) {
        editAtAllCursors(event);
        return;
    }
    // With a modifier, as in deleting a whole word, the key is not repeated at the extra cursors
    // but falls through and clears them.
    if (!_textCursors.isEmpty() && modifiers == Qt::NoModifier &&
        (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        editAtAllCursors(event);
        return;
    }
    // Reached by all other keys, including typed characters when there are no extra cursors.
    if (!modifierKey) {
        clearTextCursors();
        _scriptIsRunning = false;
    }
    if (key == Qt::Key_Backspace && !textCursor().hasSelection() &&
        ConfigManager::Instance.isUsingSpaceIndentation()) {
        // At least one space is required, so at column 0 Backspace keeps its default and joins the
        // line to the one above.
        static const QRegExp spaces(QStringLiteral("^[ ]+$"), Qt::CaseSensitive);
        if (QRegExp(spaces).indexIn(textLeftOfCursor(textCursor())) != -1) {
            unindentSpaces();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
    if (modifiers == Qt::NoModifier && !text.isEmpty())
        matchCommand();
    if (key == Qt::Key_Right)
        onCursorPositionChange();
}

// Returns whether the macro was run, not whether it succeeded: false means that the word did not
// match and nothing was changed.
bool WidgetTextEdit::applyMacro(const Macro &macro, bool force)
{
    QTextCursor cursor = textCursor();
    const QString subject = cursor.hasSelection()
                                ? cursor.selectedText().replace(QChar::ParagraphSeparator, '\n')
                                : wordLeftOfCursor();
    // The anchors make the macro's pattern match the whole word or selection, not a part of it.
    // Line separators of a selection were turned into newlines for it.
    QRegExp pattern("^" + macro.leftWord + "$", Qt::CaseSensitive);
    const bool matched = pattern.indexIn(subject) != -1;
    if (!matched && !force)
        return false;

    // Counted before the edit block opens, to tell later whether the script changed anything.
    const int undoSteps = document()->availableUndoSteps();
    cursor.beginEditBlock();
    // With a capturing group the expansion replaces the word; without one it goes
    // after it.
    if (matched && !cursor.hasSelection() && pattern.captureCount() > 0) {
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, subject.length());
        setTextCursor(cursor);
    }
    const int position = cursor.selectionStart();
    // Follows the end of the expansion as it is written.
    QTextCursor end(document());
    end.setPosition(cursor.selectionEnd());
    _scriptIsRunning = true;
    // A script may lead to the editor's deletion. The guarded pointer then turns null, and no
    // member may be touched after that.
    const QPointer<WidgetTextEdit> alive(this);
    const bool finished =
        _scriptEngine->runMacro(macro.content, this, pattern.capturedTexts().toVector());
    if (!alive)
        return true;
    if (!finished) {
        // A stopped script leaves the document as it was before the macro.
        cursor.endEditBlock();
        // The edit block was closed first, so all of the script's edits are one step. If no step
        // was added, an undo would take back the user's own last edit instead.
        if (document()->availableUndoSteps() > undoSteps)
            undo();
        clearTextCursors();
        _scriptIsRunning = false;
        return true;
    }
    QTextCursor after = textCursor();
    // The script may have shortened the document. characterCount() includes the final separator,
    // so the last valid position is one less.
    after.setPosition(qMin(position, document()->characterCount() - 1));
    setTextCursor(after);
    cursor.endEditBlock();
    clearTextCursors();
    // Only a placeholder of the expansion is selected, none further down the document.
    if (hasArgumentWithin(after.position(), end.position()))
        selectNextArgument();
    return true;
}

bool WidgetTextEdit::applyMacroTrigger()
{
    for (const Macro &macro : MacroEngine::Instance.tabMacros()) {
        // The first macro that matches wins, so the list's order matters. A macro that was stopped
        // also returns true, and no further one is tried.
        if (applyMacro(macro, false))
            return true;
    }
    return false;
}

#include "scriptcursor.h"

#include <editor/widgettextedit.h>

ScriptCursor::ScriptCursor(WidgetTextEdit *editor)
    : QObject(editor)
    , _editor(editor)
{
}

ScriptCursor::~ScriptCursor() = default;

QTextCursor ScriptCursor::editorCursor() const
{
    return _editor ? _editor->textCursor() : QTextCursor();
}

QTextCursor *ScriptCursor::textCursor()
{
    if (!_cursor)
        _cursor.reset(new QTextCursor(editorCursor()));
    return _cursor.get();
}

void ScriptCursor::setEditor(WidgetTextEdit *editor)
{
    _editor = editor;
    _cursor.reset(new QTextCursor(editorCursor()));
}

int ScriptCursor::position()
{
    return textCursor()->position();
}

void ScriptCursor::setPosition(int position)
{
    textCursor()->setPosition(position, QTextCursor::MoveAnchor);
}

void ScriptCursor::move(QTextCursor::MoveOperation operation)
{
    QTextCursor *cursor = textCursor();
    cursor->movePosition(operation, QTextCursor::MoveAnchor);
    // A move that cannot be made still drops the selection.
    cursor->clearSelection();
}

void ScriptCursor::moveStart()
{
    move(QTextCursor::Start);
}
void ScriptCursor::moveUp()
{
    move(QTextCursor::Up);
}
void ScriptCursor::moveStartOfLine()
{
    move(QTextCursor::StartOfLine);
}
void ScriptCursor::moveStartOfBlock()
{
    move(QTextCursor::StartOfBlock);
}
void ScriptCursor::moveStartOfWord()
{
    move(QTextCursor::StartOfWord);
}
void ScriptCursor::movePreviousBlock()
{
    move(QTextCursor::PreviousBlock);
}
void ScriptCursor::movePreviousCharacter()
{
    move(QTextCursor::PreviousCharacter);
}
void ScriptCursor::movePreviousWord()
{
    move(QTextCursor::PreviousWord);
}
void ScriptCursor::moveLeft()
{
    move(QTextCursor::Left);
}
void ScriptCursor::moveWordLeft()
{
    move(QTextCursor::WordLeft);
}
void ScriptCursor::moveEnd()
{
    move(QTextCursor::End);
}
void ScriptCursor::moveDown()
{
    move(QTextCursor::Down);
}
void ScriptCursor::moveEndOfLine()
{
    move(QTextCursor::EndOfLine);
}
void ScriptCursor::moveEndOfWord()
{
    move(QTextCursor::EndOfWord);
}
void ScriptCursor::moveEndOfBlock()
{
    move(QTextCursor::EndOfBlock);
}
void ScriptCursor::moveNextBlock()
{
    move(QTextCursor::NextBlock);
}
void ScriptCursor::moveNextCharacter()
{
    move(QTextCursor::NextCharacter);
}
void ScriptCursor::moveNextWord()
{
    move(QTextCursor::NextWord);
}
void ScriptCursor::moveRight()
{
    move(QTextCursor::Right);
}
void ScriptCursor::moveWordRight()
{
    move(QTextCursor::WordRight);
}

void ScriptCursor::apply()
{
    QTextCursor *cursor = textCursor();
    if (_editor && cursor->document() == _editor->document())
        _editor->setTextCursor(*cursor);
}

void ScriptCursor::update()
{
    _cursor.reset(new QTextCursor(editorCursor()));
}

void ScriptCursor::setTextCursor(QTextCursor c)
{
    _cursor.reset(new QTextCursor(c));
}

void ScriptCursor::insertText(QString text)
{
    textCursor()->insertText(text);
}

QString ScriptCursor::toString()
{
    return QStringLiteral("Cursor");
}

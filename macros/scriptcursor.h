#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <memory>

class WidgetTextEdit;

// The cursor that macro scripts see as `cursor`: `write` inserts at it and its slots move it.
// Its public slots and property are part of the macro scripting interface.
class ScriptCursor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
public:
    explicit ScriptCursor(WidgetTextEdit *editor);
    ~ScriptCursor() override;

    int position();
    void setPosition(int position);
    // The cursor scripts act on, made from the editor's cursor when there is none yet.
    QTextCursor *textCursor();
    WidgetTextEdit *editor() const { return _editor; }
    // Makes the cursor work on another editor's document, starting at that editor's cursor.
    void setEditor(WidgetTextEdit *editor);

public slots:
    void moveStart();
    void moveUp();
    void moveStartOfLine();
    void moveStartOfBlock();
    void moveStartOfWord();
    void movePreviousBlock();
    void movePreviousCharacter();
    void movePreviousWord();
    void moveLeft();
    void moveWordLeft();
    void moveEnd();
    void moveDown();
    void moveEndOfLine();
    void moveEndOfWord();
    void moveEndOfBlock();
    void moveNextBlock();
    void moveNextCharacter();
    void moveNextWord();
    void moveRight();
    void moveWordRight();
    void apply();
    void update();
    void setTextCursor(QTextCursor c);
    void insertText(QString text);
    QString toString();

private:
    void move(QTextCursor::MoveOperation operation);
    QTextCursor editorCursor() const;

    std::unique_ptr<QTextCursor> _cursor;
    QPointer<WidgetTextEdit> _editor;
};

// Editor input: keys, mouse, wheel, drops, text insertion, completion trigger and macros.
#include "widgettextedit.h"

#include "completionengine.h"
#include "widgettooltip.h"

#include <document/file.h>
#include <macros/macro.h>
#include <macros/macroengine.h>
#include <macros/scriptcursor.h>
#include <macros/scriptengine.h>

#include <QDir>
#include <QImageReader>
#include <QRegExp>
#include <QTextBlock>
#include <QTextLayout>

void WidgetTextEdit::matchCommand()
{
    static const QRegExp command(QStringLiteral("\\\\[a-zA-Z\\{\\-_]+$"), Qt::CaseSensitive);
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const int column = cursor.positionInBlock();
    QRegExp pattern(command);
    if (pattern.indexIn(block.text().left(column)) == -1)
        return;
    const QTextLine line = block.layout()->lineForTextPosition(column);
    if (!line.isValid())
        return;
    const int x = int(line.cursorToX(column));
    const int y = int(int(contentOffset().y()) + int(blockBoundingGeometry(block).top()) +
                      line.y() + line.height() + 5);
    // The popup is placed 5 pixels under the cursor's line.
    _completionEngine->proposeCommand(x, y, int(line.height()), pattern.cap(0));
    if (_completionEngine->isVisible())
        _completionEngine->setFocus(Qt::OtherFocusReason);
}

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
    QImageReader reader(filename);
    const QSize size = reader.size();
    if (reader.canRead() && size.isValid())
        options += QStringLiteral(", bb=0 0 %1 %2").arg(size.width()).arg(size.height());

    QString path = filename;
    const QString documentName = _currentFile->getFilename();
    if (!documentName.isEmpty()) {
        static const QRegExp folderPart(QStringLiteral("^(([^\\\\\\/]*[\\\\\\/])*)[^\\\\\\/]*$"));
        QString folder = documentName;
        folder.replace(folderPart, QStringLiteral("\\1"));
        path = QDir(folder).relativeFilePath(filename);
    }
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("\n\\includegraphics[") + options + "]{" + path + "}");
    setTextCursor(cursor);
}

// Input handling beyond the plain-text editor's own comes with the editor input rules.
void WidgetTextEdit::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
}

void WidgetTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
}

void WidgetTextEdit::wheelEvent(QWheelEvent *event)
{
    QPlainTextEdit::wheelEvent(event);
}

void WidgetTextEdit::keyPressEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyPressEvent(event);
}

void WidgetTextEdit::insertFromMimeData(const QMimeData *source)
{
    QPlainTextEdit::insertFromMimeData(source);
}

bool WidgetTextEdit::applyMacro(const Macro &macro, bool force)
{
    QTextCursor cursor = textCursor();
    const QString subject = cursor.hasSelection()
                                ? cursor.selectedText().replace(QChar::ParagraphSeparator, '\n')
                                : wordLeftOfCursor();
    QRegExp pattern("^" + macro.leftWord + "$", Qt::CaseSensitive);
    const bool matched = pattern.indexIn(subject) != -1;
    if (!matched && !force)
        return false;

    cursor.beginEditBlock();
    // With a capturing group the expansion replaces the word; without one it goes after it.
    if (matched && !cursor.hasSelection() && pattern.captureCount() > 0) {
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, subject.length());
        setTextCursor(cursor);
    }
    const int position = cursor.selectionStart();
    _scriptIsRunning = true;
    _scriptEngine->runMacro(macro.content, this, pattern.capturedTexts().toVector());
    QTextCursor after = textCursor();
    after.setPosition(qMin(position, document()->characterCount() - 1));
    setTextCursor(after);
    cursor.endEditBlock();
    clearTextCursors();
    selectNextArgument();
    return true;
}

bool WidgetTextEdit::applyMacroTrigger()
{
    for (const Macro &macro : MacroEngine::Instance.tabMacros()) {
        if (applyMacro(macro, false))
            return true;
    }
    return false;
}

#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>
#include <QVector>

class WidgetFile;

// A kind of link in the LaTeX source that Ctrl+hover underlines and Ctrl+click follows. The
// registry `Actions` holds one object of each kind; the first with a link under the mouse wins.
class AbstractTextAction : public QObject
{
    Q_OBJECT
public:
    // Follows the link at the cursor; true when it went somewhere.
    virtual bool execute(QTextCursor cursor, WidgetFile *widgetFile,
                         Qt::KeyboardModifiers modifiers) = 0;
    // A cursor selecting the link text under the cursor, or a null cursor.
    virtual QTextCursor linkAt(QTextCursor cursor, WidgetFile *widgetFile) = 0;

    static QTextCursor findLink(const QTextCursor &cursor, WidgetFile *widgetFile);
    static bool trigger(const QTextCursor &cursor, WidgetFile *widgetFile,
                        Qt::KeyboardModifiers modifiers);
    // Every regular-expression character of the text taken literally.
    static QString escapeRegExp(QString text);

    static QVector<AbstractTextAction *> Actions;

protected:
    // The block-relative bounds of the argument of `command` at the cursor (after its opening
    // brace up to its end); false when the cursor is not on such a command or argument.
    static bool findArgument(const QTextCursor &cursor, const QString &command, int *start,
                             int *end);
    static QTextCursor selectInBlock(const QTextCursor &cursor, int start, int end);
    // The selected argument of `command` at the cursor, or a null cursor.
    static QTextCursor argumentLink(const QTextCursor &cursor, const QString &command);
    // Makes `cursor` the selection of the main editor, or of the split editor, which is then
    // shown, when Shift is held.
    static void jumpTo(const QTextCursor &cursor, WidgetFile *widgetFile,
                       Qt::KeyboardModifiers modifiers);
};

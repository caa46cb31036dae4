#pragma once

#include "scriptfield.h"

#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QRegExp>
#include <QScriptEngine>
#include <QString>
#include <QTextCursor>
#include <QVector>

class ScriptCursor;
class WidgetTextEdit;

// The script engine of one editor: expands a macro's content (text parts become `write` calls,
// "<?" ... "?>" parts stay script code), makes fields of its placeholders and re-runs the script
// with the texts typed into the fields.
class ScriptEngine : public QScriptEngine
{
public:
    // A script running longer is stopped; events are processed while it runs.
    static constexpr int DefaultTimeLimit = 5000;
    static constexpr int ProcessEventsInterval = 100;

    ScriptEngine();
    ~ScriptEngine() override;

    void setEditor(WidgetTextEdit *editor);
    // False when the script was stopped or the editor went away while it ran: the caller
    // undoes the expansion's edits, if its editor still exists.
    bool runMacro(const QString &content, WidgetTextEdit *editor, const QVector<QString> &captures);
    // A stopped re-run undoes its own edits and the typing that started it.
    void reevaluate();
    void clearFields();
    int timeLimit() const { return _timeLimit; }
    void setTimeLimit(int milliseconds) { _timeLimit = milliseconds; }
    // The editor's destruction: deletes the engine now, or stops its script and deletes it once
    // the script has returned (events processed by a script may close the editor).
    void release();

    const QVector<ScriptField> &fields() const { return _fields; }
    QString script() const { return _script; }
    ScriptCursor *scriptCursor() const;
    // Held while the engine expands or re-evaluates; the editor's cursor handler only tries it.
    QMutex &writeLock() { return _guard; }

    // The script made from a macro's content.
    static QString generateScript(const QString &content);
    static QString escapeText(QString text);

    // Body of the script function `write`.
    void write(const QString &text);

private:
    bool expand(const QString &content, WidgetTextEdit *editor, const QVector<QString> &captures);
    void rerun();
    // Deletes a released engine once no script of it runs; true when it did.
    bool deleteIfReleased();
    void updateWindow();
    void declarePlaceholders();
    void updateFieldCursors();
    // False when the script ran past the time limit or the engine was released meanwhile.
    bool evaluateScript();
    void replaceFieldText(int index, const QString &text);
    void setFieldsFollowTyping(bool follow);
    static bool isScriptVariableName(const QString &name);
    QScriptValue wrap(QObject *object);

    WidgetTextEdit *_editor = nullptr;
    // The editor of the current expansion.
    QPointer<WidgetTextEdit> _target;
    QPointer<ScriptCursor> _scriptCursor;
    QString _script;
    QVector<QString> _captures;
    QVector<ScriptField> _fields;
    QMap<QString, QString> _fieldValues;
    // The expansion lies between the two anchors; `_startCursor` keeps its place when text is
    // inserted at it and `_endCursor` follows.
    QTextCursor _startCursor;
    QTextCursor _endCursor;
    // Re-entrancy guard, never waited for: a nested expansion does nothing.
    QMutex _guard;
    int _timeLimit = DefaultTimeLimit;
    bool _timedOut = false;
    bool _released = false;
    const QRegExp _placeholder;
    const QRegExp _marker;
};

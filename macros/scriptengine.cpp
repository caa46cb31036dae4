#include "scriptengine.h"

#include "scriptcursor.h"

#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <editor/widgettextedit.h>

#include <QApplication>
#include <QDebug>
#include <QScriptContext>
#include <QStringList>
#include <QTextDocument>
#include <QTimer>

namespace {

// Global names that placeholders must not replace, or the engine's own functions and objects
// would be lost for every later expansion.
const QStringList ReservedNames = {QStringLiteral("editor"), QStringLiteral("window"),
                                   QStringLiteral("cursor"), QStringLiteral("write"),
                                   QStringLiteral("debug"),  QStringLiteral("useEditor")};

// Script identifiers may hold letters of any script, as the script language allows.
bool isIdentifier(const QString &name)
{
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('_') || c == QLatin1Char('$') || c.isLetter() ||
            c.category() == QChar::Number_Letter)
            continue;
        if (i == 0)
            return false;
        switch (c.category()) {
        case QChar::Number_DecimalDigit:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Punctuation_Connector:
            continue;
        default:
            return false;
        }
    }
    return !name.isEmpty();
}

QString finalMarker(const QString &name)
{
    return QLatin1String("\\verb#{{") + name + QLatin1String("}}#");
}

QScriptValue writeFunction(QScriptContext *context, QScriptEngine *engine)
{
    static_cast<ScriptEngine *>(engine)->write(context->argument(0).toString());
    return engine->undefinedValue();
}

QScriptValue debugFunction(QScriptContext *context, QScriptEngine *engine)
{
    qDebug().noquote() << context->argument(0).toString();
    return engine->undefinedValue();
}

QScriptValue useEditorFunction(QScriptContext *context, QScriptEngine *engine)
{
    auto *editor = qobject_cast<WidgetTextEdit *>(context->argument(0).toQObject());
    ScriptCursor *cursor = static_cast<ScriptEngine *>(engine)->scriptCursor();
    if (editor && cursor)
        cursor->setEditor(editor);
    return engine->undefinedValue();
}

template <typename T> QScriptValue objectToScript(QScriptEngine *engine, T *const &object)
{
    return object ? engine->newQObject(object) : engine->nullValue();
}

// Script values are not converted back: a slot taking such a pointer receives null.
template <typename T> void objectFromScript(const QScriptValue &, T *&object)
{
    object = nullptr;
}

QTextCursor anchorAt(QTextDocument *document, int position, bool keepPositionOnInsert)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setKeepPositionOnInsert(keepPositionOnInsert);
    return cursor;
}

// Takes the guard without waiting and holds it to the end of the scope.
class GuardLock
{
public:
    explicit GuardLock(QMutex &guard)
        : _guard(guard)
        , _taken(guard.tryLock())
    {
    }
    ~GuardLock()
    {
        if (_taken)
            _guard.unlock();
    }
    bool taken() const { return _taken; }

private:
    QMutex &_guard;
    const bool _taken;
};

} // namespace

ScriptEngine::ScriptEngine()
    : _placeholder(QStringLiteral("\\$\\{([0-9]:){0,1}([^\\}]*)\\}"), Qt::CaseSensitive)
    , _marker(QStringLiteral("\\\\verb\\#\\{\\{([0-9]:){0,1}([^\\}]*)\\}\\}\\#"), Qt::CaseSensitive)
{
    globalObject().setProperty(QStringLiteral("write"), newFunction(writeFunction));
    globalObject().setProperty(QStringLiteral("debug"), newFunction(debugFunction));
    globalObject().setProperty(QStringLiteral("useEditor"), newFunction(useEditorFunction));
    // A script that never ends must not freeze the program: events go on while it runs, and the
    // time limit can stop it.
    setProcessEventsInterval(ProcessEventsInterval);
}

ScriptEngine::~ScriptEngine() = default;

// The editor may join its document after the binding, so `window` is set again before each run.
void ScriptEngine::updateWindow()
{
    WidgetFile *document = _editor ? _editor->widgetFile() : nullptr;
    globalObject().setProperty(QStringLiteral("window"),
                               wrap(document ? document->mainWindow() : nullptr));
}

ScriptCursor *ScriptEngine::scriptCursor() const
{
    return _scriptCursor;
}

QScriptValue ScriptEngine::wrap(QObject *object)
{
    return object ? newQObject(object) : nullValue();
}

void ScriptEngine::setEditor(WidgetTextEdit *editor)
{
    qRegisterMetaType<WidgetFile *>("WidgetFile*");
    qRegisterMetaType<WidgetTextEdit *>("WidgetTextEdit*");
    qScriptRegisterMetaType<WidgetFile *>(this, objectToScript<WidgetFile>,
                                          objectFromScript<WidgetFile>);
    qScriptRegisterMetaType<WidgetTextEdit *>(this, objectToScript<WidgetTextEdit>,
                                              objectFromScript<WidgetTextEdit>);
    _editor = editor;
    globalObject().setProperty(QStringLiteral("editor"), wrap(editor));
    updateWindow();
    auto *cursor = new ScriptCursor(editor);
    _scriptCursor = cursor;
    globalObject().setProperty(QStringLiteral("cursor"), wrap(cursor));
}

QString ScriptEngine::escapeText(QString text)
{
    static const QRegExp special(QStringLiteral("(\\\\|')"));
    text.replace(special, QStringLiteral("\\\\1"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // The other line terminators would end the script's string literal too (files written with
    // CR LF line ends keep their CRs).
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return text;
}

QString ScriptEngine::generateScript(const QString &content)
{
    QString script;
    QString text;
    const auto flush = [&script, &text] {
        if (text.isEmpty())
            return;
        script += QLatin1String("\nwrite('") + escapeText(text) + QLatin1String("');\n");
        text.clear();
    };
    bool code = false;
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        const QChar next = i + 1 < content.size() ? content.at(i + 1) : QChar();
        if (!code && c == QLatin1Char('<') && next == QLatin1Char('?')) {
            flush();
            code = true;
            ++i;
        } else if (code && c == QLatin1Char('?') && next == QLatin1Char('>')) {
            code = false;
            ++i;
        } else if (code) {
            script += c;
        } else {
            text += c;
        }
    }
    flush();
    return script;
}

bool ScriptEngine::isScriptVariableName(const QString &name)
{
    return isIdentifier(name) && !ReservedNames.contains(name);
}

void ScriptEngine::declarePlaceholders()
{
    for (int index = _placeholder.indexIn(_script); index >= 0;
         index = _placeholder.indexIn(_script, index + _placeholder.matchedLength())) {
        const QString name = _placeholder.cap(2);
        if (isScriptVariableName(name))
            globalObject().setProperty(name, QScriptValue(QString()));
    }
}

void ScriptEngine::release()
{
    _editor = nullptr;
    if (!isEvaluating()) {
        delete this;
        return;
    }
    _released = true;
    abortEvaluation();
}

bool ScriptEngine::deleteIfReleased()
{
    if (!_released || isEvaluating())
        return false;
    delete this;
    return true;
}

bool ScriptEngine::evaluateScript()
{
    _timedOut = false;
    // The timer fires while the engine processes events during the script.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &limit, [this, &limit] {
        if (!isEvaluating())
            return;
        // A dialog open above the script holds it up: that time is the user's, not the script's.
        if (QApplication::activeModalWidget()) {
            limit.start();
            return;
        }
        _timedOut = true;
        abortEvaluation();
    });
    limit.start(_timeLimit);
    evaluate(_script, QString(), 1);
    limit.stop();
    if (_released)
        return false;
    if (_timedOut) {
        clearExceptions();
        qDebug().noquote() << QLatin1String("Uncaught Exception : ") +
                                  QStringLiteral("Error: the script ran for more than %1 ms and "
                                                 "was stopped")
                                      .arg(_timeLimit);
        return false;
    }
    if (!hasUncaughtException())
        return true;
    const QString exception = uncaughtException().toString();
    clearExceptions();
    if (!exception.isEmpty())
        qDebug().noquote() << QLatin1String("Uncaught Exception : ") + exception;
    return true;
}

void ScriptEngine::write(const QString &text)
{
    if (!_scriptCursor)
        return;
    QTextCursor *cursor = _scriptCursor->textCursor();
    if (cursor->isNull())
        return;
    cursor->removeSelectedText();
    QString inserted = text;
    inserted.replace(_placeholder, QStringLiteral("\\verb#{{\\1\\2}}#"));

    // The text goes in piece by piece so that each marker's place in the document is known
    // exactly, whatever line breaks precede it.
    QTextDocument *document = cursor->document();
    int offset = 0;
    for (int index = _marker.indexIn(inserted); index >= 0;
         index = _marker.indexIn(inserted, offset)) {
        cursor->insertText(inserted.mid(offset, index - offset));
        const int start = cursor->position();
        const QString name = _marker.cap(2);
        const QString number = _marker.cap(1);
        offset = index + _marker.matchedLength();
        cursor->insertText(inserted.mid(index, offset - index));

        ScriptField field;
        field.beforeCursor = anchorAt(document, start, true);
        // Until the expansion is finished, later writes must not grow the field.
        field.afterCursor = anchorAt(document, cursor->position(), true);
        field.fieldCursor = anchorAt(document, start, false);
        field.fieldCursor.setPosition(cursor->position(), QTextCursor::KeepAnchor);
        field.name = name;
        field.number = number.isEmpty() ? 0 : number.left(1).toInt();
        _fields.append(field);
    }
    cursor->insertText(inserted.mid(offset));
}

void ScriptEngine::replaceFieldText(int index, const QString &text)
{
    ScriptField &field = _fields[index];
    const int start = field.start();
    const int oldEnd = field.end();
    QTextDocument *document = field.beforeCursor.document();
    // A field that starts right where this one ends would keep its start at this one's start
    // across the rewrite and so take in the new text; it is put back after it. A field that
    // ends where this one starts would stretch its selection over the new text; it is put
    // back before it.
    QVector<int> following;
    QVector<int> preceding;
    for (int other = 0; other < _fields.size(); ++other) {
        const ScriptField &next = _fields.at(other);
        if (other == index || next.beforeCursor.document() != document)
            continue;
        if (next.start() == oldEnd && next.end() > oldEnd)
            following << other;
        else if (next.end() == start && next.start() < start)
            preceding << other;
    }
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(oldEnd, QTextCursor::KeepAnchor);
    // Text that stays the same is not rewritten, so cursors placed inside it stay put.
    if (cursor.selectedText() != text)
        cursor.insertText(text);
    const int end = cursor.position();
    for (int other : qAsConst(following))
        _fields[other].beforeCursor.setPosition(end);
    for (int other : qAsConst(preceding)) {
        ScriptField &previous = _fields[other];
        previous.afterCursor.setPosition(start);
        previous.fieldCursor.setPosition(previous.start());
        previous.fieldCursor.setPosition(start, QTextCursor::KeepAnchor);
    }
    field.beforeCursor.setPosition(start);
    field.afterCursor.setPosition(end);
    field.fieldCursor.setPosition(start);
    field.fieldCursor.setPosition(end, QTextCursor::KeepAnchor);
}

void ScriptEngine::setFieldsFollowTyping(bool follow)
{
    for (ScriptField &field : _fields)
        field.afterCursor.setKeepPositionOnInsert(!follow);
}

void ScriptEngine::updateFieldCursors()
{
    // Text typed over a field starts at that field's start. A neighbour on its left ends
    // there too, and its selection stretches over the typed text: it is cut back.
    QVector<int> typedStarts;
    for (const ScriptField &field : qAsConst(_fields)) {
        if (!field.fieldCursor.hasSelection())
            typedStarts << field.start();
    }
    for (ScriptField &field : _fields) {
        // A field that was not typed over still selects its text; anchors that no longer fit
        // that selection (text typed at a neighbouring field's edge) are put back on it.
        if (field.fieldCursor.hasSelection()) {
            const int start = field.fieldCursor.selectionStart();
            int end = field.fieldCursor.selectionEnd();
            for (int typedStart : qAsConst(typedStarts)) {
                if (typedStart > start && typedStart < end)
                    end = typedStart;
            }
            if (end != field.fieldCursor.selectionEnd()) {
                field.fieldCursor.setPosition(start);
                field.fieldCursor.setPosition(end, QTextCursor::KeepAnchor);
            }
            if (field.end() - field.start() != end - start) {
                field.beforeCursor.setPosition(start);
                field.afterCursor.setPosition(end);
            }
            continue;
        }
        field.fieldCursor.setPosition(field.start());
        if (field.end() > field.start())
            field.fieldCursor.setPosition(field.end(), QTextCursor::KeepAnchor);
    }
}

void ScriptEngine::clearFields()
{
    _fields.clear();
}

bool ScriptEngine::runMacro(const QString &content, WidgetTextEdit *editor,
                            const QVector<QString> &captures)
{
    const bool finished = expand(content, editor, captures);
    return !deleteIfReleased() && finished;
}

bool ScriptEngine::expand(const QString &content, WidgetTextEdit *editor,
                          const QVector<QString> &captures)
{
    GuardLock guard(_guard);
    WidgetTextEdit *target = editor ? editor : _editor;
    if (!guard.taken() || !target)
        return true;
    _target = target;
    _fieldValues.clear();
    _captures = captures;
    _fields.clear();

    QTextCursor cursor = target->textCursor();
    cursor.removeSelectedText();
    if (_scriptCursor) {
        _scriptCursor->setEditor(target);
        _scriptCursor->setTextCursor(cursor);
    }
    _startCursor = anchorAt(cursor.document(), cursor.position(), true);
    _endCursor = anchorAt(cursor.document(), cursor.position(), false);

    _script = generateScript(content);
    updateWindow();
    declarePlaceholders();
    if (!evaluateScript()) {
        _fields.clear();
        return false;
    }

    for (int i = 0; i < _fields.size(); ++i) {
        const int number = _fields.at(i).number;
        if (number >= 1 && number < _captures.size() && !_captures.at(number).isEmpty())
            replaceFieldText(i, _captures.at(number));
        else
            replaceFieldText(i, finalMarker(_fields.at(i).name));
    }
    setFieldsFollowTyping(true);
    return true;
}

void ScriptEngine::reevaluate()
{
    rerun();
    deleteIfReleased();
}

void ScriptEngine::rerun()
{
    GuardLock guard(_guard);
    WidgetTextEdit *editor = _target;
    if (!guard.taken() || !editor || _startCursor.document() != editor->document())
        return;

    QTextCursor block = editor->textCursor();
    block.joinPreviousEditBlock();

    updateFieldCursors();
    const int position = editor->textCursor().position();
    _fieldValues.clear();
    QStringList activeNames;
    for (const ScriptField &field : qAsConst(_fields)) {
        QString text = field.fieldCursor.selectedText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        // A field still showing its own placeholder holds no typed text.
        if (!text.isEmpty() && text != finalMarker(field.name)) {
            if (isScriptVariableName(field.name))
                globalObject().setProperty(field.name, QScriptValue(text));
            _fieldValues.insert(field.name, text);
        }
        if (position == field.end() && !activeNames.contains(field.name))
            activeNames << field.name;
    }

    QTextCursor expansion(_startCursor.document());
    expansion.setPosition(_startCursor.position());
    expansion.setPosition(_endCursor.position(), QTextCursor::KeepAnchor);
    expansion.removeSelectedText();
    editor->setTextCursor(expansion);

    _fields.clear();
    if (_scriptCursor) {
        _scriptCursor->setEditor(editor);
        _scriptCursor->setTextCursor(expansion);
    }
    updateWindow();
    if (!evaluateScript()) {
        _fields.clear();
        if (_released || !_target)
            return;
        block.endEditBlock();
        // The joined step holds the typing, the removed expansion and the script's writes.
        editor->undo();
        editor->clearTextCursors();
        editor->setScriptRunning(false);
        return;
    }
    editor->clearTextCursors();

    for (int i = 0; i < _fields.size(); ++i) {
        const QString &name = _fields.at(i).name;
        replaceFieldText(i, _fieldValues.contains(name) ? _fieldValues.value(name)
                                                        : finalMarker(name));
    }
    setFieldsFollowTyping(true);

    bool first = true;
    for (const ScriptField &field : qAsConst(_fields)) {
        if (!activeNames.contains(field.name) ||
            field.beforeCursor.document() != editor->document())
            continue;
        // A field showing its placeholder is selected whole, so that the next key replaces it
        // instead of typing after it.
        QTextCursor cursor(editor->document());
        const bool showsMarker = !_fieldValues.contains(field.name);
        cursor.setPosition(showsMarker ? field.start() : field.end());
        if (showsMarker)
            cursor.setPosition(field.end(), QTextCursor::KeepAnchor);
        if (first)
            editor->setTextCursor(cursor);
        else
            editor->addTextCursor(cursor);
        first = false;
    }

    block.endEditBlock();
    editor->onCursorPositionChange();
}

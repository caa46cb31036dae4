/*
 * Tests the engine that expands macros in a text editor: the script generated from macro content,
 * the fields left by placeholders and their re-runs, the objects scripts can use, and the time
 * limit. Each test works on a fresh editor without a window and on that editor's own engine. Some
 * tests expand content directly with runMacro; others go through applyMacro, which can refuse a
 * macro whose pattern does not match and which selects a field for typing. Typing is done either
 * by helpers that edit through cursors and then call reevaluate themselves, or by key events that
 * pass through the editor. Expected debug output is announced before the script runs, because Qt
 * Test fails a test whose announced message never comes.
 */
#include <app/widgetfile.h>
#include <editor/widgettextedit.h>
#include <macros/macro.h>
#include <macros/scriptcursor.h>
#include <macros/scriptengine.h>

#include <QDialog>
#include <QMetaMethod>
#include <QScriptValue>
#include <QtTest>

#include "macrofixture.h"

// Qt marks QXmlInputSource, used below, as deprecated; this silences the warnings up to the end of
// the file.
QT_WARNING_DISABLE_DEPRECATED

namespace {

// A macro as shipped in the program's resources.
Macro shippedMacro(const QString &name)
{
    // The name may hold a folder, as in "Document/simple document", which becomes part of the
    // resource path.
    QFile file(":/data/macros/" + name + ".vellumora-macro");
    // A missing file, like one that does not parse, gives a default Macro, so the caller's first
    // check on its pattern or content fails.
    if (!file.open(QIODevice::ReadOnly))
        return Macro();
    QXmlInputSource source(&file);
    Macro macro;
    return parseMacro(&source, name, &macro) ? macro : Macro();
}

// leftWord is the pattern for the text by the caret, and its groups fill numbered placeholders:
// group 1 goes to ${1:x}. The pattern ".*" has no group and also accepts empty text.
Macro makeMacro(const QString &leftWord, const QString &content)
{
    Macro macro;
    macro.name = "m";
    macro.leftWord = leftWord;
    macro.content = content;
    return macro;
}

// Types as the editor does while a macro is live: at the main cursor, then at each extra
// cursor joined into one undo step, then the engine re-runs the macro.
void typeText(WidgetTextEdit &editor, const QString &text)
{
    // Works on a copy of the main cursor, so the editor's own cursor has to be set from it
    // afterwards. insertText first removes a selection, which is how typing replaces a selected
    // marker.
    QTextCursor cursor = editor.textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    // Joining the previous block makes the twin edits part of the main cursor's undo step;
    // otherwise one undo would take back only one of the fields.
    for (QTextCursor extra : editor.textCursors()) {
        extra.joinPreviousEditBlock();
        extra.insertText(text);
        extra.endEditBlock();
    }
    editor.setTextCursor(cursor);
    // Must come after the extra cursors have typed: before that the fields of one name differ, and
    // the engine would have to choose between old and new text.
    editor.scriptEngine()->reevaluate();
}

// The counterpart of typeText for one Backspace, with the same edit blocks. With a selection,
// deletePreviousChar removes the whole selection and not one character.
void backspace(WidgetTextEdit &editor)
{
    QTextCursor cursor = editor.textCursor();
    cursor.beginEditBlock();
    cursor.deletePreviousChar();
    cursor.endEditBlock();
    for (QTextCursor extra : editor.textCursors()) {
        extra.joinPreviousEditBlock();
        extra.deletePreviousChar();
        extra.endEditBlock();
    }
    editor.setTextCursor(cursor);
    editor.scriptEngine()->reevaluate();
}

// Gives the extra cursors in the editor's order; the main cursor is not among them, so a field
// without a twin gives an empty list.
QList<int> extraCursorPositions(const WidgetTextEdit &editor)
{
    QList<int> positions;
    for (const QTextCursor &cursor : editor.textCursors())
        positions << cursor.position();
    return positions;
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so a time limit or
// script global set in one does not reach the next.
class TestScriptEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void generatedScript_data();
    void generatedScript();
    void expansion_data();
    void expansion();
    void fields();
    void placeholderNamesNeverRunAsScript();
    void reservedNamesStayGlobals();
    void unicodePlaceholderNames();
    void guardedByWriteLock();
    void scriptCursorSlots();
    void scriptCursor();
    void useEditor();
    void scriptGlobals();
    void scriptValuesNotConverted();
    void liveFieldsFollowTyping();
    void liveFieldOneUndo();
    void typedTextStaysText();
    void deletedFieldShowsMarker();
    void laterFieldWins();
    void adjacentFieldsKeepTheirText();
    void typingInRightAdjacentField();
    void adjacentCapturedFields();
    void fieldShowingMarkerHoldsNoText();
    void insertBeginEnd();
    void retypingEmptiedField();
    void wrapBeginEnd();
    void simpleDocument();
    void runawayScriptStopped_data();
    void runawayScriptStopped();
    void runawayRerunStopped();
    void secondMacroBlockedDuringScript();
    void editorClosedDuringScript();
    void dialogTimeNotCounted();

private:
    std::unique_ptr<WidgetTextEdit> _editor;
};

void TestScriptEngine::init()
{
    _editor.reset(new WidgetTextEdit(nullptr));
    _editor->setPlainText(QString());
}

void TestScriptEngine::cleanup()
{
    // Does nothing when the test has already destroyed the editor, as editorClosedDuringScript
    // does.
    _editor.reset();
}

// Each row pairs content with the exact script made from it: text becomes a write call on a line
// of its own, code between the marks is copied unchanged. So a<?b?>c gives write('a'); then b,
// then write('c');.
void TestScriptEngine::generatedScript_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("script");
    QTest::newRow("text only") << "abc"
                               << "\nwrite('abc');\n";
    // Empty content gives an empty script and not a write call with an empty string.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("code first") << "<?x = 1;?>abc"
                                << "x = 1;\nwrite('abc');\n";
    QTest::newRow("text, code, text") << "a<?b?>c"
                                      << "\nwrite('a');\nb\nwrite('c');\n";
    // The C++ literals double the backslashes. The content is a, backslash, b, quote, c, line
    // break, d; in the script the backslash and the quote each gain a backslash and the line break
    // becomes \n.
    QTest::newRow("escapes") << "a\\b'c\nd"
                             << "\nwrite('a\\\\b\\'c\\nd');\n";
    // JavaScript counts a carriage return and U+2028 as line ends too, so either would break the
    // string literal if it were copied raw.
    QTest::newRow("other line terminators")
        << QString::fromUtf8("a\r\nb\u2028c") << "\nwrite('a\\r\\nb\\u2028c');\n";
    QTest::newRow("double quote unchanged") << "say \"hi\""
                                            << "\nwrite('say \"hi\"');\n";
    QTest::newRow("closing mark in text") << "a?>b"
                                          << "\nwrite('a?>b');\n";
    // Inside code the opening mark means nothing; only the closing mark ends the part.
    QTest::newRow("opening mark in code") << "<?a<?b?>"
                                          << "a<?b";
    // No separator is put between two code parts, so a and b run together as "ab". The row
    // "adjacent code parts join" in expansion_data shows what that means for statements.
    QTest::newRow("adjacent code parts") << "<?a?><?b?>"
                                         << "ab";
    // Code without a closing mark reaches to the end of the content.
    QTest::newRow("open code part") << "x<?y;"
                                    << "\nwrite('x');\ny;";
    QTest::newRow("lone marks") << "a<b?c"
                                << "\nwrite('a<b?c');\n";
    QTest::newRow("code keeps escapes") << "<?write('\\\\x\\n');?>"
                                        << "write('\\\\x\\n');";
}

void TestScriptEngine::generatedScript()
{
    QFETCH(QString, content);
    QFETCH(QString, script);
    QCOMPARE(ScriptEngine::generateScript(content), script);
}

// The content is expanded between X and Y, so an expected text also shows that nothing around the
// caret was touched. Captures are indexed from 0, the whole match, with the groups from 1 on; the
// last column is the one debug message expected, or empty for none.
void TestScriptEngine::expansion_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("captures");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("debug");

    QTest::newRow("text exactly") << "a\\b 'q' \"d\"\n\tx" << QStringList()
                                  << "Xa\\b 'q' \"d\"\n\txY"
                                  << "";
    // The document holds one line break for each CR LF pair, so no carriage return comes back.
    QTest::newRow("CR LF line ends")
        << "a\r\n${f}\r\nb" << QStringList() << "Xa\n" + fieldMarker("f") + "\nbY"
        << "";
    QTest::newRow("empty content") << "" << QStringList() << "XY"
                                   << "";
    QTest::newRow("closing mark in text") << "a ?> b" << QStringList() << "Xa ?> bY"
                                          << "";
    QTest::newRow("placeholder") << "\\section{${name}}" << QStringList()
                                 << "X\\section{" + fieldMarker("name") + "}Y"
                                 << "";
    // Number 1 takes captures[1], "itemize"; the "w" at index 0 is the whole match.
    QTest::newRow("numbered, captured")
        << "<${1:env}>" << QStringList({"w", "itemize"}) << "X<itemize>Y"
        << "";
    // An empty capture counts as none: the field shows its marker, so the user still has something
    // to fill in.
    QTest::newRow("numbered, empty capture")
        << "<${1:env}>" << QStringList({"", ""}) << "X<" + fieldMarker("env") + ">Y"
        << "";
    // Two captures end at index 1, so number 2 has none and must not be read past the end.
    QTest::newRow("numbered past the captures")
        << "<${2:env}>" << QStringList({"w", "c"}) << "X<" + fieldMarker("env") + ">Y"
        << "";
    QTest::newRow("adjacent fields, first captured")
        << "<${1:env}${b}>" << QStringList({"w", "cap"}) << "X<cap" + fieldMarker("b") + ">Y"
        << "";
    // Three fields without text between them keep apart: "A" and "C" fill the outer ones, while
    // the empty capture leaves the marker of b in the middle.
    QTest::newRow("adjacent fields, both captured")
        << "${1:a}${2:b}${3:c}" << QStringList({"w", "A", "", "C"})
        << "XA" + fieldMarker("b") + "CY"
        << "";
    // 0 is also the number of a field without one, as the test of the fields shows, so the whole
    // match never fills it.
    QTest::newRow("number 0 never captured")
        << "<${0:env}>" << QStringList({"w", "c"}) << "X<" + fieldMarker("env") + ">Y"
        << "";
    QTest::newRow("no number never captured")
        << "<${env}>" << QStringList({"w", "c"}) << "X<" + fieldMarker("env") + ">Y"
        << "";
    // The variable exists before its placeholder is written and holds an empty string, not the
    // marker text. That gives "[]" and no reference error.
    QTest::newRow("variable empty at expansion")
        << "<?write('[' + name + ']');?>${name}" << QStringList()
        << "X[]" + fieldMarker("name") + "Y"
        << "";
    // write looks for placeholders in what it is given, also when code calls it, whereas
    // cursor.insertText in the next row does not.
    QTest::newRow("code writes placeholder")
        << "<?write('${a} ' + 1);?>" << QStringList() << "X" + fieldMarker("a") + " 1Y"
        << "";
    QTest::newRow("insertText stays literal")
        << "<?cursor.insertText('${a}');?>" << QStringList() << "X${a}Y"
        << "";
    // The text and the field written before the exception stay, and the "b" after it is never
    // reached.
    QTest::newRow("exception keeps earlier text")
        << "a${f}<?throw 'boom';?>b" << QStringList() << "Xa" + fieldMarker("f") + "Y"
        << "Uncaught Exception : boom";
    // Text and code form one script, so a syntax error anywhere keeps all of it from running.
    QTest::newRow("syntax error") << "<?a b?>" << QStringList() << "XY"
                                  << "Uncaught Exception : SyntaxError: Parse error";
    // The parts join to "var a = 1var b = 2", which does not parse, so even the x after them is
    // not written.
    QTest::newRow("adjacent code parts join")
        << "<?var a = 1?><?var b = 2?>x" << QStringList() << "XY"
        << "Uncaught Exception : SyntaxError: Parse error";
    QTest::newRow("open code part runs to the end") << "<?write('z')" << QStringList() << "XzY"
                                                    << "";
    QTest::newRow("debug") << "<?debug('hello ' + 2);?>" << QStringList() << "XY"
                           << "hello 2";
}

void TestScriptEngine::expansion()
{
    QFETCH(QString, content);
    QFETCH(QStringList, captures);
    QFETCH(QString, expected);
    QFETCH(QString, debug);
    _editor->setPlainText("XY");
    QTextCursor cursor = _editor->textCursor();
    cursor.setPosition(1);
    _editor->setTextCursor(cursor);
    // Announced only for rows that expect output, since an announced message that stays away is a
    // failure.
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    _editor->scriptEngine()->runMacro(content, _editor.get(), captures.toVector());
    QCOMPARE(_editor->toPlainText(), expected);
}

void TestScriptEngine::fields()
{
    _editor->setPlainText("ab\ncd");
    QTextCursor cursor = _editor->textCursor();
    // Selects "b", the line break and "c", positions 1 to 4; the expansion replaces the selection
    // and leaves "a" and "d" around it.
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    _editor->setTextCursor(cursor);
    ScriptEngine *engine = _editor->scriptEngine();
    engine->runMacro("${1:x}\n-${y}-<?write('${2:z}');?>", _editor.get(), {"m", "cap"});
    const QString expected = "acap\n-" + fieldMarker("y") + "-" + fieldMarker("z") + "d";
    QCOMPARE(_editor->toPlainText(), expected);
    // The script keeps the placeholders as they are written in the content; they are resolved when
    // write runs and not when the script is generated.
    QCOMPARE(engine->script(), QString("\nwrite('${1:x}\\n-${y}-');\nwrite('${2:z}');"));
    const QVector<ScriptField> &fields = engine->fields();
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(0).name, QString("x"));
    QCOMPARE(fields.at(0).number, 1);
    // A captured field selects the filled-in text, without a marker. The list follows the order of
    // writing, whether text or code wrote the placeholder.
    QCOMPARE(fields.at(0).fieldCursor.selectedText(), QString("cap"));
    QCOMPARE(fields.at(1).name, QString("y"));
    QCOMPARE(fields.at(1).number, 0);
    QCOMPARE(fields.at(1).fieldCursor.selectedText(), fieldMarker("y"));
    // "a" is at 0, "cap" at 1 to 3, the line break at 4 and the dash at 5, so y starts at 6.
    QCOMPARE(fields.at(1).start(), 6);
    QCOMPARE(fields.at(2).number, 2);
    // Only index 1 is filled in the captures, so number 2 shows its marker.
    QCOMPARE(fields.at(2).fieldCursor.selectedText(), fieldMarker("z"));
    // The last field ends just before the "d" that closes the text.
    QCOMPARE(fields.at(2).end(), expected.size() - 1);
    engine->clearFields();
    QVERIFY(engine->fields().isEmpty());
}

// The name looks like statements that would define b and write a word. If it were pasted into the
// script, b would not be undefined and the word would show up in the text.
void TestScriptEngine::placeholderNamesNeverRunAsScript()
{
    ScriptEngine *engine = _editor->scriptEngine();
    const QString name = "a=1;write('INJECTED');var b";
    engine->runMacro("${" + name + "}<?write(typeof b);?>", _editor.get(), {});
    QCOMPARE(_editor->toPlainText(), fieldMarker(name) + "undefined");
}

// Globals outlive one expansion. Were a placeholder named cursor allowed to set the global of that
// name, the second script would find a string where it calls the cursor's toString.
void TestScriptEngine::reservedNamesStayGlobals()
{
    ScriptEngine *engine = _editor->scriptEngine();
    engine->runMacro("${write}${cursor}${editor}", _editor.get(), {});
    _editor->setPlainText(QString());
    engine->runMacro("<?write(cursor.toString());?>ok", _editor.get(), {});
    QCOMPARE(_editor->toPlainText(), QString("Cursorok"));
}

// A name with an accented letter has to work both as a placeholder and as a script variable, and
// typing into the field must update that variable.
void TestScriptEngine::unicodePlaceholderNames()
{
    QVERIFY(
        _editor->applyMacro(makeMacro(".*", "${Équation}<?write('[' + Équation + ']');?>"), true));
    QCOMPARE(_editor->toPlainText(), fieldMarker("Équation") + "[]");
    typeText(*_editor, "é");
    QCOMPARE(_editor->toPlainText(), QString("é[é]"));
}

// While the lock is held, runMacro and reevaluate return without touching text or fields, which
// keeps a run from starting inside another. That tryLock succeeds also shows that the first
// expansion gave the lock back.
void TestScriptEngine::guardedByWriteLock()
{
    ScriptEngine *engine = _editor->scriptEngine();
    engine->runMacro("${a}b", _editor.get(), {});
    const QString text = _editor->toPlainText();
    QVERIFY(engine->writeLock().tryLock());
    engine->runMacro("nested", _editor.get(), {});
    engine->reevaluate();
    // Released before the checks, because a failing QCOMPARE leaves the function at once and would
    // leave the lock held.
    engine->writeLock().unlock();
    QCOMPARE(_editor->toPlainText(), text);
    QCOMPARE(engine->fields().size(), 1);
}

// Pins down what scripts can call on the cursor. The order counts as well: the first 20 slots
// follow QTextCursor::MoveOperation from Start, value 1, to WordRight, value 20, so moving a
// declaration breaks the loop below.
void TestScriptEngine::scriptCursorSlots()
{
    const QStringList expected = {"moveStart()",
                                  "moveUp()",
                                  "moveStartOfLine()",
                                  "moveStartOfBlock()",
                                  "moveStartOfWord()",
                                  "movePreviousBlock()",
                                  "movePreviousCharacter()",
                                  "movePreviousWord()",
                                  "moveLeft()",
                                  "moveWordLeft()",
                                  "moveEnd()",
                                  "moveDown()",
                                  "moveEndOfLine()",
                                  "moveEndOfWord()",
                                  "moveEndOfBlock()",
                                  "moveNextBlock()",
                                  "moveNextCharacter()",
                                  "moveNextWord()",
                                  "moveRight()",
                                  "moveWordRight()",
                                  "apply()",
                                  "update()",
                                  "setTextCursor(QTextCursor)",
                                  "insertText(QString)",
                                  "toString()"};
    const QMetaObject &meta = ScriptCursor::staticMetaObject;
    QStringList signatures;
    // Starting at methodOffset leaves out what is inherited from QObject, so a signal or an extra
    // slot added to the class shows up here.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        QCOMPARE(meta.method(i).methodType(), QMetaMethod::Slot);
        QCOMPARE(meta.method(i).access(), QMetaMethod::Public);
        signatures << QString::fromLatin1(meta.method(i).methodSignature());
    }
    QCOMPARE(signatures, expected);
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 1);
    const QMetaProperty position = meta.property(meta.propertyOffset());
    QCOMPARE(position.name(), "position");
    QVERIFY(position.isWritable());

    // Move slot i moves by the operation of value i + 1, dropping any selection.
    _editor->setPlainText("alpha beta\ngamma delta");
    ScriptCursor *cursor = _editor->scriptEngine()->scriptCursor();
    for (int i = 0; i < 20; ++i) {
        QTextCursor reference(_editor->document());
        // The anchor at 13 lies in the second line and the caret at 8 in the first, so a move that
        // kept the selection would be noticed.
        reference.setPosition(13);
        reference.setPosition(8, QTextCursor::KeepAnchor);
        // The script cursor takes the selection before the reference moves, so both start from the
        // same place.
        cursor->setTextCursor(reference);
        reference.movePosition(QTextCursor::MoveOperation(i + 1));
        QVERIFY(meta.method(meta.methodOffset() + i).invoke(cursor));
        QCOMPARE(cursor->textCursor()->position(), reference.position());
        QVERIFY(!cursor->textCursor()->hasSelection());
    }

    // A move that cannot be made in the first block still drops the selection.
    for (const char *slot : {"movePreviousBlock", "moveUp"}) {
        QTextCursor selection(_editor->document());
        selection.setPosition(1);
        selection.setPosition(4, QTextCursor::KeepAnchor);
        cursor->setTextCursor(selection);
        QVERIFY(QMetaObject::invokeMethod(cursor, slot));
        QVERIFY2(!cursor->textCursor()->hasSelection(), slot);
    }
}

// The script's cursor and the editor's caret are two things: setting cursor.position moves only
// the first, apply carries it over to the editor, and update fetches the editor's caret back.
void TestScriptEngine::scriptCursor()
{
    _editor->setPlainText("0123456789");
    QTextCursor user = _editor->textCursor();
    user.setPosition(4);
    _editor->setTextCursor(user);
    ScriptEngine *engine = _editor->scriptEngine();
    // The script starts at the caret, 4, and stands at 6 after "ab" has been written.
    QTest::ignoreMessage(QtDebugMsg, "4");
    QTest::ignoreMessage(QtDebugMsg, "6");
    QTest::ignoreMessage(QtDebugMsg, "Cursor");
    engine->runMacro("<?debug(cursor.position);?>ab<?debug(cursor.position); cursor.position = 1;"
                     "debug(cursor.toString());?>",
                     _editor.get(), {});
    QCOMPARE(_editor->toPlainText(), QString("0123ab456789"));
    // The editor's caret follows the written text to 6 and ignores the position 1 that the script
    // set last.
    QCOMPARE(_editor->textCursor().position(), 6);
    QCOMPARE(engine->scriptCursor()->position(), 1);

    engine->runMacro("<?cursor.position = 2; cursor.apply();?>", _editor.get(), {});
    QCOMPARE(_editor->textCursor().position(), 2);
    engine->runMacro("<?cursor.moveEnd(); cursor.update();?>x", _editor.get(), {});
    // moveEnd goes to the end of the text, but update returns the cursor to the caret at 2, so the
    // x lands between "1" and "2".
    QCOMPARE(_editor->toPlainText(), QString("01x23ab456789"));
}

// Redirects writing to another editor during a script. The global named editor still means the
// engine's own editor, which the script checks by reading "own1" after the switch.
void TestScriptEngine::useEditor()
{
    WidgetTextEdit other(nullptr);
    other.setPlainText("other");
    ScriptEngine *engine = _editor->scriptEngine();
    // newQObject does not take ownership by default, so the script engine will not delete an
    // editor that lives on the stack.
    engine->globalObject().setProperty("ed", engine->newQObject(&other));
    engine->globalObject().setProperty("notAnEditor", engine->newQObject(this));
    _editor->setPlainText("own");
    _editor->moveCursor(QTextCursor::End);
    QTest::ignoreMessage(QtDebugMsg, "true");
    // An argument that is no editor is ignored, and the "1" still goes to the engine's own text.
    // The moveEnd is needed because the other editor's caret starts at 0.
    engine->runMacro("<?useEditor(notAnEditor); write('1'); useEditor(ed); cursor.moveEnd();"
                     "debug(editor.plainText == 'own1');?>${f}",
                     _editor.get(), {});
    QCOMPARE(_editor->toPlainText(), QString("own1"));
    QCOMPARE(other.toPlainText(), "other" + fieldMarker("f"));

    // The next expansion writes to the engine's own editor again.
    engine->runMacro("2", _editor.get(), {});
    QCOMPARE(_editor->toPlainText(), QString("own12"));

    // A closed editor is never written to.
    {
        // The editor is destroyed at the end of this block while it is still the engine's target.
        // The three calls after it must then write nowhere, not even to the engine's own editor.
        WidgetTextEdit closing(nullptr);
        engine->globalObject().setProperty("closing", engine->newQObject(&closing));
        engine->runMacro("<?useEditor(closing);?>", _editor.get(), {});
    }
    ScriptCursor *cursor = engine->scriptCursor();
    cursor->insertText("ignored");
    cursor->apply();
    engine->write("${x}");
    QCOMPARE(_editor->toPlainText(), QString("own12"));
}

// The globals are there as soon as the engine is, before a macro has run. Slots meant for scripts
// show up as functions on the editor, and correctWord is not among them.
void TestScriptEngine::scriptGlobals()
{
    ScriptEngine *engine = _editor->scriptEngine();
    QCOMPARE(engine->evaluate("typeof write + typeof debug + typeof useEditor").toString(),
             QString("functionfunctionfunction"));
    QCOMPARE(
        engine->evaluate("editor.stopScriptEvaluation && editor.addTextCursor ? 1 : 0").toInt32(),
        1);
    QCOMPARE(engine->evaluate("typeof editor.correctWord").toString(), QString("undefined"));
    QCOMPARE(engine->evaluate("cursor.toString()").toString(), QString("Cursor"));
    // An editor outside any document has no window.
    QVERIFY(engine->evaluate("window").isNull());
    _editor->setPlainText("text");
    QCOMPARE(engine->evaluate("editor.plainText").toString(), QString("text"));
}

// An editor becomes a wrapped object on its way into a script, but casting a script value back to
// a pointer gives null. A slot called from a script must therefore expect null for such an
// argument.
void TestScriptEngine::scriptValuesNotConverted()
{
    ScriptEngine *engine = _editor->scriptEngine();
    const QScriptValue wrapped = engine->toScriptValue(_editor.get());
    QVERIFY(wrapped.isQObject());
    QCOMPARE(wrapped.toQObject(), _editor.get());
    QVERIFY(wrapped.property("stopScriptEvaluation").isFunction());
    // A script value handed where an editor or a document pointer is expected gives none.
    QCOMPARE(qscriptvalue_cast<WidgetTextEdit *>(engine->globalObject().property("editor")),
             static_cast<WidgetTextEdit *>(nullptr));
    QCOMPARE(qscriptvalue_cast<WidgetFile *>(engine->globalObject().property("editor")),
             static_cast<WidgetFile *>(nullptr));
}

void TestScriptEngine::liveFieldsFollowTyping()
{
    _editor->setPlainText("x");
    _editor->moveCursor(QTextCursor::End);
    // The trailing code writes the length of env, so the last character shows whether the script
    // ran again: 0 at first, then 1, then 3.
    const Macro macro = makeMacro(".*", "<${1:env}|${b}|${1:env}><?write(env.length);?>");
    QVERIFY(_editor->applyMacro(macro, false));
    const QString start =
        "x<" + fieldMarker("env") + "|" + fieldMarker("b") + "|" + fieldMarker("env") + ">0";
    QCOMPARE(_editor->toPlainText(), start);
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("env"));
    // The second env field gets an extra cursor, so one keystroke changes both.
    QCOMPARE(_editor->textCursors().size(), 1);

    typeText(*_editor, "a");
    QCOMPARE(_editor->toPlainText(), "x<a|" + fieldMarker("b") + "|a>1");
    // In "x<a" the caret stands after the third character. The twin ends after "x<a|", the marker
    // of b, "|" and "a", which is 4 + 2 characters plus the marker.
    QCOMPARE(_editor->textCursor().position(), 3);
    QCOMPARE(extraCursorPositions(*_editor), QList<int>({6 + fieldMarker("b").size()}));

    typeText(*_editor, "bc");
    QCOMPARE(_editor->toPlainText(), "x<abc|" + fieldMarker("b") + "|abc>3");
    QCOMPARE(_editor->textCursor().position(), 5);
    QCOMPARE(extraCursorPositions(*_editor), QList<int>({10 + fieldMarker("b").size()}));
    // A re-run replaces the fields and does not add to them: there are three placeholders and
    // still three fields.
    QCOMPARE(_editor->scriptEngine()->fields().size(), 3);
}

void TestScriptEngine::liveFieldOneUndo()
{
    // One name fills two fields and is written by code as well, so an undo that took back only
    // part of a re-expansion would show as text that does not agree.
    const Macro macro = makeMacro(".*", "\\begin{${env}}<?write(env);?>\\end{${env}}");
    QVERIFY(_editor->applyMacro(macro, true));
    const QString expanded = _editor->toPlainText();
    QCOMPARE(expanded, "\\begin{" + fieldMarker("env") + "}\\end{" + fieldMarker("env") + "}");
    typeText(*_editor, "x");
    QCOMPARE(_editor->toPlainText(), QString("\\begin{x}x\\end{x}"));
    typeText(*_editor, "y");
    QCOMPARE(_editor->toPlainText(), QString("\\begin{xy}xy\\end{xy}"));
    // Three undos take back the "y" with its re-expansion, then the "x" with its own, then the
    // macro itself.
    _editor->document()->undo();
    QCOMPARE(_editor->toPlainText(), QString("\\begin{x}x\\end{x}"));
    _editor->document()->undo();
    QCOMPARE(_editor->toPlainText(), expanded);
    _editor->document()->undo();
    QCOMPARE(_editor->toPlainText(), QString());
}

// What is typed reaches the script as the value of a variable and not as source, so quotes, a
// backslash, a line break and something that reads like a call come out unchanged in all three
// places.
void TestScriptEngine::typedTextStaysText()
{
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}=<?write(a);?>;${a}"), true));
    const QString typed = "\"; window.close(); \" \\ ' \n";
    typeText(*_editor, typed);
    QCOMPARE(_editor->toPlainText(), typed + "=" + typed + ";" + typed);
}

void TestScriptEngine::deletedFieldShowsMarker()
{
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}|${a}|<?write(a);?>"), true));
    typeText(*_editor, "q");
    QCOMPARE(_editor->toPlainText(), QString("q|q|q"));
    backspace(*_editor);
    // Emptying the field brings the marker back in both places, while the "q" written by the code
    // stays as the last run left it.
    QCOMPARE(_editor->toPlainText(), fieldMarker("a") + "|" + fieldMarker("a") + "|q");
}

// Text typed at the edge between two fields belongs to the field typed in only.
void TestScriptEngine::adjacentFieldsKeepTheirText()
{
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}${b}|${a}<?write('[' + b + ']');?>"), true));
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("a"));
    typeText(*_editor, "x");
    QCOMPARE(_editor->toPlainText(), "x" + fieldMarker("b") + "|x[]");
    // The caret now stands exactly where a ends and b begins, so this character could be counted
    // to either. The "[]" shows that b has received nothing.
    typeText(*_editor, "y");
    QCOMPARE(_editor->toPlainText(), "xy" + fieldMarker("b") + "|xy[]");
    QCOMPARE(_editor->textCursor().position(), 2);
    backspace(*_editor);
    QCOMPARE(_editor->toPlainText(), "x" + fieldMarker("b") + "|x[]");
}

// Text typed into the right one of two adjacent fields stays out of the left one.
void TestScriptEngine::typingInRightAdjacentField()
{
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}${b}|${b}"), true));
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("a"));
    // Tab goes on to the next field, and the second b gets the extra cursor; the key events pass
    // through the editor's own handling and not through typeText.
    QTest::keyClick(_editor.get(), Qt::Key_Tab);
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("b"));
    QCOMPARE(_editor->textCursors().size(), 1);
    QTest::keyClicks(_editor.get(), "YZ");
    QCOMPARE(_editor->toPlainText(), fieldMarker("a") + "YZ|YZ");
    // The left field still shows its whole marker, so the caret is two characters behind it.
    QCOMPARE(_editor->textCursor().position(), fieldMarker("a").size() + 2);
}

// A capture filled into the right one of two adjacent fields stays out of the left one.
void TestScriptEngine::adjacentCapturedFields()
{
    _editor->setPlainText("p:q");
    _editor->selectAll();
    // The groups capture "p" and "q". Both fields are then filled, so the selection goes to c, the
    // first field still showing a marker.
    QVERIFY(_editor->applyMacro(makeMacro("(\\w):(\\w)", "${1:a}${2:b} ${c}|${c}"), false));
    QCOMPARE(_editor->toPlainText(), "pq " + fieldMarker("c") + "|" + fieldMarker("c"));
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("c"));
    typeText(*_editor, "Z");
    // The re-run after typing still has the captures, so "p" and "q" stay in their fields.
    QCOMPARE(_editor->toPlainText(), QString("pq Z|Z"));
}

void TestScriptEngine::laterFieldWins()
{
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}|${a}"), true));
    typeText(*_editor, "first");
    // Type only in the second field, without its twin cursor.
    _editor->clearTextCursors();
    QTextCursor cursor = _editor->textCursor();
    // Behind "first|first" at 11. The fields now differ, "first" against "first2", and the text of
    // the later one is taken for both.
    cursor.setPosition(_editor->toPlainText().size());
    cursor.insertText("2");
    _editor->setTextCursor(cursor);
    _editor->scriptEngine()->reevaluate();
    QCOMPARE(_editor->toPlainText(), QString("first2|first2"));
    // The cursor goes to the first field of the name typed in, the twin gets an extra cursor.
    QCOMPARE(_editor->textCursor().position(), 6);
    // The second field ends at 6 + 1 + 6 = 13.
    QCOMPARE(extraCursorPositions(*_editor), QList<int>({13}));
}

void TestScriptEngine::fieldShowingMarkerHoldsNoText()
{
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}|${a}|${b}<?write('[' + b + ']');?>"), true));
    // Type in the first field only: its twin still shows the placeholder and must not win.
    _editor->clearTextCursors();
    typeText(*_editor, "x");
    // b has not been typed in, so the script sees an empty string and not the marker that stands
    // in the text.
    QCOMPARE(_editor->toPlainText(), "x|x|" + fieldMarker("b") + "[]");
}

// The shipped macro covers two cases: with a word by the caret the environment is filled at once,
// and without one it is typed into two linked fields while the script adapts the body.
void TestScriptEngine::insertBeginEnd()
{
    const Macro macro = shippedMacro("Insert begin end");
    QCOMPARE(macro.leftWord, QString("([^\\n ]*)"));

    // The word left of the cursor fills the environment.
    _editor->setPlainText("see itemize");
    // The pattern takes no space, so only "itemize" is captured and replaced, and "see " stays.
    _editor->moveCursor(QTextCursor::End);
    QVERIFY(_editor->applyMacro(macro, false));
    QCOMPARE(_editor->toPlainText(),
             "see \\begin{itemize}\n    " + fieldMarker("text") + "\n\\end{itemize}");
    // The environment is already filled, so the body is the first field left to select.
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("text"));

    // Without a word the environment is typed into both fields and the item follows.
    _editor->setPlainText("line\n");
    _editor->moveCursor(QTextCursor::End);
    QVERIFY(_editor->applyMacro(macro, false));
    QCOMPARE(_editor->toPlainText(), "line\n\\begin{" + fieldMarker("environment") + "}\n    " +
                                         fieldMarker("text") + "\n\\end{" +
                                         fieldMarker("environment") + "}");
    // The macro runs again after each letter, and unfinished names such as "itemiz" must not yet
    // give an item.
    for (const QChar c : QString("itemize"))
        typeText(*_editor, c);
    QCOMPARE(_editor->toPlainText(),
             "line\n\\begin{itemize}\n    \\item " + fieldMarker("text") + "\n\\end{itemize}");
    backspace(*_editor);
    // Typed as a character, \b is plain text in the field and deletes nothing. The name is then no
    // longer "itemize", so the item is gone.
    typeText(*_editor, "\b");
    QCOMPARE(_editor->toPlainText(),
             "line\n\\begin{itemiz\b}\n    " + fieldMarker("text") + "\n\\end{itemiz\b}");
}

// Keys typed into the editor: once the environment is deleted, its placeholder shows again,
// selected in both fields, and the next keys replace it.
void TestScriptEngine::retypingEmptiedField()
{
    const Macro macro = shippedMacro("Insert begin end");
    _editor->setPlainText("x\n");
    _editor->moveCursor(QTextCursor::End);
    QVERIFY(_editor->applyMacro(macro, false));
    const auto press = [this](Qt::Key key) {
        // The pause runs the event loop, so that work the editor has put off until after a key is
        // done before the next one comes.
        QTest::keyClick(_editor.get(), key);
        QTest::qWait(20);
    };
    const auto typeKeys = [this](const QString &text) {
        for (const QChar c : text) {
            QTest::keyClick(_editor.get(), c.toLatin1());
            QTest::qWait(20);
        }
    };
    typeKeys("itemize");
    QCOMPARE(_editor->toPlainText(),
             "x\n\\begin{itemize}\n    \\item " + fieldMarker("text") + "\n\\end{itemize}");
    // Seven presses, one for each letter of "itemize".
    for (int i = 0; i < 7; ++i)
        press(Qt::Key_Backspace);
    const QString marker = fieldMarker("environment");
    QCOMPARE(_editor->toPlainText(),
             "x\n\\begin{" + marker + "}\n    " + fieldMarker("text") + "\n\\end{" + marker + "}");
    // With the markers selected in both fields, the next key replaces them whole; otherwise new
    // text would be added to the marker.
    QCOMPARE(_editor->textCursor().selectedText(), marker);
    QCOMPARE(_editor->textCursors().size(), 1);
    QCOMPARE(_editor->textCursors().first().selectedText(), marker);
    typeKeys("description");
    QCOMPARE(_editor->toPlainText(), "x\n\\begin{description}\n    \\item[ ] " +
                                         fieldMarker("text") + "\n\\end{description}");
}

// The pattern needs a space or a line break in the subject. The selected text becomes the body and
// not a field, so it survives each re-run while the environment is typed.
void TestScriptEngine::wrapBeginEnd()
{
    const Macro macro = shippedMacro("Wrap Begin-End");
    QCOMPARE(macro.leftWord, QString("(.*[\\n ].*)"));
    _editor->setPlainText("first line\nsecond");
    _editor->selectAll();
    QVERIFY(_editor->applyMacro(macro, false));
    QCOMPARE(_editor->toPlainText(), "\\begin{" + fieldMarker("environment") +
                                         "}\n    first line\nsecond\n\\end{" +
                                         fieldMarker("environment") + "}");
    for (const QChar c : QString("description"))
        typeText(*_editor, c);
    QCOMPARE(_editor->toPlainText(),
             QString("\\begin{description}\n    \\item[ ] first line\nsecond\n\\end{description}"));

    // A subject without a space or line break does not match.
    _editor->setPlainText("word");
    _editor->moveCursor(QTextCursor::End);
    // A refused macro returns false and leaves the text alone.
    QVERIFY(!_editor->applyMacro(macro, false));
    QCOMPARE(_editor->toPlainText(), QString("word"));
}

void TestScriptEngine::simpleDocument()
{
    const Macro macro = shippedMacro("Document/simple document");
    QVERIFY(macro.content.startsWith("<?editor.stopScriptEvaluation();"));
    _editor->scriptEngine()->runMacro(macro.content, _editor.get(), {});
    QCOMPARE(_editor->toPlainText(),
             "\n\\documentclass{" + fieldMarker("Type") + "}\n\n\\begin{document}\n\n\\title{" +
                 fieldMarker("Title") + "}\n\\author{" + fieldMarker("Author") +
                 "}\n\\maketitle\n\n\\end{document}\n");
    // The marker begins at 16, after the line break, 14 characters of command and the brace, so 17
    // is just inside it.
    QCOMPARE(_editor->textCursor().position(), 17);

    _editor->setPlainText(QString());
    QVERIFY(_editor->applyMacro(macro, true));
    // The script itself asked to stop, so the macro does not go on running after the expansion.
    // The field around the caret is still selected.
    QVERIFY(!_editor->isScriptRunning());
    QCOMPARE(_editor->textCursor().selectedText(), fieldMarker("Type"));
}

// In milliseconds. The expected report and the dialog's waiting time are derived from it, so they
// stay in step when it changes.
const int ShortLimit = 200;

// Qt Test compares the whole message, so this text has to match the engine's report to the letter.
QString stoppedReport()
{
    return QStringLiteral("Uncaught Exception : Error: the script ran for more than %1 ms and was "
                          "stopped")
        .arg(ShortLimit);
}

// A script that never ends is stopped at the time limit, reported as an uncaught exception, and
// its edits are undone; events go on while it runs and the user can type afterwards.
void TestScriptEngine::runawayScriptStopped_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("endless loop") << "<?var i = 0; while (i < 10) { }?>";
    // Writes in two places before it hangs, so undoing only the last edit would leave text behind.
    QTest::newRow("text and fields written before the loop")
        << "before ${a} <?write('written'); cursor.moveStart(); write('at start');"
           "for (;;) {}?>after";
    // The script catches the error that stops it and starts another loop, so the limit has to hold
    // even against code that handles exceptions.
    QTest::newRow("endless recursion caught and retried")
        << "x<?function f() { try { for (;;) {} } catch (e) { f(); } } f();?>";
}

void TestScriptEngine::runawayScriptStopped()
{
    QFETCH(QString, content);
    _editor->setPlainText("Hello world");
    QTextCursor cursor = _editor->textCursor();
    cursor.setPosition(5);
    _editor->setTextCursor(cursor);
    // The comma is an edit of the user's own from before the macro. It must still be there after
    // the stop, with the number of undo steps unchanged.
    _editor->textCursor().insertText(",");
    const QString before = _editor->toPlainText();
    const int undoSteps = _editor->document()->availableUndoSteps();
    ScriptEngine *engine = _editor->scriptEngine();
    engine->setTimeLimit(ShortLimit);

    bool firedDuringScript = false;
    // A timer of 0 ms fires only when events are processed. Finding the engine evaluating proves
    // that this happens during the script and not after it.
    QTimer::singleShot(0, _editor.get(), [&] { firedDuringScript = engine->isEvaluating(); });
    QTest::ignoreMessage(QtDebugMsg, qPrintable(stoppedReport()));
    // Still true: the result says that the macro was applied, not that its script came to an end.
    QVERIFY(_editor->applyMacro(makeMacro(".*", content), true));
    QVERIFY(firedDuringScript);
    QCOMPARE(_editor->toPlainText(), before);
    QCOMPARE(_editor->document()->availableUndoSteps(), undoSteps);
    QVERIFY(engine->fields().isEmpty());
    QVERIFY(!_editor->isScriptRunning());

    QTest::keyClicks(_editor.get(), "ok");
    // The caret is back behind the comma, so the keys land there.
    QCOMPARE(_editor->toPlainText(), QString("Hello,ok world"));
}

// A re-run that never ends undoes the typing that started it; the expansion stays as it was.
void TestScriptEngine::runawayRerunStopped()
{
    _editor->scriptEngine()->setTimeLimit(ShortLimit);
    // On the first run a is empty and the loop is skipped; only the typed "x" starts it.
    QVERIFY(_editor->applyMacro(makeMacro(".*", "${a}<?if (a == 'x') for (;;) {}?>!"), true));
    const QString expanded = _editor->toPlainText();
    QCOMPARE(expanded, fieldMarker("a") + "!");
    QTest::ignoreMessage(QtDebugMsg, qPrintable(stoppedReport()));
    typeText(*_editor, "x");
    QCOMPARE(_editor->toPlainText(), expanded);
    QVERIFY(!_editor->isScriptRunning());
    // The stop also ends the live macro: without fields, further typing is plain typing.
    QVERIFY(_editor->scriptEngine()->fields().isEmpty());
}

// Events processed during a script may trigger another macro in the same editor: it does nothing.
void TestScriptEngine::secondMacroBlockedDuringScript()
{
    _editor->setPlainText("text");
    _editor->moveCursor(QTextCursor::End);
    _editor->scriptEngine()->setTimeLimit(ShortLimit);
    // Another editor's macro runs in that editor's own engine.
    WidgetTextEdit other(nullptr);
    other.setPlainText(QString());
    bool triedDuringScript = false;
    QTimer::singleShot(0, _editor.get(), [this, &triedDuringScript, &other] {
        triedDuringScript = _editor->scriptEngine()->isEvaluating();
        // Neither this nor the re-run on the next line may do anything while the first script
        // holds the engine.
        _editor->applyMacro(makeMacro(".*", "SECOND"), true);
        _editor->scriptEngine()->reevaluate();
        // The other editor's macro runs to its end inside this callback, while the first script is
        // still waiting.
        other.applyMacro(makeMacro(".*", "OTHER<?write(1 + 1);?>"), true);
    });
    QTest::ignoreMessage(QtDebugMsg, qPrintable(stoppedReport()));
    QVERIFY(_editor->applyMacro(makeMacro(".*", "FIRST<?for (;;) {}?>"), true));
    QVERIFY(triedDuringScript);
    // "FIRST" was undone when the script was stopped, and "SECOND" was never written.
    QCOMPARE(_editor->toPlainText(), QString("text"));
    QCOMPARE(other.toPlainText(), QString("OTHER2"));
}

// Events processed during a script may close its editor: the script stops, nothing touches the
// editor again and its engine goes once the script has returned.
void TestScriptEngine::editorClosedDuringScript()
{
    // A plain pointer, because the callback empties _editor while applyMacro is still running on
    // this object.
    WidgetTextEdit *editor = _editor.get();
    const QPointer<WidgetTextEdit> alive(editor);
    const QPointer<QObject> engine(editor->scriptEngine());
    bool closedDuringScript = false;
    QTimer::singleShot(0, editor, [this, &closedDuringScript] {
        closedDuringScript = _editor->scriptEngine()->isEvaluating();
        _editor.reset();
    });
    // No short limit is set here, since the closing and not the limit has to end the loop. On its
    // way out applyMacro must not use the destroyed editor.
    QVERIFY(editor->applyMacro(makeMacro(".*", "FIRST<?for (;;) {}?>"), true));
    QVERIFY(closedDuringScript);
    QVERIFY(!alive);
    // The engine cannot go together with the editor, because its script is still on the call stack
    // then. It has to be gone by the time applyMacro has returned.
    QVERIFY(!engine);
}

// A script waiting for a dialog longer than the limit (a slot that asks the user) is not stopped.
void TestScriptEngine::dialogTimeNotCounted()
{
    ScriptEngine *engine = _editor->scriptEngine();
    engine->setTimeLimit(ShortLimit);
    // newFunction takes a plain function pointer, so this lambda must not capture anything;
    // ShortLimit is usable because it is a constant at file level.
    const auto ask = [](QScriptContext *, QScriptEngine *scriptEngine) {
        QDialog dialog;
        // The dialog stays open for 600 ms against a limit of 200, so counting the waiting time
        // would stop the script and lose "before" and "after".
        QTimer::singleShot(3 * ShortLimit, &dialog, &QDialog::accept);
        dialog.exec();
        return scriptEngine->undefinedValue();
    };
    engine->globalObject().setProperty("ask", engine->newFunction(ask));
    QVERIFY(_editor->applyMacro(makeMacro(".*", "before <?ask();?>after"), true));
    QCOMPARE(_editor->toPlainText(), QString("before after"));
}

// Makes the QApplication that widgets need. The moc output is included below because the Q_OBJECT
// class is declared in a source file and not in a header.
QTEST_MAIN(TestScriptEngine)
#include "tst_scriptengine.moc"

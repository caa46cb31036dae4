/*
 * Sends keys, mouse clicks and wheel events to the editor and checks the text, the cursors, the
 * undo steps and the state of the completion popup and of live mode. A test usually places text
 * and cursors with setText(), sends a key sequence through type() and compares textWithMarks(),
 * which writes the cursors back in the same notation. The fixture's own textWithMarks() is used
 * where extra cursors are not part of the expected string. init() resets the settings and builds a
 * new editor before each row. The configuration and macro managers are global, so tests that
 * change them undo the change themselves.
 */
#include "editorfixture.h"

#include <document/file.h>
#include <editor/completionengine.h>
#include <editor/widgetlinenumber.h>
#include <macros/macro.h>
#include <macros/macroengine.h>
#include <macros/scriptengine.h>

#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// One key of a sequence: "<Name>" for a named key, "<C-x>" for Ctrl+x, any other character
// typed as it stands.
struct Key
{
    // For a letter this is the code of the key, the same for "a" and "A"; the case is found only
    // in the text.
    int key;
    Qt::KeyboardModifiers modifiers;
    // What the key would type. It is empty for keys such as the arrows, and a control character
    // for Ctrl with a letter, so a non-empty text alone does not mean that something should be
    // inserted.
    QString text;
};

// Splits a sequence into key presses: "\\sec<Down><Return>" gives six, four typed characters and
// two named keys. The names are matched exactly, including case.
QList<Key> parseKeys(const QString &sequence)
{
    static const QMap<QString, Key> named{
        {"Tab", {Qt::Key_Tab, Qt::NoModifier, "\t"}},
        {"Backtab", {Qt::Key_Backtab, Qt::ShiftModifier, QString()}},
        {"Return", {Qt::Key_Return, Qt::NoModifier, "\r"}},
        {"S-Return", {Qt::Key_Return, Qt::ShiftModifier, "\r"}},
        {"S-Enter", {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, "\r"}},
        {"BS", {Qt::Key_Backspace, Qt::NoModifier, "\b"}},
        {"Del", {Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f))}},
        {"Right", {Qt::Key_Right, Qt::NoModifier, QString()}},
        {"Left", {Qt::Key_Left, Qt::NoModifier, QString()}},
        {"Down", {Qt::Key_Down, Qt::NoModifier, QString()}},
        {"Shift", {Qt::Key_Shift, Qt::ShiftModifier, QString()}},
        {"C-z", {Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1a))}},
        {"C-S-z", {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x1a))}},
        {"C-c", {Qt::Key_C, Qt::ControlModifier, QString(QChar(0x03))}},
        {"C-x", {Qt::Key_X, Qt::ControlModifier, QString(QChar(0x18))}},
        {"C-Space", {Qt::Key_Space, Qt::ControlModifier, " "}},
        {"C-S-Space", {Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, " "}},
        {"M-Space", {Qt::Key_Space, Qt::MetaModifier, " "}},
        {"S-Space", {Qt::Key_Space, Qt::ShiftModifier, " "}},
        {"S-A", {Qt::Key_A, Qt::ShiftModifier, "A"}},
        {"S-C", {Qt::Key_C, Qt::ShiftModifier, "C"}},
    };
    QList<Key> keys;
    for (int i = 0; i < sequence.length(); ++i) {
        // A "<" opens a name only if a ">" follows later with at least one character between them.
        // A lone "<" is typed as it stands, which the rows for characters outside the typing set
        // depend on.
        if (sequence.at(i) == '<' && sequence.indexOf('>', i) > i + 1) {
            const int end = sequence.indexOf('>', i);
            const QString name = sequence.mid(i + 1, end - i - 1);
            // Stops the whole run, because a misspelled name would otherwise yield a default key
            // and a misleading result.
            if (!named.contains(name))
                qFatal("unknown key name in a test sequence");
            keys << named.value(name);
            // Continues at the ">", which the loop's increment then skips.
            i = end;
            continue;
        }
        const QChar c = sequence.at(i);
        // Letters map to Qt's key codes by their distance from "a", so "c" gives Key_A + 2. For
        // the other characters used here the Unicode value is the Qt key code. No Shift is set
        // even for a capital; "<S-A>" is the form that carries it.
        const int code = c.isLetter() ? Qt::Key_A + c.toLower().unicode() - 'a' : c.unicode();
        keys << Key{code, Qt::NoModifier, QString(c)};
    }
    return keys;
}

// The columns of the key tables: the text with its marks, the keys, the result, the undo steps.
void addKeyColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("expected");
    // The number of undo steps the keys may create. Zero means that they only move or drop
    // cursors.
    QTest::addColumn<int>("undoSteps");
}

} // namespace

class TestEditorInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void keysWithOptionsOff_data();
    void keysWithOptionsOff();
    void undoDropsExtraCursors();
    void shiftReturnStartsALine_data();
    void shiftReturnStartsALine();
    void completionAcceptance_data();
    void completionAcceptance();
    void completionLeavesAFarPlaceholder();
    void tabInPopupAccepts();
    void capitalsDoNotStartMatching();
    void acceptingWithoutEntry();
    void staleEntryIsNotAccepted();
    void keysFromAnotherChildAreNotTyped_data();
    void keysFromAnotherChildAreNotTyped();
    void arrowInTheEditorFocusesThePopup();
    void insertPlainText_data();
    void insertPlainText();
    void altClickAddsACursor_data();
    void altClickAddsACursor();
    void altClickOnACursorAddsNone_data();
    void altClickOnACursorAddsNone();
    void mousePressEndsLiveMode_data();
    void mousePressEndsLiveMode();
    void liveModeOutlivesTypingAtFields();
    void standardBindingsKeepLiveMode_data();
    void standardBindingsKeepLiveMode();
    void keysEndingLiveMode_data();
    void keysEndingLiveMode();
    void ctrlWheelChangesThePointSize_data();
    void ctrlWheelChangesThePointSize();
    void insertFile_data();
    void insertFile();
    void applyMacro_data();
    void applyMacro();
    void tabAppliesATabMacro();

private:
    // "@" marks the main cursor, "«" and "»" a selection, "|" an extra cursor.
    void setText(QString text);
    QString textWithMarks() const;
    // Without a target the keys go to whichever widget inside the editor has the focus, otherwise
    // to the editor itself.
    void type(const QString &sequence, QWidget *target = nullptr);
    void showEditor();
    // Undoes every step; the number of steps.
    int undoAll();
    WidgetTextEdit *editor() const { return _fixture->editor.get(); }
    std::unique_ptr<EditorFixture> _fixture;
    // Holds the files that insertFile() writes. It lives as long as the test object, so its rows
    // share one directory, which is removed at the end.
    QTemporaryDir _dir;
};

// Names the completion file before the first editor exists, so the completion tests have known
// entries to choose from.
void TestEditorInput::initTestCase()
{
    QSettings().setValue("completionFiles",
                         QStringList{VELLUMORA_TEST_DATA "/completion/small.cwl"});
    loadEditorTestTheme();
}

// Switches on the options that most rows assume. keysWithOptionsOff() turns two of them off, and
// this puts them back for the next row.
void TestEditorInput::init()
{
    QSettings settings;
    settings.setValue("tabWidth", 4);
    settings.setValue("spaceIndentation", true);
    settings.setValue("dollarAuto", true);
    _fixture.reset(new EditorFixture);
}

// Destroys the editor right after each row, so a window or popup left open cannot keep the focus
// while another test runs.
void TestEditorInput::cleanup()
{
    _fixture.reset();
}

// Shows the editor and waits until it really has the focus. The completion tests need this because
// the popup takes the focus from the editor, and neither activation nor focus is certain to be in
// place when the calls return.
void TestEditorInput::showEditor()
{
    editor()->resize(600, 400);
    editor()->show();
    QApplication::setActiveWindow(editor());
    QVERIFY(QTest::qWaitForWindowActive(editor()));
    editor()->setFocus();
    QTRY_VERIFY(editor()->hasFocus());
}

// Stops after 100 steps, so a stack that never empties ends in a wrong count instead of a hang.
// Afterwards the text is back at the oldest state the stack holds, which keys() compares with the
// starting text.
int TestEditorInput::undoAll()
{
    int steps = 0;
    while (_fixture->document->isUndoAvailable() && steps < 100) {
        _fixture->document->undo();
        ++steps;
    }
    return steps;
}

// Strips the marks and records their places in the text without marks: "a@ b|" gives "a b" with
// the caret at 1 and an extra cursor at 3. Without any caret mark the caret goes to the start.
void TestEditorInput::setText(QString text)
{
    QString bare;
    int position = 0;
    // Negative means that no "«" was found, so the cursor has no selection.
    int anchor = -1;
    QList<int> extras;
    for (const QChar c : text) {
        if (c == '@' || c == QChar(0xBB))
            position = bare.length();
        else if (c == QChar(0xAB))
            anchor = bare.length();
        else if (c == '|')
            extras << bare.length();
        else
            bare += c;
    }
    // The text comes first, since the positions gathered above are only valid in the stripped
    // text.
    editor()->setText(bare);
    QTextCursor cursor(_fixture->document);
    // Setting the anchor and then moving with KeepAnchor gives a selection in either direction,
    // also when "»" comes before "«".
    cursor.setPosition(anchor >= 0 ? anchor : position);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    // The extra cursors are added in text order. insertPlainText() and altClickAddsACursor()
    // depend on that order, as they tell the first one from the rest.
    for (int extra : extras) {
        QTextCursor c(_fixture->document);
        c.setPosition(extra);
        editor()->addTextCursor(c);
    }
}

// The reverse of setText(), with the extra cursors included. An extra cursor is shown only by its
// position, so a selection it might have does not appear.
QString TestEditorInput::textWithMarks() const
{
    QList<QPair<int, QChar>> marks;
    for (const QTextCursor &extra : editor()->textCursors())
        marks << qMakePair(extra.position(), QChar('|'));
    const QTextCursor main = editor()->textCursor();
    if (main.hasSelection()) {
        marks << qMakePair(main.anchor(), QChar(0xAB)) << qMakePair(main.position(), QChar(0xBB));
    } else {
        marks << qMakePair(main.position(), QChar('@'));
    }
    // Inserted from the end, the main cursor's marks before extra cursors at the same place.
    std::stable_sort(
        marks.begin(), marks.end(),
        [](const QPair<int, QChar> &a, const QPair<int, QChar> &b) { return a.first > b.first; });
    // Going from the highest position down keeps the lower ones valid. For "a b" with marks at 3
    // and 1, "|" is inserted first and then "@", giving "a@ b|".
    QString text = editor()->toPlainText();
    for (const auto &mark : marks)
        text.insert(mark.first, mark.second);
    return text;
}

void TestEditorInput::type(const QString &sequence, QWidget *target)
{
    for (const Key &key : parseKeys(sequence)) {
        // Chosen anew for each key, because an earlier key can open the popup and move the focus.
        // In "\\sec<Return>" the letters may go to the editor and Return to the popup, as with a
        // real keyboard.
        QWidget *receiver = target ? target : editor();
        if (!target && QApplication::focusWidget() &&
            editor()->isAncestorOf(QApplication::focusWidget()))
            receiver = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        // Delivered at once and directly to the receiver, so its effect is complete before the
        // next key is sent.
        QApplication::sendEvent(receiver, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QApplication::sendEvent(receiver, &release);
    }
}

// Rows for the single keys with the options on: automatic dollars, four-space indentation. An undo
// count of 1 for an edit that inserts in two places, such as wrapping a selection, shows that both
// belong together.
void TestEditorInput::keys_data()
{
    addKeyColumns();

    // Dollars.
    QTest::newRow("dollar pairs in text") << "x @"
                                          << "$"
                                          << "x $@$" << 1;
    // The caret is right before the closing dollar, so the key only moves over it. Nothing is
    // inserted and nothing can be undone.
    QTest::newRow("dollar steps over the closing one") << "x $a@$ y"
                                                       << "$"
                                                       << "x $a$@ y" << 0;
    // Inside a formula the dollar is likely its end, so no partner is added.
    QTest::newRow("dollar inside a formula") << "x $a @ b$"
                                             << "$"
                                             << "x $a $@ b$" << 1;
    QTest::newRow("dollar after a closed formula pairs") << "$a$ @"
                                                         << "$"
                                                         << "$a$ $@$" << 1;
    // The selection is kept between the dollars instead of being replaced, and the caret ends
    // behind the closing one with nothing selected.
    QTest::newRow("dollar wraps the selection") << "x «ab» y"
                                                << "$"
                                                << "x $ab$@ y" << 1;
    QTest::newRow("dollar inside a math environment")
        << "\\begin{equation}\na @\n\\end{equation}"
        << "$"
        << "\\begin{equation}\na $@\n\\end{equation}" << 1;
    // Lines of one character or none: their records end with a padding record, never read.
    QTest::newRow("dollar before a brace alone inside display math") << "$$\n@}\n$$"
                                                                     << "$"
                                                                     << "$$\n$@}\n$$" << 1;
    QTest::newRow("dollar after a brace alone inside display math") << "$$\n}@\n$$"
                                                                    << "$"
                                                                    << "$$\n}$@\n$$" << 1;
    QTest::newRow("dollar on an empty line inside display math") << "$$\n@\n$$"
                                                                 << "$"
                                                                 << "$$\n$@\n$$" << 1;
    // The counterpart of the row before it: the line is just as empty, but it is outside math, so
    // the dollar is paired.
    QTest::newRow("dollar on an empty line of text pairs") << "x\n@\ny"
                                                           << "$"
                                                           << "x\n$@$\ny" << 1;
    // The caret touches a dollar on its left that ends a formula, so the position counts as text
    // and a new pair is opened.
    QTest::newRow("dollar right after a closed formula pairs") << "$a$@ b"
                                                               << "$"
                                                               << "$a$$@$ b" << 1;
    // The closing "$" is recorded in math: at the end of a line it reads as math going on.
    QTest::newRow("dollar right after a closed formula at the line end") << "$a$@\nb"
                                                                         << "$"
                                                                         << "$a$$@\nb" << 1;
    // A double dollar is not stepped over as a single one is: the key types its character and the
    // caret stays before the "$$".
    QTest::newRow("dollar before a closing double dollar") << "$$a@$$"
                                                           << "$"
                                                           << "$$a$@$$" << 1;
    QTest::newRow("dollar before a closing bracket at a line start") << "\\[\nx\n@\\]"
                                                                     << "$"
                                                                     << "\\[\nx\n$@\\]" << 1;
    QTest::newRow("dollar right after an opening double dollar") << "$$@\nx\n$$"
                                                                 << "$"
                                                                 << "$$$@\nx\n$$" << 1;
    // The pair goes in at the main cursor only, so the extra cursor is dropped rather than left
    // without one.
    QTest::newRow("pairing drops the extra cursors") << "a@ b|"
                                                     << "$"
                                                     << "a$@$ b" << 1;
    // A lone dollar also goes to the main cursor alone, but here the extra cursor stays where it
    // was.
    QTest::newRow("single dollar keeps the extra cursors") << "$a @ b|$"
                                                           << "$"
                                                           << "$a $@ b|$" << 1;

    // Braces.
    QTest::newRow("brace pairs at the line end") << "a@"
                                                 << "{"
                                                 << "a{@}" << 1;
    QTest::newRow("brace pairs before a space") << "a@ b"
                                                << "{"
                                                << "a{@} b" << 1;
    QTest::newRow("brace pairs before a tab") << "a@\tb"
                                              << "{"
                                              << "a{@}\tb" << 1;
    // A brace is paired only at the end of a line or before a blank. Before "b" a closing brace
    // would land in front of the word it should probably enclose.
    QTest::newRow("brace before a letter is typed alone") << "@b"
                                                          << "{"
                                                          << "{@b" << 1;
    QTest::newRow("brace wraps the selection") << "«ab» c"
                                               << "{"
                                               << "{ab}@ c" << 1;

    // Tab and Backtab.
    QTest::newRow("tab at the line start indents") << "@x"
                                                   << "<Tab>"
                                                   << "    @x" << 1;
    // Only blanks stand left of the caret, so indenting wins although a placeholder follows on the
    // same line.
    QTest::newRow("tab after blanks indents") << "\t @x \\verb#{{y}}#"
                                              << "<Tab>"
                                              << "\t     @x \\verb#{{y}}#" << 1;
    // With text left of the caret, Tab jumps to the placeholder and selects it whole, from
    // "\\verb" to the last "#", so that typing replaces it.
    QTest::newRow("tab selects the next placeholder") << "ab@ \\verb#{{x}}# c"
                                                      << "<Tab>"
                                                      << "ab «\\verb#{{x}}#» c" << 0;
    QTest::newRow("tab steps over a closing brace") << "\\a{b@}"
                                                    << "<Tab>"
                                                    << "\\a{b}@" << 0;
    QTest::newRow("tab steps over a closing bracket") << "\\a[b@]"
                                                      << "<Tab>"
                                                      << "\\a[b]@" << 0;
    // With no placeholder, bracket or macro to act on, Tab inserts the full width. Four spaces
    // follow "ab", ending at column 6 and not at the tab stop in column 4.
    QTest::newRow("tab before another character") << "ab@c"
                                                  << "<Tab>"
                                                  << "ab    @c" << 1;
    // A selection is indented line by line, not replaced. Its start moves behind the new spaces,
    // so it still covers the same text.
    QTest::newRow("tab indents the selected lines") << "«a\nb»"
                                                    << "<Tab>"
                                                    << "    «a\n    b»" << 1;
    QTest::newRow("backtab unindents the selected lines") << "«    a\n  b»"
                                                          << "<Backtab>"
                                                          << "«a\nb»" << 1;

    // Return.
    QTest::newRow("return copies the indentation") << "  \tab@"
                                                   << "<Return>"
                                                   << "  \tab\n  \t@" << 1;
    // The line is broken at the main cursor only, and the extra cursor goes.
    QTest::newRow("return drops the extra cursors") << "a@ b|"
                                                    << "<Return>"
                                                    << "a\n@ b" << 1;

    // Backspace.
    QTest::newRow("backspace removes one indentation step") << "    @x"
                                                            << "<BS>"
                                                            << "@x" << 1;
    QTest::newRow("backspace back to the tab stop") << "      @x"
                                                    << "<BS>"
                                                    << "    @x" << 1;
    // Text left of the caret rules out the indentation step, so one character is deleted as usual.
    QTest::newRow("backspace after text") << "  a @"
                                          << "<BS>"
                                          << "  a@" << 1;
    // The selection has priority: its two spaces go and the four before it stay, although only
    // spaces stand left of the caret.
    QTest::newRow("backspace deletes the selection") << "    «  »x"
                                                     << "<BS>"
                                                     << "    @x" << 1;

    // Several cursors.
    QTest::newRow("typing at every cursor is one step") << "a@ b| c|"
                                                        << "x"
                                                        << "ax@ bx| cx|" << 1;
    // "<" is typed at the main cursor alone and ends the editing at several places.
    QTest::newRow("typing outside the typing set drops them") << "a@ b| c|"
                                                              << "<"
                                                              << "a<@ b c" << 1;
    QTest::newRow("backspace at every cursor") << "ab@ cd|"
                                               << "<BS>"
                                               << "a@ c|" << 1;
    // Each cursor deletes the character to its right, "b" and "d", within one undo step.
    QTest::newRow("delete at every cursor") << "a@b c|d"
                                            << "<Del>"
                                            << "a@ c|" << 1;
    // Pressing Shift comes before a capital letter, so dropping the cursors here would make
    // capitals impossible to type at several places.
    QTest::newRow("bare modifier keeps them") << "a@ b|"
                                              << "<Shift>"
                                              << "a@ b|" << 0;
    QTest::newRow("arrow key drops them") << "a@b c|"
                                          << "<Right>"
                                          << "ab@ c" << 0;
    // The key carries a space as its text, which must not reach the document.
    QTest::newRow("command table key drops them and types nothing") << "a@ b|"
                                                                    << "<C-Space>"
                                                                    << "a@ b" << 0;
    QTest::newRow("command table key with shift too") << "a@ b|"
                                                      << "<C-S-Space>"
                                                      << "a@ b" << 0;
    QTest::newRow("command table key with meta") << "a@ b|"
                                                 << "<M-Space>"
                                                 << "a@ b" << 0;
    // Nothing is selected, so there are no lines to unindent and the text is unchanged, but the
    // extra cursor still goes.
    QTest::newRow("backtab without a selection goes on and drops them") << "a@ b|"
                                                                        << "<Backtab>"
                                                                        << "a@ b" << 0;
    // Shift with Space is ordinary typing, unlike Ctrl or Meta with Space above.
    QTest::newRow("shift space types a space") << "a@b"
                                               << "<S-Space>"
                                               << "a @b" << 1;
    QTest::newRow("copy drops them and keeps the text") << "«ab» c|"
                                                        << "<C-c>"
                                                        << "«ab» c" << 0;
    QTest::newRow("cut drops them and cuts the selection") << "«ab» c|"
                                                           << "<C-x>"
                                                           << "@ c" << 1;
    // There is nothing to redo in a fresh document, so the only effect is on the cursors.
    QTest::newRow("redo drops them") << "a@ b|"
                                     << "<C-S-z>"
                                     << "a@ b" << 0;
}

// Runs the rows of whichever test function is active, so keysWithOptionsOff() can call it too. The
// marks are compared before undoAll(), because undoing moves the cursors.
void TestEditorInput::keys()
{
    QFETCH(QString, text);
    QFETCH(QString, sequence);
    QFETCH(QString, expected);
    QFETCH(int, undoSteps);
    setText(text);
    const QString before = editor()->toPlainText();
    type(sequence);
    QCOMPARE(textWithMarks(), expected);
    QCOMPARE(undoAll(), undoSteps);
    // Undoing the counted steps must give back exactly the starting text, so no edit has bypassed
    // the undo stack.
    QCOMPARE(editor()->toPlainText(), before);
}

// Needs the same four columns as keys_data(), since keys() fetches them by name from the row of
// the calling test.
void TestEditorInput::keysWithOptionsOff_data()
{
    addKeyColumns();
    QTest::newRow("single dollar in text") << "x @"
                                           << "$"
                                           << "x $@" << 1;
    // With the option off the existing dollar is ignored and a second one is typed before it.
    QTest::newRow("no stepping over the closing dollar") << "x $a@$ y"
                                                         << "$"
                                                         << "x $a$@$ y" << 1;
    // Wrapping a selection does not depend on the option.
    QTest::newRow("the selection is still wrapped") << "x «ab» y"
                                                    << "$"
                                                    << "x $ab$@ y" << 1;
    QTest::newRow("tab inserts a tab") << "@x"
                                       << "<Tab>"
                                       << "\t@x" << 1;
    // When tabs are used for indentation, four spaces are no unit, so Backspace removes a single
    // one.
    QTest::newRow("backspace after spaces removes one") << "    @x"
                                                        << "<BS>"
                                                        << "   @x" << 1;
}

// "dollarAuto" and "spaceIndentation" off.
void TestEditorInput::keysWithOptionsOff()
{
    // Written after init() has built the editor, so the options must take effect without a new
    // one.
    QSettings settings;
    settings.setValue("dollarAuto", false);
    settings.setValue("spaceIndentation", false);
    keys();
}

// Each typed character is one undo step over the three cursors. One undo therefore removes the "y"
// in three places and leaves "ax bx cx".
void TestEditorInput::undoDropsExtraCursors()
{
    setText("a@ b| c|");
    type("xy");
    QCOMPARE(textWithMarks(), QString("axy@ bxy| cxy|"));
    type("<C-z>");
    QVERIFY(editor()->textCursors().isEmpty());
    QCOMPARE(editor()->toPlainText(), QString("ax bx cx"));
}

void TestEditorInput::shiftReturnStartsALine_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::newRow("shift return") << "<S-Return>z";
    QTest::newRow("shift enter") << "<S-Enter>z";
}

// Shift must not give a line break inside the block, which the gutter would not count.
void TestEditorInput::shiftReturnStartsALine()
{
    QFETCH(QString, sequence);
    // The indented first line is a decoy: the new line has to copy the indentation of "abc", which
    // is none.
    setText("        deep\nabc@");
    type(sequence);
    // A line separator inside the block would look the same on screen but leave the count at 2.
    QCOMPARE(_fixture->document->blockCount(), 3);
    QCOMPARE(_fixture->document->findBlockByNumber(1).text(), QString("abc"));
    QCOMPARE(_fixture->document->lastBlock().text(), QString("z"));
    QCOMPARE(textWithMarks(), QString("        deep\nabc\nz@"));
}

void TestEditorInput::completionAcceptance_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("expected");
    // The first entry repeats what was typed, so accepting it leaves "\\sec" as it is, and Return
    // closes the popup without breaking the line.
    QTest::newRow("first entry with return") << "\\sec<Return>"
                                             << "\\sec@";
    // Down moves from the typed word to the first real command. Its placeholder is selected, ready
    // to be overwritten.
    QTest::newRow("entry with a placeholder") << "\\sec<Down><Return>"
                                              << "\\section{«\\verb#{{title}}#»}";
    // Accepting an environment also adds the closing line and an indented body with a selected
    // placeholder.
    QTest::newRow("environment") << "\\begin{it<Return>"
                                 << "\\begin{itemize}\n    «\\verb#{{text}}#»\n\\end{itemize}";
    // The capital is typed into the document although the popup has the focus.
    QTest::newRow("capital typed into the popup refilters") << "\\sec<S-A>"
                                                            << "\\secA@";
}

void TestEditorInput::completionAcceptance()
{
    QFETCH(QString, sequence);
    QFETCH(QString, expected);
    showEditor();
    setText("@");
    type(sequence);
    QCOMPARE(_fixture->textWithMarks(), expected);
}

// Only a placeholder of the inserted text is selected, never one further down.
void TestEditorInput::completionLeavesAFarPlaceholder()
{
    // The completion tests start by showing the editor, because the popup can take the focus only
    // from an active window.
    showEditor();
    setText("x @\n\nline \\verb#{{far}}# end");
    // The accepted entry is "\\Section", which brings no placeholder of its own. A search running
    // on through the document would select the one two lines below.
    type("\\Sect");
    CompletionEngine *popup = editor()->completionEngine();
    QVERIFY(popup->isVisible());
    QTRY_VERIFY(popup->hasFocus());
    QTest::keyClick(popup, Qt::Key_Tab);
    QCOMPARE(_fixture->textWithMarks(), QString("x \\Section@\n\nline \\verb#{{far}}# end"));
    // The placeholder further down must not be turned into an extra cursor either, which the
    // fixture's marks would not show.
    QVERIFY(editor()->textCursors().isEmpty());
}

// Tab in the popup accepts the entry instead of moving the focus or indenting. Afterwards the
// popup is hidden and the editor has the focus again.
void TestEditorInput::tabInPopupAccepts()
{
    showEditor();
    setText("x @");
    type("\\secti");
    CompletionEngine *popup = editor()->completionEngine();
    QVERIFY(popup->isVisible());
    QTRY_VERIFY(popup->hasFocus());
    QTest::keyClick(popup, Qt::Key_Tab);
    QCOMPARE(_fixture->textWithMarks(), QString("x \\section{«\\verb#{{title}}#»}"));
    QVERIFY(!popup->isVisible());
    QTRY_VERIFY(editor()->hasFocus());
    // The completion and the typed command are one undo step.
    editor()->undo();
    // One undo takes the inserted entry back as a whole, and "\\secti" stands there as it was
    // typed.
    QCOMPARE(editor()->toPlainText(), QString("x \\secti"));
}

void TestEditorInput::capitalsDoNotStartMatching()
{
    showEditor();
    setText("@");
    // The capital is the last key, so the popup is closed at this point whatever the letters
    // before it did.
    type("\\se<S-C>");
    QCOMPARE(_fixture->textWithMarks(), QString("\\seC@"));
    QVERIFY(!editor()->completionEngine()->isVisible());
    // The next plain letter matches case-insensitively.
    type("t");
    QVERIFY(editor()->completionEngine()->isVisible());
    // The word is taken from the document with its capital kept; only the matching ignores case.
    QCOMPARE(editor()->completionEngine()->currentWord(), QString("\\seCt"));
}

void TestEditorInput::acceptingWithoutEntry()
{
    showEditor();
    setText("x @");
    type("\\secti");
    CompletionEngine *popup = editor()->completionEngine();
    QVERIFY(popup->isVisible());
    // Leaves the popup open with no entry chosen, a state that the Tab below has to handle.
    popup->clearSelection();
    type("<Tab>", popup);
    // The typed command is replaced by nothing, so "\\secti" disappears and the text before it
    // stays.
    QCOMPARE(_fixture->textWithMarks(), QString("x @"));

    // No command left of the cursor: nothing changes.
    setText("plain @");
    // Opens the popup directly, without a typed command, so that accepting finds no backslash word
    // to replace.
    popup->proposeCommand(0, 0, 10, "\\section");
    QVERIFY(popup->isVisible());
    type("<Tab>", editor());
    // The Tab counts as an attempt to accept, so it is not typed as indentation either.
    QCOMPARE(_fixture->textWithMarks(), QString("plain @"));
}

// Left closes the popup and also moves the caret, here from behind the "i" to before it. Return
// must then break the line there: the entry that was selected in the popup no longer applies.
void TestEditorInput::staleEntryIsNotAccepted()
{
    showEditor();
    setText("x @");
    type("\\secti");
    CompletionEngine *popup = editor()->completionEngine();
    QVERIFY(popup->isVisible());
    type("<Left>", popup);
    QVERIFY(!popup->isVisible());
    QTRY_VERIFY(editor()->hasFocus());
    type("<Return>", editor());
    QCOMPARE(_fixture->textWithMarks(), QString("x \\sect\n@i"));
}

void TestEditorInput::keysFromAnotherChildAreNotTyped_data()
{
    QTest::addColumn<bool>("popupOpen");
    QTest::newRow("popup hidden") << false;
    // The popup still shows a selected entry, but the key does not come from it.
    QTest::newRow("popup open") << true;
}

// A key that a child widget ignores is passed on to its parent, the editor. The editor must not
// take it for its own typing, nor for an acceptance while the popup is open.
void TestEditorInput::keysFromAnotherChildAreNotTyped()
{
    QFETCH(bool, popupOpen);
    showEditor();
    setText("x @");
    type(popupOpen ? "\\secti" : "ab");
    const QString before = _fixture->textWithMarks();
    CompletionEngine *popup = editor()->completionEngine();
    QCOMPARE(popup->isVisible(), popupOpen);
    // Makes sure the open popup really has something that a wrongly handled Return could accept.
    if (popupOpen)
        QVERIFY(!popup->selectedItems().isEmpty());
    // Being a child of the editor is what lets the ignored key travel on to it.
    auto *field = new QLineEdit(editor());
    field->show();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // The line edit leaves Return to its parent, the editor.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(_fixture->textWithMarks(), before);
    QCOMPARE(popup->isVisible(), popupOpen);
    delete field;
}

void TestEditorInput::arrowInTheEditorFocusesThePopup()
{
    showEditor();
    setText("x @");
    type("\\secti");
    CompletionEngine *popup = editor()->completionEngine();
    QVERIFY(popup->isVisible());
    // Takes the focus back while the popup stays open, the state in which an arrow key typed into
    // the editor has to reach the popup.
    editor()->setFocus();
    QTRY_VERIFY(editor()->hasFocus());
    QVERIFY(popup->isVisible());
    QTextCursor extra(_fixture->document);
    editor()->addTextCursor(extra);
    const QString before = editor()->toPlainText();
    // Noted before the key, to show that the first Down only hands over the focus. A further one
    // would be needed to move the selection.
    const int row = popup->currentRow();
    // The key itself is consumed: the popup takes the focus but its row does not move.
    type("<Down>", editor());
    QTRY_VERIFY(popup->hasFocus());
    QCOMPARE(popup->currentRow(), row);
    // Handing over the focus also ends the editing at several cursors.
    QVERIFY(editor()->textCursors().isEmpty());
    QCOMPARE(editor()->toPlainText(), before);
}

void TestEditorInput::insertPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    // The inserted text holds only letters, digits and a space. It goes to two cursors, the main
    // one and the first in the list, and the third stays as it was.
    QTest::newRow("letters go to the main and the first extra cursor") << "a@ b| c|"
                                                                       << "xy 1"
                                                                       << "axy 1@ bxy 1| c|";
    // The hyphen sends the whole text to the main cursor only. The extra cursors stay in place,
    // while a typed key of that kind would drop them.
    QTest::newRow("other characters go to the main cursor only") << "a@ b| c|"
                                                                 << "x-y"
                                                                 << "ax-y@ b| c|";
    QTest::newRow("without extra cursors") << "a@b"
                                           << "{x}"
                                           << "a{x}@b";
    QTest::newRow("over a selection") << "«ab»c"
                                      << "x"
                                      << "x@c";
}

void TestEditorInput::insertPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    setText(text);
    // Calls the method directly, so the rules for typed keys, such as brace pairing, are not
    // involved; "{x}" goes in unchanged.
    editor()->insertPlainText(inserted);
    QCOMPARE(textWithMarks(), expected);
}

// The text without marks is "abc def ghi", with the caret at 3 and an extra cursor at 7, and the
// click lands at 9. The modifiers travel as int and are turned back into Qt's flags for the click.
void TestEditorInput::altClickAddsACursor_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("extraCursors");
    // Alt adds the old caret, 3, behind the existing 7; the comparison includes this order.
    QTest::newRow("alt keeps the old caret") << int(Qt::AltModifier) << QList<int>{7, 3};
    QTest::newRow("alt and shift drop them")
        << int(Qt::AltModifier | Qt::ShiftModifier) << QList<int>{};
    QTest::newRow("plain click drops them") << int(Qt::NoModifier) << QList<int>{};
    // Ctrl with a click is meant for links. At a place without one it moves the caret and leaves
    // the extra cursor alone.
    QTest::newRow("ctrl without a link keeps them") << int(Qt::ControlModifier) << QList<int>{7};
}

void TestEditorInput::altClickAddsACursor()
{
    QFETCH(int, modifiers);
    QFETCH(QList<int>, extraCursors);
    showEditor();
    setText("abc@ def| ghi");
    QTextCursor target(_fixture->document);
    target.setPosition(9);
    // Given in viewport coordinates, which is why the click is sent to the viewport and not to the
    // editor.
    const QRect rect = editor()->cursorRect(target);
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      QPoint(rect.left() + 1, rect.center().y()));
    QList<int> positions;
    for (const QTextCursor &extra : editor()->textCursors())
        positions << extra.position();
    QCOMPARE(positions, extraCursors);
    // The press moves the caret in every case.
    QCOMPARE(editor()->textCursor().position(), 9);
}

void TestEditorInput::altClickOnACursorAddsNone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("expected");
    // The old caret is at the place clicked, so keeping it as an extra cursor would give two
    // there. One "x" shows that there is only one.
    QTest::newRow("on the caret") << "ab@cd" << 2 << "abx@cd";
    // The caret moves from 2 to 4. Position 2 becomes an extra cursor, and the one that was at 4
    // has to go because the caret is now there.
    QTest::newRow("on an extra cursor") << "ab@cd|ef" << 4 << "abx|cdx@ef";
}

// Two cursors at one place would type every character twice there.
void TestEditorInput::altClickOnACursorAddsNone()
{
    QFETCH(QString, text);
    QFETCH(int, click);
    QFETCH(QString, expected);
    showEditor();
    setText(text);
    QTextCursor target(_fixture->document);
    target.setPosition(click);
    const QRect rect = editor()->cursorRect(target);
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::AltModifier,
                      QPoint(rect.left() + 1, rect.center().y()));
    QCOMPARE(editor()->textCursor().position(), click);
    // Typing makes a duplicate visible: two cursors at one place would leave "xx".
    type("x");
    QCOMPARE(textWithMarks(), expected);
}

// A mouse press ends live mode only when the document has no placeholder left to fill in.
void TestEditorInput::mousePressEndsLiveMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("running");
    QTest::newRow("no placeholder left") << "abc@" << false;
    QTest::newRow("a placeholder remains") << "abc@ \\verb#{{x}}#" << true;
}

void TestEditorInput::mousePressEndsLiveMode()
{
    QFETCH(QString, text);
    QFETCH(bool, running);
    showEditor();
    setText(text);
    // Sets the flag without running a macro, so the result depends on the text alone.
    editor()->setScriptRunning(true);
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      editor()->cursorRect().center());
    QCOMPARE(editor()->isScriptRunning(), running);
}

// With an extra cursor present, typing and Backspace count as filling in the fields and keep live
// mode on. The sequence leaves "y" at both cursors, as "x" is typed and removed again.
void TestEditorInput::liveModeOutlivesTypingAtFields()
{
    setText("a@ b|");
    editor()->setScriptRunning(true);
    type("x<BS>y");
    QVERIFY(editor()->isScriptRunning());
    QCOMPARE(textWithMarks(), QString("ay@ by|"));
    // A modifier pressed alone is neither typing nor a reason to stop.
    type("<Shift>");
    QVERIFY(editor()->isScriptRunning());
    // A key outside the typing set ends it.
    type("<");
    QVERIFY(!editor()->isScriptRunning());
}

void TestEditorInput::standardBindingsKeepLiveMode_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::newRow("undo") << "<C-z>";
    QTest::newRow("redo") << "<C-S-z>";
    QTest::newRow("copy") << "<C-c>";
    QTest::newRow("cut") << "<C-x>";
}

// The standard bindings stop before the live-mode rules: only the extra cursors go.
void TestEditorInput::standardBindingsKeepLiveMode()
{
    QFETCH(QString, sequence);
    // The selection gives copy and cut something to act on, and the extra cursor must be gone
    // afterwards.
    setText("a «b» c|");
    editor()->setScriptRunning(true);
    type(sequence);
    QVERIFY(editor()->isScriptRunning());
    QVERIFY(editor()->textCursors().isEmpty());
}

// Two ways to leave live mode are told apart by the script engine's fields. A typed letter only
// clears the running flag and keeps them; the other two keys drop the fields as well.
void TestEditorInput::keysEndingLiveMode_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("fieldsKept");
    QTest::newRow("a typed letter clears the flag alone") << "x" << true;
    QTest::newRow("a key without text ends live mode") << "<Right>" << false;
    QTest::newRow("a character outside the typing set ends it") << "<" << false;
}

void TestEditorInput::keysEndingLiveMode()
{
    QFETCH(QString, sequence);
    QFETCH(bool, fieldsKept);
    setText("a @");
    // The pattern takes any word and the content defines one field, so the engine has a field
    // whose removal can be observed.
    Macro macro;
    macro.leftWord = ".*";
    macro.content = "${1:foo}";
    QVERIFY(editor()->applyMacro(macro, true));
    QVERIFY(editor()->isScriptRunning());
    QVERIFY(!editor()->scriptEngine()->fields().isEmpty());
    type(sequence);
    QVERIFY(!editor()->isScriptRunning());
    QCOMPARE(!editor()->scriptEngine()->fields().isEmpty(), fieldsKept);
}

// Only the sign of the vertical delta matters: 15 and 360 both change the size by one point, and a
// purely horizontal movement by none.
void TestEditorInput::ctrlWheelChangesThePointSize_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<int>("change");
    QTest::newRow("up by a notch") << QPoint(0, 120) << 1;
    QTest::newRow("up by a small delta") << QPoint(0, 15) << 1;
    QTest::newRow("up by several notches") << QPoint(0, 360) << 1;
    QTest::newRow("down") << QPoint(0, -120) << -1;
    QTest::newRow("no delta") << QPoint(0, 0) << 0;
    QTest::newRow("horizontal only") << QPoint(120, 0) << 0;
}

// The new size has to reach both the theme in use and the stored settings, while the scroll
// position, the caret and the modified flag stay as they were.
void TestEditorInput::ctrlWheelChangesThePointSize()
{
    QFETCH(QPoint, delta);
    QFETCH(int, change);
    showEditor();
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QString("line %1\n").arg(i);
    // The caret is at the very end, far below the part scrolled to, so an editor that scrolled
    // back to the caret on a font change would be noticed.
    setText(text + "@");
    editor()->verticalScrollBar()->setValue(20);
    const int scroll = editor()->verticalScrollBar()->value();
    const int before = ConfigManager::Instance.getTextCharFormat("normal").font().pointSize();
    // Leaves room for the row that makes the font smaller.
    QVERIFY(before > 2);
    QWheelEvent wheel(QPointF(10, 10), editor()->viewport()->mapToGlobal(QPoint(10, 10)), QPoint(),
                      delta, Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor()->viewport(), &wheel);
    QCOMPARE(ConfigManager::Instance.getTextCharFormat("normal").font().pointSize(),
             before + change);
    QCOMPARE(QSettings().value("theme/pointSize").toInt(), before + change);
    QCOMPARE(editor()->verticalScrollBar()->value(), scroll);
    QVERIFY(!_fixture->document->isModified());
    // The character count includes the final block separator, so the last caret position is one
    // less.
    QCOMPARE(editor()->textCursor().position(), _fixture->document->characterCount() - 1);
    // The configuration outlives the fixture, so the size is put back for the rows and tests that
    // follow.
    if (change)
        ConfigManager::Instance.changePointSize(-change);
}

// The path written is relative to the document's directory, and an image adds its pixel size as
// the bounding box, "0 0 64 48" for the one created below.
void TestEditorInput::insertFile_data()
{
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("image beside the document")
        << "doc.tex"
        << "img/a.png"
        << "\\includegraphics[width=10cm, bb=0 0 64 48]{img/a.png}";
    // The file cannot be read as an image, so the line has no bounding box.
    QTest::newRow("not an image") << "doc.tex"
                                  << "paper.pdf"
                                  << "\\includegraphics[width=10cm]{paper.pdf}";
    // The document is one directory deeper than the image folder, so the path has to climb with
    // "../".
    QTest::newRow("image above the document") << "sub/doc.tex"
                                              << "img/a.png"
                                              << "\\includegraphics[width=10cm, bb=0 0 64 48]{../"
                                                 "img/a.png}";
    // A document without a file name has no directory to be relative to. "ABSOLUTE" stands for a
    // line that can be built only at run time, when the temporary directory is known.
    QTest::newRow("unsaved document keeps the path") << ""
                                                     << "img/a.png"
                                                     << "ABSOLUTE";
}

void TestEditorInput::insertFile()
{
    QFETCH(QString, documentName);
    QFETCH(QString, file);
    QFETCH(QString, line);
    // Succeeds as well when the directory is there already, so the setup can run again for each
    // row.
    QVERIFY(QDir().mkpath(_dir.filePath("img")));
    QVERIFY(QDir().mkpath(_dir.filePath("sub")));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(_dir.filePath("img/a.png")));
    QFile pdf(_dir.filePath("paper.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 not really");
    pdf.close();

    // The caret is in the middle of the first line. The inserted line has to go below it without
    // splitting "first line", and the caret ends behind the inserted text.
    setText("first@ line\nsecond");
    if (!documentName.isEmpty())
        editor()->getCurrentFile()->setFilename(_dir.filePath(documentName));
    const QString path = _dir.filePath(file);
    if (line == "ABSOLUTE")
        line = "\\includegraphics[width=10cm, bb=0 0 64 48]{" + path + "}";
    editor()->insertFile(path);
    QCOMPARE(_fixture->textWithMarks(), "first line\n" + line + "@\nsecond");
}

// The left word, or the selection if there is one, is matched against the macro's pattern. Without
// a match the macro runs only when forced, and then replaces nothing.
void TestEditorInput::applyMacro_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leftWord");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("expected");
    QTest::newRow("any word: expansion after it") << "x abc@"
                                                  << ".*"
                                                  << "Y" << true << true << "x abc@Y";
    // The word "sect" matches and is removed before the expansion goes in. The caret is left in
    // front of the expansion, not behind it.
    QTest::newRow("group: the word is replaced") << "x sect@"
                                                 << "(sec|sect|secti|sectio|section)"
                                                 << "S" << false << true << "x @S";
    QTest::newRow("no match without force") << "x abc@"
                                            << "sec"
                                            << "S" << false << false << "x abc@";
    // Forcing skips the test of the word, so "abc" stays and the expansion follows it.
    QTest::newRow("no match with force") << "x abc@"
                                         << "sec"
                                         << "S" << true << true << "x abc@S";
    QTest::newRow("selection is the subject") << "x «a b»"
                                              << "a b"
                                              << "S" << false << true << "x @S";
    QTest::newRow("a placeholder further down is left alone")
        << "x abc@\n\\verb#{{far}}#"
        << ".*"
        << "Y" << true << true << "x abc@Y\n\\verb#{{far}}#";
    // The "${a}" of the content becomes the placeholder "\\verb#{{a}}#" and is selected, although
    // another one exists further down.
    QTest::newRow("the expansion's own placeholder is selected")
        << "x abc@\n\\verb#{{far}}#"
        << ".*"
        << "[${a}]" << true << true << "x abc[«\\verb#{{a}}#»]\n\\verb#{{far}}#";
}

void TestEditorInput::applyMacro()
{
    QFETCH(QString, text);
    QFETCH(QString, leftWord);
    QFETCH(QString, content);
    QFETCH(bool, force);
    QFETCH(bool, applied);
    QFETCH(QString, expected);
    // The extra cursor at the end shows whether the macro ran: applying it drops the extra
    // cursors, refusing it keeps them.
    setText(text + "|");
    Macro macro;
    macro.leftWord = leftWord;
    macro.content = content;
    QCOMPARE(editor()->applyMacro(macro, force), applied);
    // The fixture's version leaves out extra cursors, so the expected texts need no "|"; their
    // number is checked separately below.
    QCOMPARE(_fixture->textWithMarks(), expected);
    if (applied) {
        QVERIFY(editor()->isScriptRunning());
        QVERIFY(editor()->textCursors().isEmpty());
        // Removing the word and inserting the expansion have to be taken back by one undo.
        QCOMPARE(undoAll(), 1);
    } else {
        QCOMPARE(editor()->textCursors().size(), 1);
    }
}

// Tab first looks for a macro bound to it that fits the word left of the caret, and only without
// one inserts the indentation text. "sect" is in the macro's pattern, "other" is not.
void TestEditorInput::tabAppliesATabMacro()
{
    // The directory has to exist before macros can be saved in it.
    QVERIFY(QDir().mkpath(ConfigManager::Instance.macrosLocation()));
    MacroEngine::Instance.loadMacros();
    MacroEngine::Instance.saveMacro("tabsection", "", "Tab", "(sec|sect|section)", "SECTION");
    // Proves that the saved macro is the only one on Tab, so no other can take the words used
    // below.
    QCOMPARE(MacroEngine::Instance.tabMacros().size(), 1);

    setText("x sect@");
    type("<Tab>");
    QCOMPARE(_fixture->textWithMarks(), QString("x @SECTION"));
    QVERIFY(editor()->isScriptRunning());

    // A word that no Tab macro takes: the indentation text.
    setText("x other@");
    type("<Tab>");
    QCOMPARE(_fixture->textWithMarks(), QString("x other    @"));
    // The macro engine is global, so a macro left behind would change what Tab does in other
    // tests.
    QVERIFY(MacroEngine::Instance.deleteMacro("tabsection"));
}

QTEST_MAIN(TestEditorInput)
#include "tst_editorinput.moc"

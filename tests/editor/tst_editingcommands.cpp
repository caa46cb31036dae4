/*
 * Drives the editor widget's comment, indent, backspace, new-line and folding commands on small
 * texts and compares the text, selection or fold table they leave. In the texts "@" is the caret,
 * "«" the anchor of a selection and "»" its moving end, so expected strings can check the cursor
 * too. Qt Test takes the rows from the function with the _data suffix, then runs init() and the
 * test function once per row. init() restores the indentation settings and builds a new editor and
 * document, so a row may change either. Tests about undo clear the undo stacks after setting the
 * text, so the setup cannot count as a step.
 */
#include "editorfixture.h"

#include <QScrollBar>
#include <QTest>
#include <QtTest>

using Folds = QMap<int, int>;

class TestEditingCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void comment_data();
    void comment();
    void uncomment_data();
    void uncomment();
    void toggleComment_data();
    void toggleComment();
    void commandIsOneUndoStep_data();
    void commandIsOneUndoStep();
    void indentSelection_data();
    void indentSelection();
    void unindentSelection_data();
    void unindentSelection();
    void backspaceStep_data();
    void backspaceStep();
    void backspaceStepJoinsPreviousUndoStep();
    void newLineIndentation_data();
    void newLineIndentation();
    void foldHidesBlocks();
    void unfoldKeepsNestedFold();
    void foldFromTheSplitEditorCountsLines();
    void foldsFollowBlockCount_data();
    void foldsFollowBlockCount();
    void foldsFollowPasteAtTheChange();

private:
    // Owned here and replaced by init(). The new fixture is built before reset() destroys the old
    // one, so two editors exist for a moment between rows.
    std::unique_ptr<EditorFixture> _fixture;
};

void TestEditingCommands::initTestCase()
{
    loadEditorTestTheme();
}

// Writes the settings before building the fixture, so code that reads them during construction
// already finds width 4 and spaces. The indent and backspace tests overwrite them later and expect
// the existing editor to act on the new values.
void TestEditingCommands::init()
{
    QSettings settings;
    settings.setValue("tabWidth", 4);
    settings.setValue("spaceIndentation", true);
    _fixture.reset(new EditorFixture);
}

// The percent sign goes to column 0 of each line touched, and lines that are empty or hold only
// blanks are skipped. Expected texts carry no marks because comment() compares plain text.
void TestEditingCommands::comment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caret line") << "a\nb@c\nd"
                                << "a\n%bc\nd";
    QTest::newRow("caret at column 0") << "a\n@b"
                                       << "a\n%b";
    QTest::newRow("blank line is left alone") << "1\n«2\n \t\n4»\n5"
                                              << "1\n%2\n \t\n%4\n5";
    QTest::newRow("empty line is left alone") << "«a\n\nb»"
                                              << "%a\n\n%b";
    // The sign goes before the blanks: "  x" becomes "%  x", not "  %x".
    QTest::newRow("before the indentation") << "  «x\n\ty»"
                                            << "%  x\n%\ty";
    // The selection ends at column 0 of the line "b", and that line is still commented. The
    // uncomment rows expect the opposite for the same kind of selection.
    QTest::newRow("selection ending at a line start includes it") << "«a\n»b\nc"
                                                                  << "%a\n%b\nc";
    // With "»" before "«" the caret is above the anchor, so a command that took the anchor as the
    // first line would fail here.
    QTest::newRow("backward selection") << "»a\nb«\nc"
                                        << "%a\n%b\nc";
    QTest::newRow("last line of the document") << "a\nb@"
                                               << "a\n%b";
    QTest::newRow("already commented gets another") << "@%a"
                                                    << "%%a";
}

void TestEditingCommands::comment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    _fixture->setText(text);
    _fixture->editor->comment();
    QCOMPARE(_fixture->editor->toPlainText(), expected);
}

// One percent sign is removed per line, and only when nothing but blanks stands before it. The
// marks in the expected texts show that the selection survives the removal.
void TestEditingCommands::uncomment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks then percent") << "«  %x»"
                                         << "«  x»";
    QTest::newRow("percent then blanks") << "«%  x»"
                                         << "«  x»";
    QTest::newRow("percent after text stays") << "«x % y»"
                                              << "«x % y»";
    QTest::newRow("only the first percent goes") << "«%%x»"
                                                 << "«%x»";
    QTest::newRow("some lines without percent") << "«%a\nb\n%c»"
                                                << "«a\nb\nc»";
    // The sign lies left of the selection start, yet it goes: the command looks at the whole first
    // line, not at the selected part.
    QTest::newRow("selection starting after the percent") << "%«abc\n%def»"
                                                          << "«abc\ndef»";
    QTest::newRow("selection ending at a line start leaves it") << "«%a\n»%b"
                                                                << "«a\n»%b";
    // The caret is its own selection end here, so the rule for an end at a line start leaves the
    // line untouched.
    QTest::newRow("caret at column 0 does nothing") << "a\n@%b"
                                                    << "a\n@%b";
    QTest::newRow("last line of the document") << "a\n«%b»"
                                               << "a\n«b»";
}

void TestEditingCommands::uncomment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    _fixture->setText(text);
    _fixture->editor->uncomment();
    QCOMPARE(_fixture->textWithMarks(), expected);
}

// A single commented line among those touched turns the whole command into a removal. Only when
// none is commented are signs added.
void TestEditingCommands::toggleComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none commented: comment") << "«a\nb\nc»"
                                             << "%a\n%b\n%c";
    // Lines "a" and "c" have no sign and stay as they are; adding one to them while removing it
    // from "b" would swap the states instead of clearing them.
    QTest::newRow("middle commented: uncomment only") << "«a\n%b\nc»"
                                                      << "a\nb\nc";
    QTest::newRow("first commented after blanks") << "«  %a\nb»"
                                                  << "  a\nb";
    // The only percent sign is at column 0, left of the selection. Looking at the selected text
    // alone would find none and comment both lines.
    QTest::newRow("whole lines taken") << "%a«b\nc»d"
                                       << "ab\ncd";
    QTest::newRow("last line") << "x\n@y"
                               << "x\n%y";
}

void TestEditingCommands::toggleComment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    _fixture->setText(text);
    _fixture->editor->toggleComment();
    QCOMPARE(_fixture->editor->toPlainText(), expected);
}

// Each text spans three lines that the command has to consider, so a command that opened a
// separate undo step per changed line would need several undos and fail.
void TestEditingCommands::commandIsOneUndoStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::newRow("comment") << "comment"
                             << "«a\nb\nc»";
    QTest::newRow("uncomment") << "uncomment"
                               << "«%a\n%b\n%c»";
    QTest::newRow("toggle") << "toggle"
                            << "«%a\nb\n%c»";
    QTest::newRow("indent") << "indent"
                            << "«a\nb\nc»";
    QTest::newRow("unindent") << "unindent"
                              << "«    a\n\tb\n  c»";
}

// Applies the named command, undoes once through the keyboard and expects the starting text with
// nothing left to undo. A name other than the four compared below runs unindentSelection().
void TestEditingCommands::commandIsOneUndoStep()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    _fixture->setText(text);
    const QString before = _fixture->editor->toPlainText();
    _fixture->editor->document()->clearUndoRedoStacks();
    WidgetTextEdit *editor = _fixture->editor.get();
    if (command == "comment")
        editor->comment();
    else if (command == "uncomment")
        editor->uncomment();
    else if (command == "toggle")
        editor->toggleComment();
    else if (command == "indent")
        editor->indentSelection();
    else
        editor->unindentSelection();
    // A command that changed nothing would pass the undo comparison below without proving
    // anything.
    QVERIFY(editor->toPlainText() != before);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), before);
    // The text could match while an empty or leftover step remained on the stack; this rules that
    // out.
    QVERIFY(!editor->document()->isUndoAvailable());
}

void TestEditingCommands::indentSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("spaces");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces") << "«a\nb»\nc" << true << 4 << "    a\n    b\nc";
    QTest::newRow("tab") << "«a\nb»\nc" << false << 4 << "\ta\n\tb\nc";
    // The selection stops at column 0 of "b" and that line is indented as well, as with comment().
    // Width 2 also shows that the amount follows the setting.
    QTest::newRow("selection end at line start") << "«a\n»b\nc" << true << 2 << "  a\n  b\nc";
    QTest::newRow("tab width 0 does nothing") << "«a\nb»" << true << 0 << "a\nb";
}

void TestEditingCommands::indentSelection()
{
    QFETCH(QString, text);
    QFETCH(bool, spaces);
    QFETCH(int, tabWidth);
    QFETCH(QString, expected);
    // Written after init() has built the editor, so the command must use the settings as they are
    // when it runs.
    QSettings settings;
    settings.setValue("spaceIndentation", spaces);
    settings.setValue("tabWidth", tabWidth);
    _fixture->setText(text);
    _fixture->editor->indentSelection();
    QCOMPARE(_fixture->editor->toPlainText(), expected);
}

// At most tabWidth leading blanks go from a line, a tab counting as one blank. With width 4,
// "\t\tx" loses both tabs and six spaces keep two; with width 2, "\t  b" loses the tab and one
// space.
void TestEditingCommands::unindentSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two tabs") << "«\t\tx»" << 4 << "x";
    QTest::newRow("six spaces keep two") << "«      x»" << 4 << "  x";
    QTest::newRow("mixed lines") << "« a\n\t  b\nc»" << 2 << "a\n b\nc";
    QTest::newRow("only leading blanks") << "«a  b»" << 4 << "a  b";
    QTest::newRow("tab width 0 does nothing") << "«    a»" << 0 << "    a";
}

void TestEditingCommands::unindentSelection()
{
    QFETCH(QString, text);
    QFETCH(int, tabWidth);
    QFETCH(QString, expected);
    QSettings().setValue("tabWidth", tabWidth);
    _fixture->setText(text);
    _fixture->editor->unindentSelection();
    QCOMPARE(_fixture->editor->toPlainText(), expected);
}

// With only spaces left of the caret, the step goes back to the previous multiple of the tab
// width: from column 6 at width 4 it removes 2 spaces, from column 4 it removes 4. A tab or other
// text before the caret means no change.
void TestEditingCommands::backspaceStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QString>("expected");
    QTest::newRow("six spaces remove two") << "      @x" << 4 << "    @x";
    QTest::newRow("four spaces remove four") << "    @x" << 4 << "@x";
    QTest::newRow("text left of the caret") << "  a @x" << 4 << "  a @x";
    QTest::newRow("tab left of the caret") << "\t  @x" << 4 << "\t  @x";
    QTest::newRow("tab width 0 removes one") << "   @x" << 0 << "  @x";
    QTest::newRow("caret at column 0 keeps the line above") << "abc\n@x" << 4 << "abc\n@x";
}

// Calls unindentSpaces() directly instead of pressing Backspace, so the rows where it declines
// show an unchanged text and not the deletion of a single character.
void TestEditingCommands::backspaceStep()
{
    QFETCH(QString, text);
    QFETCH(int, tabWidth);
    QFETCH(QString, expected);
    QSettings().setValue("tabWidth", tabWidth);
    _fixture->setText(text);
    _fixture->editor->unindentSpaces();
    QCOMPARE(_fixture->textWithMarks(), expected);
}

void TestEditingCommands::backspaceStepJoinsPreviousUndoStep()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("      x@");
    // Clears the setup from the stack, so the single undo below can only take back what follows.
    editor->document()->clearUndoRedoStacks();
    // Return takes over the six spaces; the step back joins that edit.
    QTest::keyClick(editor, Qt::Key_Return);
    // Return left the caret behind six copied spaces; this removes two of them, down to column 4.
    editor->unindentSpaces();
    QCOMPARE(_fixture->textWithMarks(), QString("      x\n    @"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // One undo removes the new line together with the step back. If the two edits were separate,
    // the text would still have a second line with six spaces.
    QCOMPARE(editor->toPlainText(), QString("      x"));
}

void TestEditingCommands::newLineIndentation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces and tab") << " \t abc@"
                                    << " \t abc\n \t @";
    QTest::newRow("no indentation") << "abc@"
                                    << "abc\n@";
    // A line of three spaces counts as indentation throughout: it keeps its spaces and the new
    // line gets three as well.
    QTest::newRow("blank line") << "   @"
                                << "   \n   @";
}

void TestEditingCommands::newLineIndentation()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText(text);
    const QString before = editor->toPlainText();
    editor->document()->clearUndoRedoStacks();
    // Return copies the indentation of the line it splits.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(_fixture->textWithMarks(), expected);
    // The copied indentation belongs to the undo step of the new line.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), before);
}

namespace {

// Gives one character per block, "v" for visible and "-" for hidden, so a whole fold state
// compares as a string: "vvv---vv" is eight blocks with blocks 3 to 5 hidden.
QString visibility(const QTextDocument *document)
{
    QString text;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        text += block.isVisible() ? 'v' : '-';
    return text;
}

// Joins without a trailing line break, so the document has exactly count blocks and the number in
// a line's text equals its block number at the start.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString("line %1").arg(i);
    return lines.join('\n');
}

} // namespace

// fold(2, 5) keeps block 2 visible as the fold's head and hides blocks 3 to 5. The window is shown
// first so that the layout has been computed before its height is read.
void TestEditingCommands::foldHidesBlocks()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText(numberedLines(8));
    editor->resize(300, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const qreal heightBefore = editor->document()->documentLayout()->documentSize().height();
    editor->fold(2, 5);
    QCOMPARE(visibility(editor->document()), QString("vvv---vv"));
    QCOMPARE(editor->foldedBlocks(), (QMap<int, int>{{2, 5}}));
    // The plain-text layout counts only the visible lines.
    QCOMPARE(editor->document()->documentLayout()->documentSize().height(), heightBefore - 3);
    editor->unfold(2);
    QCOMPARE(visibility(editor->document()), QString("vvvvvvvv"));
    QVERIFY(editor->foldedBlocks().isEmpty());
    // Block 4 starts no fold, so the call must change nothing.
    editor->unfold(4);
    QCOMPARE(visibility(editor->document()), QString("vvvvvvvv"));
}

// The inner fold is made first and then swallowed by the outer one. Opening the outer fold must
// show blocks 2 to 4, 7 and 8 again but leave 5 and 6 hidden, since they still belong to {4, 6}.
void TestEditingCommands::unfoldKeepsNestedFold()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText(numberedLines(10));
    editor->fold(4, 6);
    editor->fold(1, 8);
    QCOMPARE(visibility(editor->document()), QString("vv-------v"));
    editor->unfold(1);
    QCOMPARE(visibility(editor->document()), QString("vvvvv--vvv"));
    QCOMPARE(editor->foldedBlocks(), (QMap<int, int>{{4, 6}}));
}

// Two editors share one document, and the fold is made in the second. Hiding blocks 11 to 60 takes
// 50 lines from the count, so 101 becomes 51, and the scroll bars of both editors have to shrink
// by the same 50.
void TestEditingCommands::foldFromTheSplitEditorCountsLines()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    WidgetTextEdit second(nullptr);
    second.setDocument(_fixture->document);
    _fixture->setText(numberedLines(101));
    editor->resize(300, 300);
    editor->show();
    second.resize(300, 300);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(_fixture->document->lineCount(), 101);
    const int maximum = second.verticalScrollBar()->maximum();
    // Makes sure the range can lose 50 lines without being cut off at zero, which would spoil the
    // exact comparisons below.
    QVERIFY(maximum > 50);
    second.fold(10, 60);
    QCOMPARE(_fixture->document->lineCount(), 51);
    // Both editors' scroll bars follow.
    QCOMPARE(second.verticalScrollBar()->maximum(), maximum - 50);
    QCOMPARE(editor->verticalScrollBar()->maximum(), maximum - 50);
    second.unfold(10);
    QCOMPARE(_fixture->document->lineCount(), 101);
    QCOMPARE(second.verticalScrollBar()->maximum(), maximum);
    QCOMPARE(editor->verticalScrollBar()->maximum(), maximum);
}

void TestEditingCommands::foldsFollowBlockCount_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<Folds>("expected");
    QTest::newRow("return above the fold") << 3 << "\n" << Folds{{11, 21}, {1, 2}};
    QTest::newRow("two lines above") << 3 << "\n\n" << Folds{{12, 22}, {1, 2}};
    QTest::newRow("return below the fold") << 25 << "\n" << Folds{{10, 20}, {1, 2}};
    QTest::newRow("line removed above") << 4 << "-" << Folds{{9, 19}, {1, 2}};
    QTest::newRow("paste of six lines above")
        << 7 << "\na\nb\nc\nd\ne\nf" << Folds{{16, 26}, {1, 2}};
}

void TestEditingCommands::foldsFollowBlockCount()
{
    QFETCH(int, line);
    QFETCH(QString, edit);
    QFETCH(Folds, expected);
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText(numberedLines(30));
    editor->fold(10, 20);
    editor->fold(1, 2);
    QTextCursor cursor(editor->document()->findBlockByNumber(line - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    if (edit == "-") {
        // At the end of a block the next character is the block separator, so removing it joins
        // the following line to this one.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        editor->insertPlainText(edit);
    }
    QCOMPARE(editor->foldedBlocks(), expected);
    // The hidden state moves with the blocks.
    const int first = expected.lastKey();
    QVERIFY(editor->document()->findBlockByNumber(first).isVisible());
    QVERIFY(!editor->document()->findBlockByNumber(first + 1).isVisible());
}

// The insertion at block 7 adds five line breaks through the first editor. Folds below it move by
// 5 in both editors' tables, and {1, 2} stays.
void TestEditingCommands::foldsFollowPasteAtTheChange()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    // The split editor shares the document; its own cursor stays at the start.
    WidgetTextEdit second(nullptr);
    second.setDocument(_fixture->document);
    _fixture->setText(numberedLines(40));
    editor->fold(10, 20);
    second.fold(1, 2);
    second.fold(30, 32);
    // This editor's caret is far above the change. Shifting its folds from its own caret would
    // move {1, 2} too.
    second.setTextCursor(QTextCursor(_fixture->document));
    editor->setTextCursor(QTextCursor(_fixture->document->findBlockByNumber(7)));
    editor->insertPlainText("a\nb\nc\nd\ne\n");
    QCOMPARE(editor->foldedBlocks(), (Folds{{15, 25}}));
    QCOMPARE(second.foldedBlocks(), (Folds{{1, 2}, {35, 37}}));
    editor->unfold(15);
    second.unfold(1);
    second.unfold(35);
    // The 40 blocks have grown by 5. Unfolding by the new numbers must leave none hidden, which
    // fails if a table and the hidden blocks have drifted apart.
    QCOMPARE(visibility(_fixture->document), QString("v").repeated(45));
}

QTEST_MAIN(TestEditingCommands)
#include "tst_editingcommands.moc"

/*
 * Drives WidgetTextEdit through its public calls and real Qt events, then compares text, cursor,
 * folds, scroll bars, menus and popups. Most tests work on an EditorFixture that init() rebuilds
 * before each test function and each data row. In its texts @ stands for the cursor and «» for the
 * selection; setText() reads these marks and textWithMarks() writes them back, so one string
 * checks text and cursor together. The spelling tests use editors of their own with a real
 * dictionary. Tests that depend on geometry show the editor and wait until it is exposed, since
 * sizes and scroll ranges are not final before that.
 */
#include "editorfixture.h"

#include <document/file.h>
#include <editor/blockdata.h>
#include <editor/completionengine.h>
#include <editor/highlightercontext.h>
#include <editor/spellchecker.h>
#include <editor/textstruct.h>
#include <editor/widgettooltip.h>
#include <macros/macro.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reaches the spelling parts that the context menu and the dictionary action use.
class SpellingEditor : public WidgetTextEdit
{
public:
    // No parent widget: the editor is a local or a member here, so its scope alone destroys it.
    SpellingEditor()
        : WidgetTextEdit(nullptr)
    {
    }
    using WidgetTextEdit::addSpellingEntries;
    using WidgetTextEdit::addWordToDictionary;
};

// Hands the highlighter its file and spell checker through plain pointers that it does not own.
// Both must be set before the first highlighting, because spellCheckerEncoding() dereferences
// _checker without a test for null.
class SpellingContext : public HighlighterContext
{
public:
    File *file() const override { return _file; }
    SpellChecker *spellChecker() const override { return _checker; }
    QString spellCheckerEncoding() const override { return _checker->encoding(); }

    File *_file = nullptr;
    SpellChecker *_checker = nullptr;
};

// The trailing slash matters, as file names are appended directly. The en_US .aff and .dic files
// have to be installed there; spellingEntries() checks isValid() first, so a missing dictionary
// shows up as such.
const QString Dictionaries = "/usr/share/hunspell/";

// A shown editor whose highlighter marks the words that the en_US dictionary rejects.
struct SpellingFixture
{
    // The highlighter gets the address of the context while its pointers are still null. They are
    // filled in here, before setText() can ask for any highlighting.
    SpellingFixture()
        : checker(Dictionaries + "en_US.aff", Dictionaries + "en_US.dic")
        , highlighter(&context, editor.document())
    {
        context._file = editor.getCurrentFile();
        context._checker = &checker;
        editor.resize(400, 200);
        // Only requests the window. A test that maps text positions to points still has to wait
        // for the exposure itself.
        editor.show();
    }

    // Highlights at once instead of waiting for the event loop, so the misspelling marks match the
    // new text when this returns.
    void setText(const QString &text)
    {
        editor.setText(text);
        highlighter.rehighlight();
    }

    // Gives the viewport point of the gap before the character at position, at half the line's
    // height. In "This is a wrod here" position 11 lies between w and r, well inside the wrong
    // word.
    QPoint pointAt(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return editor.cursorRect(cursor).center();
    }

    // The order of these members counts. The highlighter is built last, from the finished context
    // and the editor's document, and destroyed first, while both still exist.
    SpellChecker checker;
    SpellingEditor editor;
    SpellingContext context;
    SyntaxHighlighter highlighter;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data supplies the rows for the test of the same name and is not a test itself.
class TestWidgetTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newEditor();
    void lineCountAndLineMap();
    void goToLine_data();
    void goToLine();
    void goToLineUnfoldsTheTarget();
    void goToSection();
    void setCursorPosition();
    void tabWidth_data();
    void tabWidth();
    void lineWrapMode();
    void themeStyleSheet();
    void adjustScrollbar();
    void longLineScrollsWithoutWrapping();
    void resizeSetsLayoutWidth();
    void wrappedLinesHangInTheEditor();
    void pdfSyncHelpers();
    void positionAt();
    void wordLeftOfCursor_data();
    void wordLeftOfCursor();
    void charAtCursor_data();
    void charAtCursor();
    void spellingEntries();
    void spellingWithoutSuggestionOrCodec();
    void unstorableUserWordIsReported();
    void addedWordLosesItsUnderline();
    void insertFile();
    void insertPlainTextAtExtraCursor();
    void setFocusWithKeyEvent();
    void contextMenuHoldsStandardAndMacroEntries();
    void completionPopupFollowsTheCursor();
    void applyMacro_data();
    void applyMacro();

private:
    // Replaced before each run. The last one goes with the test object, which QTEST_MAIN destroys
    // before the application object that widgets need.
    std::unique_ptr<EditorFixture> _fixture;
};

// Runs once, before the first init(). themeStyleSheet() compares literal colours, so a change to
// this theme needs a change there too.
void TestWidgetTextEdit::initTestCase()
{
    loadEditorTestTheme();
}

// Settings outlive a test, and tabWidth() and lineWrapMode() among others change them. Writing
// both values here keeps a width of 0 or an unwrapped editor from leaking into the next run. It
// must precede the fixture, whose editor takes up the wrap setting when it is built.
void TestWidgetTextEdit::init()
{
    QSettings settings;
    settings.setValue("tabWidth", 4);
    settings.setValue("lineWrapped", true);
    // The new fixture is built before reset() deletes the old one, so two editors exist for a
    // moment.
    _fixture.reset(new EditorFixture);
}

void TestWidgetTextEdit::newEditor()
{
    WidgetTextEdit editor(nullptr);
    // A new editor holds one space rather than an empty text.
    QCOMPARE(editor.toPlainText(), QString(" "));
    QVERIFY(editor.getCurrentFile());
    QVERIFY(!editor.getCurrentFile()->isModified());
    QVERIFY(editor.textStruct());
    QVERIFY(editor.scriptEngine());
    QVERIFY(editor.testAttribute(Qt::WA_MouseTracking));
    QCOMPARE(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Without any section in the text, the list still has its HEAD entry.
    QCOMPARE(editor.textStruct()->sectionList("  "), QStringList{"HEAD"});
    // The single line was already counted during construction.
    QSignalSpy lines(&editor, &WidgetTextEdit::lineCountChanged);
    editor.setText("x");
    QVERIFY(lines.isEmpty());
}

// The map leads from a line's present number to its number when the text was set, both counted
// from 0. Lines added later take over the number of a neighbour.
void TestWidgetTextEdit::lineCountAndLineMap()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("a\nb\nc\nd");
    QCOMPARE(editor->getCurrentFile()->getLineNumberMap(),
             (QMap<int, int>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    QSignalSpy lines(editor, &WidgetTextEdit::lineCountChanged);
    editor->setCursorPosition(4);
    editor->textCursor().insertText("\n");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().first().toInt(), 5);
    QCOMPARE(editor->getCurrentFile()->getLineNumberMap(),
             (QMap<int, int>{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}}));
    // Typing within a line leaves the count at 5, so no second signal may come.
    editor->textCursor().insertText("x");
    QCOMPARE(lines.size(), 1);
}

// Lines count from 1 here, unlike block numbers. The starting cursor sits in "four", away from
// every expected place, so a call that did nothing would fail the rows that use words.
void TestWidgetTextEdit::goToLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    const QString words = "one\ntwo words\nthree words words\nfo@ur";
    const QString text = "one\ntwo words\nthree words words\nfour";
    QTest::newRow("line 3") << words << 3 << ""
                            << "one\ntwo words\n@three words words\nfour";
    // Line numbers outside the text, 0 as well as 9 of 4, send the cursor to the start of the
    // document.
    QTest::newRow("line 0") << words << 0 << ""
                            << "@" + text;
    QTest::newRow("past the end") << words << 9 << ""
                                  << "@" + text;
    QTest::newRow("selects the first occurrence") << words << 3 << "words"
                                                  << "one\ntwo words\nthree «words» words\nfour";
    QTest::newRow("text not in the line") << words << 3 << "four"
                                          << "one\ntwo words\n@three words words\nfour";
    QTest::newRow("letter case matters") << words << 2 << "Words"
                                         << "one\n@two words\nthree words words\nfour";
    // The column counts UTF-16 code units, not characters as the user sees them.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    // The emoji is a surrogate pair, so "word" begins at column 9: 2 units, a space, 5 letters and
    // a space. Counting it as one character would give 8 and select " wor".
    QTest::newRow("after an emoji") << "x\n" + emoji + " smile word\n@" << 2 << "word"
                                    << "x\n" + emoji + " smile «word»\n";
    const QString shalom = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    const QString olam = QString::fromUtf8("\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d");
    // Columns follow the stored order of the text, not the order on screen: the second word starts
    // at 4 + 1 = 5 although it is drawn to the left of the first.
    QTest::newRow("right-to-left line") << "x\n" + shalom + " " + olam + " end\n@" << 2 << olam
                                        << "x\n" + shalom + " «" + olam + "» end\n";
    const QString cafe = QString::fromUtf8("cafe\xcc\x81");
    const QString ete = QString::fromUtf8("e\xcc\x81te\xcc\x81");
    // Each accent is a separate unit after its letter. Both accented words take 5 units, which
    // puts "word" at 5 + 1 + 5 + 1 = 12; counted as seen, it would be 4 + 1 + 3 + 1 = 9.
    QTest::newRow("combining accents") << "x\n" + cafe + " " + ete + " word\n@" << 2 << "word"
                                       << "x\n" + cafe + " " + ete + " «word»\n";
    QTest::newRow("accented text selected") << "x\n" + cafe + " " + ete + " word\n@" << 2 << ete
                                            << "x\n" + cafe + " «" + ete + "» word\n";
}

void TestWidgetTextEdit::goToLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    _fixture->setText(text);
    _fixture->editor->goToLine(line, selected);
    QCOMPARE(_fixture->textWithMarks(), expected);
    if (selected.isEmpty()) {
        const QList<QTextEdit::ExtraSelection> layer = _fixture->editor->getExtraSelections(0);
        QCOMPARE(layer.first().format.background().color(), themeColor("synced-line", true));
    }
}

void TestWidgetTextEdit::goToLineUnfoldsTheTarget()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
    editor->fold(7, 8);
    editor->fold(2, 6);
    editor->goToLine(5);
    QCOMPARE(editor->textCursor().blockNumber(), 4);
    QVERIFY(editor->textCursor().block().isVisible());
    QCOMPARE(editor->foldedBlocks(), (QMap<int, int>{{7, 8}}));
    QVERIFY(!editor->document()->findBlockByNumber(8).isVisible());
    // Nested folds around the target open too.
    editor->fold(1, 6);
    // Block 4 is now inside both 1 to 6 and 3 to 5. Opening just one of them would leave it
    // hidden.
    editor->fold(3, 5);
    editor->goToLine(5);
    QVERIFY(editor->textCursor().block().isVisible());
    QCOMPARE(editor->foldedBlocks(), (QMap<int, int>{{7, 8}}));
}

void TestWidgetTextEdit::goToSection()
{
    _fixture->setText("x\n\\section{A}\ny\n\\section{B}\nz");
    _fixture->editor->goToSection("B");
    QCOMPARE(_fixture->editor->textCursor().blockNumber(), 3);
    // An unknown title leaves the cursor where the previous jump put it.
    _fixture->editor->goToSection("missing");
    QCOMPARE(_fixture->editor->textCursor().blockNumber(), 3);
}

void TestWidgetTextEdit::setCursorPosition()
{
    _fixture->setText("abc@");
    _fixture->editor->setCursorPosition(1);
    QCOMPARE(_fixture->textWithMarks(), QString("a@bc"));
    // Positions outside the text are ignored, not clamped: clamping would end at 3 for 99 or at 0
    // for -1, while the cursor has to stay at 1.
    _fixture->editor->setCursorPosition(99);
    _fixture->editor->setCursorPosition(-1);
    QCOMPARE(_fixture->textWithMarks(), QString("a@bc"));
}

void TestWidgetTextEdit::tabWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("8") << 8;
    QTest::newRow("2") << 2;
    // A tab stop distance of 0 is the critical case for the layout, which must still come to an
    // end although the stops do not advance.
    QTest::newRow("0") << 0;
}

void TestWidgetTextEdit::tabWidth()
{
    QFETCH(int, width);
    QSettings().setValue("tabWidth", width);
    // Writing through QSettings notifies nobody, so the signal that makes the editor read the new
    // width is sent by hand.
    emit ConfigManager::Instance.tabWidthChanged();
    const QFont font = ConfigManager::Instance.getTextCharFormat("normal").font();
    const int space = QFontMetrics(font).horizontalAdvance(" ");
    // The distance is the width of one space in the "normal" font times the setting: with a space
    // of 7 pixels and a width of 8 it is 56.
    QCOMPARE(_fixture->editor->tabStopDistance(), qreal(space * width));
    // Laying out and painting tabs with that width finishes.
    _fixture->setText("\ta\t\tb");
    _fixture->editor->resize(300, 100);
    // grab() renders right away, so layout and painting both happen inside the test.
    _fixture->editor->viewport()->grab();
}

void TestWidgetTextEdit::lineWrapMode()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    QSettings().setValue("lineWrapped", false);
    // The stored setting alone has no effect on a living editor; it takes updateLineWrapMode() to
    // apply it.
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    editor->updateLineWrapMode();
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
}

void TestWidgetTextEdit::themeStyleSheet()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("«ab»c");
    editor->initTheme();
    QCOMPARE(editor->styleSheet(),
             QString("QPlainTextEdit { border: 0px solid rgb(10,20,30); "
                     "border-right: 1px solid rgb(10,20,30); color: rgb(0,0,0); "
                     "background-color: rgb(255,255,255); selection-color: rgb(1,2,3); "
                     "selection-background-color: rgb(4,5,6); }"));
    // The style sheet names a selection-color, yet the palette must end up without a brush for
    // selected text in the active state and with a fully transparent colour in the inactive one.
    QCOMPARE(editor->palette().brush(QPalette::Active, QPalette::HighlightedText).style(),
             Qt::NoBrush);
    QCOMPARE(editor->palette().color(QPalette::Inactive, QPalette::HighlightedText).alpha(), 0);
    QCOMPARE(editor->currentCharFormat().font().family(),
             ConfigManager::Instance.getTextCharFormat("normal").font().family());
    // Typed text carries no colours of its own, which a later theme could not change.
    QVERIFY(!editor->currentCharFormat().hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!editor->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
    // Moving to the end drops the selection of "ab", so the typed text is appended instead of
    // replacing it.
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText("typed");
    // A cursor reports the format of the character before it, here the last one typed.
    QTextCursor typed(editor->document());
    typed.movePosition(QTextCursor::End);
    QVERIFY(!typed.charFormat().hasProperty(QTextFormat::BackgroundBrush));
}

void TestWidgetTextEdit::adjustScrollbar()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(300, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const int width = editor->viewport()->width();
    // The scroll range is what does not fit: (width + 250.7) - width = 250.7, cut to 250. The
    // width is read only after the exposure, as it may still change before that.
    editor->adjustScrollbar(QSizeF(width + 250.7, 10));
    QCOMPARE(editor->horizontalScrollBar()->maximum(), 250);
    QCOMPARE(editor->horizontalScrollBar()->pageStep(), width);
    editor->scrollTo(0);
    QCOMPARE(editor->verticalScrollBar()->value(), 0);
}

void TestWidgetTextEdit::longLineScrollsWithoutWrapping()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    QSettings().setValue("lineWrapped", false);
    editor->updateLineWrapMode();
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText(QString("x").repeated(400) + "\nshort\nshort");
    // Lets pending layout and scroll bar updates run before the range is read.
    QCoreApplication::processEvents();
    // Showing the scroll bar changes only the viewport's height, which keeps the line's width.
    QVERIFY(editor->horizontalScrollBar()->maximum() > 0);
    // Position 400 is the end of the long line, far right of the viewport, so the view has to
    // scroll sideways to bring the cursor in.
    editor->setCursorPosition(400);
    editor->ensureCursorVisible();
    const int x = editor->cursorRect().x();
    QVERIFY2(x >= 0 && x < editor->viewport()->width(), qPrintable(QString::number(x)));
}

void TestWidgetTextEdit::resizeSetsLayoutWidth()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(250, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText(QString("word ").repeated(80));
    const QTextBlock block = editor->document()->firstBlock();
    // Asks the layout for the block directly, so that its lines exist before lineAt(0) reads one.
    _fixture->layout->blockBoundingRect(block);
    const qreal margin = editor->document()->documentMargin();
    // This is the width available to the line, not that of its text: the viewport less the margin
    // on both sides, for example 242 for a viewport of 250 and a margin of 4.
    QCOMPARE(block.layout()->lineAt(0).width(), editor->viewport()->width() - 2 * margin);
}

void TestWidgetTextEdit::wrappedLinesHangInTheEditor()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(250, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << "    \\item " + QString("word ").repeated(20);
    _fixture->setText(lines.join('\n'));
    // Lay out through the editor's own paths: painting, scrolling to the end and typing.
    editor->viewport()->repaint();
    editor->moveCursor(QTextCursor::End);
    editor->ensureCursorVisible();
    editor->textCursor().insertText("x");
    editor->viewport()->repaint();
    const qreal margin = editor->document()->documentMargin();
    for (QTextBlock block = editor->document()->firstBlock(); block.isValid();
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        // Blocks that fit on one line, or have not been laid out yet, have no second line to
        // compare.
        if (layout->lineCount() < 2)
            continue;
        const qreal indent = TextDocumentLayout::hangingIndent(block);
        QVERIFY(indent > 0);
        QCOMPARE(layout->lineAt(1).x(), margin + indent);
    }
    // Keeps the loop from passing without a single comparison: at least the last block, where the
    // x was typed, must have wrapped.
    QVERIFY(editor->document()->lastBlock().layout()->lineCount() > 1);
}

void TestWidgetTextEdit::pdfSyncHelpers()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(300, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString("line %1").arg(i);
    _fixture->setText(lines.join('\n'));
    QVERIFY(editor->isCursorVisible());

    const int middle = editor->height() / 2;
    const int center = editor->centerBlockNumber();
    const QTextBlock block = editor->document()->findBlockByNumber(center);
    const qreal offset = editor->contentOffsetY();
    // The centre block is the one that holds the editor's middle: its top is at or above that
    // height and the top of the next block is below it. Block tops are cut to whole pixels before
    // the offset is added.
    QVERIFY(int(editor->blockGeometry(block).y()) + offset <= middle);
    QVERIFY(int(editor->blockGeometry(block.next()).y()) + offset > middle);

    editor->goToLine(150);
    QVERIFY(editor->isCursorVisible());
    editor->scrollTo(0);
    QVERIFY(!editor->isCursorVisible());
}

void TestWidgetTextEdit::positionAt()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    QSettings().setValue("lineWrapped", false);
    editor->updateLineWrapMode();
    editor->resize(300, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QString("%1 ").arg(i) + QString("word ").repeated(40);
    _fixture->setText(lines.join('\n'));
    // The vertical scroll bar counts lines, and without wrapping a line is a block, so block 5
    // becomes the first visible one. Any hit must therefore lie beyond its start.
    editor->verticalScrollBar()->setValue(5);
    editor->horizontalScrollBar()->setValue(editor->horizontalScrollBar()->maximum() / 2);
    // Makes sure that the view is really shifted sideways; with no shift, a missing horizontal
    // offset would go unnoticed.
    QVERIFY(editor->horizontalScrollBar()->value() > 50);
    editor->viewport()->repaint();
    // The same positions as the editor's own hit testing, scrolled both ways.
    for (const QPoint &point : {QPoint(10, 5), QPoint(120, 40), QPoint(250, 100)}) {
        QCOMPARE(editor->positionAt(point), editor->cursorForPosition(point).position());
        QVERIFY(editor->positionAt(point) > editor->document()->findBlockByNumber(5).position());
    }
    _fixture->setText("one line");
    // Below the last line there is no text to hit, and positionAt() says so with -1, where
    // cursorForPosition() would return the nearest position.
    QCOMPARE(editor->positionAt(QPoint(10, editor->viewport()->height() - 2)), -1);
}

void TestWidgetTextEdit::wordLeftOfCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain word") << "a sect@"
                                << "sect";
    // Accented letters, digits, hyphen, underscore and asterisk all belong to a word.
    QTest::newRow("accents and signs") << "x été-bon_1*@"
                                       << "été-bon_1*";
    QTest::newRow("after a space") << "word @"
                                   << "";
    // Letters led by a backslash form a command, which does not count as a word.
    QTest::newRow("command name") << "\\sect@"
                                  << "";
    // A selection is returned whole, even across lines. Qt writes the line break in selected text
    // as a paragraph separator, not as \n.
    QTest::newRow("selection") << "«two\nlines»"
                               << QString("two") + QChar(QChar::ParagraphSeparator) + "lines";
    // The search does not cross into the line above, so the "a" there is not found.
    QTest::newRow("start of line") << "a\n@b"
                                   << "";
}

void TestWidgetTextEdit::wordLeftOfCursor()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    _fixture->setText(text);
    QCOMPARE(_fixture->editor->wordLeftOfCursor(), expected);
}

// Positions refer to the character after the cursor. In "abc\nd" position 3 is the end of the
// first block, which yields a null QChar instead of the line break.
void TestWidgetTextEdit::charAtCursor_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QChar>("expected");
    QTest::newRow("first") << 0 << QChar('a');
    QTest::newRow("last of the block") << 2 << QChar('c');
    QTest::newRow("end of the block") << 3 << QChar();
    QTest::newRow("next block") << 4 << QChar('d');
}

void TestWidgetTextEdit::charAtCursor()
{
    QFETCH(int, position);
    QFETCH(QChar, expected);
    _fixture->setText("abc\nd");
    QTextCursor cursor(_fixture->editor->document());
    cursor.setPosition(position);
    QCOMPARE(WidgetTextEdit::charAtCursor(cursor), expected);
}

void TestWidgetTextEdit::spellingEntries()
{
    SpellingFixture fixture;
    SpellingEditor &editor = fixture.editor;
    SpellChecker &checker = fixture.checker;
    QVERIFY(checker.isValid());
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    fixture.setText("This is a wrod here");

    const QPoint point = fixture.pointAt(11);
    QMenu menu;
    QVERIFY(editor.addSpellingEntries(&menu, point, &checker, checker.encoding()));
    // Building the entries also selects the word under the point, and this is the text that a
    // chosen suggestion replaces.
    QCOMPARE(editor.textCursor().selectedText(), QString("wrod"));
    const QList<QAction *> actions = menu.actions();
    // At least one suggestion, followed by the dictionary action and a separator. The two fixed
    // entries are why the loop stops at size() - 2.
    QVERIFY(actions.size() >= 3);
    QStringList suggestions;
    for (QAction *action : actions.mid(0, actions.size() - 2)) {
        QCOMPARE(action->font().weight(), 75);
        suggestions << action->text();
    }
    QVERIFY(suggestions.contains("word"));
    QCOMPARE(actions.at(actions.size() - 2)->text(), QString("Ajouter au dictionnaire"));
    QVERIFY(actions.last()->isSeparator());

    // Choosing a suggestion replaces the word.
    actions.at(suggestions.indexOf("word"))->trigger();
    QCOMPARE(editor.toPlainText(), QString("This is a word here"));

    // A correctly spelled word gets no entries.
    QMenu other;
    // The marks have to be renewed after the replacement. The same point now falls on "word", as
    // both words have four letters.
    fixture.highlighter.rehighlight();
    QVERIFY(!editor.addSpellingEntries(&other, point, &checker, checker.encoding()));
    QVERIFY(other.actions().isEmpty());
    QVERIFY(!editor.addSpellingEntries(&other, point, nullptr, QString()));
}

void TestWidgetTextEdit::spellingWithoutSuggestionOrCodec()
{
    SpellingFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.editor));
    fixture.setText("wrod qzxqzxqzxkj");
    SpellChecker &checker = fixture.checker;
    // Confirms the precondition: the dictionary rejects this word and has nothing to offer for it
    // either.
    QVERIFY(checker.suggest("qzxqzxqzxkj").isEmpty());

    QMenu menu;
    // Position 8 lies in the second word, which starts at 5. Without a suggestion not even the
    // dictionary action is added.
    QVERIFY(!fixture.editor.addSpellingEntries(&menu, fixture.pointAt(8), &checker,
                                               checker.encoding()));
    // Position 2 lies in "wrod", which does have suggestions, so it is the unknown encoding alone
    // that makes this call fail.
    QVERIFY(!fixture.editor.addSpellingEntries(&menu, fixture.pointAt(2), &checker,
                                               "no-such-encoding"));
    QVERIFY(menu.actions().isEmpty());
}

void TestWidgetTextEdit::unstorableUserWordIsReported()
{
    SpellChecker checker(Dictionaries + "en_US.aff", Dictionaries + "en_US.dic");
    SpellingEditor editor;
    // The word must be unknown at first, or its acceptance further down would prove nothing.
    QVERIFY(!checker.spell("vellumorax"));
    // ignoreMessage() does more than silence the warning: the test fails if no matching message
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be stored"));
    QVERIFY(!editor.addWordToDictionary("vellumorax", &checker, checker.encoding(), "missing"));
    // The word is accepted for this session all the same.
    QVERIFY(checker.spell("vellumorax"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No text codec"));
    QVERIFY(!editor.addWordToDictionary("other", &checker, "no-such-encoding", "missing"));
}

void TestWidgetTextEdit::addedWordLosesItsUnderline()
{
    SpellingFixture fixture;
    // The editor must know the highlighter to run it again by itself; the fixture only attaches it
    // to the document.
    fixture.editor.setSyntaxHighlighter(&fixture.highlighter);
    fixture.setText("This is a wrod here");
    // Fetches the block data anew on each call, as highlighting may have replaced it. A block
    // without such data counts as not misspelled.
    auto misspelled = [&fixture](int column) {
        const auto *data =
            dynamic_cast<const BlockData *>(fixture.editor.document()->firstBlock().userData());
        return data && data->characters.at(column).misspelled;
    };
    QVERIFY(misspelled(11));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be stored"));
    fixture.editor.addWordToDictionary("wrod", &fixture.checker, fixture.checker.encoding(),
                                       "missing");
    // The document is highlighted again at once with the word accepted.
    QVERIFY(!misspelled(11));
    QVERIFY(!misspelled(10));
}

void TestWidgetTextEdit::insertFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // QImage::save() does not create folders, so img has to exist first.
    QDir(folder.path()).mkpath("img");
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(folder.filePath("img/a.png")));
    QFile pdf(folder.filePath("b.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();

    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("fi@rst\nlast");
    // The inserted paths are relative to the folder of this file name, which gives img/a.png
    // instead of the full temporary path.
    editor->getCurrentFile()->setFilename(folder.filePath("doc.tex"));
    editor->insertFile(folder.filePath("img/a.png"));
    // The command goes on a line of its own below the current one, so "first" is not split at the
    // cursor. The bb values are the image's size in pixels, 640 by 480.
    QCOMPARE(_fixture->textWithMarks(),
             QString("first\n\\includegraphics[width=10cm, bb=0 0 640 480]{img/a.png}@\nlast"));
    editor->insertFile(folder.filePath("b.pdf"));
    // The PDF consists of a header line only, and its command carries no bb part.
    QVERIFY(editor->toPlainText().contains("\\includegraphics[width=10cm]{b.pdf}\nlast"));
}

void TestWidgetTextEdit::insertPlainTextAtExtraCursor()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("a@ b c");
    QTextCursor first(editor->document());
    first.setPosition(3);
    QTextCursor second(editor->document());
    second.setPosition(5);
    editor->addTextCursor(first);
    editor->addTextCursor(second);
    editor->insertPlainText("x1");
    // The main cursor is at 1, the extra ones at 3 and 5. The expected text has x1 at 1 and 3, and
    // the "{" that follows goes in at the main cursor only.
    QCOMPARE(editor->toPlainText(), QString("ax1 bx1 c"));
    editor->insertPlainText("{");
    QCOMPARE(editor->toPlainText(), QString("ax1{ bx1 c"));
}

void TestWidgetTextEdit::setFocusWithKeyEvent()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText("ab@");
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
    // The key event passed along is typed as well, so the key that brought the focus back is not
    // lost.
    editor->setFocus(&event);
    QCOMPARE(editor->toPlainText(), QString("abz"));
    // The window system may grant the focus later, so this check is repeated for a while.
    QTRY_VERIFY(editor->hasFocus());
}

void TestWidgetTextEdit::contextMenuHoldsStandardAndMacroEntries()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText("text@");
    QStringList texts;
    // The menu runs an event loop of its own, and sendEvent() below returns only once it is
    // closed. The timer must therefore be set beforehand: it fires inside that loop, collects the
    // labels and closes the menu.
    QTimer::singleShot(0, [&texts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            texts << action->text();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            editor->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->viewport(), &event);
    QVERIFY(!texts.isEmpty());
    // The standard entries come translated by Qt, so either language will do.
    QVERIFY(texts.filter("Copy").size() + texts.filter("Copier").size() > 0);
    QVERIFY(texts.filter("macros").size() > 0);
    QVERIFY(texts.filter("dictionnaire").isEmpty());
}

void TestWidgetTextEdit::completionPopupFollowsTheCursor()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(400, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    CompletionEngine *popup = editor->completionEngine();
    QVERIFY(popup);
    QCOMPARE(popup->parent(), editor);
    popup->loadWordList(VELLUMORA_TEST_DATA "/editor/words.cwl");
    _fixture->setText("text \\sec@");
    editor->matchCommand();
    QVERIFY(popup->isVisible());
    QVERIFY(popup->count() > 0);
    // The backslash is part of the word being completed.
    QCOMPARE(popup->currentWord(), QString("\\sec"));
    // Placed under the cursor's line.
    QVERIFY(popup->y() >= editor->cursorRect().bottom());
    editor->moveCursor(QTextCursor::Left);
    QVERIFY(!popup->isVisible());

    _fixture->setText("text sec@");
    // The same letters without a backslash are no command, so nothing is offered.
    editor->matchCommand();
    QVERIFY(!popup->isVisible());
}

// leftWord is a regular expression tested against the word before the cursor, "sect". A capturing
// group decides whether that word is replaced or kept.
void TestWidgetTextEdit::applyMacro_data()
{
    QTest::addColumn<QString>("leftWord");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no match") << "other" << false << false << "a sect@";
    QTest::newRow("no match, forced") << "other" << true << true << "a sectXY";
    QTest::newRow("without group: after the word") << ".*" << false << true << "a sectXY";
    // The alternative "sec" comes first and fits the start of "sect", but the whole word has to
    // match, so all four letters are replaced and no stray "t" is left.
    QTest::newRow("with group: replaces the word")
        << "(sec|sect|section)" << false << true << "a XY";
}

void TestWidgetTextEdit::applyMacro()
{
    QFETCH(QString, leftWord);
    QFETCH(bool, force);
    QFETCH(bool, applied);
    QFETCH(QString, expected);
    _fixture->setText("a sect@");
    Macro macro;
    macro.leftWord = leftWord;
    macro.content = "XY";
    QCOMPARE(_fixture->editor->applyMacro(macro, force), applied);
    // The row for no match keeps its cursor mark, which plain text does not contain.
    QCOMPARE(_fixture->editor->toPlainText(), QString(expected).remove('@'));
    QCOMPARE(_fixture->editor->isScriptRunning(), applied);
    // One undo step takes the expansion back.
    if (applied) {
        // Removing the word and inserting "XY" must form a single step; otherwise one undo would
        // stop at "a " for the row with a group.
        _fixture->editor->undo();
        QCOMPARE(_fixture->editor->toPlainText(), QString("a sect"));
    }
}

// Supplies main() with an application object. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestWidgetTextEdit)
#include "tst_widgettextedit.moc"

/*
 * Checks the numbered selection layers that a WidgetTextEdit draws over its text: the current
 * line's shading in layer 0, bracket and environment-name matches in layer 1, and unmatched braces
 * in layer 6. A fresh fixture is built before each test; the test sets a text, in which @ stands
 * for the cursor and « » enclose a selection, then reads layers back as ranges or grabs the
 * viewport as an image. Expected ranges are written out, gathered by walking a cursor down the
 * rows, or taken from the editor's own bracket searches. Expected images come from painting the
 * same view again with selections marked for the plain-text editor. Tests that compare pixels show
 * the editor and wait for its exposure before setting up the final state.
 */
#include "editorfixture.h"

#include <editor/blockdata.h>
#include <support/randomedits.h>

#include <QScrollBar>
#include <QtTest>

#include <random>

namespace {

using Span = QPair<int, int>;
using Ranges = QList<Span>;

// Sorting makes comparisons independent of the order inside a layer, and taking start and end
// drops the direction of a selection. Duplicates are kept, so a range added twice still fails a
// comparison. A caret at p gives {p, p}.
Ranges rangesOf(const QList<QTextEdit::ExtraSelection> &selections)
{
    Ranges ranges;
    for (const QTextEdit::ExtraSelection &selection : selections)
        ranges << qMakePair(selection.cursor.selectionStart(), selection.cursor.selectionEnd());
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

// The anchor goes to from and the cursor to to. Equal values give a caret without a selection,
// which is the way to build an empty entry or, with fullWidth, a one-row shading.
QTextEdit::ExtraSelection selectionOf(QTextDocument *document, int from, int to, bool fullWidth)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(from);
    selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
    if (fullWidth)
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    return selection;
}

// A selection as it stands, marked with a property that changes nothing drawn: the editor draws
// the current line's rows itself only under its own selections, so marked ones show what the
// plain-text editor draws for them.
QTextEdit::ExtraSelection asDrawnByTheEditor(QTextEdit::ExtraSelection selection)
{
    selection.format.setProperty(QTextFormat::UserProperty, true);
    return selection;
}

// The view painted with these selections given to the plain-text editor, the editor's own given
// back after.
QImage paintedWith(WidgetTextEdit *editor, const QList<QTextEdit::ExtraSelection> &selections)
{
    // setExtraSelections() replaces the whole list, so the old one has to be saved first. grab()
    // renders at once, which means the temporary list is in the image before it is taken away
    // again.
    const QList<QTextEdit::ExtraSelection> before = editor->extraSelections();
    editor->setExtraSelections(selections);
    const QImage image = editor->viewport()->grab().toImage();
    editor->setExtraSelections(before);
    return image;
}

} // namespace

class TestSelectionLayers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void refreshCombinesLayersInOrder();
    void layerAccess();
    void currentLineCoversWrappedRows();
    void currentLineRowsOfLongLines_data();
    void currentLineRowsOfLongLines();
    void currentLineFollowsItsRows_data();
    void currentLineFollowsItsRows();
    void currentLineAmongOtherPaintings_data();
    void currentLineAmongOtherPaintings();
    void syncedLineUntilCursorMoves();
    void bracketMatching_data();
    void bracketMatching();
    void longDocumentWithEarlyUnclosedBrace();
    void bracketSearchesOverManyBlocks();
    void environmentTwin_data();
    void environmentTwin();
    void environmentTwinAddedOnce();
    void doubleClickAndTypeRenamesBothNames();
    void unmatchedBraces_data();
    void unmatchedBraces();
    void unmatchedBracesFollowEdits();
    void unmatchedBracesOfLongTexts_data();
    void unmatchedBracesOfLongTexts();
    void secondEditorOfTheDocument();

private:
    static QImage paintedRowByRow(WidgetTextEdit *editor);
    static QImage paintedByThePlainTextEditor(WidgetTextEdit *editor);
    Ranges searchedUnmatchedBraces() const;
    static Ranges searchedUnmatchedBraces(WidgetTextEdit *editor);

    // Replaced before each test function and each data row, so sizes, layers and cursors set by
    // one case don't reach the next.
    std::unique_ptr<EditorFixture> _fixture;
};

void TestSelectionLayers::initTestCase()
{
    // Needed once before any test, since expected colours are looked up with themeColor().
    loadEditorTestTheme();
}

void TestSelectionLayers::init()
{
    _fixture.reset(new EditorFixture);
}

void TestSelectionLayers::refreshCombinesLayersInOrder()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("0123456789");
    QTextDocument *document = editor->document();
    // Layer 20 is filled before layer 3, so the order checked below can come only from the layer
    // numbers and not from the order of the calls.
    editor->addExtraSelections({selectionOf(document, 5, 6, false)}, 20);
    // Of these four, the range 1..2 is drawn, the caret at 3 is left out as empty, the caret at 4
    // stays because it is full width, and the default one has a null cursor and is left out.
    editor->addExtraSelections({selectionOf(document, 1, 2, false),
                                selectionOf(document, 3, 3, false),
                                selectionOf(document, 4, 4, true), QTextEdit::ExtraSelection()},
                               3);
    QList<QTextEdit::ExtraSelection> combined = editor->extraSelections();
    // Layer 0 (current line) first, then 3 without the empty and null ones, then 20.
    QVERIFY(combined.size() >= 4);
    // Looks at the last three entries only: one from layer 20 and two from layer 3. However many
    // rows layer 0 adds in front, the indexes below stay right.
    combined = combined.mid(combined.size() - 3);
    QCOMPARE(combined.at(0).cursor.selectionStart(), 1);
    QCOMPARE(combined.at(1).cursor.position(), 4);
    QCOMPARE(combined.at(2).cursor.selectionStart(), 5);
    // The left-out selections stay in their layer.
    QCOMPARE(editor->getExtraSelections(3).size(), 4);
}

void TestSelectionLayers::layerAccess()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("abc");
    // Reading a layer that was never filled gives an empty list.
    QVERIFY(editor->getExtraSelections(42).isEmpty());
    editor->addExtraSelections({selectionOf(editor->document(), 0, 2, false)}, 42);
    // A second call for the same layer replaces its content: {0, 2} is gone and only {1, 3} is
    // left. That single entry is also why removing the layer shortens the combined list by exactly
    // one.
    editor->addExtraSelections({selectionOf(editor->document(), 1, 3, false)}, 42);
    QCOMPARE(rangesOf(editor->getExtraSelections(42)), (Ranges{{1, 3}}));
    const int before = editor->extraSelections().size();
    editor->removeExtraSelections(42);
    QVERIFY(editor->getExtraSelections(42).isEmpty());
    QCOMPARE(editor->extraSelections().size(), before - 1);
}

void TestSelectionLayers::currentLineCoversWrappedRows()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    // Narrow enough that the sixty words wrap. The @ sits at the end of that line, so the cursor's
    // block is the wrapped one and not the short line before it.
    editor->resize(200, 300);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText("short\n" + QString("word ").repeated(60) + "@\nend");
    const QTextBlock block = editor->textCursor().block();
    QVERIFY(block.layout()->lineCount() > 2);
    const QList<QTextEdit::ExtraSelection> layer = editor->getExtraSelections(0);
    // One entry per visual row, each a caret in the block. A full-width selection shades just the
    // row its cursor is on, so a single entry would leave the other rows unshaded.
    QCOMPARE(layer.size(), block.layout()->lineCount());
    const QColor background = themeColor("selected-line", true);
    for (const QTextEdit::ExtraSelection &selection : layer) {
        QCOMPARE(selection.cursor.block(), block);
        QVERIFY(!selection.cursor.hasSelection());
        QVERIFY(selection.format.boolProperty(QTextFormat::FullWidthSelection));
        QCOMPARE(selection.format.background().color(), background);
        // Full width and background are the only two properties. Any further one, such as a
        // foreground, would change how the text of the line is drawn.
        QCOMPARE(selection.format.properties().size(), 2);
    }
    // Every visual row is shaded across the full width.
    const QImage image = editor->viewport()->grab().toImage();
    // blockGeometry() is in content coordinates and line.y() is relative to the block, so the
    // content offset is added to get viewport pixels. Each row is sampled one pixel below its top
    // and three pixels from the right edge.
    const QRectF geometry = editor->blockGeometry(block).translated(0, editor->contentOffsetY());
    const QRgb shaded = background.rgb();
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
        const QTextLine line = block.layout()->lineAt(i);
        const int y = int(geometry.top() + line.y() + 1);
        QCOMPARE(QColor(image.pixel(image.width() - 3, y)).rgb(), shaded);
    }
}

void TestSelectionLayers::currentLineRowsOfLongLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::newRow("words") << "a\n" + QString("lorem ipsum ").repeated(400) + "\nb" << 5;
    QTest::newRow("indented words") << "   " + QString("lorem ipsum ").repeated(300) << 2000;
    QTest::newRow("one letter") << QString(6000, 'a') << 6000;
    QTest::newRow("nul characters") << QString(3000, QChar(0)) << 2990;
    // "\begin{" has 7 characters, so 700 of them make 4900 and the cursor stands at the very end
    // of the text, as it does at 6000 in the row of single letters.
    QTest::newRow("unclosed begins") << QString("\\begin{").repeated(700) << 4900;
    QTest::newRow("a few rows") << QString("word ").repeated(60) << 3;
    QTest::newRow("two rows") << "x\n" + QString("word ").repeated(14) + "\ny" << 8;
    // Position 0 is the x, 1 the line break, and 2 the empty middle line. A line without text
    // still counts as one row, so the expected result is {2, 2}.
    QTest::newRow("empty line") << "x\n\ny" << 2;
}

void TestSelectionLayers::currentLineRowsOfLongLines()
{
    // A selection at the start of each visual row of the cursor's line, as moving a cursor down
    // row by row gives them, and the view painted as with one selection per row.
    QFETCH(QString, text);
    QFETCH(int, cursor);
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(300, 400);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText(text);
    QTextCursor moved = editor->textCursor();
    moved.setPosition(cursor);
    editor->setTextCursor(moved);
    // These lines can be far taller than the 400-pixel view, so the cursor's row is brought into
    // it before painting.
    editor->centerCursor();
    const QTextBlock block = editor->textCursor().block();

    Ranges expected;
    // The walk starts at column 0 of the block, so each step down lands on the start of the next
    // row. It ends when the cursor enters another block. On the document's last row movePosition()
    // fails and leaves the cursor where it is, so without the break the loop would not end.
    QTextCursor down(block);
    while (down.block() == block) {
        expected << qMakePair(down.position(), down.position());
        if (!down.movePosition(QTextCursor::Down))
            break;
    }
    const QList<QTextEdit::ExtraSelection> layer = editor->getExtraSelections(0);
    QCOMPARE(rangesOf(layer), expected);
    for (const QTextEdit::ExtraSelection &selection : layer)
        QVERIFY(selection.format.boolProperty(QTextFormat::FullWidthSelection));

    // Taken before the selections are replaced below, so it holds the editor's own drawing of the
    // current line.
    const QImage painted = editor->viewport()->grab().toImage();
    QList<QTextEdit::ExtraSelection> rowByRow;
    // Rebuilds the combined list by hand: layers in ascending order, keeping only entries that
    // have a selection or are full width, the same rule refreshCombinesLayersInOrder checks. The
    // list isn't put back afterwards, since the next case gets a new editor.
    for (int layerNumber = 0; layerNumber <= 12; ++layerNumber) {
        for (QTextEdit::ExtraSelection selection : editor->getExtraSelections(layerNumber)) {
            if (selection.cursor.hasSelection() ||
                selection.format.boolProperty(QTextFormat::FullWidthSelection))
                rowByRow << asDrawnByTheEditor(selection);
        }
    }
    editor->setExtraSelections(rowByRow);
    QCOMPARE(editor->viewport()->grab().toImage(), painted);
}

QImage TestSelectionLayers::paintedRowByRow(WidgetTextEdit *editor)
{
    // The view painted with one selection per visual row of the current line.
    QList<QTextEdit::ExtraSelection> rowByRow;
    const QTextBlock block = editor->textCursor().block();
    QTextCursor down(block);
    QTextEdit::ExtraSelection row;
    // The shading's format is copied from the first entry of layer 0, while the rows are counted
    // afresh from the layout. An outdated number of entries in the layer therefore doesn't carry
    // over into the expected image. Only this layer is painted, so a text compared this way must
    // not bring selections in other layers.
    row.format = asDrawnByTheEditor(editor->getExtraSelections(0).value(0)).format;
    while (down.block() == block) {
        row.cursor = down;
        rowByRow << row;
        if (!down.movePosition(QTextCursor::Down))
            break;
    }
    return paintedWith(editor, rowByRow);
}

void TestSelectionLayers::currentLineFollowsItsRows_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("opened before the editor is shown") << "open";
    QTest::newRow("editor made narrower") << "narrow";
    QTest::newRow("editor made wider") << "widen";
    QTest::newRow("text typed after the cursor") << "type";
    QTest::newRow("text put before a wrapped line, then a move in it") << "keys at start";
    QTest::newRow("keys typed at the end of a wrapped line") << "keys at end";
}

void TestSelectionLayers::currentLineFollowsItsRows()
{
    // The rows of the current line change without a cursor move: all of them stay shaded.
    QFETCH(QString, change);
    WidgetTextEdit *editor = _fixture->editor.get();
    // Fits a row at 600 pixels, not at 200.
    const QString line = QString("word ").repeated(8);
    // "narrow" and "type" start wide, with the line on one row, and the other changes start at 200
    // pixels, with the line already wrapped.
    editor->resize(change == "narrow" || change == "type" ? 600 : 200, 300);
    // For "open" the text is set before the editor is shown, so its rows are made before the
    // window is exposed. The other changes set it in a visible editor.
    if (change == "open")
        _fixture->setText("x\n" + line + "\ny");
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    if (change != "open")
        _fixture->setText("x\n" + line + "\ny");
    QTextCursor cursor = editor->textCursor();
    // The "x" and its line break take positions 0 and 1, so the long line starts at 2 and this is
    // one character into it.
    cursor.setPosition(3);
    editor->setTextCursor(cursor);
    const int rows = cursor.block().layout()->lineCount();
    if (change.startsWith("keys")) {
        // The keys move the cursor: the line is shaded as made afresh at each.
        QVERIFY(rows > 1);
        // The line has 40 characters, so its end is 2 + 40 = 42.
        cursor.setPosition(change == "keys at start" ? 4 : 2 + line.length());
        editor->setTextCursor(cursor);
        if (change == "keys at start") {
            // A separate cursor inserts five characters at the line's start, which shifts the
            // editor's cursor from 4 to 9 without a key. The Right key then moves it to 10, within
            // the same line.
            QTextCursor(cursor.block()).insertText("ab cd");
            QTest::keyClick(editor, Qt::Key_Right);
        } else {
            QTest::keyClicks(editor, "ab cd");
        }
        QCOMPARE(editor->viewport()->grab().toImage(), paintedRowByRow(editor));
        return;
    }
    // Makes sure the starting state is the intended one: several rows for "open" and "widen", one
    // row for "narrow" and "type". Otherwise the change below might not alter the number of rows
    // at all.
    QCOMPARE(rows > 1, change == "open" || change == "widen");
    if (change == "narrow" || change == "widen") {
        editor->resize(change == "narrow" ? 200 : 600, 300);
    } else if (change == "type") {
        // Another cursor adds the text behind the editor's cursor, so the line grows while the
        // editor's cursor stays put.
        QTextCursor end(cursor.block());
        end.movePosition(QTextCursor::EndOfBlock);
        end.insertText(line);
    }
    // The cursor is still at 3, so a cursor move can't be what brought the shading up to date.
    QCOMPARE(editor->textCursor().position(), 3);
    // Grabbed before the expected image is made, because that one is painted with other
    // selections. Only "widen" ends with a single row.
    const QImage painted = editor->viewport()->grab().toImage();
    QCOMPARE(editor->textCursor().block().layout()->lineCount() > 1, change != "widen");
    QCOMPARE(painted, paintedRowByRow(editor));
}

QImage TestSelectionLayers::paintedByThePlainTextEditor(WidgetTextEdit *editor)
{
    // The view painted with the selections the editor holds, every one drawn by the plain-text
    // editor's own painting.
    QList<QTextEdit::ExtraSelection> marked;
    // Takes the combined list with every layer, unlike paintedRowByRow, so bracket matches are
    // part of the expected image. Since the rows also come from that list, this comparison checks
    // how they are drawn and not whether a row is missing.
    for (const QTextEdit::ExtraSelection &selection : editor->extraSelections())
        marked << asDrawnByTheEditor(selection);
    return paintedWith(editor, marked);
}

void TestSelectionLayers::currentLineAmongOtherPaintings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("view");
    const QString highlighted = "a\n\\section{Title} text $x^2$ \\emph{word} % a comment\nb";
    // Two characters for the first line, 200 for the words and three spaces give 205, the position
    // used for the cursor at the end of the spaces.
    const QString words = "x\n" + QString("word ").repeated(40) + "   \ny";
    QTest::newRow("commands, math and a comment") << highlighted << 9 << 9 << "";
    QTest::newRow("tabs") << "\tone\ttwo\t\tthree" << 5 << 5 << "";
    QTest::newRow("wrapped line ending in spaces") << words << 60 << 60 << "";
    QTest::newRow("cursor at the end of the spaces") << words << 205 << 205 << "";
    QTest::newRow("selection in the line") << words << 10 << 30 << "";
    // The anchor at 1 is the end of the first line and the position 4 is two characters into the
    // second, so the selection spans the line break.
    QTest::newRow("selection ending on the line") << words << 1 << 4 << "";
    QTest::newRow("bracket at the cursor") << "x\n(a) {b} [c]\ny" << 3 << 3 << "";
    QTest::newRow("overwrite mode") << words << 12 << 12 << "overwrite";
    QTest::newRow("unwrapped, scrolled sideways") << words << 150 << 150 << "sideways";
    QTest::newRow("first rows scrolled out") << words << 150 << 150 << "down";
    QTest::newRow("line below the view") << words << 2 << 2 << "short";
    QTest::newRow("empty document") << "" << 0 << 0 << "";
}

void TestSelectionLayers::currentLineAmongOtherPaintings()
{
    // Whatever else is drawn on the current line, the view shows what the plain-text editor
    // draws with the line's selections.
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, view);
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(300, view == "short" ? 40 : 300);
    // Without wrapping, the long line is wider than the 300-pixel view, which gives the horizontal
    // scroll bar a range to move in.
    editor->setLineWrapMode(view == "sideways" ? QPlainTextEdit::NoWrap
                                               : QPlainTextEdit::WidgetWidth);
    editor->setOverwriteMode(view == "overwrite");
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText(text);
    QTextCursor cursor = editor->textCursor();
    // Equal anchor and position give a plain caret; otherwise the text between them is selected,
    // with the cursor at position.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    if (view == "sideways")
        editor->horizontalScrollBar()->setValue(editor->horizontalScrollBar()->maximum() / 2);
    else if (view == "down")
        editor->verticalScrollBar()->setValue(2);
    QCoreApplication::processEvents();
    // Guards against a view that never scrolled, for which the comparison below would pass without
    // testing the sideways case.
    if (view == "sideways")
        QVERIFY(editor->horizontalScrollBar()->value() > 0);
    const QImage painted = editor->viewport()->grab().toImage();
    QCOMPARE(painted, paintedByThePlainTextEditor(editor));
    editor->setOverwriteMode(false);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TestSelectionLayers::syncedLineUntilCursorMoves()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("a\nb\nc\nd");
    editor->goToLine(3);
    QList<QTextEdit::ExtraSelection> layer = editor->getExtraSelections(0);
    QCOMPARE(layer.size(), 1);
    QCOMPARE(layer.first().cursor.blockNumber(), 2);
    QCOMPARE(layer.first().format.background().color(), themeColor("synced-line", true));
    editor->highlightSyncedLine(0);
    QCOMPARE(editor->getExtraSelections(0).first().cursor.blockNumber(), 0);
    // highlightSyncedLine(0) moved the shading but not the cursor, which is still in block 2.
    // Moving down therefore leads to block 3, where the ordinary current-line colour takes over.
    editor->moveCursor(QTextCursor::Down);
    layer = editor->getExtraSelections(0);
    QCOMPARE(layer.first().cursor.blockNumber(), 3);
    QCOMPARE(layer.first().format.background().color(), themeColor("selected-line", true));
}

void TestSelectionLayers::bracketMatching_data()
{
    // Ranges count positions without the @: "x (@a) y" is "x (a) y", with parentheses at 2 and 4.
    // A bracket is matched when the cursor is inside it or right after it, not right before it. So
    // the @ before "(" marks nothing, while the @ within "\left(" marks the whole delimiter, 0 to
    // 6.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("matched");
    QTest::newRow("right after an opening parenthesis") << "x (@a) y" << Ranges{{2, 3}, {4, 5}};
    QTest::newRow("right before an opening parenthesis") << "x @(a) y" << Ranges{};
    QTest::newRow("right after a closing bracket") << "[a]@" << Ranges{{0, 1}, {2, 3}};
    QTest::newRow("nested braces pick the partner") << "{a{b}c}@" << Ranges{{0, 1}, {6, 7}};
    QTest::newRow("across blocks") << "{@\n1\n2\n3\n4\n}" << Ranges{{0, 1}, {10, 11}};
    QTest::newRow("across blocks backwards") << "{\n1\n2\n3\n4\n}@" << Ranges{{0, 1}, {10, 11}};
    QTest::newRow("left with right of another delimiter")
        << "\\left(@a\\right]" << Ranges{{0, 6}, {7, 14}};
    QTest::newRow("inside a long left") << "\\le@ft(a\\right)" << Ranges{{0, 6}, {7, 14}};
    QTest::newRow("plain parenthesis never pairs with right") << "(@a\\right)" << Ranges{};
    QTest::newRow("unclosed marks nothing") << "(@a" << Ranges{};
}

void TestSelectionLayers::bracketMatching()
{
    QFETCH(QString, text);
    QFETCH(Ranges, matched);
    _fixture->setText(text);
    // Unmatched-brace searches of matchAll mark too: look at the bracket matching alone.
    _fixture->editor->removeExtraSelections(1);
    _fixture->editor->matchParentheses();
    const QList<QTextEdit::ExtraSelection> layer = _fixture->editor->getExtraSelections(1);
    QCOMPARE(rangesOf(layer), matched);
    for (const QTextEdit::ExtraSelection &selection : layer)
        QCOMPARE(selection.format.background().color(), themeColor("matched", true));
}

void TestSelectionLayers::longDocumentWithEarlyUnclosedBrace()
{
    QString text = "{\n";
    // Each line closes the brace left open by the one before and opens its own, so the depth
    // returns to one on every line. Exactly one open brace is left at the end, hence a single
    // range.
    for (int i = 0; i < 20000; ++i)
        text += "a}{b\n";
    _fixture->setText(text + "end@");
    _fixture->editor->matchAll();
    // The searches walk every block and still find the first brace unclosed.
    QCOMPARE(rangesOf(_fixture->editor->getExtraSelections(6)).size(), 1);
}

void TestSelectionLayers::bracketSearchesOverManyBlocks()
{
    // A brace on the first line and its partner on the last, with many lines between: each
    // search walks every block to the other end.
    const int lines = 150000;
    _fixture->setText("{" + QString("\nx").repeated(lines) + "}");
    WidgetTextEdit *editor = _fixture->editor.get();
    QTextDocument *document = editor->document();
    const QTextBlock first = document->firstBlock();
    const QTextBlock last = document->lastBlock();
    QCOMPARE(document->blockCount(), lines + 1);
    // length() includes the block separator. The last block is "x}" with length 3, so position + 3
    // - 2 is the position of the closing brace.
    const int closing = last.position() + last.length() - 2;
    // The third argument is the index of the bracket record to start from and the fourth the
    // nesting count so far. Index 1 begins behind the first line's only record, and -1 in the last
    // block begins before its only record, so neither search meets its own brace.
    QCOMPARE(editor->matchForward(first, BracketMark::OpenBrace, 1, 0), closing);
    QCOMPARE(editor->matchBackward(last, BracketMark::CloseBrace, -1, 0), 0);
    // Without a partner the searches run off the document's ends.
    QCOMPARE(editor->matchForward(first.next(), BracketMark::OpenBrace, 0, 1), -1);
    QCOMPARE(editor->matchBackward(last.previous(), BracketMark::CloseBrace, 0, 1), -1);
}

void TestSelectionLayers::environmentTwin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Span>("twin");
    const QString itemize = "\\begin{itemize}\n\\item x\n\\end{itemize}";
    QString begin = itemize;
    // The closing mark goes in first. It stands behind the name, so the name's start stays the
    // same for the opening mark that follows.
    begin.insert(begin.indexOf("itemize") + 7, QChar(0xBB))
        .insert(begin.indexOf("itemize"), QChar(0xAB));
    QString end = itemize;
    end.insert(end.lastIndexOf("itemize") + 7, QChar(0xBB))
        .insert(end.lastIndexOf("itemize"), QChar(0xAB));
    // Expected positions come from the text without marks. The first name spans 7 to 14 and the
    // second 29 to 36, so selecting one expects the other as its twin.
    QTest::newRow("name of the begin")
        << begin << qMakePair(itemize.lastIndexOf("itemize"), itemize.lastIndexOf("itemize") + 7);
    QTest::newRow("name of the end")
        << end << qMakePair(itemize.indexOf("itemize"), itemize.indexOf("itemize") + 7);
    QTest::newRow("part of the name") << "\\begin{«item»ize}\n\\end{itemize}" << qMakePair(-1, -1);
    QTest::newRow("other end name") << "\\begin{«itemize»}\n\\end{enumerate}" << qMakePair(-1, -1);
}

void TestSelectionLayers::environmentTwin()
{
    QFETCH(QString, text);
    QFETCH(Span, twin);
    _fixture->setText(text);
    WidgetTextEdit *editor = _fixture->editor.get();
    // A first value of -1 stands for no twin: a partly selected name or a different end name must
    // add no cursor.
    if (twin.first == -1) {
        QVERIFY(editor->textCursors().isEmpty());
        return;
    }
    QCOMPARE(editor->textCursors().size(), 1);
    const QTextCursor cursor = editor->textCursors().first();
    QCOMPARE(qMakePair(cursor.selectionStart(), cursor.selectionEnd()), twin);
    bool shaded = false;
    // Layer 1 also holds bracket matches, so the twin's shading is searched for among its entries
    // by start and colours instead of by index.
    for (const QTextEdit::ExtraSelection &selection : editor->getExtraSelections(1)) {
        if (selection.cursor.selectionStart() == twin.first &&
            selection.format.background().color() == QColor("#DDDDDD") &&
            selection.format.foreground().color() == QColor("#333333"))
            shaded = true;
    }
    QVERIFY(shaded);
}

void TestSelectionLayers::environmentTwinAddedOnce()
{
    _fixture->setText("\\begin{«itemize»}\n\\end{itemize}");
    // Setting the text has already added the twin. Running the cursor handler and the matching
    // again must leave it at one cursor and not add another for the same name.
    _fixture->editor->onCursorPositionChange();
    _fixture->editor->matchAll();
    QCOMPARE(_fixture->editor->textCursors().size(), 1);
}

void TestSelectionLayers::doubleClickAndTypeRenamesBothNames()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(400, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText("\\begin{itemize}\n\\item x\n\\end{itemize}");
    QTextCursor name(editor->document());
    // "\begin{" has 7 characters, so 3 more land inside "itemize", where a double click selects
    // the whole name.
    name.setPosition(7 + 3);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                       editor->cursorRect(name).center());
    QCOMPARE(editor->textCursor().selectedText(), QString("itemize"));
    // The twin has to exist before the first key, since typing is what replaces both names.
    QCOMPARE(editor->textCursors().size(), 1);
    QTest::keyClicks(editor, "enumerate");
    QCOMPARE(editor->toPlainText(), QString("\\begin{enumerate}\n\\item x\n\\end{enumerate}"));
}

void TestSelectionLayers::unmatchedBraces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("unmatched");
    // An unclosed brace is marked from the brace to the end of the text: in "a{b" from 1 to 3. A
    // stray closing brace marks the text before it instead, in "a}b" from 0 to 1, and takes
    // precedence when both occur.
    QTest::newRow("unclosed brace") << "a{b" << Ranges{{1, 3}};
    QTest::newRow("stray closing brace") << "a}b" << Ranges{{0, 1}};
    QTest::newRow("both: only before the stray") << "x}y{z" << Ranges{{0, 1}};
    QTest::newRow("last line is a brace") << "a\n{" << Ranges{{2, 3}};
    QTest::newRow("balanced") << "{a}\n{b{c}}" << Ranges{};
    QTest::newRow("across lines") << "{\n{\n}" << Ranges{{0, 5}};
}

void TestSelectionLayers::unmatchedBraces()
{
    QFETCH(QString, text);
    QFETCH(Ranges, unmatched);
    _fixture->setText(text + "@");
    const QList<QTextEdit::ExtraSelection> layer = _fixture->editor->getExtraSelections(6);
    QCOMPARE(rangesOf(layer), unmatched);
    for (const QTextEdit::ExtraSelection &selection : layer)
        QCOMPARE(selection.format.foreground().color(), QColor(255, 100, 100, 100));
}

void TestSelectionLayers::unmatchedBracesFollowEdits()
{
    // After any edit, the unmatched-brace layer is what the two searches over the records give:
    // the first "}" that closes nothing, else the last "{" that nothing closes.
    const QStringList pieces = {"{", "}", "a", "\n", "% {", "\\{", "\\verb|}|", " ", "{}"};
    WidgetTextEdit *editor = _fixture->editor.get();
    QTextDocument *document = editor->document();
    // A fixed seed gives the same sequence of numbers on each run, so a failing edit can be
    // reproduced.
    std::mt19937 random(20261231);
    for (int round = 0; round < 40; ++round) {
        _fixture->setText(randomText(random, pieces, 30));
        for (int edit = 0; edit < 8; ++edit) {
            QTextCursor cursor(document);
            // characterCount() includes the final separator, so it is at least 1 and the remainder
            // is a valid position even in an empty document.
            cursor.setPosition(int(random() % document->characterCount()));
            if (random() % 3 == 0) {
                // At the end of the document there is no next character, so nothing is selected
                // and the removal changes nothing.
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else {
                cursor.insertText(pieces[random() % pieces.size()]);
            }
            // The edit went through a separate cursor, so the matching is asked for explicitly.
            editor->matchAll();
            QVERIFY2(rangesOf(editor->getExtraSelections(6)) == searchedUnmatchedBraces(),
                     qPrintable(document->toPlainText()));
        }
    }
}

// The unmatched-brace layer as the two searches over the records give it: the first "}" that
// closes nothing, else the last "{" that nothing closes.
Ranges TestSelectionLayers::searchedUnmatchedBraces() const
{
    return searchedUnmatchedBraces(_fixture->editor.get());
}

Ranges TestSelectionLayers::searchedUnmatchedBraces(WidgetTextEdit *editor)
{
    QTextDocument *document = editor->document();
    const QTextBlock last = document->lastBlock();
    const auto *lastData = dynamic_cast<const BlockData *>(last.userData());
    // A last block without records gives a range no brace can have, so the comparison fails
    // instead of passing on two empty lists.
    if (!lastData)
        return {{-1, -1}};
    // Each search is given the brace type that adds nesting and returns the other one: going back
    // over "}" it finds the last "{" left open, going forward over "{" the first stray "}". A last
    // block without brackets gives the start index -1.
    const int open =
        editor->matchBackward(last, BracketMark::CloseBrace, lastData->brackets().size() - 1, 0);
    const int stray = editor->matchForward(document->firstBlock(), BracketMark::OpenBrace, 0, 0);
    Ranges expected;
    // A stray brace wins over an open one. The separator is left out of the end: in "a{b" the open
    // brace is at 1 and the block's length is 4, so the range is {1, 3}.
    if (stray != -1)
        expected << qMakePair(0, stray);
    else if (open != -1)
        expected << qMakePair(open, last.position() + last.length() - 1);
    return expected;
}

void TestSelectionLayers::unmatchedBracesOfLongTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("nested braces") << QString(20000, '{');
    QTest::newRow("closing braces") << QString(20000, '}');
    QTest::newRow("brace pairs") << QString("{}").repeated(10000);
    // 4990 closing braces pair with the innermost opening ones and leave the first ten open. The
    // last of those is at 9, so the layer starts there.
    QTest::newRow("opened then closed") << QString(5000, '{') + QString(4990, '}');
    QTest::newRow("lines of braces") << QString("{\n{}}\n}{\n").repeated(3000);
    QTest::newRow("many balanced lines") << QString("a{b}c\n").repeated(20000) + "{";
    QTest::newRow("escaped and commented") << QString("\\{ % }\n\\verb|}| {\n").repeated(2000);
}

void TestSelectionLayers::unmatchedBracesOfLongTexts()
{
    // After edits that add and remove characters and lines anywhere, the layer is what the
    // searches over the records give.
    QFETCH(QString, text);
    WidgetTextEdit *editor = _fixture->editor.get();
    QTextDocument *document = editor->document();
    _fixture->setText(text);
    editor->matchAll();
    QCOMPARE(rangesOf(editor->getExtraSelections(6)), searchedUnmatchedBraces());
    const QStringList pieces = {"{", "}", "\n", "}\n{", "{\n\n}", "a", "{{{", "}}}}", "\n\n\n"};
    std::mt19937 random(20261231);
    for (int edit = 0; edit < 30; ++edit) {
        // No call to matchAll() here: setting the cursor after the edit must be enough to bring
        // the layer up to date.
        editor->setTextCursor(randomEdit(random, document, pieces));
        QCOMPARE(rangesOf(editor->getExtraSelections(6)), searchedUnmatchedBraces());
    }
}

void TestSelectionLayers::secondEditorOfTheDocument()
{
    // A second editor on the same document and highlighter, as the split view has, follows the
    // edits made in the first one.
    WidgetTextEdit *first = _fixture->editor.get();
    QTextDocument *document = first->document();
    // Local to the test, so it is destroyed while the fixture, whose document and highlighter it
    // uses, still exists.
    std::unique_ptr<WidgetTextEdit> second(new WidgetTextEdit(nullptr));
    second->setDocument(document);
    second->setSyntaxHighlighter(_fixture->highlighter.get());
    second->resize(300, 400);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    // The lone "}" closes the last of the 3000 braces, so the one before it is the last left open.
    // The balanced lines in front take 800 characters, which puts it at 800 + 2998 = 3798.
    _fixture->setText(QString("{a}\n").repeated(200) + QString("{").repeated(3000) + "\n}");
    const QStringList pieces = {"{", "}", "\n", "}\n{", "a"};
    std::mt19937 random(20261231);
    for (int edit = 0; edit < 30; ++edit) {
        first->setTextCursor(randomEdit(random, document, pieces));
        QCOMPARE(rangesOf(first->getExtraSelections(6)), searchedUnmatchedBraces(first));
        QTextCursor elsewhere(document);
        // The second editor's cursor is placed independently of the edit, so its layers must be
        // right for a place other than where the text changed.
        elsewhere.setPosition(int(random() % document->characterCount()));
        second->setTextCursor(elsewhere);
        QCOMPARE(rangesOf(second->getExtraSelections(6)), searchedUnmatchedBraces(second.get()));

        // The second editor's current line is shaded on each of its own rows.
        const QTextBlock block = elsewhere.block();
        Ranges rows;
        QTextCursor down(block);
        while (down.block() == block) {
            rows << qMakePair(down.position(), down.position());
            if (!down.movePosition(QTextCursor::Down))
                break;
        }
        QCOMPARE(rangesOf(second->getExtraSelections(0)), rows);
    }
}

// Q_OBJECT stands in a source file here, so the generated moc code has to be included after the
// class.
QTEST_MAIN(TestSelectionLayers)
#include "tst_selectionlayers.moc"

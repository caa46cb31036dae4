/*
 * Checks how a WidgetTextEdit treats placeholder markers of the form \verb#{{name}}#: finding
 * them, keeping the caret out of them, and painting boxes and extra carets. A test hands the
 * fixture a text carrying caret marks, acts on the editor, then compares the marked text, a signal
 * spy or the pixels of a grabbed viewport. In the marks, @ is a lone caret, « the anchor of a
 * selection and » its moving end, so »…« is a backward selection. Painting tests must show the
 * editor and wait for exposure before they measure, and they share the two pixel helpers below.
 */
#include "editorfixture.h"

#include <macros/scriptcursor.h>
#include <macros/scriptengine.h>

#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Sixteen characters long, with the name starting at offset 8. Offsets in the tests build on this:
// marker start + 10 lies between "ti" and "tle".
const QString Title = "\\verb#{{title}}#";

// Gives the rectangle from the caret place at position to the one length characters later, in
// viewport coordinates, so it depends on the current scroll offset and has to be taken after
// scrolling. Height comes from the start alone, so both ends must lie on the same visual line.
QRect boxRect(WidgetTextEdit *editor, int position, int length)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    const QRect start = editor->cursorRect(cursor);
    cursor.setPosition(position + length);
    const QRect end = editor->cursorRect(cursor);
    return QRect(start.topLeft(), QPoint(end.left(), start.bottom()));
}

// The share of pixels of the colour inside the rectangle.
double colourShare(const QImage &image, const QRect &rect, const QColor &colour)
{
    // Both loops include right() and bottom(), which in QRect are the last pixels inside. The
    // comparison is exact, so blended glyph edges count as misses; that is why callers ask for a
    // share above 0.3 and not one near 1. The rectangle has to lie within the image.
    int hits = 0;
    int total = 0;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            ++total;
            if (QColor(image.pixel(x, y)) == colour)
                ++hits;
        }
    }
    // An empty rectangle yields 0 instead of a division by zero.
    return total ? double(hits) / total : 0;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data supplies the rows for the slot of the same name, and init() runs before
// every row, so no row sees the editor state of another.
class TestPlaceholders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void selectNextArgument_data();
    void selectNextArgument();
    void hasArguments_data();
    void hasArguments();
    void caretGuard_data();
    void caretGuard();
    void adjacentMarkersFormOneRun();
    void clickIntoMarker();
    void guardWaitsForScriptWriteLock();
    void boxesAreDrawn();
    void boxesFollowHorizontalScrolling();
    void boxesOnScrolledLines();
    void extraCaretsAreDrawn();
    void cursorPositionSignal();

private:
    // Owns the editor under test. Pointers taken from it are valid only until the next init()
    // replaces the fixture.
    std::unique_ptr<EditorFixture> _fixture;
};

void TestPlaceholders::initTestCase()
{
    loadEditorTestTheme();
}

void TestPlaceholders::init()
{
    // Stored settings outlive the fixture, and boxesFollowHorizontalScrolling leaves this one
    // false. It is set back before the new editor is built.
    QSettings().setValue("lineWrapped", true);
    _fixture.reset(new EditorFixture);
}

void TestPlaceholders::selectNextArgument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");
    // Start of the other marker with the same name, or -1 if there is none.
    QTest::addColumn<int>("twin");
    QTest::newRow("marker after the cursor")
        << "a@ " + Title + " b" << true << "a «" + Title + "» b" << -1;
    // The search does not wrap round: a marker before the caret is not found, and the text and
    // caret stay as they were.
    QTest::newRow("none after the cursor") << Title + " b@" << false << Title + " b@" << -1;
    QTest::newRow("empty name") << "x@ \\verb#{{}}#" << true << "x «\\verb#{{}}#»" << -1;
    // Names match regardless of case. The twin starts at 23: "x " is 2 characters, the marker 16
    // and " and " 5.
    QTest::newRow("twin later in the document, other case")
        << "x@ " + Title + " and \\verb#{{TITLE}}#" << true
        << "x «" + Title + "» and \\verb#{{TITLE}}#" << 23;
    QTest::newRow("twin earlier in the document")
        << Title + " x@ " + Title << true << Title + " x «" + Title + "»" << 0;
    // The caret guard leaves the adjacent marker out of the selection.
    QTest::newRow("equal markers written one after the other are not twins")
        << "x@ " + Title + Title << true << "x «" + Title + "»" + Title << -1;
}

void TestPlaceholders::selectNextArgument()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, expected);
    QFETCH(int, twin);
    _fixture->setText(text);
    WidgetTextEdit *editor = _fixture->editor.get();
    // Taken after setText, so that a row without a twin can show that the call added no extra
    // cursor.
    const QList<QTextCursor> cursorsBefore = editor->textCursors();
    QCOMPARE(editor->selectNextArgument(), found);
    QCOMPARE(_fixture->textWithMarks(), expected);
    if (twin == -1) {
        QCOMPARE(editor->textCursors().size(), cursorsBefore.size());
        QVERIFY(editor->getExtraSelections(12).isEmpty());
        return;
    }
    // The main selection is not part of textCursors(): with one twin the list holds exactly that
    // twin, and layer 12 highlights the same place.
    QCOMPARE(editor->textCursors().size(), 1);
    QCOMPARE(editor->textCursors().first().selectionStart(), twin);
    const QList<QTextEdit::ExtraSelection> layer = editor->getExtraSelections(12);
    QCOMPARE(layer.size(), 1);
    QCOMPARE(layer.first().cursor.selectionStart(), twin);
    QCOMPARE(layer.first().format.background().color(), QColor("#DDDDDD"));
}

void TestPlaceholders::hasArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("marker") << "a\n" + Title << true;
    // Braces count only inside the \verb delimiters, so this text has no argument although it
    // contains both parts.
    QTest::newRow("plain verb") << "\\verb#x# {{title}}" << false;
    QTest::newRow("empty name") << "\\verb#{{}}#" << true;
    QTest::newRow("nothing") << "text" << false;
}

void TestPlaceholders::hasArguments()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    _fixture->setText(text + "@");
    QCOMPARE(_fixture->editor->hasArguments(), expected);
}

void TestPlaceholders::caretGuard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caret in the middle of a marker") << "ab \\verb#{{ti@tle}}# c"
                                                     << "ab «" + Title + "» c";
    QTest::newRow("caret right after the marker") << "ab " + Title + "@ c"
                                                  << "ab «" + Title + "» c";
    QTest::newRow("caret right before a marker") << "ab @" + Title << "ab «" + Title + "»";
    // The guard takes in both edges of a marker but nothing beyond. Here the marker starts at 3: a
    // caret at 3 selects it, while this one at 2 is left alone.
    QTest::newRow("caret one further away stays") << "ab@ " + Title << "ab@ " + Title;
    QTest::newRow("line beginning with a marker, caret at column 0")
        << "x\n@" + Title << "x\n«" + Title + "»";
    QTest::newRow("start of the document") << "@" + Title << "«" + Title + "»";
    // Only the end that lies inside a marker moves. The anchor stays at 1, and the moving end goes
    // from 13 to 19, the marker's end.
    QTest::newRow("selection into a marker widens to its end") << "a«b \\verb#{{ti»tle}}# c"
                                                               << "a«b " + Title + "» c";
    QTest::newRow("backward selection keeps its direction") << "a»b \\verb#{{ti«tle}}# c"
                                                            << "a»b " + Title + "« c";
    QTest::newRow("selection starting inside widens to the start") << "\\verb#{{ti«tle}}# c» d"
                                                                   << "«" + Title + " c» d";
    QTest::newRow("selection outside markers stays") << "«ab» " + Title << "«ab» " + Title;
    // A selection that covers one marker exactly also touches the edge of its neighbour. It must
    // not grow into it, or replacing one argument would delete two.
    QTest::newRow("selected marker before an adjacent one stays")
        << "a «" + Title + "»\\verb#{{b}}# q"
        << "a «" + Title + "»\\verb#{{b}}# q";
    QTest::newRow("selected marker after an adjacent one stays")
        << "a \\verb#{{b}}#«" + Title + "» q"
        << "a \\verb#{{b}}#«" + Title + "» q";
}

void TestPlaceholders::caretGuard()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Setting the marked text also places the caret or selection, which sets off the guard. The
    // first comparison follows without an event loop in between, so the guard must already have
    // acted.
    _fixture->setText(text);
    QCOMPARE(_fixture->textWithMarks(), expected);
    // The 10 ms retries that the guard's own moves asked for change nothing more.
    QTest::qWait(30);
    QCOMPARE(_fixture->textWithMarks(), expected);
}

void TestPlaceholders::adjacentMarkersFormOneRun()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("a " + Title + "\\verb#{{other}}# q");
    QSignalSpy positions(editor, qOverload<int, int>(&WidgetTextEdit::cursorPositionChanged));
    // Position 28 is inside the second marker, which starts at 18. The guard still selects the
    // first one, since it treats touching markers as a single run.
    editor->setCursorPosition(2 + Title.length() + 10);
    QCOMPARE(_fixture->textWithMarks(), "a «" + Title + "»\\verb#{{other}}# q");
    // The guard's own moves ask for a retry 10 ms later: what the user sees is its result.
    QVERIFY(positions.wait(1000));
    QCOMPARE(_fixture->textWithMarks(), "a «" + Title + "»\\verb#{{other}}# q");
    // Typing replaces the selection, which shows that the first marker alone was selected, not the
    // whole run.
    QTest::keyClicks(editor, QStringLiteral("Q"));
    QCOMPARE(editor->toPlainText(), "a Q\\verb#{{other}}# q");
}

void TestPlaceholders::clickIntoMarker()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(400, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText("ab " + Title + " c");
    QTextCursor inside(editor->document());
    inside.setPosition(3 + 10);
    // The click goes to the viewport because cursorRect() reports viewport coordinates and a
    // scroll area receives its mouse events there.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      editor->cursorRect(inside).center());
    QCOMPARE(_fixture->textWithMarks(), "ab «" + Title + "» c");
}

void TestPlaceholders::guardWaitsForScriptWriteLock()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("ab " + Title + " c");
    QSignalSpy positions(editor, qOverload<int, int>(&WidgetTextEdit::cursorPositionChanged));
    // Stands in for a macro that is writing. The guard must not move the caret until the lock is
    // released.
    editor->scriptEngine()->writeLock().lock();
    editor->setCursorPosition(3 + 10);
    // The status bar still follows while the macro writes; the guard runs later.
    QCOMPARE(positions.size(), 1);
    // The signal's second argument is a column counted from 1, so position 13 on the first line is
    // reported as 14.
    QCOMPARE(positions.last().at(1).toInt(), 3 + 10 + 1);
    QCOMPARE(_fixture->textWithMarks(), "ab \\verb#{{ti@tle}}# c");
    // Long enough for several 10 ms retries, which must all leave the caret inside the marker
    // while the lock is held.
    QTest::qWait(30);
    QCOMPARE(_fixture->textWithMarks(), "ab \\verb#{{ti@tle}}# c");
    editor->scriptEngine()->writeLock().unlock();
    // Polls while running the event loop, since the guard acts on a later retry and not within
    // unlock().
    QTRY_COMPARE(_fixture->textWithMarks(), "ab «" + Title + "» c");
}

void TestPlaceholders::boxesAreDrawn()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(500, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const QString second = "\\verb#{{second}}#";
    // The caret at 0 is two places before the marker at 2, outside the guard's reach, so both
    // boxes start out unselected.
    _fixture->setText("@x " + Title + " y " + second);
    editor->viewport()->repaint();
    QImage image = editor->viewport()->grab().toImage();
    const QColor box = themeColor("argument", true);
    const QColor selectedBox = themeColor("argument:selected", true);
    // Leaving out the closing # and trimming the edges keeps the sample well inside the box, away
    // from its border. The second marker starts at 21: 2 + 16 + 3 for " y ".
    const QRect first = boxRect(editor, 2, Title.length() - 1).adjusted(6, 3, -6, -3);
    const QRect other =
        boxRect(editor, 2 + Title.length() + 3, second.length() - 1).adjusted(6, 3, -6, -3);
    QVERIFY(colourShare(image, first, box) > 0.3);
    // Zero is matched exactly: one pixel in the selected colour would fail this.
    QCOMPARE(colourShare(image, first, selectedBox), 0.0);
    QVERIFY(colourShare(image, other, box) > 0.3);

    QVERIFY(editor->selectNextArgument());
    editor->viewport()->repaint();
    image = editor->viewport()->grab().toImage();
    QVERIFY(colourShare(image, first, selectedBox) > 0.3);
    QVERIFY(colourShare(image, other, box) > 0.3);
}

void TestPlaceholders::boxesOnScrolledLines()
{
    // Boxes of lines below wrapped ones, in a view scrolled down, sit on their text.
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(300, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QString text = "@x\n";
    for (int i = 0; i < 5; ++i)
        text += (i % 3 ? QString("line %1\n").arg(i) : QString("word ").repeated(30) + "\n");
    const int start = text.length();
    _fixture->setText(text + Title + " end\n" + QString("last\n").repeated(20));
    // Scrolls until block 2 is on top, which puts the wrapped block 1 above the view. A box placed
    // by counting blocks instead of visual lines would then miss its text.
    for (int value = 1; editor->firstVisibleBlockNumber() < 2; ++value)
        editor->verticalScrollBar()->setValue(value);
    editor->viewport()->repaint();
    const QRect box = boxRect(editor, start, Title.length() - 1).adjusted(6, 3, -6, -3);
    QVERIFY(box.top() > 0 && box.bottom() < editor->viewport()->height());
    const QImage image = editor->viewport()->grab().toImage();
    QVERIFY(colourShare(image, box, themeColor("argument", true)) > 0.3);
    const QRect above = box.translated(0, -box.height() - 8);
    QCOMPARE(colourShare(image, above, themeColor("argument", true)), 0.0);
}

void TestPlaceholders::boxesFollowHorizontalScrolling()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    QSettings().setValue("lineWrapped", false);
    // The editor was built by init() with wrapping on, so the changed setting has to be applied by
    // hand.
    editor->updateLineWrapMode();
    editor->resize(300, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const int start = 300;
    _fixture->setText("@" + QString(start, 'x') + Title + QString(300, 'y'));
    QTextCursor cursor(editor->document());
    cursor.setPosition(start);
    // Puts the start of the marker about 50 pixels from the left edge, as the view has not been
    // scrolled before this.
    editor->horizontalScrollBar()->setValue(editor->cursorRect(cursor).left() - 50);
    QVERIFY(editor->horizontalScrollBar()->value() > 100);
    editor->viewport()->repaint();
    const QRect box = boxRect(editor, start, Title.length() - 1).adjusted(6, 3, -6, -3);
    QVERIFY(box.left() > 0 && box.right() < editor->viewport()->width());
    const QImage image = editor->viewport()->grab().toImage();
    QVERIFY(colourShare(image, box, themeColor("argument", true)) > 0.3);
    // Eight characters of plain text starting two past the marker; box colour here would mean the
    // box was drawn at the wrong offset.
    const QRect after = boxRect(editor, start + Title.length() + 2, 8).adjusted(0, 3, 0, -3);
    QCOMPARE(colourShare(image, after, themeColor("argument", true)), 0.0);

    // An extra caret in the text after the marker is drawn where the editor puts its own.
    cursor.setPosition(start + Title.length() + 5);
    const QRect caret = editor->cursorRect(cursor);
    // Three pixels wide: the caret's x is truncated where the editor's own is rounded.
    const QRect column(caret.left() - 1, caret.top() + 2, 3, caret.height() - 4);
    const QColor text = themeColor("normal", false);
    // Letters share the caret's colour, so only the increase counts. A caret one pixel wide fills
    // a third of this column, about 0.33, hence the limit of 0.2.
    const double before = colourShare(editor->viewport()->grab().toImage(), column, text);
    editor->addTextCursor(cursor);
    editor->viewport()->repaint();
    const double drawn = colourShare(editor->viewport()->grab().toImage(), column, text);
    QVERIFY2(drawn > before + 0.2, qPrintable(QString("%1 %2").arg(before).arg(drawn)));
}

void TestPlaceholders::extraCaretsAreDrawn()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    editor->resize(400, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    _fixture->setText("@first line\nsecond line");
    QTextCursor extra(editor->document());
    // Position 15 is four characters into the second line, which begins at 11.
    extra.setPosition(12 + 3);
    const QRect caret = editor->cursorRect(extra);
    const QColor text = themeColor("normal", false);
    editor->viewport()->repaint();
    const QRect column(caret.left(), caret.top() + 2, 1, caret.height() - 4);
    const double before = colourShare(editor->viewport()->grab().toImage(), column, text);
    // Cursors that have no place in this document are passed over: a null one and one of
    // another document.
    QTextDocument other;
    other.setPlainText("first line\nsecond line");
    QTextCursor foreign(&other);
    foreign.setPosition(12 + 3);
    // The valid cursor goes between the two unusable ones, so drawing that stopped at the null
    // cursor would miss it.
    editor->addTextCursor(QTextCursor());
    editor->addTextCursor(extra);
    editor->addTextCursor(foreign);
    editor->viewport()->repaint();
    const double after = colourShare(editor->viewport()->grab().toImage(), column, text);
    // The column is a single pixel wide here, so a caret nearly fills it and the limit can be
    // higher than in the scrolled test.
    QVERIFY2(after > before + 0.5, qPrintable(QString("%1 %2").arg(before).arg(after)));
    editor->clearTextCursors();
    QVERIFY(editor->textCursors().isEmpty());
}

void TestPlaceholders::cursorPositionSignal()
{
    WidgetTextEdit *editor = _fixture->editor.get();
    _fixture->setText("ab\ncdef");
    QSignalSpy positions(editor, qOverload<int, int>(&WidgetTextEdit::cursorPositionChanged));
    editor->setCursorPosition(6);
    QCOMPARE(positions.size(), 1);
    QCOMPARE(positions.first().at(0).toInt(), 2);
    QCOMPARE(positions.first().at(1).toInt(), 4);
}

// Creates the QApplication that widgets need before the tests run. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"

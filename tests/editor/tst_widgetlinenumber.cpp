/*
 * Tests the strip beside the text editor that draws line numbers, change markers and fold marks,
 * mostly by painting it into an image and counting the pixels of one exact colour in a small area.
 * Each test function and data row starts from a fresh window built in init(), sets a text, then
 * edits, scrolls, folds or moves the cursor and paints again. The areas it looks at are worked out
 * from the digit width of the theme's line number font, so they must agree with the gutter's own
 * layout. Fold rectangles are read after a paint and then serve as click targets. The last test
 * compares the pixels on screen with a full repaint.
 */
#include "editorfixture.h"

#include <editor/widgetlinenumber.h>

#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

namespace {

// Puts the base fixture's editor and a new gutter side by side in one shown window, wired to each
// other as the tests need them.
struct GutterFixture : EditorFixture
{
    GutterFixture()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        gutter = new WidgetLineNumber(&window);
        layout->addWidget(gutter);
        // Adding the editor to the layout makes it a child of the window, which the destructor has
        // to undo.
        layout->addWidget(editor.get());
        gutter->setWidgetTextEdit(editor.get());
        editor->setWidgetLineNumber(gutter);
        QObject::connect(editor.get(), SIGNAL(updateRequest(QRect, int)), editor.get(),
                         SLOT(updateLineNumber(QRect, int)));
        // Clearing the modified flag changes a marker's colour without touching the text, as
        // changeMarkers() checks, so this signal has to ask for a repaint by itself.
        QObject::connect(document, &QTextDocument::modificationChanged, gutter,
                         QOverload<>::of(&QWidget::update));
        gutter->updateWidth(editor->document()->blockCount());
        // The height decides which blocks are in view. In foldMarkerWhenScrolled_data() the row
        // with blocks 5 to 150 needs the last one to lie below the window.
        window.resize(400, 300);
        window.show();
    }

    // The editor belongs to the base fixture's smart pointer. The window is destroyed before the
    // base part and deletes its children, so without this the editor would be deleted twice.
    ~GutterFixture() { editor->setParent(nullptr); }

    // Tests that read foldMarkerRect() or foldedMarks() call this first, so that the rectangles
    // belong to the current text, folds and scroll position.
    QImage grabGutter()
    {
        gutter->repaint();
        return gutter->grab().toImage();
    }

    // The vertical span of a block in gutter coordinates.
    QPair<int, int> rowsOf(int blockNumber) const
    {
        // The block must exist. Block numbers count from 0, while the numbers given to
        // setUncommittedLines() count from 1.
        const QTextBlock block = document->findBlockByNumber(blockNumber);
        const QRectF geometry = editor->blockGeometry(block);
        const int top = int(geometry.top()) + int(editor->contentOffsetY());
        // Both ends are inclusive, and the first three pixel rows of the block are left out. A
        // block at top 20 with height 16 gives rows 23 to 35.
        return qMakePair(top + 3, top + int(geometry.height()) - 1);
    }

    int digitWidth() const { return QFontMetrics(themeFormatFont()).horizontalAdvance('0'); }

    // Takes over just the family and size of the theme's format. Other attributes such as weight
    // stay at the application default, and the measured digit width depends on that.
    static QFont themeFormatFont()
    {
        const QFont theme = ConfigManager::Instance.getTextCharFormat("line-number").font();
        QFont font;
        font.setFamily(theme.family());
        font.setPointSizeF(theme.pointSizeF());
        return font;
    }

    // The column of the change marker, between the numbers and the fold marks. With a digit width
    // of 8 and one digit the gutter is 35 wide, so the marker is at 35 - 8 - 8 = 19. Tests count
    // in x - 1 to x + 1 for markers, up to x - 2 for numbers and from x + 4 for fold marks.
    int markerX() const { return gutter->width() - 8 - digitWidth(); }

    QWidget window;
    // Owned by the window, which is its parent.
    WidgetLineNumber *gutter;
};

// Both column and row ranges are inclusive. The match is exact, so blended pixels at the edges of
// smoothed text do not count, and tests on digits ask for more than 0 hits rather than a fixed
// number.
int countColour(const QImage &image, int x0, int x1, QPair<int, int> rows, const QColor &colour)
{
    int hits = 0;
    for (int x = x0; x <= x1; ++x)
        for (int y = rows.first; y <= rows.second; ++y)
            hits += QColor(image.pixel(x, y)) == colour;
    return hits;
}

} // namespace

// QtTest runs the private slots in the order declared here, feeding each one from the slot of the
// same name with _data added. init() runs again before every data row.
class TestWidgetLineNumber : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void width_data();
    void width();
    void widthFollowsLineCount();
    void changeMarkers();
    void changeMarkersDisabled();
    void currentAndHighlightedLineNumber();
    void foldEnvironmentByClicks();
    void noFoldMarker_data();
    void noFoldMarker();
    void foldMarkerWhenScrolled_data();
    void foldMarkerWhenScrolled();
    void foldedMarksFollowBlockGeometry_data();
    void foldedMarksFollowBlockGeometry();
    void cursorMovesRepaintAsAFullPaint();

private:
    // Kept after a test ends and replaced by the next init(). The last one goes with the test
    // object, while the application still exists.
    std::unique_ptr<GutterFixture> _fixture;
};

void TestWidgetLineNumber::initTestCase()
{
    loadEditorTestTheme();
}

void TestWidgetLineNumber::init()
{
    // The setting outlives a fixture, and changeMarkersDisabled() leaves it false, so it is set
    // again for each test.
    QSettings().setValue("blockChangeMarkerEnable", true);
    _fixture.reset(new GutterFixture);
    // Clicks, hovering and screen grabs need a window that is really shown. If this fails, QtTest
    // does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(&_fixture->window));
}

void TestWidgetLineNumber::width_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("digits");
    // Zero and negative counts still reserve room for one digit.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -7 << 1;
    QTest::newRow("9") << 9 << 1;
    QTest::newRow("10") << 10 << 2;
    QTest::newRow("99") << 99 << 2;
    QTest::newRow("100") << 100 << 3;
    QTest::newRow("26000") << 26000 << 5;
}

void TestWidgetLineNumber::width()
{
    QFETCH(int, lineCount);
    QFETCH(int, digits);
    _fixture->gutter->updateWidth(lineCount);
    const int d = _fixture->digitWidth();
    QVERIFY(d > 0);
    // One digit width for the fold column, a digit width plus 2 for each digit, and 17 fixed
    // pixels. For 26000 lines and a digit width of 8 that is 8 + 5 * 10 + 17 = 75.
    QCOMPARE(_fixture->gutter->minimumWidth(), d + digits * (d + 2) + 17);
    // Literal widths check the formula independently, but they hold just for a font whose digits
    // are 8 pixels wide.
    if (d == 8) {
        static const QMap<int, int> known{{1, 35}, {2, 45}, {3, 55}};
        if (known.contains(digits))
            QCOMPARE(_fixture->gutter->minimumWidth(), known.value(digits));
    }
}

void TestWidgetLineNumber::widthFollowsLineCount()
{
    const int d = _fixture->digitWidth();
    // The final newline opens one more, empty block, so this makes 121 blocks and three digits.
    // The shorter text after it checks that the gutter shrinks again.
    _fixture->setText(QString("x\n").repeated(120));
    QCOMPARE(_fixture->gutter->minimumWidth(), d + 3 * (d + 2) + 17);
    _fixture->setText("x");
    QCOMPARE(_fixture->gutter->minimumWidth(), d + 1 * (d + 2) + 17);
}

void TestWidgetLineNumber::changeMarkers()
{
    _fixture->setText("one\ntwo\nthree\nfour\nfive");
    // Filling the document may itself count as a change, so the flag and the revisions are both
    // reset to start with no markers at all.
    _fixture->document->setModified(false);
    _fixture->document->resetRevisions();
    const QColor red(130, 0, 0);
    const QColor green(0, 100, 0);
    const int x = _fixture->markerX();
    QImage image = _fixture->grabGutter();
    for (int block = 0; block < 5; ++block) {
        QCOMPARE(countColour(image, x - 1, x + 1, _fixture->rowsOf(block), red), 0);
        QCOMPARE(countColour(image, x - 1, x + 1, _fixture->rowsOf(block), green), 0);
    }

    QTextCursor cursor(_fixture->document->findBlockByNumber(2));
    cursor.insertText("x");
    image = _fixture->grabGutter();
    QVERIFY(countColour(image, x - 1, x + 1, _fixture->rowsOf(2), red) > 5);
    QCOMPARE(countColour(image, x - 1, x + 1, _fixture->rowsOf(1), red), 0);

    // Stands for saving: the block edited since the text was set stays marked, but turns from red
    // to green.
    _fixture->document->setModified(false);
    image = _fixture->grabGutter();
    QVERIFY(countColour(image, x - 1, x + 1, _fixture->rowsOf(2), green) > 5);
    QCOMPARE(countColour(image, x - 1, x + 1, _fixture->rowsOf(2), red), 0);

    _fixture->document->setUncommittedLines({5});
    image = _fixture->grabGutter();
    QVERIFY(countColour(image, x - 1, x + 1, _fixture->rowsOf(4), green) > 5);
}

void TestWidgetLineNumber::changeMarkersDisabled()
{
    _fixture->setText("one\ntwo\nthree");
    _fixture->document->resetRevisions();
    QTextCursor cursor(_fixture->document->findBlockByNumber(1));
    cursor.insertText("x");
    // Changed after the gutter was built, so the test also requires that a later paint takes up
    // the new value.
    QSettings().setValue("blockChangeMarkerEnable", false);
    const int x = _fixture->markerX();
    const QImage image = _fixture->grabGutter();
    QCOMPARE(countColour(image, x - 1, x + 1, _fixture->rowsOf(1), QColor(130, 0, 0)), 0);
    // The numbers are still drawn.
    const QColor background = image.pixel(1, 1);
    const QPair<int, int> rows = _fixture->rowsOf(2);
    // The area from column 0 to x - 2 is x - 1 columns wide. Fewer background pixels than its full
    // size means that something, the number, is drawn there.
    QVERIFY(countColour(image, 0, x - 2, rows, background) <
            (x - 1) * (rows.second - rows.first + 1));
}

void TestWidgetLineNumber::currentAndHighlightedLineNumber()
{
    // The checks expect block 2, the line holding the @, to be the current line.
    _fixture->setText("one\ntwo\nth@ree");
    const int x = _fixture->markerX();
    QImage image = _fixture->grabGutter();
    const QColor current = themeColor("current-line-number", false);
    const QColor highlighted = themeColor("highlighted-linenumber", false);
    QVERIFY(countColour(image, 0, x - 2, _fixture->rowsOf(2), current) > 0);
    QCOMPARE(countColour(image, 0, x - 2, _fixture->rowsOf(1), current), 0);

    _fixture->gutter->setHighlightCurrentLine(true);
    image = _fixture->grabGutter();
    QVERIFY(countColour(image, 0, x - 2, _fixture->rowsOf(2), highlighted) > 0);

    _fixture->editor->moveCursor(QTextCursor::Up);
    // Moving the cursor ends the highlight, so the new current line gets the plain current line
    // colour.
    QVERIFY(!_fixture->gutter->highlightCurrentLine());
    image = _fixture->grabGutter();
    QCOMPARE(countColour(image, 0, x - 2, _fixture->rowsOf(1), highlighted), 0);
    QVERIFY(countColour(image, 0, x - 2, _fixture->rowsOf(1), current) > 0);
}

void TestWidgetLineNumber::foldEnvironmentByClicks()
{
    _fixture->setText("a\n\\begin{itemize}\n\\item @x\n\\item y\n\\end{itemize}\nb");
    WidgetLineNumber *gutter = _fixture->gutter;
    QImage image = _fixture->grabGutter();
    // Covers the whole environment, from its opening line, block 1, to its closing line, block 4,
    // so a click anywhere between them folds it.
    const QRect marker = gutter->foldMarkerRect();
    QVERIFY(marker.isValid());
    QVERIFY(marker.top() < _fixture->rowsOf(1).second);
    QVERIFY(marker.bottom() > _fixture->rowsOf(4).first);
    // Open and close marks in the fold column, none on the lines between.
    const int column = _fixture->markerX() + 4;
    const QColor mark = themeColor("line-number", false);
    const int right = gutter->width() - 1;
    QVERIFY(countColour(image, column, right, _fixture->rowsOf(1), mark) > 0);
    QVERIFY(countColour(image, column, right, _fixture->rowsOf(4), mark) > 0);
    QCOMPARE(countColour(image, column, right, _fixture->rowsOf(2), mark), 0);

    QTest::mouseMove(gutter, marker.center());
    // Polls while events are processed, as the hover state need not be set by the time mouseMove()
    // returns.
    QTRY_VERIFY(gutter->isFoldMarkerHovered());
    image = _fixture->grabGutter();
    const QColor current = themeColor("current-line-number", false);
    QVERIFY(countColour(image, column, right, _fixture->rowsOf(1), current) > 0);

    QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, marker.center());
    // The map goes from the first block of a fold to its last. The first stays visible, to carry
    // the mark that unfolds it.
    QCOMPARE(_fixture->editor->foldedBlocks(), (QMap<int, int>{{1, 4}}));
    QVERIFY(!_fixture->document->findBlockByNumber(3).isVisible());
    QVERIFY(_fixture->document->findBlockByNumber(1).isVisible());

    // The click changed the folds, so a new paint is needed before the folded marks are read.
    _fixture->grabGutter();
    const QList<QPair<int, QRect>> plus = gutter->foldedMarks();
    QCOMPARE(plus.size(), 1);
    QCOMPARE(plus.first().first, 1);
    QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, plus.first().second.center());
    QVERIFY(_fixture->editor->foldedBlocks().isEmpty());
    QVERIFY(_fixture->document->findBlockByNumber(3).isVisible());
}

void TestWidgetLineNumber::noFoldMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("document environment") << "\\begin{document}\nx@\n\\end{document}";
    QTest::newRow("no environment") << "a\nb@\nc";
    QTest::newRow("environment on the first line") << "\\begin{center}\nx@\n\\end{center}";
    QTest::newRow("environment on one line") << "a\nb\n\\begin{center}x@y\\end{center}\nc\nd\ne";
}

void TestWidgetLineNumber::noFoldMarker()
{
    QFETCH(QString, text);
    _fixture->setText(text);
    _fixture->grabGutter();
    // The value for no marker. Its zero size makes isValid() false, which foldMarkerWhenScrolled()
    // relies on.
    QCOMPARE(_fixture->gutter->foldMarkerRect(), QRect(-1, -1, 0, 0));
    // Clicks down the fold column fold nothing.
    for (int y = 20; y < _fixture->gutter->height(); y += 40)
        QTest::mouseClick(_fixture->gutter, Qt::LeftButton, Qt::NoModifier,
                          QPoint(_fixture->gutter->width() - 5, y));
    QVERIFY(_fixture->editor->foldedBlocks().isEmpty());
}

void TestWidgetLineNumber::foldMarkerWhenScrolled_data()
{
    QTest::addColumn<int>("firstBlock");
    QTest::addColumn<int>("lastBlock");
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<bool>("marker");
    // Looked at just where the first block is not above the view, which here is the last row, with
    // 5 >= 5.
    QTest::addColumn<bool>("openMark");
    QTest::newRow("wholly above the view") << 1 << 4 << 10 << false << false;
    QTest::newRow("first line above, last visible") << 1 << 8 << 4 << true << false;
    QTest::newRow("first line at the top, last below") << 5 << 150 << 5 << false << true;
}

void TestWidgetLineNumber::foldMarkerWhenScrolled()
{
    QFETCH(int, firstBlock);
    QFETCH(int, lastBlock);
    QFETCH(int, scrollTo);
    QFETCH(bool, marker);
    QFETCH(bool, openMark);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString("line %1").arg(i);
    lines[firstBlock] = "\\begin{itemize}";
    lines[firstBlock + 1] = "\\item @x";
    lines[lastBlock] = "\\end{itemize}";
    _fixture->setText(lines.join('\n'));
    _fixture->editor->verticalScrollBar()->setValue(scrollTo);
    // Makes sure the scroll bar value is a block number here, since the rows below are worked out
    // from blocks in view.
    QCOMPARE(_fixture->editor->firstVisibleBlockNumber(), scrollTo);
    const QImage image = _fixture->grabGutter();
    const QRect rect = _fixture->gutter->foldMarkerRect();
    QCOMPARE(rect.isValid(), marker);
    if (marker) {
        // It reaches up from above the gutter's top to the close mark.
        QVERIFY(rect.top() < 0);
        QVERIFY(rect.bottom() > _fixture->rowsOf(lastBlock).first);
        // The marker must end within the closing line. For blocks 1 to 8 scrolled to 4, its bottom
        // lies between the tops of blocks 8 and 9.
        QVERIFY(rect.bottom() < _fixture->rowsOf(lastBlock + 1).first);
    } else {
        QCOMPARE(rect, QRect(-1, -1, 0, 0));
    }
    if (firstBlock >= scrollTo) {
        const int column = _fixture->markerX() + 4;
        const int marks =
            countColour(image, column, _fixture->gutter->width() - 1, _fixture->rowsOf(firstBlock),
                        themeColor("line-number", false));
        QCOMPARE(marks > 0, openMark);
    }
}

void TestWidgetLineNumber::foldedMarksFollowBlockGeometry_data()
{
    QTest::addColumn<QString>("text");
    // A flat list of pairs, first and last block of each fold: 2, 5, 6, 9 means folds 2 to 5 and 6
    // to 9.
    QTest::addColumn<QList<int>>("folds");
    QTest::addColumn<int>("scrollTo");
    // Gives blocks 0 to 3000, the last one empty, so the fold from 5 to 3000 below reaches the
    // very end. The long folds make block numbers and screen positions differ widely.
    const QString lines = QString("line\n").repeated(3000);
    const QString wrapped = QString("word ").repeated(40) + "\n";
    QTest::newRow("folds one after another") << lines << QList<int>{2, 5, 6, 9, 10, 2000} << 0;
    QTest::newRow("long fold then short ones")
        << lines << QList<int>{1, 2500, 2501, 2503, 2504, 2510} << 0;
    QTest::newRow("wrapped lines between folds")
        << wrapped + lines + wrapped + lines << QList<int>{1, 40, 41, 3001, 3003, 3010} << 0;
    QTest::newRow("scrolled into folds")
        << lines << QList<int>{20, 1000, 1001, 1500, 1502, 1504} << 15;
    QTest::newRow("fold to the end") << lines << QList<int>{3, 4, 5, 3000} << 0;
}

void TestWidgetLineNumber::foldedMarksFollowBlockGeometry()
{
    // Each folded mark stands at the top of its block as the editor places the block.
    QFETCH(QString, text);
    QFETCH(QList<int>, folds);
    QFETCH(int, scrollTo);
    _fixture->setText(text);
    WidgetTextEdit *editor = _fixture->editor.get();
    for (int i = 0; i + 1 < folds.size(); i += 2)
        editor->fold(folds[i], folds[i + 1]);
    editor->verticalScrollBar()->setValue(scrollTo);
    _fixture->grabGutter();
    const int d = _fixture->digitWidth();
    const int right = _fixture->gutter->width() - 8 - d;
    QList<QPair<int, QRect>> expected;
    // The map is sorted by block number, so positions only grow: marks above the view or inside
    // another fold are skipped, and the first one below the gutter ends the loop.
    for (auto it = editor->foldedBlocks().cbegin(); it != editor->foldedBlocks().cend(); ++it) {
        const QTextBlock block = _fixture->document->findBlockByNumber(it.key());
        if (it.key() < editor->firstVisibleBlockNumber() || !block.isVisible())
            continue;
        const int top = int(editor->blockGeometry(block).top()) + int(editor->contentOffsetY());
        if (top > _fixture->gutter->height() - 1)
            break;
        // With 3001 blocks and a digit width of 8 the gutter is 65 wide and right is 49, so a mark
        // starts at column 53 and is 16 pixels square.
        expected << qMakePair(it.key(), QRect(right + 4, top + 4, d + 8, d + 8));
    }
    // Without this, two empty lists would compare equal and the row would prove nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(_fixture->gutter->foldedMarks(), expected);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here.
// The test defined below still runs, as its slot is declared in the class.
QTEST_MAIN(TestWidgetLineNumber)
#include "tst_widgetlinenumber.moc"

void TestWidgetLineNumber::cursorMovesRepaintAsAFullPaint()
{
    // After each move or typed key the strip and the text on screen, repainted only where they
    // were asked to be, show what a full paint of them shows.
    QApplication::setCursorFlashTime(0);
    // One environment inside another, blocks 2 to 8 and 4 to 6, so that the cursor moves across
    // the borders of both. The cursor flash time of 0 stops blinking, which would make two
    // pictures of the same state differ.
    _fixture->setText("a@\nb\n\\begin{itemize}\n\\item x\n\\begin{enumerate}\n\\item y\n"
                      "\\end{enumerate}\n\\item z\n\\end{itemize}\nc\nd");
    WidgetLineNumber *gutter = _fixture->gutter;
    QWidget *text = _fixture->editor->viewport();
    QWidget &window = _fixture->window;
    _fixture->editor->setFocus();
    QCoreApplication::processEvents();
    // Walks down through both environments and back up, then types letters and Return, which
    // shifts the blocks below and their numbers.
    QList<Qt::Key> keys = {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                           Qt::Key_Down, Qt::Key_Down,  Qt::Key_Down, Qt::Key_Down, Qt::Key_Up,
                           Qt::Key_Up,   Qt::Key_Left,  Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,
                           Qt::Key_Up,   Qt::Key_X,     Qt::Key_Down, Qt::Key_Down, Qt::Key_Return,
                           Qt::Key_Y,    Qt::Key_Down,  Qt::Key_Down, Qt::Key_Down, Qt::Key_Return,
                           Qt::Key_Down, Qt::Key_Down,  Qt::Key_Down};
    // Enough letters on one line to wrap it, and each one after.
    for (int k = 0; k < 80; ++k)
        keys << (k % 6 == 5 ? Qt::Key_Space : Qt::Key_W);
    // Edits at the end of the long line, then one after moving up, to take in changes on either
    // side of a wrap.
    keys << Qt::Key_Space << Qt::Key_Backspace << Qt::Key_Backspace << Qt::Key_Up << Qt::Key_Z;
    for (const Qt::Key key : keys) {
        QTest::keyClick(_fixture->editor.get(), key);
        // Lets the pending partial repaints reach the screen before it is grabbed.
        QCoreApplication::processEvents();
        // Taken once per key, before either widget is painted in full by grab(), so it holds just
        // what the partial repaints left on screen.
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        for (QWidget *widget : {static_cast<QWidget *>(gutter), text}) {
            const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            // Both images get the same format, so that the comparison is about colours alone.
            const QImage shown = screen.copy(area).convertToFormat(QImage::Format_RGB32);
            const QImage full = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), full.size());
            QVERIFY2(shown == full,
                     qPrintable(QStringLiteral("%1 after key %3, in block %2")
                                    .arg(widget == gutter ? "gutter" : "text")
                                    .arg(_fixture->editor->textCursor().blockNumber())
                                    .arg(keys.indexOf(key))));
        }
    }
}

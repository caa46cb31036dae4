/*
 * Drives the PDF view with real compiled documents and checks its offset, zoom, scroll bar, cursor
 * shape and page images after synthetic input. Each test builds a Fixture, which joins an editor,
 * a viewer and a file; positions on a page are found with wordBox and turned into view positions
 * by viewPosition. Jumps from the source go through the shared PdfSynchronizer::Instance, which
 * initTestCase starts and cleanupTestCase stops, so their results are awaited. At zoom 1 the pages
 * are 300 x 400 px with their tops at 0, 420 and 840, and most expected numbers follow from that.
 */
#include <pdf/pdflayout.h>
#include <pdf/pdfsynchronizer.h>
#include <pdf/synctexscanner.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include "latexfixture.h"

#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QScrollBar>
#include <QtTest>

#include <memory>

// One document in its editor with its PDF view, shown at a given size.
struct Fixture
{
    // The editor is declared before the viewer and so destroyed after it, since the view is given
    // a pointer to it. The two pointers below are initialised from the viewer and must stay after
    // it.
    WidgetTextEdit editor{nullptr};
    WidgetPdfViewer viewer;
    WidgetPdfDocument *view = viewer.widgetPdfDocument();
    QScrollBar *scrollBar = view->findChild<QScrollBar *>();

    Fixture(const QString &tex, QSize size)
    {
        // The view has its size and is shown before the document is loaded, and initDocument()
        // comes last, when the file and the editor are set.
        viewer.resize(size);
        viewer.show();
        File *file = editor.getCurrentFile();
        file->open(tex);
        view->setFile(file);
        view->setEditors(&editor, nullptr);
        view->initDocument();
    }
    // Turns a point on a page, in points, into a position in the view. pageTop is the page's top
    // in the column, already in zoomed pixels; only the point is scaled here. At zoom 2 and offset
    // (10, 0) the point (50, 30) of the first page is at (110, 60).
    QPoint viewPosition(int pageTop, QPointF point) const
    {
        return view->getOffset() +
               QPoint(int(point.x() * view->getZoom()), int(pageTop + point.y() * view->getZoom()));
    }
};

static bool hasDarkPixels(const QImage &image, const QRect &area)
{
    // bottom() and right() of a QRect are the last row and column inside it, hence the inclusive
    // ends. The area must lie within the image, because pixel() gives no usable colour outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// The offset that brings the middle of a line's SyncTeX box to the middle of a 300 px view.
static int expectedOffset(const QString &folder, const QString &source, int line, int pageTop,
                          const QString &stem = QStringLiteral("doc"))
{
    // The value 1 reports a failure: a column scrolled down has an offset of 0 or less, so callers
    // can check for expected <= 0.
    std::unique_ptr<SyncTexScanner> scanner = SyncTexScanner::open(folder + "/" + stem);
    if (!scanner)
        return 1;
    // The query needs the input's name as the compiler recorded it, so the path is translated
    // first.
    const QVector<SyncTexScanner::Box> boxes =
        scanner->displayQuery(scanner->recordedInputName(folder + "/" + source), line);
    if (boxes.isEmpty())
        return 1;
    QRectF rect;
    // A line may have several boxes; those on the first box's page are united, and boxes on other
    // pages are left out.
    for (const SyncTexScanner::Box &box : boxes)
        if (box.page == boxes.first().page)
            rect = rect.isNull() ? box.rect : rect.united(box.rect);
    // The conversions to int are part of the expected value. With a page top of 840 and a box at y
    // 40.7 that is 11.2 high, the sum is 150 - 840 - 40 - 5.5 = -735.5, which is cut to -735.
    return int(150 - pageTop - int(rect.y()) - int(rect.height()) / 2.0);
}

// The debug line of a load that finds no SyncTeX file.
static void expectNoSyncFileMessage(const QString &syncFile)
{
    // Must be called before the load. Qt Test compares the whole text, so the wording and spaces
    // have to stay as the view prints them, and the test fails if the message never comes.
    QTest::ignoreMessage(
        QtDebugMsg,
        qPrintable(QStringLiteral("Sync file does not exists :  \"%1\"").arg(syncFile)));
}

// The block that the editor's current or synced line mark covers, -1 without one.
static int syncedBlock(const WidgetTextEdit &editor)
{
    const QList<QTextEdit::ExtraSelection> marks = editor.getExtraSelections(0);
    return marks.isEmpty() ? -1 : marks.first().cursor.blockNumber();
}

// The tests share one folder of compiled documents. A test that destroys a file uses a copy made
// for it, and one that moves a file puts it back, so that the others find their data.
class TestWidgetPdfDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsPdfOfMasterFile_data();
    void loadsPdfOfMasterFile();
    void viewWithoutPdf();
    void syncTexDebugTexts();
    void reloadWithoutSyncTexKeepsScanner();
    void zoomTable_data();
    void zoomTable();
    void zoomRendersAgainAfterDelay();
    void reloadCancelsPendingRerender();
    void wheelScrollsOrZooms();
    void horizontalWheelScrollsSideways();
    void pinchGestureZoomsAtMouse();
    void sessionSettersNeitherClampNorRender();
    void dragMovesColumn();
    void followsInternalLink_data();
    void followsInternalLink();
    void scrollToRectKeepsOffsetWithScrollBar();
    void linkCursorFollowsZoom();
    void linkIntoAnotherFileIsNotKept();
    void highlightFades();
    void sourceLineJumpsToPage_data();
    void sourceLineJumpsToPage();
    void lineMapKeepsTargetAfterEdits();
    void focusedSecondEditorGivesTheLine();
    void visibleCursorLineDoesNotMove();
    void controlClickMovesEditor_data();
    void controlClickMovesEditor();

private:
    // Gives the path of any file in the folder, also of PDFs and SyncTeX files.
    QString tex(const QString &name) const { return _folder.filePath(name); }

    QTemporaryDir _folder;
};

void TestWidgetPdfDocument::initTestCase()
{
    QVERIFY(_folder.isValid());
    QVERIFY(copyFixture(QStringLiteral("doc.tex"), _folder.path()));
    QVERIFY(copyFixture(QStringLiteral("sub.tex"), _folder.path()));
    QVERIFY(copyFixture(QStringLiteral("defs.tex"), _folder.path()));
    QVERIFY(copyFixture(QStringLiteral("doc.tex"), _folder.path(), QStringLiteral("a.b.tex")));
    QVERIFY(compileFixture(_folder.path(), QStringLiteral("doc.tex")));
    QVERIFY(compileFixture(_folder.path(), QStringLiteral("a.b.tex")));
    // Copies for the tests that need SyncTeX data removed or unreadable; doc.tex and a.b.tex keep
    // theirs.
    for (const QString &copy : {QStringLiteral("kept.tex"), QStringLiteral("broken.tex")}) {
        QVERIFY(copyFixture(QStringLiteral("doc.tex"), _folder.path(), copy));
        QVERIFY(compileFixture(_folder.path(), copy));
    }
    // SyncTeX data that the parser cannot read.
    QFile broken(tex(QStringLiteral("broken.synctex.gz")));
    // This has to follow the compile, which writes the file itself; Truncate removes the real
    // data.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(broken.write("not SyncTeX data\n") > 0);
    // The views send their requests to this one worker; without it no jump would be answered.
    PdfSynchronizer::Instance.start();
}

void TestWidgetPdfDocument::cleanupTestCase()
{
    // stop() only asks the thread to end; wait() makes sure that it has, before the shared object
    // is destroyed at exit.
    PdfSynchronizer::Instance.stop();
    PdfSynchronizer::Instance.wait();
}

void TestWidgetPdfDocument::loadsPdfOfMasterFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "doc.tex";
    QTest::newRow("several dots") << "a.b.tex";
}

void TestWidgetPdfDocument::loadsPdfOfMasterFile()
{
    QFETCH(QString, name);
    Fixture fixture(tex(name), QSize(400, 600));
    // Three pages of 300 x 400 points: scroll length 1220, maximum 1220 - 600 + 30.
    QCOMPARE(fixture.scrollBar->maximum(), 650);
    QCOMPARE(fixture.scrollBar->pageStep(), 600);
    // The bar takes the right 20 px of the view at its full height.
    QCOMPARE(fixture.scrollBar->geometry(), QRect(380, 0, 20, 600));
    // The 300 px page is centred in 400 px: x = 200 - 150 - 20.
    fixture.view->clampOffsets();
    QCOMPARE(fixture.view->getOffset(), QPoint(30, 0));
    QCOMPARE(fixture.view->pageImage(0).size(), QSize(300, 400));
    // Indexes on either side of the three pages give a null image.
    QVERIFY(fixture.view->pageImage(3).isNull());
    QVERIFY(fixture.view->pageImage(-1).isNull());

    const QImage shown = fixture.view->grab().toImage();
    // Text on the first page, and the page number box "1/3" in its top-left corner.
    QVERIFY(hasDarkPixels(shown, QRect(60, 25, 240, 30)));
    // The column starts at x = 30, so (32, 2) is two pixels inside the page's corner. The pixel 60
    // further right is on the same row but outside the box, and it shows the plain page for
    // comparison.
    QVERIFY(qGray(shown.pixel(32, 2)) < qGray(shown.pixel(32 + 60, 2)));
}

void TestWidgetPdfDocument::viewWithoutPdf()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    QCOMPARE(fixture.scrollBar->maximum(), 650);
    // Changes the master file only; the editor's text stays, and updatePdf() then looks for a PDF
    // that does not exist.
    fixture.editor.getCurrentFile()->setRootFilename(tex(QStringLiteral("missing.tex")));
    fixture.view->updatePdf();
    // Nothing is drawn and the scroll range is kept.
    QCOMPARE(fixture.scrollBar->maximum(), 650);
    QVERIFY(fixture.view->pageImage(0).isNull());
    const QImage shown = fixture.view->grab().toImage();
    // The area ends at x = 370, short of the scroll bar at 380, whose own dark pixels would
    // otherwise count.
    QVERIFY(!hasDarkPixels(shown, QRect(0, 0, 370, 600)));

    // A master file name without the .tex suffix gives no pages either, although doc.pdf exists.
    fixture.editor.getCurrentFile()->setRootFilename(tex(QStringLiteral("doc")));
    fixture.view->updatePdf();
    QVERIFY(fixture.view->pageImage(0).isNull());

    // A viewer that was given neither a file nor an editor must get through initDocument().
    WidgetPdfViewer lonely;
    lonely.widgetPdfDocument()->initDocument();
    QVERIFY(lonely.widgetPdfDocument()->pageImage(0).isNull());
}

void TestWidgetPdfDocument::syncTexDebugTexts()
{
    // The file is renamed and not deleted, because the jump test for a.b.tex needs it later.
    const QString missing = tex(QStringLiteral("a.b.synctex.gz")) + QStringLiteral(".moved");
    QVERIFY(QFile::rename(tex(QStringLiteral("a.b.synctex.gz")), missing));
    expectNoSyncFileMessage(tex(QStringLiteral("a.b.synctex.gz")));
    {
        // The inner block destroys this view before the file gets its name back.
        Fixture withoutSyncTex(tex(QStringLiteral("a.b.tex")), QSize(400, 600));
        QVERIFY(!withoutSyncTex.view->pageImage(0).isNull());
    }
    QVERIFY(QFile::rename(missing, tex(QStringLiteral("a.b.synctex.gz"))));

    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("scanner is NULL, cannot open %1 -> Maybe some "
                                                   "special character that make it fails?")
                                        .arg(tex(QStringLiteral("broken.synctex.gz")))));
    Fixture unreadable(tex(QStringLiteral("broken.tex")), QSize(400, 300));
    // The PDF is shown all the same; without a scanner a jump asks nothing.
    QVERIFY(!unreadable.view->pageImage(0).isNull());
    unreadable.view->jumpToPdfFromSource(13);
    QTest::qWait(200);
    QCOMPARE(unreadable.view->getOffset().y(), 0);
}

void TestWidgetPdfDocument::reloadWithoutSyncTexKeepsScanner()
{
    // Computed first, because it reads the SyncTeX file that is removed below.
    const int expected =
        expectedOffset(_folder.path(), QStringLiteral("kept.tex"), 14, 840, QStringLiteral("kept"));
    QVERIFY(expected <= 0);
    Fixture fixture(tex(QStringLiteral("kept.tex")), QSize(400, 300));
    // The fixture has opened its scanner by now, so only the coming reload finds the file missing.
    QVERIFY(QFile::remove(tex(QStringLiteral("kept.synctex.gz"))));
    expectNoSyncFileMessage(tex(QStringLiteral("kept.synctex.gz")));
    fixture.view->updatePdf();
    // The scanner of the former load still answers.
    fixture.view->jumpToPdfFromSource(13);
    QTRY_COMPARE(fixture.view->getOffset().y(), expected);
}

void TestWidgetPdfDocument::zoomTable_data()
{
    // The factor is what the test asks for; the zoom column is what the view keeps after limiting
    // it to 0.1 to 3.0. The maximum follows 1220 x zoom - 600 + 30, never below 0, and the page
    // step is 600 / zoom.
    QTest::addColumn<double>("factor");
    QTest::addColumn<QPoint>("center");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<QPoint>("offset");

    // View 400 x 600 at offset (30, 0): the column is centred until the page is 360 px wide.
    QTest::newRow("zoom in about the corner")
        << 2.0 << QPoint(0, 0) << 2.0 << 1870 << 300 << QPoint(10, 0);
    // The distance from the mouse to the offset doubles: x = 200 + (30 - 200) x 2 = -140 and y =
    // 300 + (0 - 300) x 2 = -300.
    QTest::newRow("zoom in keeps the point under the mouse")
        << 2.0 << QPoint(200, 300) << 2.0 << 1870 << 300 << QPoint(-140, -300);
    // The page is now 150 px wide and centred again: x = 200 - 75 - 20 = 105.
    QTest::newRow("zoom out centres") << 0.5 << QPoint(0, 0) << 0.5 << 40 << 1200 << QPoint(105, 0);
    // The whole column is 122 px high and fits in the view, so it is centred vertically as well: y
    // = (600 - 122) / 2 = 239. The scroll range is 0.
    QTest::newRow("lower bound") << 0.05 << QPoint(0, 0) << 0.1 << 0 << 6000 << QPoint(165, 239);
    // Scaling x = 30 by 3 would give 90, but a column wider than the view may stand at most 10 px
    // from the left edge.
    QTest::newRow("upper bound") << 5.0 << QPoint(0, 0) << 3.0 << 3090 << 200 << QPoint(10, 0);
}

void TestWidgetPdfDocument::zoomTable()
{
    QFETCH(double, factor);
    QFETCH(QPoint, center);
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    // Puts the column at (30, 0), the starting point of all the offsets in the table.
    fixture.view->clampOffsets();
    fixture.view->zoom(factor, center);
    QTEST(fixture.view->getZoom(), "zoom");
    QTEST(fixture.scrollBar->maximum(), "maximum");
    QTEST(fixture.scrollBar->pageStep(), "pageStep");
    QTEST(fixture.view->getOffset(), "offset");
    // The offset may be positive when the column is centred vertically, as with 239 at the lower
    // bound; the bar then stays at 0.
    QCOMPARE(fixture.scrollBar->value(),
             qBound(0, -fixture.view->getOffset().y(), fixture.scrollBar->maximum()));
}

void TestWidgetPdfDocument::zoomRendersAgainAfterDelay()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    QCOMPARE(fixture.view->pageImage(0).size(), QSize(300, 400));
    // Started before the zoom steps, so the time measured cannot be shorter than the view's delay.
    QElapsedTimer timer;
    timer.start();
    fixture.view->zoom(2.0);
    fixture.view->zoom(1.1);
    // The old images are kept and scaled until 500 ms after the last zoom step.
    QCOMPARE(fixture.view->pageImage(0).size(), QSize(300, 400));
    // The factors multiply: 2.0 x 1.1 = 2.2, and 300 x 400 becomes 660 x 880.
    QTRY_COMPARE(fixture.view->pageImage(0).size(), QSize(660, 880));
    QVERIFY(timer.elapsed() >= 500);
}

void TestWidgetPdfDocument::reloadCancelsPendingRerender()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    fixture.view->zoom(2.0);
    // A rebuilt PDF arrives while the zoom settles: its pages render at the new zoom at once and
    // are not dropped again when the zoom's delay would have ended.
    fixture.view->updatePdf();
    QCOMPARE(fixture.view->pageImage(0).size(), QSize(600, 800));
    // The cache key tells one image from another even when their pixels are equal, so a second
    // rendering would show.
    const qint64 rendered = fixture.view->pageImage(0).cacheKey();
    // Longer than the 500 ms delay, so a timer still running would have fired by then.
    QTest::qWait(800);
    QCOMPARE(fixture.view->pageImage(0).cacheKey(), rendered);
}

static void sendMove(QWidget *widget, QPoint pos)
{
    // A move with no button held, as when the mouse hovers. The event goes straight to the widget,
    // so the real pointer does not matter.
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

static void sendWheel(QWidget *widget, QPoint pos, QPoint delta, Qt::KeyboardModifiers modifiers,
                      Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    // The delta is passed as the angle delta, where 120 is one notch of a common wheel; the pixel
    // delta before it stays null.
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), delta, Qt::NoButton, modifiers,
                      phase, false);
    QApplication::sendEvent(widget, &event);
}

void TestWidgetPdfDocument::wheelScrollsOrZooms()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    fixture.view->clampOffsets();
    sendWheel(fixture.view, QPoint(100, 100), QPoint(0, -120), Qt::NoModifier);
    // Without a modifier one unit of the delta moves the column by one pixel.
    QCOMPARE(fixture.view->getOffset(), QPoint(30, -120));
    QCOMPARE(fixture.scrollBar->value(), 120);
    // Past the top: the scroll bar's range brings the offset back to 0.
    sendWheel(fixture.view, QPoint(100, 100), QPoint(0, 1200), Qt::NoModifier);
    QCOMPARE(fixture.view->getOffset(), QPoint(30, 0));
    QCOMPARE(fixture.scrollBar->value(), 0);

    // Shift zooms; it does not scroll sideways.
    sendWheel(fixture.view, QPoint(100, 100), QPoint(0, 120), Qt::ShiftModifier);
    QCOMPARE(fixture.view->getZoom(), 1.1);
    sendWheel(fixture.view, QPoint(100, 100), QPoint(0, -120), Qt::ControlModifier);
    // A notch back multiplies by 0.9 and does not divide by 1.1, so the zoom ends at 0.99 and not
    // at 1.
    QCOMPARE(fixture.view->getZoom(), 1.1 * 0.9);

    // A touchpad's end of scrolling carries no delta and zooms neither way.
    Fixture still(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    // A zero delta is neither forward nor back; a plain test of its sign would take it for one of
    // them and change the zoom.
    sendWheel(still.view, QPoint(100, 100), QPoint(0, 0), Qt::ControlModifier, Qt::ScrollEnd);
    QCOMPARE(still.view->getZoom(), 1.0);
}

void TestWidgetPdfDocument::horizontalWheelScrollsSideways()
{
    // The 300 px page fills the 300 px view, so the column is not centred.
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(300, 600));
    fixture.view->clampOffsets();
    QCOMPARE(fixture.view->getOffset(), QPoint(0, 0));
    sendWheel(fixture.view, QPoint(100, 100), QPoint(-20, 0), Qt::NoModifier);
    QCOMPARE(fixture.view->getOffset(), QPoint(-20, 0));
    // At most 30 px inside the right edge, at most 10 px away from the left edge.
    sendWheel(fixture.view, QPoint(100, 100), QPoint(-120, 0), Qt::NoModifier);
    // -20 - 120 would be -140; the limit is 300 - 300 - 30 = -30.
    QCOMPARE(fixture.view->getOffset(), QPoint(-30, 0));
    sendWheel(fixture.view, QPoint(100, 100), QPoint(240, 0), Qt::NoModifier);
    // -30 + 240 would be 210, and the left limit makes it 10.
    QCOMPARE(fixture.view->getOffset(), QPoint(10, 0));
    QCOMPARE(fixture.scrollBar->value(), 0);
    QCOMPARE(fixture.view->getZoom(), 1.0);
}

void TestWidgetPdfDocument::pinchGestureZoomsAtMouse()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    fixture.view->clampOffsets();
    // The view remembers this position, and the pinch below takes it as its centre.
    sendMove(fixture.view, QPoint(100, 100));
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, nullptr, QPointF(300, 300), QPointF(300, 300),
                              QPointF(300, 300), 0.5, 0, 0);
    QVERIFY(QApplication::sendEvent(fixture.view, &pinch));
    // The gesture's value is added to 1 to give the factor: 1 + 0.5.
    QCOMPARE(fixture.view->getZoom(), 1.5);
    // About the last mouse position, not the gesture's: x = 100 + round((30 - 100) x 1.5).
    QCOMPARE(fixture.view->getOffset(), QPoint(-5, -50));
    QCOMPARE(fixture.scrollBar->value(), 50);

    // Other gestures are taken without effect.
    QNativeGestureEvent rotate(Qt::RotateNativeGesture, nullptr, QPointF(300, 300),
                               QPointF(300, 300), QPointF(300, 300), 0.5, 0, 0);
    // sendEvent() returns true when the widget has handled the event, so the rotation is consumed
    // although nothing changes.
    QVERIFY(QApplication::sendEvent(fixture.view, &rotate));
    QCOMPARE(fixture.view->getZoom(), 1.5);
    QCOMPARE(fixture.view->getOffset(), QPoint(-5, -50));
}

void TestWidgetPdfDocument::sessionSettersNeitherClampNorRender()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    QCOMPARE(fixture.view->pageImage(0).size(), QSize(300, 400));
    // Both values would be changed by clamping: the offset lies far outside the column's range.
    // The scroll bar and the images must stay as they were at zoom 1.
    fixture.view->setZoom(2.0);
    fixture.view->setOffset(QPoint(-1000, 5000));
    QCOMPARE(fixture.view->getOffset(), QPoint(-1000, 5000));
    QCOMPARE(fixture.scrollBar->maximum(), 650);
    QCOMPARE(fixture.scrollBar->value(), 0);
    QCOMPARE(fixture.view->pageImage(0).size(), QSize(300, 400));

    // The links follow the new zoom at once.
    fixture.view->setOffset(QPoint(10, 0));
    const QRectF link = wordBox(tex(QStringLiteral("doc.pdf")), 0, QStringLiteral("Gotolink"));
    // viewPosition() uses the zoom just set, so this is where the link lies at zoom 2.
    sendMove(fixture.view, fixture.viewPosition(0, link.center()));
    QCOMPARE(fixture.view->cursor().shape(), Qt::PointingHandCursor);
    // The place the link would have at zoom 1; a link area that was not scaled would still answer
    // here.
    sendMove(fixture.view, QPoint(10, 0) + link.center().toPoint());
    QCOMPARE(fixture.view->cursor().shape(), Qt::ArrowCursor);
}

void TestWidgetPdfDocument::dragMovesColumn()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(300, 600));
    fixture.view->clampOffsets();
    QCOMPARE(fixture.view->cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    QCOMPARE(fixture.view->cursor().shape(), Qt::ClosedHandCursor);
    // In a move event the button that caused it is none, while the buttons held include the left
    // one; the view needs the latter to see a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 200), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(fixture.view, &move);
    // Right: at most 30 px inside the view's right edge (300 - 300 - 30); down 100.
    QCOMPARE(fixture.view->getOffset(), QPoint(-30, -100));
    QCOMPARE(fixture.scrollBar->value(), 100);
    QCOMPARE(fixture.view->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(fixture.view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 200));
    QCOMPARE(fixture.view->cursor().shape(), Qt::OpenHandCursor);
}

void TestWidgetPdfDocument::followsInternalLink_data()
{
    // The modifiers travel as an int and are turned back into flags at the press.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("plain press") << int(Qt::NoModifier);
    QTest::newRow("control press follows too") << int(Qt::ControlModifier);
}

void TestWidgetPdfDocument::followsInternalLink()
{
    QFETCH(int, modifiers);
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 300));
    fixture.view->clampOffsets();
    const QString pdf = tex(QStringLiteral("doc.pdf"));
    const QRectF link = wordBox(pdf, 0, QStringLiteral("Gotolink"));
    const QRectF target = wordBox(pdf, 2, QStringLiteral("Charlieword"));
    QVERIFY(!link.isEmpty() && !target.isEmpty());
    // Kept to show that a control press on a link follows the link and does not also move the
    // editor's cursor.
    const int cursorBlock = fixture.editor.textCursor().blockNumber();

    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                      fixture.viewPosition(0, link.center()));
    // The target on page 3 (top 840) is now in view, and the press began no drag.
    const int offsetY = fixture.view->getOffset().y();
    // The visible part of the column runs from -offsetY to 300 - offsetY. The target word must end
    // inside it and may begin up to 20 px above it.
    QVERIFY2(840 + target.top() >= -offsetY - 20 && 840 + target.bottom() <= 300 - offsetY,
             qPrintable(QString::number(offsetY)));
    QCOMPARE(fixture.scrollBar->value(), -offsetY);
    QCOMPARE(fixture.view->cursor().shape(), Qt::OpenHandCursor);
    QCOMPARE(fixture.editor.textCursor().blockNumber(), cursorBlock);

    // Outside the link a press starts a drag and moves nothing.
    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    QCOMPARE(fixture.view->cursor().shape(), Qt::ClosedHandCursor);
    QCOMPARE(fixture.view->getOffset().y(), offsetY);
}

void TestWidgetPdfDocument::scrollToRectKeepsOffsetWithScrollBar()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 300));
    // A session offset that the scroll bar (still at 0) does not know.
    fixture.view->setOffset(QPoint(30, -900));
    QCOMPARE(fixture.scrollBar->value(), 0);
    // The rectangle's middle would come to y = 150 - 30 - 5, above the column's top: the scroll
    // bar keeps its value, and the offset follows it.
    fixture.view->scrollToRect(0, 30, 10);
    // The bar would have to go to -115 and stays at 0. Qt emits no valueChanged for an unchanged
    // value, so the offset of -900 has to be corrected without that signal.
    QCOMPARE(fixture.view->getOffset().y(), -fixture.scrollBar->value());
    QCOMPARE(fixture.view->getOffset().y(), 0);
}

void TestWidgetPdfDocument::linkCursorFollowsZoom()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    fixture.view->clampOffsets();
    const QRectF link = wordBox(tex(QStringLiteral("doc.pdf")), 0, QStringLiteral("Gotolink"));
    const QPoint atZoom1 = fixture.viewPosition(0, link.center());
    sendMove(fixture.view, atZoom1);
    QCOMPARE(fixture.view->cursor().shape(), Qt::PointingHandCursor);
    sendMove(fixture.view, QPoint(5, 5));
    QCOMPARE(fixture.view->cursor().shape(), Qt::ArrowCursor);

    fixture.view->zoom(2.0, QPoint(0, 0));
    const QPoint atZoom2 = fixture.viewPosition(0, link.center());
    // Makes sure that the two positions are far enough apart for the checks below to tell the old
    // link area from the new one.
    QVERIFY((atZoom2 - atZoom1).manhattanLength() > 50);
    sendMove(fixture.view, atZoom2);
    QCOMPARE(fixture.view->cursor().shape(), Qt::PointingHandCursor);
    // The old position must no longer count as the link, which shows that the area moved and was
    // not just enlarged.
    sendMove(fixture.view, atZoom1);
    QCOMPARE(fixture.view->cursor().shape(), Qt::ArrowCursor);
}

void TestWidgetPdfDocument::linkIntoAnotherFileIsNotKept()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 600));
    fixture.view->clampOffsets();
    const QString pdf = tex(QStringLiteral("doc.pdf"));
    const QRectF word = wordBox(pdf, 0, QStringLiteral("Remotelink"));
    QVERIFY(!word.isEmpty());
    // The fixture's link is a go-to link into another file.
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(pdf));
    std::unique_ptr<Poppler::Page> page(document->page(0));
    bool remote = false;
    // The caller owns the links that Poppler returns, so each is deleted at the end of its round.
    for (Poppler::Link *link : page->links()) {
        // Link areas are given as fractions of the page and can be upside down, so they are
        // normalized, and the word's centre is divided by the page size of 300 x 400. The cast
        // below is valid only after the link's type has been checked.
        const QRectF area = link->linkArea().normalized();
        const QPointF center(word.center().x() / 300, word.center().y() / 400);
        if (area.contains(center) && link->linkType() == Poppler::Link::Goto)
            remote = static_cast<Poppler::LinkGoto *>(link)->isExternal();
        delete link;
    }
    QVERIFY(remote);

    const QPoint position = fixture.viewPosition(0, word.center());
    sendMove(fixture.view, position);
    QCOMPARE(fixture.view->cursor().shape(), Qt::ArrowCursor);
    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::NoModifier, position);
    // The press is treated like one on blank paper: it starts a drag, and the offset stays.
    QCOMPARE(fixture.view->cursor().shape(), Qt::ClosedHandCursor);
    QCOMPARE(fixture.view->getOffset(), QPoint(30, 0));
}

void TestWidgetPdfDocument::highlightFades()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 300));
    fixture.view->clampOffsets();
    const QRectF link = wordBox(tex(QStringLiteral("doc.pdf")), 0, QStringLiteral("Gotolink"));
    // Paints the view anew at each call, since the highlight changes with time.
    auto blankPageGray = [&fixture] {
        return qGray(fixture.view->grab().toImage().pixel(300, 290));
    };
    QTest::qWait(100);
    QElapsedTimer timer;
    // Started before the press, so the time includes the whole highlight.
    timer.start();
    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::NoModifier,
                      fixture.viewPosition(0, link.center()));
    // A blank part of the target page, away from the target: darkened, then white again.
    const int darkened = blankPageGray();
    // The upper limit shows that the page is darkened at all, the lower one that it is only tinted
    // and that the pixel did not hit text.
    QVERIFY2(darkened < 220 && darkened > 190, qPrintable(QString::number(darkened)));
    QTRY_VERIFY(blankPageGray() > 250);
    // QTRY_VERIFY would also pass if the highlight vanished at once; this sets the shortest time
    // it has to last.
    QVERIFY(timer.elapsed() >= 1150);
}

void TestWidgetPdfDocument::sourceLineJumpsToPage_data()
{
    // The stem names both the source and its SyncTeX data. Lines count from 1, and pageTop is the
    // top of the line's page at zoom 1.
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("pageTop");

    QTest::newRow("second page") << "doc" << 10 << 420;
    QTest::newRow("last page, last text line") << "doc" << 14 << 840;
    // The SyncTeX data of a.b.tex is a.b.synctex.gz, not a.synctex.gz.
    QTest::newRow("several dots in the name") << "a.b" << 10 << 420;
}

void TestWidgetPdfDocument::sourceLineJumpsToPage()
{
    QFETCH(QString, stem);
    QFETCH(int, line);
    QFETCH(int, pageTop);
    Fixture fixture(tex(stem + QStringLiteral(".tex")), QSize(400, 300));
    fixture.view->jumpToPdfFromSource(line - 1);
    // The mark in the editor is set by the call itself and needs no answer from the worker, so it
    // is checked without waiting.
    QCOMPARE(syncedBlock(fixture.editor), line - 1);
    const int expected =
        expectedOffset(_folder.path(), stem + QStringLiteral(".tex"), line, pageTop, stem);
    QVERIFY(expected <= 0);
    // The answer comes from another thread, so the offset is awaited; it starts at 0 and can reach
    // this value only through the jump.
    QTRY_COMPARE(fixture.view->getOffset().y(), expected);
    QCOMPARE(fixture.scrollBar->value(), -expected);

    // The cursor's line when no line is given.
    fixture.view->setOffset(QPoint(30, 0));
    QTextCursor cursor(fixture.editor.document()->findBlockByNumber(line - 1));
    fixture.editor.setTextCursor(cursor);
    fixture.view->jumpToPdfFromSource();
    QTRY_COMPARE(fixture.view->getOffset().y(), expected);
}

void TestWidgetPdfDocument::lineMapKeepsTargetAfterEdits()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 300));
    const int expected = expectedOffset(_folder.path(), QStringLiteral("doc.tex"), 14, 840);
    // Two lines typed above the target since the build.
    QTextCursor cursor(fixture.editor.document()->findBlockByNumber(5));
    fixture.editor.setTextCursor(cursor);
    cursor.insertText(QStringLiteral("New line.\nAnother.\n"));
    // The two new lines move the old block 13 to block 15, and the map leads from the present
    // number back to the one at the last build.
    QCOMPARE(fixture.editor.getCurrentFile()->getLineNumberMap().value(15), 13);
    fixture.view->jumpToPdfFromSource(15);
    // The editor marks its own line; only the request is translated.
    QCOMPARE(syncedBlock(fixture.editor), 15);
    QTRY_COMPARE(fixture.view->getOffset().y(), expected);
}

void TestWidgetPdfDocument::focusedSecondEditorGivesTheLine()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 300));
    const int expected = expectedOffset(_folder.path(), QStringLiteral("doc.tex"), 14, 840);
    QVERIFY(expected <= 0);
    WidgetTextEdit second(nullptr);
    second.setText(fixture.editor.toPlainText());
    // The two editors hold the same text but have their cursors in different blocks, 13 here and 0
    // in the first, so the target shows which cursor was used.
    second.setTextCursor(QTextCursor(second.document()->findBlockByNumber(13)));
    fixture.view->setEditors(&fixture.editor, &second);
    second.show();
    // A widget gets the keyboard focus only in the active window, and it may take a while to
    // arrive, hence the wait below.
    QApplication::setActiveWindow(&second);
    second.setFocus();
    QTRY_VERIFY(second.hasFocus());
    QCOMPARE(fixture.editor.textCursor().blockNumber(), 0);
    fixture.view->jumpToPdfFromSource();
    QTRY_COMPARE(fixture.view->getOffset().y(), expected);
}

void TestWidgetPdfDocument::visibleCursorLineDoesNotMove()
{
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 300));
    fixture.editor.resize(400, 600);
    // The other tests leave the editor hidden; here it is shown large enough for the cursor's line
    // to be visible, which is the condition under test.
    fixture.editor.show();
    QTextCursor cursor(fixture.editor.document()->findBlockByNumber(13));
    fixture.editor.setTextCursor(cursor);
    QVERIFY(fixture.editor.isCursorVisible());
    // Marks a line other than the cursor's, so that the change back to 13 shows that the call
    // renewed the mark.
    fixture.editor.highlightSyncedLine(5);
    QCOMPARE(syncedBlock(fixture.editor), 5);
    const QPoint before = fixture.view->getOffset();
    fixture.view->jumpToPdfFromSourceView(0);
    // Only the cursor's line is marked again.
    QCOMPARE(syncedBlock(fixture.editor), 13);
    // Time for an answer that must not come; block 13 is on the last page, so a jump would change
    // the offset.
    QTest::qWait(300);
    QCOMPARE(fixture.view->getOffset(), before);
}

void TestWidgetPdfDocument::controlClickMovesEditor_data()
{
    // The page counts from 0 and the line from 1.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("line");

    QTest::newRow("first page") << 0 << "Alphaword" << 1.0 << 6;
    QTest::newRow("second page, zoomed") << 1 << "Bravoword" << 1.5 << 10;
}

void TestWidgetPdfDocument::controlClickMovesEditor()
{
    QFETCH(int, page);
    QFETCH(QString, word);
    QFETCH(double, zoom);
    Fixture fixture(tex(QStringLiteral("doc.tex")), QSize(400, 800));
    // The clicks follow at once, before the pages render again: positions are found from the zoom
    // and not from the images.
    fixture.view->zoom(zoom);
    const QRectF box = wordBox(tex(QStringLiteral("doc.pdf")), page, word);
    QVERIFY(!box.isEmpty());
    // Takes the page sizes without zoom and gives the top in zoomed pixels: for the second page at
    // zoom 1.5 it is 420 x 1.5 = 630.
    const int top = PdfLayout::pageTop(QVector<QSize>(3, QSize(300, 400)), page, zoom);
    const QPoint position = fixture.viewPosition(top, box.center());

    // Control with Shift drags instead.
    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                      position);
    QCOMPARE(fixture.editor.textCursor().blockNumber(), 0);
    QCOMPARE(fixture.view->cursor().shape(), Qt::ClosedHandCursor);
    // Ends the drag, so that the next press starts from a neutral state.
    QTest::mouseRelease(fixture.view, Qt::LeftButton, Qt::NoModifier, position);

    QTest::mousePress(fixture.view, Qt::LeftButton, Qt::ControlModifier, position);
    QTEST(fixture.editor.textCursor().blockNumber() + 1, "line");
    // The press moved the editor's cursor and started no drag.
    QCOMPARE(fixture.view->cursor().shape(), Qt::OpenHandCursor);
}

QTEST_MAIN(TestWidgetPdfDocument)
#include "tst_widgetpdfdocument.moc"

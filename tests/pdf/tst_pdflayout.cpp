/*
 * Pins down the arithmetic by which PdfLayout turns page sizes in points, a zoom and a view size
 * into scroll ranges, page tops, offsets and overlay shapes. Pages stand below each other with
 * gaps of 20 points, and an offset is the place of the column's top left corner in the view, so
 * scrolling down makes its y negative. Data functions supply the rows for the tests of the same
 * name, and no state passes between tests. Several expected values change by a pixel if a
 * truncation becomes a rounding or moves to another step.
 */
#include <pdf/pdflayout.h>

#include <QtTest>

class TestPdfLayout : public QObject
{
    Q_OBJECT
private slots:
    void scrollQuantities_data();
    void scrollQuantities();
    void pageTops_data();
    void pageTops();
    void clampOffsets_data();
    void clampOffsets();
    void zoomIsClamped_data();
    void zoomIsClamped();
    void zoomKeepsCenter_data();
    void zoomKeepsCenter();
    void offsetToShow_data();
    void offsetToShow();
    void highlightAlpha_data();
    void highlightAlpha();
    void pageNumberBox_data();
    void pageNumberBox();
    void spotlightLeavesRectangleClear();
    void linkArea();
    void sourcePosition_data();
    void sourcePosition();
};

// Sizes are in points, before any zoom.
static QVector<QSize> pages(int count, QSize size = QSize(300, 400))
{
    return QVector<QSize>(count, size);
}

// The lengths follow (400 x n - 20 + 20 x (n - 1)) x zoom, the maxima length - view height + 30,
// and the page steps view height / zoom. Three pages at zoom 1 give 1180 + 40 = 1220, then 1220 -
// 600 + 30 = 650.
void TestPdfLayout::scrollQuantities_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");

    // Three pages of 300 x 400 points: 1180 points of pages plus two gaps.
    QTest::newRow("three pages, zoom 1") << 3 << 1.0 << 600 << 1220 << 650 << 600;
    QTest::newRow("three pages, zoom 2") << 3 << 2.0 << 600 << 2440 << 1870 << 300;
    QTest::newRow("three pages, zoom 0.5") << 3 << 0.5 << 600 << 610 << 40 << 1200;
    // The page step is what gets cut here: 700 / 1.1 = 636.36 becomes 636.
    QTest::newRow("three pages, zoom 1.1 truncates") << 3 << 1.1 << 700 << 1342 << 672 << 636;
    QTest::newRow("one page is 20 x zoom shorter") << 1 << 2.0 << 600 << 760 << 190 << 300;
    // 380 - 900 + 30 = -490 is not raised to 0, so a caller has to expect a maximum below zero.
    QTest::newRow("short document, negative maximum") << 1 << 1.0 << 900 << 380 << -490 << 900;
}

void TestPdfLayout::scrollQuantities()
{
    QFETCH(int, pageCount);
    QFETCH(double, zoom);
    QFETCH(int, viewHeight);
    const int height = PdfLayout::documentHeight(pages(pageCount));
    const int length = PdfLayout::scrollLength(height, pageCount, zoom);
    QTEST(length, "length");
    // QTEST compares with the column of that name in the current row; the types must match.
    QTEST(PdfLayout::scrollMaximum(length, viewHeight), "maximum");
    QTEST(PdfLayout::pageStep(viewHeight, zoom), "pageStep");
}

void TestPdfLayout::pageTops_data()
{
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("drawn");

    QTest::newRow("zoom 1") << 400 << 1.0 << 420 << 420;
    QTest::newRow("zoom 1.1") << 400 << 1.1 << 462 << 462;
    // 403 x 1.33 = 535.99 and 20 x 1.33 = 26.6: the drawn form truncates the page first.
    QTest::newRow("forms differ") << 403 << 1.33 << 562 << 561;
}

void TestPdfLayout::pageTops()
{
    QFETCH(int, pageHeight);
    QFETCH(double, zoom);
    QTEST(PdfLayout::nextPageTop(0, pageHeight, zoom), "skipped");
    QTEST(PdfLayout::nextDrawnPageTop(0, pageHeight, zoom), "drawn");
    QFETCH(int, skipped);
    QCOMPARE(PdfLayout::pageTop(pages(3, QSize(300, pageHeight)), 0, zoom), 0);
    QCOMPARE(PdfLayout::pageTop(pages(3, QSize(300, pageHeight)), 1, zoom), skipped);
    // The third top builds on the truncated second one: in the last row 562 + 562.59 gives 1124,
    // where 2 x 562.59 would give 1125.
    QCOMPARE(PdfLayout::pageTop(pages(3, QSize(300, pageHeight)), 2, zoom),
             PdfLayout::nextPageTop(skipped, pageHeight, zoom));
}

// Across, the page is centred once the view is more than 40 px wider than the zoomed page;
// otherwise x is held between view width - page width - 30 and 10. Down, y is held between view
// height - length - 30 and 10, unless the column is short enough to be centred.
void TestPdfLayout::clampOffsets_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("expected");

    // First page 300 points wide; three pages give a scroll length of 1220 at zoom 1.
    QTest::newRow("narrow page centred whatever the drag")
        << QPoint(-500, 0) << QSize(800, 600) << 1220 << 1.0 << QPoint(230, 0);
    // 801 / 2 is 400 in integers, and 400 - 172.5 - 20 = 207.5 becomes 207; keeping the half pixel
    // would give 208.
    QTest::newRow("centring truncates at zoom 1.15")
        << QPoint(0, 0) << QSize(801, 600) << 1403 << 1.15 << QPoint(207, 0);
    // The lower limit, 340 - 300 - 30 = 10, meets the upper one, so no other x is possible.
    QTest::newRow("not centred when only 40 px more")
        << QPoint(-500, 0) << QSize(340, 600) << 1220 << 1.0 << QPoint(10, 0);
    QTest::newRow("left edge pulled in at most 10 px")
        << QPoint(40, 50) << QSize(320, 600) << 1220 << 1.0 << QPoint(10, 10);
    // At zoom 2 the page is 600 px wide: 320 - 600 - 30 = -310.
    QTest::newRow("right end 30 px inside the view")
        << QPoint(-900, 0) << QSize(320, 600) << 2440 << 2.0 << QPoint(-310, 0);
    QTest::newRow("bottom end 30 px inside the view")
        << QPoint(0, -5000) << QSize(320, 600) << 1220 << 1.0 << QPoint(0, -650);
    // The halves are cut separately: 300 - 190 = 110, where 219 / 2 would give 109.
    QTest::newRow("short column centred vertically")
        << QPoint(0, -50) << QSize(320, 600) << 381 << 1.0 << QPoint(0, 110);
    QTest::newRow("short column cannot move down")
        << QPoint(0, 300) << QSize(320, 601) << 381 << 1.0 << QPoint(0, 110);
}

void TestPdfLayout::clampOffsets()
{
    QFETCH(QPoint, offset);
    QFETCH(QSize, view);
    QFETCH(int, length);
    QFETCH(double, zoom);
    // 300 is the first page's width in points, still to be zoomed, while length already contains
    // the zoom.
    QTEST(PdfLayout::clampOffsets(offset, view, 300, length, zoom), "expected");
}

void TestPdfLayout::zoomIsClamped_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("expected");

    QTest::newRow("lower bound") << 1.0 << 0.05 << 0.1;
    QTest::newRow("upper bound") << 2.9 << 1.1 << 3.0;
    QTest::newRow("inside") << 1.0 << 1.1 << 1.1;
}

void TestPdfLayout::zoomIsClamped()
{
    QFETCH(double, zoom);
    QFETCH(double, factor);
    QFETCH(double, expected);
    // The limits 0.1 and 3.0 apply to the product, not to the factor: 2.9 x 1.1 = 3.19 comes down
    // to 3.0.
    QCOMPARE(PdfLayout::clampZoom(zoom * factor), expected);
}

// What lies under the center stays there: the result is center - (center - offset) x ratio, so 100
// - 90 x 1.1 = 1 and 100 - 200 x 1.1 = -120.
void TestPdfLayout::zoomKeepsCenter_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QPoint>("center");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("zoom in about a point")
        << QPoint(10, -100) << QPoint(100, 100) << 1.1 << QPoint(1, -120);
    // 5 - 5 x 0.5 = 2.5 goes to 3, where truncation would give 2.
    QTest::newRow("halves round upward") << QPoint(0, 0) << QPoint(5, 5) << 0.5 << QPoint(3, 3);
    // QPoint() is the origin, so the offset is simply multiplied by the ratio.
    QTest::newRow("default center") << QPoint(-41, 20) << QPoint() << 2.0 << QPoint(-82, 40);
}

void TestPdfLayout::zoomKeepsCenter()
{
    QFETCH(QPoint, offset);
    QFETCH(QPoint, center);
    QFETCH(double, ratio);
    QTEST(PdfLayout::zoomedOffset(offset, center, ratio), "expected");
}

// The page top is in pixels with the zoom applied, while y and height are in points. A rectangle
// outside the view is brought to its middle: 300 - (840 + 105) = -645 in a view 600 px high.
void TestPdfLayout::offsetToShow_data()
{
    QTest::addColumn<int>("pageTop");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<int>("expected");

    QTest::newRow("visible rectangle stays") << 0 << 100 << 10 << 1.0 << 0 << false << 0;
    QTest::newRow("below the view") << 840 << 100 << 10 << 1.0 << 0 << true << -645;
    // 300 - 105 = 195 exceeds the 10 px that clampOffsets() allows a long column, so the result
    // here is not yet clamped.
    QTest::newRow("above the view") << 0 << 100 << 10 << 1.0 << -1000 << true << 195;
    QTest::newRow("bottom edge just visible") << 0 << 590 << 10 << 1.0 << 0 << false << 0;
    // 591 + 10 = 601 passes the view's end by one, which is enough to centre: 300 - 596 = -296.
    QTest::newRow("one point too low") << 0 << 591 << 10 << 1.0 << 0 << true << -296;
    // The middle is 924 + 55 + 6.05 = 985.05, and 300 less that gives -685.
    QTest::newRow("zoomed") << 924 << 50 << 11 << 1.1 << 0 << true << -685;
}

void TestPdfLayout::offsetToShow()
{
    QFETCH(int, pageTop);
    QFETCH(int, y);
    QFETCH(int, height);
    QFETCH(double, zoom);
    QFETCH(int, offsetY);
    int result = 0;
    QTEST(PdfLayout::offsetToShow(pageTop, y, height, zoom, 600, offsetY, &result), "moves");
    QTEST(result, "expected");
}

void TestPdfLayout::highlightAlpha_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("alpha");

    QTest::newRow("start") << qint64(0) << 50;
    QTest::newRow("750 ms") << qint64(750) << 50;
    // The fade slows down as it goes: 21 is lost from 800 to 1000 ms, but 14 in the next 199 ms.
    QTest::newRow("800 ms") << qint64(800) << 44;
    QTest::newRow("1000 ms") << qint64(1000) << 23;
    QTest::newRow("1199 ms") << qint64(1199) << 9;
    // The value jumps from 9 to -1, which is no valid alpha and so differs from a faint highlight.
    QTest::newRow("faded at 1200 ms") << qint64(1200) << -1;
    QTest::newRow("long after") << qint64(100000) << -1;
}

void TestPdfLayout::highlightAlpha()
{
    QFETCH(qint64, elapsed);
    QTEST(PdfLayout::highlightAlpha(elapsed), "alpha");
}

// Boxes are in column coordinates, where the view's top left corner is -offset. The box takes the
// greater of page top and visible top, but stays within the page: 390 is held at 400 - 22 = 378.
void TestPdfLayout::pageNumberBox_data()
{
    QTest::addColumn<int>("pageTop");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("page at the top") << 0 << QPoint(0, 0) << QRect(0, 0, 28, 22);
    QTest::newRow("follows the visible top") << 0 << QPoint(0, -200) << QRect(0, 200, 28, 22);
    QTest::newRow("stays on the last 22 px") << 0 << QPoint(0, -390) << QRect(0, 378, 28, 22);
    QTest::newRow("page below the top") << 420 << QPoint(0, -100) << QRect(0, 420, 28, 22);
    QTest::newRow("follows the visible left") << 0 << QPoint(-15, 0) << QRect(15, 0, 28, 22);
    // The column's left edge is in view, so x stops at 0 instead of going to -230.
    QTest::newRow("centred column") << 0 << QPoint(230, 0) << QRect(0, 0, 28, 22);
}

void TestPdfLayout::pageNumberBox()
{
    QFETCH(int, pageTop);
    QFETCH(QPoint, offset);
    QTEST(PdfLayout::pageNumberBox(pageTop, 400, offset, 20), "expected");
}

void TestPdfLayout::spotlightLeavesRectangleClear()
{
    // Page 2 of a 300 x 400 column at zoom 2 (top 840), view 500 x 600 scrolled by 700.
    const QPoint offset(-20, -700);
    const QPolygon shape =
        PdfLayout::spotlight(840, 800, QRectF(50, 100, 100, 20), 2.0, offset, QSize(500, 600));
    // Under the winding rule the rectangle is clear only if the outline's turns around it cancel
    // out, so the order of the polygon's points matters as well as their place.
    auto covered = [&shape](int x, int y) { return shape.containsPoint({x, y}, Qt::WindingFill); };
    QVERIFY(!covered(150, 1060)); // inside the rectangle (100..300, 1040..1080)
    QVERIFY(!covered(299, 1041));
    QVERIFY(covered(99, 1050));  // just left of it
    QVERIFY(covered(150, 1100)); // below it on the page
    QVERIFY(covered(450, 1000)); // right of the page, the band is view wide
    QVERIFY(covered(30, 300));   // one view height above the page's top
    QVERIFY(!covered(30, 200));  // above the band
    QVERIFY(!covered(30, 1700)); // below the page
    // The band runs across the view's width plus one, from one view height above the page's top
    // to one pixel below its bottom.
    QCOMPARE(shape.boundingRect(), QRect(QPoint(20, 240), QPoint(521, 1641)));
    // 1680 is 840 plus a page and its gap, (400 + 20) x 2. The last two numbers are a width and a
    // height, unlike the corner points above.
    QCOMPARE(PdfLayout::bandBelow(1680, offset, QSize(500, 600)), QRect(20, 1680, 501, 600));
}

void TestPdfLayout::linkArea()
{
    // The link is given in fractions of the page, and the page top in pixels that are not zoomed
    // again: y is 420 + 0.2 x 400 x 2 = 580, the width 0.5 x 300 x 2 = 300.
    QCOMPARE(PdfLayout::linkArea(QRectF(0.1, 0.2, 0.5, 0.05), QSize(300, 400), 420, 2.0),
             QRectF(60, 580, 300, 40));
}

void TestPdfLayout::sourcePosition_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("point");

    QTest::newRow("first page") << QPoint(50, 100) << QPoint() << 1.0 << true << 0
                                << QPoint(50, 100);
    // A gap belongs to the page above it: 410 is past the page's 400 points but short of the next
    // top at 420.
    QTest::newRow("between two pages")
        << QPoint(50, 410) << QPoint() << 1.0 << true << 0 << QPoint(50, 410);
    QTest::newRow("second page") << QPoint(50, 430) << QPoint() << 1.0 << true << 1
                                 << QPoint(50, 10);
    // The offset is taken off before the zoom is divided out: (40, 900) becomes (20, 450), which
    // is page 1 at y = 450 - 420 = 30.
    QTest::newRow("zoomed and scrolled")
        << QPoint(60, 800) << QPoint(20, -100) << 2.0 << true << 1 << QPoint(20, 30);
    QTest::newRow("halves upward") << QPoint(5, 5) << QPoint() << 2.0 << true << 0 << QPoint(3, 3);
    // A later page taller than the first is still mapped through the first page's pitch.
    QTest::newRow("first page height for all")
        << QPoint(50, 1000) << QPoint() << 1.0 << true << 2 << QPoint(50, 160);
    QTest::newRow("left of the column")
        << QPoint(50, 10) << QPoint(100, 0) << 1.0 << false << 0 << QPoint();
    // 5 - 10 = -5 lies before the column, which counts as a miss.
    QTest::newRow("above the column")
        << QPoint(50, 5) << QPoint(0, 10) << 1.0 << false << 0 << QPoint();
}

void TestPdfLayout::sourcePosition()
{
    QFETCH(QPoint, position);
    QFETCH(QPoint, offset);
    QFETCH(double, zoom);
    // Rows that miss expect page 0 and a null point, the same values these start with.
    int page = 0;
    QPoint point;
    QTEST(PdfLayout::sourcePosition(position, offset, 400, zoom, &page, &point), "hit");
    QTEST(page, "page");
    QTEST(point, "point");
}

// No application object is created, which is enough for plain calculations; a test that needs an
// event loop or widgets would need another main macro.
QTEST_APPLESS_MAIN(TestPdfLayout)
#include "tst_pdflayout.moc"

// The PDF view's page images: only the shown pages and a few on either side keep theirs, and a
// page shown again renders again with the same pixels.
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include "latexfixture.h"

#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QScrollBar>
#include <QtTest>

namespace {

const int PageCount = 40;
// Pages of 300 x 400 points in a 400 x 600 view.
const QSize ViewSize(400, 600);

} // namespace

class TestPdfPageCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void holdsOnlyPagesNearView_data();
    void holdsOnlyPagesNearView();
    void keepsNeighboursDropsFarPages();
    void pageShownAgainRendersSamePixels_data();
    void pageShownAgainRendersSamePixels();

private:
    // Scrolls to value and paints the view as the screen would.
    void showAt(int value);
    QString pdf() const { return _folder.filePath(QStringLiteral("long.pdf")); }

    QTemporaryDir _folder;
    std::unique_ptr<WidgetTextEdit> _editor;
    std::unique_ptr<WidgetPdfViewer> _viewer;
    WidgetPdfDocument *_view = nullptr;
    QScrollBar *_scrollBar = nullptr;
};

void TestPdfPageCache::initTestCase()
{
    QVERIFY(_folder.isValid());
    QVERIFY(compileLongFixture(_folder.path(), QStringLiteral("long"), PageCount));
}

void TestPdfPageCache::init()
{
    _editor.reset(new WidgetTextEdit(nullptr));
    _viewer.reset(new WidgetPdfViewer);
    _view = _viewer->widgetPdfDocument();
    _scrollBar = _view->findChild<QScrollBar *>();
    _viewer->resize(ViewSize);
    _viewer->show();
    File *file = _editor->getCurrentFile();
    file->open(_folder.filePath(QStringLiteral("long.tex")));
    _view->setFile(file);
    _view->setEditors(_editor.get(), nullptr);
    _view->initDocument();
}

void TestPdfPageCache::cleanup()
{
    _viewer.reset();
    _editor.reset();
}

void TestPdfPageCache::showAt(int value)
{
    _scrollBar->setValue(value);
    _view->grab();
}

void TestPdfPageCache::holdsOnlyPagesNearView_data()
{
    QTest::addColumn<double>("zoom");
    // The most pages that a 600 px view meets: pages 400 x zoom high, 20 x zoom apart.
    QTest::addColumn<int>("shownAtMost");
    QTest::newRow("zoom 1") << 1.0 << 3;
    QTest::newRow("zoom 0.5") << 0.5 << 4;
    QTest::newRow("zoom 2") << 2.0 << 2;
}

void TestPdfPageCache::holdsOnlyPagesNearView()
{
    QFETCH(double, zoom);
    QFETCH(int, shownAtMost);
    _view->zoom(zoom);
    QCOMPARE(_view->getZoom(), zoom);
    const int limit = shownAtMost + 2 * WidgetPdfDocument::KeptPagesAround;
    for (int value = 0;; value += ViewSize.height() / 2) {
        showAt(qMin(value, _scrollBar->maximum()));
        QVERIFY2(_view->renderedPageCount() <= limit,
                 qPrintable(QStringLiteral("%1 images at %2")
                                .arg(_view->renderedPageCount())
                                .arg(_scrollBar->value())));
        QVERIFY(_view->renderedPageCount() > 0);
        if (value >= _scrollBar->maximum())
            break;
    }
    // The way down ended with the last page's top in the view.
    QCOMPARE(_scrollBar->value(), _scrollBar->maximum());
    QVERIFY(_scrollBar->maximum() + ViewSize.height() > (PageCount - 1) * 420 * zoom);
}

void TestPdfPageCache::keepsNeighboursDropsFarPages()
{
    // At zoom 1 page i has its top at 420 i; at 420 i the view shows pages i and i + 1.
    showAt(9 * 420);
    const QImage ninth = _view->pageImage(9);
    QVERIFY(!ninth.isNull());
    // Page 9 is just above the view: its image is kept.
    showAt(10 * 420);
    QCOMPARE(_view->pageImage(9).cacheKey(), ninth.cacheKey());
    showAt(9 * 420 + 100);
    QCOMPARE(_view->pageImage(9).cacheKey(), ninth.cacheKey());
    // Far away, it is dropped; asked for again, it renders anew with the same pixels.
    showAt(20 * 420);
    QVERIFY(_view->pageImage(9).cacheKey() != ninth.cacheKey());
    QCOMPARE(_view->pageImage(9), ninth);
}

void TestPdfPageCache::pageShownAgainRendersSamePixels_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("imageSize");
    QTest::newRow("zoom 1") << 1.0 << QSize(300, 400);
    QTest::newRow("zoom 1.5") << 1.5 << QSize(450, 600);
}

void TestPdfPageCache::pageShownAgainRendersSamePixels()
{
    QFETCH(double, zoom);
    QFETCH(QSize, imageSize);
    _view->zoom(zoom);
    // Past the zoom's delay the pages render at the new zoom.
    QTRY_COMPARE(_view->pageImage(0).size(), imageSize);
    showAt(0);
    const QImage first = _view->pageImage(0);
    const QImage shown = _view->grab().toImage();

    showAt(_scrollBar->maximum());
    QVERIFY(_view->renderedPageCount() < PageCount);
    showAt(0);
    const QImage again = _view->pageImage(0);
    QVERIFY(again.cacheKey() != first.cacheKey());
    QCOMPARE(again, first);
    QCOMPARE(again, freshPageRender(pdf(), 0, 72 * zoom));
    // The view shows the same picture as before.
    QCOMPARE(_view->grab().toImage(), shown);
}

QTEST_MAIN(TestPdfPageCache)

#include "tst_pdfpagecache.moc"

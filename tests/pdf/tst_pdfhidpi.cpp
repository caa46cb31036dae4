// The PDF view on a screen of device-pixel ratio 2: pages render at 72 x 2 x zoom dots per inch
// while the page column keeps its layout in device-independent pixels.
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include "latexfixture.h"

#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QApplication>
#include <QScrollBar>
#include <QtTest>

class TestPdfHiDpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rendersAtWindowRatio_data();
    void rendersAtWindowRatio();
    void pageShownAgainRendersAtWindowRatio();

private:
    QTemporaryDir _folder;
};

void TestPdfHiDpi::initTestCase()
{
    QVERIFY(_folder.isValid());
    for (const QString &name :
         {QStringLiteral("doc.tex"), QStringLiteral("sub.tex"), QStringLiteral("defs.tex")})
        QVERIFY(copyFixture(name, _folder.path()));
    QVERIFY(compileFixture(_folder.path(), QStringLiteral("doc.tex")));
    QVERIFY(compileLongFixture(_folder.path(), QStringLiteral("long"), 12));
}

void TestPdfHiDpi::rendersAtWindowRatio_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("maximum");

    // Pages of 300 x 400 points; three pages in a 600 px high view.
    QTest::newRow("zoom 1") << 1.0 << QSize(600, 800) << 650;
    QTest::newRow("zoom 1.5") << 1.5 << QSize(900, 1200) << 1260;
}

void TestPdfHiDpi::rendersAtWindowRatio()
{
    QFETCH(double, zoom);
    WidgetTextEdit editor(nullptr);
    WidgetPdfViewer viewer;
    WidgetPdfDocument *view = viewer.widgetPdfDocument();
    viewer.resize(400, 600);
    viewer.show();
    QCOMPARE(view->window()->devicePixelRatioF(), 2.0);
    File *file = editor.getCurrentFile();
    file->open(_folder.filePath(QStringLiteral("doc.tex")));
    view->setFile(file);
    view->setEditors(&editor, nullptr);
    view->initDocument();
    view->zoom(zoom);
    // Past the zoom's delay, the pages render again at the new zoom.
    QTest::qWait(600);
    QTEST(view->pageImage(0).size(), "image");
    QTEST(view->findChild<QScrollBar *>()->maximum(), "maximum");

    // The sharp image fills the page's place in the view: text at the top of the first page.
    const QImage shown = view->grab().toImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    bool dark = false;
    for (int y = 40; y < 160 && !dark; ++y)
        for (int x = 120; x < 600 && !dark; ++x)
            dark = qGray(shown.pixel(x, y)) < 100;
    QVERIFY(dark);
}

void TestPdfHiDpi::pageShownAgainRendersAtWindowRatio()
{
    WidgetTextEdit editor(nullptr);
    WidgetPdfViewer viewer;
    WidgetPdfDocument *view = viewer.widgetPdfDocument();
    viewer.resize(400, 600);
    viewer.show();
    File *file = editor.getCurrentFile();
    file->open(_folder.filePath(QStringLiteral("long.tex")));
    view->setFile(file);
    view->setEditors(&editor, nullptr);
    view->initDocument();
    QScrollBar *scrollBar = view->findChild<QScrollBar *>();
    view->grab();
    const QImage first = view->pageImage(0);
    QCOMPARE(first.size(), QSize(600, 800));

    // Scrolled to the end, the first page's image is dropped; back at the top it renders again
    // at the window's ratio.
    scrollBar->setValue(scrollBar->maximum());
    view->grab();
    scrollBar->setValue(0);
    view->grab();
    const QImage again = view->pageImage(0);
    QVERIFY(again.cacheKey() != first.cacheKey());
    QCOMPARE(again, first);
    QCOMPARE(again, freshPageRender(_folder.filePath(QStringLiteral("long.pdf")), 0, 144));
}

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPdfHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfhidpi.moc"

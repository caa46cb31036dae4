#include <app/minisplitter.h>
#include <app/outputpanetogglebutton.h>
#include <app/widgetstatusbarbutton.h>
#include <config/configmanager.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {
QPixmap *filled(const QColor &color)
{
    auto *pixmap = new QPixmap(16, 16);
    pixmap->fill(color);
    return pixmap;
}

QColor labelColor(const WidgetStatusBarButton &button)
{
    return button.label()->pixmap()->toImage().pixelColor(4, 4);
}
} // namespace

class TestStatusBarButtons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void splitterHandles();
    void iconButtonFollowsAction();
    void pressTogglesWithAnyButton_data();
    void pressTogglesWithAnyButton();
    void disabledOrEmptyButtonIgnoresPress();
    void menuChoice();
    void paneButtonPaint();
};

void TestStatusBarButtons::initTestCase()
{
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    QVERIFY(ConfigManager::Instance.loadTheme(QStringLiteral("light")));
}

void TestStatusBarButtons::splitterHandles()
{
    MiniSplitter splitter(Qt::Horizontal);
    QCOMPARE(splitter.handleWidth(), 2);
    QVERIFY(!splitter.childrenCollapsible());
    QCOMPARE(splitter.property("minisplitter").toBool(), true);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setHandleWidth(4);
    splitter.resize(200, 100);
    auto *handle = qobject_cast<MiniSplitterHandle *>(splitter.handle(1));
    QVERIFY(handle);
    QCOMPARE(handle->color(), QColor(0, 0, 0, 0));
    splitter.setHandleColor(Qt::red);
    QCOMPARE(handle->color(), QColor(Qt::red));
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    // Resizing a shown splitter resizes its visible handles.
    splitter.resize(240, 120);
    QCoreApplication::processEvents();
    const QImage image = handle->grab().toImage();
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(image.pixelColor(x, image.height() / 2), QColor(Qt::red));
}

void TestStatusBarButtons::iconButtonFollowsAction()
{
    QAction action(nullptr);
    action.setCheckable(true);
    action.setChecked(true);
    WidgetStatusBarButton button;
    button.setPixmaps(filled(Qt::green), filled(Qt::yellow), filled(Qt::red), filled(Qt::blue));
    button.setAction(&action);
    QVERIFY(button.isChecked());
    QCOMPARE(labelColor(button), QColor(Qt::green));
    action.toggle();
    QVERIFY(!button.isChecked());
    QCOMPARE(labelColor(button), QColor(Qt::red));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(labelColor(button), QColor(Qt::blue));
    // Toggled under the mouse: the non-hover image of the new state.
    action.toggle();
    QCOMPARE(labelColor(button), QColor(Qt::green));
    button.setChecked(false);
    QVERIFY(!action.isChecked());
}

void TestStatusBarButtons::pressTogglesWithAnyButton_data()
{
    QTest::addColumn<int>("mouseButton");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TestStatusBarButtons::pressTogglesWithAnyButton()
{
    QFETCH(int, mouseButton);
    QAction action(nullptr);
    action.setCheckable(true);
    WidgetStatusBarButton button;
    button.setAction(&action);
    QTest::mousePress(&button, Qt::MouseButton(mouseButton));
    QVERIFY(action.isChecked());
    QVERIFY(button.isChecked());
}

void TestStatusBarButtons::disabledOrEmptyButtonIgnoresPress()
{
    QAction action(nullptr);
    action.setCheckable(true);
    WidgetStatusBarButton button;
    button.setAction(&action);
    button.setEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(!action.isChecked());

    WidgetStatusBarButton textButton;
    textButton.setLeftClickOpensMenu(true);
    QTest::mousePress(&textButton, Qt::LeftButton); // no actions: no menu, returns at once
    QVERIFY(textButton.findChildren<QMenu *>().isEmpty());
}

void TestStatusBarButtons::menuChoice()
{
    WidgetStatusBarButton button;
    button.setLeftClickOpensMenu(true);
    QAction first(QStringLiteral("fr_FR"), nullptr);
    QAction second(QStringLiteral("en_GB, a much longer entry"), nullptr);
    first.setCheckable(true);
    first.setChecked(true);
    button.addAction(&first);
    button.addAction(&second);
    QTimer::singleShot(0, this, [&] {
        QMenu *menu = button.findChild<QMenu *>();
        QVERIFY(menu);
        menu->setActiveAction(&second);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(&button, Qt::LeftButton);
    // The menu is gone once the choice is made.
    QVERIFY(button.findChildren<QMenu *>().isEmpty());
    QCOMPARE(button.label()->text(), second.text());
    QVERIFY(second.isChecked());
    QVERIFY(!first.isChecked());
    QFont font(button.label()->font().family(), 12);
    QCOMPARE(button.maximumWidth(), QFontMetrics(font).horizontalAdvance(second.text()) + 10);
    button.clearActions();
    QVERIFY(button.actions().isEmpty());
}

void TestStatusBarButtons::paneButtonPaint()
{
    OutputPaneToggleButton button(QStringLiteral("Console"));
    QVERIFY(button.isCheckable());
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QCOMPARE(button.sizeHint().width(),
             button.fontMetrics().size(Qt::TextSingleLine, "Console").width() + 21);
    button.resize(80, 25);
    button.setChecked(true);
    const QImage image = button.grab().toImage();
    const QColor fill =
        ConfigManager::Instance.getTextCharFormat("selected-line").background().color();
    const QColor frame = fill.darker(50);
    const int w = image.width();
    const int h = image.height();
    QVERIFY(frame != image.pixelColor(w - 1, 5));
    // The frame covers (width - 1) x (height - 1) pixels: the last column and row stay free.
    QCOMPARE(image.pixelColor(0, 5), frame);
    QCOMPARE(image.pixelColor(w - 2, 5), frame);
    QVERIFY(image.pixelColor(w - 1, 5) != frame && image.pixelColor(w - 1, 5) != fill);
    QCOMPARE(image.pixelColor(5, h - 2), frame);
    QVERIFY(image.pixelColor(5, h - 1) != frame && image.pixelColor(5, h - 1) != fill);
    // The title starts 10 pixels from the left edge: nothing but the fill before it.
    for (int y = 1; y < h - 2; ++y)
        for (int x = 1; x < 10; ++x)
            QCOMPARE(image.pixelColor(x, y), fill);
    bool text = false;
    for (int y = 1; y < h - 2; ++y)
        text |= image.pixelColor(10, y) != fill || image.pixelColor(11, y) != fill;
    QVERIFY(text);

    // Unchecked: only the title, no background of its own.
    button.setChecked(false);
    const QImage plain = button.grab().toImage();
    QVERIFY(plain.pixelColor(3, 5) != fill);
    QCOMPARE(plain.pixelColor(3, 5), plain.pixelColor(w - 1, 5));
}

QTEST_MAIN(TestStatusBarButtons)
#include "tst_statusbarbuttons.moc"

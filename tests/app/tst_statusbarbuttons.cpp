#include <app/minisplitter.h>
#include <app/outputpanetogglebutton.h>
#include <app/widgetstatusbarbutton.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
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
    void splitterHandles();
    void iconButtonFollowsAction();
    void pressTogglesWithAnyButton_data();
    void pressTogglesWithAnyButton();
    void disabledOrEmptyButtonIgnoresPress();
    void menuChoice();
    void paneButtonPaint();
};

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
    // The last column and row are left free of the checked background.
    QVERIFY(image.pixelColor(image.width() - 1, 5) != image.pixelColor(3, 5)
            || image.pixelColor(3, 5).alpha() == 0);
}

QTEST_MAIN(TestStatusBarButtons)
#include "tst_statusbarbuttons.moc"

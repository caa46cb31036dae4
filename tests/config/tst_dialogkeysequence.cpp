/*
 * Checks the dialog that turns a key press into a shortcut: which presses it captures, how Shift
 * is treated, how it is cleared and where the focus goes. Each test gets a new dialog from init()
 * and reads the result through keySequence(), text() and the keySequenceChanged signal. Simple
 * cases send an event straight to the dialog. Tests that open a modal loop or a menu queue their
 * steps with whenModal() or whenMenu() first, because the call that opens it doesn't return until
 * it has closed.
 */
#include <config/dialogkeysequence.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Runs the function once the dialog's modal loop is running.
void whenModal(QDialog *dialog, std::function<void()> action)
{
    // The dialog is the timer's context object, so a pending call is dropped if the dialog is
    // destroyed. Both values are captured by copy, since this function has returned by the time
    // the timer fires.
    QTimer::singleShot(0, dialog, [dialog, action]() {
        // The timer can fire before exec() has made the dialog modal. It then queues itself again
        // and tries on the next turn of the event loop.
        if (QApplication::activeModalWidget() != dialog) {
            whenModal(dialog, action);
            return;
        }
        action();
    });
}

// Runs the function once a context menu is open.
void whenMenu(std::function<void(QMenu *)> action)
{
    QTimer::singleShot(0, [action]() {
        // The cast gives null both when no popup is open and when the popup isn't a menu, and the
        // wait goes on in either case.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            whenMenu(action);
            return;
        }
        action(menu);
    });
}
} // namespace

class TestDialogKeySequence : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no captured sequence
    // carries over to the next case.
    void init();

    void form();
    void translateModifiers_data();
    void translateModifiers();
    void capture_data();
    void capture();
    void modifierAloneChangesNothing_data();
    void modifierAloneChangesNothing();
    void eachPressReplacesTheCapture();
    void startingSequence();
    void clear();
    void contextMenuClears();
    void contextMenuDisabledWhenEmpty();
    void applicationShortcutsDoNotFire();
    void escapeIsCapturedAndTheDialogStaysOpen();
    void theDialogHasTheFocusWhenItOpens();
    void tabMovesTheFocus();
    void okReturnsTheShownText();

private:
    // Both helpers look the widget up by object name and return null if there is none. init()
    // checks this once, and the tests then use them without a check.
    QLineEdit *lineEdit() const { return _dialog->findChild<QLineEdit *>("lineEdit"); }
    QPushButton *clearButton() const
    {
        return _dialog->findChild<QPushButton *>("pushButtonClear");
    }

    // The dialog is created without a parent, so this pointer is its sole owner. Assigning a new
    // one in init() destroys the previous dialog.
    std::unique_ptr<DialogKeySequence> _dialog;
};

void TestDialogKeySequence::init()
{
    _dialog = std::make_unique<DialogKeySequence>(nullptr);
    QVERIFY(lineEdit());
    QVERIFY(clearButton());
}

void TestDialogKeySequence::form()
{
    QCOMPARE(_dialog->objectName(), QStringLiteral("DialogKeySequence"));
    QCOMPARE(_dialog->windowTitle(), QStringLiteral("Shortcut"));
    QCOMPARE(_dialog->size(), QSize(335, 85));
    QVERIFY(_dialog->isModal());
    QVERIFY(lineEdit()->isReadOnly());
    // The read-only field passes its focus on to the dialog. A click in the field therefore leaves
    // the keys going to the dialog, which is what captures them.
    QCOMPARE(lineEdit()->focusProxy(), _dialog.get());
    QCOMPARE(_dialog->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(clearButton()->text(), QStringLiteral("Clear"));
    auto *box = _dialog->findChild<QDialogButtonBox *>("buttonBox");
    QVERIFY(box);
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(_dialog->keySequence().isEmpty());
    QCOMPARE(_dialog->text(), QString());
}

void TestDialogKeySequence::translateModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // Shift is kept if the press gives no text, a letter, a blank or a control character. It is
    // dropped for other printable characters, because the key code already names the shifted
    // symbol and Shift would be counted twice.
    const int shift = Qt::ShiftModifier;
    QTest::newRow("shift, no text") << shift << QString() << int(Qt::SHIFT);
    QTest::newRow("shift, capital letter") << shift << "A" << int(Qt::SHIFT);
    QTest::newRow("shift, small letter") << shift << "a" << int(Qt::SHIFT);
    QTest::newRow("shift, accented letter") << shift << "É" << int(Qt::SHIFT);
    QTest::newRow("shift, space") << shift << " " << int(Qt::SHIFT);
    QTest::newRow("shift, tab character") << shift << "\t" << int(Qt::SHIFT);
    QTest::newRow("shift, no-break space") << shift << QString(QChar(0xA0)) << int(Qt::SHIFT);
    QTest::newRow("shift, control character") << shift << QString(QChar(0x1B)) << int(Qt::SHIFT);
    QTest::newRow("shift, exclamation mark") << shift << "!" << 0;
    // On some keyboard layouts the digits are typed with Shift, so a digit is treated like any
    // other symbol.
    QTest::newRow("shift, digit") << shift << "1" << 0;
    QTest::newRow("shift, euro sign") << shift << "€" << 0;
    // Dropping Shift leaves the other modifiers alone: Shift and Ctrl with "%" give Ctrl.
    QTest::newRow("shift and control, symbol")
        << int(Qt::ShiftModifier | Qt::ControlModifier) << "%" << int(Qt::CTRL);
    QTest::newRow("control") << int(Qt::ControlModifier) << "s" << int(Qt::CTRL);
    QTest::newRow("alt") << int(Qt::AltModifier) << "x" << int(Qt::ALT);
    QTest::newRow("meta") << int(Qt::MetaModifier) << QString() << int(Qt::META);
    QTest::newRow("all four") << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                     Qt::MetaModifier)
                              << QString() << int(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::META);
    // The keypad flag has no counterpart among the shortcut modifiers and adds nothing to the
    // result.
    QTest::newRow("keypad only") << int(Qt::KeypadModifier) << "1" << 0;
}

void TestDialogKeySequence::translateModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // The function is static, so this test doesn't touch the dialog made by init().
    QCOMPARE(DialogKeySequence::translateModifiers(Qt::KeyboardModifiers(modifiers), text),
             expected);
}

void TestDialogKeySequence::capture_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("expected");
    // With Ctrl held, a letter key gives a control character as text: S is 0x53, and its lower
    // five bits are 0x13. The result must come from the key code and not from this text.
    QTest::newRow("ctrl+s") << int(Qt::Key_S) << int(Qt::ControlModifier) << "\x13"
                            << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("shift+a") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A"
                             << QKeySequence(Qt::SHIFT | Qt::Key_A);
    QTest::newRow("shift+f5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << QString()
                              << QKeySequence(Qt::SHIFT | Qt::Key_F5);
    QTest::newRow("shift+space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << " "
                                 << QKeySequence(Qt::SHIFT | Qt::Key_Space);
    // The key code is already that of the exclamation mark, so the expected sequence has no Shift.
    QTest::newRow("shift+1 typing !")
        << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "!" << QKeySequence(Qt::Key_Exclam);
    // Tab is captured together with Ctrl, whereas a plain Tab moves the focus, as
    // tabMovesTheFocus() checks.
    QTest::newRow("ctrl+tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "\t"
                              << QKeySequence(Qt::CTRL | Qt::Key_Tab);
    // Escape and Return would normally close a dialog. Here they are shortcuts like any other key.
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << QKeySequence(Qt::Key_Escape);
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "\r" << QKeySequence(Qt::Key_Return);
    // The right Super key counts as a key of its own. The left one is among the modifiers that
    // capture nothing in the test below.
    QTest::newRow("right super") << int(Qt::Key_Super_R) << 0 << QString()
                                 << QKeySequence(Qt::Key_Super_R);
    QTest::newRow("menu key") << int(Qt::Key_Menu) << 0 << QString() << QKeySequence(Qt::Key_Menu);
    QTest::newRow("alt+f4") << int(Qt::Key_F4) << int(Qt::AltModifier) << QString()
                            << QKeySequence(Qt::ALT | Qt::Key_F4);
}

void TestDialogKeySequence::capture()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QKeySequence, expected);
    QSignalSpy changes(_dialog.get(), &DialogKeySequence::keySequenceChanged);
    // The event is built by hand so that key, modifiers and text are exactly those of the data
    // row. sendEvent() delivers it at once, and the results can be read on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(_dialog.get(), &press);
    QCOMPARE(_dialog->keySequence(), expected);
    // Native text differs between platforms, so the expected string is computed and not written
    // out.
    QCOMPARE(_dialog->text(), expected.toString(QKeySequence::NativeText));
    QCOMPARE(changes.count(), 1);
    // The first call is to the spy's list of emissions, the second to the arguments of that
    // emission.
    QCOMPARE(changes.first().first().value<QKeySequence>(), expected);
    QVERIFY(press.isAccepted());
}

void TestDialogKeySequence::modifierAloneChangesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("control") << int(Qt::Key_Control);
    QTest::newRow("meta") << int(Qt::Key_Meta);
    QTest::newRow("alt") << int(Qt::Key_Alt);
    QTest::newRow("altgr") << int(Qt::Key_AltGr);
    QTest::newRow("left super") << int(Qt::Key_Super_L);
}

void TestDialogKeySequence::modifierAloneChangesNothing()
{
    QFETCH(int, key);
    // Starting from F2 shows both possible errors: a modifier taken as a capture and a modifier
    // that wipes the old value. The spy is created afterwards, so it counts nothing but the key
    // press.
    _dialog->setKeySequence(QKeySequence(Qt::Key_F2));
    QSignalSpy changes(_dialog.get(), &DialogKeySequence::keySequenceChanged);
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(_dialog.get(), &press);
    QCOMPARE(_dialog->keySequence(), QKeySequence(Qt::Key_F2));
    QCOMPARE(_dialog->text(), QStringLiteral("F2"));
    QCOMPARE(changes.count(), 0);
}

void TestDialogKeySequence::eachPressReplacesTheCapture()
{
    QTest::keyClick(_dialog.get(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(_dialog.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(_dialog->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_C));
    // A QKeySequence can hold several presses, so Ctrl+K followed by Ctrl+C could have become one
    // sequence of two. The count of 1 shows that the second press started afresh.
    QCOMPARE(_dialog->keySequence().count(), 1);
    QCOMPARE(_dialog->text(),
             QKeySequence(Qt::CTRL | Qt::Key_C).toString(QKeySequence::NativeText));
}

void TestDialogKeySequence::startingSequence()
{
    QSignalSpy changes(_dialog.get(), &DialogKeySequence::keySequenceChanged);
    _dialog->setKeySequence(QKeySequence());
    QCOMPARE(_dialog->text(), QString());
    // This is one sequence made of two presses, which a capture can't produce but a starting value
    // may hold. It has to come back whole in both text() and keySequence().
    const QKeySequence two(QStringLiteral("Ctrl+S, F2"), QKeySequence::NativeText);
    QCOMPARE(two.count(), 2);
    _dialog->setKeySequence(two);
    QCOMPARE(_dialog->text(), QStringLiteral("Ctrl+S, F2"));
    QCOMPARE(_dialog->keySequence(), two);
    // The starting value is no capture.
    QCOMPARE(changes.count(), 0);
}

void TestDialogKeySequence::clear()
{
    QSignalSpy changes(_dialog.get(), &DialogKeySequence::keySequenceChanged);
    // Nothing is set yet, so clearing changes nothing and must not emit the signal. The same click
    // after F2 is set emits it once, with an empty sequence.
    clearButton()->click();
    QCOMPARE(changes.count(), 0);

    _dialog->setKeySequence(QKeySequence(Qt::Key_F2));
    clearButton()->click();
    QCOMPARE(changes.count(), 1);
    QVERIFY(changes.first().first().value<QKeySequence>().isEmpty());
    QVERIFY(_dialog->keySequence().isEmpty());
    QCOMPARE(_dialog->text(), QString());
}

void TestDialogKeySequence::contextMenuClears()
{
    _dialog->show();
    _dialog->setKeySequence(QKeySequence(Qt::Key_F7));
    QSignalSpy changes(_dialog.get(), &DialogKeySequence::keySequenceChanged);
    QStringList entries;
    bool enabled = false;
    // The steps are queued before the event is sent, because the variables they fill are checked
    // as soon as sendEvent() returns.
    whenMenu([&](QMenu *menu) {
        for (QAction *action : menu->actions())
            entries << action->text();
        // value(0) gives null for an empty list, so first() is reached here just when there is an
        // entry.
        enabled = menu->actions().value(0) && menu->actions().first()->isEnabled();
        // trigger() runs the action but doesn't close the menu, so close() has to follow to end
        // it.
        menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            lineEdit()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(lineEdit(), &event);
    // The single entry also shows that the line edit's standard menu with its copy and select
    // entries doesn't appear.
    QCOMPARE(entries, QStringList{QStringLiteral("Clear")});
    QVERIFY(enabled);
    QVERIFY(event.isAccepted());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(_dialog->text(), QString());
    // The menu is gone once the event is handled.
    QCOMPARE(lineEdit()->findChildren<QMenu *>().count(), 0);
}

void TestDialogKeySequence::contextMenuDisabledWhenEmpty()
{
    _dialog->show();
    // It starts as true, so the test also fails if the menu steps never run.
    bool enabled = true;
    whenMenu([&](QMenu *menu) {
        enabled = menu->actions().first()->isEnabled();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            lineEdit()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(lineEdit(), &event);
    QVERIFY(!enabled);
}

void TestDialogKeySequence::applicationShortcutsDoNotFire()
{
    // A shortcut of the dialog's own window would fire first if the dialog did not claim keys.
    auto *action = new QAction(_dialog.get());
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    action->setShortcutContext(Qt::ApplicationShortcut);
    // An action's shortcut can fire once the action has been added to a widget. Being a child of
    // the dialog isn't enough.
    _dialog->addAction(action);
    QSignalSpy fired(action, &QAction::triggered);
    _dialog->show();
    _dialog->activateWindow();
    _dialog->setFocus();
    // The window system may grant the focus with a delay, so this polls until the dialog has it.
    QTRY_COMPARE(QApplication::focusWidget(), _dialog.get());
    // QTest offers a simulated press to the shortcut system before delivering it. The count of 0
    // therefore shows that the dialog claimed the key first.
    QTest::keyClick(_dialog.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fired.count(), 0);
    QCOMPARE(_dialog->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // The buttons' key presses reach the dialog's filter of shortcuts too.
    clearButton()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), clearButton());
    QTest::keyClick(clearButton(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fired.count(), 0);
}

void TestDialogKeySequence::escapeIsCapturedAndTheDialogStaysOpen()
{
    bool visibleAfterEscape = false;
    QString shown;
    // The results are stored in locals and compared after exec() has returned. They outlive the
    // queued call because exec() keeps this function on the stack.
    whenModal(_dialog.get(), [&]() {
        _dialog->setFocus();
        QTest::keyClick(_dialog.get(), Qt::Key_Escape);
        // Return comes second, so it replaces Escape as the captured key. The check after exec()
        // expects Return for that reason.
        QTest::keyClick(_dialog.get(), Qt::Key_Return);
        visibleAfterEscape = _dialog->isVisible();
        shown = _dialog->text();
        // Neither key closes the dialog, so the steps have to end the modal loop themselves.
        _dialog->reject();
    });
    QCOMPARE(_dialog->exec(), int(QDialog::Rejected));
    QVERIFY(visibleAfterEscape);
    QCOMPARE(shown, QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText));
}

void TestDialogKeySequence::theDialogHasTheFocusWhenItOpens()
{
    // Keys go to whatever has the focus on opening: no button may take them.
    _dialog->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_S));
    bool visibleAfterReturn = false;
    QWidget *focused = nullptr;
    QString afterReturn;
    QString afterArrow;
    whenModal(_dialog.get(), [&]() {
        // There is no focus widget until the window is active, so asking earlier could give null.
        QTest::qWaitFor([&]() { return QApplication::activeWindow() == _dialog.get(); });
        focused = QApplication::focusWidget();
        if (focused) {
            QTest::keyClick(focused, Qt::Key_Return);
            visibleAfterReturn = _dialog->isVisible();
            afterReturn = _dialog->text();
        }
        // The focus is read again, because the first press could have moved it or closed the
        // dialog.
        if (QWidget *w = QApplication::focusWidget()) {
            // Arrow keys can move the focus between buttons, which makes them a good test that the
            // dialog itself receives the keys.
            QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier);
            afterArrow = _dialog->text();
        }
        _dialog->reject();
    });
    _dialog->exec();
    QCOMPARE(focused, static_cast<QWidget *>(_dialog.get()));
    QVERIFY(visibleAfterReturn);
    QCOMPARE(afterReturn, QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText));
    QCOMPARE(afterArrow, QKeySequence(Qt::CTRL | Qt::Key_Right).toString(QKeySequence::NativeText));
}

void TestDialogKeySequence::tabMovesTheFocus()
{
    _dialog->show();
    _dialog->activateWindow();
    _dialog->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), _dialog.get());
    QTest::keyClick(_dialog.get(), Qt::Key_Tab);
    QVERIFY(_dialog->keySequence().isEmpty());
    QVERIFY(QApplication::focusWidget() != _dialog.get());
    // The focus has left the dialog widget but stays on one of its children, so the buttons can be
    // reached by keyboard.
    QVERIFY(_dialog->isAncestorOf(QApplication::focusWidget()));
}

void TestDialogKeySequence::okReturnsTheShownText()
{
    _dialog->setKeySequence(QKeySequence(QStringLiteral("Ctrl+S, F2")));
    auto *box = _dialog->findChild<QDialogButtonBox *>("buttonBox");
    whenModal(_dialog.get(), [&]() {
        // The capture replaces the whole starting sequence of two presses, so Alt+F9 alone is
        // left.
        QTest::keyClick(_dialog.get(), Qt::Key_F9, Qt::AltModifier);
        // OK has to be clicked, since Return would be captured as a shortcut instead of accepting
        // the dialog.
        box->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(_dialog->exec(), int(QDialog::Accepted));
    // The text is read after the dialog has closed, as a caller of exec() would do.
    QCOMPARE(_dialog->text(),
             QKeySequence(Qt::ALT | Qt::Key_F9).toString(QKeySequence::NativeText));
}

QTEST_MAIN(TestDialogKeySequence)
#include "tst_dialogkeysequence.moc"

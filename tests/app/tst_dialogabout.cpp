/*
 * Checks the about dialog through its layout, the HTML it builds and its reactions to clicks, keys
 * and the main window's menu action. initTestCase fills the settings before it starts the
 * configuration, file manager and macro singletons, and the tests then build their dialogs on that
 * shared state. Text is checked on the static aboutText(), behaviour on a real dialog reached
 * through its child widgets. Clicked links are read back from one catcher, which is emptied before
 * a click.
 */
#include <app/dialogabout.h>

#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <macros/macroengine.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QtTest>

#include <support/urlcatcher.h>

#include <memory>

class TestDialogAbout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void form();
    void textParts_data();
    void textParts();
    void textOrder();
    void linksOpenOutside_data();
    void linksOpenOutside();
    void textCannotBeEdited();
    void okHides();
    void mainWindowShowsOneInstance();

private:
    // Lives as long as the test object; linksOpenOutside reads from its urls list what a click
    // asked to open.
    UrlCatcher _catcher{{QStringLiteral("http"), QStringLiteral("https")}};
};

void TestDialogAbout::initTestCase()
{
    // Written before the init calls, so whatever they read from the settings is in place; form()
    // compares against a French title.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
}

void TestDialogAbout::form()
{
    DialogAbout dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogAbout"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("A propos de Vellumora"));
    QCOMPARE(dialog.size(), QSize(442, 430));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QCOMPARE(buttons->geometry(), QRect(80, 380, 341, 32));
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    auto *text = dialog.findChild<QTextBrowser *>(QStringLiteral("textEdit"));
    QVERIFY(text);
    // The text ends at y 361 and the buttons start at y 380, so they do not overlap; their right
    // edges, 431 and 421, stay inside the width of 442.
    QCOMPARE(text->geometry(), QRect(10, 110, 421, 251));
    QVERIFY(text->isReadOnly());
    QVERIFY(text->openExternalLinks());
}

void TestDialogAbout::textParts_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("name and version")
        << QStringLiteral("<center><strong>Vellumora. Version 0.21.4.<br>");
    QTest::newRow("compiled with") << QStringLiteral("Compiled With:");
    QTest::newRow("qt") << QStringLiteral("- Qt " QT_VERSION_STR ", Licence GPL");
    // Read from the configuration, so this row needs initTestCase to have run, which QtTest does
    // before it asks for data.
    QTest::newRow("poppler") << QStringLiteral("- Poppler ") +
                                    ConfigManager::Instance.popplerVersion() +
                                    QStringLiteral(", Licence GPL");
    QTest::newRow("credits") << QStringLiteral("<br><br><br>Vellumora contains code from :<br>");
    QTest::newRow("site") << QStringLiteral("<a href=\"https://vellumora.org\">");
    QTest::newRow("licence") << QStringLiteral("GNU General Public License");
}

void TestDialogAbout::textParts()
{
    QFETCH(QString, part);
    QVERIFY2(DialogAbout::aboutText().contains(part), qPrintable(part));
}

// A search starts where the previous hit ended, so a part that occurs only earlier in the text
// fails. "Version 0.21.4" has 14 characters: found at position p, it makes the search for
// "</strong>" start at p + 14.
void TestDialogAbout::textOrder()
{
    const QString html = DialogAbout::aboutText();
    const QStringList parts = {
        "Version 0.21.4", "</strong>", "</center>",  "<p>",
        "Compiled With:", "- Qt ",     "- Poppler ", "Vellumora contains code from :"};
    int from = 0;
    for (const QString &part : parts) {
        const int at = html.indexOf(part, from);
        QVERIFY2(at >= 0, qPrintable(part));
        from = at + part.size();
    }
    // An empty version would still satisfy the search for "- Poppler " above.
    QVERIFY(!ConfigManager::Instance.popplerVersion().isEmpty());

    // The dialog shows that text.
    DialogAbout dialog;
    // The same HTML goes through a second document, so both sides are compared as rendered text
    // and differences in markup do not matter.
    QTextDocument expected;
    expected.setHtml(html);
    QCOMPARE(dialog.findChild<QTextBrowser *>()->toPlainText(), expected.toPlainText());
}

void TestDialogAbout::linksOpenOutside_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("site") << "https://vellumora.org" << QUrl("https://vellumora.org");
    QTest::newRow("credit") << "Hunspell" << QUrl("https://hunspell.github.io");
}

void TestDialogAbout::linksOpenOutside()
{
    QFETCH(QString, label);
    QFETCH(QUrl, url);
    DialogAbout dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *text = dialog.findChild<QTextBrowser *>();
    const QString before = text->toPlainText();
    QTextCursor link = text->document()->find(label);
    QVERIFY(!link.isNull());
    // find() returns the label as a selection; one character further in, the click lands inside
    // the link and not on its edge.
    link.setPosition(link.selectionStart() + 1);
    text->ensureCursorVisible();
    // cursorRect() answers in viewport coordinates, which is why the click is sent to the viewport
    // and not to the browser.
    const QPoint point = text->cursorRect(link).center();
    _catcher.urls.clear();
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(_catcher.urls, QList<QUrl>({url}));
    // The browser itself stays on the about text.
    QCOMPARE(text->toPlainText(), before);
    // Following the link inside the browser would have set a source.
    QVERIFY(text->source().isEmpty());
}

void TestDialogAbout::textCannotBeEdited()
{
    DialogAbout dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *text = dialog.findChild<QTextBrowser *>();
    const QString before = text->toPlainText();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("typed"));
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Delete);
    QCOMPARE(text->toPlainText(), before);
}

void TestDialogAbout::okHides()
{
    DialogAbout dialog;
    dialog.show();
    QVERIFY(dialog.isVisible());
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.count(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDialogAbout::mainWindowShowsOneInstance()
{
    auto window = std::make_unique<MainWindow>();
    const QList<DialogAbout *> dialogs = window->findChildren<DialogAbout *>();
    QCOMPARE(dialogs.size(), 1);
    DialogAbout *dialog = dialogs.first();
    QCOMPARE(dialog->parentWidget(), window.get());
    QVERIFY(!dialog->isVisible());

    auto *about = window->findChild<QAction *>(QStringLiteral("actionAbout"));
    QVERIFY(about);
    // The second round shows that Ok hides the dialog without destroying it: the same pointer is
    // found and shown again.
    for (int round = 0; round < 2; ++round) {
        about->trigger();
        QVERIFY(dialog->isVisible());
        // Shown without a modal loop: the trigger has returned with the dialog open.
        QVERIFY(!dialog->isModal());
        QCOMPARE(window->findChildren<DialogAbout *>(), QList<DialogAbout *>({dialog}));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dialog->isVisible());
    }
}

QTEST_MAIN(TestDialogAbout)
#include "tst_dialogabout.moc"

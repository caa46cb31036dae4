// The settings dialog's shortcut table: its rows, storing shortcuts and capturing a key sequence.
#include <app/filemanager.h>
#include <app/fonts.h>
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <config/dialogaddlatexcommand.h>
#include <config/dialogconfig.h>
#include <config/dialogkeysequence.h>
#include <macros/macroengine.h>
#include <support/dialogconfigfixture.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <support/urlcatcher.h>

#include <functional>
#include <memory>

// Most tests here take one path: show() the dialog, change the text in column 1 of a row, call
// save(), then look at both the QAction and its entry under "shortcuts/" in QSettings. Column 0
// holds the action's text and column 1 its shortcuts.
class TestDialogConfigShortcuts : public DialogConfigFixture
{
    Q_OBJECT
private slots:
    void shortcutRows();
    void actionInBothListsGetsTwoRows();
    void storingShortcuts_data();
    void storingShortcuts();
    void storedShortcutsSurviveTheLanguageChange();
    void buildCommandShortcut();
    void deletedActionIsLeftAlone();
    void captureDialog_data();
    void captureDialog();
    void clickInTheActionColumnOpensNothing();
};

void TestDialogConfigShortcuts::shortcutRows()
{
    // This action gets a shortcut but no object name. The name forms the settings key, as in
    // "shortcuts/actionSave", so without one the row must be missing even though F11 is set.
    auto *extra = new QAction(QStringLiteral("Sans nom"), _window.get());
    extra->setShortcut(QKeySequence(Qt::Key_F11));
    // Only the exact object name of the default compile action gets its caption.
    auto *lookalike = new QAction(QStringLiteral("Autre compilation"), _window.get());
    lookalike->setObjectName(QStringLiteral("actiondefaultcommandlatex"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Action"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Raccourci"));
    const QStringList names = columnTexts(table, 0);
    const QStringList keys = columnTexts(table, 1);

    const int settings = names.indexOf(QStringLiteral("Préférences"));
    // indexOf() gives -1 for a missing text, so the test has to stop here before at() and item()
    // use the index.
    QVERIFY(settings >= 0);
    QCOMPARE(keys.at(settings), QStringLiteral("Ctrl+P"));
    // The name cell is compared with its exact flags, which leaves out Qt::ItemIsEditable. The
    // shortcut cell below is checked for that one flag.
    QCOMPARE(table->item(settings, 0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY(table->item(settings, 1)->flags() & Qt::ItemIsEditable);

    QVERIFY(names.contains(QStringLiteral("Compilation par défault")));
    QVERIFY(names.contains(QStringLiteral("Autre compilation")));
    // The build menu's compile actions are listed under their command names.
    QVERIFY(names.contains(QStringLiteral("XeLatex")));
    // No name, or the low priority: not listed.
    QVERIFY(!names.contains(QStringLiteral("Sans nom")));
    QVERIFY(!names.contains(QStringLiteral("Afficher automatiquement le pdf")));
    // Texts are not unique among the window's actions. A text of a low priority action may also
    // belong to a listed one, so both groups are collected and the loop below skips the texts they
    // share.
    QStringList listedTexts;
    QStringList lowTexts;
    for (const QAction *action : _window->findChildren<QAction *>()) {
        if (action->priority() != QAction::LowPriority)
            listedTexts << action->text();
        else if (!action->text().isEmpty())
            lowTexts << action->text();
    }
    // With an empty list the next loop would check nothing and still pass.
    QVERIFY(!lowTexts.isEmpty());
    for (const QString &text : qAsConst(lowTexts)) {
        if (!listedTexts.contains(text))
            QVERIFY2(!names.contains(text), qPrintable(text));
    }
    // Every listed row names a real action of the window.
    int tree = 0;
    // findChildren() walks the whole object tree under the window, whatever widget an action was
    // added to. The filter repeats the listing rule: an object name and a priority other than low.
    for (const QAction *action : _window->findChildren<QAction *>()) {
        if (!action->objectName().isEmpty() && action->priority() != QAction::LowPriority)
            ++tree;
    }
    // The window's own actions() list is counted separately. An action in both lists counts twice,
    // so the expected row count is the plain sum and not the number of distinct actions.
    int own = 0;
    for (const QAction *action : _window->actions()) {
        if (!action->objectName().isEmpty() && action->priority() != QAction::LowPriority)
            ++own;
    }
    QCOMPARE(table->rowCount(), tree + own);
}

void TestDialogConfigShortcuts::actionInBothListsGetsTwoRows()
{
    // Having the window as parent puts the action in findChildren(), and addAction() below puts it
    // in actions() as well. Each list yields a row for the same QAction.
    auto *twice = new QAction(QStringLiteral("Deux fois"), _window.get());
    twice->setObjectName(QStringLiteral("actionTwice"));
    twice->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_F9)});
    _window->addAction(twice);
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    const QStringList names = columnTexts(table, 0);
    QCOMPARE(names.count(QStringLiteral("Deux fois")), 2);
    const int first = names.indexOf(QStringLiteral("Deux fois"));
    const int second = names.lastIndexOf(QStringLiteral("Deux fois"));
    // Several shortcuts share one cell, joined by a comma and a blank.
    QCOMPARE(table->item(first, 1)->text(), QStringLiteral("F9, Ctrl+F9"));
    // The two rows now disagree about one action and one settings key. The lower row wins in both
    // places: F5 from the first row is replaced by F6 from the second.
    table->item(first, 1)->setText(QStringLiteral("F5"));
    table->item(second, 1)->setText(QStringLiteral("F6"));
    _dialog->save();
    QCOMPARE(twice->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F6)});
    QCOMPARE(QSettings().value("shortcuts/actionTwice").toStringList(), QStringList{"F6"});
}

void TestDialogConfigShortcuts::storingShortcuts_data()
{
    // Each row gives the text typed in the cell, the shortcuts the action has after the save, and
    // the strings found in the settings. The last two are kept apart because they differ for texts
    // that don't parse.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");
    QTest::addColumn<QStringList>("stored");
    // The comma separates alternatives here: the action gets two shortcuts of one key each, not
    // one sequence of two presses.
    QTest::newRow("two") << "Ctrl+S, F2"
                         << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_S),
                                                QKeySequence(Qt::Key_F2)}
                         << QStringList{"Ctrl+S", "F2"};
    QTest::newRow("one") << "Ctrl+Alt+S" << QList<QKeySequence>{QKeySequence("Ctrl+Alt+S")}
                         << QStringList{"Ctrl+Alt+S"};
    QTest::newRow("blanks trimmed")
        << "  F3 ,F4  " << QList<QKeySequence>{QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_F4)}
        << QStringList{"F3", "F4"};
    // An empty cell leaves the action without a shortcut, yet the settings hold a list with one
    // empty string and not an empty list.
    QTest::newRow("empty") << QString() << QList<QKeySequence>() << QStringList{QString()};
    // Texts that are no key sequence are stored as typed; the action gets what they parse to.
    const QKeySequence unknown(Qt::Key_unknown);
    // The comma counts as a separator even where it was meant as the key. "Ctrl+," becomes "Ctrl+"
    // and an empty part: the first parses to Key_unknown, the second to an empty sequence that the
    // test removes before comparing.
    QTest::newRow("comma key split")
        << "Ctrl+," << QList<QKeySequence>{unknown} << QStringList{"Ctrl+", QString()};
    QTest::newRow("not a key") << "nonsense" << QList<QKeySequence>{unknown}
                               << QStringList{"nonsense"};
}

void TestDialogConfigShortcuts::storingShortcuts()
{
    QFETCH(QString, cell);
    QFETCH(QList<QKeySequence>, shortcuts);
    QFETCH(QStringList, stored);
    _dialog->show();
    const int row = shortcutRow(QStringLiteral("Enregistrer"));
    QVERIFY(row >= 0);
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    // The cell must start with the default Ctrl+S, otherwise a save that changes nothing could
    // pass for a stored value.
    QCOMPARE(table->item(row, 1)->text(), QStringLiteral("Ctrl+S"));
    table->item(row, 1)->setText(cell);
    _dialog->save();
    QAction *save = _window->findChild<QAction *>(QStringLiteral("actionSave"));
    QList<QKeySequence> active = save->shortcuts();
    // Empty sequences are dropped from the action's list, so the data rows need to name just the
    // real ones.
    active.removeAll(QKeySequence());
    QCOMPARE(active, shortcuts);
    QCOMPARE(QSettings().value("shortcuts/actionSave").toStringList(), stored);
    // Rows left alone keep their shortcuts and are written too.
    QCOMPARE(QSettings().value("shortcuts/actionSettings").toStringList(), QStringList{"Ctrl+P"});
}

void TestDialogConfigShortcuts::storedShortcutsSurviveTheLanguageChange()
{
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    table->item(shortcutRow(QStringLiteral("Enregistrer")), 1)->setText("Ctrl+Alt+S");
    // This goes through the button, which has to store the shortcuts as save() does in the other
    // tests.
    child<QPushButton>("pushButton_saveAndQuit")->click();
    // The translation installed by the save resets the form texts of the window later.
    QCoreApplication::sendPostedEvents();
    // A language change is also sent directly. sendEvent() returns after the window has handled
    // it, so the checks below see the state after the form texts were set again, whatever was
    // waiting in the queue.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(_window.get(), &change);
    QAction *save = _window->findChild<QAction *>(QStringLiteral("actionSave"));
    QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    _dialog->show();
    // The row is looked up again after the second show() instead of keeping the old index.
    QCOMPARE(table->item(shortcutRow(QStringLiteral("Enregistrer")), 1)->text(),
             QStringLiteral("Ctrl+Alt+S"));
}

void TestDialogConfigShortcuts::buildCommandShortcut()
{
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    const int row = shortcutRow(QStringLiteral("XeLatex"));
    QVERIFY(row >= 0);
    table->item(row, 1)->setText(QStringLiteral("F6"));
    _dialog->save();
    // The settings key of a build command is its command name, since that is also the object name
    // of its menu action.
    QCOMPARE(QSettings().value("shortcuts/XeLatex").toStringList(), QStringList{"F6"});
    // The build menu is rebuilt from the settings by the change signal.
    QAction *xelatex = nullptr;
    // findChildren() may return more than one action of this name, and the loop keeps the last one
    // found.
    for (QAction *action : _window->findChildren<QAction *>(QStringLiteral("XeLatex")))
        xelatex = action;
    QVERIFY(xelatex);
    QCOMPARE(xelatex->shortcut(), QKeySequence(Qt::Key_F6));
    // A second save after the rebuild reaches no deleted action.
    _dialog->save();
    _dialog->show();
    QCOMPARE(table->item(shortcutRow(QStringLiteral("XeLatex")), 1)->text(), QStringLiteral("F6"));
}

void TestDialogConfigShortcuts::deletedActionIsLeftAlone()
{
    // The action has to exist before show() so that it gets a row. Deleting it later leaves a row
    // whose action is gone by the time of the save.
    auto *gone = new QAction(QStringLiteral("Partie"), _window.get());
    gone->setObjectName(QStringLiteral("actionGone"));
    _dialog->show();
    const int row = shortcutRow(QStringLiteral("Partie"));
    QVERIFY(row >= 0);
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    table->item(row, 1)->setText(QStringLiteral("F10"));
    // The neighbour gets a different text, so a save that shifted rows after skipping one would
    // show up as a wrong shortcut. This needs a row below the new one.
    table->item(row + 1, 1)->setText(QStringLiteral("Ctrl+F10"));
    QAction *next = nullptr;
    // The row after it still belongs to its own action.
    const QString nextText = table->item(row + 1, 0)->text();
    // The table shows just the text, so the neighbour's action is found by it, with the same
    // filter as the listing. The action about to be deleted is excluded, as next must stay valid
    // after the delete.
    for (QAction *action : _window->findChildren<QAction *>() + _window->actions()) {
        if (action != gone && action->text() == nextText && !action->objectName().isEmpty() &&
            action->priority() != QAction::LowPriority)
            next = action;
    }
    QVERIFY(next);
    delete gone;
    _dialog->save();
    QVERIFY(!QSettings().contains("shortcuts/actionGone"));
    QCOMPARE(next->shortcut(), QKeySequence(QStringLiteral("Ctrl+F10")));
}

void TestDialogConfigShortcuts::captureDialog_data()
{
    // A key of 0 stands for no key press. The last column is the cell text expected after the
    // dialog has closed: cancelling keeps the old text, and so does accepting without a change.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("cell");
    QTest::newRow("key then ok") << int(Qt::Key_F8) << false << true << "F8";
    QTest::newRow("ok without key") << 0 << false << true << "Ctrl+S, F2";
    QTest::newRow("clear then ok") << 0 << true << true << "";
    QTest::newRow("key then cancel") << int(Qt::Key_F8) << false << false << "Ctrl+S, F2";
}

void TestDialogConfigShortcuts::captureDialog()
{
    QFETCH(int, key);
    QFETCH(bool, clear);
    QFETCH(bool, accept);
    QFETCH(QString, cell);
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    const int row = shortcutRow(QStringLiteral("Enregistrer"));
    table->item(row, 1)->setText(QStringLiteral("Ctrl+S, F2"));
    QString startShown;
    QWidget *parentSeen = nullptr;
    // This must be set up before the click is emitted, because the values it records are read
    // directly after the emit, when the capture dialog has already closed.
    whenModal<DialogKeySequence>([&](DialogKeySequence *capture) {
        parentSeen = capture->parentWidget();
        startShown = capture->text();
        // The whole cell reaches the dialog as one QKeySequence: "Ctrl+S, F2" counts as two key
        // presses in it.
        QCOMPARE(capture->keySequence().count(), 2);
        if (key)
            QTest::keyClick(capture, Qt::Key(key));
        if (clear)
            capture->findChild<QPushButton *>(QStringLiteral("pushButtonClear"))->click();
        accept ? capture->accept() : capture->reject();
    });
    // Emitting the signal replaces a real mouse click on the cell.
    emit table->itemClicked(table->item(row, 1));
    QCOMPARE(parentSeen, _dialog);
    QCOMPARE(startShown, QStringLiteral("Ctrl+S, F2"));
    QCOMPARE(table->item(row, 1)->text(), cell);
    QCOMPARE(_dialog->findChildren<DialogKeySequence *>().count(), 0);
    _dialog->save();
    QAction *save = _window->findChild<QAction *>(QStringLiteral("actionSave"));
    // The expected count comes from the commas: "Ctrl+S, F2" has one and gives 2, "F8" has none
    // and gives 1, and an empty cell gives 0.
    QCOMPARE(save->shortcuts().count(), cell.isEmpty() ? 0 : cell.count(QLatin1Char(',')) + 1);
}

void TestDialogConfigShortcuts::clickInTheActionColumnOpensNothing()
{
    _dialog->show();
    bool opened = false;
    QTimer guard;
    // If a capture dialog did open, its modal loop would block the test. The timer keeps running
    // inside such a loop, notes the dialog and closes it.
    connect(&guard, &QTimer::timeout, this, [&]() {
        if (auto *capture = qobject_cast<DialogKeySequence *>(QApplication::activeModalWidget())) {
            opened = true;
            capture->reject();
        }
    });
    guard.start(1);
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    const int row = shortcutRow(QStringLiteral("Enregistrer"));
    const QString before = table->item(row, 1)->text();
    emit table->itemClicked(table->item(row, 0));
    _dialog->configureShortCut(nullptr);
    // This item belongs to no table, so it has no valid row or column.
    QTableWidgetItem loose(QStringLiteral("F1"));
    _dialog->configureShortCut(&loose);
    // The wait gives the 1 ms timer several ticks, which would also catch a dialog opened after
    // the calls have returned.
    QTest::qWait(20);
    QVERIFY(!opened);
    QCOMPARE(table->item(row, 1)->text(), before);
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestDialogConfigShortcuts)
#include "tst_dialogconfigshortcuts.moc"

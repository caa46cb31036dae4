/*
 * Tests the settings dialog against QSettings. The cycle is mostly the same: store or remove keys,
 * show() the dialog so that its controls load them, change the controls, then save() or cancel and
 * read the settings again. The language and dictionary boxes differ, as they are filled once, so
 * their tests build a dialog of their own after storing the key. The main window, the shared
 * dialog and the lookup helpers come from the fixture, and signals are observed on
 * ConfigManager::Instance.
 */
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

class TestDialogConfig : public DialogConfigFixture
{
    Q_OBJECT
private slots:
    void form();
    void texts_data();
    void texts();
    void mainWindowOwnsOneDialog();
    void pagesFollowTheList();
    void languageFromSettings_data();
    void languageFromSettings();
    void dictionaryFromSettings_data();
    void dictionaryFromSettings();
    void generalCombosAreFilledOnce();
    void autoSaveDuration_data();
    void autoSaveDuration();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void everyKeyIsWrittenOnSave();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void saveAndCloseAccepts();
    void signalsComeAfterTheirKeys();
    void languageChangeSetsTheTextsAgain();
};

// Pins the form before anything is opened: names, sizes, order of the pages and the limits of the
// controls. Other tests build on these facts, such as the order of the pages and the range of the
// duration box.
void TestDialogConfig::form()
{
    QCOMPARE(_dialog->objectName(), QStringLiteral("DialogConfig"));
    QCOMPARE(_dialog->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(_dialog->size(), QSize(753, 467));
    // The main window is the parent and therefore deletes the dialog along with itself.
    QCOMPARE(_dialog->parent(), _window.get());
    QVERIFY(!_dialog->isVisible());

    auto *list = child<QListWidget>("listWidget");
    QVERIFY(list);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The order has to match the page names below, because a list row is used directly
    // as a page index.
    QCOMPARE(entries, (QStringList{"Général", "Editeur", "Raccourcis clavier", "Compilation",
                                   "Complétion", "Svn"}));
    QCOMPARE(list->currentRow(), 0);

    auto *stack = child<QStackedWidget>("stackedWidget");
    QVERIFY(stack);
    QStringList pages;
    for (int i = 0; i < stack->count(); ++i)
        pages << stack->widget(i)->objectName();
    QCOMPARE(pages, (QStringList{"pageGeneral", "pageEditor", "pageKeyBinding", "pageBuilder",
                                 "pageCompletion", "pageSvn"}));
    QCOMPARE(stack->currentIndex(), 0);

    // Limits in seconds. The rows "5000" and "4000000" of autoSaveDuration_data() depend on them.
    QCOMPARE(child<QSpinBox>("spinBoxAutoSaveDuration")->minimum(), 10);
    QCOMPARE(child<QSpinBox>("spinBoxAutoSaveDuration")->maximum(), 3600);
    QCOMPARE(child<QSpinBox>("spinBoxPointSize")->maximum(), 99);
    QCOMPARE(child<QSpinBox>("spinBoxTabWidth")->minimum(), 0);
    QVERIFY(!child<QPushButton>("pushButton_removeLatex")->isEnabled());
    QVERIFY(child<QLineEdit>("CustomCompletionFolderLineEdit")->isReadOnly());
    auto *commands = child<QTableWidget>("tableWidgetLatexCommands");
    QCOMPARE(commands->columnCount(), 2);
    QCOMPARE(commands->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!commands->verticalHeader()->isVisible());
    QVERIFY(commands->horizontalHeader()->stretchLastSection());
    auto *keys = child<QTableWidget>("tableWidget_keyBinding");
    QCOMPARE(keys->columnCount(), 2);
    QVERIFY(!keys->verticalHeader()->isVisible());
    auto *completion = child<QListWidget>("completionListWidget");
    // Sorting decides which completion file is item 0, which signalsComeAfterTheirKeys() relies
    // on.
    QVERIFY(completion->isWrapping());
    QVERIFY(completion->isSortingEnabled());
}

// Pairs an object name with the text shown on it. The texts are compared letter by letter with the
// form, its spelling included, so a correction there needs the same change here. The empty ones
// are check boxes without a caption.
void TestDialogConfig::texts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    const QList<QPair<const char *, const char *>> texts = {
        {"label_7", "Langage"},
        {"label_10", "Dictionnaire par défaut"},
        {"label_12", "Ouvrir la dernière session au démarrage"},
        {"label_14", "Temps entre deux sauvegardes automatiques (sec)"},
        {"label", "Taille du texte"},
        {"label_2", "Thème"},
        {"label_3", "Police de caractère"},
        {"checkBox_replaceDefaultFont", "Remplacer la police du thème"},
        {"label_8", "Indentation avec des espaces"},
        {"label_9", "Lageur d'une tabulation"},
        {"label_dollarAuto", "$ automatique"},
        {"label_13", "Retour à la ligne automatique"},
        {"label_17", "Marquer les modifications de texte"},
        {"label_4", "Chemin vers les executables latex"},
        {"pushButton_browseLatexPath", "Parcourir"},
        {"label_11", "Cacher les fichiers de compilation"},
        {"label_5", "BibTex"},
        {"label_6", "Commande Latex par défaut"},
        {"pushButton_addLatex", " + "},
        {"pushButton_removeLatex", " - "},
        {"label_18", "Folder containing custom completion files:"},
        {"OpenCustoCompletionFolderPushButton", "Open"},
        {"label_16", "Activer les fonctionnalités Svn"},
        {"label_15", "Chemin vers l'executable Svn"},
        {"pushButton_svnPath", "Parcourir"},
        {"pushButton_saveAndQuit", "Valider"},
        {"pushButton_quit", "Annuler"},
        {"checkBoxOpenLastSessionAtStartup", ""},
        {"checkBoxLineWrapped", ""},
        {"checkBox_enableSvn", ""},
    };
    // The source holds UTF-8, and fromUtf8() keeps the accented letters intact. The object name
    // doubles as the name of the row.
    for (const auto &entry : texts)
        QTest::newRow(entry.first) << entry.first << QString::fromUtf8(entry.second);
}

void TestDialogConfig::texts()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QWidget *widget = _dialog->findChild<QWidget *>(object);
    QVERIFY(widget);
    // QAbstractButton covers push buttons and check boxes alike. A widget of another class fails
    // the test instead of passing unchecked.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else
        QFAIL("neither a label nor a button");
}

// Checks that the window has one dialog, that its settings action opens it without blocking the
// window, and that the dialog is destroyed in the course of cleanup().
void TestDialogConfig::mainWindowOwnsOneDialog()
{
    QCOMPARE(_window->findChildren<DialogConfig *>().count(), 1);
    // disconnect() returns true if such a connection existed, so this line proves that accepting
    // the dialog triggers the rehighlighting. It also removes the connection for the rest of this
    // test.
    QVERIFY(QObject::disconnect(_dialog, &QDialog::accepted, &FileManager::Instance,
                                &FileManager::rehighlight));
    QAction *settings = _window->findChild<QAction *>(QStringLiteral("actionSettings"));
    QVERIFY(settings);
    settings->trigger();
    QVERIFY(_dialog->isVisible());
    QVERIFY(!_dialog->isModal());
    QVERIFY(child<QTableWidget>("tableWidget_keyBinding")->rowCount() > 0);
    // A QPointer turns null when its object is destroyed, whereas the plain _dialog pointer would
    // be left dangling.
    QPointer<DialogConfig> dialog = _dialog;
    // Called by hand so that the teardown can be observed inside the test. The widgets must not be
    // touched after this.
    cleanup();
    QVERIFY(!dialog);
}

void TestDialogConfig::pagesFollowTheList()
{
    auto *list = child<QListWidget>("listWidget");
    auto *stack = child<QStackedWidget>("stackedWidget");
    // Jumps back and forth instead of counting up, and begins away from page 0, so each step has
    // to change the page.
    for (int row : {3, 5, 1}) {
        list->setCurrentRow(row);
        QCOMPARE(stack->currentIndex(), row);
    }
    // Closing and opening again loads the settings anew but keeps the page the user was on.
    _dialog->show();
    _dialog->reject();
    _dialog->show();
    QCOMPARE(stack->currentIndex(), 1);
}

// The stored value is matched without regard to case, so "FR" shows "fr". A language that is not
// in the list falls back to the first entry.
void TestDialogConfig::languageFromSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("exact") << "es"
                           << "es";
    QTest::newRow("other case") << "FR"
                                << "fr";
    QTest::newRow("unknown") << "xx" << ConfigManager::Instance.languagesList().first();
}

void TestDialogConfig::languageFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QSettings().setValue(QStringLiteral("language"), stored);
    // Built after the key is stored, because the fixture's dialog has filled its language box
    // already and does not read the key again. It is destroyed at the end of the function, before
    // its parent window.
    DialogConfig dialog(_window.get());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxLanguages"));
    QCOMPARE(comboTexts(combo), ConfigManager::Instance.languagesList());
    QCOMPARE(combo->currentText(), shown);
    dialog.save();
    // Saving writes the entry shown, not the value found: "FR" becomes "fr", and "xx" is replaced
    // by the first language.
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), shown);
}

void TestDialogConfig::dictionaryFromSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The "installed" row makes sense just where this dictionary exists. If it is missing, the
    // data function fails here with a clear cause.
    QVERIFY(ConfigManager::Instance.dictionaryList().contains(QStringLiteral("fr_FR")));
    QTest::newRow("installed") << "fr_FR"
                               << "fr_FR";
    QTest::newRow("not installed") << "de_DE"
                                   << "No Dictionnary";
    // The lookup in the list minds the case; the selection then does not.
    QTest::newRow("other case") << "FR_fr"
                                << "No Dictionnary";
    // An empty name is treated like an unknown dictionary.
    QTest::newRow("none") << QString() << "No Dictionnary";
}

void TestDialogConfig::dictionaryFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QSettings().setValue(QStringLiteral("defaultDictionary"), stored);
    DialogConfig dialog(_window.get());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxDictionary"));
    QCOMPARE(comboTexts(combo), ConfigManager::Instance.dictionaryList());
    QCOMPARE(combo->currentText(), shown);
    dialog.save();
    // The placeholder text is written as it is shown: after "de_DE" was stored, the key holds "No
    // Dictionnary".
    QCOMPARE(QSettings().value(QStringLiteral("defaultDictionary")).toString(), shown);
}

// Opening the dialog again must neither append the entries a second time nor change the language
// selected, even though the key was changed in the meantime.
void TestDialogConfig::generalCombosAreFilledOnce()
{
    auto *languages = child<QComboBox>("comboBoxLanguages");
    auto *dictionaries = child<QComboBox>("comboBoxDictionary");
    const QString language = languages->currentText();
    const int dictionaryCount = dictionaries->count();
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("es"));
    _dialog->show();
    _dialog->show();
    QCOMPARE(languages->currentText(), language);
    QCOMPARE(languages->count(), ConfigManager::Instance.languagesList().count());
    QCOMPARE(dictionaries->count(), dictionaryCount);
}

// The key holds milliseconds while the control shows whole seconds. 61999 is shown as 61 and
// written as 61000. Values outside the range of 10 to 3600 are clamped: 5000 is shown as 10 and
// written back as 10000.
void TestDialogConfig::autoSaveDuration_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("written");
    // An invalid QVariant marks a key that the test removes, which brings up the default of 40
    // seconds.
    QTest::newRow("absent") << QVariant() << 40 << 40000;
    QTest::newRow("5000") << QVariant(5000) << 10 << 10000;
    QTest::newRow("40000") << QVariant(40000) << 40 << 40000;
    QTest::newRow("truncated") << QVariant(61999) << 61 << 61000;
    QTest::newRow("4000000") << QVariant(4000000) << 3600 << 3600000;
}

void TestDialogConfig::autoSaveDuration()
{
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    QFETCH(int, written);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("autoSaveDuration"), stored);
    else
        QSettings().remove(QStringLiteral("autoSaveDuration"));
    // Has to follow the change to the settings, since opening is what loads this control.
    _dialog->show();
    QCOMPARE(child<QSpinBox>("spinBoxAutoSaveDuration")->value(), shown);
    _dialog->save();
    QCOMPARE(QSettings().value(QStringLiteral("autoSaveDuration")).toInt(), written);
}

void TestDialogConfig::valuesRoundTrip_data()
{
    // A control shows the stored value (its own default when the key is absent) and writes
    // back what the user set.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QVariant>("edited");

    // These seven options count as switched on while their key is absent. Each is tested once
    // without a key and once stored as false, and the edited value differs from the one shown, so
    // a save that ignored the control would be noticed.
    const QList<QPair<const char *, const char *>> checks = {
        {"svn/enable", "checkBox_enableSvn"},
        {"openLastSessionAtStartup", "checkBoxOpenLastSessionAtStartup"},
        {"builder/hideAuxFiles", "checkBoxHideAuxFiles"},
        {"lineWrapped", "checkBoxLineWrapped"},
        {"dollarAuto", "checkBoxDollarAuto"},
        {"blockChangeMarkerEnable", "checkBoxBlockChangeMarker"},
        {"spaceIndentation", "checkBoxIndentationUsingSpace"},
    };
    for (const auto &check : checks) {
        // addRow() takes a printf format, unlike newRow(), so the key can be part of the name of
        // the row.
        QTest::addRow("%s absent", check.first)
            << check.first << check.second << QVariant() << QVariant(true) << QVariant(false);
        QTest::addRow("%s false", check.first)
            << check.first << check.second << QVariant(false) << QVariant(false) << QVariant(true);
    }
    // Kept out of the list above because its default is off.
    QTest::newRow("replace font absent")
        << "theme/replaceDefaultFont"
        << "checkBox_replaceDefaultFont" << QVariant() << QVariant(false) << QVariant(true);

    const QList<QPair<const char *, const char *>> edits = {
        {"svn/path", "lineEdit_svnPath"},
        {"builder/bibtex", "lineEdit_bibtex"},
        {"builder/latexPath", "lineEdit_latexPath"},
    };
    // The space in the path and the quotes in the command show that values are stored without
    // being split, trimmed or quoted. The second row ends with an empty string, which has to be
    // written as a value and must not remove the key.
    for (const auto &edit : edits) {
        QTest::addRow("%s absent", edit.first)
            << edit.first << edit.second << QVariant() << QVariant(QString())
            << QVariant(QStringLiteral("/opt/tex bin"));
        QTest::addRow("%s stored", edit.first)
            << edit.first << edit.second << QVariant(QStringLiteral("biber \"%1\""))
            << QVariant(QStringLiteral("biber \"%1\"")) << QVariant(QString());
    }
    QTest::newRow("tab width absent")
        << "tabWidth"
        << "spinBoxTabWidth" << QVariant() << QVariant(4) << QVariant(2);
    // Ends at 0, the lowest value the control allows.
    QTest::newRow("tab width 8") << "tabWidth"
                                 << "spinBoxTabWidth" << QVariant(8) << QVariant(8) << QVariant(0);
}

// One body for three kinds of control: it shows the dialog, compares, edits, saves and reads the
// key back. The control's class decides how its value is read and set.
void TestDialogConfig::valuesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, control);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, edited);
    // QVariant() is invalid and means that the key is absent. QVariant(QString()) is valid, even
    // though its string is null.
    if (stored.isValid())
        QSettings().setValue(key, stored);
    else
        QSettings().remove(key);
    _dialog->show();
    QWidget *widget = _dialog->findChild<QWidget *>(control);
    QVERIFY(widget);
    if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        QCOMPARE(check->isChecked(), shown.toBool());
        check->setChecked(edited.toBool());
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(line->text(), shown.toString());
        line->setText(edited.toString());
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        QCOMPARE(spin->value(), shown.toInt());
        spin->setValue(edited.toInt());
    } else {
        QFAIL("unexpected control");
    }
    _dialog->save();
    QVariant written = QSettings().value(key);
    QVERIFY(written.isValid());
    // Some settings backends return plain text, for instance "false" for a bool. Converting to the
    // type of the edited value first makes the comparison one of values and not of storage types.
    QVERIFY(written.convert(edited.userType()));
    QCOMPARE(written, edited);
}

// The keys are removed after the dialog has loaded, so a save that wrote just the changed values
// would leave gaps. A new setting belongs in this list as well.
void TestDialogConfig::everyKeyIsWrittenOnSave()
{
    const QStringList keys = {"svn/enable",
                              "svn/path",
                              "builder/hideAuxFiles",
                              "builder/bibtex",
                              "builder/latexPath",
                              "builder/defaultLatex",
                              "builder/latexCommandNames",
                              "builder/latexCommands",
                              "openLastSessionAtStartup",
                              "language",
                              "defaultDictionary",
                              "autoSaveDuration",
                              "lineWrapped",
                              "dollarAuto",
                              "theme/replaceDefaultFont",
                              "theme/theme",
                              "theme/pointSize",
                              "spaceIndentation",
                              "tabWidth",
                              "blockChangeMarkerEnable",
                              "completionFiles",
                              "shortcuts/actionSave"};
    _dialog->show();
    // Sees what the dialog writes without being reopened, because QSettings objects for the same
    // store share their data within a process.
    QSettings settings;
    for (const QString &key : keys)
        settings.remove(key);
    _dialog->save();
    for (const QString &key : keys)
        QVERIFY2(settings.contains(key), qPrintable(key));
    QCOMPARE(settings.value("builder/defaultLatex").toString(), QStringLiteral("PdfLatex"));
    QCOMPARE(settings.value("builder/latexCommands").toStringList(),
             ConfigManager::DefaultLatexCommands);
    // Stored as a list because an action can have several shortcuts.
    QCOMPARE(settings.value("shortcuts/actionSave").toStringList(), QStringList{"Ctrl+S"});
}

// The three ways out of the dialog that must not save: its own button, the Escape key and closing
// the window.
void TestDialogConfig::cancelWritesNothing_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Annuler") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TestDialogConfig::cancelWritesNothing()
{
    QFETCH(int, way);
    QSettings().sync();
    // Taken before the dialog is opened, so the comparison below also proves that loading writes
    // nothing.
    const QMap<QString, QVariant> before = settingsSnapshot();
    _dialog->show();
    QSignalSpy changed(&ConfigManager::Instance, &ConfigManager::changed);
    QSignalSpy rejected(_dialog, &QDialog::rejected);
    child<QCheckBox>("checkBoxLineWrapped")->toggle();
    child<QLineEdit>("lineEdit_bibtex")->setText(QStringLiteral("changed"));
    // Column 1 holds the shortcut. With the check box and the line edit this makes three kinds of
    // edited control, so a stray write from one of them would show up in the comparison.
    child<QTableWidget>("tableWidget_keyBinding")->item(0, 1)->setText(QStringLiteral("F12"));
    if (way == 0)
        child<QPushButton>("pushButton_quit")->click();
    else if (way == 1)
        QTest::keyClick(_dialog, Qt::Key_Escape);
    else
        _dialog->close();
    QVERIFY(!_dialog->isVisible());
    // QDialog turns Escape and the close request into reject(), so the three ways end in the same
    // signal, and it comes once.
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settingsSnapshot(), before);
    // The edits stay in the controls until the next opening.
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(), QStringLiteral("changed"));
    // Opening loads the stored values over the edits left behind, so a cancelled change does not
    // come back.
    _dialog->show();
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(),
             QSettings().value("builder/bibtex").toString());
}

// The button saves and closes: both signals of ConfigManager come exactly once, and the tab width
// is announced although nobody changed it.
void TestDialogConfig::saveAndCloseAccepts()
{
    _dialog->show();
    QSignalSpy accepted(_dialog, &QDialog::accepted);
    QSignalSpy changed(&ConfigManager::Instance, &ConfigManager::changed);
    QSignalSpy tabWidth(&ConfigManager::Instance, &ConfigManager::tabWidthChanged);
    child<QPushButton>("pushButton_saveAndQuit")->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tabWidth.count(), 1);
    QVERIFY(!_dialog->isVisible());
    QCOMPARE(_dialog->result(), int(QDialog::Accepted));
}

// Listeners read the settings inside their slots, so a signal sent before its key is written would
// hand them the old value. The lambdas do just that and record what they find and in which order
// they were called.
void TestDialogConfig::signalsComeAfterTheirKeys()
{
    _dialog->show();
    child<QSpinBox>("spinBoxTabWidth")->setValue(7);
    child<QCheckBox>("checkBoxLineWrapped")->setChecked(false);
    child<QListWidget>("completionListWidget")->item(0)->setCheckState(Qt::Checked);
    // Both start values are the opposite of a correct result, so a lambda that is not called or
    // reads too early can't pass by accident.
    int tabWidthSeen = -1;
    bool wrapSeen = true;
    QStringList completionSeen;
    QStringList order;
    auto tab = connect(&ConfigManager::Instance, &ConfigManager::tabWidthChanged, this, [&]() {
        tabWidthSeen = QSettings().value("tabWidth").toInt();
        order << QStringLiteral("tabWidthChanged");
    });
    auto change = connect(&ConfigManager::Instance, &ConfigManager::changed, this, [&]() {
        wrapSeen = QSettings().value("lineWrapped").toBool();
        completionSeen = QSettings().value("completionFiles").toStringList();
        order << QStringLiteral("changed");
    });
    _dialog->save();
    // Both lambdas hold references to local variables. They are disconnected before the first
    // QCOMPARE, because a failing one returns at once and would leave the connections behind.
    disconnect(tab);
    disconnect(change);
    QCOMPARE(order, (QStringList{"tabWidthChanged", "changed"}));
    QCOMPARE(tabWidthSeen, 7);
    QCOMPARE(wrapSeen, false);
    // value(0) gives an empty string for an empty list, where at(0) would abort the test program.
    // What is stored for a checked item is the resource path of its word list.
    QCOMPARE(completionSeen.value(0), QStringLiteral(":/completion/amsmath.cwl"));
    // Saving again with nothing changed emits both signals again.
    QSignalSpy changed(&ConfigManager::Instance, &ConfigManager::changed);
    QSignalSpy tabWidth(&ConfigManager::Instance, &ConfigManager::tabWidthChanged);
    _dialog->save();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tabWidth.count(), 1);
}

// The event sets the form's texts again, and that includes the content of a line edit, so what the
// user typed there is lost. The lists and tables keep their rows and get their headings back.
void TestDialogConfig::languageChangeSetsTheTextsAgain()
{
    _dialog->show();
    child<QLineEdit>("lineEdit_bibtex")->setText(QStringLiteral("mine"));
    child<QLabel>("label_7")->setText(QStringLiteral("changed"));
    QEvent change(QEvent::LanguageChange);
    // Sent straight to the dialog and handled before the call returns. No translator has to be
    // installed, so the texts come out in the form's own language.
    QApplication::sendEvent(_dialog, &change);
    QCOMPARE(child<QLabel>("label_7")->text(), QStringLiteral("Langage"));
    // The form's default text, neither "mine" nor a value read from the settings.
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(), QStringLiteral("bibtex %1"));
    QCOMPARE(child<QListWidget>("listWidget")->item(3)->text(), QStringLiteral("Compilation"));
    auto *commands = child<QTableWidget>("tableWidgetLatexCommands");
    auto *keys = child<QTableWidget>("tableWidget_keyBinding");
    QCOMPARE(commands->horizontalHeaderItem(0)->text(), QStringLiteral("Nom"));
    QCOMPARE(keys->horizontalHeaderItem(1)->text(), QStringLiteral("Raccourci"));
    // The tables' rows are data, not form texts.
    QCOMPARE(commands->rowCount(), ConfigManager::DefaultLatexCommands.count());
    // Opening loads the stored value again, which undoes the effect of the event on the line edit.
    _dialog->show();
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(),
             QSettings().value("builder/bibtex").toString());
}

QTEST_MAIN(TestDialogConfig)
#include "tst_dialogconfig.moc"

// The settings dialog's pages of compile commands, completion lists, fonts, themes and folders.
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

// Drives one settings dialog through its pages by finding widgets by object name, acting on them
// as a user would, and checking both what the widgets show and what QSettings holds after save().
// A test usually puts values into the settings, calls show() to load them, changes widgets, then
// calls save(). Modal dialogs are answered by a handler registered through whenModal() before the
// action that opens them. The object names are therefore part of the contract: renaming a widget
// breaks its lookup here at run time, not at compile time.
class TestDialogConfigPages : public DialogConfigFixture
{
    Q_OBJECT
private slots:
    void defaultCommandWithoutMatch();
    void namesShorterThanCommands();
    // Qt Test pairs a slot with its data by name: removeButton() runs once for each row that
    // removeButton_data() adds. Both names of such a pair have to change together, or QFETCH finds
    // no data.
    void removeButton_data();
    void removeButton();
    void removingTheDefaultCommand();
    void renamingInPlaceKeepsTheCombo();
    void addCommand_data();
    void addCommand();
    void addedRowsAreNotEditable();
    void listsAreFilledOncePerOpening();
    void completionFiles_data();
    void completionFiles();
    void fontFamilyOnlyWhenReplaced_data();
    void fontFamilyOnlyWhenReplaced();
    void themeAndPointSize();
    void folderChoosers_data();
    void folderChoosers();
    void completionFolderOpensInTheFileBrowser();
    void returnInAFieldStartsNoChooser_data();
    void returnInAFieldStartsNoChooser();
};

void TestDialogConfigPages::defaultCommandWithoutMatch()
{
    // The stored default differs from the entry "Beta" in case alone. The match minds the case, so
    // nothing is found, the first entry is shown, and save() then writes "Alpha" over the stored
    // "beta".
    setCommands({"Alpha", "Beta", "Gamma"}, {"a %1", "b %1", "c %1"}, QStringLiteral("beta"));
    _dialog->show();
    auto *combo = child<QComboBox>("comboBoxDefaultLatex");
    QCOMPARE(comboTexts(combo), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Alpha"));
    _dialog->save();
    QCOMPARE(QSettings().value("builder/defaultLatex").toString(), QStringLiteral("Alpha"));

    // With two entries of the same name the later one is selected: "Beta" stands at 1 and 2, and
    // index 2 is expected. The index is compared because the text could not tell the two apart.
    setCommands({"Alpha", "Beta", "Beta"}, {"a %1", "b %1", "b2 %1"}, QStringLiteral("Beta"));
    _dialog->show();
    QCOMPARE(combo->currentIndex(), 2);
}

void TestDialogConfigPages::namesShorterThanCommands()
{
    // One name against three commands: the commands decide the number of rows, and the missing
    // names show as empty cells.
    setCommands({"Alpha"}, {"a %1", "b %1", "c %1"}, QStringLiteral("Alpha"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(columnTexts(table, 0), (QStringList{"Alpha", "", ""}));
    QCOMPARE(columnTexts(table, 1), (QStringList{"a %1", "b %1", "c %1"}));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Nom"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Commande"));
    _dialog->save();
    // Saving writes the padded list, so names and commands have equal length from then on.
    QCOMPARE(QSettings().value("builder/latexCommandNames").toStringList(),
             (QStringList{"Alpha", "", ""}));
    QCOMPARE(QSettings().value("builder/latexCommands").toStringList().count(), 3);
}

// The button needs two things at once, a selected row and more than one row in the table. Each of
// the first two data rows breaks one of these conditions; a selected value of -1 means that no row
// is selected.
void TestDialogConfigPages::removeButton_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one row, selected") << 1 << 0 << false;
    QTest::newRow("two rows, none selected") << 2 << -1 << false;
    QTest::newRow("two rows, one selected") << 2 << 1 << true;
    QTest::newRow("six rows, first selected") << 6 << 0 << true;
}

void TestDialogConfigPages::removeButton()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(bool, enabled);
    setCommands(ConfigManager::DefaultLatexCommandNames.mid(0, rows),
                ConfigManager::DefaultLatexCommands.mid(0, rows), QStringLiteral("PdfLatex"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    // Starts from no selection, so that the button's state depends on the row chosen here and not
    // on what show() may have left selected.
    table->clearSelection();
    if (selected >= 0)
        table->selectRow(selected);
    QCOMPARE(child<QPushButton>("pushButton_removeLatex")->isEnabled(), enabled);
}

void TestDialogConfigPages::removingTheDefaultCommand()
{
    setCommands({"Alpha", "Beta", "Gamma"}, {"a %1", "b %1", "c %1"}, QStringLiteral("Beta"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    auto *combo = child<QComboBox>("comboBoxDefaultLatex");
    auto *remove = child<QPushButton>("pushButton_removeLatex");
    QCOMPARE(combo->currentText(), QStringLiteral("Beta"));
    // Row 1 is "Beta", the current default. Removing it refills the combo with the two names left,
    // and the first of them, "Alpha", becomes the default.
    table->selectRow(1);
    remove->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(comboTexts(combo), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Alpha"));

    // The adopted default is selected again by the next refill, over a choice made by hand.
    combo->setCurrentText(QStringLiteral("Gamma"));
    // The handler is set up before the click because the add dialog is modal: it must be filled in
    // and accepted while the click is still being processed.
    whenModal<DialogAddLatexCommand>([](DialogAddLatexCommand *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->setText("Delta");
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText("d %1");
        dialog->accept();
    });
    child<QPushButton>("pushButton_addLatex")->click();
    QCOMPARE(comboTexts(combo), (QStringList{"Alpha", "Gamma", "Delta"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Alpha"));

    // Without a selection the remove slot does nothing.
    table->clearSelection();
    // The slot is called directly, as a click on a disabled button would not reach it. The three
    // rows are Alpha, Gamma and Delta.
    _dialog->deleteSelectedLatex();
    QCOMPARE(table->rowCount(), 3);
    // Down to one row the button turns off.
    table->selectRow(0);
    remove->click();
    // The slot works on the current selection, so a row is selected afresh before each removal.
    // Two removals take the table from three rows to one.
    table->selectRow(0);
    remove->click();
    QCOMPARE(table->rowCount(), 1);
    // The last row is selected on purpose: the button is then off because of the row count, not
    // for want of a selection.
    table->selectRow(0);
    QVERIFY(!remove->isEnabled());
}

void TestDialogConfigPages::renamingInPlaceKeepsTheCombo()
{
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    QVERIFY(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    QVERIFY(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    // Editing a cell changes the table only. The combo still offers the old name, and save() takes
    // the default from the combo, so "PdfLatex" is written as the default while the list of names
    // starts with "Renamed".
    table->item(0, 0)->setText(QStringLiteral("Renamed"));
    auto *combo = child<QComboBox>("comboBoxDefaultLatex");
    QCOMPARE(combo->currentText(), QStringLiteral("PdfLatex"));
    _dialog->save();
    QCOMPARE(QSettings().value("builder/defaultLatex").toString(), QStringLiteral("PdfLatex"));
    QCOMPARE(QSettings().value("builder/latexCommandNames").toStringList().first(),
             QStringLiteral("Renamed"));
}

// A row either names a preset, which fills the dialog through its combo, or gives name and command
// as typed text. The columns accept and added are separate because accepting is not enough: an
// empty name or an empty command adds nothing.
void TestDialogConfigPages::addCommand_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("added");
    QTest::newRow("typed") << QString() << "LuaLatex"
                           << "lualatex %1" << true << true;
    QTest::newRow("preset") << "XeLatex" << QString() << QString() << true << true;
    QTest::newRow("cancelled") << QString() << "LuaLatex"
                               << "lualatex %1" << false << false;
    QTest::newRow("empty name") << QString() << QString() << "lualatex %1" << true << false;
    QTest::newRow("empty command") << QString() << "LuaLatex" << QString() << true << false;
}

void TestDialogConfigPages::addCommand()
{
    QFETCH(QString, preset);
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(bool, accept);
    QFETCH(bool, added);
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    // The count before the addition is also the index of the new row, since new commands go to the
    // end of the table.
    const int rows = table->rowCount();
    QWidget *parentSeen = nullptr;
    whenModal<DialogAddLatexCommand>([&](DialogAddLatexCommand *dialog) {
        parentSeen = dialog->parentWidget();
        if (!preset.isEmpty())
            dialog->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentText(preset);
        else {
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->setText(name);
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(command);
        }
        accept ? dialog->accept() : dialog->reject();
    });
    child<QPushButton>("pushButton_addLatex")->click();
    // The add dialog has to be a child of the settings dialog. This also proves that the handler
    // ran, as the pointer starts out null.
    QCOMPARE(parentSeen, _dialog);
    QCOMPARE(table->rowCount(), rows + (added ? 1 : 0));
    if (!added)
        return;
    // A preset supplies its own name, so for "XeLatex" the table is expected to show "XeLatex"
    // although the name column of the data is empty.
    const QString expectedName = preset.isEmpty() ? name : preset;
    QCOMPARE(table->item(rows, 0)->text(), expectedName);
    QCOMPARE(comboTexts(child<QComboBox>("comboBoxDefaultLatex")).last(), expectedName);
    _dialog->save();
    QCOMPARE(QSettings().value("builder/latexCommandNames").toStringList().last(), expectedName);
    // The saved command is compared with the table cell, not with the data, because for a preset
    // the data holds no command text.
    QCOMPARE(QSettings().value("builder/latexCommands").toStringList().last(),
             table->item(rows, 1)->text());
}

// A row just added can be selected but not edited in place. Once saved and loaded again by show(),
// the same row is built like the others and can be edited.
void TestDialogConfigPages::addedRowsAreNotEditable()
{
    _dialog->show();
    whenModal<DialogAddLatexCommand>([](DialogAddLatexCommand *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->setText("Lua");
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText("lualatex %1");
        dialog->accept();
    });
    _dialog->addNewCommand();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    const int last = table->rowCount() - 1;
    for (int column : {0, 1}) {
        const Qt::ItemFlags flags = table->item(last, column)->flags();
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(flags & Qt::ItemIsEnabled);
    }
    _dialog->save();
    _dialog->show();
    // The item is fetched from the table again instead of being kept from before, because show()
    // may have replaced the items.
    QVERIFY(table->item(last, 0)->flags() & Qt::ItemIsEditable);
}

// Opens the dialog several times and expects the same contents each time. A fill that appended
// without clearing would double the lists at the second opening.
void TestDialogConfigPages::listsAreFilledOncePerOpening()
{
    const QStringList themes = ConfigManager::Instance.themeList();
    QVERIFY(themes.contains(QStringLiteral("dark")));
    QVERIFY(themes.contains(QStringLiteral("light")));
    // Sorted by name, since the list widget is compared with this entry by entry, order included.
    const QStringList files =
        QDir(QStringLiteral(":/completion")).entryList(QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("cwlAliases.dat")));
    for (int opening = 0; opening < 3; ++opening) {
        _dialog->show();
        auto *combo = child<QComboBox>("comboBox_themes");
        QCOMPARE(comboTexts(combo), themes);
        QCOMPARE(combo->currentText(), QStringLiteral("dark"));
        auto *list = child<QListWidget>("completionListWidget");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QCOMPARE(listed, files);
        QCOMPARE(child<QComboBox>("comboBox_fontFamilly")->count(),
                 QFontDatabase().families().count());
        // The lower bound makes sure that the key table was really filled.
        QVERIFY(child<QTableWidget>("tableWidget_keyBinding")->rowCount() > 10);
        QCOMPARE(child<QTableWidget>("tableWidget_keyBinding")->rowCount(),
                 columnTexts(child<QTableWidget>("tableWidget_keyBinding"), 0).count());
    }
    QCOMPARE(child<QLineEdit>("CustomCompletionFolderLineEdit")->text(),
             ConfigManager::Instance.completionLocation());
}

// The columns hold plain file names for what is checked and toggled, but full resource paths for
// what is written. An invalid QVariant in "stored" means that the key is absent, which brings up
// the four defaults.
void TestDialogConfigPages::completionFiles_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QStringList>("written");
    const QStringList defaults = {"amsmath.cwl", "latex-document.cwl", "latex-mathsymbols.cwl",
                                  "tex.cwl"};
    QTest::newRow("defaults, all unchecked") << QVariant() << defaults << defaults << QStringList();
    // Toggling one file adds it to the defaults, and the result is written in the order of the
    // list, not of the clicks: cwlAliases.dat comes between amsmath.cwl and latex-document.cwl.
    QTest::newRow("defaults, aliases ticked")
        << QVariant() << defaults << QStringList{"cwlAliases.dat"}
        << QStringList{":/completion/amsmath.cwl", ":/completion/cwlAliases.dat",
                       ":/completion/latex-document.cwl", ":/completion/latex-mathsymbols.cwl",
                       ":/completion/tex.cwl"};
    // The stored paths are looked up minding the case.
    QTest::newRow("stored in other case")
        << QVariant(QStringList{":/COMPLETION/TEX.CWL", ":/completion/amsmath.cwl"})
        << QStringList{"amsmath.cwl"} << QStringList{} << QStringList{":/completion/amsmath.cwl"};
    // A stored empty list is a valid choice of no files and must not bring the defaults back,
    // unlike an absent key.
    QTest::newRow("stored empty") << QVariant(QStringList()) << QStringList() << QStringList()
                                  << QStringList();
}

void TestDialogConfigPages::completionFiles()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, toggled);
    QFETCH(QStringList, written);
    // An invalid variant is left out altogether, so that the key stays absent and the defaults
    // apply.
    if (stored.isValid())
        QSettings().setValue("completionFiles", stored);
    _dialog->show();
    auto *list = child<QListWidget>("completionListWidget");
    QStringList shownChecked;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // The flags are compared exactly: an item can be ticked, but neither selected nor edited.
        QCOMPARE(item->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // The decoration role carries the full resource path, while the text is only the file
        // name. The paths written on saving have this same form.
        QCOMPARE(item->data(Qt::DecorationRole).toString(),
                 QStringLiteral(":/completion/") + item->text());
        // The state is noted before the toggle below, so shownChecked holds what show() loaded.
        if (item->checkState() == Qt::Checked)
            shownChecked << item->text();
        if (toggled.contains(item->text()))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QCOMPARE(shownChecked, checked);
    _dialog->save();
    // Reading a missing key also gives an empty list, so the presence of the key is checked on its
    // own. When all files are unchecked, the empty list must really be stored.
    QVERIFY(QSettings().contains("completionFiles"));
    QCOMPARE(QSettings().value("completionFiles").toStringList(), written);
}

void TestDialogConfigPages::fontFamilyOnlyWhenReplaced_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("theme font kept") << false;
    QTest::newRow("theme font replaced") << true;
}

void TestDialogConfigPages::fontFamilyOnlyWhenReplaced()
{
    QFETCH(bool, replace);
    // A family that the dialog would not write itself, so that an untouched setting can be told
    // from a rewritten one.
    QSettings().setValue("theme/fontFamily", QStringLiteral("Previous Family"));
    _dialog->show();
    auto *families = child<QComboBox>("comboBox_fontFamilly");
    auto *box = child<QCheckBox>("checkBox_replaceDefaultFont");
    QVERIFY(!families->isEnabled());
    // The test needs a second family to switch to further down.
    QVERIFY(families->count() > 1);
    // The themes name Consolas, which resolves to the shipped font's family.
    const QFont normal = ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font();
    QCOMPARE(normal.family(), QStringLiteral("Consolas"));
    // QFontInfo gives the family actually used, whereas QFont::family() returns the one asked for.
    // The combo shows the former.
    QCOMPARE(families->currentText(), QFontInfo(normal).family());
    QCOMPARE(families->currentText(), QStringLiteral("DejaVu Sans Mono"));
    box->setChecked(replace);
    QCOMPARE(families->isEnabled(), replace);
    // Takes the first entry, or the second if the first is current, so the choice differs from the
    // current family whatever fonts are installed.
    const QString other = families->itemText(families->currentIndex() == 0 ? 1 : 0);
    families->setCurrentText(other);
    _dialog->save();
    QCOMPARE(QSettings().value("theme/replaceDefaultFont").toBool(), replace);
    // The combo's text changes in both runs, even while it is disabled, but it is stored only when
    // the box is ticked. Otherwise "Previous Family" survives the save.
    QCOMPARE(QSettings().value("theme/fontFamily").toString(),
             replace ? other : QStringLiteral("Previous Family"));
    if (replace)
        QCOMPARE(ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).fontFamily(),
                 other);
    _dialog->show();
    QCOMPARE(box->isChecked(), replace);
    QCOMPARE(families->isEnabled(), replace);
}

void TestDialogConfigPages::themeAndPointSize()
{
    _dialog->show();
    const int size =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font().pointSize();
    QCOMPARE(child<QSpinBox>("spinBoxPointSize")->value(), size);
    child<QComboBox>("comboBox_themes")->setCurrentText(QStringLiteral("light"));
    // The new size is relative to the loaded one, so it is a real change whatever size the
    // configuration starts with.
    child<QSpinBox>("spinBoxPointSize")->setValue(size + 3);
    _dialog->save();
    QCOMPARE(ConfigManager::Instance.currentTheme(), QStringLiteral("light"));
    QCOMPARE(QSettings().value("theme/theme").toString(), QStringLiteral("light"));
    QCOMPARE(QSettings().value("theme/pointSize").toInt(), size + 3);
    QCOMPARE(ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font().pointSize(),
             size + 3);
    // The main window's theme menu follows.
    QAction *light = nullptr;
    // The menu entry is recognised by its data and by being checkable, not by its text.
    for (QAction *action : _window->findChildren<QAction *>()) {
        if (action->data().toString() == QLatin1String("light") && action->isCheckable())
            light = action;
    }
    // QVERIFY leaves the test when it fails, so the pointer is not used while null.
    QVERIFY(light);
    QVERIFY(light->isChecked());
    _dialog->show();
    QCOMPARE(child<QComboBox>("comboBox_themes")->currentText(), QStringLiteral("light"));
}

// Each chooser is run once accepted and once cancelled. The title tells which chooser the button
// opened.
void TestDialogConfigPages::folderChoosers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("accept");
    QTest::newRow("latex chosen") << "pushButton_browseLatexPath"
                                  << "lineEdit_latexPath"
                                  << "Executables Latex" << true;
    QTest::newRow("latex cancelled") << "pushButton_browseLatexPath"
                                     << "lineEdit_latexPath"
                                     << "Executables Latex" << false;
    QTest::newRow("svn chosen") << "pushButton_svnPath"
                                << "lineEdit_svnPath"
                                << "Executables Svn" << true;
    QTest::newRow("svn cancelled") << "pushButton_svnPath"
                                   << "lineEdit_svnPath"
                                   << "Executables Svn" << false;
}

void TestDialogConfigPages::folderChoosers()
{
    QFETCH(QString, button);
    QFETCH(QString, edit);
    QFETCH(QString, title);
    QFETCH(bool, accept);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stored = QSettings().value("builder/latexPath").toString();
    _dialog->show();
    auto *line = _dialog->findChild<QLineEdit *>(edit);
    // A marker text that a cancelled chooser must leave in the field and an accepted one must
    // replace.
    line->setText(QStringLiteral("before"));
    QString titleSeen;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        // Read inside the handler, because the dialog may no longer exist once the click has
        // returned.
        titleSeen = dialog->windowTitle();
        if (!accept) {
            dialog->reject();
            return;
        }
        // No entry is selected, so accepting the dialog returns the folder it is showing.
        dialog->setDirectory(folder.path());
        // QFileDialog::accept() is protected, so it cannot be called directly from here. It is a
        // slot, so it can be invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    _dialog->findChild<QPushButton *>(button)->click();
    QCOMPARE(titleSeen, title);
    QCOMPARE(line->text(), accept ? folder.path() : QStringLiteral("before"));
    // Nothing is written before "Valider".
    QCOMPARE(QSettings().value("builder/latexPath").toString(), stored);
}

void TestDialogConfigPages::completionFolderOpensInTheFileBrowser()
{
    // The catcher has to exist before the click, so that the file URL ends up in its list.
    UrlCatcher catcher({QStringLiteral("file")});
    child<QPushButton>("OpenCustoCompletionFolderPushButton")->click();
    QCOMPARE(catcher.urls.count(), 1);
    QVERIFY(catcher.urls.first().isLocalFile());
    // Both sides go through QDir so that differences in spelling, such as a trailing slash, do not
    // matter.
    QCOMPARE(QDir(catcher.urls.first().toLocalFile()).absolutePath(),
             QDir(ConfigManager::Instance.completionLocation()).absolutePath());
}

// The page number serves both as the row in the list on the side and as the index in the stacked
// widget, so a new or moved page shifts the values here.
void TestDialogConfigPages::returnInAFieldStartsNoChooser_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::newRow("latex path") << 3 << "lineEdit_latexPath";
    QTest::newRow("bibtex") << 3 << "lineEdit_bibtex";
    QTest::newRow("completion folder") << 4 << "CustomCompletionFolderLineEdit";
    QTest::newRow("svn path") << 5 << "lineEdit_svnPath";
}

// In a QDialog, Return pressed in a line edit can click a push button that is default or
// auto-default. On these pages that could open a folder chooser or the file browser, so the test
// presses Return in each field and expects neither.
void TestDialogConfigPages::returnInAFieldStartsNoChooser()
{
    QFETCH(int, page);
    QFETCH(QString, edit);
    UrlCatcher catcher({QStringLiteral("file")});
    _dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(_dialog));
    // The page is switched before the focus is set, because a field on a hidden page cannot take
    // the focus.
    child<QListWidget>("listWidget")->setCurrentRow(page);
    auto *line = _dialog->findChild<QLineEdit *>(edit);
    QVERIFY(line);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), page);
    _dialog->activateWindow();
    line->setFocus();
    // Focus follows window activation, which the window system may deliver late, so the comparison
    // is retried until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(line));
    // Any modal window that the key opens is noted and closed again.
    QString modalSeen;
    QTimer watcher;
    // An interval of zero fires whenever the event loop has nothing else to do, including the
    // nested loop of a modal dialog. Without it, a chooser opened by the key would block
    // keyClick() and the test would hang.
    watcher.setInterval(0);
    connect(&watcher, &QTimer::timeout, [&]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modalSeen = modal->windowTitle();
        // A dialog is rejected so that it ends as if cancelled; any other modal window is just
        // closed.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watcher.start();
    QTest::keyClick(line, Qt::Key_Return);
    // Leaves time for a window that is opened through the event loop, after keyClick() has
    // returned.
    QTest::qWait(20);
    watcher.stop();
    QCOMPARE(modalSeen, QString());
    // The completion page's button opens a URL and not a modal window, so the watcher alone would
    // miss it.
    QCOMPARE(catcher.urls.count(), 0);
}

// Provides main() with an application object and runs the private slots in the order of their
// declaration. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_MAIN(TestDialogConfigPages)
#include "tst_dialogconfigpages.moc"

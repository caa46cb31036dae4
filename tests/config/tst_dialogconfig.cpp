#include <app/filemanager.h>
#include <app/fonts.h>
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <config/dialogaddlatexcommand.h>
#include <config/dialogconfig.h>
#include <config/dialogkeysequence.h>
#include <macros/macroengine.h>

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

namespace {
// Runs the function on the next modal dialog of that type once its loop runs.
template <typename Dialog> void whenModal(std::function<void(Dialog *)> action)
{
    QTimer::singleShot(0, [action]() {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            whenModal<Dialog>(action);
            return;
        }
        action(dialog);
    });
}

QMap<QString, QVariant> settingsSnapshot()
{
    QSettings settings;
    QMap<QString, QVariant> values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    return values;
}

QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}
} // namespace

class TestDialogConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    void defaultCommandWithoutMatch();
    void namesShorterThanCommands();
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
    void languageChangeSetsTheTextsAgain();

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

private:
    template <typename T> T *child(const char *name) const
    {
        return _dialog->findChild<T *>(QLatin1String(name));
    }
    int shortcutRow(const QString &text) const;
    void setCommands(const QStringList &names, const QStringList &commands,
                     const QString &defaultName);

    std::unique_ptr<MainWindow> _window;
    DialogConfig *_dialog = nullptr;
};

void TestDialogConfig::initTestCase()
{
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    Fonts::registerApplicationFonts();
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
}

void TestDialogConfig::init()
{
    QSettings settings;
    settings.remove(QStringLiteral("shortcuts"));
    settings.setValue(QStringLiteral("language"), QStringLiteral("fr"));
    settings.setValue(QStringLiteral("openLastSessionAtStartup"), false);
    settings.setValue(QStringLiteral("theme/replaceDefaultFont"), false);
    settings.remove(QStringLiteral("theme/fontFamily"));
    settings.remove(QStringLiteral("theme/pointSize"));
    settings.remove(QStringLiteral("completionFiles"));
    setCommands(ConfigManager::DefaultLatexCommandNames, ConfigManager::DefaultLatexCommands,
                QStringLiteral("PdfLatex"));
    ConfigManager::Instance.loadTheme(QStringLiteral("dark"));
    _window = std::make_unique<MainWindow>();
    _dialog = _window->findChild<DialogConfig *>();
    QVERIFY(_dialog);
}

void TestDialogConfig::cleanup()
{
    _dialog = nullptr;
    _window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDialogConfig::setCommands(const QStringList &names, const QStringList &commands,
                                   const QString &defaultName)
{
    QSettings settings;
    settings.setValue(QStringLiteral("builder/latexCommandNames"), names);
    settings.setValue(QStringLiteral("builder/latexCommands"), commands);
    settings.setValue(QStringLiteral("builder/defaultLatex"), defaultName);
}

int TestDialogConfig::shortcutRow(const QString &text) const
{
    return columnTexts(child<QTableWidget>("tableWidget_keyBinding"), 0).indexOf(text);
}

void TestDialogConfig::form()
{
    QCOMPARE(_dialog->objectName(), QStringLiteral("DialogConfig"));
    QCOMPARE(_dialog->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(_dialog->size(), QSize(753, 467));
    QCOMPARE(_dialog->parent(), _window.get());
    QVERIFY(!_dialog->isVisible());

    auto *list = child<QListWidget>("listWidget");
    QVERIFY(list);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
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
    QVERIFY(completion->isWrapping());
    QVERIFY(completion->isSortingEnabled());
}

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
    for (const auto &entry : texts)
        QTest::newRow(entry.first) << entry.first << QString::fromUtf8(entry.second);
}

void TestDialogConfig::texts()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QWidget *widget = _dialog->findChild<QWidget *>(object);
    QVERIFY(widget);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else
        QFAIL("neither a label nor a button");
}

void TestDialogConfig::mainWindowOwnsOneDialog()
{
    QCOMPARE(_window->findChildren<DialogConfig *>().count(), 1);
    QVERIFY(QObject::disconnect(_dialog, &QDialog::accepted, &FileManager::Instance,
                                &FileManager::rehighlight));
    QAction *settings = _window->findChild<QAction *>(QStringLiteral("actionSettings"));
    QVERIFY(settings);
    settings->trigger();
    QVERIFY(_dialog->isVisible());
    QVERIFY(!_dialog->isModal());
    QVERIFY(child<QTableWidget>("tableWidget_keyBinding")->rowCount() > 0);
    QPointer<DialogConfig> dialog = _dialog;
    cleanup();
    QVERIFY(!dialog);
}

void TestDialogConfig::pagesFollowTheList()
{
    auto *list = child<QListWidget>("listWidget");
    auto *stack = child<QStackedWidget>("stackedWidget");
    for (int row : {3, 5, 1}) {
        list->setCurrentRow(row);
        QCOMPARE(stack->currentIndex(), row);
    }
    _dialog->show();
    _dialog->reject();
    _dialog->show();
    QCOMPARE(stack->currentIndex(), 1);
}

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
    DialogConfig dialog(_window.get());
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxLanguages"));
    QCOMPARE(comboTexts(combo), ConfigManager::Instance.languagesList());
    QCOMPARE(combo->currentText(), shown);
    dialog.save();
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), shown);
}

void TestDialogConfig::dictionaryFromSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QVERIFY(ConfigManager::Instance.dictionaryList().contains(QStringLiteral("fr_FR")));
    QTest::newRow("installed") << "fr_FR"
                               << "fr_FR";
    QTest::newRow("not installed") << "de_DE"
                                   << "No Dictionnary";
    // The lookup in the list minds the case; the selection then does not.
    QTest::newRow("other case") << "FR_fr"
                                << "No Dictionnary";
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
    QCOMPARE(QSettings().value(QStringLiteral("defaultDictionary")).toString(), shown);
}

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

void TestDialogConfig::autoSaveDuration_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("written");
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
        QTest::addRow("%s absent", check.first)
            << check.first << check.second << QVariant() << QVariant(true) << QVariant(false);
        QTest::addRow("%s false", check.first)
            << check.first << check.second << QVariant(false) << QVariant(false) << QVariant(true);
    }
    QTest::newRow("replace font absent")
        << "theme/replaceDefaultFont"
        << "checkBox_replaceDefaultFont" << QVariant() << QVariant(false) << QVariant(true);

    const QList<QPair<const char *, const char *>> edits = {
        {"svn/path", "lineEdit_svnPath"},
        {"builder/bibtex", "lineEdit_bibtex"},
        {"builder/latexPath", "lineEdit_latexPath"},
    };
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
    QTest::newRow("tab width 8") << "tabWidth"
                                 << "spinBoxTabWidth" << QVariant(8) << QVariant(8) << QVariant(0);
}

void TestDialogConfig::valuesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, control);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, edited);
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
    QVERIFY(written.convert(edited.userType()));
    QCOMPARE(written, edited);
}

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
    QSettings settings;
    for (const QString &key : keys)
        settings.remove(key);
    _dialog->save();
    for (const QString &key : keys)
        QVERIFY2(settings.contains(key), qPrintable(key));
    QCOMPARE(settings.value("builder/defaultLatex").toString(), QStringLiteral("PdfLatex"));
    QCOMPARE(settings.value("builder/latexCommands").toStringList(),
             ConfigManager::DefaultLatexCommands);
    QCOMPARE(settings.value("shortcuts/actionSave").toStringList(), QStringList{"Ctrl+S"});
}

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
    const QMap<QString, QVariant> before = settingsSnapshot();
    _dialog->show();
    QSignalSpy changed(&ConfigManager::Instance, &ConfigManager::changed);
    QSignalSpy rejected(_dialog, &QDialog::rejected);
    child<QCheckBox>("checkBoxLineWrapped")->toggle();
    child<QLineEdit>("lineEdit_bibtex")->setText(QStringLiteral("changed"));
    child<QTableWidget>("tableWidget_keyBinding")->item(0, 1)->setText(QStringLiteral("F12"));
    if (way == 0)
        child<QPushButton>("pushButton_quit")->click();
    else if (way == 1)
        QTest::keyClick(_dialog, Qt::Key_Escape);
    else
        _dialog->close();
    QVERIFY(!_dialog->isVisible());
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settingsSnapshot(), before);
    // The edits stay in the controls until the next opening.
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(), QStringLiteral("changed"));
    _dialog->show();
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(),
             QSettings().value("builder/bibtex").toString());
}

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

void TestDialogConfig::signalsComeAfterTheirKeys()
{
    _dialog->show();
    child<QSpinBox>("spinBoxTabWidth")->setValue(7);
    child<QCheckBox>("checkBoxLineWrapped")->setChecked(false);
    child<QListWidget>("completionListWidget")->item(0)->setCheckState(Qt::Checked);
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
    disconnect(tab);
    disconnect(change);
    QCOMPARE(order, (QStringList{"tabWidthChanged", "changed"}));
    QCOMPARE(tabWidthSeen, 7);
    QCOMPARE(wrapSeen, false);
    QCOMPARE(completionSeen.value(0), QStringLiteral(":/completion/amsmath.cwl"));
    // Saving again with nothing changed emits both signals again.
    QSignalSpy changed(&ConfigManager::Instance, &ConfigManager::changed);
    QSignalSpy tabWidth(&ConfigManager::Instance, &ConfigManager::tabWidthChanged);
    _dialog->save();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tabWidth.count(), 1);
}

void TestDialogConfig::defaultCommandWithoutMatch()
{
    setCommands({"Alpha", "Beta", "Gamma"}, {"a %1", "b %1", "c %1"}, QStringLiteral("beta"));
    _dialog->show();
    auto *combo = child<QComboBox>("comboBoxDefaultLatex");
    QCOMPARE(comboTexts(combo), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Alpha"));
    _dialog->save();
    QCOMPARE(QSettings().value("builder/defaultLatex").toString(), QStringLiteral("Alpha"));

    setCommands({"Alpha", "Beta", "Beta"}, {"a %1", "b %1", "b2 %1"}, QStringLiteral("Beta"));
    _dialog->show();
    QCOMPARE(combo->currentIndex(), 2);
}

void TestDialogConfig::namesShorterThanCommands()
{
    setCommands({"Alpha"}, {"a %1", "b %1", "c %1"}, QStringLiteral("Alpha"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(columnTexts(table, 0), (QStringList{"Alpha", "", ""}));
    QCOMPARE(columnTexts(table, 1), (QStringList{"a %1", "b %1", "c %1"}));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Nom"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Commande"));
    _dialog->save();
    QCOMPARE(QSettings().value("builder/latexCommandNames").toStringList(),
             (QStringList{"Alpha", "", ""}));
    QCOMPARE(QSettings().value("builder/latexCommands").toStringList().count(), 3);
}

void TestDialogConfig::removeButton_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one row, selected") << 1 << 0 << false;
    QTest::newRow("two rows, none selected") << 2 << -1 << false;
    QTest::newRow("two rows, one selected") << 2 << 1 << true;
    QTest::newRow("six rows, first selected") << 6 << 0 << true;
}

void TestDialogConfig::removeButton()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(bool, enabled);
    setCommands(ConfigManager::DefaultLatexCommandNames.mid(0, rows),
                ConfigManager::DefaultLatexCommands.mid(0, rows), QStringLiteral("PdfLatex"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    table->clearSelection();
    if (selected >= 0)
        table->selectRow(selected);
    QCOMPARE(child<QPushButton>("pushButton_removeLatex")->isEnabled(), enabled);
}

void TestDialogConfig::removingTheDefaultCommand()
{
    setCommands({"Alpha", "Beta", "Gamma"}, {"a %1", "b %1", "c %1"}, QStringLiteral("Beta"));
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    auto *combo = child<QComboBox>("comboBoxDefaultLatex");
    auto *remove = child<QPushButton>("pushButton_removeLatex");
    QCOMPARE(combo->currentText(), QStringLiteral("Beta"));
    table->selectRow(1);
    remove->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(comboTexts(combo), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Alpha"));

    // The adopted default is selected again by the next refill, over a choice made by hand.
    combo->setCurrentText(QStringLiteral("Gamma"));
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
    _dialog->deleteSelectedLatex();
    QCOMPARE(table->rowCount(), 3);
    // Down to one row the button turns off.
    table->selectRow(0);
    remove->click();
    table->selectRow(0);
    remove->click();
    QCOMPARE(table->rowCount(), 1);
    table->selectRow(0);
    QVERIFY(!remove->isEnabled());
}

void TestDialogConfig::renamingInPlaceKeepsTheCombo()
{
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
    QVERIFY(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    QVERIFY(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    table->item(0, 0)->setText(QStringLiteral("Renamed"));
    auto *combo = child<QComboBox>("comboBoxDefaultLatex");
    QCOMPARE(combo->currentText(), QStringLiteral("PdfLatex"));
    _dialog->save();
    QCOMPARE(QSettings().value("builder/defaultLatex").toString(), QStringLiteral("PdfLatex"));
    QCOMPARE(QSettings().value("builder/latexCommandNames").toStringList().first(),
             QStringLiteral("Renamed"));
}

void TestDialogConfig::addCommand_data()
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

void TestDialogConfig::addCommand()
{
    QFETCH(QString, preset);
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(bool, accept);
    QFETCH(bool, added);
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidgetLatexCommands");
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
    QCOMPARE(parentSeen, _dialog);
    QCOMPARE(table->rowCount(), rows + (added ? 1 : 0));
    if (!added)
        return;
    const QString expectedName = preset.isEmpty() ? name : preset;
    QCOMPARE(table->item(rows, 0)->text(), expectedName);
    QCOMPARE(comboTexts(child<QComboBox>("comboBoxDefaultLatex")).last(), expectedName);
    _dialog->save();
    QCOMPARE(QSettings().value("builder/latexCommandNames").toStringList().last(), expectedName);
    QCOMPARE(QSettings().value("builder/latexCommands").toStringList().last(),
             table->item(rows, 1)->text());
}

void TestDialogConfig::addedRowsAreNotEditable()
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
    QVERIFY(table->item(last, 0)->flags() & Qt::ItemIsEditable);
}

void TestDialogConfig::listsAreFilledOncePerOpening()
{
    const QStringList themes = ConfigManager::Instance.themeList();
    QVERIFY(themes.contains(QStringLiteral("dark")));
    QVERIFY(themes.contains(QStringLiteral("light")));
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
        QVERIFY(child<QTableWidget>("tableWidget_keyBinding")->rowCount() > 10);
        QCOMPARE(child<QTableWidget>("tableWidget_keyBinding")->rowCount(),
                 columnTexts(child<QTableWidget>("tableWidget_keyBinding"), 0).count());
    }
    QCOMPARE(child<QLineEdit>("CustomCompletionFolderLineEdit")->text(),
             ConfigManager::Instance.completionLocation());
}

void TestDialogConfig::completionFiles_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QStringList>("written");
    const QStringList defaults = {"amsmath.cwl", "latex-document.cwl", "latex-mathsymbols.cwl",
                                  "tex.cwl"};
    QTest::newRow("defaults, all unchecked") << QVariant() << defaults << defaults << QStringList();
    QTest::newRow("defaults, aliases ticked")
        << QVariant() << defaults << QStringList{"cwlAliases.dat"}
        << QStringList{":/completion/amsmath.cwl", ":/completion/cwlAliases.dat",
                       ":/completion/latex-document.cwl", ":/completion/latex-mathsymbols.cwl",
                       ":/completion/tex.cwl"};
    // The stored paths are looked up minding the case.
    QTest::newRow("stored in other case")
        << QVariant(QStringList{":/COMPLETION/TEX.CWL", ":/completion/amsmath.cwl"})
        << QStringList{"amsmath.cwl"} << QStringList{} << QStringList{":/completion/amsmath.cwl"};
    QTest::newRow("stored empty") << QVariant(QStringList()) << QStringList() << QStringList()
                                  << QStringList();
}

void TestDialogConfig::completionFiles()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, toggled);
    QFETCH(QStringList, written);
    if (stored.isValid())
        QSettings().setValue("completionFiles", stored);
    _dialog->show();
    auto *list = child<QListWidget>("completionListWidget");
    QStringList shownChecked;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        QCOMPARE(item->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        QCOMPARE(item->data(Qt::DecorationRole).toString(),
                 QStringLiteral(":/completion/") + item->text());
        if (item->checkState() == Qt::Checked)
            shownChecked << item->text();
        if (toggled.contains(item->text()))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QCOMPARE(shownChecked, checked);
    _dialog->save();
    QVERIFY(QSettings().contains("completionFiles"));
    QCOMPARE(QSettings().value("completionFiles").toStringList(), written);
}

void TestDialogConfig::fontFamilyOnlyWhenReplaced_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("theme font kept") << false;
    QTest::newRow("theme font replaced") << true;
}

void TestDialogConfig::fontFamilyOnlyWhenReplaced()
{
    QFETCH(bool, replace);
    QSettings().setValue("theme/fontFamily", QStringLiteral("Previous Family"));
    _dialog->show();
    auto *families = child<QComboBox>("comboBox_fontFamilly");
    auto *box = child<QCheckBox>("checkBox_replaceDefaultFont");
    QVERIFY(!families->isEnabled());
    QVERIFY(families->count() > 1);
    // The themes name Consolas, which resolves to the shipped font's family.
    const QFont normal = ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font();
    QCOMPARE(normal.family(), QStringLiteral("Consolas"));
    QCOMPARE(families->currentText(), QFontInfo(normal).family());
    QCOMPARE(families->currentText(), QStringLiteral("DejaVu Sans Mono"));
    box->setChecked(replace);
    QCOMPARE(families->isEnabled(), replace);
    const QString other = families->itemText(families->currentIndex() == 0 ? 1 : 0);
    families->setCurrentText(other);
    _dialog->save();
    QCOMPARE(QSettings().value("theme/replaceDefaultFont").toBool(), replace);
    QCOMPARE(QSettings().value("theme/fontFamily").toString(),
             replace ? other : QStringLiteral("Previous Family"));
    if (replace)
        QCOMPARE(ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).fontFamily(),
                 other);
    _dialog->show();
    QCOMPARE(box->isChecked(), replace);
    QCOMPARE(families->isEnabled(), replace);
}

void TestDialogConfig::themeAndPointSize()
{
    _dialog->show();
    const int size =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font().pointSize();
    QCOMPARE(child<QSpinBox>("spinBoxPointSize")->value(), size);
    child<QComboBox>("comboBox_themes")->setCurrentText(QStringLiteral("light"));
    child<QSpinBox>("spinBoxPointSize")->setValue(size + 3);
    _dialog->save();
    QCOMPARE(ConfigManager::Instance.currentTheme(), QStringLiteral("light"));
    QCOMPARE(QSettings().value("theme/theme").toString(), QStringLiteral("light"));
    QCOMPARE(QSettings().value("theme/pointSize").toInt(), size + 3);
    QCOMPARE(ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font().pointSize(),
             size + 3);
    // The main window's theme menu follows.
    QAction *light = nullptr;
    for (QAction *action : _window->findChildren<QAction *>()) {
        if (action->data().toString() == QLatin1String("light") && action->isCheckable())
            light = action;
    }
    QVERIFY(light);
    QVERIFY(light->isChecked());
    _dialog->show();
    QCOMPARE(child<QComboBox>("comboBox_themes")->currentText(), QStringLiteral("light"));
}

void TestDialogConfig::folderChoosers_data()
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

void TestDialogConfig::folderChoosers()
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
    line->setText(QStringLiteral("before"));
    QString titleSeen;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        titleSeen = dialog->windowTitle();
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder.path());
        QMetaObject::invokeMethod(dialog, "accept");
    });
    _dialog->findChild<QPushButton *>(button)->click();
    QCOMPARE(titleSeen, title);
    QCOMPARE(line->text(), accept ? folder.path() : QStringLiteral("before"));
    // Nothing is written before "Valider".
    QCOMPARE(QSettings().value("builder/latexPath").toString(), stored);
}

void TestDialogConfig::completionFolderOpensInTheFileBrowser()
{
    UrlCatcher catcher({QStringLiteral("file")});
    child<QPushButton>("OpenCustoCompletionFolderPushButton")->click();
    QCOMPARE(catcher.urls.count(), 1);
    QVERIFY(catcher.urls.first().isLocalFile());
    QCOMPARE(QDir(catcher.urls.first().toLocalFile()).absolutePath(),
             QDir(ConfigManager::Instance.completionLocation()).absolutePath());
}

void TestDialogConfig::returnInAFieldStartsNoChooser_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::newRow("latex path") << 3 << "lineEdit_latexPath";
    QTest::newRow("bibtex") << 3 << "lineEdit_bibtex";
    QTest::newRow("completion folder") << 4 << "CustomCompletionFolderLineEdit";
    QTest::newRow("svn path") << 5 << "lineEdit_svnPath";
}

void TestDialogConfig::returnInAFieldStartsNoChooser()
{
    QFETCH(int, page);
    QFETCH(QString, edit);
    UrlCatcher catcher({QStringLiteral("file")});
    _dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(_dialog));
    child<QListWidget>("listWidget")->setCurrentRow(page);
    auto *line = _dialog->findChild<QLineEdit *>(edit);
    QVERIFY(line);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), page);
    _dialog->activateWindow();
    line->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(line));
    // Any modal window that the key opens is noted and closed again.
    QString modalSeen;
    QTimer watcher;
    watcher.setInterval(0);
    connect(&watcher, &QTimer::timeout, [&]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modalSeen = modal->windowTitle();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watcher.start();
    QTest::keyClick(line, Qt::Key_Return);
    QTest::qWait(20);
    watcher.stop();
    QCOMPARE(modalSeen, QString());
    QCOMPARE(catcher.urls.count(), 0);
}

void TestDialogConfig::languageChangeSetsTheTextsAgain()
{
    _dialog->show();
    child<QLineEdit>("lineEdit_bibtex")->setText(QStringLiteral("mine"));
    child<QLabel>("label_7")->setText(QStringLiteral("changed"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(_dialog, &change);
    QCOMPARE(child<QLabel>("label_7")->text(), QStringLiteral("Langage"));
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(), QStringLiteral("bibtex %1"));
    QCOMPARE(child<QListWidget>("listWidget")->item(3)->text(), QStringLiteral("Compilation"));
    auto *commands = child<QTableWidget>("tableWidgetLatexCommands");
    auto *keys = child<QTableWidget>("tableWidget_keyBinding");
    QCOMPARE(commands->horizontalHeaderItem(0)->text(), QStringLiteral("Nom"));
    QCOMPARE(keys->horizontalHeaderItem(1)->text(), QStringLiteral("Raccourci"));
    // The tables' rows are data, not form texts.
    QCOMPARE(commands->rowCount(), ConfigManager::DefaultLatexCommands.count());
    _dialog->show();
    QCOMPARE(child<QLineEdit>("lineEdit_bibtex")->text(),
             QSettings().value("builder/bibtex").toString());
}

void TestDialogConfig::shortcutRows()
{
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
    QVERIFY(settings >= 0);
    QCOMPARE(keys.at(settings), QStringLiteral("Ctrl+P"));
    QCOMPARE(table->item(settings, 0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY(table->item(settings, 1)->flags() & Qt::ItemIsEditable);

    QVERIFY(names.contains(QStringLiteral("Compilation par défault")));
    QVERIFY(names.contains(QStringLiteral("Autre compilation")));
    // The build menu's compile actions are listed under their command names.
    QVERIFY(names.contains(QStringLiteral("XeLatex")));
    // No name, or the low priority: not listed.
    QVERIFY(!names.contains(QStringLiteral("Sans nom")));
    QVERIFY(!names.contains(QStringLiteral("Afficher automatiquement le pdf")));
    QStringList listedTexts;
    QStringList lowTexts;
    for (const QAction *action : _window->findChildren<QAction *>()) {
        if (action->priority() != QAction::LowPriority)
            listedTexts << action->text();
        else if (!action->text().isEmpty())
            lowTexts << action->text();
    }
    QVERIFY(!lowTexts.isEmpty());
    for (const QString &text : qAsConst(lowTexts)) {
        if (!listedTexts.contains(text))
            QVERIFY2(!names.contains(text), qPrintable(text));
    }
    // Every listed row names a real action of the window.
    int tree = 0;
    for (const QAction *action : _window->findChildren<QAction *>()) {
        if (!action->objectName().isEmpty() && action->priority() != QAction::LowPriority)
            ++tree;
    }
    int own = 0;
    for (const QAction *action : _window->actions()) {
        if (!action->objectName().isEmpty() && action->priority() != QAction::LowPriority)
            ++own;
    }
    QCOMPARE(table->rowCount(), tree + own);
}

void TestDialogConfig::actionInBothListsGetsTwoRows()
{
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
    QCOMPARE(table->item(first, 1)->text(), QStringLiteral("F9, Ctrl+F9"));
    table->item(first, 1)->setText(QStringLiteral("F5"));
    table->item(second, 1)->setText(QStringLiteral("F6"));
    _dialog->save();
    QCOMPARE(twice->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F6)});
    QCOMPARE(QSettings().value("shortcuts/actionTwice").toStringList(), QStringList{"F6"});
}

void TestDialogConfig::storingShortcuts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("two") << "Ctrl+S, F2"
                         << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_S),
                                                QKeySequence(Qt::Key_F2)}
                         << QStringList{"Ctrl+S", "F2"};
    QTest::newRow("one") << "Ctrl+Alt+S" << QList<QKeySequence>{QKeySequence("Ctrl+Alt+S")}
                         << QStringList{"Ctrl+Alt+S"};
    QTest::newRow("blanks trimmed")
        << "  F3 ,F4  " << QList<QKeySequence>{QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_F4)}
        << QStringList{"F3", "F4"};
    QTest::newRow("empty") << QString() << QList<QKeySequence>() << QStringList{QString()};
    // Texts that are no key sequence are stored as typed; the action gets what they parse to.
    const QKeySequence unknown(Qt::Key_unknown);
    QTest::newRow("comma key split")
        << "Ctrl+," << QList<QKeySequence>{unknown} << QStringList{"Ctrl+", QString()};
    QTest::newRow("not a key") << "nonsense" << QList<QKeySequence>{unknown}
                               << QStringList{"nonsense"};
}

void TestDialogConfig::storingShortcuts()
{
    QFETCH(QString, cell);
    QFETCH(QList<QKeySequence>, shortcuts);
    QFETCH(QStringList, stored);
    _dialog->show();
    const int row = shortcutRow(QStringLiteral("Enregistrer"));
    QVERIFY(row >= 0);
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    QCOMPARE(table->item(row, 1)->text(), QStringLiteral("Ctrl+S"));
    table->item(row, 1)->setText(cell);
    _dialog->save();
    QAction *save = _window->findChild<QAction *>(QStringLiteral("actionSave"));
    QList<QKeySequence> active = save->shortcuts();
    active.removeAll(QKeySequence());
    QCOMPARE(active, shortcuts);
    QCOMPARE(QSettings().value("shortcuts/actionSave").toStringList(), stored);
    // Rows left alone keep their shortcuts and are written too.
    QCOMPARE(QSettings().value("shortcuts/actionSettings").toStringList(), QStringList{"Ctrl+P"});
}

void TestDialogConfig::storedShortcutsSurviveTheLanguageChange()
{
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    table->item(shortcutRow(QStringLiteral("Enregistrer")), 1)->setText("Ctrl+Alt+S");
    child<QPushButton>("pushButton_saveAndQuit")->click();
    // The translation installed by the save resets the form texts of the window later.
    QCoreApplication::sendPostedEvents();
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(_window.get(), &change);
    QAction *save = _window->findChild<QAction *>(QStringLiteral("actionSave"));
    QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    _dialog->show();
    QCOMPARE(table->item(shortcutRow(QStringLiteral("Enregistrer")), 1)->text(),
             QStringLiteral("Ctrl+Alt+S"));
}

void TestDialogConfig::buildCommandShortcut()
{
    _dialog->show();
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    const int row = shortcutRow(QStringLiteral("XeLatex"));
    QVERIFY(row >= 0);
    table->item(row, 1)->setText(QStringLiteral("F6"));
    _dialog->save();
    QCOMPARE(QSettings().value("shortcuts/XeLatex").toStringList(), QStringList{"F6"});
    // The build menu is rebuilt from the settings by the change signal.
    QAction *xelatex = nullptr;
    for (QAction *action : _window->findChildren<QAction *>(QStringLiteral("XeLatex")))
        xelatex = action;
    QVERIFY(xelatex);
    QCOMPARE(xelatex->shortcut(), QKeySequence(Qt::Key_F6));
    // A second save after the rebuild reaches no deleted action.
    _dialog->save();
    _dialog->show();
    QCOMPARE(table->item(shortcutRow(QStringLiteral("XeLatex")), 1)->text(), QStringLiteral("F6"));
}

void TestDialogConfig::deletedActionIsLeftAlone()
{
    auto *gone = new QAction(QStringLiteral("Partie"), _window.get());
    gone->setObjectName(QStringLiteral("actionGone"));
    _dialog->show();
    const int row = shortcutRow(QStringLiteral("Partie"));
    QVERIFY(row >= 0);
    auto *table = child<QTableWidget>("tableWidget_keyBinding");
    table->item(row, 1)->setText(QStringLiteral("F10"));
    table->item(row + 1, 1)->setText(QStringLiteral("Ctrl+F10"));
    QAction *next = nullptr;
    // The row after it still belongs to its own action.
    const QString nextText = table->item(row + 1, 0)->text();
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

void TestDialogConfig::captureDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("cell");
    QTest::newRow("key then ok") << int(Qt::Key_F8) << false << true << "F8";
    QTest::newRow("ok without key") << 0 << false << true << "Ctrl+S, F2";
    QTest::newRow("clear then ok") << 0 << true << true << "";
    QTest::newRow("key then cancel") << int(Qt::Key_F8) << false << false << "Ctrl+S, F2";
}

void TestDialogConfig::captureDialog()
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
    whenModal<DialogKeySequence>([&](DialogKeySequence *capture) {
        parentSeen = capture->parentWidget();
        startShown = capture->text();
        QCOMPARE(capture->keySequence().count(), 2);
        if (key)
            QTest::keyClick(capture, Qt::Key(key));
        if (clear)
            capture->findChild<QPushButton *>(QStringLiteral("pushButtonClear"))->click();
        accept ? capture->accept() : capture->reject();
    });
    emit table->itemClicked(table->item(row, 1));
    QCOMPARE(parentSeen, _dialog);
    QCOMPARE(startShown, QStringLiteral("Ctrl+S, F2"));
    QCOMPARE(table->item(row, 1)->text(), cell);
    QCOMPARE(_dialog->findChildren<DialogKeySequence *>().count(), 0);
    _dialog->save();
    QAction *save = _window->findChild<QAction *>(QStringLiteral("actionSave"));
    QCOMPARE(save->shortcuts().count(), cell.isEmpty() ? 0 : cell.count(QLatin1Char(',')) + 1);
}

void TestDialogConfig::clickInTheActionColumnOpensNothing()
{
    _dialog->show();
    bool opened = false;
    QTimer guard;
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
    QTableWidgetItem loose(QStringLiteral("F1"));
    _dialog->configureShortCut(&loose);
    QTest::qWait(20);
    QVERIFY(!opened);
    QCOMPARE(table->item(row, 1)->text(), before);
}

QTEST_MAIN(TestDialogConfig)
#include "tst_dialogconfig.moc"

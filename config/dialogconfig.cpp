#include "dialogconfig.h"
#include "ui_dialogconfig.h"

#include "configmanager.h"
#include "dialogaddlatexcommand.h"

#include <app/mainwindow.h>
#include <platform/fileurl.h>
#include <platform/texsearch.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSettings>

namespace {
QTableWidgetItem *commandItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

void store(const QString &key, const QVariant &value)
{
    QSettings().setValue(key, value);
}

QVariant stored(const QString &key, const QVariant &defaultValue = QVariant())
{
    return QSettings().value(key, defaultValue);
}
} // namespace

DialogConfig::DialogConfig(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogConfig)
    , _mainWindow(qobject_cast<MainWindow *>(parent))
{
    ui->setupUi(this);

    connect(ui->pushButton_saveAndQuit, &QPushButton::clicked, this, &DialogConfig::saveAndClose);
    connect(ui->pushButton_quit, &QPushButton::clicked, this, &DialogConfig::close);
    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &DialogConfig::changePage);
    connect(ui->checkBox_replaceDefaultFont, &QCheckBox::toggled, ui->comboBox_fontFamilly,
            &QWidget::setEnabled);
    connect(ui->tableWidget_keyBinding, &QTableWidget::itemClicked, this,
            &DialogConfig::configureShortCut);
    connect(ui->pushButton_addLatex, &QPushButton::clicked, this, &DialogConfig::addNewCommand);
    connect(ui->tableWidgetLatexCommands, &QTableWidget::itemSelectionChanged, this,
            &DialogConfig::onCurrentLatexCommandChanged);
    connect(ui->pushButton_removeLatex, &QPushButton::clicked, this,
            &DialogConfig::deleteSelectedLatex);
    connect(ui->pushButton_browseLatexPath, &QPushButton::clicked, this,
            &DialogConfig::selectBinDirectory);
    connect(ui->pushButton_svnPath, &QPushButton::clicked, this, &DialogConfig::selectSvnDirectory);
    connect(ui->OpenCustoCompletionFolderPushButton, &QPushButton::clicked, this,
            &DialogConfig::openCustoCompletionFolder);

    ui->listWidget->setCurrentRow(0);
    setHeaderTexts();

    // Filled once: reopening the dialog keeps the last choice of language and dictionary.
    fillLanguages();
    fillDictionaries();
}

DialogConfig::~DialogConfig()
{
    delete ui;
}

void DialogConfig::fillLanguages()
{
    const QString language = stored(QStringLiteral("language")).toString();
    const QStringList languages = ConfigManager::Instance.languagesList();
    for (const QString &code : languages) {
        ui->comboBoxLanguages->addItem(code);
        if (code.compare(language, Qt::CaseInsensitive) == 0)
            ui->comboBoxLanguages->setCurrentIndex(ui->comboBoxLanguages->count() - 1);
    }
}

void DialogConfig::fillDictionaries()
{
    const QStringList dictionaries = ConfigManager::Instance.dictionaryList();
    QString wanted = stored(QStringLiteral("defaultDictionary")).toString();
    if (!dictionaries.contains(wanted))
        wanted = ConfigManager::NoDictionaryEntry;
    for (const QString &dictionary : dictionaries) {
        ui->comboBoxDictionary->addItem(dictionary);
        if (dictionary.compare(wanted, Qt::CaseInsensitive) == 0)
            ui->comboBoxDictionary->setCurrentIndex(ui->comboBoxDictionary->count() - 1);
    }
}

void DialogConfig::show()
{
    fillShortcutTable();

    ui->checkBox_enableSvn->setChecked(stored(QStringLiteral("svn/enable"), true).toBool());
    ui->lineEdit_svnPath->setText(stored(QStringLiteral("svn/path"), QString()).toString());
    ui->checkBoxOpenLastSessionAtStartup->setChecked(
        stored(QStringLiteral("openLastSessionAtStartup"), true).toBool());
    ui->spinBoxAutoSaveDuration->setValue(
        stored(QStringLiteral("autoSaveDuration"), 40000).toInt() / 1000);
    ui->checkBoxHideAuxFiles->setChecked(
        stored(QStringLiteral("builder/hideAuxFiles"), true).toBool());
    _defaultLatex = stored(QStringLiteral("builder/defaultLatex"), QString()).toString();
    ui->lineEdit_bibtex->setText(stored(QStringLiteral("builder/bibtex"), QString()).toString());
    ui->lineEdit_latexPath->setText(
        stored(QStringLiteral("builder/latexPath"), QString()).toString());

    fillLatexCommands();
    updateComboboxDefaultLatex();

    ui->checkBoxLineWrapped->setChecked(stored(QStringLiteral("lineWrapped"), true).toBool());
    ui->checkBoxDollarAuto->setChecked(stored(QStringLiteral("dollarAuto"), true).toBool());
    // Also enables or disables the font family list through its connection.
    ui->checkBox_replaceDefaultFont->setChecked(
        stored(QStringLiteral("theme/replaceDefaultFont"), false).toBool());
    ui->checkBoxBlockChangeMarker->setChecked(
        stored(QStringLiteral("blockChangeMarkerEnable"), true).toBool());

    const QFont font = ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font();
    ui->comboBox_fontFamilly->clear();
    const QStringList families = QFontDatabase().families();
    for (const QString &family : families) {
        ui->comboBox_fontFamilly->addItem(family);
        if (family.compare(font.family(), Qt::CaseInsensitive) == 0)
            ui->comboBox_fontFamilly->setCurrentIndex(ui->comboBox_fontFamilly->count() - 1);
    }
    // A family that the system lacks is shown through the font it is substituted with.
    if (!families.contains(font.family(), Qt::CaseInsensitive)) {
        const int resolved =
            ui->comboBox_fontFamilly->findText(QFontInfo(font).family(), Qt::MatchFixedString);
        if (resolved >= 0)
            ui->comboBox_fontFamilly->setCurrentIndex(resolved);
    }

    ui->comboBox_themes->clear();
    const QString currentTheme = ConfigManager::Instance.currentTheme();
    const QStringList themes = ConfigManager::Instance.themeList();
    for (const QString &theme : themes) {
        ui->comboBox_themes->addItem(theme);
        if (theme.compare(currentTheme, Qt::CaseInsensitive) == 0)
            ui->comboBox_themes->setCurrentIndex(ui->comboBox_themes->count() - 1);
    }

    ui->spinBoxPointSize->setValue(font.pointSize());
    ui->spinBoxTabWidth->setValue(stored(QStringLiteral("tabWidth"), 4).toInt());
    ui->checkBoxIndentationUsingSpace->setChecked(
        stored(QStringLiteral("spaceIndentation"), true).toBool());

    setHeaderTexts();
    fillCompletionFiles();
    ui->CustomCompletionFolderLineEdit->setText(ConfigManager::Instance.completionLocation());

    QDialog::show();
}

void DialogConfig::fillLatexCommands()
{
    QTableWidget *table = ui->tableWidgetLatexCommands;
    table->clear();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QStringList names = stored(QStringLiteral("builder/latexCommandNames")).toStringList();
    const QStringList commands = stored(QStringLiteral("builder/latexCommands")).toStringList();
    table->setRowCount(commands.count());
    for (int row = 0; row < commands.count(); ++row) {
        table->setItem(row, 0, commandItem(names.value(row), true));
        table->setItem(row, 1, commandItem(commands.at(row), true));
    }
}

void DialogConfig::fillCompletionFiles()
{
    ui->completionListWidget->clear();
    const QStringList selected = ConfigManager::Instance.completionFiles();
    const QStringList files =
        QDir(QStringLiteral(":/completion")).entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        const QString path = QStringLiteral(":/completion/") + file;
        auto *item = new QListWidgetItem(file);
        item->setData(Qt::DecorationRole, path);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(selected.contains(path) ? Qt::Checked : Qt::Unchecked);
        ui->completionListWidget->addItem(item);
    }
}

void DialogConfig::setHeaderTexts()
{
    ui->tableWidgetLatexCommands->setHorizontalHeaderLabels({tr("Nom"), tr("Commande")});
    ui->tableWidget_keyBinding->setHorizontalHeaderLabels({tr("Action"), tr("Raccourci")});
}

void DialogConfig::save()
{
    store(QStringLiteral("svn/enable"), ui->checkBox_enableSvn->isChecked());
    store(QStringLiteral("svn/path"), ui->lineEdit_svnPath->text());

    store(QStringLiteral("builder/hideAuxFiles"), ui->checkBoxHideAuxFiles->isChecked());
    store(QStringLiteral("builder/bibtex"), ui->lineEdit_bibtex->text());
    store(QStringLiteral("builder/latexPath"), ui->lineEdit_latexPath->text());
    store(QStringLiteral("builder/defaultLatex"), ui->comboBoxDefaultLatex->currentText());

    QStringList names;
    QStringList commands;
    const QTableWidget *table = ui->tableWidgetLatexCommands;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *name = table->item(row, 0);
        const QTableWidgetItem *command = table->item(row, 1);
        names << (name ? name->text() : QString());
        commands << (command ? command->text() : QString());
    }
    store(QStringLiteral("builder/latexCommandNames"), names);
    store(QStringLiteral("builder/latexCommands"), commands);

    store(QStringLiteral("openLastSessionAtStartup"),
          ui->checkBoxOpenLastSessionAtStartup->isChecked());
    store(QStringLiteral("language"), ui->comboBoxLanguages->currentText());
    ConfigManager::Instance.applyTranslation();
    store(QStringLiteral("defaultDictionary"), ui->comboBoxDictionary->currentText());
    store(QStringLiteral("autoSaveDuration"), ui->spinBoxAutoSaveDuration->value() * 1000);
    store(QStringLiteral("lineWrapped"), ui->checkBoxLineWrapped->isChecked());
    store(QStringLiteral("dollarAuto"), ui->checkBoxDollarAuto->isChecked());

    const bool replaceFont = ui->checkBox_replaceDefaultFont->isChecked();
    ConfigManager::Instance.setReplaceDefaultFont(replaceFont);
    if (_mainWindow)
        _mainWindow->setTheme(ui->comboBox_themes->currentText());
    else
        ConfigManager::Instance.loadTheme(ui->comboBox_themes->currentText());
    ConfigManager::Instance.setPointSize(ui->spinBoxPointSize->value());
    if (replaceFont)
        ConfigManager::Instance.setFontFamily(ui->comboBox_fontFamilly->currentText());

    store(QStringLiteral("spaceIndentation"), ui->checkBoxIndentationUsingSpace->isChecked());
    store(QStringLiteral("tabWidth"), ui->spinBoxTabWidth->value());
    emit ConfigManager::Instance.tabWidthChanged();
    store(QStringLiteral("blockChangeMarkerEnable"), ui->checkBoxBlockChangeMarker->isChecked());

    storeShortcuts();

    QStringList completionFiles;
    for (int row = 0; row < ui->completionListWidget->count(); ++row) {
        const QListWidgetItem *item = ui->completionListWidget->item(row);
        if (item->checkState() == Qt::Checked)
            completionFiles << item->data(Qt::DecorationRole).toString();
    }
    store(QStringLiteral("completionFiles"), completionFiles);

    emit ConfigManager::Instance.changed();
}

void DialogConfig::saveAndClose()
{
    save();
    accept();
}

void DialogConfig::changePage(int row)
{
    ui->stackedWidget->setCurrentIndex(row);
}

void DialogConfig::updateComboboxDefaultLatex()
{
    QComboBox *combo = ui->comboBoxDefaultLatex;
    combo->clear();
    bool found = false;
    const QTableWidget *table = ui->tableWidgetLatexCommands;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, 0);
        const QString name = item ? item->text() : QString();
        combo->addItem(name);
        if (name == _defaultLatex) {
            combo->setCurrentIndex(combo->count() - 1);
            found = true;
        }
    }
    if (!found)
        _defaultLatex = combo->currentText();
}

void DialogConfig::addNewCommand()
{
    DialogAddLatexCommand dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty() || dialog.command().isEmpty())
        return;
    QTableWidget *table = ui->tableWidgetLatexCommands;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, commandItem(dialog.name(), false));
    table->setItem(row, 1, commandItem(dialog.command(), false));
    onCurrentLatexCommandChanged();
    updateComboboxDefaultLatex();
}

void DialogConfig::onCurrentLatexCommandChanged()
{
    const QTableWidget *table = ui->tableWidgetLatexCommands;
    ui->pushButton_removeLatex->setEnabled(table->rowCount() >= 2 &&
                                           !table->selectedItems().isEmpty());
}

void DialogConfig::deleteSelectedLatex()
{
    const QList<QTableWidgetItem *> selected = ui->tableWidgetLatexCommands->selectedItems();
    if (selected.isEmpty())
        return;
    ui->tableWidgetLatexCommands->removeRow(selected.first()->row());
    updateComboboxDefaultLatex();
}

void DialogConfig::selectBinDirectory()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Executables Latex"),
                                                             Platform::programFilesFolder());
    if (!folder.isEmpty())
        ui->lineEdit_latexPath->setText(folder);
}

void DialogConfig::selectSvnDirectory()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Executables Svn"),
                                                             Platform::programFilesFolder());
    if (!folder.isEmpty())
        ui->lineEdit_svnPath->setText(folder);
}

void DialogConfig::openCustoCompletionFolder()
{
    QDesktopServices::openUrl(Platform::localFileUrl(ConfigManager::Instance.completionLocation()));
}

void DialogConfig::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setHeaderTexts();
        return;
    }
    QDialog::changeEvent(event);
}

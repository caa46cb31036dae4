/*
 * Puts the main window together and routes what the user does in it. The constructor places the
 * tab bar and one content widget in a vertical layout, wires the actions to this window or
 * straight to the FileManager singleton, builds the menus and may then restore the last session. A
 * tab change arrives in onCurrentFileChanged(), which swaps the content widget and refreshes the
 * title, the status bar and the compile action. Toggles, shortcuts and geometry come from
 * QSettings, while the compile and macro menus are rebuilt when ConfigManager or MacroEngine
 * reports a change. The order of the constructor's steps matters, because later ones use the
 * widgets and menus that earlier ones made.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "dialogabout.h"
#include "filemanager.h"
#include "widgetempty.h"
#include "widgetfile.h"
#include "widgetstatusbar.h"
#include "widgettab.h"

#include <config/configmanager.h>
#include <config/dialogconfig.h>
#include <document/file.h>
#include <document/tracelog.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <online/dialogsendfeedback.h>
#include <online/updatechecker.h>
#include <pdf/widgetpdfviewer.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

// _widgetEmpty is created without a parent because it moves in and out of the layout; the
// destructor deals with the case where nobody owns it.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , _dialogConfig(new DialogConfig(this))
    , _widgetEmpty(new WidgetEmpty)
{
    traceLog(QStringLiteral("MainWindow: setupUi"));
    ui->setupUi(this);
    ui->actionCheckGrammar->setVisible(false);

    traceLog(QStringLiteral("MainWindow: ConfigManager::Instance.setMainWindow(this)"));
    ConfigManager::Instance.setMainWindow(this);
    traceLog(QStringLiteral("MainWindow: FileManager::Instance.setMainWindow(this)"));
    FileManager::Instance.setMainWindow(this);

    _widgetTab = new WidgetTab;
    connect(_widgetTab, &WidgetTab::currentChanged, this, &MainWindow::onCurrentFileChanged);
    connect(_widgetTab, &WidgetTab::tabCloseRequested, this,
            [this](int index) { closeTab(index); });
    connect(_widgetTab, &WidgetTab::newTabRequested, this, &MainWindow::newFile);

    // From here on the layout holds the tab bar at index 0 and one content widget at index 1.
    // detachCentralWidget() relies on exactly this order, so nothing may be inserted between the
    // two.
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->addWidget(_widgetTab);
    ui->verticalLayout->addWidget(_widgetEmpty);
    connect(_widgetEmpty, &WidgetEmpty::mouseDoubleClick, this, &MainWindow::newFile);

    _statusBar = new WidgetStatusBar(this);
    QSettings settings;
    // The three toggles take their stored state before connectActions() runs. setChecked() emits
    // toggled(), and at this point the handlers in FileManager and ConfigManager are not connected
    // yet, so restoring a value does not count as the user changing it. Without a stored value,
    // synchronisation is on and the other two are off.
    ui->actionLinkSync->setChecked(
        settings.value(QStringLiteral("pdfSynchronized"), true).toBool());
    _statusBar->setLinkSyncAction(ui->actionLinkSync);
    ui->actionPdfViewerInItsOwnWidget->setChecked(
        settings.value(QStringLiteral("pdfViewerItsOwnWidget"), false).toBool());
    _statusBar->setPdfViewerWidgetAction(ui->actionPdfViewerInItsOwnWidget);
    ui->actionSplitEditor->setChecked(
        settings.value(QStringLiteral("splitEditor"), false).toBool());
    _statusBar->setSplitEditorAction(ui->actionSplitEditor);
    setStatusBar(_statusBar);

    FileManager *files = &FileManager::Instance;
    connect(files, QOverload<bool>::of(&FileManager::currentFileModified), this,
            &MainWindow::setWindowModified);
    connect(files, &FileManager::cursorPositionChanged, _statusBar,
            &WidgetStatusBar::cursorPositionChanged);
    connect(files, &FileManager::messageFromCurrentFile, _statusBar,
            &WidgetStatusBar::showTemporaryMessage);
    // A lambda is used because open() is overloaded and its second form has default arguments,
    // which a direct connection to the slot could not fill in.
    connect(files, &FileManager::requestOpenFile, this,
            [this](const QString &filename) { open(filename); });

    // The destructor writes this rectangle under "mainwindow/geometry", which is the same key as
    // "geometry" inside this group. On a first start there is none and the form's own size stays.
    settings.beginGroup(QStringLiteral("mainwindow"));
    if (settings.contains(QStringLiteral("geometry")))
        setGeometry(settings.value(QStringLiteral("geometry")).toRect());
    // The same settings object is read again below for "openLastSessionAtStartup". With the group
    // still open, that would look for "mainwindow/openLastSessionAtStartup" and always get the
    // default.
    settings.endGroup();

    // Needs _statusBar, whose initTheme() it calls, so it cannot move above the creation of the
    // status bar.
    applyThemeToWindow();

    traceLog(QStringLiteral("MainWindow: connect actions"));
    connectActions();
    connect(files, QOverload<QString>::of(&FileManager::filenameChanged), this,
            &MainWindow::onFilenameChanged);
    connect(&ConfigManager::Instance, &ConfigManager::versionIsOutdated, this,
            &MainWindow::addUpdateMenu);

    traceLog(QStringLiteral("MainWindow: create reopen"));
    createReopenWithEncodingMenu();
    traceLog(QStringLiteral("MainWindow: create themes menu"));
    createThemesMenu();
    traceLog(QStringLiteral("MainWindow: createLastOpenedFilesMenu()"));
    createLastOpenedFilesMenu();
    traceLog(QStringLiteral("MainWindow: init shortcuts"));
    applyStoredShortcuts();
    traceLog(QStringLiteral("MainWindow: initMacrosMenu()"));
    initMacrosMenu();
    connect(&MacroEngine::Instance, &MacroEngine::changed, this, &MainWindow::initMacrosMenu);
    traceLog(QStringLiteral("MainWindow: initBuildMenu()"));
    initBuildMenu();
    connect(&ConfigManager::Instance, &ConfigManager::changed, this, &MainWindow::initBuildMenu);

    setAcceptDrops(true);

    // Restoring comes last because open() already needs the tab bar, the status bar and the
    // recent-files menu, and each tab change runs onCurrentFileChanged().
    if (settings.value(QStringLiteral("openLastSessionAtStartup"), true).toBool()) {
        traceLog(QStringLiteral("MainWindow: openLastSession()"));
        openLastSession();
    }
}

MainWindow::~MainWindow()
{
    QSettings settings;
    settings.setValue(QStringLiteral("mainwindow/geometry"), geometry());
    if (QWidget *pdfWindow = FileManager::Instance.pdfViewerWrapper())
        settings.setValue(QStringLiteral("pdfViewerWrapper/geometry"), pdfWindow->geometry());
    // The singleton outlives this window, so its pointer is cleared; the test leaves it alone if
    // another window has registered since.
    if (FileManager::Instance.mainWindow() == this)
        FileManager::Instance.setMainWindow(nullptr);
    // A document still open belongs to the document list, not to the window's widget tree.
    detachCentralWidget();
    // After the detach above, the empty-state widget has no parent whether or not it was the one
    // on display, and Qt would not free it. If something else has adopted it, that parent deletes
    // it.
    if (!_widgetEmpty->parent())
        delete _widgetEmpty;
    // initMacrosMenu() creates the menu without a parent, and a menu bar does not take ownership
    // of a menu inserted into it, so it is deleted by hand. The result may be null, which delete
    // accepts.
    delete macrosMenu();
    delete ui;
}

// Must run once only: connect() does not filter duplicates here, so a second call would make each
// action fire its slot twice. The entries of the menus built in code are not wired here but where
// they are created.
void MainWindow::connectActions()
{
    FileManager *files = &FileManager::Instance;
    ConfigManager *config = &ConfigManager::Instance;
    connect(ui->actionOpen, &QAction::triggered, this, QOverload<>::of(&MainWindow::open));
    connect(ui->actionSaveAs, &QAction::triggered, files, &FileManager::saveAs);
    connect(ui->actionSave, &QAction::triggered, files, &FileManager::save);
    // The compile action and the entries made by initBuildMenu() trigger the same slot, and both
    // carry the command name in data().
    connect(ui->actionDefaultCommandLatex, &QAction::triggered, files, &FileManager::builTex);
    connect(ui->actionNouveau, &QAction::triggered, this, &MainWindow::newFile);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::close);
    connect(ui->actionUndo, &QAction::triggered, files, &FileManager::undo);
    connect(ui->actionRedo, &QAction::triggered, files, &FileManager::redo);
    connect(ui->actionCut, &QAction::triggered, files, &FileManager::cut);
    connect(ui->actionCopy, &QAction::triggered, files, &FileManager::copy);
    connect(ui->actionPaste, &QAction::triggered, files, &FileManager::paste);
    connect(ui->actionFindReplace, &QAction::triggered, files, &FileManager::openFindReplaceWidget);
    connect(ui->actionView, &QAction::triggered, files, &FileManager::jumpToPdfFromSource);
    _dialogAbout = new DialogAbout(this);
    connect(ui->actionAbout, &QAction::triggered, _dialogAbout, &DialogAbout::show);
    connect(ui->actionSettings, &QAction::triggered, _dialogConfig, &DialogConfig::show);
    connect(_dialogConfig, &QDialog::accepted, files, &FileManager::rehighlight);
    connect(ui->actionOpenConfigFolder, &QAction::triggered, config,
            &ConfigManager::openThemeFolder);
    connect(ui->actionDeleteLastOpenFiles, &QAction::triggered, this, &MainWindow::clearLastOpened);
    connect(ui->actionBibtex, &QAction::triggered, files, &FileManager::bibtex);
    // The toggle goes to two receivers: FileManager for the open documents and ConfigManager for
    // the configuration. The separate PDF viewer toggle below is wired the same way.
    connect(ui->actionLinkSync, &QAction::toggled, files, &FileManager::setPdfSynchronized);
    connect(ui->actionLinkSync, &QAction::toggled, config, &ConfigManager::setPdfSynchronized);
    connect(ui->actionOpenLastSession, &QAction::triggered, this, &MainWindow::openLastSession);
    connect(ui->actionClean, &QAction::triggered, files, &FileManager::clean);
    connect(ui->actionPdfViewerInItsOwnWidget, &QAction::toggled, files,
            &FileManager::setPdfViewerInItsOwnWidget);
    connect(ui->actionPdfViewerInItsOwnWidget, &QAction::toggled, config,
            &ConfigManager::setPdfViewerInItsOwnWidget);
    connect(ui->actionSplitEditor, &QAction::toggled, files, &FileManager::splitEditor);
    // Lets actionByRole() find this action by a fixed word instead of by its object name or its
    // translated text.
    ui->actionSplitEditor->setProperty("role", QStringLiteral("splitEditor"));
    connect(ui->actionOpenPdf, &QAction::triggered, files, &FileManager::openCurrentPdf);
    connect(ui->actionSaveWithUTF8, &QAction::triggered, this, &MainWindow::setUtf8);
    connect(ui->actionSaveWithOtherEncoding, &QAction::triggered, this,
            &MainWindow::setOtherEncoding);
    connect(ui->actionTexDirProgram, &QAction::triggered, this, &MainWindow::insertTexDirProgram);
    connect(ui->actionTexDirEncoding, &QAction::triggered, this, &MainWindow::insertTexDirEncoding);
    connect(ui->actionTexDirSpellChecker, &QAction::triggered, this,
            &MainWindow::insertTexDirSpellCheck);
    connect(ui->actionTexDirRoot, &QAction::triggered, this, &MainWindow::insertTexDirRoot);
    connect(ui->actionComment, &QAction::triggered, files, &FileManager::comment);
    connect(ui->actionUncomment, &QAction::triggered, files, &FileManager::uncomment);
    connect(ui->actionToggleComment, &QAction::triggered, files, &FileManager::toggleComment);
    connect(ui->actionSendFeedback, &QAction::triggered, this, &MainWindow::openSendFeedbackDialog);
}

// The suffix is what follows the last dot, so "ch.1.tex" counts and "notes.tex.bak" does not. It
// is compared as written, without changing its case.
bool MainWindow::isLatexFile(const QString &filename)
{
    const QString suffix = QFileInfo(filename).suffix();
    return suffix == QLatin1String("tex") || suffix == QLatin1String("bib");
}

// The suffix is lowered first, so "Photo.JPG" counts as "jpg".
bool MainWindow::isImageFile(const QString &filename)
{
    const QString suffix = QFileInfo(filename).suffix().toLower();
    return suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpg") ||
           suffix == QLatin1String("png");
}

// Searches the window's whole object tree and returns the first match, or null. An action without
// the property yields an empty string, so an empty role would match the first of those.
QAction *MainWindow::actionByRole(const QString &role) const
{
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->property("role").toString() == role)
            return action;
    }
    return nullptr;
}

// The test is on whether data was set at all, not on its content: an action whose data is an empty
// string returns that empty string and not its text.
QString MainWindow::actionKey(const QAction *action)
{
    const QVariant data = action->data();
    return data.isValid() ? data.toString() : action->text();
}

// Null until initMacrosMenu() has run. The action is held in a QPointer, so it also reads as null
// once the menu, and its action with it, has been deleted.
QMenu *MainWindow::macrosMenu() const
{
    return _macrosMenuAction ? _macrosMenuAction->menu() : nullptr;
}

// Returns true only if something was opened or inserted, which dropEvent() uses to accept or
// ignore the drop. LaTeX files take precedence: dropping main.tex together with plot.png opens
// main.tex and leaves the image out. Images alone are inserted into the current document, so
// without one nothing happens and the result is false.
bool MainWindow::handleMimeData(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    QStringList latexFiles;
    QStringList images;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        // A URL that is not a local file gives an empty path, which matches neither list and is
        // skipped.
        const QString path = url.toLocalFile();
        if (isLatexFile(path))
            latexFiles.append(path);
        else if (isImageFile(path))
            images.append(path);
    }
    if (!latexFiles.isEmpty()) {
        for (const QString &path : qAsConst(latexFiles))
            open(path);
        return true;
    }
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (images.isEmpty() || !current)
        return false;
    for (const QString &path : qAsConst(images))
        current->widgetTextEdit()->insertFile(path);
    return true;
}

// One usable file among the URLs is enough to accept the drag; handleMimeData() sorts the whole
// list when the drop comes.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls) {
            const QString path = url.toLocalFile();
            if (isLatexFile(path) || isImageFile(path)) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    event->ignore();
}

// Qt sends move events only after the enter event was accepted, so the file types are not tested
// again.
void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (handleMimeData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base call has to come first: it is what dispatches a language change to changeEvent(), where
// retranslateUi() runs. Applied any earlier, the stored shortcuts would be overwritten by the
// form's defaults.
bool MainWindow::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    // The form's texts have just set the default shortcuts again.
    if (event->type() == QEvent::LanguageChange)
        applyStoredShortcuts();
    return result;
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form's text step resets the compile action to its placeholder text.
        updateDefaultCommandAction(FileManager::Instance.currentWidgetFile());
        return;
    }
    // This event arrives both when the window gains and when it loses activation; isActiveWindow()
    // keeps the check to the moment the user comes back, when another program may have changed the
    // file.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FileManager::Instance.checkCurrentFileSystemChanges();
        return;
    }
    QMainWindow::changeEvent(event);
}

// Takes the content widget out from under the tab bar without deleting it, since open documents
// are kept while other tabs are shown. It may be called twice in a row, as when closeTab()
// detaches and the tab change then does so again: the second call finds only the tab bar and
// returns.
void MainWindow::detachCentralWidget()
{
    QLayout *layout = ui->verticalLayout;
    if (layout->count() < 2)
        return;
    QLayoutItem *item = layout->itemAt(1);
    QWidget *widget = item->widget();
    // removeItem() hands the layout item to the caller, so it is deleted here. That frees only the
    // wrapper, not the widget, which is why the widget was fetched beforehand.
    layout->removeItem(item);
    delete item;
    if (widget)
        widget->setParent(nullptr);
}

// A null argument means that no document is left, and the empty-state widget takes the place. The
// old widget is detached first, so that the layout never holds two content widgets. setCurrent()
// must come before the later steps, because setWindowModified() and the file check ask FileManager
// for the current document.
void MainWindow::onCurrentFileChanged(WidgetFile *widgetFile)
{
    detachCentralWidget();
    FileManager::Instance.setCurrent(widgetFile);
    if (!widgetFile) {
        ui->verticalLayout->addWidget(_widgetEmpty);
        _widgetEmpty->show();
        _statusBar->updateButtons();
        return;
    }
    ui->verticalLayout->addWidget(widgetFile);
    // Clearing a widget's parent hides it, so each return to the layout needs an explicit show();
    // the same holds for the empty-state widget above.
    widgetFile->show();
    widgetFile->widgetTextEdit()->setFocus();
    _statusBar->updateButtons();
    updateDefaultCommandAction(widgetFile);
    setWindowModified(widgetFile->file()->isModified());
    setWindowFilePath(widgetFile->file()->getFilename());
    FileManager::Instance.checkCurrentFileSystemChanges();
}

// The argument only makes the slot fit the signal. The star is decided from the current document
// itself, so the title is right whichever caller runs it: "intro.tex" becomes "intro.tex* -
// vellumora" while there are unsaved changes.
void MainWindow::setWindowModified(bool modified)
{
    Q_UNUSED(modified)
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    QString title = _widgetTab->tabText(_widgetTab->currentIndex());
    if (current && current->file()->isModified())
        title += QLatin1Char('*');
    setWindowTitle(title + QStringLiteral(" - vellumora"));
}

void MainWindow::onFilenameChanged(QString filename)
{
    addFilenameToLastOpened(filename);
    setWindowTitle(_widgetTab->tabText(_widgetTab->currentIndex()) +
                   QStringLiteral(" - vellumora"));
}

void MainWindow::focus()
{
    activateWindow();
}

void MainWindow::openSendFeedbackDialog()
{
    // Not freed on closing: after OK it waits for the answer and frees itself.
    auto *dialog = new DialogSendFeedback(this);
    dialog->exec();
}

// Runs at start-up and from setTheme(), and reads the formats of the theme that ConfigManager has
// loaded at that moment. The window background is that of the line-number format.
void MainWindow::applyThemeToWindow()
{
    const QTextCharFormat format =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("line-number"));
    QPalette windowPalette = palette();
    const QColor background = format.background().color();
    windowPalette.setBrush(QPalette::Window, QBrush(background));
    setAutoFillBackground(true);
    setPalette(windowPalette);
    // The menu bar is drawn on that background: its text takes the theme's text colour, as the
    // style's own may be as dark as a dark theme's background.
    QPalette barPalette = windowPalette;
    const QBrush text =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).foreground();
    // A theme may define no colour for normal text. The brush then has no style, and the menu bar
    // keeps the palette it had instead of getting a meaningless colour.
    if (text.style() != Qt::NoBrush) {
        const QColor enabled = text.color();
        // Disabled entries get the midpoint between text and background, channel by channel: a
        // text value of 220 on a background value of 40 gives (220 + 40) / 2 = 130. This stays
        // readable but fainter on light and dark themes alike.
        const QColor disabled((enabled.red() + background.red()) / 2,
                              (enabled.green() + background.green()) / 2,
                              (enabled.blue() + background.blue()) / 2);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
            barPalette.setColor(QPalette::Active, role, enabled);
            barPalette.setColor(QPalette::Inactive, role, enabled);
            barPalette.setColor(QPalette::Disabled, role, disabled);
        }
    }
    menuBar()->setPalette(barPalette);
    FileManager::Instance.initTheme();
    _statusBar->initTheme();
}

// Stored shortcuts are keyed by the action's object name. An action without a stored entry keeps
// the default from the form, and one with empty text, such as a separator, is passed over.
void MainWindow::applyStoredShortcuts()
{
    const QList<QAction *> actions = findChildren<QAction *>();
    QSettings settings;
    settings.beginGroup(QStringLiteral("shortcuts"));
    for (QAction *action : actions) {
        if (action->text().isEmpty() || !settings.contains(action->objectName()))
            continue;
        action->setShortcuts(
            ConfigManager::keySequences(settings.value(action->objectName()).toStringList()));
    }
}

// The command is the stored default unless the document has a program directive naming a
// configured command. The match ignores case, but the directive's spelling is kept: with "xelatex"
// configured, "XeLaTeX" is accepted and shown as written. An unknown program leaves the default in
// place, and so does a null widgetFile.
void MainWindow::updateDefaultCommandAction(WidgetFile *widgetFile)
{
    QString name = QSettings().value(QStringLiteral("builder/defaultLatex")).toString();
    if (widgetFile) {
        const QMap<QString, QString> directives = widgetFile->file()->getTexDirectives();
        const QString program = directives.value(QStringLiteral("program"));
        if (directives.contains(QStringLiteral("program")) &&
            ConfigManager::Instance.latexCommandNames().contains(program, Qt::CaseInsensitive))
            name = program;
    }
    ui->actionDefaultCommandLatex->setText(name);
    ui->actionDefaultCommandLatex->setData(name);
}

void MainWindow::initBuildMenu()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("shortcuts"));
    // The entries have the menu as their parent, so clear() also deletes the old ones; no pointer
    // to them may be kept across a rebuild.
    ui->menuOtherBuilder->clear();
    const QStringList names = ConfigManager::Instance.latexCommandNames();
    for (const QString &name : names) {
        auto *action = new QAction(name, ui->menuOtherBuilder);
        // The command name serves as object name because applyStoredShortcuts() looks up shortcuts
        // by it; both places must use the same key.
        action->setObjectName(name);
        action->setData(name);
        action->setShortcuts(ConfigManager::keySequences(settings.value(name).toStringList()));
        ui->menuOtherBuilder->addAction(action);
        connect(action, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    }
    updateDefaultCommandAction(FileManager::Instance.currentWidgetFile());
}

// Rebuilds the menu from scratch on each MacroEngine change.
void MainWindow::initMacrosMenu()
{
    // The window's own action list still holds the entries of the previous macros menu, added by
    // addActions() below. They are removed first so that old macros do not linger there beside the
    // new ones.
    const QList<QAction *> previous = actions();
    for (QAction *action : previous)
        removeAction(action);
    if (_macrosMenuAction) {
        menuBar()->removeAction(_macrosMenuAction);
        // The menu may be the one whose entry is being handled.
        _macrosMenuAction->menu()->deleteLater();
    }
    auto *menu = new QMenu(tr("&Macros"));
    // The returned action belongs to the new menu and replaces the old pointer, so macrosMenu()
    // gives the new menu even while the old one still waits for its deferred deletion.
    _macrosMenuAction = menuBar()->insertMenu(ui->menuView->menuAction(), menu);
    MacroEngine::Instance.createMacrosMenu(menu);
    MacroEngine::Instance.createShortcuts(this);
    addActions(menu->actions());
}

// Turns a flat list into a menu with submenus, where target carries over from one entry to the
// next, so the order of the list matters. For instance "Western/ISO-8859-1" opens a submenu,
// "-/Windows-1252" adds to that same submenu, and a plain "UTF-8" goes back to the top menu. An
// entry whose codec part is empty becomes a separator in the menu then in use.
void MainWindow::createReopenWithEncodingMenu()
{
    QMenu *target = ui->menuReopenWithEncoding;
    for (const QString &entry : qAsConst(ConfigManager::Encodings)) {
        QString codec = entry;
        if (!entry.contains(QLatin1Char('/'))) {
            target = ui->menuReopenWithEncoding;
        } else {
            const QStringList parts = entry.split(QLatin1Char('/'));
            if (parts.first() != QLatin1String("-"))
                target = ui->menuReopenWithEncoding->addMenu(parts.first());
            codec = parts.value(1);
        }
        if (codec.isEmpty()) {
            target->addSeparator();
            continue;
        }
        auto *action = new QAction(codec, target);
        action->setData(codec);
        action->setPriority(QAction::LowPriority);
        target->addAction(action);
        connect(action, &QAction::triggered, this, &MainWindow::reopenWithEncoding);
    }
}

void MainWindow::createThemesMenu()
{
    // The themes go in front of the entry that the form puts last. The menu must therefore hold at
    // least one action here, as last() is not valid on an empty list.
    QAction *openFolder = ui->menuTh_me->actions().last();
    const QStringList themes = ConfigManager::Instance.themeList();
    for (const QString &theme : themes) {
        auto *action = new QAction(theme, ui->menuTh_me);
        action->setData(theme);
        action->setPriority(QAction::LowPriority);
        action->setCheckable(true);
        action->setChecked(theme == ConfigManager::Instance.currentTheme());
        ui->menuTh_me->insertAction(openFolder, action);
        connect(action, &QAction::triggered, this, &MainWindow::changeTheme);
    }
    ui->menuTh_me->insertSeparator(openFolder);
}

// Works only as the slot of a theme entry's signal; called directly, sender() is null and nothing
// changes.
void MainWindow::changeTheme()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        setTheme(actionKey(action));
}

void MainWindow::setTheme(const QString &name)
{
    // The entries are checkable but share no action group, so the ticks are set by hand. This also
    // restores the tick when the user clicks the current theme, which Qt has just unticked.
    const QList<QAction *> entries = ui->menuTh_me->actions();
    for (QAction *action : entries)
        action->setChecked(action->data().toString() == name);
    // Loading comes first because both following steps read the formats of the loaded theme.
    ConfigManager::Instance.loadTheme(name);
    applyThemeToWindow();
    FileManager::Instance.rehighlight();
}

void MainWindow::addUpdateMenu()
{
    auto *action = new QAction(tr("Mettre à jour Vellumora"), menuBar());
    menuBar()->addAction(action);
    connect(action, &QAction::triggered, this, &MainWindow::proposeUpdateDialog);
}

void MainWindow::proposeUpdateDialog()
{
    UpdateChecker::proposeUpdate(this);
}

// The main window's menus and actions: their order, texts, shortcuts and what they act on.
#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetempty.h>
#include <app/widgetfile.h>
#include <app/widgetstatusbar.h>
#include <app/widgettab.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <pdf/pdfsynchronizer.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>
#include <support/mainwindowfixture.h>
#include <support/testfiles.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include "pdf/latexfixture.h"

#include <cmath>
#include <functional>
#include <memory>

// Tells whether the action's signal reaches the expected receiver; disconnecting answers it.
using ConnectionCheck = std::function<bool(QAction *, MainWindow *)>;
// QTest stores the cells of a data table by meta type, so this declaration lets a check be a
// column in actionConnections_data() and be read back by QFETCH. It must stand at global scope,
// hence its place before the unnamed namespace.
Q_DECLARE_METATYPE(ConnectionCheck)

namespace {
// Builds a check for a receiver known when the table is filled. Receiver, signal and slot are
// captured by value because the check runs later, in actionConnections(), after the data function
// has returned.
template <typename Signal, typename Receiver, typename Slot>
ConnectionCheck reaches(Signal signal, Receiver *receiver, Slot slot)
{
    return [=](QAction *action, MainWindow *) {
        // QObject::disconnect() returns true only if it removed a connection, so the match is on
        // the exact signal, receiver and slot. A check that passes therefore uses the connection
        // up: from then on the action of that window no longer calls the slot.
        return QObject::disconnect(action, signal, receiver, slot);
    };
}

// Variant for slots of the window itself. The window is passed when the check runs, not captured
// here, so a table row holds no pointer to a window that may have been replaced by then.
template <typename Signal, typename Slot> ConnectionCheck reachesWindow(Signal signal, Slot slot)
{
    return [=](QAction *action, MainWindow *window) {
        return QObject::disconnect(action, signal, window, slot);
    };
}

// The menus listen to their actions too; none of the window's receivers may.
ConnectionCheck reachesNothing()
{
    // Here true means that no connection was found, the reverse of the two checks above. The
    // receivers have different classes, so the list type is spelled out to convert each of them to
    // a QObject pointer.
    return [](QAction *action, MainWindow *window) {
        for (QObject *receiver : std::initializer_list<QObject *>{window, &FileManager::Instance,
                                                                  &ConfigManager::Instance}) {
            // A null slot is a wildcard: it matches whatever slot of this receiver the signal is
            // connected to. One success is enough to fail the check. Connections to other
            // receivers, such as the menu that holds the action, are neither counted nor removed.
            if (QObject::disconnect(action, &QAction::triggered, receiver, nullptr) ||
                QObject::disconnect(action, &QAction::toggled, receiver, nullptr))
                return false;
        }
        return true;
    };
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test of its own: it fills the table for the slot of the same name, which then runs once
// for each row.
class TestMainWindowMenus : public MainWindowFixture
{
    Q_OBJECT
private slots:
    void menuBarOrder();
    void menus_data();
    void menus();
    void formActions_data();
    void formActions();
    void actionConnections_data();
    void actionConnections();
    void editingActions_data();
    void editingActions();
    void newDocumentAction();
    void actionRoles_data();
    void actionRoles();
    void toggleActions();
    void reopenWithEncodingMenu();
    void buildMenuFollowsTheSettings();
    void compileActionFollowsTheProgramDirective();
    void storedShortcuts();
    void keyedActionsIgnoreMnemonics_data();
    void keyedActionsIgnoreMnemonics();
    void languageChangeKeepsUserShortcuts();
};

// Checks the titles from left to right, then twice changes the menu bar at run time: once by
// rebuilding the macros menu, once by adding entries at its end.
void TestMainWindowMenus::menuBarOrder()
{
    QCOMPARE(menuBarTitles(_window->menuBar()),
             QStringList({"Fichier", "Edition", "Compiler", "&Macros", "View", "Pdf", "Aide"}));
    // A rebuilt macros menu keeps its place and does not pile up.
    emit MacroEngine::Instance.changed();
    // Index 3 lies between "Compiler" at 2 and "View" at 4. A rebuild that appended the new menu
    // at the end would fail here, and one that left the old menu in place would fail the count
    // below.
    QCOMPARE(menuBarTitles(_window->menuBar()).indexOf("&Macros"), 3);
    QCOMPARE(menuBarTitles(_window->menuBar()).count("&Macros"), 1);
    QVERIFY(_window->macrosMenu());
    // The macro entries reach the window, so their shortcuts work without opening the menu.
    QCOMPARE(_window->actions(), _window->macrosMenu()->actions());
    QCOMPARE(_window->macrosMenu()->actions().first()->text(),
             QString("Ouvrir l'éditeur de macros"));

    // The signal is sent twice and one entry is expected for each. Skipping the seven titles
    // checked at the top with mid(7) leaves just what the two calls appended.
    ConfigManager::Instance.signalVersionIsOutdated();
    ConfigManager::Instance.signalVersionIsOutdated();
    QCOMPARE(menuBarTitles(_window->menuBar()).mid(7),
             QStringList({"Mettre à jour Vellumora", "Mettre à jour Vellumora"}));
}

// Each row pairs the object name of a menu with its entries in order. In the expected lists "-" is
// a separator and "[...]" is an entry that opens a submenu; the others are the plain texts of
// actions.
void TestMainWindowMenus::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Fichier") << "menuFichier"
                             << QStringList{"Nouveau",
                                            "-",
                                            "Ouvrir",
                                            "[Ouvrir Récent]",
                                            "[Réouvrir avec l'encodage]",
                                            "Ouvrir les derniers documents",
                                            "-",
                                            "Enregistrer",
                                            "Enregistrer Sous",
                                            "[Enregistrer avec l'encodage]",
                                            "-",
                                            "[Directives Tex]",
                                            "-",
                                            "Préférences",
                                            "Quitter"};
    QTest::newRow("Edition") << "menuEdition"
                             << QStringList{"Annuler",
                                            "Refaire",
                                            "-",
                                            "Couper",
                                            "Copier",
                                            "Coller",
                                            "-",
                                            "Rechercher / Remplacer",
                                            "Commenter",
                                            "Décommenter",
                                            "Basculler Commentaire",
                                            "-",
                                            "Vérifier la grammaire"};
    QTest::newRow("Compiler") << "menuBuild"
                              << QStringList{"PdfLatex",
                                             "Bibtex",
                                             "Nettoyer",
                                             "-",
                                             "[Autre compilation]",
                                             "-",
                                             "Afficher automatiquement le pdf",
                                             "Voir le pdf",
                                             "Synchroniser le pdf"};
    QTest::newRow("View") << "menuView"
                          << QStringList{"[Thème]", "Afficheur pdf séparé", "Split the editor"};
    QTest::newRow("Pdf") << "menuPdf" << QStringList{"Open Pdf"};
    QTest::newRow("Aide") << "menuAide"
                          << QStringList{"A propos de Vellumora", "Envoyer votre avis"};
    QTest::newRow("Enregistrer avec l'encodage")
        << "menuEncodage" << QStringList{"UTF-8", "-", "Autre"};
    QTest::newRow("Directives Tex")
        << "menuTexDirectives"
        << QStringList{"Compilateur", "Encodage", "Langage", "Fichier Racine"};
    // With no recent file the menu still holds its separator and the entry that clears the
    // history. Once a document has been opened, its entry comes first, which
    // keyedActionsIgnoreMnemonics() relies on.
    QTest::newRow("Ouvrir Récent, empty")
        << "menuOuvrir_R_cent" << QStringList{"-", "Supprimer l'historique"};
    // The theme names are read from the configuration while the table is filled, so the row holds
    // for whatever set of themes is installed. What it fixes is their order and the separators on
    // both sides of them.
    QStringList themes{"-"};
    themes << ConfigManager::Instance.themeList() << "-"
           << "Ouvrir le dossier thème";
    QTest::newRow("Thème") << "menuTh_me" << themes;
}

void TestMainWindowMenus::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, expected);
    // The column variable hides the fixture's menu() function, so the call needs "this->".
    // Checking the pointer first makes a wrong object name fail here, before the entries of the
    // menu are read.
    QVERIFY(this->menu(menu));
    QCOMPARE(entries(this->menu(menu)), expected);
}

// Gives the caption and the default shortcut of each action by its object name. An empty shortcut
// means that the action must have none. The last four rows are actions that can be found by name
// although no menu shows them, so menus() does not cover them.
void TestMainWindowMenus::formActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("open") << "actionOpen"
                          << "Ouvrir"
                          << "Ctrl+O";
    QTest::newRow("save as") << "actionSaveAs"
                             << "Enregistrer Sous"
                             << "Ctrl+Shift+S";
    QTest::newRow("save") << "actionSave"
                          << "Enregistrer"
                          << "Ctrl+S";
    QTest::newRow("compile") << "actionDefaultCommandLatex"
                             << "PdfLatex"
                             << "Ctrl+B";
    QTest::newRow("settings") << "actionSettings"
                              << "Préférences"
                              << "Ctrl+P";
    QTest::newRow("new") << "actionNouveau"
                         << "Nouveau"
                         << "Ctrl+N";
    QTest::newRow("find") << "actionFindReplace"
                          << "Rechercher / Remplacer"
                          << "Ctrl+F";
    QTest::newRow("view pdf") << "actionView"
                              << "Voir le pdf"
                              << "Ctrl+D";
    QTest::newRow("theme folder") << "actionOpenConfigFolder"
                                  << "Ouvrir le dossier thème"
                                  << "Ctrl+T";
    QTest::newRow("bibtex") << "actionBibtex"
                            << "Bibtex"
                            << "Ctrl+Shift+B";
    QTest::newRow("last session") << "actionOpenLastSession"
                                  << "Ouvrir les derniers documents"
                                  << "Ctrl+Shift+O";
    QTest::newRow("comment") << "actionComment"
                             << "Commenter"
                             << "Ctrl+(";
    QTest::newRow("uncomment") << "actionUncomment"
                               << "Décommenter"
                               << "Ctrl+)";
    QTest::newRow("toggle comment") << "actionToggleComment"
                                    << "Basculler Commentaire"
                                    << "Ctrl+:";
    QTest::newRow("exit") << "actionExit"
                          << "Quitter"
                          << "";
    QTest::newRow("in no menu: test") << "actionTest"
                                      << "test"
                                      << "";
    QTest::newRow("in no menu: directives") << "actionTex_directives"
                                            << "Tex directives"
                                            << "";
    QTest::newRow("in no menu: UTF-8") << "actionOpenWithUTF_8"
                                       << "UTF-8"
                                       << "";
    QTest::newRow("in no menu: Latin-1") << "actionOpenWithISO_8859_1"
                                         << "ISO 8859-1"
                                         << "";
}

void TestMainWindowMenus::formActions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QAction *found = action(name);
    QVERIFY(found);
    // The window as parent means that the actions are destroyed with it. After recreateWindow()
    // they have to be looked up again by name.
    QCOMPARE(found->parent(), _window.get());
    QCOMPARE(found->text(), caption);
    // shortcut() gives the first key sequence of the action. NativeText is the spelling shown to
    // users, so the expected texts are those of Windows and Linux; macOS writes the modifiers as
    // symbols.
    QCOMPARE(found->shortcut().toString(QKeySequence::NativeText), shortcut);
    // Low priority is expected elsewhere, for "actionAutoView" in actionRoles_data() and for the
    // Windows codec entries. None of the actions in this table may carry it.
    QVERIFY(found->priority() != QAction::LowPriority);
}

// Actions whose effect a test shows (the Edit menu, opening, the recent files, the encodings, the
// directives) are checked by that effect there; the others by their connection.
void TestMainWindowMenus::actionConnections_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ConnectionCheck>("check");
    // The pointers to the two managers are copied into the checks of the rows. Both are global
    // instances that do not depend on a window, so they stay valid when the rows run.
    FileManager *files = &FileManager::Instance;
    ConfigManager *config = &ConfigManager::Instance;
    const auto triggered = &QAction::triggered;
    const auto toggled = &QAction::toggled;
    QTest::newRow("save as") << "actionSaveAs" << reaches(triggered, files, &FileManager::saveAs);
    QTest::newRow("save") << "actionSave" << reaches(triggered, files, &FileManager::save);
    QTest::newRow("compile") << "actionDefaultCommandLatex"
                             << reaches(triggered, files, &FileManager::builTex);
    QTest::newRow("exit") << "actionExit" << reachesWindow(triggered, &QWidget::close);
    QTest::newRow("find") << "actionFindReplace"
                          << reaches(triggered, files, &FileManager::openFindReplaceWidget);
    QTest::newRow("view pdf") << "actionView"
                              << reaches(triggered, files, &FileManager::jumpToPdfFromSource);
    QTest::newRow("theme folder") << "actionOpenConfigFolder"
                                  << reaches(triggered, config, &ConfigManager::openThemeFolder);
    QTest::newRow("bibtex") << "actionBibtex" << reaches(triggered, files, &FileManager::bibtex);
    // One toggle has two receivers: the manager of the open documents and the stored setting. Each
    // gets its own row, so a failure names the missing connection, and removing one of them does
    // not decide the result of the other. The separate viewer below follows the same pattern.
    QTest::newRow("sync, documents")
        << "actionLinkSync" << reaches(toggled, files, &FileManager::setPdfSynchronized);
    QTest::newRow("sync, setting")
        << "actionLinkSync" << reaches(toggled, config, &ConfigManager::setPdfSynchronized);
    QTest::newRow("last session") << "actionOpenLastSession"
                                  << reachesWindow(triggered, &MainWindow::openLastSession);
    QTest::newRow("clean") << "actionClean" << reaches(triggered, files, &FileManager::clean);
    QTest::newRow("separate viewer, documents")
        << "actionPdfViewerInItsOwnWidget"
        << reaches(toggled, files, &FileManager::setPdfViewerInItsOwnWidget);
    QTest::newRow("separate viewer, setting")
        << "actionPdfViewerInItsOwnWidget"
        << reaches(toggled, config, &ConfigManager::setPdfViewerInItsOwnWidget);
    QTest::newRow("split") << "actionSplitEditor"
                           << reaches(toggled, files, &FileManager::splitEditor);
    QTest::newRow("open pdf") << "actionOpenPdf"
                              << reaches(triggered, files, &FileManager::openCurrentPdf);
    QTest::newRow("send feedback")
        << "actionSendFeedback" << reachesWindow(triggered, &MainWindow::openSendFeedbackDialog);
    // For these actions neither the window nor the two managers may listen to triggered or
    // toggled. Connecting one of them to a slot of these receivers means moving its name to a row
    // of its own above.
    for (const char *name : {"actionAutoView", "actionTest", "actionOpenWithUTF_8",
                             "actionOpenWithISO_8859_1", "actionTex_directives"})
        QTest::newRow(name) << name << reachesNothing();
}

void TestMainWindowMenus::actionConnections()
{
    QFETCH(QString, name);
    QFETCH(ConnectionCheck, check);
    QAction *found = action(name);
    QVERIFY(found);
    // The check receives the current window, which the rows built with reachesWindow() and
    // reachesNothing() need as a receiver. It runs last because it may remove the connection it
    // finds.
    QVERIFY(check(found, _window.get()));
}

// Each row describes a new document: the text put in, whether that is undone or selected first,
// and the clipboard before the action; then the text and the clipboard expected after it. Rows
// that expect an empty clipboard also show that the action leaves it alone.
void TestMainWindowMenus::editingActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("undoFirst");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");
    // The text goes in with a single insertion, which is one undo step, so one undo leads from
    // "one line" to an empty document.
    QTest::newRow("undo") << "actionUndo"
                          << "one line" << false << false << ""
                          << ""
                          << "";
    // Redo needs something undone. With undoFirst the document goes from "one line" to empty, and
    // the action must bring "one line" back.
    QTest::newRow("redo") << "actionRedo"
                          << "one line" << true << false << ""
                          << "one line"
                          << "";
    QTest::newRow("cut") << "actionCut"
                         << "one line" << false << true << ""
                         << ""
                         << "one line";
    QTest::newRow("copy") << "actionCopy"
                          << "one line" << false << true << ""
                          << "one line"
                          << "one line";
    // The selection makes paste replace instead of insert: "one line" is selected, the clipboard
    // holds "pasted", and the result is "pasted" alone. Without the selection the old text would
    // remain in front of it.
    QTest::newRow("paste") << "actionPaste"
                           << "one line" << false << true << "pasted"
                           << "pasted"
                           << "pasted";
    // Nothing is selected, and the cursor stands at the end of the line after the insertion. The
    // "%" is still expected in front of the line, so the action works on the whole line that holds
    // the cursor.
    QTest::newRow("comment") << "actionComment"
                             << "one line" << false << false << ""
                             << "%one line"
                             << "";
    QTest::newRow("uncomment") << "actionUncomment"
                               << "%one line" << false << false << ""
                               << "one line"
                               << "";
    // Toggling is tested from both states: "one line" gains the "%", and "%one line" loses it.
    QTest::newRow("toggle comment, on") << "actionToggleComment"
                                        << "one line" << false << false << ""
                                        << "%one line"
                                        << "";
    QTest::newRow("toggle comment, off") << "actionToggleComment"
                                         << "%one line" << false << false << ""
                                         << "one line"
                                         << "";
}

// The Edit menu acts on the current document's editor.
void TestMainWindowMenus::editingActions()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, undoFirst);
    QFETCH(bool, selectAll);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);
    // The clipboard is shared by the whole application and outlives a row. Setting it each time,
    // even to an empty text, keeps what the cut or copy row left there from deciding a later
    // result.
    QApplication::clipboard()->setText(clipboard);
    WidgetFile *document = _window->newFile();
    settle();
    // The actions work on the current document, not on one passed to them. If the new file were
    // not current, the trigger below would change another editor or none.
    QCOMPARE(current(), document);
    WidgetTextEdit *editor = document->widgetTextEdit();
    // The text is inserted rather than set, because setPlainText() would clear the undo history
    // that the undo and redo rows depend on.
    editor->insertPlainText(typed);
    if (undoFirst)
        editor->undo();
    if (selectAll)
        editor->selectAll();
    action(name)->trigger();
    QCOMPARE(editor->toPlainText(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
}

void TestMainWindowMenus::newDocumentAction()
{
    action("actionNouveau")->trigger();
    settle();
    // One trigger must give exactly one tab. The document in it is untitled, which shows as an
    // empty file name, and its editor is empty.
    QCOMPARE(_window->widgetTab()->count(), 1);
    QVERIFY(current());
    QVERIFY(current()->file()->getFilename().isEmpty());
    QCOMPARE(current()->widgetTextEdit()->toPlainText(), QString());
}

// The menu role tells macOS which entries to move to the application menu: the preferences and
// about roles name them outright, while the text heuristic, the default of Qt, lets Qt decide by
// the caption. The other columns are the priority and whether the action can be checked.
void TestMainWindowMenus::actionRoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAction::MenuRole>("role");
    QTest::addColumn<QAction::Priority>("priority");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("settings") << "actionSettings" << QAction::PreferencesRole
                              << QAction::NormalPriority << false;
    QTest::newRow("about") << "actionAbout" << QAction::AboutRole << QAction::NormalPriority
                           << false;
    QTest::newRow("auto view") << "actionAutoView" << QAction::TextHeuristicRole
                               << QAction::LowPriority << true;
    QTest::newRow("sync") << "actionLinkSync" << QAction::TextHeuristicRole
                          << QAction::NormalPriority << true;
    QTest::newRow("separate viewer")
        << "actionPdfViewerInItsOwnWidget" << QAction::TextHeuristicRole << QAction::NormalPriority
        << true;
    QTest::newRow("split") << "actionSplitEditor" << QAction::TextHeuristicRole
                           << QAction::NormalPriority << true;
    // An ordinary action for comparison: it has the default value in all three columns.
    QTest::newRow("save") << "actionSave" << QAction::TextHeuristicRole << QAction::NormalPriority
                          << false;
}

// Looks the action up by name and compares its properties one by one, so a failure shows which of
// them differs.
void TestMainWindowMenus::actionRoles()
{
    QFETCH(QString, name);
    QFETCH(QAction::MenuRole, role);
    QFETCH(QAction::Priority, priority);
    QFETCH(bool, checkable);
    QAction *found = action(name);
    QVERIFY(found);
    QCOMPARE(found->menuRole(), role);
    QCOMPARE(found->priority(), priority);
    QCOMPARE(found->isCheckable(), checkable);
    // Only the automatic view starts checked by the form itself.
    if (name == "actionAutoView")
        QVERIFY(found->isChecked());
}

// Follows the checkable actions from their defaults through the settings and into a new window, in
// both directions: a toggle must write the setting, and a new window must read it.
void TestMainWindowMenus::toggleActions()
{
    QCOMPARE(_window->actionByRole("splitEditor"), action("actionSplitEditor"));
    // A role that no action has gives a null pointer, so a caller has to test the result before
    // using it.
    QVERIFY(!_window->actionByRole("nothing"));
    QVERIFY(action("actionLinkSync")->isChecked());
    QVERIFY(!action("actionPdfViewerInItsOwnWidget")->isChecked());
    QVERIFY(!action("actionSplitEditor")->isChecked());
    QVERIFY(!action("actionCheckGrammar")->isVisible());

    // The actions store their state; a new window starts from it.
    action("actionLinkSync")->toggle();
    // Default-constructed QSettings objects of one application share their values within the
    // process. This one therefore sees at once what the toggle stored, without a sync() or a new
    // object.
    QSettings settings;
    QCOMPARE(settings.value("pdfSynchronized").toBool(), false);
    // This value is written directly instead of through its action. If the action is checked in
    // the next window, the state can only have come from the setting.
    settings.setValue("splitEditor", true);
    recreateWindow();
    QVERIFY(!action("actionLinkSync")->isChecked());
    QVERIFY(action("actionSplitEditor")->isChecked());
    // Toggling once more puts the shared setting back to true and checks the other direction of
    // the write. The key of the split editor is removed below, so that its default applies again.
    action("actionLinkSync")->toggle();
    QCOMPARE(settings.value("pdfSynchronized").toBool(), true);
    settings.remove("splitEditor");
}

// Compares the whole tree first and then some properties of it. outline() lists a submenu as
// "[name]" and then its entries as "name/entry", while entries() gives one level only.
void TestMainWindowMenus::reopenWithEncodingMenu()
{
    QMenu *reopen = menu("menuReopenWithEncoding");
    // Every encoding the user may choose, the families of ISO 8859, Iscii and Windows in submenus.
    QStringList expected = {"UTF-8",   "-",       "Apple Roman", "Big5",        "Big5-HKSCS",
                            "CP949",   "EUC-JP",  "EUC-KR",      "GB18030-0",   "IBM 850",
                            "IBM 866", "IBM 874", "ISO 2022-JP", "[ISO 8859-*]"};
    // The parts are in numeric order, so 2 comes before 10, where sorting by text would put 10
    // right after 1. There are 14 of them, without 11 and 12, which the count of the submenu
    // further down repeats.
    for (int part : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16})
        expected << QStringLiteral("ISO 8859-*/ISO 8859-%1").arg(part);
    expected << "[Iscii-*]";
    for (const char *script : {"Bng", "Dev", "Gjr", "Knd", "Mlm", "Ori", "Pnj", "Tlg", "Tml"})
        expected << QStringLiteral("Iscii-*/Iscii-") + QLatin1String(script);
    // "UTF-8" is listed a second time here, in its place among the other encodings; the first one
    // stands at the top of the menu as a quick choice.
    expected << "JIS X 0201"
             << "JIS X 0208"
             << "KOI8-R"
             << "KOI8-U"
             << "Shift-JIS"
             << "TIS-620"
             << "TSCII"
             << "UTF-8"
             << "UTF-16"
             << "UTF-16BE"
             << "UTF-16LE"
             << "UTF-32"
             << "UTF-32BE"
             << "UTF-32LE"
             << "[Windows-*]";
    for (int page = 1250; page <= 1258; ++page)
        expected << QStringLiteral("Windows-*/Windows-%1").arg(page);
    expected << "-";
    QCOMPARE(outline(reopen), expected);
    const QStringList top = entries(reopen);
    QCOMPARE(top.mid(0, 3), QStringList({"UTF-8", "-", "Apple Roman"}));
    QCOMPARE(top.last(), QString("-"));
    QCOMPARE(top.count("[ISO 8859-*]") + top.count("[Iscii-*]") + top.count("[Windows-*]"), 3);
    // Going back 7 places from "[Windows-*]" and taking 8 entries gives the UTF group and the
    // submenu after it. The numbers in the names must sort as numbers: UTF-8 stands before UTF-16,
    // which sorting by text would reverse.
    QCOMPARE(top.mid(top.indexOf("[Windows-*]") - 7, 8),
             QStringList({"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "UTF-32", "UTF-32BE",
                          "UTF-32LE", "[Windows-*]"}));
    QMenu *iso = nullptr;
    QMenu *windows = nullptr;
    // The submenus are found by the plain text of their entry; the brackets belong to the notation
    // of entries(). A family that is missing leaves its pointer null, which the check after the
    // loop catches before the pointers are used.
    for (QAction *entry : reopen->actions()) {
        if (entry->text() == QLatin1String("ISO 8859-*"))
            iso = entry->menu();
        if (entry->text() == QLatin1String("Windows-*"))
            windows = entry->menu();
    }
    QVERIFY(iso && windows);
    QCOMPARE(entries(iso).count(), 14);
    QCOMPARE(entries(iso).first(), QString("ISO 8859-1"));
    QCOMPARE(entries(windows), QStringList({"Windows-1250", "Windows-1251", "Windows-1252",
                                            "Windows-1253", "Windows-1254", "Windows-1255",
                                            "Windows-1256", "Windows-1257", "Windows-1258"}));
    // The entries of the submenu are marked as low priority, unlike the form's actions checked in
    // formActions().
    for (QAction *entry : windows->actions())
        QCOMPARE(entry->priority(), QAction::LowPriority);

    // Choosing an entry reloads the current document with that codec name.
    _window->open(newTex("latin.tex", "caf\xe9\n"));
    settle();
    // The entry carries the codec name in its data, apart from the text it shows. Index 2 is the
    // third page: 1250, 1251, 1252.
    QCOMPARE(windows->actions().at(2)->data().toString(), QString("Windows-1252"));
    windows->actions().at(2)->trigger();
    // The file model keeps the codec's own spelling of the name.
    QCOMPARE(current()->file()->getCodec().toLower(), QString("windows-1252"));
    // The file holds the single byte E9, which is "é" in Windows-1252 but not valid UTF-8 when a
    // newline follows it. The text can thus only be right if the bytes were read again with the
    // chosen codec. The final newline of the file does not appear in the editor's text.
    QCOMPARE(current()->widgetTextEdit()->toPlainText(), QString::fromUtf8("café"));
}

// The list of other compile commands and the default command come from the settings, and the
// changed() signal makes an open window take them over. The old values are kept so that they can
// be put back at the end.
void TestMainWindowMenus::buildMenuFollowsTheSettings()
{
    QSettings settings;
    const QVariant names = settings.value("builder/latexCommandNames");
    const QVariant defaultLatex = settings.value("builder/defaultLatex");
    QCOMPARE(entries(menu("menuOtherBuilder")), ConfigManager::Instance.latexCommandNames());

    // The shortcut of a command is stored under the command's name, which is also the object name
    // of its action. "XeLatex" gets one here and "Latexmk" does not, so the two entries show both
    // cases.
    settings.setValue("shortcuts/XeLatex", QStringList{"Ctrl+Alt+X"});
    settings.setValue("builder/latexCommandNames", QStringList{"XeLatex", "Latexmk"});
    settings.setValue("builder/defaultLatex", "Latexmk");
    emit ConfigManager::Instance.changed();
    // The actions are fetched after the signal, since the rebuilt menu holds one for each
    // configured command. Pointers taken before it must not be relied on.
    const QList<QAction *> commands = menu("menuOtherBuilder")->actions();
    QCOMPARE(entries(menu("menuOtherBuilder")), QStringList({"XeLatex", "Latexmk"}));
    QCOMPARE(commands.at(0)->objectName(), QString("XeLatex"));
    QCOMPARE(commands.at(0)->shortcut(), QKeySequence("Ctrl+Alt+X"));
    QVERIFY(commands.at(1)->shortcut().isEmpty());
    QCOMPARE(action("actionDefaultCommandLatex")->text(), QString("Latexmk"));
    // The default command is both the text and the data of the compile action, so the two have to
    // change together.
    QCOMPARE(action("actionDefaultCommandLatex")->data().toString(), QString("Latexmk"));

    settings.setValue("builder/latexCommandNames", names);
    settings.setValue("builder/defaultLatex", defaultLatex);
    // Removing the group deletes every key below "shortcuts", among them the one for "XeLatex".
    settings.remove("shortcuts");
    // Restoring the settings alone does not touch the window. The second signal makes it read them
    // again, and the entry count below confirms that the old list is back.
    emit ConfigManager::Instance.changed();
    QCOMPARE(menu("menuOtherBuilder")->actions().count(), names.toStringList().count());
}

// Opens three documents in turn, with a known directive, with none and with an unknown one. The
// compile action must follow the current document each time instead of keeping the command of the
// one before.
void TestMainWindowMenus::compileActionFollowsTheProgramDirective()
{
    QAction *compile = action("actionDefaultCommandLatex");
    _window->open(newTex("xe.tex", "%!TEX program = xelatex\nText.\n"));
    settle();
    // Another letter case than the configured "XeLatex" still names the command.
    QCOMPARE(compile->text(), QString("xelatex"));
    _window->open(newTex("plain.tex"));
    settle();
    QCOMPARE(compile->text(), QString("PdfLatex"));

    QList<Prompt> seen;
    // The answer has to be arranged before the file is opened, because a modal message box holds
    // up open() until somebody answers it. The prompts that appeared are collected in the list for
    // the checks below.
    answerMessageBoxes({QMessageBox::Ok}, &seen);
    _window->open(newTex("unknown.tex", "%!TEX program = nosuchtex\nText.\n"));
    QCOMPARE(seen.count(), 1);
    QCOMPARE(seen.first().text,
             QString("Le compilateur nosuchtex n'est pas définie, veuillez le créer dans les "
                     "options."));
    settle();
    // The unknown program does not stop the file from opening: it is the third tab, and the
    // compile action falls back to the default command.
    QCOMPARE(_window->widgetTab()->count(), 3);
    QCOMPARE(compile->text(), QString("PdfLatex"));
}

// Tells a stored empty shortcut from one that is not stored. An empty value removes the default of
// the action, as for saving, while an action without a key, such as "actionNouveau", keeps the
// default from the form.
void TestMainWindowMenus::storedShortcuts()
{
    QSettings settings;
    settings.setValue("shortcuts/actionSave", QStringList());
    // An empty list may come back from the settings file as one empty text.
    settings.setValue("shortcuts/actionSaveAs", QString());
    // Several sequences may be stored for one action. They replace the default "Ctrl+O" and keep
    // their order, so the first remains the one that shortcut() reports.
    settings.setValue("shortcuts/actionOpen", QStringList{"Ctrl+Alt+O", "F3"});
    recreateWindow();
    QVERIFY(action("actionSave")->shortcuts().isEmpty());
    QVERIFY(action("actionSaveAs")->shortcuts().isEmpty());
    QCOMPARE(action("actionOpen")->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Alt+O"), QKeySequence("F3")}));
    QCOMPARE(action("actionNouveau")->shortcut(), QKeySequence("Ctrl+N"));

    // With the keys gone, a new window must show the defaults again, so the stored values have
    // changed nothing in the form itself.
    settings.remove("shortcuts");
    recreateWindow();
    QCOMPARE(action("actionSave")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(action("actionOpen")->shortcut(), QKeySequence("Ctrl+O"));
}

// One row for each kind of entry that is identified by a name: a compile command, a theme or a
// recent file.
void TestMainWindowMenus::keyedActionsIgnoreMnemonics_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("compile command") << "compile";
    QTest::newRow("theme") << "theme";
    QTest::newRow("recent file") << "recent";
}

// A platform theme may add "&" mnemonics to the texts of menu entries; the entries that stand
// for a command, a theme or a file must still act on their own name. (Codec names are matched
// without their punctuation, so a mnemonic cannot change the codec an entry names.)
void TestMainWindowMenus::keyedActionsIgnoreMnemonics()
{
    QFETCH(QString, kind);
    const QString document = newTex("doc.tex", "\\documentclass{article}\n\\begin{document}\n"
                                               "Text.\n\\end{document}\n");
    // The document serves two of the kinds: the compile command needs a current document to build,
    // and the recent files menu needs an entry for it.
    _window->open(document);
    settle();
    const QString previousTheme = ConfigManager::Instance.currentTheme();
    QAction *entry = nullptr;
    if (kind == "compile") {
        // value(0) returns a null pointer for an empty menu, where at(0) would assert. The check
        // after the branches turns that into an ordinary test failure.
        entry = menu("menuOtherBuilder")->actions().value(0);
    } else if (kind == "theme") {
        // Separators and the entry for the theme folder, which cannot be checked, are passed over.
        // The theme in use is skipped too, since choosing it again would change nothing and prove
        // nothing. The loop does not stop at the first match, so the last one is used.
        for (QAction *theme : menu("menuTh_me")->actions()) {
            if (!theme->isSeparator() && theme->isCheckable() && !theme->isChecked())
                entry = theme;
        }
    } else {
        entry = menu("menuOuvrir_R_cent")->actions().value(0);
        // The recent entry must open the file again: close it first.
        QVERIFY(_window->closeTab(0));
        settle();
    }
    QVERIFY(entry);
    // The name is read before the "&" is put in front of it. Afterwards the text is, for example,
    // "&PdfLatex", while the entry must still act on "PdfLatex".
    const QString key = entry->text();
    QVERIFY(!key.isEmpty());
    entry->setText(QLatin1Char('&') + key);

    if (kind == "compile") {
        Builder *builder = current()->file()->getBuilder();
        // The spies have to exist before the trigger, because the start is expected to be
        // signalled during the trigger itself.
        QSignalSpy started(builder, &Builder::started);
        QSignalSpy succeeded(builder, &Builder::success);
        QSignalSpy failed(builder, &Builder::error);
        entry->trigger();
        QCOMPARE(started.count(), 1);
        // Waits for either outcome, for 60 seconds at most. A build that fails thus ends the wait
        // at once and is reported by the success count, not by a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(succeeded.count() + failed.count() > 0, 60000);
        QCOMPARE(succeeded.count(), 1);
        return;
    }
    entry->trigger();
    settle();
    if (kind == "theme") {
        // Compared with the name saved earlier, since the text of the entry now has the "&" in
        // front. A lookup by that text would not find the theme.
        QCOMPARE(ConfigManager::Instance.currentTheme(), key);
        QVERIFY(entry->isChecked());
        // The theme belongs to the shared configuration, not to this test alone, so the previous
        // one is set again for the tests that follow.
        _window->setTheme(previousTheme);
    } else {
        QVERIFY(current());
        QCOMPARE(current()->file()->getFilename(), document);
    }
}

// Setting the texts of a form again also sets its default shortcuts and the window title. The
// shortcuts stored by the user have to be applied once more afterwards, or "Ctrl+S" would come
// back in place of "Ctrl+Alt+S".
void TestMainWindowMenus::languageChangeKeepsUserShortcuts()
{
    QSettings().setValue("shortcuts/actionSave", QStringList{"Ctrl+Alt+S"});
    recreateWindow();
    _window->open(newTex("a.tex"));
    settle();
    QCOMPARE(_window->windowTitle(), QString("a.tex - vellumora"));
    // The texts are set again even while another window is the active one.
    QVERIFY(!_window->isActiveWindow());

    QEvent languageChange(QEvent::LanguageChange);
    // sendEvent() delivers the event directly, so the window has handled it when the call returns.
    // No translator is needed: the handling is under test, not a change of the words.
    QCoreApplication::sendEvent(_window.get(), &languageChange);
    QCOMPARE(action("actionSave")->shortcut(), QKeySequence("Ctrl+Alt+S"));
    QCOMPARE(action("actionSaveAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    // The title loses the file name, which proves that the texts really were set again. Without
    // that, the shortcut checks above would also pass if the event had been ignored.
    QCOMPARE(_window->windowTitle(), QString("Vellumora"));
    // The compile action must show the name of the command after the event too, since its text
    // comes from the settings and not from the form alone.
    QCOMPARE(action("actionDefaultCommandLatex")->text(), QString("PdfLatex"));
}

// Generates main() with an application object and runs the slots of the class. The .moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestMainWindowMenus)
#include "tst_mainwindowmenus.moc"

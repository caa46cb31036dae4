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

#include <QAbstractButton>
#include <QAction>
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
#include <QVBoxLayout>
#include <QTranslator>
#include <QtTest>

#include "pdf/latexfixture.h"

#include <functional>
#include <cmath>
#include <memory>

#include <sys/stat.h>

// Tells whether the action's signal reaches the expected receiver; disconnecting answers it.
using ConnectionCheck = std::function<bool(QAction *, MainWindow *)>;
Q_DECLARE_METATYPE(ConnectionCheck)

namespace {
template <typename Signal, typename Receiver, typename Slot>
ConnectionCheck reaches(Signal signal, Receiver *receiver, Slot slot)
{
    return [=](QAction *action, MainWindow *) {
        return QObject::disconnect(action, signal, receiver, slot);
    };
}

template <typename Signal, typename Slot> ConnectionCheck reachesWindow(Signal signal, Slot slot)
{
    return [=](QAction *action, MainWindow *window) {
        return QObject::disconnect(action, signal, window, slot);
    };
}

// The menus listen to their actions too; none of the window's receivers may.
ConnectionCheck reachesNothing()
{
    return [](QAction *action, MainWindow *window) {
        for (QObject *receiver : std::initializer_list<QObject *>{window, &FileManager::Instance,
                                                                  &ConfigManager::Instance}) {
            if (QObject::disconnect(action, &QAction::triggered, receiver, nullptr) ||
                QObject::disconnect(action, &QAction::toggled, receiver, nullptr))
                return false;
        }
        return true;
    };
}

void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct Prompt
{
    QString text;
    QString yesText;
    QString noText;
    QString cancelText;
};

// Answers the next modal message boxes, in order, and records what each one showed.
void answerMessageBoxes(QList<QMessageBox::StandardButton> answers, QList<Prompt> *seen)
{
    QTimer::singleShot(0, [answers, seen]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            answerMessageBoxes(answers, seen);
            return;
        }
        if (seen) {
            auto text = [box](QMessageBox::StandardButton b) {
                return box->button(b) ? box->button(b)->text() : QString();
            };
            seen->append({box->text(), text(QMessageBox::Yes), text(QMessageBox::No),
                          text(QMessageBox::Cancel)});
        }
        box->button(answers.takeFirst())->click();
        if (!answers.isEmpty())
            answerMessageBoxes(answers, seen);
    });
}

// Menu entries as text: "-" for a separator, "[title]" for a submenu.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->menu())
            texts << QLatin1Char('[') + action->text() + QLatin1Char(']');
        else
            texts << action->text();
    }
    return texts;
}

// The three-page fixture document with its inputs, compiled with SyncTeX data in folder.
bool compileDocument(const QString &folder)
{
    for (const char *name : {"doc.tex", "sub.tex", "defs.tex"}) {
        if (!copyFixture(QLatin1String(name), folder))
            return false;
    }
    return compileFixture(folder, QStringLiteral("doc.tex"));
}

WidgetPdfDocument *pdfView(WidgetFile *document)
{
    return document->widgetPdfViewer()->widgetPdfDocument();
}

void setCursorBlock(WidgetTextEdit *editor, int block)
{
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(block)));
}

QStringList menuBarTitles(QMenuBar *bar)
{
    QStringList titles;
    const QList<QAction *> actions = bar->actions();
    for (const QAction *action : actions)
        titles << action->text();
    return titles;
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menuBarOrder();
    void menus_data();
    void menus();
    void formActions_data();
    void formActions();
    void actionConnections_data();
    void actionConnections();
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
    void closePromptCancelIsNotUndo();
    void activationComparesWithTheDisk();
    void titleRules();
    void geometryIsKept();
    void emptyStateWidget();
    void dragEnter_data();
    void dragEnter();
    void drops();
    void themeAndPalette();
    void recentFiles();
    void recentFilesMenu();
    void openDialog_data();
    void openDialog();
    void openRules();
    void controlClickFindsTheFileThroughALink();
    void controlClickOnADeletedFileMovesNothing();
    void savePrompt_data();
    void savePrompt();
    void failedSaveKeepsTheDocument();
    void otherInstanceMessage();
    void directives();
    void saveWithEncoding();
    void sessionRoundTrip();
    void restoredPdfPositionOutlastsTheLoad();
    void cancelDuringCloseWritesNothing();
    void sessionIndexRules_data();
    void sessionIndexRules();

private:
    QString path(const QString &name) const { return _dir->filePath(name); }
    QString newTex(const QString &name, const QByteArray &text = "Some text.\n");
    WidgetFile *current() const { return FileManager::Instance.currentWidgetFile(); }
    QAction *action(const QString &name) const { return _window->findChild<QAction *>(name); }
    QMenu *menu(const QString &name) const { return _window->findChild<QMenu *>(name); }
    void settle();
    void recreateWindow();

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<MainWindow> _window;
};

void TestMainWindow::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
    // Answers the PDF views' SyncTeX requests.
    PdfSynchronizer::Instance.start();
}

void TestMainWindow::cleanupTestCase()
{
    PdfSynchronizer::Instance.stop();
    PdfSynchronizer::Instance.wait();
}

void TestMainWindow::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    QSettings settings;
    for (const char *key : {"lastFiles", "lastFolder", "shortcuts", "openTabIndexWhenClosing",
                            "openFilesWhenClosing", "openFileCursorPositionsWhenClosing",
                            "openFilesWhenClosingPdfPosition", "openFilesWhenClosingPdfZoom"})
        settings.remove(QLatin1String(key));
    _window = std::make_unique<MainWindow>();
}

void TestMainWindow::cleanup()
{
    if (_window) {
        while (_window->widgetTab()->count() > 0) {
            _window->widgetTab()->widgetFile(0)->file()->setModified(false);
            _window->closeTab(0);
        }
    }
    _window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 0);
}

QString TestMainWindow::newTex(const QString &name, const QByteArray &text)
{
    write(path(name), text);
    return path(name);
}

// Lets the tab bar's deferred report of the current tab arrive.
void TestMainWindow::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void TestMainWindow::recreateWindow()
{
    cleanup();
    _window = std::make_unique<MainWindow>();
}

void TestMainWindow::menuBarOrder()
{
    QCOMPARE(menuBarTitles(_window->menuBar()),
             QStringList({"Fichier", "Edition", "Compiler", "&Macros", "View", "Pdf", "Aide"}));
    // A rebuilt macros menu keeps its place and does not pile up.
    emit MacroEngine::Instance.changed();
    QCOMPARE(menuBarTitles(_window->menuBar()).indexOf("&Macros"), 3);
    QCOMPARE(menuBarTitles(_window->menuBar()).count("&Macros"), 1);
    QVERIFY(_window->macrosMenu());
    // The macro entries reach the window, so their shortcuts work without opening the menu.
    QCOMPARE(_window->actions(), _window->macrosMenu()->actions());
    QCOMPARE(_window->macrosMenu()->actions().first()->text(),
             QString("Ouvrir l'éditeur de macros"));

    ConfigManager::Instance.signalVersionIsOutdated();
    ConfigManager::Instance.signalVersionIsOutdated();
    QCOMPARE(menuBarTitles(_window->menuBar()).mid(7),
             QStringList({"Mettre à jour Vellumora", "Mettre à jour Vellumora"}));
}

void TestMainWindow::menus_data()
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
    QTest::newRow("Ouvrir Récent, empty")
        << "menuOuvrir_R_cent" << QStringList{"-", "Supprimer l'historique"};
    QStringList themes{"-"};
    themes << ConfigManager::Instance.themeList() << "-"
           << "Ouvrir le dossier thème";
    QTest::newRow("Thème") << "menuTh_me" << themes;
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, expected);
    QVERIFY(this->menu(menu));
    QCOMPARE(entries(this->menu(menu)), expected);
}

void TestMainWindow::formActions_data()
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

void TestMainWindow::formActions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QAction *found = action(name);
    QVERIFY(found);
    QCOMPARE(found->parent(), _window.get());
    QCOMPARE(found->text(), caption);
    QCOMPARE(found->shortcut().toString(QKeySequence::NativeText), shortcut);
    QVERIFY(found->priority() != QAction::LowPriority);
}

void TestMainWindow::actionConnections_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ConnectionCheck>("check");
    FileManager *files = &FileManager::Instance;
    ConfigManager *config = &ConfigManager::Instance;
    const auto triggered = &QAction::triggered;
    const auto toggled = &QAction::toggled;
    QTest::newRow("open") << "actionOpen"
                          << reachesWindow(triggered, QOverload<>::of(&MainWindow::open));
    QTest::newRow("save as") << "actionSaveAs" << reaches(triggered, files, &FileManager::saveAs);
    QTest::newRow("save") << "actionSave" << reaches(triggered, files, &FileManager::save);
    QTest::newRow("compile") << "actionDefaultCommandLatex"
                             << reaches(triggered, files, &FileManager::builTex);
    QTest::newRow("new") << "actionNouveau" << reachesWindow(triggered, &MainWindow::newFile);
    QTest::newRow("exit") << "actionExit" << reachesWindow(triggered, &QWidget::close);
    QTest::newRow("undo") << "actionUndo" << reaches(triggered, files, &FileManager::undo);
    QTest::newRow("redo") << "actionRedo" << reaches(triggered, files, &FileManager::redo);
    QTest::newRow("cut") << "actionCut" << reaches(triggered, files, &FileManager::cut);
    QTest::newRow("copy") << "actionCopy" << reaches(triggered, files, &FileManager::copy);
    QTest::newRow("paste") << "actionPaste" << reaches(triggered, files, &FileManager::paste);
    QTest::newRow("find") << "actionFindReplace"
                          << reaches(triggered, files, &FileManager::openFindReplaceWidget);
    QTest::newRow("view pdf") << "actionView"
                              << reaches(triggered, files, &FileManager::jumpToPdfFromSource);
    QTest::newRow("theme folder") << "actionOpenConfigFolder"
                                  << reaches(triggered, config, &ConfigManager::openThemeFolder);
    QTest::newRow("clear recent files")
        << "actionDeleteLastOpenFiles" << reachesWindow(triggered, &MainWindow::clearLastOpened);
    QTest::newRow("bibtex") << "actionBibtex" << reaches(triggered, files, &FileManager::bibtex);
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
    QTest::newRow("save as UTF-8")
        << "actionSaveWithUTF8" << reachesWindow(triggered, &MainWindow::setUtf8);
    QTest::newRow("save with other encoding")
        << "actionSaveWithOtherEncoding" << reachesWindow(triggered, &MainWindow::setOtherEncoding);
    QTest::newRow("directive program")
        << "actionTexDirProgram" << reachesWindow(triggered, &MainWindow::insertTexDirProgram);
    QTest::newRow("directive encoding")
        << "actionTexDirEncoding" << reachesWindow(triggered, &MainWindow::insertTexDirEncoding);
    QTest::newRow("directive spellcheck")
        << "actionTexDirSpellChecker"
        << reachesWindow(triggered, &MainWindow::insertTexDirSpellCheck);
    QTest::newRow("directive root")
        << "actionTexDirRoot" << reachesWindow(triggered, &MainWindow::insertTexDirRoot);
    QTest::newRow("comment") << "actionComment" << reaches(triggered, files, &FileManager::comment);
    QTest::newRow("uncomment") << "actionUncomment"
                               << reaches(triggered, files, &FileManager::uncomment);
    QTest::newRow("toggle comment")
        << "actionToggleComment" << reaches(triggered, files, &FileManager::toggleComment);
    QTest::newRow("send feedback")
        << "actionSendFeedback" << reachesWindow(triggered, &MainWindow::openSendFeedbackDialog);
    for (const char *name : {"actionAutoView", "actionTest", "actionOpenWithUTF_8",
                             "actionOpenWithISO_8859_1", "actionTex_directives"})
        QTest::newRow(name) << name << reachesNothing();
}

void TestMainWindow::actionConnections()
{
    QFETCH(QString, name);
    QFETCH(ConnectionCheck, check);
    QAction *found = action(name);
    QVERIFY(found);
    QVERIFY(check(found, _window.get()));
}

void TestMainWindow::actionRoles_data()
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
    QTest::newRow("save") << "actionSave" << QAction::TextHeuristicRole << QAction::NormalPriority
                          << false;
}

void TestMainWindow::actionRoles()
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

void TestMainWindow::toggleActions()
{
    QCOMPARE(_window->actionByRole("splitEditor"), action("actionSplitEditor"));
    QVERIFY(!_window->actionByRole("nothing"));
    QVERIFY(action("actionLinkSync")->isChecked());
    QVERIFY(!action("actionPdfViewerInItsOwnWidget")->isChecked());
    QVERIFY(!action("actionSplitEditor")->isChecked());
    QVERIFY(!action("actionCheckGrammar")->isVisible());

    // The actions store their state; a new window starts from it.
    action("actionLinkSync")->toggle();
    QSettings settings;
    QCOMPARE(settings.value("pdfSynchronized").toBool(), false);
    settings.setValue("splitEditor", true);
    recreateWindow();
    QVERIFY(!action("actionLinkSync")->isChecked());
    QVERIFY(action("actionSplitEditor")->isChecked());
    action("actionLinkSync")->toggle();
    QCOMPARE(settings.value("pdfSynchronized").toBool(), true);
    settings.remove("splitEditor");
}

void TestMainWindow::reopenWithEncodingMenu()
{
    QMenu *reopen = menu("menuReopenWithEncoding");
    const QStringList top = entries(reopen);
    QCOMPARE(top.mid(0, 3), QStringList({"UTF-8", "-", "Apple Roman"}));
    QCOMPARE(top.last(), QString("-"));
    QCOMPARE(top.count("[ISO 8859-*]") + top.count("[Iscii-*]") + top.count("[Windows-*]"), 3);
    QCOMPARE(top.mid(top.indexOf("[Windows-*]") - 7, 8),
             QStringList({"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "UTF-32", "UTF-32BE",
                          "UTF-32LE", "[Windows-*]"}));
    QMenu *iso = nullptr;
    QMenu *windows = nullptr;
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
    for (QAction *entry : windows->actions())
        QCOMPARE(entry->priority(), QAction::LowPriority);

    // Choosing an entry reloads the current document with that codec name.
    _window->open(newTex("latin.tex", "caf\xe9\n"));
    settle();
    QCOMPARE(windows->actions().at(2)->data().toString(), QString("Windows-1252"));
    windows->actions().at(2)->trigger();
    // The file model keeps the codec's own spelling of the name.
    QCOMPARE(current()->file()->getCodec().toLower(), QString("windows-1252"));
    QCOMPARE(current()->widgetTextEdit()->toPlainText(), QString::fromUtf8("café"));
}

void TestMainWindow::buildMenuFollowsTheSettings()
{
    QSettings settings;
    const QVariant names = settings.value("builder/latexCommandNames");
    const QVariant defaultLatex = settings.value("builder/defaultLatex");
    QCOMPARE(entries(menu("menuOtherBuilder")), ConfigManager::Instance.latexCommandNames());

    settings.setValue("shortcuts/XeLatex", QStringList{"Ctrl+Alt+X"});
    settings.setValue("builder/latexCommandNames", QStringList{"XeLatex", "Latexmk"});
    settings.setValue("builder/defaultLatex", "Latexmk");
    emit ConfigManager::Instance.changed();
    const QList<QAction *> commands = menu("menuOtherBuilder")->actions();
    QCOMPARE(entries(menu("menuOtherBuilder")), QStringList({"XeLatex", "Latexmk"}));
    QCOMPARE(commands.at(0)->objectName(), QString("XeLatex"));
    QCOMPARE(commands.at(0)->shortcut(), QKeySequence("Ctrl+Alt+X"));
    QVERIFY(commands.at(1)->shortcut().isEmpty());
    QCOMPARE(action("actionDefaultCommandLatex")->text(), QString("Latexmk"));
    QCOMPARE(action("actionDefaultCommandLatex")->data().toString(), QString("Latexmk"));

    settings.setValue("builder/latexCommandNames", names);
    settings.setValue("builder/defaultLatex", defaultLatex);
    settings.remove("shortcuts");
    emit ConfigManager::Instance.changed();
    QCOMPARE(menu("menuOtherBuilder")->actions().count(), names.toStringList().count());
}

void TestMainWindow::compileActionFollowsTheProgramDirective()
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
    answerMessageBoxes({QMessageBox::Ok}, &seen);
    _window->open(newTex("unknown.tex", "%!TEX program = nosuchtex\nText.\n"));
    QCOMPARE(seen.count(), 1);
    QCOMPARE(seen.first().text,
             QString("Le compilateur nosuchtex n'est pas définie, veuillez le créer dans les "
                     "options."));
    settle();
    QCOMPARE(_window->widgetTab()->count(), 3);
    QCOMPARE(compile->text(), QString("PdfLatex"));
}

void TestMainWindow::storedShortcuts()
{
    QSettings settings;
    settings.setValue("shortcuts/actionSave", QStringList());
    // An empty list may come back from the settings file as one empty text.
    settings.setValue("shortcuts/actionSaveAs", QString());
    settings.setValue("shortcuts/actionOpen", QStringList{"Ctrl+Alt+O", "F3"});
    recreateWindow();
    QVERIFY(action("actionSave")->shortcuts().isEmpty());
    QVERIFY(action("actionSaveAs")->shortcuts().isEmpty());
    QCOMPARE(action("actionOpen")->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Alt+O"), QKeySequence("F3")}));
    QCOMPARE(action("actionNouveau")->shortcut(), QKeySequence("Ctrl+N"));

    settings.remove("shortcuts");
    recreateWindow();
    QCOMPARE(action("actionSave")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(action("actionOpen")->shortcut(), QKeySequence("Ctrl+O"));
}

void TestMainWindow::keyedActionsIgnoreMnemonics_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("compile command") << "compile";
    QTest::newRow("theme") << "theme";
    QTest::newRow("recent file") << "recent";
}

// A platform theme may add "&" mnemonics to the texts of menu entries; the entries that stand
// for a command, a theme or a file must still act on their own name. (Codec names are matched
// without their punctuation, so a mnemonic cannot change the codec an entry names.)
void TestMainWindow::keyedActionsIgnoreMnemonics()
{
    QFETCH(QString, kind);
    const QString document = newTex("doc.tex", "\\documentclass{article}\n\\begin{document}\n"
                                               "Text.\n\\end{document}\n");
    _window->open(document);
    settle();
    const QString previousTheme = ConfigManager::Instance.currentTheme();
    QAction *entry = nullptr;
    if (kind == "compile") {
        entry = menu("menuOtherBuilder")->actions().value(0);
    } else if (kind == "theme") {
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
    const QString key = entry->text();
    QVERIFY(!key.isEmpty());
    entry->setText(QLatin1Char('&') + key);

    if (kind == "compile") {
        Builder *builder = current()->file()->getBuilder();
        QSignalSpy started(builder, &Builder::started);
        QSignalSpy succeeded(builder, &Builder::success);
        QSignalSpy failed(builder, &Builder::error);
        entry->trigger();
        QCOMPARE(started.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(succeeded.count() + failed.count() > 0, 60000);
        QCOMPARE(succeeded.count(), 1);
        return;
    }
    entry->trigger();
    settle();
    if (kind == "theme") {
        QCOMPARE(ConfigManager::Instance.currentTheme(), key);
        QVERIFY(entry->isChecked());
        _window->setTheme(previousTheme);
    } else {
        QVERIFY(current());
        QCOMPARE(current()->file()->getFilename(), document);
    }
}

void TestMainWindow::languageChangeKeepsUserShortcuts()
{
    QSettings().setValue("shortcuts/actionSave", QStringList{"Ctrl+Alt+S"});
    recreateWindow();
    _window->open(newTex("a.tex"));
    settle();
    QCOMPARE(_window->windowTitle(), QString("a.tex - vellumora"));
    // The texts are set again even while another window is the active one.
    QVERIFY(!_window->isActiveWindow());

    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(_window.get(), &languageChange);
    QCOMPARE(action("actionSave")->shortcut(), QKeySequence("Ctrl+Alt+S"));
    QCOMPARE(action("actionSaveAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(_window->windowTitle(), QString("Vellumora"));
    QCOMPARE(action("actionDefaultCommandLatex")->text(), QString("PdfLatex"));
}

void TestMainWindow::closePromptCancelIsNotUndo()
{
    // One French word, two meanings: the close prompt's button cancels, the menu entry undoes.
    for (const char *language : {"en", "es"}) {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/vellumora_") + language));
        const QString cancel = translator.translate("MainWindow", "Annuler", "cancel the close");
        const QString undo = translator.translate("MainWindow", "Annuler");
        QVERIFY2(!cancel.isEmpty() && cancel != undo, language);
    }
}

void TestMainWindow::activationComparesWithTheDisk()
{
    const QString a = newTex("a.tex", "Old text.\n");
    _window->open(a);
    settle();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!_window->isActiveWindow());

    write(a, "New text.\n");
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    file.close();

    // Inactive: the event goes to the base class and nothing is compared. Any prompt would be
    // shown by the time the posted check runs inside its modal loop.
    bool prompted = false;
    QTimer::singleShot(0, [&prompted] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            prompted = true;
            box->close();
        }
    });
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(_window.get(), &activation);
    QCoreApplication::processEvents();
    QVERIFY(!prompted);
    QCOMPARE(current()->widgetTextEdit()->toPlainText().trimmed(), QString("Old text."));

    // Becoming active offers to reload the changed file.
    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Yes}, &seen);
    _window->show();
    _window->activateWindow();
    QTRY_COMPARE(seen.count(), 1);
    QVERIFY2(seen.first().text.contains("a.tex"), qPrintable(seen.first().text));
    QTRY_COMPARE(current()->widgetTextEdit()->toPlainText().trimmed(), QString("New text."));
}

void TestMainWindow::titleRules()
{
    QCOMPARE(_window->windowTitle(), QString("Vellumora"));
    _window->open(newTex("a.tex"));
    settle();
    QCOMPARE(_window->windowTitle(), QString("a.tex - vellumora"));
    current()->widgetTextEdit()->insertPlainText("more");
    QCOMPARE(_window->windowTitle(), QString("a.tex* - vellumora"));

    current()->saveAs(path("renamed.tex"));
    QCOMPARE(_window->widgetTab()->currentText(), QString("renamed.tex"));
    QCOMPARE(_window->windowTitle(), QString("renamed.tex - vellumora"));
    QCOMPARE(_window->windowFilePath(), path("a.tex"));
    QCOMPARE(QSettings().value("lastFiles").toStringList().first(), path("renamed.tex"));
}

void TestMainWindow::geometryIsKept()
{
    // The window being replaced writes its geometry first.
    cleanup();
    QSettings settings;
    settings.remove("mainwindow");
    _window = std::make_unique<MainWindow>();
    QCOMPARE(_window->size(), QSize(991, 633));
    _window->setGeometry(QRect(40, 50, 700, 500));
    const QRect geometry = _window->geometry();
    recreateWindow();
    QCOMPARE(settings.value("mainwindow/geometry").toRect(), geometry);
    QCOMPARE(_window->geometry(), geometry);
}

void TestMainWindow::emptyStateWidget()
{
    QLayout *layout = _window->centralWidget()->layout();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), _window->widgetEmpty());
    _window->open(newTex("a.tex"));
    settle();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), current());
    const QString title = _window->windowTitle();

    QVERIFY(_window->closeTab(0));
    settle();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), _window->widgetEmpty());
    QCOMPARE(_window->windowTitle(), title);
    QVERIFY(!current());

    QTest::mouseDClick(_window->widgetEmpty(), Qt::LeftButton);
    settle();
    QCOMPARE(_window->widgetTab()->count(), 1);
    QCOMPARE(_window->widgetTab()->tabText(0), QString("untitled"));
    QCOMPARE(layout->itemAt(1)->widget(), current());
}

void TestMainWindow::dragEnter_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("tex") << QStringList{"/x/a.tex"} << true;
    QTest::newRow("bib") << QStringList{"/x/refs.bib"} << true;
    QTest::newRow("TEX in capitals") << QStringList{"/x/A.TEX"} << false;
    QTest::newRow("PNG in capitals") << QStringList{"/x/figure.PNG"} << true;
    QTest::newRow("jpeg") << QStringList{"/x/photo.jpeg"} << true;
    QTest::newRow("text file") << QStringList{"/x/notes.txt"} << false;
    QTest::newRow("text then tex") << QStringList{"/x/notes.txt", "/x/a.tex"} << true;
}

void TestMainWindow::dragEnter()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(!accepted);
    QCoreApplication::sendEvent(_window.get(), &event);
    QCOMPARE(event.isAccepted(), accepted);
}

void TestMainWindow::drops()
{
    const QString tex = newTex("dropped.tex");
    write(path("one.png"), "not really a picture");
    write(path("two.jpg"), "not really a picture");
    auto drop = [this](const QStringList &files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(path(file));
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window: the application refuses a drop without a drag in progress.
        static_cast<QObject *>(_window.get())->event(&event);
        return event.isAccepted();
    };
    QVERIFY(!drop({"one.png"}));
    QCOMPARE(_window->widgetTab()->count(), 0);

    QVERIFY(drop({"one.png", "dropped.tex", "two.jpg"}));
    settle();
    QCOMPARE(_window->widgetTab()->count(), 1);
    QCOMPARE(current()->file()->getFilename(), tex);
    QVERIFY(!current()->widgetTextEdit()->toPlainText().contains("includegraphics"));

    QVERIFY(drop({"one.png", "two.jpg"}));
    const QString text = current()->widgetTextEdit()->toPlainText();
    QVERIFY2(text.contains("one.png") && text.contains("two.jpg"), qPrintable(text));
    QVERIFY(text.indexOf("one.png") < text.indexOf("two.jpg"));
    QCOMPARE(text.count("\\includegraphics"), 2);
}

void TestMainWindow::themeAndPalette()
{
    const QStringList themes = ConfigManager::Instance.themeList();
    QVERIFY(themes.count() >= 2);
    const QString previous = ConfigManager::Instance.currentTheme();
    QSet<QRgb> backgrounds;
    for (const QString &theme : themes) {
        _window->setTheme(theme);
        QCOMPARE(ConfigManager::Instance.currentTheme(), theme);
        QStringList checked;
        for (QAction *entry : menu("menuTh_me")->actions()) {
            if (entry->isChecked())
                checked << entry->text();
        }
        QCOMPARE(checked, QStringList{theme});
        const QColor background =
            ConfigManager::Instance.getTextCharFormat("line-number").background().color();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(_window->palette().color(group, QPalette::Window), background);
        QVERIFY(_window->autoFillBackground());
        backgrounds.insert(background.rgba());
        // The menu bar's text stands out from that background.
        const QPalette bar = _window->menuBar()->palette();
        const auto luminance = [](const QColor &c) {
            const auto channel = [](qreal v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        const qreal a = luminance(bar.color(QPalette::Window));
        const qreal b = luminance(bar.color(QPalette::ButtonText));
        QVERIFY2((qMax(a, b) + 0.05) / (qMin(a, b) + 0.05) >= 4.5, qPrintable(theme));
    }
    // Themes of one colour could not show that the palette follows them.
    QVERIFY(backgrounds.count() >= 2);
    // The menu entries change the theme the same way.
    for (QAction *entry : menu("menuTh_me")->actions()) {
        if (entry->text() == previous)
            entry->trigger();
    }
    QCOMPARE(ConfigManager::Instance.currentTheme(), previous);
}

void TestMainWindow::recentFiles()
{
    QStringList opened;
    for (int i = 0; i < 11; ++i)
        opened.prepend(newTex(QStringLiteral("file%1.tex").arg(i)));
    for (int i = 10; i >= 0; --i)
        _window->open(opened.at(i));
    QCOMPARE(QSettings().value("lastFiles").toStringList(), opened.mid(0, 10));
    QCOMPARE(QSettings().value("lastFolder").toString(), _dir->path());

    // Opening an older one again moves it to the front, without a duplicate.
    _window->open(opened.at(5));
    QStringList expected = opened.mid(0, 10);
    expected.move(5, 0);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), expected);
    QCOMPARE(_window->widgetTab()->count(), 11);

    // A path written with backslashes is the same document and the same entry.
    QString backslashed = opened.at(2);
    backslashed.replace('/', '\\');
    _window->open(backslashed);
    QCOMPARE(_window->widgetTab()->count(), 11);
    QCOMPARE(QSettings().value("lastFiles").toStringList().first(), opened.at(2));
    QCOMPARE(QSettings().value("lastFiles").toStringList().count(opened.at(2)), 1);
}

void TestMainWindow::recentFilesMenu()
{
    const QString kept = newTex("kept.tex");
    const QString gone = newTex("gone.tex");
    _window->addFilenameToLastOpened(gone);
    _window->addFilenameToLastOpened(kept);
    QVERIFY(QFile::remove(gone));
    _window->createLastOpenedFilesMenu();
    QMenu *recent = menu("menuOuvrir_R_cent");
    QCOMPARE(entries(recent), QStringList({kept, "-", "Supprimer l'historique"}));
    QCOMPARE(recent->actions().first()->priority(), QAction::LowPriority);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), QStringList({kept, gone}));

    recent->actions().first()->trigger();
    settle();
    QCOMPARE(current()->file()->getFilename(), kept);

    action("actionDeleteLastOpenFiles")->trigger();
    QCOMPARE(entries(recent), QStringList({"Supprimer l'historique"}));
    QCOMPARE(QSettings().value("lastFiles").toStringList(), QStringList());
}

void TestMainWindow::openDialog_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestMainWindow::openDialog()
{
    QFETCH(bool, chosen);
    QDir(_dir->path()).mkdir("last");
    const QString file = newTex("last/chosen.tex");
    QSettings().setValue("lastFolder", path("last"));

    QString title;
    QString folder;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        mode = dialog->fileMode();
        if (chosen) {
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
    };
    QTimer::singleShot(0, answer);
    action("actionOpen")->trigger();
    settle();
    QCOMPARE(title, QString("Ouvrir un fichier"));
    QCOMPARE(folder, path("last"));
    QCOMPARE(filters, QStringList({"Latex (*.tex *.latex)", "BibTex(*.bib)"}));
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(_window->widgetTab()->count(), chosen ? 1 : 0);
    if (chosen)
        QCOMPARE(current()->file()->getFilename(), file);
}

void TestMainWindow::openRules()
{
    const QString a = newTex("a.tex", "0123456789\n0123456789\n");
    _window->open(a, 12, QPoint(3, 40), 1.5);
    settle();
    WidgetFile *document = current();
    QCOMPARE(document->widgetTextEdit()->textCursor().position(), 12);
    QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getOffset(), QPoint(3, 40));
    QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getZoom(), 1.5);
    QCOMPARE(_window->widgetStatusBar()->currentMessage(), a);
    QVERIFY(!document->file()->getCodec().isEmpty());
    QCOMPARE(_window->widgetStatusBar()->encodingLabel()->text(), document->file()->getCodec());

    // An open document is only selected again: its cursor and PDF view stay. A name written
    // with backslashes is the same file.
    const QString b = newTex("b.tex");
    _window->open(QString(b).replace('/', '\\'));
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current()->file()->getFilename(), b);
    _window->widgetStatusBar()->clearMessage();
    _window->open(b);
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), QStringList({b, a}));
    QCOMPARE(_window->widgetStatusBar()->currentMessage(), QString());
    _window->open(a, 2, QPoint(0, 0), 3.0);
    settle();
    QCOMPARE(current(), document);
    QCOMPARE(document->widgetTextEdit()->textCursor().position(), 12);
    QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getZoom(), 1.5);

    // The same file by another way, through "..", or through a link to its folder, is the open
    // document: no second document on one file.
    QVERIFY(QDir(_dir->path()).mkdir("sub"));
    QVERIFY(QFile::link(_dir->path(), path("link")));
    for (const QString &other : {path("sub/../a.tex"), path("link/a.tex")}) {
        _window->open(other);
        settle();
        QCOMPARE(_window->widgetTab()->count(), 2);
        QCOMPARE(current(), document);
    }
    QCOMPARE(QSettings().value("lastFiles").toStringList().first(), path("link/a.tex"));

    // Missing files open nothing; a folder or a named pipe is refused with a message, without
    // the pipe being opened. None is remembered.
    const QStringList before = QSettings().value("lastFiles").toStringList();
    QDir(_dir->path()).mkdir("folder.tex");
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.tex")).constData(), 0600), 0);
    for (const QString &name : {path("folder.tex"), path("pipe.tex")}) {
        QList<Prompt> seen;
        answerMessageBoxes({QMessageBox::Ok}, &seen);
        _window->open(name);
        QCOMPARE(seen.count(), 1);
        QCOMPARE(seen.first().text,
                 "Le fichier " + name + " ne peut pas être lu : ce n'est pas un fichier ordinaire");
    }
    _window->open(path("missing.tex"));
    _window->open(QString());
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), before);

    WidgetFile *created = _window->newFile();
    settle();
    QCOMPARE(created, current());
    QCOMPARE(_window->widgetTab()->tabText(2), QString("untitled"));
    QCOMPARE(_window->widgetTab()->currentIndex(), 2);
}

void TestMainWindow::controlClickFindsTheFileThroughALink()
{
    QVERIFY(QDir(_dir->path()).mkdir("real"));
    QVERIFY(compileDocument(path("real")));
    QVERIFY(QFile::link(path("real"), path("link")));
    _window->open(path("link/doc.tex"));
    settle();
    WidgetFile *document = current();
    const QString pdf = path("real/doc.pdf");
    const QRectF alpha = wordBox(pdf, 0, QStringLiteral("Alphaword"));
    const QRectF delta = wordBox(pdf, 1, QStringLiteral("Deltaword"));
    QVERIFY(!alpha.isEmpty() && !delta.isEmpty());

    // The SyncTeX data names the file by its real path: the document open through the link is
    // the one that moves, and no second document is opened on the same file.
    pdfView(document)->jumpToSourceFromPdf(0, alpha.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 1);
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 1);
    QCOMPARE(current(), document);
    QCOMPARE(document->widgetTextEdit()->textCursor().blockNumber(), 5);

    // A file that is not open yet opens once, under its real path, and is found again.
    pdfView(document)->jumpToSourceFromPdf(1, delta.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    WidgetFile *sub = current();
    QCOMPARE(sub->file()->getFilename(), QFileInfo(path("real/sub.tex")).canonicalFilePath());
    setCursorBlock(sub->widgetTextEdit(), 1);
    _window->widgetTab()->setCurrentIndex(0);
    settle();
    pdfView(document)->jumpToSourceFromPdf(1, delta.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current(), sub);
    QCOMPARE(sub->widgetTextEdit()->textCursor().blockNumber(), 0);
    QCOMPARE(document->widgetTextEdit()->textCursor().blockNumber(), 5);
}

void TestMainWindow::controlClickOnADeletedFileMovesNothing()
{
    QVERIFY(compileDocument(_dir->path()));
    QVERIFY(QFile::remove(path("sub.tex")));
    WidgetFile *untitled = _window->newFile();
    untitled->widgetTextEdit()->insertPlainText("one\ntwo\nthree\n");
    setCursorBlock(untitled->widgetTextEdit(), 2);
    _window->open(path("doc.tex"));
    settle();
    WidgetFile *document = current();
    setCursorBlock(document->widgetTextEdit(), 5);
    const QRectF delta = wordBox(path("doc.pdf"), 1, QStringLiteral("Deltaword"));
    QVERIFY(!delta.isEmpty());

    // The word comes from the deleted sub.tex: no editor is moved to its line.
    pdfView(document)->jumpToSourceFromPdf(1, delta.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current(), document);
    QCOMPARE(document->widgetTextEdit()->textCursor().blockNumber(), 5);
    QCOMPARE(untitled->widgetTextEdit()->textCursor().blockNumber(), 2);
}

void TestMainWindow::savePrompt_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("yesText");
    QTest::newRow("named") << true
                           << "Le fichier \"report\" a été modifié.\n"
                              "Voullez-vous sauvegarder les changements?"
                           << "Sauvegarder";
    QTest::newRow("unnamed") << false
                             << "Le fichier a été modifié.\n"
                                "Voullez-vous sauvegarder les changements?"
                             << "Sauvegarder...";
}

void TestMainWindow::savePrompt()
{
    QFETCH(bool, named);
    QFETCH(QString, text);
    QFETCH(QString, yesText);
    if (named)
        _window->open(newTex("report.v2.tex"));
    else
        _window->newFile();
    settle();
    WidgetFile *document = current();
    QVERIFY(_window->widgetFileCanBeClosed(document));
    document->widgetTextEdit()->insertPlainText("changed ");

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Cancel}, &seen);
    QVERIFY(!_window->closeTab(0));
    QCOMPARE(_window->widgetTab()->count(), 1);
    answerMessageBoxes({QMessageBox::No}, &seen);
    QVERIFY(_window->closeTab(0));
    QCOMPARE(_window->widgetTab()->count(), 0);
    QCOMPARE(seen.count(), 2);
    for (const Prompt &prompt : qAsConst(seen)) {
        QCOMPARE(prompt.text, text);
        QCOMPARE(prompt.yesText, yesText);
        QCOMPARE(prompt.noText, QString("Ne pas sauvegarder"));
        QCOMPARE(prompt.cancelText, QString("Annuler"));
    }
    auto *box = _window->findChild<QMessageBox *>();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QString("Continuer?"));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Yes));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
    if (named) {
        QFile file(path("report.v2.tex"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Some text.\n"));
    }
}

void TestMainWindow::failedSaveKeepsTheDocument()
{
    _window->open(newTex("saved.tex"));
    _window->open(newTex("latin.tex"));
    settle();
    WidgetFile *saved = _window->widgetTab()->widgetFile(0);
    WidgetFile *latin = _window->widgetTab()->widgetFile(1);
    saved->widgetTextEdit()->insertPlainText("kept ");
    latin->file()->setCodec("ISO 8859-1");
    latin->widgetTextEdit()->insertPlainText(QString::fromUtf8("5 € "));

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Yes}, &seen);
    QVERIFY(_window->closeTab(0));
    QFile file(path("saved.tex"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept Some text."));

    // The euro sign has no ISO 8859-1 code: the save fails, the user is told, the tab stays.
    answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok}, &seen);
    QVERIFY(!_window->closeTab(0));
    QCOMPARE(seen.count(), 3);
    QVERIFY2(seen.last().text.startsWith("Le fichier n'a pas été sauvegardé."),
             qPrintable(seen.last().text));
    QCOMPARE(_window->widgetTab()->count(), 1);
    QVERIFY(latin->file()->isModified());
}

void TestMainWindow::otherInstanceMessage()
{
    const QString a = newTex("a.tex");
    const QString b = newTex("b.tex");
    _window->onOtherInstanceMessage(QStringLiteral("/usr/bin/vellumora"));
    _window->onOtherInstanceMessage(a);
    QCOMPARE(_window->widgetTab()->count(), 0);
    // The folder among the names is refused with a message; the files around it open.
    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Ok}, &seen);
    _window->onOtherInstanceMessage("/usr/bin/vellumora#!#" + a + "#!##!#" + _dir->path() + "#!#" +
                                    b);
    settle();
    QCOMPARE(seen.count(), 1);
    QVERIFY2(seen.first().text.startsWith("Le fichier " + _dir->path() + " ne peut pas"),
             qPrintable(seen.first().text));
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(_window->widgetTab()->widgetFile(0)->file()->getFilename(), a);
    QCOMPARE(current()->file()->getFilename(), b);
}

void TestMainWindow::directives()
{
    QDir(_dir->path()).mkdir("chapters");
    const QString master = newTex("master.tex", "\\input{chapters/part}\nBody.\n");
    const QString part = newTex("chapters/part.tex", "Part.\n");
    _window->open(part);
    _window->open(master);
    settle();
    _window->open(part);
    settle();
    WidgetTextEdit *editor = current()->widgetTextEdit();
    QCOMPARE(current()->masterWidgetFile()->file()->getFilename(), master);

    _window->insertTexDirRoot();
    QCOMPARE(editor->toPlainText(), QString("%!TEX root = ../master.tex\nPart."));
    // The insertion starts a new undo history, and the document is to be saved.
    QVERIFY(!editor->document()->isUndoAvailable());
    QVERIFY(current()->file()->isModified());
    current()->save();
    QFile written(part);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("%!TEX root = ../master.tex\nPart."));
    _window->insertTexDirEncoding();
    QCOMPARE(editor->toPlainText().section('\n', 0, 0),
             "%!TEX encoding = " + current()->file()->getCodec());
    QVERIFY(!current()->file()->getCodec().isEmpty());
    _window->insertTexDirSpellCheck();
    const QString dictionary = current()->dictionary().isEmpty() ? ConfigManager::NoDictionaryEntry
                                                                 : current()->dictionary();
    QCOMPARE(editor->toPlainText().section('\n', 0, 0), "%!TEX spellcheck = " + dictionary);

    // Without an open master the root directive names nothing.
    _window->open(newTex("alone.tex"));
    settle();
    _window->insertTexDirRoot();
    QCOMPARE(current()->widgetTextEdit()->toPlainText(), QString("%!TEX root = \nSome text."));

    // The chosen compiler holds for the document at once, also after another tab was current.
    WidgetFile *alone = current();
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            dialog->setTextValue("XeLatex");
            dialog->accept();
        }
    });
    _window->insertTexDirProgram();
    QCOMPARE(alone->widgetTextEdit()->toPlainText().section('\n', 0, 0),
             QString("%!TEX program = XeLatex"));
    QAction *compile = action("actionDefaultCommandLatex");
    QCOMPARE(compile->text(), QString("XeLatex"));
    _window->open(master);
    settle();
    QCOMPARE(compile->text(), QString("PdfLatex"));
    _window->open(alone->file()->getFilename());
    settle();
    QCOMPARE(alone->file()->getTexDirectives().value("program"), QString("XeLatex"));
    QCOMPARE(compile->text(), QString("XeLatex"));
}

void TestMainWindow::saveWithEncoding()
{
    const QString file = newTex("coded.tex", "caf\xc3\xa9\n");
    _window->open(file);
    settle();
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            dialog->setTextValue("ISO 8859-1");
            dialog->accept();
        }
    });
    action("actionSaveWithOtherEncoding")->trigger();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("caf\xe9"));
    saved.close();

    action("actionSaveWithUTF8")->trigger();
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("caf\xc3\xa9"));
    QCOMPARE(current()->file()->getCodec(), QString("UTF-8"));
}

void TestMainWindow::sessionRoundTrip()
{
    const QString a = newTex("a.tex", QByteArray(200, 'a') + '\n');
    const QString b = newTex("b.tex", QByteArray(200, 'b') + '\n');
    // The unnamed document before them is not kept, and the stored index skips it.
    _window->newFile()->widgetTextEdit()->insertPlainText("unnamed text");
    _window->open(a, 10, QPoint(5, 50), 1.25);
    _window->open(b, 20, QPoint(6, 60), 2.0);
    settle();
    _window->widgetTab()->setCurrentIndex(1);
    settle();

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::No}, &seen);
    QVERIFY(_window->close());
    QCOMPARE(seen.count(), 1);
    QCOMPARE(_window->widgetTab()->count(), 0);
    QSettings settings;
    QCOMPARE(settings.value("openFilesWhenClosing").toStringList(), QStringList({a, b}));
    QCOMPARE(settings.value("openFileCursorPositionsWhenClosing").toStringList(),
             QStringList({"10", "20"}));
    QCOMPARE(settings.value("openTabIndexWhenClosing").toInt(), 0);

    settings.setValue("openLastSessionAtStartup", true);
    recreateWindow();
    settings.setValue("openLastSessionAtStartup", false);
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current()->file()->getFilename(), a);
    const QList<QPoint> offsets{QPoint(5, 50), QPoint(6, 60)};
    const QList<double> zooms{1.25, 2.0};
    const QList<int> cursors{10, 20};
    for (int i = 0; i < 2; ++i) {
        WidgetFile *document = _window->widgetTab()->widgetFile(i);
        QCOMPARE(document->widgetTextEdit()->textCursor().position(), cursors.at(i));
        QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getOffset(), offsets.at(i));
        QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getZoom(), zooms.at(i));
    }
}

void TestMainWindow::restoredPdfPositionOutlastsTheLoad()
{
    QVERIFY(compileDocument(_dir->path()));
    _window->open(path("doc.tex"), 0, QPoint(30, -900), 1.0);
    WidgetPdfDocument *pdf = pdfView(current());
    // The load's jump to the cursor line is answered after the position was restored; the
    // restored position stays.
    QTest::qWait(600);
    QCOMPARE(pdf->getOffset().y(), -900);

    // A rebuilt PDF still scrolls to the cursor's line, on the first page.
    setCursorBlock(current()->widgetTextEdit(), 5);
    pdf->updatePdf();
    QTRY_VERIFY(pdf->getOffset().y() > -300);
}

void TestMainWindow::cancelDuringCloseWritesNothing()
{
    QSettings settings;
    settings.setValue("openFilesWhenClosing", QStringList{"previous.tex"});
    settings.setValue("openTabIndexWhenClosing", 7);
    for (int i = 0; i < 5; ++i)
        _window->open(newTex(QStringLiteral("t%1.tex").arg(i)));
    settle();
    _window->widgetTab()->widgetFile(2)->widgetTextEdit()->insertPlainText("x");

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Cancel}, &seen);
    QVERIFY(!_window->close());
    QCOMPARE(seen.count(), 1);
    QVERIFY(seen.first().text.contains("\"t2\""));
    QCOMPARE(_window->widgetTab()->count(), 3);
    QCOMPARE(_window->widgetTab()->widgetFile(0)->file()->getFilename(), path("t2.tex"));
    QCOMPARE(settings.value("openFilesWhenClosing").toStringList(), QStringList{"previous.tex"});
    QCOMPARE(settings.value("openTabIndexWhenClosing").toInt(), 7);
    QVERIFY(!settings.contains("openFileCursorPositionsWhenClosing"));
}

void TestMainWindow::sessionIndexRules_data()
{
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<bool>("secondMissing");
    QTest::addColumn<QString>("current");
    QTest::newRow("first") << 0 << false << "s0.tex";
    QTest::newRow("middle") << 1 << false << "s1.tex";
    QTest::newRow("none stored") << -1 << false << "s2.tex";
    QTest::newRow("out of range") << 3 << false << "s2.tex";
    QTest::newRow("its file is gone") << 1 << true << "s2.tex";
    QTest::newRow("after a file that is gone") << 2 << true << "s2.tex";
}

void TestMainWindow::sessionIndexRules()
{
    QFETCH(int, storedIndex);
    QFETCH(bool, secondMissing);
    QFETCH(QString, current);
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << newTex(QStringLiteral("s%1.tex").arg(i));
    if (secondMissing)
        QVERIFY(QFile::remove(files.at(1)));
    QSettings settings;
    settings.setValue("openFilesWhenClosing", files);
    settings.setValue("openFileCursorPositionsWhenClosing", QStringList{"1", "2", "3"});
    settings.setValue("openTabIndexWhenClosing", storedIndex);
    _window->openLastSession();
    settle();
    QCOMPARE(_window->widgetTab()->count(), secondMissing ? 2 : 3);
    QCOMPARE(this->current()->file()->getFilename(), path(current));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

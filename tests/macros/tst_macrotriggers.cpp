/*
 * Runs the shipped macros end to end inside one real main window, started by Tab, by keyboard
 * shortcut, from the macros menu or from a script. initTestCase loads the macros before it builds
 * the window, and the window, FileManager and MacroEngine are then shared by the tests. cleanup
 * closes the open documents after each test or data row, so that checks on the number of documents
 * count from zero. Tests that need focus wait for the editor to show, activate the window and set
 * the focus before they send a key.
 */
#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <macros/scriptengine.h>

#include <QAction>
#include <QMenu>
#include <QtTest>

#include "macrofixture.h"

namespace {

// Searches depth first by exact text, comparing a submenu's own action before its entries. Gives
// the first match, or null when nothing in the menu tree has the text.
QAction *findAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *found = findAction(action->menu(), text))
                return found;
        }
    }
    return nullptr;
}

} // namespace

// The shipped macros applied through the process-wide store, the document list and the editor.
class TestMacroTriggers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void tabTrigger_data();
    void tabTrigger();
    void keysInFocusedEditor_data();
    void keysInFocusedEditor();
    void typingInLiveFields();
    void shortcutWithoutDocument();
    void ambiguousCtrlE();
    void simpleDocumentInNewDocument();
    void documentArgumentsNotConverted();

private:
    WidgetTextEdit *newDocument(const QString &text);
    std::unique_ptr<MainWindow> _window;
};

void TestMacroTriggers::initTestCase()
{
    // QSettings and QStandardPaths build their paths from these names, so they are set before the
    // macro folder is asked for.
    QCoreApplication::setOrganizationName("Vellumora");
    QCoreApplication::setApplicationName("Vellumora");
    copyMacroFolder(":/data/macros/", ConfigManager::Instance.macrosLocation());
    MacroEngine::Instance.init();
    // Adding or removing a shipped macro means changing this count.
    QCOMPARE(MacroEngine::Instance.orderedMacros().size(), 12);
    _window.reset(new MainWindow);
    MacroEngine::Instance.createShortcuts(_window.get());
    _window->show();
    _window->activateWindow();
    // Qt matches window shortcuts only in the active window, so the tests must not start before
    // this.
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
}

// Documents are closed through the window, as its tabs close them, so that the tab bar holds
// no closed document; they are marked unmodified so that closing asks nothing.
void TestMacroTriggers::cleanup()
{
    // Tab 0 is closed again and again because the remaining tabs move down. A refused close ends
    // the loop, which would otherwise go on forever.
    while (!FileManager::Instance.widgetFiles().isEmpty()) {
        for (WidgetFile *widget : FileManager::Instance.widgetFiles())
            widget->file()->setModified(false);
        if (!_window->closeTab(0))
            break;
    }
    for (WidgetFile *widget : FileManager::Instance.widgetFiles())
        FileManager::Instance.close(widget);
    // Objects given to deleteLater go only when this event is delivered; forcing it here keeps
    // them from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Puts the caret after the text, since macros look at the text left of it. The pointer must not be
// used after cleanup has closed the document.
WidgetTextEdit *TestMacroTriggers::newDocument(const QString &text)
{
    WidgetFile *widget = _window->newFile();
    WidgetTextEdit *editor = widget->widgetTextEdit();
    editor->setPlainText(text);
    editor->moveCursor(QTextCursor::End);
    return editor;
}

// A row whose two columns are equal expects no macro to apply. The text "subsubse" also ends in
// "subse" and must still give only the subsubsection command.
void TestMacroTriggers::tabTrigger_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sec") << "Intro sec"
                         << "Intro \\section{" + fieldMarker("name") + "}";
    QTest::newRow("subse") << "subse"
                           << "\\subsection{" + fieldMarker("name") + "}";
    QTest::newRow("subsubse") << "subsubse"
                              << "\\subsubsection{" + fieldMarker("name") + "}";
    QTest::newRow("ite") << "ite"
                         << "\\begin{itemize}\n\\item " + fieldMarker("Text") + "\n\\end{itemize}";
    QTest::newRow("no match") << "se"
                              << "se";
}

void TestMacroTriggers::tabTrigger()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    WidgetTextEdit editor(nullptr);
    editor.setPlainText(typed);
    editor.moveCursor(QTextCursor::End);
    // The result tells whether a macro applied: true for "ite", false for "se".
    QCOMPARE(editor.applyMacroTrigger(), typed != expected);
    QCOMPARE(editor.toPlainText(), expected);
    if (typed != expected)
        QVERIFY(editor.textCursor().selectedText().startsWith("\\verb#{{"));
}

// Keys typed into the focused editor of the window, whose macro shortcuts are installed: the
// Tab key stays the editor's (Tab macros, else indentation) and Ctrl+E reaches the store.
void TestMacroTriggers::keysInFocusedEditor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tab macro") << "Intro sec" << int(Qt::Key_Tab) << int(Qt::NoModifier)
                               << "Intro \\section{" + fieldMarker("name") + "}";
    // "Intro" grows from 5 to 9 characters: without a macro, Tab inserts four spaces.
    QTest::newRow("Tab without macro")
        << "Intro" << int(Qt::Key_Tab) << int(Qt::NoModifier) << "Intro    ";
    QTest::newRow("Ctrl+E on a word")
        << "itemize" << int(Qt::Key_E) << int(Qt::ControlModifier)
        << "\\begin{itemize}\n    " + fieldMarker("text") + "\n\\end{itemize}";
    // The only open document is empty, so the macro must fill it; the test's last check fails if a
    // second one is opened.
    QTest::newRow("Ctrl+Shift+N into an empty document")
        << "" << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::ShiftModifier)
        << "\n\\documentclass{" + fieldMarker("Type") + "}\n\n\\begin{document}\n\n\\title{" +
               fieldMarker("Title") + "}\n\\author{" + fieldMarker("Author") +
               "}\n\\maketitle\n\n\\end{document}\n";
}

void TestMacroTriggers::keysInFocusedEditor()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    WidgetTextEdit *editor = newDocument(text);
    // The window shows the new document from the event loop.
    QTRY_VERIFY(editor->isVisible());
    _window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor->toPlainText(), expected);
    QCOMPARE(FileManager::Instance.widgetFiles().size(), 1);
}

// Ctrl+E on an empty line, then the environment typed key by key into the first field: both
// fields and the script's item follow; one undo takes back one keystroke and its re-expansion.
void TestMacroTriggers::typingInLiveFields()
{
    // The line break leaves the caret on an empty second line, so there is no word to fill the
    // environment.
    WidgetTextEdit *editor = newDocument("line\n");
    QTRY_VERIFY(editor->isVisible());
    _window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(editor->textCursor().selectedText(), fieldMarker("environment"));
    QTest::keyClicks(editor, "itemiz");
    const QString before = editor->toPlainText();
    QCOMPARE(before, "line\n\\begin{itemiz}\n    " + fieldMarker("text") + "\n\\end{itemiz}");
    // This letter completes "itemize", a name for which the script adds an item.
    QTest::keyClick(editor, Qt::Key_E);
    QCOMPARE(editor->toPlainText(),
             "line\n\\begin{itemize}\n    \\item " + fieldMarker("text") + "\n\\end{itemize}");
    editor->undo();
    QCOMPARE(editor->toPlainText(), before);
}

void TestMacroTriggers::shortcutWithoutDocument()
{
    // With no document open, the shortcut must not create one.
    QVERIFY(!FileManager::Instance.currentWidgetFile());
    QTest::keyClick(_window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!FileManager::Instance.currentWidgetFile());
}

// One shortcut has two outcomes, chosen by the text: a single word becomes the environment's name,
// while selected text with a space is wrapped as its body.
void TestMacroTriggers::ambiguousCtrlE()
{
    WidgetTextEdit *editor = newDocument("enumerate");
    QTest::keyClick(_window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(),
             "\\begin{enumerate}\n    " + fieldMarker("text") + "\n\\end{enumerate}");

    editor->setPlainText("two words");
    editor->selectAll();
    QTest::keyClick(_window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), "\\begin{" + fieldMarker("environment") +
                                        "}\n    two words\n\\end{" + fieldMarker("environment") +
                                        "}");
}

void TestMacroTriggers::simpleDocumentInNewDocument()
{
    // The current document holds text, so the macro has to open its own and leave this one as it
    // is.
    WidgetTextEdit *first = newDocument("kept");
    QCOMPARE(FileManager::Instance.widgetFiles().size(), 1);
    QMenu menu;
    MacroEngine::Instance.createMacrosMenu(&menu);
    QAction *action = findAction(&menu, "simple document");
    QVERIFY(action);
    action->trigger();

    QCOMPARE(first->toPlainText(), QString("kept"));
    QCOMPARE(FileManager::Instance.widgetFiles().size(), 2);
    WidgetTextEdit *created = FileManager::Instance.currentWidgetFile()->widgetTextEdit();
    QVERIFY(created != first);
    QCOMPARE(created->toPlainText(),
             "\n\\documentclass{" + fieldMarker("Type") + "}\n\n\\begin{document}\n\n\\title{" +
                 fieldMarker("Title") + "}\n\\author{" + fieldMarker("Author") +
                 "}\n\\maketitle\n\n\\end{document}\n");
    // The script puts the caret inside the document class placeholder, which the editor then
    // selects whole.
    QTRY_COMPARE(created->textCursor().selectedText(), fieldMarker("Type"));
    QCOMPARE(created->textCursor().selectionStart(),
             created->toPlainText().indexOf(fieldMarker("Type")));
}

// Objects that scripts receive are wrapped, but wrappers handed back to slots are not converted.
void TestMacroTriggers::documentArgumentsNotConverted()
{
    WidgetTextEdit *editor = newDocument("text");
    // Each of the two scripts below prints "true" once; an announced message that does not come
    // fails the test.
    QTest::ignoreMessage(QtDebugMsg, "true");
    QTest::ignoreMessage(QtDebugMsg, "true");
    editor->scriptEngine()->runMacro("<?debug(window.newFile != undefined);?>", editor, {});
    // The editor joined its document after it was made; scripts still see the document's window.
    QCOMPARE(editor->scriptEngine()->globalObject().property("window").toQObject(),
             static_cast<QObject *>(_window.get()));
    // In the script f is a working wrapper, but the slot receives a null pointer for it. So the
    // second document exists while there is no current one.
    editor->scriptEngine()->runMacro(
        "<?var f = window.newFile(); debug(f.widgetTextEdit() != null);"
        "window.onCurrentFileChanged(f);?>",
        editor, {});
    QCOMPARE(FileManager::Instance.widgetFiles().size(), 2);
    QCOMPARE(FileManager::Instance.currentWidgetFile(), static_cast<WidgetFile *>(nullptr));
}

QTEST_MAIN(TestMacroTriggers)
#include "tst_macrotriggers.moc"

/*
 * Runs MacroEngine against a macro folder on disk that is rebuilt before each test function and
 * each data row. A test loads that folder into an engine of its own, acts on it through calls,
 * menus or key presses, then compares the engine's records with the files, the changed() signal
 * and the warnings written. The records and the files are two separate states, and several tests
 * fix when they may differ, for instance after a deletion. Tests that apply macros also open a
 * MainWindow and go through the shared FileManager::Instance, so they close their documents at the
 * end.
 */
#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <editor/widgettextedit.h>
#include <macros/macro.h>
#include <macros/macroengine.h>
#include <macros/macroxmlhandler.h>
#include <support/testfiles.h>

#include <QAction>
#include <QMenu>
#include <QMetaMethod>
#include <QShortcut>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include "macrofixture.h"

namespace {

// The macro shortcuts are window shortcuts, which fire only in the active window, so key presses
// must wait for this. Returns false if the window does not become active before the timeout.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Keeps the order of the records, so one comparison checks both which macros are there and how
// they are sorted.
QStringList names(const QList<Macro> &macros)
{
    QStringList list;
    for (const Macro &macro : macros)
        list << macro.name;
    return list;
}

// Records the warnings written while it lives (in place of the test library's own handler).
class WarningRecorder
{
public:
    // qInstallMessageHandler() returns the handler it replaces, which the destructor puts back.
    WarningRecorder()
        : _previous(qInstallMessageHandler(record))
    {
        // The list is static and outlives each recorder, so what an earlier one collected has to
        // be dropped first.
        recorded().clear();
    }
    ~WarningRecorder() { qInstallMessageHandler(_previous); }
    // Returns a copy, which stays valid after the recorder is gone.
    QStringList warnings() const { return recorded(); }

private:
    // A message handler is a plain function without a user pointer, so the list it fills cannot be
    // a member of the object.
    static QStringList &recorded()
    {
        static QStringList messages;
        return messages;
    }
    // Nothing is passed on to the previous handler: while a recorder lives, warnings are only
    // collected and messages of other types are dropped.
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            recorded() << message;
    }
    const QtMessageHandler _previous;
};

} // namespace

// Tests that load macros each build a local MacroEngine, so records do not carry over; the folder
// and the settings, which are shared, are reset by init().
class TestMacroEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void metaObject();
    void loadsFixtureFolder();
    void ordering_data();
    void ordering();
    void menuStructure();
    void editorActionShortcut();
    void menuTranslated_data();
    void menuTranslated();
    void menuAppliesForced();
    void shortcutsTrigger();
    void ambiguousShortcutTriesInOrder_data();
    void ambiguousShortcutTriesInOrder();
    void saveMacro();
    void saveTabKeys();
    void savedFileReadsBack();
    void savedCharactersReadBack_data();
    void savedCharactersReadBack();
    void hostileFilesRefused_data();
    void hostileFilesRefused();
    void renameMacro();
    void renameFolder();
    void deleteMacro();
    void rejectsPathsOutsideFolder_data();
    void rejectsPathsOutsideFolder();
    void defaultMacros();
    void defaultMacroLeftWords_data();
    void defaultMacroLeftWords();

private:
    void loadFixture(MacroEngine &engine);
    WidgetTextEdit *newDocument(MainWindow &window, const QString &text);
    void closeDocuments();
    // Ends with a slash, so macro names are appended to it directly.
    QString _folder;
};

// Runs once before the tests. The names come first because a default QSettings needs both of them
// to find its store.
void TestMacroEngine::initTestCase()
{
    QCoreApplication::setOrganizationName("Vellumora");
    QCoreApplication::setApplicationName("Vellumora");
    _folder = ConfigManager::Instance.macrosLocation();
    QVERIFY(_folder.endsWith("/macros/"));
    // init() deletes this folder with all it holds, so its place is checked beforehand. A failure
    // here keeps the test functions from running.
    QVERIFY(_folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

// Runs before each test function and again for each data row. Clearing the settings matters as
// much as the files: a macro order or a shortcut left by one test would change the menus of the
// next.
void TestMacroEngine::init()
{
    QDir(_folder).removeRecursively();
    QSettings().clear();
    copyMacroFolder(VELLUMORA_TEST_DATA "/macros", _folder);
    // mkdir() returns false for an existing folder, so this also checks that the copied files
    // bring no "Empty" of their own. The engine lists the folder as "Empty/\".
    QVERIFY(QDir(_folder).mkdir("Empty"));
}

void TestMacroEngine::loadFixture(MacroEngine &engine)
{
    // Loading the fixture folder writes this parse warning once. It has to be announced before the
    // load, and the test fails if it does not come, so a test that causes a second full load must
    // announce it again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fatal error on line 2 , column "));
    engine.init();
}

WidgetTextEdit *TestMacroEngine::newDocument(MainWindow &window, const QString &text)
{
    WidgetTextEdit *editor = window.newFile()->widgetTextEdit();
    editor->setPlainText(text);
    // setPlainText() leaves the cursor at the start; macros look at the word left of the cursor,
    // so it has to follow the text.
    editor->moveCursor(QTextCursor::End);
    return editor;
}

// FileManager::Instance is not tied to one test, so documents are closed while the window that
// shows them still exists.
void TestMacroEngine::closeDocuments()
{
    for (WidgetFile *widget : FileManager::Instance.widgetFiles())
        FileManager::Instance.close(widget);
}

void TestMacroEngine::metaObject()
{
    const QMetaObject &meta = MacroEngine::staticMetaObject;
    QStringList methods;
    // methodOffset() skips the methods inherited from QObject. Signals come before slots in the
    // meta-object, so the comparison fixes the full set of signals and slots as well as their
    // order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    QCOMPARE(methods, QStringList({"changed()", "forceMacroTriggered()", "onMacroTriggered()",
                                   "onMacroTriggeredAmbiguously()"}));
    QCOMPARE(meta.method(meta.methodOffset()).methodType(), QMetaMethod::Signal);
    // A QObject parent deletes its children, which must not happen to the shared instance.
    QVERIFY(!MacroEngine::Instance.parent());
}

void TestMacroEngine::loadsFixtureFolder()
{
    MacroEngine engine;
    loadFixture(engine);
    // Without a saved order the full names sort by character code: "Z" (0x5A) comes before "a"
    // (0x61), so "Zeta" precedes "a". A name ending in "/\" stands for a folder that gave no
    // macro.
    QCOMPARE(names(engine.orderedMacros()),
             QStringList({"Empty/\\", "Group/one", "Group/two", "Others/\\", "Zeta", "a"}));
    const Macro a = engine.macro("a");
    QCOMPARE(a.name, QString("a"));
    QCOMPARE(a.description, QString("First macro"));
    QCOMPARE(a.keys, QString("Ctrl+Alt+A"));
    QCOMPARE(a.leftWord, QString(".*"));
    QCOMPARE(a.content, QString("A text"));
    QVERIFY(!a.readOnly);
    QVERIFY(engine.macro("Zeta").readOnly);
    const Macro placeholder = engine.macro("Empty/\\");
    QVERIFY(placeholder.keys.isEmpty() && placeholder.content.isEmpty() && !placeholder.readOnly);
    // An unknown name gives a record with an empty name, which is how the tests recognise absence.
    // The file "three" does exist, but it lies two folders deep and only one level is loaded.
    QVERIFY(engine.macro("Group/Deep/three").name.isEmpty());
    QVERIFY(engine.macro("missing").name.isEmpty());
    // The Tab list has an order of its own: "Zeta" comes before "Group/one", the reverse of
    // orderedMacros().
    QCOMPARE(names(engine.tabMacros()), QStringList({"Zeta", "Group/one"}));

    // Loading again replaces records by name and keeps the Tab list free of repeats.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fatal error on line 2 , column "));
    engine.loadMacros();
    QCOMPARE(engine.orderedMacros().size(), 6);
    QCOMPARE(names(engine.tabMacros()), QStringList({"Zeta", "Group/one"}));
}

void TestMacroEngine::ordering_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no setting") << QStringList()
                                << QStringList({"Empty/\\", "Group/one", "Group/two", "Others/\\",
                                                "Zeta", "a"});
    // "missing" has no record and is dropped; the four macros that the setting does not name
    // follow in sorted order.
    QTest::newRow("listed first, unknown skipped")
        << QStringList({"Group/two", "missing", "a"})
        << QStringList({"Group/two", "a", "Empty/\\", "Group/one", "Others/\\", "Zeta"});
    // A repeated entry is listed twice, but is not added again with the unlisted ones: six records
    // give seven names.
    QTest::newRow("listed twice") << QStringList({"a", "a"})
                                  << QStringList({"a", "a", "Empty/\\", "Group/one", "Group/two",
                                                  "Others/\\", "Zeta"});
}

void TestMacroEngine::ordering()
{
    QFETCH(QStringList, order);
    QFETCH(QStringList, expected);
    MacroEngine engine;
    loadFixture(engine);
    // The "no setting" row leaves the key unwritten rather than storing an empty list. The other
    // rows write it after the load, so orderedMacros() has to read the setting when it is called.
    if (!order.isEmpty())
        QSettings().setValue("Macros/macrosOrder", order);
    QCOMPARE(names(engine.orderedMacros()), expected);
}

void TestMacroEngine::menuStructure()
{
    MacroEngine engine;
    loadFixture(engine);
    QMenu menu;
    QCOMPARE(engine.createMacrosMenu(&menu), &menu);
    // The positions used below follow from this outline: 0 is the editor action, 1 the separator,
    // 2 "Empty", 3 "Group", 4 "Others", 5 "Zeta" and 6 "a".
    QCOMPARE(menuOutline(&menu),
             QStringList({"Ouvrir l'éditeur de macros", "---", "Empty:", "  [empty]",
                          "Group:", "  one", "  two", "Others:", "  [empty]", "Zeta", "a"}));
    QCOMPARE(menu.actions().first()->objectName(), QString("Ouvrir l'éditeur de macros"));
    // init() has cleared the settings, so no shortcut is stored for this action.
    QVERIFY(menu.actions().first()->shortcut().isEmpty());
    // The macro actions show no key sequence, even for macros that have one.
    QVERIFY(menu.actions().at(menu.actions().size() - 1)->shortcut().isEmpty());
    // This is "Group/two", which answers to Ctrl+Alt+T. The same sequence on the action and on the
    // QShortcut from createShortcuts() in one window would make Qt report the key press as
    // ambiguous.
    QVERIFY(menu.actions().at(3)->menu()->actions().at(1)->shortcut().isEmpty());

    // A folder's submenu sits where its first macro comes in the order.
    QSettings().setValue("Macros/macrosOrder", QStringList({"Group/two", "a"}));
    QMenu ordered;
    engine.createMacrosMenu(&ordered);
    // The full order is Group/two, a, Empty/\, Group/one, Others/\, Zeta. "Group/two" opens the
    // submenu in first place, and "one" joins it there although four other names are in between or
    // before it.
    QCOMPARE(menuOutline(&ordered),
             QStringList({"Ouvrir l'éditeur de macros", "---", "Group:", "  two", "  one", "a",
                          "Empty:", "  [empty]", "Others:", "  [empty]", "Zeta"}));
}

void TestMacroEngine::editorActionShortcut()
{
    // Written before the menu is made, because the shortcut is read while createMacrosMenu() runs.
    // Here the value is a plain string; further down it is a list, and both forms must work.
    QSettings().setValue("shortcuts/Ouvrir l'éditeur de macros", "Ctrl+Alt+M");
    MacroEngine engine;
    QMenu menu;
    engine.createMacrosMenu(&menu);
    QCOMPARE(menu.actions().first()->shortcut(), QKeySequence("Ctrl+Alt+M"));

    // The shortcut table stores a list, which may hold several sequences.
    QSettings().setValue("shortcuts/Ouvrir l'éditeur de macros",
                         QStringList({"Ctrl+Alt+M", "Ctrl+Alt+E"}));
    // The first menu keeps the shortcut it was made with, so the changed setting needs a new menu.
    QMenu again;
    engine.createMacrosMenu(&again);
    QCOMPARE(again.actions().first()->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Alt+M"), QKeySequence("Ctrl+Alt+E")}));
}

void TestMacroEngine::menuTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<QString>("emptyText");
    QTest::newRow("fr") << "fr"
                        << "Ouvrir l'éditeur de macros"
                        << "vide";
    QTest::newRow("en") << "en"
                        << "Open macros editor"
                        << "empty";
}

void TestMacroEngine::menuTranslated()
{
    QFETCH(QString, language);
    QFETCH(QString, editorText);
    QFETCH(QString, emptyText);
    QTranslator translator;
    QVERIFY(translator.load(":/translations/vellumora_" + language + ".qm"));
    // Installed before the menu is made, since its texts are looked up at that moment. They stay
    // as they are once the translator is removed, which is why the comparisons can come after.
    QCoreApplication::installTranslator(&translator);
    MacroEngine engine;
    loadFixture(engine);
    QMenu menu;
    engine.createMacrosMenu(&menu);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(menu.actions().first()->text(), editorText);
    // The object name is the translated text too, so it changes with the language.
    QCOMPARE(menu.actions().first()->objectName(), editorText);
    // Folder names come from the disk and stay the same in both languages.
    QCOMPARE(menu.actions().at(2)->text(), QString("Empty"));
    QCOMPARE(menu.actions().at(2)->menu()->actions().first()->text(), emptyText);
}

void TestMacroEngine::menuAppliesForced()
{
    MacroEngine engine;
    loadFixture(engine);
    MainWindow window;
    WidgetTextEdit *editor = newDocument(window, "x");
    QMenu menu;
    engine.createMacrosMenu(&menu);
    // Position 3 follows the editor action, the separator and "Empty".
    QAction *group = menu.actions().at(3);
    QCOMPARE(group->text(), QString("Group"));
    // forceMacroTriggered() takes no argument, so the action itself has to carry the full macro
    // name; its text is only "one".
    QCOMPARE(group->menu()->actions().at(0)->property("macroName").toString(),
             QString("Group/one"));

    // "one" applies although its left word does not accept "x".
    group->menu()->actions().at(0)->trigger();
    QCOMPARE(editor->toPlainText(), QString("xOne"));
    // Keeps the expected text independent of where the last macro left the cursor.
    editor->moveCursor(QTextCursor::End);
    menu.actions().last()->trigger();
    QCOMPARE(editor->toPlainText(), QString("xOneA text"));

    // A deleted macro keeps applying from memory until the next full load.
    QVERIFY(engine.deleteMacro("a"));
    // Only the file is gone at this point; the menu action still finds the record by its name.
    QVERIFY(!QFile::exists(_folder + "a.vellumora-macro"));
    editor->moveCursor(QTextCursor::End);
    menu.actions().last()->trigger();
    QCOMPARE(editor->toPlainText(), QString("xOneA textA text"));
    closeDocuments();
}

void TestMacroEngine::shortcutsTrigger()
{
    MacroEngine engine;
    loadFixture(engine);
    // Saved before createShortcuts(), which works from the records held at that time. The left
    // word "(kk)" accepts nothing but "kk".
    engine.saveMacro("k", "", "Ctrl+Alt+K", "(kk)", "K!");
    MainWindow window;
    engine.createShortcuts(&window);
    QList<QShortcut *> shortcuts;
    for (QShortcut *shortcut : window.findChildren<QShortcut *>()) {
        // The window may own shortcuts that have nothing to do with macros; the property tells
        // them apart.
        if (shortcut->property("macroName").isValid())
            shortcuts << shortcut;
    }
    // Tab macros get none: the editor applies them, and Tab keeps moving focus elsewhere.
    QCOMPARE(shortcuts.size(), 5);
    for (QShortcut *shortcut : shortcuts) {
        QCOMPARE(shortcut->context(), Qt::WindowShortcut);
        QVERIFY(shortcut->key() != QKeySequence(Qt::Key_Tab));
    }
    QVERIFY(showActive(window));
    WidgetTextEdit *editor = newDocument(window, "x");

    // The left word of "a" is ".*", which accepts "x", and "x" is kept in front of the inserted
    // text.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), QString("xA text"));
    // A shortcut applies its macro only when the word left of the cursor matches.
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), QString("xA text"));
    editor->moveCursor(QTextCursor::End);
    // The space starts a new word, so the text left of the cursor is "kk" and matches. The macro
    // then replaces that word: "xA text kk" becomes "xA text K!".
    editor->insertPlainText(" kk");
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), QString("xA text K!"));

    // Making the shortcuts again replaces the earlier ones.
    engine.createShortcuts(&window);
    int count = 0;
    for (QShortcut *shortcut : window.findChildren<QShortcut *>())
        count += shortcut->property("macroName").isValid() ? 1 : 0;
    // Five and not ten. Were the old ones still there, each sequence would exist twice and no
    // longer be unambiguous.
    QCOMPARE(count, 5);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), QString("xA text K!Two"));

    // In the split view the macro goes where the user types.
    WidgetFile *document = FileManager::Instance.currentWidgetFile();
    document->splitEditor(true);
    WidgetTextEdit *second = document->widgetTextEdit2();
    // The first view's cursor is put far from the word typed below, so a macro applied there would
    // not give the expected text.
    editor->moveCursor(QTextCursor::Start);
    // The second view gets its size only when the event loop runs, and a hidden widget cannot take
    // the focus.
    QTRY_VERIFY(second->isVisible() && second->height() > 0);
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    second->moveCursor(QTextCursor::End);
    second->insertPlainText(" kk");
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    // Both views show one document, so the text typed in the second is read here through the
    // first.
    QCOMPARE(editor->toPlainText(), QString("xA text K!Two K!"));
    closeDocuments();
}

void TestMacroEngine::ambiguousShortcutTriesInOrder_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    // "(x)" refuses "y" and "(y)" accepts it, so the word is replaced by "2". Had "third" been
    // tried earlier, "(y|z)" would have given "3".
    QTest::newRow("second matches, third would too") << "y"
                                                     << "2";
    QTest::newRow("only the last matches") << "z"
                                           << "3";
    // With no match the text must stay as it was; unlike a menu action, a shortcut does not force
    // a macro.
    QTest::newRow("none matches") << "w"
                                  << "w";
}

void TestMacroEngine::ambiguousShortcutTriesInOrder()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    MacroEngine engine;
    loadFixture(engine);
    // The three macros differ in their left words and share one key sequence.
    engine.saveMacro("first", "", "Ctrl+Alt+E", "(x)", "1");
    engine.saveMacro("second", "", "Ctrl+Alt+E", "(y)", "2");
    engine.saveMacro("third", "", "Ctrl+Alt+E", "(y|z)", "3");
    MainWindow window;
    engine.createShortcuts(&window);
    QVERIFY(showActive(window));
    WidgetTextEdit *editor = newDocument(window, word);
    // For several shortcuts with one sequence Qt emits activatedAmbiguously() on a single one of
    // them, so the engine has to go through the candidates itself.
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(editor->toPlainText(), expected);
    closeDocuments();
}

void TestMacroEngine::saveMacro()
{
    MacroEngine engine;
    loadFixture(engine);
    QSignalSpy changed(&engine, &MacroEngine::changed);

    engine.saveMacro("Zeta", "New description", "Ctrl+Z", "(z)", "New ${content}");
    QCOMPARE(changed.count(), 1);
    // The fields of Macro stand in another order than the arguments of saveMacro(): name, keys,
    // content, left word, description, read-only. The last one is true because saveMacro() takes
    // no such argument and keeps the flag of the stored record.
    Macro expected{"Zeta", "Ctrl+Z", "New ${content}", "(z)", "New description", true};
    QCOMPARE(readText(_folder + "Zeta.vellumora-macro"), expected.toXml());
    QVERIFY(readText(_folder + "Zeta.vellumora-macro").startsWith("<macro readOnly=\"1\">\n"));
    QCOMPARE(engine.macro("Zeta").content, QString("New ${content}"));
    QVERIFY(engine.macro("Zeta").readOnly);

    engine.saveMacro("Fresh", "d", "", "", "c");
    QCOMPARE(changed.count(), 2);
    // A new macro is not read-only and its tag has no attribute, but the space after the element
    // name remains.
    QVERIFY(readText(_folder + "Fresh.vellumora-macro").startsWith("<macro >\n"));
    QCOMPARE(engine.macro("Fresh").description, QString("d"));
    QVERIFY(!engine.macro("Fresh").readOnly);

    // A macro saved into an empty folder replaces the folder's placeholder.
    engine.saveMacro("Empty/inside", "", "", "", "");
    QVERIFY(QFile::exists(_folder + "Empty/inside.vellumora-macro"));
    QVERIFY(engine.macro("Empty/\\").name.isEmpty());
    QCOMPARE(engine.macro("Empty/inside").name, QString("Empty/inside"));

    engine.saveMacro("", "d", "", "", "c");
    QCOMPARE(changed.count(), 3);

    // The text must match to the letter. The double space comes from the debug stream, which adds
    // a space between items to the one already in the text and puts quotes around a QString.
    QTest::ignoreMessage(QtWarningMsg, "Unable to open macro file  \"Missing/x\"");
    engine.saveMacro("Missing/x", "", "", "", "");
    // Saving does not create the folder "Missing": the file cannot be opened, so there is neither
    // a signal nor a record.
    QCOMPARE(changed.count(), 3);
    QVERIFY(engine.macro("Missing/x").name.isEmpty());
}

void TestMacroEngine::saveTabKeys()
{
    MacroEngine engine;
    loadFixture(engine);
    // Replacing Tab by another sequence takes the macro out of the Tab list at once, without a new
    // load.
    engine.saveMacro("Zeta", "", "Ctrl+Z", "", "");
    QCOMPARE(names(engine.tabMacros()), QStringList({"Group/one"}));
    engine.saveMacro("a", "", "tab", "", "");
    engine.saveMacro("a", "", "TAB", "", "");
    engine.saveMacro("Group/new", "", "Tab", "", "");
    // Upper and lower case do not matter in "Tab", the second save of "a" adds no repeat, and new
    // entries go to the end in the order they were saved.
    QCOMPARE(names(engine.tabMacros()), QStringList({"Group/one", "a", "Group/new"}));
}

// A saved file is UTF-8 and a later load gives back the record, "]]>" in the content included.
void TestMacroEngine::savedFileReadsBack()
{
    MacroEngine engine;
    loadFixture(engine);
    // An empty old name creates the folder. This is needed first, because saveMacro() makes none.
    QVERIFY(engine.renameFolder("", QString::fromUtf8("Équipe")));
    const QString name = QString::fromUtf8("Équipe/début é");
    // "]]>" would end a CDATA section, so it stands once in the middle and once at the very end,
    // next to script marks and letters outside ASCII.
    const Macro expected{name,
                         "Ctrl+Alt+U",
                         QString::fromUtf8("x ]]> y\n\t<?write('é');?> 中]]>"),
                         QString::fromUtf8("(é|ü)"),
                         QString::fromUtf8("Deux & <trois> ü"),
                         false};
    engine.saveMacro(name, expected.description, expected.keys, expected.leftWord,
                     expected.content);
    QFile file(_folder + name + ".vellumora-macro");
    // Read as raw bytes, so that the encoding itself is compared.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected.toXml().toUtf8());

    // A second engine has to take the record from the file; the first would answer from memory.
    MacroEngine reloaded;
    loadFixture(reloaded);
    QCOMPARE(reloaded.macro(name), expected);
    QVERIFY(reloaded.macro(QString::fromUtf8("Équipe/\\")).name.isEmpty());
}

// Every character that a macro file can hold is saved and read back; a macro holding one that it
// cannot hold is refused, in any field, and leaves the file and the store as they were.
void TestMacroEngine::savedCharactersReadBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");

    // Builds the text from UTF-16 units, which makes half a surrogate pair possible, and puts them
    // between "a" and "b". For example {0xB} gives "a", a vertical tab, "b".
    const auto text = [](std::initializer_list<ushort> units) {
        QString result = "a";
        for (ushort unit : units)
            result += QChar(unit);
        return result + "b";
    };
    // XML readers turn a raw "\r" or "\r\n" into "\n", so the five units only come back if the
    // writer protects the carriage returns.
    QTest::newRow("tab, line feed, carriage return")
        << "content" << text({'\t', '\n', '\r', '\r', '\n'}) << true;
    QTest::newRow("last characters before the surrogates") << "content" << text({0xD7FF}) << true;
    QTest::newRow("private use and replacement character")
        << "content" << text({0xE000, 0xFFFD}) << true;
    // Two valid pairs: 0xD83D 0xDE00 is U+1F600, and 0xDBFF 0xDFFF is U+10FFFF, the last code
    // point.
    QTest::newRow("surrogate pairs") << "content" << text({0xD83D, 0xDE00, 0xDBFF, 0xDFFF}) << true;
    // XML 1.0 allows U+E000 to U+FFFD, so this is the first character past that range.
    QTest::newRow("U+FFFE") << "content" << text({0xFFFE}) << false;
    QTest::newRow("U+FFFF") << "content" << text({0xFFFF}) << false;
    // Below U+0020, XML 1.0 allows only tab, line feed and carriage return, and a character
    // reference does not help with the others.
    QTest::newRow("NUL") << "content" << text({0x0}) << false;
    QTest::newRow("U+0001") << "content" << text({0x1}) << false;
    QTest::newRow("vertical tab") << "content" << text({0xB}) << false;
    QTest::newRow("U+001F") << "content" << text({0x1F}) << false;
    QTest::newRow("lone high surrogate") << "content" << text({0xD83D}) << false;
    // text({}) is "ab", so the high surrogate is the last unit and there is no next one to look at
    // for its partner.
    QTest::newRow("lone high surrogate at the end")
        << "content" << text({}) + QChar(0xD83D) << false;
    QTest::newRow("lone low surrogate") << "content" << text({0xDE00}) << false;
    QTest::newRow("pair in the wrong order") << "content" << text({0xDE00, 0xD83D}) << false;
    QTest::newRow("U+FFFF in the description") << "description" << text({0xFFFF}) << false;
    QTest::newRow("U+0001 in the keys") << "keys" << text({0x1}) << false;
    QTest::newRow("U+FFFE in the left word") << "leftWord" << text({0xFFFE}) << false;
}

void TestMacroEngine::savedCharactersReadBack()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, saved);
    MacroEngine engine;
    loadFixture(engine);
    QSignalSpy changed(&engine, &MacroEngine::changed);
    Macro fresh{"fresh", "Ctrl+Alt+F", "content", "(f)", "d", false};
    // The new macro shows that a refused save creates nothing, the existing one that it leaves the
    // old file and record alone.
    Macro edited = engine.macro("Zeta");
    const QByteArray zetaFile = readFile(_folder + "Zeta.vellumora-macro");
    // Goes through pointers, so "fresh" and "edited" themselves are changed and can be compared
    // further down.
    for (Macro *macro : {&fresh, &edited}) {
        if (field == "content")
            macro->content = text;
        else if (field == "description")
            macro->description = text;
        else if (field == "keys")
            macro->keys = text;
        else
            macro->leftWord = text;
        // A refused save warns once, and the message must be announced before each call.
        if (!saved)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("Unable to write macro file  \"" + macro->name +
                                            "\" : characters that a macro file cannot hold"));
        engine.saveMacro(macro->name, macro->description, macro->keys, macro->leftWord,
                         macro->content);
    }
    MacroEngine reloaded;
    loadFixture(reloaded);
    if (saved) {
        QCOMPARE(changed.count(), 2);
        QCOMPARE(engine.macro("fresh"), fresh);
        QCOMPARE(reloaded.macro("fresh"), fresh);
        QCOMPARE(engine.macro("Zeta"), edited);
        QCOMPARE(reloaded.macro("Zeta"), edited);
    } else {
        QCOMPARE(changed.count(), 0);
        QVERIFY(!QFile::exists(_folder + "fresh.vellumora-macro"));
        QVERIFY(engine.macro("fresh").name.isEmpty());
        QCOMPARE(readFile(_folder + "Zeta.vellumora-macro"), zetaFile);
        // "reloaded" has read the untouched file, so equality means that the record in memory did
        // not change either.
        QCOMPARE(engine.macro("Zeta"), reloaded.macro("Zeta"));
        QVERIFY(engine.macro("Zeta") != edited);
    }
}

// Files that overflowed the reader's stack or exhausted the memory: no record, one warning naming
// the file.
void TestMacroEngine::hostileFilesRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    const int levels = 50000;
    // The file has 350,015 bytes, far below the size bound, so it is the depth that gets it
    // refused.
    QTest::newRow("50,000 levels of nesting")
        << "<macro>" + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) +
               "</macro>"
        << "elements nested deeper than 64 levels";
    // The declaration alone is enough for a refusal, even without an entity.
    QTest::newRow("document type declaration")
        << QByteArray("<!DOCTYPE macro><macro><description>d</description></macro>")
        << "a document type declaration";
    // Expanded, the references would give 100 times 100, that is 10,000 characters, less than the
    // text bound. The reason reported is therefore the declaration and not the length.
    QTest::newRow("entity declaration and references")
        << QByteArray("<!DOCTYPE macro [<!ENTITY e \"") + QByteArray(100, 'x') +
               "\">]><macro><description>" + QByteArray("&e;").repeated(100) +
               "</description></macro>"
        << "a document type declaration";
    // One character more than allowed, while the whole file remains below the size bound.
    QTest::newRow("text past the bound")
        << "<macro><description>" + QByteArray(MacroXmlHandler::MaxTextLength + 1, 'x') +
               "</description></macro>"
        << "a text longer than 1048576 characters";
    // The filler sits in an XML comment, and with the tags around it the file exceeds MaxFileSize.
    QTest::newRow("file past the size bound")
        << "<macro><!-- " + QByteArray(MacroXmlHandler::MaxFileSize, 'x') + " --></macro>"
        << "larger than 4194304 bytes";
}

void TestMacroEngine::hostileFilesRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    MacroEngine engine;
    loadFixture(engine);
    const QString path = _folder + "Group/hostile.vellumora-macro";
    // Written after the fixture was loaded, so that only the loadMacro() call below meets this
    // file.
    QFile hostile(path);
    QVERIFY(hostile.open(QIODevice::WriteOnly));
    hostile.write(file);
    // Closing flushes the data; the engine opens the same path on its own.
    hostile.close();

    QStringList warnings;
    {
        // The inner scope ends the recorder before the checks, so that the test library has its
        // own handler back by then.
        WarningRecorder recorder;
        engine.loadMacro("Group/hostile");
        warnings = recorder.warnings();
    }
    QVERIFY(engine.macro("Group/hostile").name.isEmpty());
    // Comparing the whole list also catches a second warning, which ignoreMessage() would not do.
    QCOMPARE(warnings,
             QStringList("Unable to read macro file  \"" + path + "\" : \"" + reason + "\""));
    // The other macros of the folder are read as before.
    QCOMPARE(engine.macro("Group/one").description, QString("One"));
}

void TestMacroEngine::renameMacro()
{
    MacroEngine engine;
    loadFixture(engine);
    QSignalSpy changed(&engine, &MacroEngine::changed);

    // With an empty old name a macro is created, and its description is set to its name.
    QVERIFY(engine.renameMacro("", "Created"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(engine.macro("Created").description, QString("Created"));
    QVERIFY(QFile::exists(_folder + "Created.vellumora-macro"));
    // A taken name, an empty one and an unchanged one are all refused without a signal, so the
    // count stays at 1.
    QVERIFY(!engine.renameMacro("", "a"));
    QVERIFY(!engine.renameMacro("", ""));
    QVERIFY(!engine.renameMacro("a", "a"));
    QCOMPARE(changed.count(), 1);

    QTest::ignoreMessage(QtWarningMsg, "macro  \"missing\"  does not exists.");
    QVERIFY(!engine.renameMacro("missing", "x"));

    // The file vanishes without the engine knowing. The record still exists, so the warning names
    // the missing file and not an unknown macro.
    QVERIFY(QFile::remove(_folder + "Created.vellumora-macro"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("file  \"" + _folder +
                                                  "Created.vellumora-macro\"  does not exists."));
    QVERIFY(!engine.renameMacro("Created", "Other"));

    // The target file exists and is not overwritten; the record of "Group/two" must survive too.
    QTest::ignoreMessage(QtWarningMsg, "Unable to rename macro  \"a.vellumora-macro\"  to  "
                                       "\"Group/two.vellumora-macro\"");
    QVERIFY(!engine.renameMacro("a", "Group/two"));
    QCOMPARE(engine.macro("Group/two").description, QString("Two"));

    // A new name with another folder part moves the file there; the record goes along with its
    // content.
    QVERIFY(engine.renameMacro("a", "Group/a"));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!QFile::exists(_folder + "a.vellumora-macro"));
    QVERIFY(QFile::exists(_folder + "Group/a.vellumora-macro"));
    QVERIFY(engine.macro("a").name.isEmpty());
    const Macro moved = engine.macro("Group/a");
    QCOMPARE(moved.name, QString("Group/a"));
    QCOMPARE(moved.content, QString("A text"));

    // The Tab list keeps the old name until the next full load.
    QVERIFY(engine.renameMacro("Zeta", "Omega"));
    // tabMacros() gives no record for "Zeta", which is no longer stored, and "Omega" is not on the
    // list yet.
    QCOMPARE(names(engine.tabMacros()), QStringList({"Group/one"}));
}

void TestMacroEngine::renameFolder()
{
    MacroEngine engine;
    loadFixture(engine);
    QSignalSpy changed(&engine, &MacroEngine::changed);

    QVERIFY(engine.renameFolder("", "Created"));
    QVERIFY(QFileInfo(_folder + "Created").isDir());
    // Creating a folder only touches the disk: no placeholder record and no signal until something
    // loads the folder again.
    QVERIFY(engine.macro("Created/\\").name.isEmpty());
    QVERIFY(!engine.renameFolder("", ""));
    QCOMPARE(changed.count(), 0);

    QTest::ignoreMessage(QtWarningMsg, qPrintable("\"" + _folder + "Nope\"  does not exists."));
    QVERIFY(!engine.renameFolder("Nope", "Other"));
    QTest::ignoreMessage(QtWarningMsg, "Unable to rename  \"Group\"  to  \"Others\"");
    QVERIFY(!engine.renameFolder("Group", "Others"));

    // A successful folder rename loads all macros again, so the parse warning of the fixture comes
    // a second time.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fatal error on line 2 , column "));
    QVERIFY(engine.renameFolder("Group", "Team"));
    QCOMPARE(changed.count(), 1);
    // The reload drops the names under "Group" and also picks up "Created", the folder made
    // earlier in this test.
    QCOMPARE(names(engine.orderedMacros()), QStringList({"Created/\\", "Empty/\\", "Others/\\",
                                                         "Team/one", "Team/two", "Zeta", "a"}));
    QCOMPARE(names(engine.tabMacros()), QStringList({"Zeta", "Team/one"}));
}

void TestMacroEngine::deleteMacro()
{
    MacroEngine engine;
    loadFixture(engine);
    QSignalSpy changed(&engine, &MacroEngine::changed);

    // An empty name must not be taken for the macro folder itself.
    QVERIFY(!engine.deleteMacro(""));
    QVERIFY(QFileInfo(_folder).isDir());
    // A folder is deleted by its plain name, but only when it is empty; "Group" still holds files
    // and is kept.
    QVERIFY(engine.deleteMacro("Empty"));
    QVERIFY(!QFileInfo(_folder + "Empty").exists());
    QVERIFY(!engine.deleteMacro("Group"));
    QVERIFY(QFileInfo(_folder + "Group").isDir());
    QVERIFY(engine.deleteMacro("Group/one"));
    QVERIFY(!QFile::exists(_folder + "Group/one.vellumora-macro"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Try to delete macro  \"" + _folder +
                                                  "gone.vellumora-macro\"  but does not exists."));
    QVERIFY(!engine.deleteMacro("gone"));
    // deleteMacro() works on the disk alone: it emits no signal and leaves the record, as the last
    // line checks.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(engine.macro("Group/one").name, QString("Group/one"));
}

// A valid name has at most one folder part and a non-empty own name, without backslashes or dot
// folders. Each row breaks one of these rules.
void TestMacroEngine::rejectsPathsOutsideFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../outside";
    QTest::newRow("two levels") << "Group/Deep/three";
    QTest::newRow("backslash") << "Group\\a";
    QTest::newRow("dot folder") << "./a";
    QTest::newRow("absolute") << "/tmp/a";
    QTest::newRow("empty own name") << "Group/";
}

void TestMacroEngine::rejectsPathsOutsideFolder()
{
    QFETCH(QString, name);
    MacroEngine engine;
    loadFixture(engine);
    QVERIFY(!MacroEngine::isValidMacroName(name));
    // cleanPath() resolves the "..", which gives the place that the "parent folder" row would
    // write to.
    const QString outside = QDir::cleanPath(_folder + "../outside.vellumora-macro");

    // The message contains the name of the row, so only its start is matched.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unable to open macro file  \""));
    engine.saveMacro(name, "", "", "", "");
    QVERIFY(!QFile::exists(outside));
    QVERIFY(!engine.renameMacro("", name));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unable to rename macro "));
    QVERIFY(!engine.renameMacro("a", name));
    QVERIFY(QFile::exists(_folder + "a.vellumora-macro"));
    QVERIFY(!engine.renameFolder("", name));
    QVERIFY(!engine.deleteMacro(name));
    // One row names this existing file, so a deletion that got past the name check would show
    // here.
    QVERIFY(QFile::exists(_folder + "Group/Deep/three.vellumora-macro"));
}

void TestMacroEngine::defaultMacros()
{
    QDir(_folder).removeRecursively();
    copyMacroFolder(":/data/macros/", _folder);
    MacroEngine engine;
    // Called directly and not through loadFixture(): these files cause no parse warning, and an
    // announced message that does not come fails the test.
    engine.init();

    struct Expected
    {
        const char *name, *description, *keys, *leftWord;
    };
    // Sorted by full name, as orderedMacros() gives them. Two macros share Ctrl+E and are told
    // apart by their left words: "([^\n ]*)" accepts "equation", whereas "(.*[\n ].*)" needs a
    // space or a line feed, as in "two words".
    const QList<Expected> expected = {
        {"Document/simple document", "Simple Document", "Ctrl+Shift+N", ".*"},
        {"Insert begin end", "Begin End Environment", "Ctrl+E", "([^\\n ]*)"},
        {"Lists/description", "Insert description", "Tab",
         "(de(s|sc|scr|scri|scrip|script|scripti|scriptio|scription))"},
        {"Lists/enumerate", "Insert enumerate", "Tab", "(en(u|um|ume|umer|umera|umerat|umerate))"},
        {"Lists/itemize", "Insert itemize", "Tab", "(it(e|em|emi|emiz|emize))"},
        {"Mathematics/array", "Insert array", "", ".*"},
        {"Mathematics/equation", "Insert equation", "", "(.*)"},
        {"Structure/paragraph", "Paragraph", "Tab", "(pa(r|ra|rag|ragr|ragra|ragrap|ragraph))"},
        {"Structure/section", "Section", "Tab", "(sec|sect|secti|sectio|section)"},
        {"Structure/subsection", "Subsection", "Tab", "(sub(se|sec|sect|secti|sectio|section))"},
        {"Structure/subsubsection", "Subsubsection", "Tab",
         "(subsub(se|sec|sect|secti|sectio|section))"},
        {"Wrap Begin-End", "Wrap Begin-End", "Ctrl+E", "(.*[\\n ].*)"},
    };
    const QList<Macro> macros = engine.orderedMacros();
    // Equal sizes are checked first, because a mismatch ends the test before the loop can index
    // past the shorter list.
    QCOMPARE(macros.size(), expected.size());
    for (int i = 0; i < macros.size(); ++i) {
        QCOMPARE(macros.at(i).name, QString::fromUtf8(expected.at(i).name));
        QCOMPARE(macros.at(i).description, QString::fromUtf8(expected.at(i).description));
        QCOMPARE(macros.at(i).keys, QString::fromUtf8(expected.at(i).keys));
        QCOMPARE(macros.at(i).leftWord, QString::fromUtf8(expected.at(i).leftWord));
        QVERIFY(macros.at(i).readOnly);
    }

    QCOMPARE(engine.macro("Lists/description").content,
             QString("\\begin{description}\n\\item[ ] ${Text}\n\\end{description}"));
    QCOMPARE(engine.macro("Lists/enumerate").content,
             QString("\\begin{enumerate}\n\\item ${Text}\n\\end{enumerate}"));
    QCOMPARE(engine.macro("Lists/itemize").content,
             QString("\\begin{itemize}\n\\item ${Text}\n\\end{itemize}"));
    QCOMPARE(engine.macro("Mathematics/array").content,
             QString("\n\\[\n\\left(\n\\begin{array}{ccc}\n${}  &   &   \\\\\n  &   &   \\\\\n"
                     "  &   &   \n\\end{array}\n\\right)\n\\]\n"));
    QCOMPARE(engine.macro("Mathematics/equation").content,
             QString("\\begin{equation}\n    ${1:Equation}\n\\end{equation}"));
    QCOMPARE(engine.macro("Structure/paragraph").content, QString("\\paragraph{${name}}"));
    QCOMPARE(engine.macro("Structure/section").content, QString("\\section{${name}}"));
    QCOMPARE(engine.macro("Structure/subsection").content, QString("\\subsection{${name}}"));
    QCOMPARE(engine.macro("Structure/subsubsection").content, QString("\\subsubsection{${name}}"));
    // The two macros with a script are compared at their start and end only; the script between
    // "<?" and "?>" is left out.
    QVERIFY(
        engine.macro("Insert begin end").content.startsWith("\\begin{${1:environment}}\n    <?"));
    QVERIFY(
        engine.macro("Insert begin end").content.endsWith("?>${text}\n\\end{${1:environment}}"));
    QVERIFY(engine.macro("Wrap Begin-End").content.startsWith("\\begin{${environment}}\n    <?"));
    QVERIFY(engine.macro("Wrap Begin-End").content.endsWith("?>${1:text}\n\\end{${environment}}"));

    // The seven macros whose keys are "Tab" in the table above.
    QCOMPARE(
        names(engine.tabMacros()),
        QStringList({"Lists/description", "Lists/enumerate", "Lists/itemize", "Structure/paragraph",
                     "Structure/section", "Structure/subsection", "Structure/subsubsection"}));
    QMenu menu;
    engine.createMacrosMenu(&menu);
    QStringList topLevel;
    // Skips the editor action and the separator.
    for (QAction *action : menu.actions().mid(2))
        topLevel << action->text();
    QCOMPARE(topLevel, QStringList({"Document", "Insert begin end", "Lists", "Mathematics",
                                    "Structure", "Wrap Begin-End"}));
}

void TestMacroEngine::defaultMacroLeftWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sec") << "sec"
                         << "Structure/section";
    QTest::newRow("section") << "section"
                             << "Structure/section";
    // The section pattern starts at "sec", so two letters find nothing.
    QTest::newRow("se too short") << "se"
                                  << "";
    QTest::newRow("subse") << "subse"
                           << "Structure/subsection";
    // The subsection pattern wants "se" right after the first "sub"; here another "sub" follows,
    // so only the subsubsection pattern fits.
    QTest::newRow("subsubse") << "subsubse"
                              << "Structure/subsubsection";
    QTest::newRow("subsub too short") << "subsubs"
                                      << "";
    QTest::newRow("par") << "par"
                         << "Structure/paragraph";
    QTest::newRow("des") << "des"
                         << "Lists/description";
    QTest::newRow("enu") << "enu"
                         << "Lists/enumerate";
    QTest::newRow("ite") << "ite"
                         << "Lists/itemize";
    // Contains a full match of "itemize", but the extra "s" falls outside it and the whole word
    // has to match.
    QTest::newRow("itemizes") << "itemizes"
                              << "";
}

// The first Tab macro whose anchored left word matches, as the editor tries them.
void TestMacroEngine::defaultMacroLeftWords()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QDir(_folder).removeRecursively();
    copyMacroFolder(":/data/macros/", _folder);
    MacroEngine engine;
    engine.init();
    QString found;
    for (const Macro &macro : engine.tabMacros()) {
        // The default patterns put their alternatives in parentheses, so the anchors hold for all
        // of them and not just for the first and last.
        if (QRegExp("^" + macro.leftWord + "$").exactMatch(word)) {
            found = macro.name;
            break;
        }
    }
    QCOMPARE(found, expected);
}

// Creates the application object that the windows and menus need.
QTEST_MAIN(TestMacroEngine)
#include "tst_macroengine.moc"

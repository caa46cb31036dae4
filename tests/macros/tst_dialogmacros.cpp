/*
 * Drives the macro editor dialog through its widgets and checks what comes of it in the tree
 * model, the store's records, the macro files on disk and the order list in QSettings. Before a
 * test, init() lays out a known macro folder and loads a new MacroEngine from it; makeDialog()
 * then sets the pointers that indexOf(), choose(), renameInTree() and widget() work on. Form edits
 * are mostly saved when another item is chosen, so tests change a field, choose a different item
 * and then look at the store. A BoxAnswerer has to exist before the action that opens a message
 * box. The last two tests use the process-wide MacroEngine::Instance, and main() checks that its
 * editor goes away with the application object.
 */
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <macros/dialogmacros.h>
#include <macros/macro.h>
#include <macros/macroengine.h>
#include <macros/treeview.h>
#include <support/testfiles.h>

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

#include "macrofixture.h"

namespace {

// The tree as text: one item a line, a folder's children indented under "Folder:".
QStringList treeOutline(const QStandardItemModel *model, const QModelIndex &parent = QModelIndex(),
                        const QString &indent = QString())
{
    QStringList lines;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // A folder is told by its missing editable flag, not by having children, so a folder
        // without macros still prints as "Empty:". itemFlags() pins the flags this relies on.
        const bool folder = !(model->flags(index) & Qt::ItemIsEditable);
        lines << indent + index.data().toString() + (folder ? ":" : "");
        // The recursion runs for macros too; they have no child rows and so add no lines.
        lines << treeOutline(model, index, indent + "  ");
    }
    return lines;
}

// Builds a new menu at each call, so the outline shows the store as it is at that moment. The menu
// is gone on return; only its text is handed out.
QStringList menuOutline(MacroEngine &engine)
{
    QMenu menu;
    engine.createMacrosMenu(&menu);
    // This is the fixture's overload. The function being defined hides it from ordinary lookup,
    // and it is found through its argument because QMenu is declared in the global namespace.
    return menuOutline(&menu);
}

// Answers the message boxes that open while it lives by clicking the button of the given text,
// recording each box's title and text.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(const QString &button)
        : _button(button)
    {
        connect(&_timer, &QTimer::timeout, this, &BoxAnswerer::answer);
        // The box is answered by polling: a modal box runs its own event loop inside the call that
        // opened it, and the timer keeps firing in that loop while the test itself waits for the
        // call to return.
        _timer.start(10);
    }
    // One entry per box, at the same position in all three lists. Tests compare the whole list, so
    // an extra box fails them just as a missing one does.
    QStringList titles, texts, buttons;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer can tick again while an answered box is still there, and a box must be
        // recorded once. The QPointer entries turn null when their box is destroyed, so a later
        // box at the same address still counts as new.
        if (!box || !box->isVisible() || _answered.contains(box))
            return;
        _answered << box;
        titles << box->windowTitle();
        texts << box->text();
        QStringList labels;
        QAbstractButton *target = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            // The mnemonic marker is dropped, so "&Delete" is recorded and matched as "Delete".
            // text() returns a copy, which leaves the button's own text alone.
            labels << button->text().remove('&');
            if (button->text().remove('&') == _button)
                target = button;
        }
        // The labels are joined in the order the box reports its buttons, for example
        // "Cancel|Delete".
        buttons << labels.join("|");
        // Without a button of the wanted text the box is rejected, so that the call that opened it
        // returns and the test fails on its comparisons and does not hang.
        if (target)
            target->click();
        else
            box->reject();
    }
    // The wanted button text, written without the '&' marker.
    QString _button;
    QTimer _timer;
    QList<QPointer<QMessageBox>> _answered;
};

// Gives one folder name a translation, so that the text shown in the tree differs from the
// folder's name on disk. translatedFolderNotRenamed() is built on that difference.
class FolderTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) == "DialogMacros" && QByteArray(sourceText) == "Mathematics")
            return QString::fromUtf8("Mathématiques");
        // A null string tells Qt that this translator has no entry, and Qt goes on to the next
        // translator and finally the source text. A string that is empty but not null would count
        // as a translation and blank out the other texts.
        return QString();
    }
    // The base class reports an object with no loaded translation file as empty; the entry of this
    // one is in its code.
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test and, for a test with a _data slot, around each of its rows. No test can
// therefore build on what an earlier one left in the folder or the settings.
class TestDialogMacros : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formWidgets_data();
    void formWidgets();
    void startsEmptyAndDisabled();
    void treeHasTheFirstFocus();
    void treeFollowsStoreOrder();
    void itemFlags();
    void choosingShowsFields_data();
    void choosingShowsFields();
    void editsSavedOnChoosingAnother();
    void unwritableEditsRefused_data();
    void unwritableEditsRefused();
    void lockedMacroEditedAfterUnlocking();
    void lockToggleAloneSavesNothing();
    void keyboardChoosesItem();
    void newMacroNamed();
    void refusedNames_data();
    void refusedNames();
    void clearedNameRestored();
    void newMacroWithExistingName();
    void renameMacro_data();
    void renameMacro();
    void renameWithPendingEdits();
    void newFolder_data();
    void newFolder();
    void renameFolder();
    void translatedFolderNotRenamed();
    void deleteMacro_data();
    void deleteMacro();
    void deleteFolders();
    void deleteWithNothingChosen();
    void deleteUnnamedItem_data();
    void deleteUnnamedItem();
    void dragIntoFolderMoves();
    void boundMacroMovedKeepsEdits();
    void moveOntoTakenName();
    void folderRenamedAfterRefusedMove();
    void closeWritesOrder();
    void escapeHidesWithoutOrder();
    void quitClosesOpenEditor();
    void menuEntryOpensEditor();
    void menuEntryBringsBackHiddenEditor();

private:
    void prepareFolder();
    void makeDialog();
    QModelIndex indexOf(const QString &path) const;
    void choose(const QString &path);
    void renameInTree(const QModelIndex &index, const QString &name);
    // Takes the full macro name, folder included: "Lists/itemize" becomes _folder +
    // "Lists/itemize.vellumora-macro". The plain concatenation needs _folder to end in a slash.
    QString file(const QString &name) const { return _folder + name + ".vellumora-macro"; }
    // Finds a child by object name and type together. The result is null when either does not fit;
    // most tests dereference it at once, while unwritableEditsRefused() uses the null to tell the
    // field types apart.
    template <typename T> T *widget(const char *name) const
    {
        return _dialog->findChild<T *>(name);
    }

    QString _folder;
    // Owns the store under test and, through it, the editor. Resetting it ends the life of the
    // objects behind _dialog, _tree and _model, so a test that resets it calls makeDialog()
    // afterwards.
    std::unique_ptr<MacroEngine> _engine;
    // Not owned. makeDialog() sets this pointer and the two after it; deleteWithNothingChosen()
    // sets _dialog and _tree by itself and must not use _model or the helpers that read it.
    DialogMacros *_dialog = nullptr;
    TreeView *_tree = nullptr;
    QStandardItemModel *_model = nullptr;
};

void TestDialogMacros::initTestCase()
{
    // A QSettings made without arguments takes its location from these two names, so they are set
    // before init() clears the settings for the first time.
    QCoreApplication::setOrganizationName("Vellumora");
    QCoreApplication::setApplicationName("Vellumora");
    _folder = ConfigManager::Instance.macrosLocation();
    // prepareFolder() deletes this folder with all its contents. When XDG_DATA_HOME names a
    // directory, a macro folder elsewhere fails here, and a failure in initTestCase() keeps Qt
    // Test from running init() and the tests.
    QVERIFY(_folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

// The shipped macros (all locked), an unlocked top-level macro and an empty folder.
void TestDialogMacros::prepareFolder()
{
    // The old folder has to go first: QFile::copy() does not overwrite, so files changed by an
    // earlier test would otherwise stay as they were.
    QDir(_folder).removeRecursively();
    copyMacroFolder(":/data/macros/", _folder);
    QDirIterator it(_folder, QDir::Files, QDirIterator::Subdirectories);
    // Files copied out of Qt resources arrive read-only. The tests need to save over them, so
    // owner write access is given back. This is the file permission and has nothing to do with the
    // lock inside a macro.
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner);
    // mkdir() fails for an existing directory, so this also checks that the folder starts without
    // an "Empty" of its own.
    QVERIFY(QDir(_folder).mkdir("Empty"));
    QFile plain(file("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // The values are name, keys, content, left word, description and lock. The file is written
    // with the same toXml() that later comparisons use, so those can compare bytes.
    plain.write(Macro{"plain", "Ctrl+Alt+P", "P text", "(p)", "Plain", false}.toXml().toUtf8());
}

void TestDialogMacros::init()
{
    // An order list left by an earlier test would change the order of the tree and the menu, so it
    // is cleared before the store loads.
    QSettings().clear();
    prepareFolder();
    _engine.reset(new MacroEngine);
    _engine->init();
    // A failure here skips the test itself. The number is not a count of the macro items in the
    // tree: the outline in treeFollowsStoreOrder() has 13 macros, next to the folders.
    QCOMPARE(_engine->orderedMacros().size(), 14);
}

// Call it once the store is loaded, and again after _engine is replaced. A failing check in this
// helper, as in choose() and renameInTree(), returns from the helper alone; the calling test is
// marked failed but runs on.
void TestDialogMacros::makeDialog()
{
    _dialog = _engine->dialogMacros();
    QVERIFY(_dialog);
    // The lookup goes by class. A view that came with the form can still be waiting for its
    // deferred deletion here, which formWidgets() carries out before it counts widgets by name.
    _tree = _dialog->findChild<TreeView *>();
    QVERIFY(_tree);
    _model = qobject_cast<QStandardItemModel *>(_tree->model());
    QVERIFY(_model);
    _dialog->show();
    // Children of a collapsed folder have an empty visual rectangle, so choose() could not click
    // on "Lists/itemize" without this.
    _tree->expandAll();
}

void TestDialogMacros::cleanup()
{
    // The store is destroyed before the top-level windows are looked at, so an editor that
    // outlives its store shows up in the loop. The one editor allowed to remain is that of
    // MacroEngine::Instance, which lives beyond a single test.
    _engine.reset();
    // A store frees its editor with itself.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<DialogMacros *>(window);
        QVERIFY(!dialog || dialog == MacroEngine::Instance.dialogMacros());
    }
    _dialog = nullptr;
}

// Walks the path by the texts shown in the tree, not by NameRole: "Lists/itemize" finds the row
// "Lists" at top level and then "itemize" below it. With a translated folder the path must use the
// translated text.
QModelIndex TestDialogMacros::indexOf(const QString &path) const
{
    QModelIndex parent;
    QModelIndex found;
    for (const QString &part : path.split('/')) {
        // Cleared for each part, so that a missing last part gives an invalid index and not the
        // index of its folder.
        found = QModelIndex();
        for (int row = 0; row < _model->rowCount(parent); ++row) {
            // The loop does not stop at a match, so of two rows with the same text the last one
            // wins. Tests that produce such twins take the row by number.
            if (_model->index(row, 0, parent).data().toString() == part)
                found = _model->index(row, 0, parent);
        }
        parent = found;
    }
    return found;
}

// Chooses an item with a real mouse click, so the dialog goes through the same steps as for a
// user. That includes saving the pending edits of the item shown before, which is why many tests
// call this just to trigger a save.
void TestDialogMacros::choose(const QString &path)
{
    const QModelIndex index = indexOf(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    // A row scrolled out of view has a rectangle outside the viewport, where the click would miss
    // it.
    _tree->scrollTo(index);
    QTest::mouseClick(_tree->viewport(), Qt::LeftButton, {}, _tree->visualRect(index).center());
}

void TestDialogMacros::renameInTree(const QModelIndex &index, const QString &name)
{
    // A new macro's row already has its inline editor open, and edit() must not be asked for a
    // second one. An existing item has none yet.
    if (!_tree->indexWidget(index))
        _tree->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(_tree->indexWidget(index));
    QVERIFY(editor);
    editor->selectAll();
    // The old text is deleted with a key of its own because keyClicks() types nothing for an empty
    // name; clearedNameRestored() needs the field to be really empty when Return is pressed.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the name through the event loop.
    QCoreApplication::processEvents();
}

// The text column is compared for labels and buttons; for the tree and the edit fields it is left
// empty and not looked at. Geometries are in pixels relative to the dialog.
void TestDialogMacros::formWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("tree") << "tree"
                          << "TreeView" << QString() << QRect(10, 20, 281, 491);
    QTest::newRow("content") << "plainTextEdit"
                             << "QPlainTextEdit" << QString() << QRect(300, 120, 411, 391);
    QTest::newRow("description") << "lineEditDescription"
                                 << "QLineEdit" << QString() << QRect(430, 20, 281, 21);
    QTest::newRow("label") << "label"
                           << "QLabel"
                           << "Description:" << QRect(300, 20, 121, 19);
    QTest::newRow("new folder") << "pushButtonNewFolder"
                                << "QPushButton"
                                << "Nouveau dossier" << QRect(10, 520, 141, 32);
    QTest::newRow("new macro") << "pushButtonNewMacro"
                               << "QPushButton"
                               << "Nouvelle macro" << QRect(150, 520, 141, 32);
    QTest::newRow("label_2") << "label_2"
                             << "QLabel"
                             << "Raccourci :" << QRect(301, 50, 121, 20);
    QTest::newRow("keys") << "lineEditKeys"
                          << "QLineEdit" << QString() << QRect(430, 50, 281, 21);
    QTest::newRow("label_3") << "label_3"
                             << "QLabel"
                             << "Mot sur la gauche :" << QRect(301, 80, 121, 20);
    QTest::newRow("left word") << "lineEditLeftWord"
                               << "QLineEdit" << QString() << QRect(430, 80, 281, 21);
    QTest::newRow("lock") << "checkBoxReadOnly"
                          << "QCheckBox"
                          << "Verrouillé" << QRect(300, 520, 111, 31);
    QTest::newRow("delete") << "pushButtonDeleteMacro"
                            << "QPushButton"
                            << "Supprimer la macro" << QRect(390, 520, 161, 32);
    QTest::newRow("close") << "pushButtonClose"
                           << "QPushButton"
                           << "Fermer" << QRect(610, 520, 101, 32);
}

void TestDialogMacros::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    makeDialog();
    // The form's own tree view goes through the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(_dialog->objectName(), QString("DialogMacros"));
    QCOMPARE(_dialog->windowTitle(), QString("Dialog"));
    QCOMPARE(_dialog->size(), QSize(720, 559));
    QVERIFY(!_dialog->parent());
    const QList<QWidget *> matches = _dialog->findChildren<QWidget *>(name);
    // Exactly one match also shows that no second widget of that name is left beside the tree view
    // in use.
    QCOMPARE(matches.size(), 1);
    // This local hides the member template widget() for the rest of the test.
    QWidget *widget = matches.first();
    QCOMPARE(QString(widget->metaObject()->className()), className);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // The check box is a QAbstractButton too, so its text is compared here; autoDefault exists
        // for push buttons alone, hence the inner cast.
        QCOMPARE(button->text(), text);
        // Push buttons in a QDialog are autoDefault unless told otherwise, and Return in one of
        // the line edits would then click one of them.
        if (auto *push = qobject_cast<QPushButton *>(widget))
            QVERIFY(!push->autoDefault());
    }
}

// Opening the editor chooses nothing by itself: until an item is chosen, the form has no macro or
// folder to write to and its fields stay disabled.
void TestDialogMacros::startsEmptyAndDisabled()
{
    makeDialog();
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->toPlainText(), QString());
    for (const char *name : {"lineEditDescription", "lineEditKeys", "lineEditLeftWord"}) {
        QCOMPARE(widget<QLineEdit>(name)->text(), QString());
        QVERIFY(!widget<QLineEdit>(name)->isEnabled());
    }
    QVERIFY(!widget<QPlainTextEdit>("plainTextEdit")->isEnabled());
    QVERIFY(!widget<QCheckBox>("checkBoxReadOnly")->isEnabled());
    QVERIFY(!widget<QCheckBox>("checkBoxReadOnly")->isChecked());
    QVERIFY(!_dialog->isModal());
}

void TestDialogMacros::treeHasTheFirstFocus()
{
    makeDialog();
    // Keyboard focus needs a window that is exposed and active. Activation is left to the window
    // system, so the comparisons that depend on it retry with QTRY_COMPARE.
    QVERIFY(QTest::qWaitForWindowExposed(_dialog));
    _dialog->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(_tree));
    QCOMPARE(_dialog->focusWidget(), static_cast<QWidget *>(_tree));
    // Runs the pending deletions before the focus chain is read, since a view still waiting for
    // its deletion could stand in the chain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tree stands where the form's tree stood: first, then the form's fields.
    QWidget *next = _tree->nextInFocusChain();
    // The chain also holds the tree's own child widgets, such as its viewport; they are stepped
    // over to reach the next field of the form.
    while (_tree->isAncestorOf(next))
        next = next->nextInFocusChain();
    QCOMPARE(next, widget<QWidget>("plainTextEdit"));
    QCOMPARE(_tree->previousInFocusChain(), static_cast<QWidget *>(_dialog));
    // Tab leaves the tree for the next enabled widget of the form.
    choose("plain");
    // "plain" was chosen because Tab skips disabled widgets, and the content field is disabled
    // until a macro is shown.
    _tree->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(_tree));
    QTest::keyClick(_tree, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widget<QWidget>("plainTextEdit"));
}

void TestDialogMacros::treeFollowsStoreOrder()
{
    // The list names three of the macros and one, "gone", that does not exist. Listed macros come
    // first and pull their folder along: Structure stands second because of "section", with its
    // unlisted macros after it. The rest follows in its usual order, and "gone" leaves no trace.
    QSettings().setValue("Macros/macrosOrder",
                         QStringList{"plain", "Structure/section", "gone", "Lists/itemize"});
    // init() has already loaded a store without this setting, so a new one is made to read it.
    _engine.reset(new MacroEngine);
    _engine->init();
    makeDialog();
    const QStringList expected = {
        "plain",         "Structure:",       "  section",    "  paragraph",
        "  subsection",  "  subsubsection",  "Lists:",       "  itemize",
        "  description", "  enumerate",      "Document:",    "  simple document",
        "Empty:",        "Insert begin end", "Mathematics:", "  array",
        "  equation",    "Wrap Begin-End"};
    QCOMPARE(treeOutline(_model), expected);
    // The item shows the last part of the name, while NameRole keeps the full name that the store
    // knows it by.
    QCOMPARE(indexOf("Structure/section").data(DialogMacros::NameRole).toString(),
             QString("Structure/section"));
    QCOMPARE(indexOf("Structure").data(DialogMacros::NameRole).toString(), QString("Structure"));
    QCOMPARE(indexOf("plain").data(DialogMacros::NameRole).toString(), QString("plain"));
}

void TestDialogMacros::itemFlags()
{
    makeDialog();
    QVERIFY(_tree->isHeaderHidden());
    const Qt::ItemFlags folder = _model->flags(indexOf("Lists"));
    // A folder accepts drops but can be neither dragged nor edited in place; its name is changed
    // in the form's first field.
    QCOMPARE(folder, Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    QCOMPARE(_model->flags(indexOf("Empty")), folder);
    // A macro can be dragged and renamed in place, but it takes no drops, so nothing can land
    // below a macro.
    QCOMPARE(_model->flags(indexOf("Lists/itemize")),
             Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    QCOMPARE(_tree->dragDropMode(), QAbstractItemView::InternalMove);
    QVERIFY(_tree->showDropIndicator());
    QCOMPARE(_tree->selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestDialogMacros::choosingShowsFields_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("leftWord");
    QTest::addColumn<QString>("content");
    // True for macros. Folders use the description field for their name, under the label "Name:",
    // and leave the other fields and the lock disabled.
    QTest::addColumn<bool>("macroFields");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("deleteText");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::newRow("unlocked macro") << "plain"
                                    << "Description:"
                                    << "Plain"
                                    << "Ctrl+Alt+P"
                                    << "(p)"
                                    << "P text" << true << false << "Delete macro" << true;
    QTest::newRow("shipped macro in a folder") << "Lists/itemize"
                                               << "Description:"
                                               << "Insert itemize"
                                               << "Tab"
                                               << "(it(e|em|emi|emiz|emize))"
                                               << "\\begin{itemize}\n\\item ${Text}\n\\end{itemize}"
                                               << true << true << "Delete macro" << true;
    // A folder that holds macros shows the delete button disabled, while the empty folder in the
    // next row may be deleted.
    QTest::newRow("folder with macros") << "Lists"
                                        << "Name:"
                                        << "Lists" << QString() << QString() << QString() << false
                                        << false << "Delete folder" << false;
    QTest::newRow("empty folder") << "Empty"
                                  << "Name:"
                                  << "Empty" << QString() << QString() << QString() << false
                                  << false << "Delete folder" << true;
}

void TestDialogMacros::choosingShowsFields()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    QFETCH(QString, description);
    QFETCH(QString, keys);
    QFETCH(QString, leftWord);
    QFETCH(QString, content);
    QFETCH(bool, macroFields);
    QFETCH(bool, locked);
    QFETCH(QString, deleteText);
    QFETCH(bool, deleteEnabled);
    makeDialog();
    // A locked macro first, so that a folder shown after it must reset the lock's effects.
    choose("Lists/enumerate");
    choose(path);
    QCOMPARE(widget<QLabel>("label")->text(), label);
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), description);
    QCOMPARE(widget<QLineEdit>("lineEditKeys")->text(), keys);
    QCOMPARE(widget<QLineEdit>("lineEditLeftWord")->text(), leftWord);
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->toPlainText(), content);
    QVERIFY(widget<QLineEdit>("lineEditDescription")->isEnabled());
    // For the folder rows locked is false, so this fails if the read-only state set by
    // "Lists/enumerate" is carried over.
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->isReadOnly(), locked);
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->isEnabled(), macroFields);
    QCOMPARE(widget<QLineEdit>("lineEditKeys")->isEnabled(), macroFields);
    QCOMPARE(widget<QLineEdit>("lineEditLeftWord")->isEnabled(), macroFields);
    QCOMPARE(widget<QCheckBox>("checkBoxReadOnly")->isEnabled(), macroFields);
    // For a folder the lock and the content field are disabled, and their checked and read-only
    // states are left open.
    if (macroFields) {
        QCOMPARE(widget<QCheckBox>("checkBoxReadOnly")->isChecked(), locked);
        QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->isReadOnly(), locked);
        // The lock covers the description and the content. Keys and left word stay editable in a
        // locked macro.
        QVERIFY(!widget<QLineEdit>("lineEditKeys")->isReadOnly());
        QVERIFY(!widget<QLineEdit>("lineEditLeftWord")->isReadOnly());
    }
    QCOMPARE(widget<QPushButton>("pushButtonDeleteMacro")->text(), deleteText);
    QCOMPARE(widget<QPushButton>("pushButtonDeleteMacro")->isEnabled(), deleteEnabled);
}

void TestDialogMacros::editsSavedOnChoosingAnother()
{
    makeDialog();
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    choose("plain");
    // The new values hold characters with a meaning in XML, a line break, leading spaces and
    // quotes, so the comparison with the file covers escaping as well.
    widget<QLineEdit>("lineEditDescription")->setText("Plain & <simple>");
    widget<QLineEdit>("lineEditKeys")->setText("Ctrl+Alt+Q");
    widget<QLineEdit>("lineEditLeftWord")->setText("(q|qq)");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("Q\n  \\text{'x'}");
    // Filling in fields writes nothing yet. The parentheses around the braces are needed: the
    // preprocessor does not group by braces, and the commas would split the arguments of QCOMPARE.
    QCOMPARE(readFile(file("plain")),
             Macro({"plain", "Ctrl+Alt+P", "P text", "(p)", "Plain", false}).toXml().toUtf8());
    QCOMPARE(changed.count(), 0);
    choose("Wrap Begin-End");
    // Four changed fields are saved as one change, with one signal.
    QCOMPARE(changed.count(), 1);
    const Macro expected{"plain",  "Ctrl+Alt+Q",       "Q\n  \\text{'x'}",
                         "(q|qq)", "Plain & <simple>", false};
    QCOMPARE(readFile(file("plain")), expected.toXml().toUtf8());
    QVERIFY(_engine->macro("plain") == expected);
    // Choosing another item again saves nothing more.
    choose("Insert begin end");
    QCOMPARE(changed.count(), 1);
}

// XML 1.0 admits none of these characters, not even as character references, so a file holding
// them could not be parsed again. The rows put them into three different fields.
void TestDialogMacros::unwritableEditsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("U+FFFF in the content") << "plainTextEdit" << QString("Q") + QChar(0xFFFF);
    QTest::newRow("U+FFFE in the description")
        << "lineEditDescription" << QString("D") + QChar(0xFFFE);
    QTest::newRow("control character in the left word")
        << "lineEditLeftWord" << QString("(q") + QChar(0x1) + ")";
}

// A macro that could not be read back is not saved, and the user is told.
void TestDialogMacros::unwritableEditsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    makeDialog();
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    // The file and the record are kept from before the edit, to show that a refused save leaves
    // both as they were.
    const QByteArray before = readFile(file("plain"));
    const Macro stored = _engine->macro("plain");
    choose("plain");
    // The field's type is found by trying: for "lineEditDescription" the lookup as QPlainTextEdit
    // gives null, and the text goes to the line edit.
    if (auto *content = widget<QPlainTextEdit>(qPrintable(field)))
        content->setPlainText(text);
    else
        widget<QLineEdit>(qPrintable(field))->setText(text);
    BoxAnswerer answerer("OK");
    choose("Wrap Begin-End");
    QCOMPARE(answerer.titles, QStringList{"Macro not saved."});
    QCOMPARE(answerer.texts,
             QStringList{"The macro plain holds characters that a macro file cannot hold "
                         "(control characters, U+FFFE, U+FFFF): it was not saved."});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(readFile(file("plain")), before);
    QVERIFY(_engine->macro("plain") == stored);
}

void TestDialogMacros::lockedMacroEditedAfterUnlocking()
{
    makeDialog();
    choose("Lists/itemize");
    auto *lock = widget<QCheckBox>("checkBoxReadOnly");
    auto *content = widget<QPlainTextEdit>("plainTextEdit");
    QVERIFY(lock->isChecked());
    // Unlocking acts on the form alone; it makes the two read-only fields writable for the macro
    // being shown.
    lock->click();
    QVERIFY(!lock->isChecked());
    QVERIFY(!content->isReadOnly());
    QVERIFY(!widget<QLineEdit>("lineEditDescription")->isReadOnly());
    // The text is typed and not set by a call, because key presses respect the read-only state and
    // setPlainText() does not.
    content->selectAll();
    QTest::keyClicks(content, "\\begin{itemize}");
    choose("plain");
    const QString xml = QString::fromUtf8(readFile(file("Lists/itemize")));
    // The macro is still saved as locked although the box was unchecked: the new content is
    // stored, the unlocking is not. Choosing the macro again therefore shows it locked.
    QVERIFY2(xml.startsWith("<macro readOnly=\"1\">\n"), qPrintable(xml));
    QVERIFY(xml.contains("<content><![CDATA[\\begin{itemize}]]></content>"));
    choose("Lists/itemize");
    QVERIFY(lock->isChecked());
    QVERIFY(content->isReadOnly());
    QCOMPARE(content->toPlainText(), QString("\\begin{itemize}"));
}

// Tries both directions, locking an unlocked macro and unlocking a locked one. With no other field
// changed, neither counts as an edit.
void TestDialogMacros::lockToggleAloneSavesNothing()
{
    makeDialog();
    const QByteArray plain = readFile(file("plain"));
    const QByteArray itemize = readFile(file("Lists/itemize"));
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    choose("plain");
    widget<QCheckBox>("checkBoxReadOnly")->click();
    QVERIFY(widget<QPlainTextEdit>("plainTextEdit")->isReadOnly());
    choose("Lists/itemize");
    widget<QCheckBox>("checkBoxReadOnly")->click();
    choose("Wrap Begin-End");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(readFile(file("plain")), plain);
    QCOMPARE(readFile(file("Lists/itemize")), itemize);
    choose("plain");
    QVERIFY(!widget<QCheckBox>("checkBoxReadOnly")->isChecked());
}

void TestDialogMacros::keyboardChoosesItem()
{
    makeDialog();
    choose("plain");
    _tree->setFocus();
    // "plain" is the last row, so Up leads to "Wrap Begin-End", and Up again to the last child of
    // the expanded folder Structure. Moving the current item by key fills the form without a click
    // or Return.
    QTest::keyClick(_tree, Qt::Key_Up);
    QCOMPARE(_tree->currentIndex(), indexOf("Wrap Begin-End"));
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString("Wrap Begin-End"));
    QTest::keyClick(_tree, Qt::Key_Up);
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString("Subsubsection"));
}

void TestDialogMacros::newMacroNamed()
{
    makeDialog();
    choose("plain");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("edited");
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    widget<QPushButton>("pushButtonNewMacro")->click();
    // The pending edits of the macro shown so far are saved first.
    QCOMPARE(_engine->macro("plain").content, QString("edited"));
    // A new macro is appended as the last top-level row.
    const QModelIndex index = _model->index(_model->rowCount() - 1, 0);
    QCOMPARE(_tree->currentIndex(), index);
    QCOMPARE(index.data().toString(), QString());
    // The inline editor is already open for the name. Until a name is given the macro has no file,
    // so the form stays empty and disabled.
    QVERIFY(_tree->indexWidget(index));
    QVERIFY(!widget<QLineEdit>("lineEditDescription")->isEnabled());
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString());
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->toPlainText(), QString());

    renameInTree(index, "fresh macro");
    // Naming the macro writes its file at once. The description starts out as the name, and the
    // other fields are empty.
    QCOMPARE(readFile(file("fresh macro")),
             Macro({"fresh macro", "", "", "", "fresh macro", false}).toXml().toUtf8());
    QCOMPARE(_model->index(_model->rowCount() - 1, 0).data(DialogMacros::NameRole).toString(),
             QString("fresh macro"));
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString("fresh macro"));
    QVERIFY(widget<QLineEdit>("lineEditDescription")->isEnabled());
    QVERIFY(widget<QPlainTextEdit>("plainTextEdit")->isEnabled());
    QVERIFY(menuOutline(*_engine).contains("fresh macro"));

    // The form is bound to the new macro: its edits go there.
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("Fresh!");
    choose("plain");
    QCOMPARE(_engine->macro("fresh macro").content, QString("Fresh!"));
    // The three signals are the save of "edited" in plain, the creation of "fresh macro" and the
    // save of "Fresh!".
    QCOMPARE(changed.count(), 3);
}

// A new macro and an existing one are both tried, because a refusal ends differently for them: the
// new row has to vanish, while the existing item gets its old name back.
void TestDialogMacros::refusedNames_data()
{
    QTest::addColumn<bool>("newMacro");
    QTest::addColumn<QString>("name");
    QTest::newRow("new with slash") << true << "a/b";
    QTest::newRow("new with question mark") << true << "why?";
    QTest::newRow("new with backslash") << true << "a\\b";
    QTest::newRow("existing with colon") << false << "x:y";
    QTest::newRow("existing with quote") << false << "say \"hi\"";
    QTest::newRow("existing with bar") << false << "a|b";
    QTest::newRow("existing with star") << false << "a*";
    QTest::newRow("existing with angle") << false << "<a>";
}

void TestDialogMacros::refusedNames()
{
    QFETCH(bool, newMacro);
    QFETCH(QString, name);
    makeDialog();
    const QByteArray plain = readFile(file("plain"));
    const QStringList before = QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Taken before the new row is added, so the same outline is expected afterwards in both cases.
    const QStringList tree = treeOutline(_model);
    QModelIndex index;
    if (newMacro) {
        widget<QPushButton>("pushButtonNewMacro")->click();
        index = _model->index(_model->rowCount() - 1, 0);
    } else {
        index = indexOf("plain");
    }
    BoxAnswerer answerer("OK");
    renameInTree(index, name);
    QCOMPARE(answerer.titles, QStringList{"Wrong name."});
    // The texts are compared in full, the wording and the list of characters included.
    QCOMPARE(answerer.texts,
             QStringList{"Macro name cannot contains the following characters : \"*:<>?\\/|"});
    QCOMPARE(treeOutline(_model), tree);
    QCOMPARE(QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(readFile(file("plain")), plain);
    QCOMPARE(indexOf("plain").data(DialogMacros::NameRole).toString(), QString("plain"));
}

// An empty name counts as giving up, not as a wrong name, so no box may appear. An existing macro
// takes its old name back and an unnamed new one disappears.
void TestDialogMacros::clearedNameRestored()
{
    makeDialog();
    BoxAnswerer answerer("OK");
    renameInTree(indexOf("Lists/itemize"), "");
    QCOMPARE(indexOf("Lists/itemize").data(DialogMacros::NameRole).toString(),
             QString("Lists/itemize"));
    widget<QPushButton>("pushButtonNewMacro")->click();
    const int rows = _model->rowCount();
    renameInTree(_model->index(rows - 1, 0), "");
    // rows was counted with the new row present, hence one less after it is dropped.
    QCOMPARE(_model->rowCount(), rows - 1);
    QVERIFY(answerer.titles.isEmpty());
    QVERIFY(QFile::exists(file("Lists/itemize")));
}

// The new row goes away and the existing macro is neither replaced nor blanked. No BoxAnswerer
// runs here, since the clash is expected to be settled without a message box.
void TestDialogMacros::newMacroWithExistingName()
{
    makeDialog();
    const QByteArray plain = readFile(file("plain"));
    const QStringList tree = treeOutline(_model);
    widget<QPushButton>("pushButtonNewMacro")->click();
    renameInTree(_model->index(_model->rowCount() - 1, 0), "plain");
    QCOMPARE(treeOutline(_model), tree);
    QCOMPARE(readFile(file("plain")), plain);
    QCOMPARE(_engine->macro("plain").description, QString("Plain"));
}

void TestDialogMacros::renameMacro_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("oldFullName");
    QTest::addColumn<QString>("newFullName");
    QTest::newRow("in a folder") << "Lists/itemize"
                                 << "bullets"
                                 << "Lists/itemize"
                                 << "Lists/bullets";
    QTest::newRow("top level") << "plain"
                               << "simple"
                               << "plain"
                               << "simple";
}

void TestDialogMacros::renameMacro()
{
    QFETCH(QString, path);
    QFETCH(QString, newName);
    QFETCH(QString, oldFullName);
    QFETCH(QString, newFullName);
    makeDialog();
    // The macro file does not change with its name, so the bytes under the new name must equal
    // those kept here.
    const QByteArray bytes = readFile(file(oldFullName));
    choose(path);
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    renameInTree(indexOf(path), newName);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!QFile::exists(file(oldFullName)));
    QCOMPARE(readFile(file(newFullName)), bytes);
    // Swaps the last part of the path: "Lists/itemize" with "bullets" gives "Lists/bullets", and
    // "plain", which has no folder part, gives just "simple".
    const QString newPath =
        path.section('/', 0, -2).isEmpty() ? newName : path.section('/', 0, -2) + "/" + newName;
    QCOMPARE(indexOf(newPath).data(DialogMacros::NameRole).toString(), newFullName);
    // The pattern allows the indent of a submenu entry and nothing else around the name, and
    // exactly one line may match.
    QVERIFY(menuOutline(*_engine).filter(QRegularExpression("^ *" + newName + "$")).size() == 1);
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(),
             _engine->macro(newFullName).description);
    QVERIFY(widget<QLineEdit>("lineEditDescription")->isEnabled());
}

void TestDialogMacros::renameWithPendingEdits()
{
    makeDialog();
    choose("plain");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("kept");
    // The edit of the content is still unsaved at this point. It has to end up in the file of the
    // new name, with no file left under the old one.
    renameInTree(indexOf("plain"), "renamed");
    QVERIFY(!QFile::exists(file("plain")));
    QCOMPARE(_engine->macro("renamed").content, QString("kept"));
    QVERIFY(QString::fromUtf8(readFile(file("renamed"))).contains("<![CDATA[kept]]>"));
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->toPlainText(), QString("kept"));
}

// The last three names are not accepted. An empty name, a folder that already exists and a name
// with a slash each make the new row disappear again.
void TestDialogMacros::newFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("new name") << "Chapters" << true;
    QTest::newRow("empty name") << "" << false;
    QTest::newRow("existing folder") << "Lists" << false;
    QTest::newRow("two levels") << "a/b" << false;
}

void TestDialogMacros::newFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, created);
    makeDialog();
    const int rows = _model->rowCount();
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    widget<QPushButton>("pushButtonNewFolder")->click();
    QCOMPARE(_model->rowCount(), rows + 1);
    const QModelIndex index = _model->index(rows, 0);
    QCOMPARE(_tree->currentIndex(), index);
    QCOMPARE(_model->flags(index),
             Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    auto *field = widget<QLineEdit>("lineEditDescription");
    // Asks the dialog for its focus widget and not the application, so the check does not depend
    // on the window being active.
    QCOMPARE(_dialog->focusWidget(), field);
    QCOMPARE(widget<QLabel>("label")->text(), QString("Name:"));
    QVERIFY(field->isEnabled());
    QTest::keyClicks(field, name);
    // The folder is made on disk only now, when another item is chosen; up to here it is a row in
    // the tree.
    choose("plain");
    // For the names not accepted created is false, and "Chapters" does not exist for them either,
    // so one check serves all rows.
    QCOMPARE(QFileInfo(_folder + "Chapters").isDir(), created);
    QVERIFY(!QFileInfo(_folder + "a").exists());
    QCOMPARE(_model->rowCount(), created ? rows + 1 : rows);
    if (created) {
        QCOMPARE(_model->index(rows, 0).data().toString(), name);
        QCOMPARE(_model->index(rows, 0).data(DialogMacros::NameRole).toString(), name);
    }
    // Making an empty folder changes no macro, so it sends no signal even when it succeeds.
    QCOMPARE(changed.count(), 0);
    QVERIFY(QFile::exists(file("Lists/itemize")));
}

void TestDialogMacros::renameFolder()
{
    makeDialog();
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    choose("Lists");
    auto *field = widget<QLineEdit>("lineEditDescription");
    field->selectAll();
    QTest::keyClicks(field, "Bullets");
    choose("plain");
    // The folder holds three macros, yet renaming it is announced once.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!QFileInfo(_folder + "Lists").exists());
    QVERIFY(QFile::exists(file("Bullets/itemize")));
    const QModelIndex folder = indexOf("Bullets");
    QVERIFY(folder.isValid());
    QCOMPARE(folder.data(DialogMacros::NameRole).toString(), QString("Bullets"));
    QStringList children;
    for (int row = 0; row < _model->rowCount(folder); ++row)
        children << _model->index(row, 0, folder).data(DialogMacros::NameRole).toString();
    // The children's full names must follow the folder; a child that kept "Lists/..." would ask
    // the store for a macro that no longer exists.
    QCOMPARE(children,
             QStringList({"Bullets/description", "Bullets/enumerate", "Bullets/itemize"}));
    QVERIFY(menuOutline(*_engine).contains("Bullets:"));
    QVERIFY(!menuOutline(*_engine).contains("Lists:"));
    // The children now edit the macros of the renamed folder.
    choose("Bullets/enumerate");
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString("Insert enumerate"));
}

void TestDialogMacros::translatedFolderNotRenamed()
{
    FolderTranslator translator;
    // Installed before the store and its editor are made anew, so that the editor's texts are
    // looked up through it.
    QCoreApplication::installTranslator(&translator);
    // Runs on every way out of the test, the early return of a failing check included, so the
    // translation cannot reach later tests.
    const auto removeTranslator =
        qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    _engine.reset(new MacroEngine);
    _engine->init();
    makeDialog();
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    QVERIFY(!indexOf("Mathematics").isValid());
    choose(QString::fromUtf8("Mathématiques"));
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString::fromUtf8("Mathématiques"));
    // Leaving the folder must not be taken for a rename, although the text in the field differs
    // from the folder's name on disk.
    choose("plain");
    QCOMPARE(changed.count(), 0);
    QVERIFY(QFileInfo(_folder + "Mathematics").isDir());
    QVERIFY(!QFileInfo(_folder + QString::fromUtf8("Mathématiques")).exists());
}

void TestDialogMacros::deleteMacro_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("confirmed") << "plain"
                               << "plain"
                               << "Delete" << true;
    QTest::newRow("cancelled") << "plain"
                               << "plain"
                               << "Cancel" << false;
    QTest::newRow("in a folder") << "Lists/itemize"
                                 << "Lists/itemize"
                                 << "Delete" << true;
}

void TestDialogMacros::deleteMacro()
{
    QFETCH(QString, path);
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(bool, deleted);
    makeDialog();
    choose(path);
    // Pending edits of the deleted macro are dropped, not saved.
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("dropped");
    const QByteArray bytes = readFile(file(stored));
    BoxAnswerer answerer(answer);
    widget<QPushButton>("pushButtonDeleteMacro")->click();
    QCOMPARE(answerer.titles, QStringList{"Delete?"});
    QCOMPARE(answerer.texts, QStringList{"Are you sure you want to delete " + stored + "."});
    // Pins the two buttons and their order as well as the question itself.
    QCOMPARE(answerer.buttons, QStringList{"Cancel|Delete"});
    QCOMPARE(QFile::exists(file(stored)), !deleted);
    QCOMPARE(indexOf(path).isValid(), !deleted);
    // After a cancelled deletion the file has its old bytes: asking the question does not save the
    // pending "dropped" edit.
    if (!deleted) {
        QCOMPARE(readFile(file(stored)), bytes);
        return;
    }
    // The form shows the item that is current after the removal.
    const QModelIndex current = _tree->currentIndex();
    QVERIFY(current.isValid());
    const QString name = current.data(DialogMacros::NameRole).toString();
    // The comparison looks the current item up as a macro, so a row added to the data must leave a
    // macro, not a folder, current after the deletion.
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), _engine->macro(name).description);
    // Choosing an item normally saves the one shown before. If the form were still bound to the
    // deleted macro, that save would bring its file back.
    choose("Insert begin end");
    QVERIFY(!QFile::exists(file(stored)));
}

void TestDialogMacros::deleteFolders()
{
    makeDialog();
    choose("Lists");
    QVERIFY(!widget<QPushButton>("pushButtonDeleteMacro")->isEnabled());
    // The button acts on the current item, which need not be the chosen one.
    choose("plain");
    // click() does nothing on a disabled button, so "plain" was chosen first to have it enabled.
    // The current item is then moved to the folder without a click on it.
    _tree->setCurrentIndex(indexOf("Lists"));
    {
        // The braces end this answerer before the next one starts. Two of them alive at once would
        // both go for the same box, and this one would reject it for want of an "OK" button.
        BoxAnswerer answerer("OK");
        widget<QPushButton>("pushButtonDeleteMacro")->click();
        QCOMPARE(answerer.titles, QStringList{"Cannot delete folders."});
        QCOMPARE(answerer.texts,
                 QStringList{"You cannot delete folder Lists, because it contains macros."});
    }
    QVERIFY(QFile::exists(file("Lists/itemize")));
    QVERIFY(indexOf("Lists").isValid());

    choose("Empty");
    QVERIFY(widget<QPushButton>("pushButtonDeleteMacro")->isEnabled());
    BoxAnswerer answerer("Delete");
    widget<QPushButton>("pushButtonDeleteMacro")->click();
    QCOMPARE(answerer.texts, QStringList{"Are you sure you want to delete Empty."});
    QVERIFY(!QFileInfo(_folder + "Empty").exists());
    QVERIFY(!indexOf("Empty").isValid());
}

void TestDialogMacros::deleteWithNothingChosen()
{
    // makeDialog() is not used because it shows the dialog: a Qt item view that receives focus
    // without a current item makes its first one current, and this test needs none.
    _dialog = _engine->dialogMacros();
    QVERIFY(_dialog);
    _tree = _dialog->findChild<TreeView *>();
    QVERIFY(!_tree->currentIndex().isValid());
    const QStringList before = QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    BoxAnswerer answerer("Delete");
    widget<QPushButton>("pushButtonDeleteMacro")->click();
    // Gives the answerer's 10 ms timer a few ticks, so a box opened without blocking would be
    // noticed too.
    QTest::qWait(30);
    QVERIFY(answerer.titles.isEmpty());
    QCOMPARE(QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestDialogMacros::deleteUnnamedItem_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("new macro") << false;
    QTest::newRow("new folder") << true;
}

void TestDialogMacros::deleteUnnamedItem()
{
    QFETCH(bool, folder);
    makeDialog();
    const int rows = _model->rowCount();
    const QStringList before = QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (folder) {
        widget<QPushButton>("pushButtonNewFolder")->click();
    } else {
        widget<QPushButton>("pushButtonNewMacro")->click();
        const QModelIndex index = _model->index(rows, 0);
        auto *editor = qobject_cast<QLineEdit *>(_tree->indexWidget(index));
        QVERIFY(editor);
        // Escape closes the inline editor but leaves the row without a name. A new folder needs no
        // such step, as it is named in the form.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!_tree->indexWidget(index));
    }
    QCOMPARE(_model->rowCount(), rows + 1);
    QCOMPARE(_tree->currentIndex(), _model->index(rows, 0));
    BoxAnswerer answerer("Delete");
    widget<QPushButton>("pushButtonDeleteMacro")->click();
    QTest::qWait(30);
    // Nothing has been stored under the row yet, so it is removed without a question.
    QCOMPARE(answerer.titles, QStringList());
    QCOMPARE(_model->rowCount(), rows);
    QCOMPARE(QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Nothing is left bound to the removed row: choosing another item saves nothing.
    choose("plain");
    QCOMPARE(_model->rowCount(), rows);
    QCOMPARE(QDir(_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

namespace {
// What the view does for an internal drag and drop: the model inserts a copy, then the original
// row goes.
void dragAndDrop(QStandardItemModel *model, const QModelIndex &source, int row,
                 const QModelIndex &target)
{
    // The drop inserts a row before the original is removed, which can shift it. Dropping
    // "Structure/section" at top-level row 0 moves Structure down by one; a persistent index
    // follows, a plain one would go stale.
    const QPersistentModelIndex original = source;
    // mimeData() hands the object over to the caller, so it is freed here.
    std::unique_ptr<QMimeData> data(model->mimeData({source}));
    // Row -1 appends to the target's children, and an invalid target stands for the top level.
    // This step only copies; the removal below turns the copy into a move.
    QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, row, 0, target));
    QVERIFY(original.isValid());
    QVERIFY(model->removeRow(original.row(), original.parent()));
}
} // namespace

void TestDialogMacros::dragIntoFolderMoves()
{
    makeDialog();
    QSignalSpy changed(_engine.get(), &MacroEngine::changed);
    // The three moves go from the top level into a folder, out of a folder to the top level, and
    // from one folder into an empty one.
    dragAndDrop(_model, indexOf("plain"), -1, indexOf("Lists"));
    dragAndDrop(_model, indexOf("Structure/section"), 0, QModelIndex());
    dragAndDrop(_model, indexOf("Mathematics/array"), -1, indexOf("Empty"));
    QCOMPARE(changed.count(), 3);
    QVERIFY(!QFile::exists(file("plain")));
    QVERIFY(QFile::exists(file("Lists/plain")));
    QVERIFY(QFile::exists(file("section")));
    QVERIFY(!QFile::exists(file("Structure/section")));
    QVERIFY(QFile::exists(file("Empty/array")));
    QCOMPARE(indexOf("Lists/plain").data(DialogMacros::NameRole).toString(),
             QString("Lists/plain"));
    QCOMPARE(indexOf("Empty/array").data(DialogMacros::NameRole).toString(),
             QString("Empty/array"));
    // The form shows the macro last moved, under its new name.
    QCOMPARE(widget<QLineEdit>("lineEditDescription")->text(), QString("Insert array"));
    widget<QPushButton>("pushButtonClose")->click();
    QVERIFY(!_dialog->isVisible());
    // Closing writes the order but changes no macro, so the count stays at one signal per move.
    QCOMPARE(changed.count(), 3);
    const QStringList order = QSettings().value("Macros/macrosOrder").toStringList();
    // The order is the tree read from top to bottom with full names. "section" leads because it
    // was dropped at row 0, "plain" closes Lists because it was appended, and Empty appears
    // through the macro it now holds.
    QCOMPARE(order,
             QStringList({"section", "Document/simple document", "Empty/array", "Insert begin end",
                          "Lists/description", "Lists/enumerate", "Lists/itemize", "Lists/plain",
                          "Mathematics/equation", "Structure/paragraph", "Structure/subsection",
                          "Structure/subsubsection", "Wrap Begin-End"}));
    const QStringList menu = menuOutline(*_engine);
    // The first two lines are the entry that opens the editor and a separator; the macros start at
    // the third.
    QCOMPARE(menu.mid(0, 7), QStringList({"Ouvrir l'éditeur de macros", "---", "section",
                                          "Document:", "  simple document", "Empty:", "  array"}));
    QCOMPARE(menu.mid(menu.indexOf("Lists:") + 1, 4),
             QStringList({"  description", "  enumerate", "  itemize", "  plain"}));
}

void TestDialogMacros::boundMacroMovedKeepsEdits()
{
    makeDialog();
    choose("plain");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("moved and edited");
    // The move takes place with the edit unsaved. The edit must reach the macro under its new
    // name, and no file may stay behind under the old one.
    dragAndDrop(_model, indexOf("plain"), 1, indexOf("Lists"));
    QVERIFY(!QFile::exists(file("plain")));
    QCOMPARE(_engine->macro("Lists/plain").content, QString("moved and edited"));
    // The form follows the moved macro: later edits go there too.
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->toPlainText(), QString("moved and edited"));
    widget<QLineEdit>("lineEditKeys")->setText("Ctrl+Alt+M");
    choose("Insert begin end");
    QCOMPARE(_engine->macro("Lists/plain").keys, QString("Ctrl+Alt+M"));
    QVERIFY(QString::fromUtf8(readFile(file("Lists/plain"))).contains("<keys>Ctrl+Alt+M</keys>"));
    // The item chosen next keeps its own keys, so the value typed before went to the moved macro
    // and nowhere else.
    QCOMPARE(_engine->macro("Insert begin end").keys, QString("Ctrl+E"));
}

void TestDialogMacros::moveOntoTakenName()
{
    // Puts a second "plain" into Lists, so that the drop further down meets a name already in use.
    // The store is then loaded again, and the editor with it.
    _engine->saveMacro("Lists/plain", "Other", "", "", "other");
    _engine.reset(new MacroEngine);
    _engine->init();
    makeDialog();
    const QByteArray other = readFile(file("Lists/plain"));
    choose("plain");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("mine");
    // Has to stand before the action that warns. Qt Test also fails the test when the announced
    // message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unable to rename macro "));
    dragAndDrop(_model, indexOf("plain"), 0, indexOf("Lists"));
    // The tree shows the item where it was dropped; the store and the files stay.
    const QModelIndex dropped = _model->index(0, 0, indexOf("Lists"));
    QCOMPARE(dropped.data().toString(), QString("plain"));
    // The text is the same as before, but the full name still lacks the folder: the item goes on
    // standing for the top-level macro that the store kept.
    QCOMPARE(dropped.data(DialogMacros::NameRole).toString(), QString("plain"));
    choose("Insert begin end");
    QCOMPARE(_engine->macro("plain").content, QString("mine"));
    QCOMPARE(readFile(file("Lists/plain")), other);
    // The dropped item still edits its own macro, not the one of the same name in the folder.
    _tree->scrollTo(dropped);
    QTest::mouseClick(_tree->viewport(), Qt::LeftButton, {}, _tree->visualRect(dropped).center());
    QCOMPARE(widget<QPlainTextEdit>("plainTextEdit")->toPlainText(), QString("mine"));
    widget<QLineEdit>("lineEditDescription")->setText("Mine");
    // Closing tries the refused move again, as the item still lies in Lists, and so it warns a
    // second time.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unable to rename macro "));
    _dialog->close();
    QCOMPARE(_engine->macro("plain").description, QString("Mine"));
    QCOMPARE(readFile(file("Lists/plain")), other);
    // The order list carries the name the store knows, "plain", and not the place where the item
    // was dropped.
    QVERIFY(QSettings().value("Macros/macrosOrder").toStringList().contains("plain"));
}

// A macro whose move out of its folder the store refused still belongs to that folder: renaming the
// folder renames it too, and the item goes on editing it.
void TestDialogMacros::folderRenamedAfterRefusedMove()
{
    // A top-level "itemize" takes the name that "Lists/itemize" would need at the top level, so
    // the move out of the folder is refused.
    _engine->saveMacro("itemize", "Top", "", "", "top");
    _engine.reset(new MacroEngine);
    _engine->init();
    makeDialog();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unable to rename macro "));
    dragAndDrop(_model, indexOf("Lists/itemize"), 0, QModelIndex());
    // Persistent, because the same row is looked at again after the folder has been renamed and
    // other items chosen.
    const QPersistentModelIndex dragged = _model->index(0, 0);
    QCOMPARE(dragged.data(DialogMacros::NameRole).toString(), QString("Lists/itemize"));
    choose("Lists");
    auto *field = widget<QLineEdit>("lineEditDescription");
    field->selectAll();
    QTest::keyClicks(field, "Bullets");
    choose("plain");
    QVERIFY(QFile::exists(file("Bullets/itemize")));
    // The item lies outside the folder in the tree, yet its full name changes with the folder it
    // still belongs to in the store.
    QCOMPARE(dragged.data(DialogMacros::NameRole).toString(), QString("Bullets/itemize"));
    _tree->scrollTo(dragged);
    QTest::mouseClick(_tree->viewport(), Qt::LeftButton, {}, _tree->visualRect(dragged).center());
    QCOMPARE(field->text(), QString("Insert itemize"));
    field->setText("Edited itemize");
    choose("plain");
    QCOMPARE(_engine->macro("Bullets/itemize").description, QString("Edited itemize"));
    // The top-level macro that blocked the move has kept its description, so the edit did not go
    // to the wrong one of the two.
    QCOMPARE(_engine->macro("itemize").description, QString("Top"));
}

void TestDialogMacros::closeWritesOrder()
{
    makeDialog();
    dragAndDrop(_model, indexOf("Wrap Begin-End"), 0, QModelIndex());
    dragAndDrop(_model, indexOf("Lists/itemize"), 0, indexOf("Lists"));
    widget<QPushButton>("pushButtonNewMacro")->click();
    // An unnamed new macro contributes nothing.
    _dialog->close();
    // The tree after the two moves, read from top to bottom. The folder without macros is listed
    // by its own name, "Empty", and the unnamed row is left out.
    const QStringList expected = {"Wrap Begin-End",
                                  "Document/simple document",
                                  "Empty",
                                  "Insert begin end",
                                  "Lists/itemize",
                                  "Lists/description",
                                  "Lists/enumerate",
                                  "Mathematics/array",
                                  "Mathematics/equation",
                                  "Structure/paragraph",
                                  "Structure/section",
                                  "Structure/subsection",
                                  "Structure/subsubsection",
                                  "plain"};
    QCOMPARE(QSettings().value("Macros/macrosOrder").toStringList(), expected);
    const QStringList menu = menuOutline(*_engine);
    QCOMPARE(menu.mid(2, 3), QStringList({"Wrap Begin-End", "Document:", "  simple document"}));
    QCOMPARE(menu.mid(menu.indexOf("Lists:") + 1, 3),
             QStringList({"  itemize", "  description", "  enumerate"}));
    // The store has no record named after an empty folder: it comes after the ordered ones.
    QCOMPARE(menu.mid(menu.size() - 3), QStringList({"plain", "Empty:", "  [empty]"}));
}

void TestDialogMacros::escapeHidesWithoutOrder()
{
    makeDialog();
    choose("plain");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("not saved");
    // QDialog answers Escape with reject(), which hides the window. Unlike close(), this way out
    // saves neither the pending edit nor the order.
    QTest::keyClick(_dialog, Qt::Key_Escape);
    QVERIFY(!_dialog->isVisible());
    QVERIFY(!QSettings().contains("Macros/macrosOrder"));
    QCOMPARE(_engine->macro("plain").content, QString("P text"));
}

void TestDialogMacros::quitClosesOpenEditor()
{
    makeDialog();
    choose("plain");
    widget<QPlainTextEdit>("plainTextEdit")->setPlainText("saved at exit");
    // Queued before the event loop starts and run as soon as exec() does, so exec() comes back
    // right after quitting has been handled.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(!_dialog->isVisible());
    QCOMPARE(_engine->macro("plain").content, QString("saved at exit"));
    QVERIFY(QSettings().contains("Macros/macrosOrder"));
    // With this attribute off, closing the editor's window does not count towards ending the
    // application.
    QVERIFY(!_dialog->testAttribute(Qt::WA_QuitOnClose));
}

void TestDialogMacros::menuEntryOpensEditor()
{
    MacroEngine::Instance.init();
    // The QPointer turns null when the editor is destroyed, which the last check of this test
    // relies on.
    const QPointer<DialogMacros> dialog = MacroEngine::Instance.dialogMacros();
    QVERIFY(dialog);
    QVERIFY(!dialog->parent());
    // Created after init(), so that the window's menu entry leads to the editor held above.
    MainWindow window;
    QAction *entry = nullptr;
    for (QAction *action : window.actions()) {
        // The entry is found by its object name, which stays the same if its visible text is
        // changed.
        if (action->objectName() == QString::fromUtf8("Ouvrir l'éditeur de macros"))
            entry = action;
    }
    QVERIFY(entry);
    QVERIFY(!dialog->isVisible());
    entry->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QVERIFY(window.isEnabled());
    dialog->close();
    // A later load makes a new editor, reached by the menus made after it.
    MacroEngine::Instance.init();
    QVERIFY(!dialog);
}

void TestDialogMacros::menuEntryBringsBackHiddenEditor()
{
    MacroEngine::Instance.init();
    const QPointer<DialogMacros> dialog = MacroEngine::Instance.dialogMacros();
    QVERIFY(dialog);
    MainWindow window;
    QAction *entry = nullptr;
    for (QAction *action : window.actions()) {
        if (action->objectName() == QString::fromUtf8("Ouvrir l'éditeur de macros"))
            entry = action;
    }
    QVERIFY(entry);
    // Both windows have to be exposed before either can be brought to the front.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    // The main window comes in front of the open editor.
    window.raise();
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
    // The editor is visible already, so showing it would not be enough: the entry also has to make
    // it the active window.
    entry->trigger();
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dialog.data()));
    dialog->close();
}

// Written out in place of QTEST_MAIN because the last check has to run after the QApplication is
// destroyed, which the inner block brings about.
int main(int argc, char *argv[])
{
    int result = 0;
    bool hadEditor = false;
    {
        QApplication app(argc, argv);
        // Fixes the logical resolution, so the pixel sizes in formWidgets() do not depend on the
        // screen.
        app.setAttribute(Qt::AA_Use96Dpi, true);
        // Declared after app and therefore destroyed before it; a store the test still owned would
        // go while the application object exists.
        TestDialogMacros test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
        // Noted while the application is alive, so that the check below applies only if the shared
        // store had an editor at all.
        hadEditor = MacroEngine::Instance.dialogMacros() != nullptr;
    }
    // The process-wide store outlives the application object; its editor must not.
    if (hadEditor && MacroEngine::Instance.dialogMacros()) {
        // An editor left over fails the run even when every test has passed.
        qCritical("The macro editor outlived the application object");
        return 1;
    }
    return result;
}

#include "tst_dialogmacros.moc"

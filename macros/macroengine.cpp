/*
 * Loads macros from their XML files into a map keyed by full name, then builds menus and window
 * shortcuts from that map in the order kept in the settings. Actions and shortcuts carry just a
 * macro's name; when one fires, the record is looked up again and handed to FileManager. Saving or
 * renaming a macro changes the file first and the map only after that succeeded, then emits
 * changed(). Names are checked before they become paths for writing, renaming or deleting.
 */
#include "macroengine.h"

#include "dialogmacros.h"
#include "macroxmlhandler.h"

#include <app/filemanager.h>
#include <config/configmanager.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegExp>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QShortcut>

// The header restores the warnings at its end, so they are turned off again for the reader calls
// below.
QT_WARNING_DISABLE_DEPRECATED

MacroEngine MacroEngine::Instance;

namespace {

// Links an action or shortcut to its macro: set when the object is made, read back when it fires.
const char *const MacroNameProperty = "macroName";

bool isValidPathComponent(const QString &part)
{
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
           !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\'));
}

// True while the cleanup routine is registered, so that calling init again does not register it
// twice.
bool dialogsDeletionPending = false;

// Widgets must go before the application object, which the process-wide store outlives; the
// application calls this first thing in its destructor.
void deleteMacroDialogs()
{
    // Qt runs a post routine once per registration, so a later init has to register it anew.
    dialogsDeletionPending = false;
    // The list is a copy, so deleting a dialog does not disturb the loop. The store's QPointer
    // turns null with its dialog, which makes the delete in the store's destructor harmless.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<DialogMacros *>(window))
            delete dialog;
    }
}

// "Maths/sum" gives "Maths"; a name without a slash gives an empty string, meaning the top level.
QString folderOf(const QString &name)
{
    const int slash = name.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

} // namespace

// Runs during static initialisation, before any application object exists, so widgets have to wait
// for init. The reader is declared after the handler and is therefore destroyed before the handler
// it points to.
MacroEngine::MacroEngine()
    : _xmlHandler(new MacroXmlHandler)
{
    _xmlHandler->install(_xmlReader);
}

// The shortcuts belong to their parent window.
MacroEngine::~MacroEngine()
{
    delete _dialogMacros;
}

void MacroEngine::init()
{
    loadMacros();
    // Without a widget application the macros are loaded but no editor is made, since a QDialog
    // needs a QApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    delete _dialogMacros;
    _dialogMacros = new DialogMacros(*this);
    if (!dialogsDeletionPending) {
        qAddPostRoutine(deleteMacroDialogs);
        dialogsDeletionPending = true;
    }
    // Quitting with the editor open keeps its pending edits and the tree's order.
    DialogMacros *dialog = _dialogMacros;
    // The dialog is the connection's context: deleting it also drops the connection, so the
    // captured pointer is not used afterwards.
    connect(qApp, &QCoreApplication::aboutToQuit, dialog, [dialog] {
        if (dialog->isVisible())
            dialog->close();
    });
}

DialogMacros *MacroEngine::dialogMacros() const
{
    return _dialogMacros;
}

bool MacroEngine::isValidMacroName(const QString &name)
{
    // Empty parts are kept by split, so "/sum" and "Maths/" fail on their empty part, and an empty
    // name fails as a single empty part. "a/b/c" gives three parts and is refused by the count.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > 2)
        return false;
    for (const QString &part : parts) {
        if (!isValidPathComponent(part))
            return false;
    }
    return true;
}

bool MacroEngine::isValidFolderName(const QString &name)
{
    return isValidPathComponent(name);
}

QString MacroEngine::macrosPath()
{
    // The location is asked for once and then kept; loadMacros reads it afresh.
    if (_macrosPath.isEmpty())
        _macrosPath = ConfigManager::Instance.macrosLocation();
    return _macrosPath;
}

QString MacroEngine::macroFilePath(const QString &name)
{
    // The pieces are joined as they are, with no separator added between folder and name.
    return macrosPath() + name + ConfigManager::MacroExtension;
}

bool MacroEngine::isInsideMacrosFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(macrosPath()).absoluteFilePath());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // cleanPath resolves ".." and drops a trailing slash. The slash added here keeps a sibling
    // out: with the folder "/m/macros", the path "/m/macros2/x" does not match.
    return cleaned.startsWith(folder + QLatin1Char('/'));
}

// Adds and replaces records but removes none for files that are gone; a caller that needs a fresh
// map clears it first, as renameFolder does.
void MacroEngine::loadMacros()
{
    _macrosPath = ConfigManager::Instance.macrosLocation();
    // The backslash escapes the extension's first character and "$" ties the match to the end.
    // With an extension ".ext", "sum.ext" matches at 3 and left(3) gives "sum".
    const QRegExp extension(QLatin1Char('\\') + ConfigManager::MacroExtension + QLatin1Char('$'),
                            Qt::CaseSensitive);
    const auto macroNames = [&extension](const QDir &folder) {
        QStringList names;
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &file : files) {
            QString fileName = file.fileName();
            const int index = extension.indexIn(fileName);
            if (index >= 0)
                names << fileName.left(index);
        }
        return names;
    };

    const QDir root(_macrosPath);
    for (const QString &name : macroNames(root))
        loadMacro(name);

    const QStringList folders =
        root.entryList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QStringList names = macroNames(QDir(root.filePath(folder)));
        for (const QString &name : names)
            loadMacro(folder + QLatin1Char('/') + name);
        // Decided by file names alone: a folder with at least one file of the right extension gets
        // no placeholder, even if that file cannot be read.
        if (names.isEmpty()) {
            const Macro placeholder = Macro::folderPlaceholder(folder);
            _macros.insert(placeholder.name, placeholder);
        }
    }
}

// On any failure it logs and returns before the map is touched, so a record loaded earlier under
// this name stays.
void MacroEngine::loadMacro(const QString &name)
{
    QFile file(macroFilePath(name));
    if (!isInsideMacrosFolder(file.fileName()) || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to open macro file " << name;
        return;
    }
    // Checked before parsing, so that an oversized file is not read at all.
    if (file.size() > MacroXmlHandler::MaxFileSize) {
        qWarning() << "Unable to read macro file " << file.fileName() << ":"
                   << QStringLiteral("larger than %1 bytes").arg(MacroXmlHandler::MaxFileSize);
        return;
    }
    // One handler serves all files: without the reset, an element absent from this file would keep
    // the previous file's value.
    _xmlHandler->reset();
    QXmlInputSource source(&file);
    if (!_xmlReader.parse(&source)) {
        // An empty refusal means the XML itself was malformed, which the handler's fatalError has
        // already logged.
        if (!_xmlHandler->refusal().isEmpty())
            qWarning() << "Unable to read macro file " << file.fileName() << ":"
                       << _xmlHandler->refusal();
        return;
    }
    insertMacro(_xmlHandler->macro(name));
}

void MacroEngine::insertMacro(const Macro &macro)
{
    _macros.insert(macro.name, macro);
    // A folder that now holds a macro is no longer shown as empty.
    const QString folder = folderOf(macro.name);
    if (!folder.isEmpty())
        _macros.remove(Macro::folderPlaceholder(folder).name);
    // Reloading a macro must not list it twice, or tabMacros would return it twice.
    if (macro.isTabMacro() && !_tabMacros.contains(macro.name))
        _tabMacros.append(macro.name);
}

Macro MacroEngine::macro(const QString &name) const
{
    return _macros.value(name);
}

// Saved names come first, then the remaining records in the map's name order. With the saved order
// c, x, a and a store of a, b, c, the result is c, a, b: x has no record and is skipped.
QList<Macro> MacroEngine::orderedMacros() const
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Macros"));
    const QStringList order = settings.value(QStringLiteral("macrosOrder")).toStringList();

    QList<Macro> macros;
    QSet<QString> listed;
    for (const QString &name : order) {
        const auto it = _macros.constFind(name);
        if (it == _macros.constEnd())
            continue;
        macros << it.value();
        listed.insert(name);
    }
    for (const Macro &macro : _macros) {
        if (!listed.contains(macro.name))
            macros << macro;
    }
    return macros;
}

QList<Macro> MacroEngine::tabMacros() const
{
    QList<Macro> macros;
    for (const QString &name : _tabMacros) {
        // The list may hold a name the store no longer has; such a name is passed over.
        const auto it = _macros.constFind(name);
        if (it != _macros.constEnd())
            macros << it.value();
    }
    return macros;
}

QMenu *MacroEngine::createMacrosMenu(QMenu *menu)
{
    const QString editorText = tr("Ouvrir l'éditeur de macros");
    // The same translated text is the action's label, its object name and its key in the
    // "shortcuts" settings, so changing it loses the user's stored shortcut.
    QAction *editorAction = menu->addAction(editorText);
    editorAction->setObjectName(editorText);
    QSettings settings;
    settings.beginGroup(QStringLiteral("shortcuts"));
    // The shortcut table stores a list, of one or more sequences.
    editorAction->setShortcuts(
        ConfigManager::keySequences(settings.value(editorText).toStringList()));
    if (_dialogMacros) {
        // An editor already open but hidden behind another window comes to the front.
        DialogMacros *dialog = _dialogMacros;
        connect(editorAction, &QAction::triggered, dialog, [dialog]() {
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
        });
    }
    menu->addSeparator();

    QMap<QString, QMenu *> folderMenus;
    for (const Macro &macro : orderedMacros()) {
        const QString folder = folderOf(macro.name);
        if (folder.isEmpty()) {
            menu->addAction(createAction(macro, menu));
            continue;
        }
        // A submenu is made at its folder's first macro and reused later, so it stands where that
        // macro comes in the order: a, F/x, b, F/y gives a, F with x and y, then b.
        QMenu *folderMenu = folderMenus.value(folder);
        if (!folderMenu) {
            folderMenu = menu->addMenu(tr(folder.toUtf8().constData()));
            folderMenus.insert(folder, folderMenu);
        }
        folderMenu->addAction(createAction(macro, folderMenu));
    }
    return menu;
}

QAction *MacroEngine::createAction(const Macro &macro, QObject *parent)
{
    const int slash = macro.name.indexOf(QLatin1Char('/'));
    QAction *action = new QAction(slash < 0 ? macro.name : macro.name.mid(slash + 1), parent);
    // The placeholder shows as a disabled entry, so an empty folder's submenu still has something
    // in it and nothing can be triggered.
    if (macro.isFolderPlaceholder()) {
        action->setText(tr("empty"));
        action->setEnabled(false);
    }
    action->setProperty(MacroNameProperty, macro.name);
    connect(action, &QAction::triggered, this, &MacroEngine::forceMacroTriggered);
    return action;
}

void MacroEngine::createShortcuts(QWidget *parent)
{
    // Shortcuts that went with their window are null here, and deleting null does nothing. The
    // survivors must go, or old and new ones would compete for the same keys.
    qDeleteAll(_shortcuts);
    _shortcuts.clear();
    for (const Macro &macro : orderedMacros()) {
        // The editor applies Tab macros itself: a window shortcut on Tab would take the key
        // from every other field of the window.
        if (macro.isTabMacro())
            continue;
        // A macro without keys, such as a folder placeholder, gets an empty sequence, which no key
        // press activates.
        auto *shortcut = new QShortcut(QKeySequence(macro.keys, QKeySequence::NativeText), parent);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setProperty(MacroNameProperty, macro.name);
        connect(shortcut, &QShortcut::activated, this, &MacroEngine::onMacroTriggered);
        connect(shortcut, &QShortcut::activatedAmbiguously, this,
                &MacroEngine::onMacroTriggeredAmbiguously);
        _shortcuts.append(shortcut);
    }
}

bool MacroEngine::applyMacro(const Macro &macro, bool force)
{
    return FileManager::Instance.applyMacro(macro, force);
}

void MacroEngine::triggerFromSender(bool force)
{
    // sender() is valid only while a slot runs for a signal, so this must be called from such a
    // slot. A direct call finds no sender and does nothing.
    const QObject *trigger = sender();
    if (!trigger)
        return;
    // Looked up at trigger time, so an edit made after the menu was built takes effect. A name no
    // longer in the store gives an empty record, which is ignored.
    const Macro record = macro(trigger->property(MacroNameProperty).toString());
    if (!record.name.isEmpty())
        applyMacro(record, force);
}

void MacroEngine::forceMacroTriggered()
{
    triggerFromSender(true);
}

void MacroEngine::onMacroTriggered()
{
    triggerFromSender(false);
}

void MacroEngine::onMacroTriggeredAmbiguously()
{
    const auto *pressed = qobject_cast<QShortcut *>(sender());
    if (!pressed)
        return;
    const QKeySequence keys = pressed->key();
    // Qt sends this signal instead of activated when several shortcuts share the keys. Candidates
    // are tried in menu order until one reports that it was applied, so macros with the same keys
    // can differ in when they apply.
    for (const QPointer<QShortcut> &shortcut : qAsConst(_shortcuts)) {
        if (!shortcut || keys.matches(shortcut->key()) == QKeySequence::NoMatch)
            continue;
        const Macro record = macro(shortcut->property(MacroNameProperty).toString());
        if (!record.name.isEmpty() && applyMacro(record, false))
            return;
    }
}

void MacroEngine::saveMacro(const QString &name, const QString &description, const QString &keys,
                            const QString &leftWord, const QString &content)
{
    if (name.isEmpty())
        return;
    const auto existing = _macros.find(name);
    const bool known = existing != _macros.end();
    // The lock is not a parameter: it is carried over from the stored record, and a new macro
    // starts unlocked. Testing known first keeps the end iterator from being dereferenced.
    const Macro macro{name, keys, content, leftWord, description, known && existing->readOnly};
    // A macro that would not read back is not written, so that it cannot vanish at the next start.
    if (!macro.canBeWritten()) {
        qWarning() << "Unable to write macro file " << name << ":"
                   << "characters that a macro file cannot hold";
        return;
    }
    // The new text replaces the file only once it is wholly written: a failed write keeps the
    // macro as it was on disk and in the store.
    QSaveFile file(macroFilePath(name));
    // Opening comes last in the condition, so no file is created for a refused name.
    if (!isValidMacroName(name) || !isInsideMacrosFolder(file.fileName()) ||
        !file.open(QIODevice::WriteOnly)) {
        qWarning() << "Unable to open macro file " << name;
        return;
    }
    file.write(macro.toXml().toUtf8());
    // commit also fails if an earlier write did, so the result of write needs no test of its own.
    if (!file.commit()) {
        qWarning() << "Unable to write macro file " << name;
        return;
    }

    if (known) {
        *existing = macro;
        // An edit may have changed the trigger to or from Tab, so the list follows the new keys.
        if (macro.isTabMacro()) {
            if (!_tabMacros.contains(name))
                _tabMacros.append(name);
        } else {
            _tabMacros.removeAll(name);
        }
    } else {
        // A new macro is read back from its file, which also lists a Tab trigger and removes the
        // folder's placeholder.
        loadMacro(name);
    }
    emit changed();
}

bool MacroEngine::renameMacro(const QString &oldName, const QString &newName)
{
    // An empty old name asks for a new macro, with its name as description. saveMacro returns
    // nothing, so the map is asked whether it was stored.
    if (oldName.isEmpty()) {
        if (newName.isEmpty() || _macros.contains(newName) || !isValidMacroName(newName))
            return false;
        saveMacro(newName, newName, QString(), QString(), QString());
        return _macros.contains(newName);
    }
    if (oldName == newName)
        return false;
    if (!_macros.contains(oldName)) {
        qWarning() << "macro " << oldName << " does not exists.";
        return false;
    }
    const QString oldPath = macroFilePath(oldName);
    if (!QFile::exists(oldPath)) {
        qWarning() << "file " << oldPath << " does not exists.";
        return false;
    }
    const QString newPath = macroFilePath(newName);
    // The rename runs only after all the checks. QFile::rename does not overwrite, so a name
    // already in use on disk makes it fail.
    if (!isValidMacroName(oldName) || !isValidMacroName(newName) ||
        !isInsideMacrosFolder(oldPath) || !isInsideMacrosFolder(newPath) ||
        !QFile::rename(oldPath, newPath)) {
        qWarning() << "Unable to rename macro " << oldName + ConfigManager::MacroExtension << " to "
                   << newName + ConfigManager::MacroExtension;
        return false;
    }
    // The name is both map key and field, so the record is taken out and inserted again with both
    // changed.
    Macro macro = _macros.take(oldName);
    macro.name = newName;
    _macros.insert(newName, macro);
    const QString folder = folderOf(newName);
    if (!folder.isEmpty())
        _macros.remove(Macro::folderPlaceholder(folder).name);
    emit changed();
    return true;
}

bool MacroEngine::renameFolder(const QString &oldName, const QString &newName)
{
    const QDir root(macrosPath());
    // An empty old name asks for a new folder; mkdir fails if it already exists.
    if (oldName.isEmpty()) {
        if (!isValidFolderName(newName))
            return false;
        return root.mkdir(newName);
    }
    if (!isValidFolderName(oldName) || !QFileInfo(root.filePath(oldName)).isDir()) {
        qWarning() << root.filePath(oldName) << " does not exists.";
        return false;
    }
    if (!isValidFolderName(newName) || !QDir(macrosPath()).rename(oldName, newName)) {
        qWarning() << "Unable to rename " << oldName << " to " << newName;
        return false;
    }
    // Every macro in the folder has a new full name, so the map is rebuilt from disk. Without the
    // clear, the records under the old folder name would remain.
    _macros.clear();
    loadMacros();
    emit changed();
    return true;
}

bool MacroEngine::deleteMacro(const QString &name)
{
    if (name.isEmpty())
        return false;
    QDir root(macrosPath());
    // A bare name may mean a folder or a macro, and the folder is tried first. rmdir removes only
    // an empty folder and returns false otherwise.
    if (isValidFolderName(name) && QFileInfo(root.filePath(name)).isDir())
        return root.rmdir(name);
    const QString path = macroFilePath(name);
    if (!isValidMacroName(name) || !isInsideMacrosFolder(path))
        return false;
    if (!QFile::exists(path))
        qWarning() << "Try to delete macro " << path << " but does not exists.";
    return QFile::remove(path);
}

#include "upgrader.h"

#include "entrypath.h"
#include "ziparchive.h"

#include <platform/pathkey.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace {

QString entryLine(int index, const QString &path, const char *outcome)
{
    return QStringLiteral("file [") + QString::number(index) + QStringLiteral("] : ") + path +
           QLatin1String(outcome);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

// Qt's flags from Unix mode bits; the file stays readable and writable by its owner, and no
// archive makes it writable by anyone else.
QFileDevice::Permissions permissionsOf(int mode)
{
    const int owner = (mode >> 6) & 7;
    const int group = (mode >> 3) & 5;
    const int other = mode & 5;
    const int flags = owner << 12 | owner << 8 | group << 4 | other;
    return QFileDevice::Permissions(flags) | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
           QFileDevice::ReadUser | QFileDevice::WriteUser;
}

} // namespace

Upgrader::Upgrader(const UpgradeSetup &setup)
    : _setup(setup)
    , _logFile(setup.logFile)
{
}

// How the file system compares two paths.
QString Upgrader::pathKey(const QString &path)
{
    return Platform::pathKey(path);
}

int Upgrader::run(const QString &updateFile)
{
    if (!_logFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (_setup.showMessage)
            _setup.showMessage(QStringLiteral("Error: Unable to open log file"));
        return 1;
    }
    _log.setDevice(&_logFile);
    write(QStringLiteral("oldLocation : ") + _setup.backupFolder + QLatin1Char('\n'));
    if (updateFile.contains(QLatin1String(".exe")))
        return startInstaller(updateFile);
    return installArchive(updateFile);
}

int Upgrader::startInstaller(const QString &updateFile)
{
    QDir().mkpath(_setup.backupFolder);
    const QString installer = _setup.backupFolder + QStringLiteral("/customUpdate.exe");
    // An installer left by an earlier run must not be started in place of this one.
    QFile::remove(installer);
    if (!QFile::rename(updateFile, installer)) {
        write(QStringLiteral("Error: file ") + updateFile + QStringLiteral(" cannot be moved to ") +
              installer + QLatin1Char('\n'));
        return 0;
    }

    bool started = false;
    if (_setup.isTrustedInstaller && _setup.isTrustedInstaller(installer)) {
        const QString upgrader = _setup.backupFolder + QStringLiteral("/me.exe");
        const QString editor = _setup.backupFolder + QStringLiteral("/vel.exe");
        const bool upgraderMoved = QFile::rename(_setup.upgraderProgram, upgrader);
        const bool editorMoved = QFile::rename(_setup.editorProgram, editor);
        started = QProcess::startDetached(installer, QStringList());
        // Without the installer nothing would bring the programs back.
        if (!started) {
            if (editorMoved)
                QFile::rename(editor, _setup.editorProgram);
            if (upgraderMoved)
                QFile::rename(upgrader, _setup.upgraderProgram);
        }
    } else {
        write(QStringLiteral("Error: file ") + installer +
              QStringLiteral(" is not a trusted installer\n"));
    }

    if (started)
        removeLog();
    else
        write(QStringLiteral("start : ") + installer + QStringLiteral(" : false\n"));
    return 0;
}

int Upgrader::installArchive(const QString &updateFile)
{
    QFile update(updateFile);
    if (!update.open(QIODevice::ReadOnly)) {
        write(QStringLiteral("Error: file ") + updateFile + QStringLiteral(" not found"));
        return 1;
    }
    const QByteArray data = update.readAll();
    const bool read = update.error() == QFileDevice::NoError;
    update.close();

    ZipArchive archive;
    if (!read || !archive.open(data)) {
        write(QStringLiteral("Error: file ") + updateFile + QStringLiteral(" cannot be inited"));
        return 0;
    }
    write(QStringLiteral("Start Upgrade\n") + QString::number(archive.count()) +
          QStringLiteral(" files found\n"));

    for (int index = 0; index < archive.count(); ++index) {
        if (archive.isDirectory(index))
            continue;
        Entry entry;
        entry.index = index;
        entry.name = archive.name(index);
        entry.current = _setup.programFolder + QLatin1Char('/') + entry.name;
        entry.backup = _setup.backupFolder + entry.name;
        entry.special = !archive.isFileOrFolder(index);
        _entries.append(entry);
    }

    if (!refuseUnsafeEntries()) {
        archive.close();
        return fail(QStringLiteral("Vellumora was unable to upgrade. Please Retry."));
    }
    if (!backUp()) {
        archive.close();
        restore();
        return fail(QStringLiteral(
            "Vellumora was unable to upgrade. Please Retry. (some files cannot be moved)"));
    }
    const bool installed = install(archive);
    archive.close();
    if (!installed) {
        restore();
        return fail(QStringLiteral("Vellumora was unable to upgrade. Please Retry."));
    }

    // Left in place, the update would be handed over again at every start: the log then
    // stays, so the editor knows.
    if (QFile::remove(updateFile))
        removeLog();
    else
        write(QStringLiteral("Error: file ") + updateFile + QStringLiteral(" cannot be removed\n"));
    QProcess::startDetached(_setup.editorProgram, {QStringLiteral("-n")});
    return 0;
}

// Every name is checked before any file is touched, so a hostile archive changes nothing.
bool Upgrader::refuseUnsafeEntries()
{
    bool safe = true;
    for (const Entry &entry : qAsConst(_entries)) {
        // A link would be written as a file holding its target's name.
        if (!entry.special && isConfinedEntryPath(_setup.programFolder, entry.name) &&
            isConfinedEntryPath(_setup.backupFolder, entry.name))
            continue;
        write(entryLine(entry.index, entry.current, " : ERROR unsafe path\n"));
        safe = false;
    }
    return safe;
}

bool Upgrader::backUp()
{
    bool done = true;
    QStringList movedHere;
    // A backup made by this run, or lying in a folder this run moved, is never deleted, however
    // the entry spells its name ("./a" is "a").
    const auto madeHere = [&movedHere](const QString &backup) {
        const QString key = pathKey(backup);
        for (const QString &moved : qAsConst(movedHere)) {
            if (key == moved || key.startsWith(moved + QLatin1Char('/')))
                return true;
        }
        return false;
    };
    for (Entry &entry : _entries) {
        if (QFileInfo::exists(entry.backup) && !madeHere(entry.backup))
            QFile::remove(entry.backup);
        makeFolder(folderOf(entry.current));
        makeFolder(folderOf(entry.backup));
        const QString logged = QString::fromLatin1(entry.current.toLatin1());
        const QFileInfo current(entry.current);
        entry.rights = current.permissions();
        if (!current.exists() && !current.isSymLink()) {
            entry.state = State::Absent;
            write(entryLine(entry.index, logged, " : OK\n"));
        } else if (QFile::rename(entry.current, entry.backup)) {
            entry.state = State::Moved;
            movedHere.append(pathKey(entry.backup));
            write(entryLine(entry.index, logged, " : OK\n"));
        } else {
            entry.state = State::Failed;
            write(entryLine(entry.index, logged, " : ERROR unable to move\n"));
            done = false;
        }
    }
    return done;
}

bool Upgrader::install(const ZipArchive &archive)
{
    bool done = true;
    for (Entry &entry : _entries) {
        QByteArray content;
        QSaveFile target(entry.current);
        bool written = archive.extract(entry.index, &content) &&
                       target.open(QIODevice::WriteOnly) &&
                       target.write(content) == content.size() && target.commit();
        if (written) {
            entry.written = true;
            // A replaced program keeps the rights it had, so it stays executable. They are
            // those read in place: a relative link in the backup folder may point nowhere.
            if (entry.state == State::Moved)
                QFile::setPermissions(entry.current, entry.rights);
            else if (archive.unixPermissions(entry.index) >= 0)
                QFile::setPermissions(entry.current,
                                      permissionsOf(archive.unixPermissions(entry.index)));
        }
        write(entryLine(entry.index, entry.current,
                        written ? " : OK\n" : " : ERROR unable to copy\n"));
        done = done && written;
    }
    return done;
}

// Puts the program folder back as it was: new files go, replaced ones come back.
void Upgrader::restore()
{
    // Only what this run wrote is removed, then the folders it made that are empty again, so
    // that every backup finds its place free; anything else in the way stops the restore.
    for (int i = _entries.size() - 1; i >= 0; --i) {
        const Entry &entry = _entries.at(i);
        if ((entry.state == State::Moved || entry.state == State::Absent) && entry.written)
            QFile::remove(entry.current);
    }
    for (int i = _createdFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(_createdFolders.at(i));
    for (int i = _entries.size() - 1; i >= 0; --i) {
        const Entry &entry = _entries.at(i);
        if (entry.state != State::Moved)
            continue;
        const bool restored = QFile::rename(entry.backup, entry.current);
        write(QStringLiteral("restore [") + QString::number(entry.index) + QStringLiteral("] : ") +
              entry.current +
              (restored ? QStringLiteral(" : OK\n")
                        : QStringLiteral(" : ERROR unable to restore\n")));
    }
    for (int i = _createdFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(_createdFolders.at(i));
    _createdFolders.clear();
}

void Upgrader::makeFolder(const QString &folder)
{
    QStringList missing;
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = folderOf(path);
        if (parent == path)
            break;
        path = parent;
    }
    QDir().mkpath(folder);
    for (const QString &created : qAsConst(missing)) {
        if (QFileInfo(created).isDir())
            _createdFolders.append(created);
    }
}

// The log and the update file stay, so the editor knows and the update can be tried again.
int Upgrader::fail(const QString &message)
{
    if (_setup.showMessage)
        _setup.showMessage(message);
    const bool started = QProcess::startDetached(_setup.editorProgram, {QStringLiteral("-n")});
    write(QStringLiteral("start : ") + _setup.editorProgram + QStringLiteral(" : ") +
          QString::number(started ? 1 : 0));
    return 0;
}

void Upgrader::write(const QString &text)
{
    _log << text;
    // Kept on disk at every step: a message box may hold the run for a long time.
    _log.flush();
}

void Upgrader::removeLog()
{
    _log.flush();
    _logFile.close();
    QFile::remove(_setup.logFile);
}

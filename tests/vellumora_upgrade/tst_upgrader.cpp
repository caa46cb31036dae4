/*
 * Most tests here build a program folder, a data folder and an update in a temporary tree, run a
 * copy of the upgrader there and compare the files, the log, the exit code and the start of the
 * editor with what they expect. A shell script takes the editor's place and leaves its arguments
 * in a marker file, which editorStarted() waits for. Two tests need their own answer to the
 * installer check and therefore run Upgrader inside this process, with the folders from
 * testSetup(). tree() and lines() bring the folders found and the expected files into the same
 * sorted text form.
 */
#include <config/configmanager.h>
#include <support/testfiles.h>
#include <vellumora_upgrade/entrypath.h>
#include <vellumora_upgrade/upgrader.h>

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <memory>

namespace {

// One entry for writeZip(). file(), storedFile() and folder() fill the members by position, so a
// change in their order has to be made there as well.
struct ZipItem
{
    // Bytes rather than text: the name goes into the archive as given, which lets a test use
    // backslashes, parent folders or a name that is too long.
    QByteArray name;
    QByteArray content;
    // For a folder entry writeZip() looks at the name alone and ignores the content, stored and
    // mode.
    bool directory = false;
    // Stored uncompressed, so the test can find and spoil its bytes in the archive.
    bool stored = false;
    // Unix permission bits stored with the entry (a regular file's unless the mode holds a file
    // type of its own); libzip's default when negative.
    int mode = -1;
};
using ZipItems = QVector<ZipItem>;
using Files = QMap<QString, QByteArray>;

ZipItem file(const QByteArray &name, const QByteArray &content)
{
    return {name, content, false, false, -1};
}

// For entries that spoil() is to damage: it looks for the plain bytes in the archive, and
// compression would hide them.
ZipItem storedFile(const QByteArray &name, const QByteArray &content)
{
    return {name, content, false, true, -1};
}

ZipItem folder(const QByteArray &name)
{
    return {name, QByteArray(), true, false, -1};
}

// libzip gathers the entries first and writes the file in zip_close(), so the result of that call
// decides whether the archive exists. If one entry cannot be added the whole archive is dropped,
// so that a test does not go on with a part of it. Unlike writeFile(), this does not make the
// folder of the path.
bool writeZip(const QString &path, const ZipItems &items)
{
    // libzip deletes an archive that would hold nothing: write the bare end record instead.
    if (items.isEmpty()) {
        QFile empty(path);
        // The 4 bytes of the signature and 18 zero bytes make up the 22 bytes of an end record
        // that counts no entries and has no comment.
        const QByteArray end = QByteArray("PK\x05\x06") + QByteArray(18, '\0');
        return empty.open(QIODevice::WriteOnly) && empty.write(end) == end.size();
    }
    int error = 0;
    // ZIP_TRUNCATE drops the entries of an archive that is already there, so the result holds just
    // the given items.
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    bool added = true;
    for (const ZipItem &item : items) {
        zip_int64_t index = -1;
        if (item.directory) {
            index = zip_dir_add(archive, item.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            // The last argument, 0, leaves the bytes with the caller. libzip reads them when the
            // archive is closed, so the items must stay alive and unchanged until then.
            zip_source_t *source = zip_source_buffer(archive, item.content.constData(),
                                                     zip_uint64_t(item.content.size()), 0);
            index =
                source ? zip_file_add(archive, item.name.constData(), source, ZIP_FL_ENC_RAW) : -1;
            // The archive owns a source once zip_file_add() has accepted it; after a failed call
            // it still has to be freed here.
            if (index < 0 && source)
                zip_source_free(source);
            if (index >= 0 && item.stored)
                zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
            // Unix modes sit in the upper 16 bits of the external attributes. A bare permission
            // value gets the file type added, so 0755 goes in as 0100755, while 0120777 is above
            // 0777 and goes in unchanged.
            if (index >= 0 && item.mode >= 0)
                zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                 (zip_uint32_t(item.mode) > 0777
                                                      ? zip_uint32_t(item.mode)
                                                      : 0100000u | zip_uint32_t(item.mode))
                                                     << 16);
        }
        // Remembers a failure while the loop goes on; a later success cannot hide it.
        added = added && index >= 0;
    }
    if (!added) {
        // Frees the archive and its entries without writing to the path.
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

// Changes the stored bytes of an entry so that its checksum no longer matches.
bool spoil(const QString &archive, const QByteArray &content)
{
    QFile zip(archive);
    if (!zip.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = zip.readAll();
    // The first match is taken, so the text looked for has to be stored uncompressed and must not
    // stand earlier in the archive. Not finding it is reported, because the test would otherwise
    // run on an intact archive.
    const int at = bytes.indexOf(content);
    if (at < 0)
        return false;
    // One byte changes and the length stays, so the sizes and offsets in the archive still hold
    // and it can be opened; the damage shows when the entry is read. For "new b, stored" the n
    // becomes X. A byte that is X already becomes Y, so that it differs in either case.
    bytes[at] = bytes.at(at) == 'X' ? 'Y' : 'X';
    // readAll() has left the position at the end, where the write would append a second archive
    // instead of replacing the first.
    zip.seek(0);
    return zip.write(bytes) == bytes.size();
}

// The text "<missing>" keeps an absent log apart from an empty one in a comparison.
QString readLog(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<missing>");
    QTextStream stream(&in);
    return stream.readAll();
}

// Every file, folder and link under a folder, one line each, so differences print readably.
QStringList tree(const QString &root, const QStringList &skipped = QStringList())
{
    QStringList lines;
    // QDir::System also lists links that lead nowhere. Without FollowSymlinks the walk does not
    // enter a linked folder, so a link shows up as one line and not as the content of its target.
    // A root that does not exist gives an empty list, which equals the expectation for a backup
    // folder without files.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // This leaves out the named entry alone; if it is a folder, the entries below it are still
        // listed.
        if (skipped.contains(relative))
            continue;
        const QFileInfo info(path);
        // Links have to be asked for first, because isDir() and reading both follow a link to its
        // target.
        if (info.isSymLink())
            lines << relative + QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            lines << relative + QLatin1Char('/');
        else
            lines << relative + QStringLiteral(": ") + QString::fromUtf8(readFile(path));
    }
    // The iterator promises no order, so two equal folders could otherwise give different lists.
    lines.sort();
    return lines;
}

// Writes expected files the way tree() writes found ones: the entry "sub/b.txt" with "old b"
// becomes the two lines "sub/" and "sub/b.txt: old b".
QStringList lines(const Files &files)
{
    QStringList result;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Folders on the way are listed too; a name ending in "/" is an empty folder.
        const QString path = it.key();
        // Takes the path apart at its slashes. In "bin/new.dll" the first slash is at 3 and gives
        // the parent "bin/"; the next search gives -1 and ends the loop. Files that share a folder
        // add its line once.
        for (int slash = path.indexOf(QLatin1Char('/')); slash > 0;
             slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
            const QString parent = path.left(slash + 1);
            if (!result.contains(parent))
                result << parent;
        }
        // A key such as "bin/" has been listed by the loop above as its own parent, so it must not
        // get a second line here, and its value is not used.
        if (!path.endsWith(QLatin1Char('/')))
            result << path + QStringLiteral(": ") + QString::fromUtf8(it.value());
    }
    // The finished lines are sorted, as in tree(); the map's order of bare names can differ from
    // the order of lines that carry a slash or a content.
    result.sort();
    return result;
}

} // namespace

// Qt Test keeps the columns of its tables by metatype, so addColumn() and QFETCH need both types
// declared. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ZipItems)
Q_DECLARE_METATYPE(Files)

class TestUpgrader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void noArgument();
    void logCannotBeOpened();
    void upgrade_data();
    void upgrade();
    void handOver();
    void modeSelection_data();
    void modeSelection();
    void customBackupFolder_data();
    void customBackupFolder();
    void repeatedName();
    void oneFileTwoSpellings_data();
    void oneFileTwoSpellings();
    void staleInstallerNotStarted();
    void undeletableUpdateKeepsTheLog();
    void executableRights_data();
    void executableRights();
    void archiveModeGivesNoWriteToOthers_data();
    void archiveModeGivesNoWriteToOthers();
    void failedUpgradeRestored_data();
    void failedUpgradeRestored();
    void unsafeEntryRefused_data();
    void unsafeEntryRefused();
    void logContents_data();
    void logContents();
    void installerRefused_data();
    void installerRefused();
    void trustedInstaller_data();
    void trustedInstaller();
    void entryPath_data();
    void entryPath();

private:
    // The upgrader's folders in this test's tree, for driving its logic without the program.
    UpgradeSetup testSetup() const;
    int runUpgrader(const QStringList &arguments, QString *errorOutput = nullptr);
    bool editorStarted(QStringList *arguments, int timeoutMs = 10000);
    QStringList programTree() const;
    void expand(QString *text) const;

    // Owns the test's tree: assigning a new folder in init() deletes the tree of the test before.
    std::unique_ptr<QTemporaryDir> _dir;
    QString _root;
    QString _program;
    // Passed to the upgrader as XDG_DATA_HOME; its own data folder, _data, lies two levels below.
    QString _dataHome;
    QString _data;
    // Ends in a slash. The log is compared with the folder in this form, and several paths are
    // built by appending a name directly.
    QString _backup;
    // A neighbour of the program folder that no archive entry may reach; unsafeEntryRefused()
    // checks that it stays empty.
    QString _outside;
    // Written by the script that stands for the editor, so the file's existence means that the
    // editor was started.
    QString _marker;
    QString _update;
};

// Qt Test calls this before each test function and before each row of its table, so no row sees
// the files of another. The backup folder is not made here, because customBackupFolder() checks
// that it does not come into being.
void TestUpgrader::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    // The upgrader names its folder as the system resolves it.
    _root = QFileInfo(_dir->path()).canonicalFilePath();
    // The blank in the name makes the runs cover paths with blanks as well.
    _program = _root + QStringLiteral("/program folder");
    _dataHome = _root + QStringLiteral("/data");
    _data = _dataHome + QStringLiteral("/Vellumora/Vellumora");
    _backup = _data + QStringLiteral("/old/");
    _outside = _root + QStringLiteral("/outside");
    _marker = _root + QStringLiteral("/editor-arguments");
    _update = _data + QStringLiteral("/updateFiles.zip");
    QVERIFY(QDir().mkpath(_program));
    QVERIFY(QDir().mkpath(_data));
    QVERIFY(QDir().mkpath(_outside));

    // The upgrader is copied because it works on the folder it lies in: no argument names that
    // folder. Started from the build folder, it would change files there.
    const QString upgrader = _program + QStringLiteral("/vellumora_upgrade");
    QVERIFY(QFile::copy(QStringLiteral(VELLUMORA_BIN_DIR "/vellumora_upgrade"), upgrader));
    // The stub editor records its arguments, in one step so a reader never sees half of them.
    const QString marker = _marker;
    // printf repeats its format for each argument, so the marker gets one argument per line. Both
    // names lie in the same folder, which makes mv a plain rename, and a rename shows the marker
    // either complete or not at all.
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(marker) +
                              ".part' && mv '" + QFile::encodeName(marker) + ".part' '" +
                              QFile::encodeName(marker) + "'\n";
    const QString editor = _program + QStringLiteral("/Vellumora");
    QVERIFY(writeFile(editor, script));
    // writeFile() gives no execute right, and without one the script could not be started.
    QVERIFY(QFile::setPermissions(editor, QFile::permissions(editor) | QFileDevice::ExeOwner |
                                              QFileDevice::ExeUser));
}

// Runs the copied program to its end and gives its exit code. The result is -1 when the program
// cannot be started, crashes or takes longer than 30 seconds, so it cannot be mistaken for the
// codes 0 and 1 that the tests expect. errorOutput is filled once the program has finished and
// stays untouched after a timeout.
int TestUpgrader::runUpgrader(const QStringList &arguments, QString *errorOutput)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables keep the run inside the test's tree; with the inherited ones the upgrader
    // would find its log and backup folder in the data folder of the user who runs the tests.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), _dataHome);
    environment.insert(QStringLiteral("HOME"), _root);
    process.setProcessEnvironment(environment);
    process.start(_program + QStringLiteral("/vellumora_upgrade"), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished();
        return -1;
    }
    if (errorOutput)
        *errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The marker may appear after the upgrader has ended, so this polls for it. The result is false
// after the full timeout, which is why tests that expect no start pass 500 ms instead of the
// default. The arguments are set on success alone; empty parts are skipped because the marker ends
// with a line end, so an empty argument would not show up.
bool TestUpgrader::editorStarted(QStringList *arguments, int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return QFile::exists(_marker); }, timeoutMs))
        return false;
    *arguments =
        QString::fromLocal8Bit(readFile(_marker)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return true;
}

// Leaves out the two programs that init() has put there, so that a comparison covers the files of
// the test itself.
QStringList TestUpgrader::programTree() const
{
    return tree(_program, {QStringLiteral("vellumora_upgrade"), QStringLiteral("Vellumora")});
}

// The function that fills a table runs before init() has made the tree for its rows, so the rows
// hold these marks and the test puts the real paths in.
void TestUpgrader::expand(QString *text) const
{
    text->replace(QStringLiteral("%PROGRAM%"), _program);
    text->replace(QStringLiteral("%BACKUP%"), _backup);
    text->replace(QStringLiteral("%UPDATE%"), _update);
}

void TestUpgrader::noArgument()
{
    // A log of an earlier run has to go even when there is nothing to do, since the editor holds
    // an update back while a log is there, as handOver() shows.
    QVERIFY(writeFile(_data + QStringLiteral("/vellumora_upgrade.log"), "earlier run"));
    QCOMPARE(runUpgrader({}), 1);
    QVERIFY(!QFile::exists(_data + QStringLiteral("/vellumora_upgrade.log")));
    QStringList arguments;
    QVERIFY(!editorStarted(&arguments, 500));
}

void TestUpgrader::logCannotBeOpened()
{
    // Without the data home there is no folder for the log. The upgrader is expected not to make
    // one, but to report on the error output and end with 1.
    QVERIFY(QDir(_dataHome).removeRecursively());
    // The update lies in the root here, because writeFile() would make the data folder again. Its
    // content does not matter: the run has to stop before it touches the file.
    QVERIFY(writeFile(_root + QStringLiteral("/update.zip"), "anything"));
    QString errors;
    QCOMPARE(runUpgrader({_root + QStringLiteral("/update.zip")}, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("Error: Unable to open log file")), qPrintable(errors));
    QVERIFY(!QFile::exists(_data + QStringLiteral("/vellumora_upgrade.log")));
    QVERIFY(QFile::exists(_root + QStringLiteral("/update.zip")));
    QStringList arguments;
    QVERIFY(!editorStarted(&arguments, 500));
}

// The columns give the program folder before the run, the archive, the backup folder as an earlier
// update left it, and both folders after the run. A backup holds the files that were replaced, so
// "kept.txt" in the first row does not appear in it.
void TestUpgrader::upgrade_data()
{
    QTest::addColumn<Files>("installed");
    QTest::addColumn<ZipItems>("archive");
    QTest::addColumn<Files>("staleBackup");
    QTest::addColumn<Files>("expectedProgram");
    QTest::addColumn<Files>("expectedBackup");

    // At 300 bytes the name is 46 longer than the 254 that the row below expects to be kept.
    const QByteArray longName = QByteArray(300, 'n');
    QTest::newRow("files replaced")
        << Files{{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"kept.txt", "kept"}}
        << ZipItems{file("a.txt", "new a"), folder("sub/"), file("sub/b.txt", "new b")} << Files{}
        << Files{{"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"kept.txt", "kept"}}
        << Files{{"a.txt", "old a"}, {"sub/b.txt", "old b"}};
    // The folder appears in the backup although there was no old file to move into it.
    QTest::newRow("new file in a new folder")
        << Files{} << ZipItems{file("bin/new.dll", "library")} << Files{}
        << Files{{"bin/new.dll", "library"}} << Files{{"bin/", ""}};
    QTest::newRow("empty archive")
        << Files{{"a.txt", "old"}} << ZipItems{} << Files{} << Files{{"a.txt", "old"}} << Files{};
    // Folder entries alone create nothing, neither in the program folder nor in the backup folder.
    QTest::newRow("only folders") << Files{{"a.txt", "old"}} << ZipItems{folder("x/"), folder("y/")}
                                  << Files{} << Files{{"a.txt", "old"}} << Files{};
    // The backup folder is not emptied first: a.txt gives way to the newer backup, while
    // other.txt, which this update does not touch, stays.
    QTest::newRow("older backup replaced")
        << Files{{"a.txt", "old a"}} << ZipItems{file("a.txt", "new a")}
        << Files{{"a.txt", "from the update before"}, {"other.txt", "stays"}}
        << Files{{"a.txt", "new a"}} << Files{{"a.txt", "old a"}, {"other.txt", "stays"}};
    QTest::newRow("name cut to 254 bytes")
        << Files{} << ZipItems{file(longName, "long")} << Files{}
        << Files{{QString::fromLatin1(longName.left(254)), "long"}} << Files{};
    // In UTF-8 the letter é takes two bytes, so a name read with one letter per byte would end up
    // as a different file and leave the old one in place.
    QTest::newRow("name read as UTF-8")
        << Files{{QStringLiteral("données/é.txt"), "old"}}
        << ZipItems{file(QStringLiteral("données/é.txt").toUtf8(), "new")} << Files{}
        << Files{{QStringLiteral("données/é.txt"), "new"}}
        << Files{{QStringLiteral("données/é.txt"), "old"}};
}

// Covers the updates that succeed. Besides both folders it checks what success leaves behind: no
// log, no update file and an editor started with "-n".
void TestUpgrader::upgrade()
{
    QFETCH(Files, installed);
    QFETCH(ZipItems, archive);
    QFETCH(Files, staleBackup);
    QFETCH(Files, expectedProgram);
    QFETCH(Files, expectedBackup);
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        QVERIFY(writeFile(_program + QLatin1Char('/') + it.key(), it.value()));
    for (auto it = staleBackup.cbegin(); it != staleBackup.cend(); ++it)
        QVERIFY(writeFile(_backup + it.key(), it.value()));
    // Written last of the inputs and into _data, which init() has made, as writeZip() needs an
    // existing folder.
    QVERIFY(writeZip(_update, archive));

    QCOMPARE(runUpgrader({_update}), 0);
    QCOMPARE(programTree(), lines(expectedProgram));
    QCOMPARE(tree(_backup), lines(expectedBackup));
    QVERIFY(!QFile::exists(_data + QStringLiteral("/vellumora_upgrade.log")));
    QVERIFY(!QFile::exists(_update));
    QStringList arguments;
    QVERIFY(editorStarted(&arguments));
    QCOMPARE(arguments, QStringList{QStringLiteral("-n")});
}

// The editor finds the update and the log in its own data folder: the upgrader must use it too.
void TestUpgrader::handOver()
{
    QVERIFY(writeFile(_program + QStringLiteral("/a.txt"), "old"));
    QVERIFY(writeZip(_update, {file("a.txt", "new")}));
    // ConfigManager runs in this process and takes the variable from its environment, while
    // runUpgrader() sets it for the child process alone.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(_dataHome));
    const QString editorData = ConfigManager::Instance.dataLocation();
    const QString pending = ConfigManager::Instance.pendingUpdateFile();
    // Put back before the checks: a failing QCOMPARE leaves the function at once, and the changed
    // variable would stay for the tests after it.
    qputenv("XDG_DATA_HOME", previous);
    QCOMPARE(editorData, _data);
    QCOMPARE(pending, _update);

    QCOMPARE(runUpgrader({pending}), 0);
    QCOMPARE(readFile(_program + QStringLiteral("/a.txt")), QByteArray("new"));
    QCOMPARE(readFile(editorData + QStringLiteral("/old/a.txt")), QByteArray("old"));
    QVERIFY(!QFile::exists(pending));
    QVERIFY(!QFile::exists(editorData + QStringLiteral("/vellumora_upgrade.log")));

    // A failed run leaves its log where the editor looks, so the update is not retried.
    QVERIFY(writeFile(_update, "this is not a zip archive"));
    // The exit code is 0 although the update has failed, so it cannot tell the two apart; the log
    // that is left behind does.
    QCOMPARE(runUpgrader({_update}), 0);
    qputenv("XDG_DATA_HOME", QFile::encodeName(_dataHome));
    const QString afterFailure = ConfigManager::Instance.pendingUpdateFile();
    // Taking away the log and asking again shows that the log alone held the update back: with it
    // the pending file is empty, without it the same archive is offered again. The answers are
    // collected first and checked after the variable has been put back.
    const bool logRemoved = QFile::remove(editorData + QStringLiteral("/vellumora_upgrade.log"));
    const QString afterLogRemoved = ConfigManager::Instance.pendingUpdateFile();
    qputenv("XDG_DATA_HOME", previous);
    QCOMPARE(afterFailure, QString());
    QVERIFY(logRemoved);
    QCOMPARE(afterLogRemoved, _update);
}

void TestUpgrader::modeSelection_data()
{
    QTest::addColumn<QString>("updateFile");
    QTest::addColumn<bool>("installer");
    QTest::newRow("archive") << "updateFiles.zip" << false;
    QTest::newRow("capital suffix") << "updateFiles.EXE" << false;
    QTest::newRow("mixed case in a folder") << "v.Exe/updateFiles.zip" << false;
    QTest::newRow("installer") << "updateFiles.exe" << true;
    // The search covers the folders of the path as well, so a file that ends in ".zip" can still
    // be taken for an installer.
    QTest::newRow("in a folder name") << "v.exe1/updateFiles.zip" << true;
    QTest::newRow("inside the file name") << "updateFiles.exe.zip" << true;
}

// Only ".exe" written in small letters, anywhere in the path, means an installer.
void TestUpgrader::modeSelection()
{
    QFETCH(QString, updateFile);
    QFETCH(bool, installer);
    updateFile = _data + QLatin1Char('/') + updateFile;
    // writeZip() does not make folders, and some rows put the update into one of its own.
    QVERIFY(QDir().mkpath(QFileInfo(updateFile).path()));
    QVERIFY(writeFile(_program + QStringLiteral("/a.txt"), "old"));
    // The update is a good archive under each of the names, so the name alone decides the outcome.
    // As an archive it replaces a.txt; as an installer it is moved to the backup folder unopened.
    QVERIFY(writeZip(updateFile, {file("a.txt", "new")}));
    // Kept for the comparison below, since the update file is gone after the run in both modes.
    const QByteArray archive = readFile(updateFile);

    QCOMPARE(runUpgrader({updateFile}), 0);
    QCOMPARE(readFile(_program + QStringLiteral("/a.txt")),
             installer ? QByteArray("old") : QByteArray("new"));
    QCOMPARE(readFile(_backup + QStringLiteral("/customUpdate.exe")),
             installer ? archive : QByteArray("<missing>"));
    QVERIFY(!QFile::exists(updateFile));
}

void TestUpgrader::customBackupFolder_data()
{
    QTest::addColumn<QString>("folder");
    // The folder is passed without a slash at its end, and the upgrader still has to put a.txt
    // inside it rather than beside it as "saveda.txt".
    QTest::newRow("plain") << "saved";
    QTest::newRow("accented") << QStringLiteral("sauvegardé ü");
}

void TestUpgrader::customBackupFolder()
{
    QFETCH(QString, folder);
    QVERIFY(writeFile(_program + QStringLiteral("/a.txt"), "old"));
    QVERIFY(writeZip(_update, {file("a.txt", "new")}));
    const QString backup = _root + QLatin1Char('/') + folder;
    QCOMPARE(runUpgrader({_update, backup}), 0);
    QCOMPARE(readFile(_program + QStringLiteral("/a.txt")), QByteArray("new"));
    QCOMPARE(readFile(backup + QStringLiteral("/a.txt")), QByteArray("old"));
    // The folder given as second argument takes the place of the default one and is not used in
    // addition to it.
    QVERIFY(!QFile::exists(_backup));
}

// libzip adds no name twice; the archive's name bytes are changed afterwards instead.
void TestUpgrader::repeatedName()
{
    QVERIFY(writeFile(_program + QStringLiteral("/a.txt"), "installed"));
    QVERIFY(writeZip(_update, {file("a.txt", "first"), file("b.txt", "second")}));
    QFile zip(_update);
    QVERIFY(zip.open(QIODevice::ReadOnly));
    QByteArray bytes = zip.readAll();
    zip.close();
    // An archive holds each name twice, in front of the entry's data and in the directory at its
    // end. Both have to change, and the count also shows that the text stands nowhere else. The
    // new name is as long as the old one, so the offsets in the archive stay right.
    QCOMPARE(bytes.count("b.txt"), 2);
    QVERIFY(writeFile(_update, bytes.replace("b.txt", "a.txt")));

    QCOMPARE(runUpgrader({_update}), 0);
    // The entries are written in archive order, so the later one remains.
    QCOMPARE(readFile(_program + QStringLiteral("/a.txt")), QByteArray("second"));
    // The second entry must not delete the backup that the first one has just made.
    QCOMPARE(readFile(_backup + QStringLiteral("a.txt")), QByteArray("installed"));
    QVERIFY(!QFile::exists(_data + QStringLiteral("/vellumora_upgrade.log")));
}

// Both archives end with an entry that the test spoils, so that the upgrade fails after the
// earlier entries have been handled and everything has to be put back.
void TestUpgrader::oneFileTwoSpellings_data()
{
    QTest::addColumn<Files>("installed");
    QTest::addColumn<ZipItems>("archive");
    QTest::newRow("a name and its ./ spelling")
        << Files{{"a.txt", "old"}}
        << ZipItems{file("a.txt", "new"), file("./a.txt", "newer"),
                    storedFile("z.txt", "ZZZZ spoil these stored bytes ZZZZ")};
    // The entry "lib" has the name of an installed folder, and the next entry lies inside that
    // folder. No entry names lib/b.so, so it returns only if the folder itself is restored with
    // its content.
    QTest::newRow("a file entry over an installed folder")
        << Files{{"lib/a.so", "old a"}, {"lib/b.so", "old b"}}
        << ZipItems{file("lib", "a file now"), file("lib/a.so", "new a"),
                    storedFile("z.txt", "ZZZZ spoil these stored bytes ZZZZ")};
}

// A later entry for a file that an earlier one has already moved away must not delete that
// backup: a failed upgrade then puts everything back.
void TestUpgrader::oneFileTwoSpellings()
{
    QFETCH(Files, installed);
    QFETCH(ZipItems, archive);
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        QVERIFY(writeFile(_program + QLatin1Char('/') + it.key(), it.value()));
    QVERIFY(writeZip(_update, archive));
    QVERIFY(spoil(_update, "spoil these stored bytes"));
    // Taken after the archive has been spoiled and right before the run, so any difference comes
    // from the upgrader.
    const QStringList before = programTree();
    QCOMPARE(runUpgrader({_update}), 0);
    QCOMPARE(programTree(), before);
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        QCOMPARE(readFile(_program + QLatin1Char('/') + it.key()), it.value());
}

// The same places that the copied program finds by itself, for an Upgrader that runs in this
// process. The installer check is left for the caller to set; both tests that use this do so
// before they run it.
UpgradeSetup TestUpgrader::testSetup() const
{
    UpgradeSetup setup;
    setup.programFolder = _program;
    setup.logFile = _data + QStringLiteral("/vellumora_upgrade.log");
    setup.backupFolder = _backup;
    setup.editorProgram = _program + QStringLiteral("/Vellumora");
    setup.upgraderProgram = _program + QStringLiteral("/vellumora_upgrade");
    return setup;
}

void TestUpgrader::staleInstallerNotStarted()
{
    // An installer of an earlier run lies where this one goes: the new one is checked.
    QVERIFY(writeFile(_backup + QStringLiteral("/customUpdate.exe"), "stale"));
    const QString update = _data + QStringLiteral("/updateFiles.exe");
    QVERIFY(writeFile(update, "fresh"));
    UpgradeSetup setup = testSetup();
    QByteArray checked;
    // Reads the file at the moment of the check and then refuses it, so nothing is started.
    setup.isTrustedInstaller = [&checked](const QString &path) {
        checked = readFile(path);
        return false;
    };
    QCOMPARE(Upgrader(setup).run(update), 0);
    // "stale" here would mean that the old installer stayed in place and was judged instead of the
    // downloaded one.
    QCOMPARE(checked, QByteArray("fresh"));
}

void TestUpgrader::undeletableUpdateKeepsTheLog()
{
    // The update file lies in a folder where nothing can be deleted any more.
    const QString folder = _root + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(folder));
    const QString update = folder + QStringLiteral("/updateFiles.zip");
    QVERIFY(writeZip(update, {file("a.txt", "new a")}));
    // Deleting a file takes write permission on its folder, not on the file itself.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the right back on each way out, a failing check included; without it the temporary
    // tree could not be deleted.
    const auto unlock = qScopeGuard([folder] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Permissions do not bind root. Trying the deletion shows that directly, and since the update
    // file is then gone the test ends here.
    if (QFile(update).remove() || QFileInfo(folder).isWritable())
        QSKIP("this user may delete anything (root)");
    // The upgrade itself succeeds and a.txt is new. What remains is the log with the error, where
    // a clean success would have removed it.
    QCOMPARE(runUpgrader({update}), 0);
    QCOMPARE(readFile(_program + QStringLiteral("/a.txt")), QByteArray("new a"));
    const QString log = readLog(_data + QStringLiteral("/vellumora_upgrade.log"));
    QVERIFY2(log.contains(QStringLiteral("Error: file ") + update +
                          QStringLiteral(" cannot be removed")),
             qPrintable(log));
}

// A replaced file passes on its own execute right, and the archive's mode counts for new files
// alone: the plain file in the second row stays plain in spite of 0755. An archiveMode of -1 sets
// no mode, and installedExecutable has no effect when nothing is installed.
void TestUpgrader::executableRights_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("installedExecutable");
    QTest::addColumn<int>("archiveMode");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("executable");
    QTest::newRow("replaced program keeps its rights") << true << true << -1 << false << true;
    QTest::newRow("replaced plain file keeps its rights")
        << true << false << 0755 << false << false;
    QTest::newRow("new program takes the archive's rights")
        << false << false << 0755 << false << true;
    QTest::newRow("new file without rights") << false << false << -1 << false << false;
    // A relative link moved into the backup folder points nowhere from there.
    QTest::newRow("replaced link keeps its target's rights") << true << true << -1 << true << true;
    QTest::newRow("replaced link to a plain file") << true << false << 0755 << true << false;
}

void TestUpgrader::executableRights()
{
    QFETCH(bool, installed);
    QFETCH(bool, installedExecutable);
    QFETCH(int, archiveMode);
    QFETCH(bool, link);
    QFETCH(bool, executable);
    const QString tool = _program + QStringLiteral("/tool");
    if (installed) {
        // With a link the content and the rights belong to tool.real, and "tool" is a relative
        // link to it in the same folder.
        const QString real = link ? _program + QStringLiteral("/tool.real") : tool;
        QVERIFY(writeFile(real, "#!/bin/sh\necho old\n"));
        QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser;
        if (installedExecutable)
            rights |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        QVERIFY(QFile::setPermissions(real, rights));
        if (link)
            QVERIFY(QFile::link(QStringLiteral("tool.real"), tool));
    }
    ZipItem item = file("tool", "#!/bin/sh\necho new\n");
    item.mode = archiveMode;
    QVERIFY(writeZip(_update, {item}));

    QCOMPARE(runUpgrader({_update}), 0);
    QCOMPARE(readFile(tool), QByteArray("#!/bin/sh\necho new\n"));
    // The link itself is replaced by a regular file; the new content is not written through it
    // into its target.
    QVERIFY(!QFileInfo(tool).isSymLink());
    QCOMPARE(QFileInfo(tool).isExecutable(), executable);
    // Whatever the row says about execution, the owner has to be able to read and write the file,
    // or the next update would be hindered.
    QVERIFY(QFileInfo(tool).permissions().testFlag(QFileDevice::ReadOwner));
    QVERIFY(QFileInfo(tool).permissions().testFlag(QFileDevice::WriteOwner));
}

// Group and others lose their write bits and the rest stays: 0777 becomes 0755, 0664 becomes 0644,
// and 0602 becomes 0600. A mode without those bits, such as 0700, is kept.
void TestUpgrader::archiveModeGivesNoWriteToOthers_data()
{
    QTest::addColumn<int>("archiveMode");
    QTest::addColumn<int>("mode");
    QTest::newRow("everyone may write") << 0777 << 0755;
    QTest::newRow("group may write") << 0664 << 0644;
    QTest::newRow("others may write") << 0602 << 0600;
    QTest::newRow("owner only") << 0700 << 0700;
}

void TestUpgrader::archiveModeGivesNoWriteToOthers()
{
    QFETCH(int, archiveMode);
    QFETCH(int, mode);
    ZipItem item = file("tool", "#!/bin/sh\necho new\n");
    item.mode = archiveMode;
    QVERIFY(writeZip(_update, {item}));

    QCOMPARE(runUpgrader({_update}), 0);
    const QString tool = _program + QStringLiteral("/tool");
    QCOMPARE(readFile(tool), QByteArray("#!/bin/sh\necho new\n"));
    const int permissions = int(QFileInfo(tool).permissions());
    // Qt keeps the rights in hex digits for owner, user, group and others, from high to low. The
    // user digit is passed over and the other three are packed into a Unix mode: 0x7755 gives 7, 5
    // and 5, which is 0755.
    const int written =
        ((permissions >> 12) & 7) << 6 | ((permissions >> 4) & 7) << 3 | (permissions & 7);
    // Compared as octal text, so that a failure prints 755 and not 493.
    QCOMPARE(QString::number(written, 8), QString::number(mode, 8));
}

void TestUpgrader::failedUpgradeRestored_data()
{
    QTest::addColumn<ZipItems>("archive");
    QTest::addColumn<QByteArray>("spoiled");
    QTest::addColumn<QString>("blockedBackup");
    QTest::addColumn<QString>("message");

    // z.txt stands last, so when it is the spoiled entry the others have been extracted before the
    // failure. fresh/c.txt is not installed beforehand: to restore the old state the upgrader has
    // to remove it together with its folder.
    const ZipItems items{file("a.txt", "new a"), folder("sub/"), file("sub/b.txt", "new b"),
                         file("fresh/c.txt", "new c"),
                         storedFile("z.txt", "ZZZZ spoil these stored bytes ZZZZ")};
    QTest::newRow("a file cannot be moved")
        << items << QByteArray() << QStringLiteral("sub/b.txt")
        << QStringLiteral(
               "Vellumora was unable to upgrade. Please Retry. (some files cannot be moved)");
    QTest::newRow("an entry cannot be extracted")
        << items << QByteArray("spoil these stored bytes") << QString()
        << QStringLiteral("Vellumora was unable to upgrade. Please Retry.");
}

void TestUpgrader::failedUpgradeRestored()
{
    QFETCH(ZipItems, archive);
    QFETCH(QByteArray, spoiled);
    QFETCH(QString, blockedBackup);
    QFETCH(QString, message);
    // z.txt is installed too, so the entry that fails to extract also has an old file that must
    // come back.
    const Files installed{{"a.txt", "old a"}, {"sub/b.txt", "old b"}, {"z.txt", "old z"}};
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        QVERIFY(writeFile(_program + QLatin1Char('/') + it.key(), it.value()));
    // A folder where the backup should go cannot be deleted, so the file cannot be moved there.
    if (!blockedBackup.isEmpty())
        QVERIFY(writeFile(_backup + blockedBackup + QStringLiteral("/inside"), "blocks"));
    QVERIFY(writeZip(_update, archive));
    if (!spoiled.isEmpty())
        QVERIFY(spoil(_update, spoiled));
    const QStringList before = programTree();

    QString errors;
    QCOMPARE(runUpgrader({_update}, &errors), 0);
    QCOMPARE(programTree(), before);
    QVERIFY2(errors.contains(message), qPrintable(errors));
    // After a failure the update file and the log both stay, where a success removes them.
    QVERIFY(QFile::exists(_update));
    const QString log = readLog(_data + QStringLiteral("/vellumora_upgrade.log"));
    // The log has to end with the start of the editor, so the old program is started after the
    // restore and not before it.
    QVERIFY2(log.endsWith(QStringLiteral("start : ") + _program + QStringLiteral("/Vellumora : 1")),
             qPrintable(log));
    QStringList arguments;
    QVERIFY(editorStarted(&arguments));
    QCOMPARE(arguments, QStringList{QStringLiteral("-n")});
}

void TestUpgrader::unsafeEntryRefused_data()
{
    // The links are named "link" and lead to the given place under the test's "outside" folder.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("programLink");
    QTest::addColumn<QString>("backupLink");
    // The entry's stored Unix mode, file type included; none when negative.
    QTest::addColumn<int>("mode");

    QTest::newRow("parent folder")
        << QByteArray("../outside/escape.txt") << QString() << QString() << -1;
    QTest::newRow("parent inside a path")
        << QByteArray("sub/../../outside/escape.txt") << QString() << QString() << -1;
    // Here a backslash is an ordinary letter of a file name, while on Windows it separates
    // folders; the entry is refused on this system too.
    QTest::newRow("parent with backslashes")
        << QByteArray("..\\outside\\escape.txt") << QString() << QString() << -1;
    // The test puts the real folder in for the mark, because its path is not known while the table
    // is filled.
    QTest::newRow("absolute") << QByteArray("%OUTSIDE%/escape.txt") << QString() << QString() << -1;
    QTest::newRow("drive") << QByteArray("C:/escape.txt") << QString() << QString() << -1;
    // The link leads to the outside folder itself, so the entry's file would land in there
    // although its name holds no parent folder.
    QTest::newRow("link out of the folder")
        << QByteArray("link/escape.txt") << QStringLiteral(".") << QString() << -1;
    // The target does not exist yet. Writing through the link would create it in the outside
    // folder.
    QTest::newRow("dangling link")
        << QByteArray("link") << QStringLiteral("escape.txt") << QString() << -1;
    // In this row the program folder is plain and the link lies in the backup folder: moving the
    // old link/a.txt to its backup is what would leave the tree.
    QTest::newRow("link in the backup folder")
        << QByteArray("link/a.txt") << QString() << QStringLiteral(".") << -1;
    // Such entries would be written as files: a link as one that holds its target's name.
    QTest::newRow("symbolic link entry") << QByteArray("tool") << QString() << QString() << 0120777;
    QTest::newRow("named pipe entry") << QByteArray("tool") << QString() << QString() << 0010644;
    QTest::newRow("device entry") << QByteArray("tool") << QString() << QString() << 0020644;
    QTest::newRow("socket entry") << QByteArray("tool") << QString() << QString() << 0140755;
}

void TestUpgrader::unsafeEntryRefused()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, programLink);
    QFETCH(QString, backupLink);
    QFETCH(int, mode);
    name.replace("%OUTSIDE%", QFile::encodeName(_outside));
    QVERIFY(writeFile(_program + QStringLiteral("/a.txt"), "old a"));
    // Gives the row with the backup link an old file to move. Rows with a programLink remove this
    // folder again and put a link in its place.
    QVERIFY(writeFile(_program + QStringLiteral("/link/a.txt"), "old link a"));
    if (!programLink.isEmpty()) {
        QVERIFY(QDir(_program + QStringLiteral("/link")).removeRecursively());
        // cleanPath() turns the outside folder followed by "/." into the folder itself, so that
        // the link has a plain target.
        QVERIFY(QFile::link(QDir::cleanPath(_outside + QLatin1Char('/') + programLink),
                            _program + QStringLiteral("/link")));
    }
    if (!backupLink.isEmpty()) {
        QVERIFY(QDir().mkpath(_backup));
        QVERIFY(QFile::link(QDir::cleanPath(_outside + QLatin1Char('/') + backupLink),
                            _backup + QStringLiteral("link")));
    }
    ZipItem entry = file(name, "escaped");
    entry.mode = mode;
    // The refused entry comes second, behind a harmless one. This shows that the names are checked
    // before the first file is moved.
    QVERIFY(writeZip(_update, {file("a.txt", "new a"), entry}));
    const QStringList before = programTree();

    QString errors;
    QCOMPARE(runUpgrader({_update}, &errors), 0);
    // An entry that got out through a link, a parent folder or the absolute name would show up
    // here.
    QCOMPARE(tree(_outside), QStringList());
    QCOMPARE(programTree(), before);
    QVERIFY(!QFile::exists(_root + QStringLiteral("/escape.txt")));
    QVERIFY(!QFile::exists(QStringLiteral("/escape.txt")));
    const QString log = readLog(_data + QStringLiteral("/vellumora_upgrade.log"));
    // The log joins the program folder and the raw name without resolving it, so the absolute name
    // appears behind a double slash. The number is the entry's index in the archive, counted from
    // 0.
    const QString refused = QStringLiteral("file [1] : ") + _program + QLatin1Char('/') +
                            QString::fromUtf8(name) + QStringLiteral(" : ERROR unsafe path\n");
    QVERIFY2(log.contains(refused), qPrintable(log));
    // a.txt has index 0. A line for it would mean that the upgrade had begun before the refusal.
    QVERIFY2(!log.contains(QStringLiteral("file [0]")), qPrintable(log));
    QVERIFY2(errors.contains(QStringLiteral("Vellumora was unable to upgrade. Please Retry.")),
             qPrintable(errors));
    QVERIFY(QFile::exists(_update));
    QStringList arguments;
    QVERIFY(editorStarted(&arguments));
    QCOMPARE(arguments, QStringList{QStringLiteral("-n")});
}

// The scenario selects what logContents() prepares, and restarted says whether the editor has to
// start afterwards. The expected logs are complete, including the absence of a final line end.
void TestUpgrader::logContents_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<QString>("expected");

    // No branch of the test matches this scenario, so no update file is written.
    QTest::newRow("update file missing")
        << "missing" << 1 << false << "oldLocation : %BACKUP%\nError: file %UPDATE% not found";
    QTest::newRow("not an archive")
        << "garbage" << 0 << false
        << "oldLocation : %BACKUP%\nError: file %UPDATE% cannot be inited";
    // The numbers are archive indexes. The folder "sub/" is entry 0: it counts among the 3 files
    // found but gets no line of its own. After a failed move nothing is extracted, and only a.txt
    // is restored, because sub/b.txt never left its place.
    QTest::newRow("a file cannot be moved")
        << "move" << 0 << true
        << "oldLocation : %BACKUP%\n"
           "Start Upgrade\n"
           "3 files found\n"
           "file [1] : %PROGRAM%/a.txt : OK\n"
           "file [2] : %PROGRAM%/sub/b.txt : ERROR unable to move\n"
           "restore [1] : %PROGRAM%/a.txt : OK\n"
           "start : %PROGRAM%/Vellumora : 1";
    // The file lines come in two passes: the first moves the old files to the backup, the second
    // extracts the new ones. The restore then runs backwards, 2 before 1.
    QTest::newRow("an entry cannot be extracted")
        << "copy" << 0 << true
        << "oldLocation : %BACKUP%\n"
           "Start Upgrade\n"
           "3 files found\n"
           "file [1] : %PROGRAM%/a.txt : OK\n"
           "file [2] : %PROGRAM%/sub/b.txt : OK\n"
           "file [1] : %PROGRAM%/a.txt : OK\n"
           "file [2] : %PROGRAM%/sub/b.txt : ERROR unable to copy\n"
           "restore [2] : %PROGRAM%/sub/b.txt : OK\n"
           "restore [1] : %PROGRAM%/a.txt : OK\n"
           "start : %PROGRAM%/Vellumora : 1";
    // Both passes go on after a failed entry.
    QTest::newRow("a file cannot be moved, more follow")
        << "move-first" << 0 << true
        << "oldLocation : %BACKUP%\n"
           "Start Upgrade\n"
           "3 files found\n"
           "file [1] : %PROGRAM%/sub/b.txt : ERROR unable to move\n"
           "file [2] : %PROGRAM%/a.txt : OK\n"
           "restore [2] : %PROGRAM%/a.txt : OK\n"
           "start : %PROGRAM%/Vellumora : 1";
    // The entry that could not be extracted is restored as well, since the first pass had already
    // moved its old file away.
    QTest::newRow("an entry cannot be extracted, more follow")
        << "copy-first" << 0 << true
        << "oldLocation : %BACKUP%\n"
           "Start Upgrade\n"
           "3 files found\n"
           "file [1] : %PROGRAM%/sub/b.txt : OK\n"
           "file [2] : %PROGRAM%/a.txt : OK\n"
           "file [1] : %PROGRAM%/sub/b.txt : ERROR unable to copy\n"
           "file [2] : %PROGRAM%/a.txt : OK\n"
           "restore [2] : %PROGRAM%/a.txt : OK\n"
           "restore [1] : %PROGRAM%/sub/b.txt : OK\n"
           "start : %PROGRAM%/Vellumora : 1";
    // The first pass logs names with the letters of Latin-1 alone: é stays and ж turns into "?".
    // The second pass logs both as they are. There is no folder entry, so the files start at 0,
    // and as no old file was moved there are no restore lines.
    QTest::newRow("backup lines in Latin-1")
        << "latin1" << 0 << true
        << QString::fromUtf8("oldLocation : %BACKUP%\n"
                             "Start Upgrade\n"
                             "2 files found\n"
                             "file [0] : %PROGRAM%/é.txt : OK\n"
                             "file [1] : %PROGRAM%/?.txt : OK\n"
                             "file [0] : %PROGRAM%/é.txt : OK\n"
                             "file [1] : %PROGRAM%/ж.txt : ERROR unable to copy\n"
                             "start : %PROGRAM%/Vellumora : 1");
}

void TestUpgrader::logContents()
{
    QFETCH(QString, scenario);
    QFETCH(int, exitCode);
    QFETCH(bool, restarted);
    QFETCH(QString, expected);
    if (scenario == QLatin1String("garbage")) {
        QVERIFY(writeFile(_update, "this is not a zip archive"));
    } else if (scenario.startsWith(QLatin1String("move")) ||
               scenario.startsWith(QLatin1String("copy"))) {
        QVERIFY(writeFile(_program + QStringLiteral("/a.txt"), "old a"));
        QVERIFY(writeFile(_program + QStringLiteral("/sub/b.txt"), "old b"));
        const ZipItem a = file("a.txt", "new a");
        // Stored uncompressed, so that spoil() finds the middle part of the content in the "copy"
        // scenarios.
        const ZipItem b = storedFile("sub/b.txt", "XXXX new b, stored XXXX");
        // The position of sub/b.txt decides whether its failure comes before or after a.txt in
        // each pass.
        const bool failureFirst = scenario.endsWith(QLatin1String("-first"));
        QVERIFY(writeZip(_update, failureFirst ? ZipItems{folder("sub/"), b, a}
                                               : ZipItems{folder("sub/"), a, b}));
        // A folder with a file in it stands where the backup of sub/b.txt should go, so that file
        // cannot be moved. In the "copy" scenarios the move succeeds and the damaged bytes make
        // the extraction fail.
        if (scenario.startsWith(QLatin1String("move")))
            QVERIFY(writeFile(_backup + QStringLiteral("sub/b.txt/inside"), "blocks"));
        else
            QVERIFY(spoil(_update, "new b, stored"));
    } else if (scenario == QLatin1String("latin1")) {
        QVERIFY(writeZip(_update, {file(QStringLiteral("é.txt").toUtf8(), "e"),
                                   storedFile(QStringLiteral("ж.txt").toUtf8(), "XX zhe XX")}));
        QVERIFY(spoil(_update, "zhe"));
    }
    expand(&expected);

    QCOMPARE(runUpgrader({_update}), exitCode);
    // The whole text is compared, so a missing, additional or misplaced line fails the test.
    QCOMPARE(readLog(_data + QStringLiteral("/vellumora_upgrade.log")), expected);
    QStringList arguments;
    QCOMPARE(editorStarted(&arguments, restarted ? 10000 : 500), restarted);
}

void TestUpgrader::installerRefused_data()
{
    QTest::addColumn<QString>("updateFile");
    QTest::newRow("downloaded installer") << "%DATA%/updateFiles.exe";
    // The file ends in ".zip", but ".exe" in the name of its folder makes the upgrader treat it as
    // an installer.
    QTest::newRow("folder named like a program") << "%DATA%/setup.exe.d/updateFiles.zip";
}

// Outside Windows no installer carries a signature the system can check: none is started.
void TestUpgrader::installerRefused()
{
    QFETCH(QString, updateFile);
    updateFile.replace(QStringLiteral("%DATA%"), _data);
    const QString ran = _root + QStringLiteral("/installer-ran");
    // The installer is a script that leaves a file behind when it runs. It gets the execute right
    // below, so that the refusal, and not a failed start, is what keeps it from running.
    QVERIFY(writeFile(updateFile, "#!/bin/sh\ntouch '" + QFile::encodeName(ran) + "'\n"));
    QVERIFY(QFile::setPermissions(updateFile, QFile::permissions(updateFile) |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeUser));

    QCOMPARE(runUpgrader({updateFile}), 0);
    // _backup already ends in a slash, so this path holds two in a row. The log names the
    // installer in exactly that form, and the comparison below depends on it.
    const QString installer = _backup + QStringLiteral("/customUpdate.exe");
    QVERIFY(QFile::exists(installer));
    // The installer is moved to the backup folder even though it is then refused.
    QVERIFY(!QFile::exists(updateFile));
    // A refused installer leaves both programs where they are; trustedInstaller() shows them moved
    // away after a start.
    QVERIFY(QFile::exists(_program + QStringLiteral("/vellumora_upgrade")));
    QVERIFY(QFile::exists(_program + QStringLiteral("/Vellumora")));
    QCOMPARE(readLog(_data + QStringLiteral("/vellumora_upgrade.log")),
             QStringLiteral("oldLocation : ") + _backup + QStringLiteral("\nError: file ") +
                 installer + QStringLiteral(" is not a trusted installer\nstart : ") + installer +
                 QStringLiteral(" : false\n"));
    QStringList arguments;
    QVERIFY(!editorStarted(&arguments, 500));
    // Checked after editorStarted() has waited its 500 ms, which gives a script started by mistake
    // the time to leave its file.
    QVERIFY(!QFile::exists(ran));
}

// The check accepts the installer in both rows, so the execute right alone decides whether its
// start succeeds.
void TestUpgrader::trustedInstaller_data()
{
    QTest::addColumn<bool>("executable");
    QTest::newRow("installer starts") << true;
    QTest::newRow("installer cannot start") << false;
}

// Drives the upgrader's logic with an installer the check accepts, which no real installer
// can be on this system.
void TestUpgrader::trustedInstaller()
{
    QFETCH(bool, executable);
    const QString ran = _root + QStringLiteral("/installer-ran");
    const QString update = _data + QStringLiteral("/updateFiles.exe");
    QVERIFY(writeFile(update, "#!/bin/sh\ntouch '" + QFile::encodeName(ran) + "'\n"));
    if (executable)
        QVERIFY(QFile::setPermissions(update, QFile::permissions(update) | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeUser));
    UpgradeSetup setup = testSetup();
    const QString installer = _backup + QStringLiteral("/customUpdate.exe");
    QStringList checked;
    // Collects each path it is asked about, so that the number of calls can be checked as well.
    setup.isTrustedInstaller = [&checked](const QString &path) {
        checked << path;
        return true;
    };

    QCOMPARE(Upgrader(setup).run(update), 0);
    // One question, and about the file in the backup folder: the installer is checked where it
    // will be started from, after the move.
    QCOMPARE(checked, QStringList{installer});
    QVERIFY(QFile::exists(installer));
    if (executable) {
        // The installer runs as a process of its own and may leave its file after run() has
        // returned, so this polls instead of looking once.
        QTRY_VERIFY(QFile::exists(ran));
        QVERIFY(!QFile::exists(setup.logFile));
        QVERIFY(QFile::exists(_backup + QStringLiteral("/me.exe")));
        QVERIFY(QFile::exists(_backup + QStringLiteral("/vel.exe")));
        // Once the installer has started, neither program is left in the program folder, and the
        // backup folder holds two files instead.
        QVERIFY(!QFile::exists(setup.editorProgram));
        QVERIFY(!QFile::exists(setup.upgraderProgram));
    } else {
        // The log has no line about trust, unlike the one in installerRefused(); it records the
        // failed start, and both programs stay in the program folder.
        QCOMPARE(readLog(setup.logFile), QStringLiteral("oldLocation : ") + _backup +
                                             QStringLiteral("\nstart : ") + installer +
                                             QStringLiteral(" : false\n"));
        QVERIFY(QFile::exists(setup.editorProgram));
        QVERIFY(QFile::exists(setup.upgraderProgram));
        QVERIFY(!QFile::exists(_backup + QStringLiteral("/me.exe")));
        QVERIFY(!QFile::exists(_backup + QStringLiteral("/vel.exe")));
    }
}

// A name is confined when it stays below the folder and names something in it. Both kinds of slash
// separate its parts.
void TestUpgrader::entryPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("confined");
    QTest::newRow("plain") << "a.txt" << true;
    QTest::newRow("subfolder") << "bin/platforms/q.dll" << true;
    QTest::newRow("current folder parts") << "./bin/./a.txt" << true;
    // Dots matter when they make up a whole part; "a..b" and "..c" are ordinary names.
    QTest::newRow("dots inside a name") << "a..b/..c" << true;
    QTest::newRow("empty") << "" << false;
    // The name leads to the folder and not to anything inside it, so there would be no file to
    // write.
    QTest::newRow("only the folder itself") << "./" << false;
    QTest::newRow("parent") << "../a.txt" << false;
    QTest::newRow("parent at the end") << "bin/.." << false;
    // Windows drops dots and blanks at the end of a name, so a part made of these alone, here and
    // in the next row, is refused and not taken for a folder name.
    QTest::newRow("three dots") << "bin/.../a.txt" << false;
    QTest::newRow("dots and blank") << ".. /a.txt" << false;
    QTest::newRow("root") << "/etc/passwd" << false;
    QTest::newRow("backslash root") << "\\windows\\a.dll" << false;
    // On Windows this means a file in the current folder of drive C, even without a slash after
    // the colon.
    QTest::newRow("drive") << "c:a.txt" << false;
    QTest::newRow("backslash parent") << "bin\\..\\..\\a.txt" << false;
}

void TestUpgrader::entryPath()
{
    QFETCH(QString, name);
    QFETCH(bool, confined);
    QCOMPARE(isConfinedEntryPath(_program, name), confined);
    // The answer must not depend on the folder being there, as the backup folder may not exist
    // before the first update.
    QCOMPARE(isConfinedEntryPath(_root + QStringLiteral("/not there yet"), name), confined);
}

// Runs the tests with a QCoreApplication, so they need no display. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestUpgrader)
#include "tst_upgrader.moc"

// Saving where a new file renamed over the old one would not do: other names of the file,
// another owner, a folder that cannot be written, a full disk.
#include "tst_file_support.h"

#include <QStandardPaths>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An inode number of 0 stands for a failed stat, so two failed lookups would compare equal.
ino_t inodeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A tiny file system of its own, full after a few pages; only a privileged user can mount it.
class SmallFileSystem
{
public:
    // The folder is made first because mount needs an existing mount point. A failed mount does
    // not stop the constructor, so the caller has to ask isMounted() before relying on the size
    // limit.
    explicit SmallFileSystem(const QString &folder)
        : _folder(folder)
    {
        QDir().mkpath(folder);
        // execute() waits for the command and gives a negative value when it cannot start or
        // crashes, so each kind of failure leaves _mounted false.
        _mounted =
            QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) == 0;
    }
    // Runs when the test function ends, before the temporary folder around the mount point is
    // removed. Objects declared after this one in the same scope are destroyed earlier, while the
    // file system is still there.
    ~SmallFileSystem()
    {
        if (_mounted)
            QProcess::execute("umount", {_folder});
    }
    bool isMounted() const { return _mounted; }

private:
    QString _folder;
    bool _mounted = false;
};

} // namespace

class TestFileSaving : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveInPlace_data();
    void saveInPlace();
    void fullDisk_data();
    void fullDisk();

private:
    std::unique_ptr<QTemporaryDir> _dir;
};

// Qt Test calls this before each data row, so no row sees files left by another. Assigning the new
// folder deletes the previous one.
void TestFileSaving::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
}

void TestFileSaving::saveInPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("ordinary file is replaced") << "ordinary" << false;
    QTest::newRow("file with a second name") << "hard link" << true;
    QTest::newRow("file of another user") << "other owner" << true;
    QTest::newRow("file in a folder that cannot be written") << "read-only folder" << true;
}

void TestFileSaving::saveInPlace()
{
    QFETCH(QString, kind);
    QFETCH(bool, inPlace);
    const QString folder = _dir->path() + "/docs";
    const QString name = folder + "/doc.tex";
    const QString other = _dir->path() + "/other name.tex";
    writeBytes(name, "old\n");
    // The mode is set outright, so the comparison after the save does not depend on the umask.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Document document;
    File *file = document.file();
    // The file is opened before its links, owner or folder change below, so the save meets a state
    // that did not exist at opening time.
    QVERIFY(file->open(name));
    document.replaceText("new text");

    // Null when the system has no such user. The branch for another owner then skips the row,
    // which is why the later checks can use the pointer.
    const passwd *nobody = ::getpwnam("nobody");
    // Declared outside the branch so that the object lives until after the save and the checks.
    std::unique_ptr<ReadOnlyPath> readOnly;
    if (kind == "hard link") {
        // The second name lies outside the docs folder, so it does not appear in the listings
        // compared below.
        QCOMPARE(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()),
                 0);
    } else if (kind == "other owner") {
        if (!nobody ||
            ::chown(QFile::encodeName(name).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            QSKIP("the file cannot be given to another user by this user");
    } else if (kind == "read-only folder") {
        readOnly = std::make_unique<ReadOnlyPath>(folder);
        if (readOnly->writable())
            QSKIP("the folder cannot be made read-only for this user on this file system");
    }
    // Inode and listing are taken after the preparations and directly before the save, so a
    // difference found later comes from the save.
    const ino_t inode = inodeOf(name);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);

    QVERIFY2(file->save(false), qPrintable(file->errorString()));
    QCOMPARE(readBytes(name), QByteArray("new text"));
    QCOMPARE(file->isModified(), false);
    // A new file renamed over the old one exists beside it for a moment and so has another inode.
    // The same inode means the old file was written over.
    QCOMPARE(inodeOf(name) == inode, inPlace);
    // The mask drops the owner bits, 0xf000, and keeps those for user, group and others. The
    // expected value is 0x0400 + 0x0200 + 0x0040 = 0x0640.
    QCOMPARE(QFileInfo(name).permissions() & 0x0fff,
             QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    if (kind == "hard link")
        QCOMPARE(readBytes(other), QByteArray("new text"));
    if (kind == "other owner") {
        QCOMPARE(QFileInfo(name).ownerId(), uint(nobody->pw_uid));
        QCOMPARE(QFileInfo(name).groupId(), uint(nobody->pw_gid));
    }
    // The copy kept while the file was written is gone with the save.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                    QDir::System),
             entries);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!QFileInfo::exists(dataFolder + "/~doc.tex_autosave"));
}

void TestFileSaving::fullDisk_data()
{
    // The file system holds 16 pages of 4 KiB.
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<int>("size");
    // Where the whole text is kept when the file was written over: beside it, or in the
    // user's data folder when there is no room beside it; nowhere when the file was replaced.
    QTest::addColumn<QString>("copy");
    QTest::newRow("replaced file") << false << 80 * 1024 << QString();
    // The old file takes one page and the copy ten, which leaves five. With its own page the file
    // can grow to six pages, 24 KiB, so writing 40 KiB over it fails after the copy succeeded.
    QTest::newRow("file written in place") << true << 40 * 1024 << "beside";
    // 80 KiB is more than the whole file system holds, so neither the copy beside the file nor the
    // file itself fits.
    QTest::newRow("no room for the copy beside the file") << true << 80 * 1024 << "data";
}

void TestFileSaving::fullDisk()
{
    QFETCH(bool, hardLink);
    QFETCH(int, size);
    QFETCH(QString, copy);
    const QString folder = _dir->path() + "/small";
    SmallFileSystem small(folder);
    if (!small.isMounted())
        QSKIP("a small file system cannot be mounted by this user");
    const QString name = folder + "/doc.tex";
    writeBytes(name, "old\n");
    if (hardLink)
        QCOMPARE(::link(QFile::encodeName(name).constData(),
                        QFile::encodeName(folder + "/second.tex").constData()),
                 0);
    Document document;
    File *file = document.file();
    QVERIFY(file->open(name));
    // The letter is ASCII, so size characters are also size bytes once written as UTF-8.
    const QString text(size, QLatin1Char('a'));
    document.replaceText(text);

    QVERIFY(!file->save(false));
    // The cause, as the system names it, not "Unknown error".
    QVERIFY2(file->errorString().contains("No space left on device"),
             qPrintable(file->errorString()));
    // After a failed save the document must still count as modified and hold the whole text, or
    // the user could close it and lose the work.
    QCOMPARE(file->isModified(), true);
    QCOMPARE(document.editor->toPlainText(), text);
    if (copy.isEmpty()) {
        QCOMPARE(readBytes(name), QByteArray("old\n"));
        return;
    }
    const QString kept = copy == "beside"
                             ? File::autosaveFilename(name)
                             : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                   "/~doc.tex_autosave";
    QVERIFY2(file->errorString().contains(kept), qPrintable(file->errorString()));
    QCOMPARE(readBytes(kept), text.toUtf8());
    // The copy in the data folder lies outside the temporary folder and would outlast the test.
    // saveInPlace checks that this very name does not exist, so a leftover would make its next run
    // fail.
    QFile::remove(kept);
}

QTEST_MAIN(TestFileSaving)
#include "tst_filesaving.moc"

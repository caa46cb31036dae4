/*
 * Runs the settings migration against prepared settings and folders, then checks which steps ran
 * and what they left behind. Before each test or data row init() empties the stored settings and
 * the data folder; the test plants old state and calls migrate(), which stores a version number
 * and lets ConfigManager upgrade from it while debug messages are collected. The checks then read
 * QSettings, the files and debugLines, which the tests share, so the order of reset, plant,
 * migrate and check has to be kept. completionFiles() differs in that it runs no migration.
 */
#include <config/configmanager.h>
#include <config/settingsmigration.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList debugLines;

// Replaces the active message handler during a migration. Warnings and other types are dropped
// here, not passed on, so they appear nowhere in that time.
void collectDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        debugLines << message;
}

QString settingsFolder()
{
    return QFileInfo(QSettings().fileName()).absolutePath();
}

// On Unix modes, 0600 passes and so does 0700, as the owner's execute bit is not looked at. 0644
// fails because group and others may read, 0400 because the owner may not write. A missing file
// has no permissions and gives false.
bool onlyOwnerMayAccess(const QString &path)
{
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    return permissions.testFlag(QFileDevice::ReadOwner) &&
           permissions.testFlag(QFileDevice::WriteOwner) && !(permissions & others);
}

} // namespace

class TestMigration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chain_data();
    void chain();
    void firstLaunchCopiesTheDefaults();
    void firstLaunchKeepsAnExistingDatabase();
    void compileCommandIsAppendedEvenWhenPresent();
    void shippedFilesReplaceTheirCopiesOnly_data();
    void shippedFilesReplaceTheirCopiesOnly();
    void completionFiles_data();
    void completionFiles();

private:
    void migrate(int storedVersion);

    // One object serves all tests. init() resets the settings and the data folder but not this
    // object, so whatever it keeps in memory lives on from row to row.
    ConfigManager _config;
    // Handler that was active before migrate() put in collectDebug(). Null until the first
    // migrate(); Qt reads a null handler as a request for its default one.
    QtMessageHandler _previousHandler = nullptr;
};

// Has to run before init(), which deletes the data folder recursively: test mode moves the
// writable QStandardPaths locations away from the user's own.
void TestMigration::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Qt Test calls this before every data row, not once per function. The folder is created again
// because QFile creates no missing folders when a test plants a file.
void TestMigration::init()
{
    QSettings().clear();
    QDir(_config.dataLocation()).removeRecursively();
    QDir().mkpath(_config.dataLocation());
    debugLines.clear();
}

void TestMigration::cleanup()
{
    qInstallMessageHandler(_previousHandler);
    QSettings().clear();
    QDir(_config.dataLocation()).removeRecursively();
    // These files lie beside the settings file, not in the data folder. In rows without step 5,
    // such as 0x1500, the Qt5Core.dll planted by chain() outlives the migration.
    for (const QString &name : SettingsMigration::oldProgramFiles())
        QFile::remove(settingsFolder() + QLatin1Char('/') + name);
}

void TestMigration::migrate(int storedVersion)
{
    // 0 stands for a first launch, so the key stays absent instead of being stored as 0. Any other
    // value is written as it is, even -1.
    if (storedVersion != 0)
        QSettings().setValue(QStringLiteral("version_hex"), storedVersion);
    QSettings().sync();
    // Clearing right before the handler goes in, and taking it out right after the call, leaves
    // only the output of migrateSettings() in debugLines.
    debugLines.clear();
    _previousHandler = qInstallMessageHandler(collectDebug);
    _config.migrateSettings();
    qInstallMessageHandler(_previousHandler);
}

// Version numbers spell their decimal digits in hex, with the patch in the last two: 0.13.2 is
// 0x1302, and 0.9.2 (0x902) sorts below 0.10.0 (0x1000). An upgrade that needs steps runs from its
// entry step through to F without a gap, so 0x1100 enters at 3 and runs 3 4 5 6 F.
void TestMigration::chain_data()
{
    QTest::addColumn<int>("storedVersion");
    QTest::addColumn<QString>("steps");

    // Steps: 1 first launch, 2 compile command, 3 shortcuts, 4 macros, 5 old files,
    // 6 completion folder and themes, F the final version record.
    QTest::newRow("first launch") << 0 << "1 2 3 4 5 6 F";
    QTest::newRow("0.5.15 unknown") << 0x515 << "F";
    QTest::newRow("0x5ff unknown") << 0x5ff << "F";
    QTest::newRow("0.6.0") << 0x600 << "2 3 4 5 6 F";
    QTest::newRow("0.6.1") << 0x601 << "2 3 4 5 6 F";
    QTest::newRow("0.6.2") << 0x602 << "2 3 4 5 6 F";
    QTest::newRow("0.6.3") << 0x603 << "2 3 4 5 6 F";
    // Lies between 0x603 and 0x700, which both enter at step 2, yet expects F alone: steps belong
    // to exact version numbers, not to ranges.
    QTest::newRow("0.6.4 unknown") << 0x604 << "F";
    QTest::newRow("0.7.0") << 0x700 << "2 3 4 5 6 F";
    QTest::newRow("0.7.1 unknown") << 0x701 << "F";
    QTest::newRow("0x7ff unknown") << 0x7ff << "F";
    QTest::newRow("0.8.0") << 0x800 << "2 3 4 5 6 F";
    QTest::newRow("0.8.1") << 0x801 << "2 3 4 5 6 F";
    QTest::newRow("0.8.2") << 0x802 << "2 3 4 5 6 F";
    QTest::newRow("0.8.3") << 0x803 << "2 3 4 5 6 F";
    QTest::newRow("0.8.4") << 0x804 << "2 3 4 5 6 F";
    QTest::newRow("0.8.5 unknown") << 0x805 << "F";
    QTest::newRow("0.9.0") << 0x900 << "3 4 5 6 F";
    QTest::newRow("0.9.1") << 0x901 << "3 4 5 6 F";
    QTest::newRow("0.9.2") << 0x902 << "3 4 5 6 F";
    QTest::newRow("0.9.3 unknown") << 0x903 << "F";
    QTest::newRow("0.10.0") << 0x1000 << "3 4 5 6 F";
    QTest::newRow("0.10.1") << 0x1001 << "3 4 5 6 F";
    QTest::newRow("0.10.2 unknown") << 0x1002 << "F";
    QTest::newRow("0.11.0") << 0x1100 << "3 4 5 6 F";
    QTest::newRow("0.11.1") << 0x1101 << "3 4 5 6 F";
    QTest::newRow("0.11.2") << 0x1102 << "3 4 5 6 F";
    QTest::newRow("0.11.3") << 0x1103 << "3 4 5 6 F";
    QTest::newRow("0.11.4 unknown") << 0x1104 << "F";
    QTest::newRow("0.12.0") << 0x1200 << "4 5 6 F";
    QTest::newRow("0.12.1") << 0x1201 << "4 5 6 F";
    QTest::newRow("0.12.2") << 0x1202 << "4 5 6 F";
    QTest::newRow("0.12.3") << 0x1203 << "4 5 6 F";
    QTest::newRow("0.12.4 unknown") << 0x1204 << "F";
    QTest::newRow("0.13.0") << 0x1300 << "4 5 6 F";
    QTest::newRow("0.13.1") << 0x1301 << "4 5 6 F";
    // Step 4 is no longer run from here on. Its debug line in chain() names 0.13.2 as the version
    // it leads to, so 0.13.1 still needs it.
    QTest::newRow("0.13.2") << 0x1302 << "5 6 F";
    QTest::newRow("0.13.3") << 0x1303 << "5 6 F";
    QTest::newRow("0.13.4") << 0x1304 << "5 6 F";
    QTest::newRow("0.13.5 unknown") << 0x1305 << "F";
    QTest::newRow("0.14.0") << 0x1400 << "5 6 F";
    QTest::newRow("0.14.1 unknown") << 0x1401 << "F";
    QTest::newRow("0.15.0") << 0x1500 << "6 F";
    QTest::newRow("0.15.1 unknown") << 0x1501 << "F";
    QTest::newRow("0.16.0") << 0x1600 << "6 F";
    QTest::newRow("0.16.1") << 0x1601 << "6 F";
    QTest::newRow("0.16.2") << 0x1602 << "6 F";
    QTest::newRow("0.16.3") << 0x1603 << "6 F";
    QTest::newRow("0.16.4 unknown") << 0x1604 << "F";
    QTest::newRow("0.17.0") << 0x1700 << "6 F";
    QTest::newRow("0.17.1") << 0x1701 << "6 F";
    QTest::newRow("0.17.2") << 0x1702 << "6 F";
    QTest::newRow("0.17.3 unknown") << 0x1703 << "F";
    QTest::newRow("0.18.0") << 0x1800 << "6 F";
    QTest::newRow("0.18.1") << 0x1801 << "6 F";
    QTest::newRow("0.18.2") << 0x1802 << "6 F";
    QTest::newRow("0.18.3 unknown") << 0x1803 << "F";
    QTest::newRow("0.19.0") << 0x1900 << "6 F";
    QTest::newRow("0.19.1") << 0x1901 << "6 F";
    QTest::newRow("0.19.2 unknown") << 0x1902 << "F";
    QTest::newRow("0.20.0") << 0x2000 << "6 F";
    QTest::newRow("0.20.1") << 0x2001 << "6 F";
    QTest::newRow("0.20.2 unknown") << 0x2002 << "F";
    QTest::newRow("0.21.0") << 0x2100 << "6 F";
    QTest::newRow("0.21.1") << 0x2101 << "6 F";
    QTest::newRow("0.21.2") << 0x2102 << "6 F";
    QTest::newRow("0.21.3 unknown") << 0x2103 << "F";
    // Not even F runs, so starting the same version again must not add to the history.
    QTest::newRow("current") << CURRENT_VERSION_HEX << "";
    QTest::newRow("0.21.5 newer") << 0x2105 << "F";
    QTest::newRow("newer") << 0x3000 << "F";
    QTest::newRow("negative") << -1 << "F";
}

void TestMigration::chain()
{
    QFETCH(int, storedVersion);
    QFETCH(QString, steps);
    // The current version has an empty string here, which must become an empty list and not a list
    // holding one empty entry.
    const QStringList expected = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    {
        // Gives step 3 a shortcut to empty, step 2 one compile command to extend to two, and F a
        // history of one entry to append to.
        QSettings settings;
        settings.setValue(QStringLiteral("shortcuts/Copy"), QStringLiteral("Ctrl+C"));
        settings.setValue(QStringLiteral("builder/latexCommandNames"),
                          QStringList{QStringLiteral("PdfLatex")});
        settings.setValue(QStringLiteral("builder/latexCommands"),
                          QStringList{QStringLiteral("pdflatex %1")});
        settings.setValue(QStringLiteral("versions_history"), QStringList{QStringLiteral("0.1")});
    }
    QFile oldLibrary(settingsFolder() + QStringLiteral("/Qt5Core.dll"));
    QVERIFY(oldLibrary.open(QIODevice::WriteOnly));
    oldLibrary.close();

    migrate(storedVersion);

    // The step's enum value is the index: 0 gives 1, 5 gives 6, and 6 gives F. Adding or
    // reordering steps means changing this string and the rows of chain_data() too.
    const QString stepNames = QStringLiteral("123456F");
    QStringList selected;
    for (SettingsMigration::Step step : SettingsMigration::steps(storedVersion))
        selected << QString(stepNames.at(step));
    QCOMPARE(selected, expected);

    QSettings settings;
    QStringList observed;
    if (settings.contains(QStringLiteral("commandDatabaseFilename")))
        observed << QStringLiteral("1");
    if (settings.value(QStringLiteral("builder/latexCommandNames")).toStringList().size() == 2)
        observed << QStringLiteral("2");
    if (settings.value(QStringLiteral("shortcuts/Copy")).toString().isEmpty())
        observed << QStringLiteral("3");
    if (QFile::exists(_config.macrosLocation() + QStringLiteral("Lists/itemize.vellumora-macro")))
        observed << QStringLiteral("4");
    if (!oldLibrary.exists())
        observed << QStringLiteral("5");
    if (QFileInfo(_config.completionLocation()).isDir() &&
        QFile::exists(_config.themesLocation() + QStringLiteral("dark.vellumora-theme")))
        observed << QStringLiteral("6");
    // In the row for the current version migrate() has already stored this number, so the number
    // alone would not prove that F ran. The history must have gained CURRENT_VERSION as well.
    if (settings.value(QStringLiteral("version_hex")).toInt() == CURRENT_VERSION_HEX &&
        settings.value(QStringLiteral("versions_history")).toStringList() ==
            QStringList({QStringLiteral("0.1"), QStringLiteral(CURRENT_VERSION)}))
        observed << QStringLiteral("F");
    QCOMPARE(observed, expected);

    QStringList expectedLines;
    if (expected.contains(QStringLiteral("1")))
        expectedLines << QStringLiteral("First launch of Vellumora")
                      << QStringLiteral("vellumora =>0.6.0");
    if (expected.contains(QStringLiteral("2")))
        expectedLines << QStringLiteral("vellumora 0.8.x => 0.9.0");
    if (expected.contains(QStringLiteral("4")))
        expectedLines << QStringLiteral("vellumora => 0.13.2");
    if (expected.contains(QStringLiteral("F")))
        expectedLines << QStringLiteral("Thank you for the update, I feel better now.");
    QCOMPARE(debugLines, expectedLines);
}

// A missing version_hex makes this a first launch even though other settings exist; the old
// lastFolder is replaced by the documents folder.
void TestMigration::firstLaunchCopiesTheDefaults()
{
    QSettings().setValue(QStringLiteral("lastFolder"), QStringLiteral("/somewhere/old"));
    migrate(0);

    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("lastFolder")).toString(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // 8452 is 0x2104, that is 0.21.4. This literal and the next one have to follow each new
    // version.
    QCOMPARE(settings.value(QStringLiteral("version_hex")).toInt(), 8452);
    QCOMPARE(settings.value(QStringLiteral("versions_history")).toStringList(),
             QStringList{QStringLiteral("0.21.4")});
    for (const char *key : {"Cancel", "Copy", "Paste", "Cut", "Redo"}) {
        const QString name = QStringLiteral("shortcuts/") + QLatin1String(key);
        // value() returns an empty string for a missing key too, so contains() is needed to tell a
        // shortcut stored as empty from one never stored.
        QVERIFY2(settings.contains(name), qPrintable(name));
        QCOMPARE(settings.value(name).toString(), QString());
    }

    const QString database =
        _config.dataLocation() + QDir::separator() + QStringLiteral("commands.sqlite");
    QCOMPARE(settings.value(QStringLiteral("commandDatabaseFilename")).toString(), database);
    QFile copied(database);
    QFile shipped(QStringLiteral(":/data/commands.sqlite"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), shipped.readAll());
    // Qt resources are read-only and QFile::copy() carries permissions over, so a plain copy would
    // fail here: the owner must be able to write to the database.
    QVERIFY(onlyOwnerMayAccess(database));

    QDirIterator macros(_config.macrosLocation(), QDir::Files, QDirIterator::Subdirectories);
    int macroCount = 0;
    while (macros.hasNext()) {
        const QString path = macros.next();
        QVERIFY2(onlyOwnerMayAccess(path), qPrintable(path));
        ++macroCount;
    }
    // Without the count an empty macro folder would pass, as the loop body would never run.
    QCOMPARE(macroCount, 12);

    for (const char *theme : {"dark", "light"}) {
        const QString path =
            _config.themesLocation() + QLatin1String(theme) + QStringLiteral(".vellumora-theme");
        QVERIFY2(onlyOwnerMayAccess(path), qPrintable(path));
    }
    QVERIFY(QDir(_config.completionLocation()).isEmpty());
}

// A database already in place keeps its content, while its read-only mode is widened to read and
// write for the owner and its path is stored. lastFolder stays unset, unlike in the test above,
// where the database had to be copied.
void TestMigration::firstLaunchKeepsAnExistingDatabase()
{
    const QString database = _config.dataLocation() + QStringLiteral("/commands.sqlite");
    QFile old(database);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("user data");
    old.close();
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner));

    migrate(0);

    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("user data"));
    QVERIFY(onlyOwnerMayAccess(database));
    QCOMPARE(QSettings().value(QStringLiteral("commandDatabaseFilename")).toString(), database);
    QVERIFY(!QSettings().contains(QStringLiteral("lastFolder")));
}

// The command is added without looking for an equal one, so a user who has it ends up with it
// twice. Names and commands grow together, which keeps equal positions paired.
void TestMigration::compileCommandIsAppendedEvenWhenPresent()
{
    const QString name = QStringLiteral("Latex + dvips + ps2pdf");
    const QString command =
        QStringLiteral("latex -interaction=nonstopmode %1 ; dvips %1.dvi ; ps2pdf %1.ps");
    {
        QSettings settings;
        settings.setValue(QStringLiteral("builder/latexCommandNames"), QStringList{name});
        settings.setValue(QStringLiteral("builder/latexCommands"), QStringList{command});
    }
    migrate(0x600);

    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("builder/latexCommandNames")).toStringList(),
             QStringList({name, name}));
    QCOMPARE(settings.value(QStringLiteral("builder/latexCommands")).toStringList(),
             QStringList({command, command}));
    QVERIFY(!settings.contains(QStringLiteral("lastFolder")));
}

void TestMigration::shippedFilesReplaceTheirCopiesOnly_data()
{
    QTest::addColumn<int>("storedVersion");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("own");

    // 0x1300 still runs step 4, which brings the macros; 0x2102 runs only 6 and F, and step 6
    // brings the themes.
    QTest::newRow("macros") << 0x1300 << _config.macrosLocation() << "Lists/itemize.vellumora-macro"
                            << ":/data/macros/Lists/itemize.vellumora-macro"
                            << "Lists/mine.vellumora-macro";
    QTest::newRow("themes") << 0x2102 << _config.themesLocation() << "dark.vellumora-theme"
                            << ":/themes/dark.vellumora-theme"
                            << "mine.vellumora-theme";
}

// A file named like a shipped one is overwritten, edits included. A file with a name of its own in
// the same folder is left as it is.
void TestMigration::shippedFilesReplaceTheirCopiesOnly()
{
    QFETCH(int, storedVersion);
    QFETCH(QString, folder);
    QFETCH(QString, shipped);
    QFETCH(QString, resource);
    QFETCH(QString, own);

    QDir().mkpath(QFileInfo(folder + shipped).absolutePath());
    for (const QString &path : {folder + shipped, folder + own}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("edited by the user");
    }
    // A read-only copy left by an earlier version is replaced all the same.
    QVERIFY(QFile::setPermissions(folder + shipped, QFileDevice::ReadOwner));

    migrate(storedVersion);

    QFile replaced(folder + shipped);
    QFile original(resource);
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(replaced.readAll(), original.readAll());
    QVERIFY(onlyOwnerMayAccess(folder + shipped));
    QFile kept(folder + own);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("edited by the user"));
    // Earlier steps do not run: shortcuts and the database stay as they are.
    QVERIFY(!QSettings().contains(QStringLiteral("shortcuts/Copy")));
    QVERIFY(!QSettings().contains(QStringLiteral("commandDatabaseFilename")));
}

// An invalid QVariant means the key is not stored, which yields the defaults. A stored empty list
// is a choice of its own and must not fall back to them.
void TestMigration::completionFiles_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("expectedStart");

    QTest::newRow("setting missing") << QVariant() << ConfigManager::DefaultCompletionFiles;
    QTest::newRow("empty list") << QVariant(QStringList()) << QStringList();
    QTest::newRow("one built-in list")
        << QVariant(QStringList{QStringLiteral(":/completion/tex.cwl")})
        << QStringList{QStringLiteral(":/completion/tex.cwl")};
}

void TestMigration::completionFiles()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, expectedStart);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("completionFiles"), stored);
    QDir().mkpath(_config.completionLocation());
    for (const char *name : {"mine.cwl", "notes.txt"}) {
        QFile file(_config.completionLocation() + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(_config.completionLocation() + QStringLiteral("folder"));

    const QStringList files = _config.completionFiles();
    // Stored or default entries come first, in their own order, and the user's files follow. mid()
    // returns a shorter list if entries are missing, so the comparison fails cleanly.
    QCOMPARE(files.mid(0, expectedStart.size()), expectedStart);
    QStringList userFiles = files.mid(expectedStart.size());
    // The user's files may come in any order, hence the sort. notes.txt is expected too, so the
    // extension does not matter, while the subfolder is left out. The expected paths contain an
    // extra slash that the names above were written without, and they are compared as text.
    userFiles.sort();
    QCOMPARE(userFiles, QStringList({_config.completionLocation() + QStringLiteral("/mine.cwl"),
                                     _config.completionLocation() + QStringLiteral("/notes.txt")}));
    for (const QString &file : files)
        QVERIFY2(QFile::exists(file), qPrintable(file));
}

QTEST_GUILESS_MAIN(TestMigration)
#include "tst_migration.moc"

/*
 * Checks the Platform helpers with Qt Test tables. The functions ending in "For" take the platform
 * as a bool, so the Windows and the other results are both tested on whichever system runs the
 * tests. For line ends and path keys, the variant without that flag is then compared with the
 * "For" variant given Platform::isWindows(). The process path, file URL and hidden file tests have
 * no table and work on the running process or on a temporary folder.
 */
#include <platform/executable.h>
#include <platform/fileurl.h>
#include <platform/hiddenfile.h>
#include <platform/lineends.h>
#include <platform/pathkey.h>
#include <platform/pathlist.h>
#include <platform/singleinstance.h>
#include <platform/systeminfo.h>
#include <platform/upgraderlaunch.h>

#include <QTemporaryDir>
#include <QtTest>

// Qt Test pairs slots by name: it calls x_data first to fill the table, then runs x once for each
// row. Renaming one of a pair without the other breaks that link.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void nativeLineEnds_data();
    void nativeLineEnds();
    void executableName_data();
    void executableName();
    void appendToPathList_data();
    void appendToPathList();
    void processPath();
    void localFileUrl();
    void hideFile();
    void upgraderLaunch_data();
    void upgraderLaunch();
    void pathKey_data();
    void pathKey();
    void singleInstancePlaces_data();
    void singleInstancePlaces();
};

void TestPlatform::nativeLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("expected");
    // Values must follow the order of the addColumn calls. Plain literals are stored as QString,
    // which is what the text columns are declared as.
    QTest::newRow("Windows") << "a\nb\n" << true << "a\r\nb\r\n";
    QTest::newRow("Windows, no line end") << "ab" << true << "ab";
    QTest::newRow("elsewhere") << "a\nb\n" << false << "a\nb\n";
}

void TestPlatform::nativeLineEnds()
{
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn
    // call.
    QFETCH(QString, text);
    QFETCH(bool, windows);
    QFETCH(QString, expected);
    QCOMPARE(Platform::nativeLineEndsFor(text, windows), expected);
    // The variant without a flag must agree with the flag variant for the host, so each row also
    // checks that the host's platform is chosen.
    QCOMPARE(Platform::nativeLineEnds(text),
             Platform::nativeLineEndsFor(text, Platform::isWindows()));
}

void TestPlatform::executableName_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows") << "pdflatex" << true << "pdflatex.exe";
    // The suffix is recognised in any letter case: "svn.EXE" stays as it is and does not become
    // "svn.EXE.exe".
    QTest::newRow("windows, suffix kept") << "svn.EXE" << true << "svn.EXE";
    QTest::newRow("linux") << "pdflatex" << false << "pdflatex";
    QTest::newRow("linux, upgrader") << "vellumora_upgrade" << false << "vellumora_upgrade";
}

void TestPlatform::executableName()
{
    QFETCH(QString, base);
    QFETCH(bool, windows);
    QFETCH(QString, expected);
    QCOMPARE(Platform::executableNameFor(base, windows), expected);
}

void TestPlatform::appendToPathList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows append") << "C:\\a;C:\\b"
                                    << "C:\\tex"
                                    << ";"
                                    << "C:\\a;C:\\b;C:\\tex";
    QTest::newRow("linux append") << "/usr/bin:/bin"
                                  << "/opt/tex"
                                  << ":"
                                  << "/usr/bin:/bin:/opt/tex";
    // An empty folder must leave no trailing separator: the result is "/usr/bin", not "/usr/bin:".
    // On Unix an empty PATH entry means the current directory.
    QTest::newRow("empty folder not appended") << "/usr/bin"
                                               << ""
                                               << ":"
                                               << "/usr/bin";
    QTest::newRow("present folder not appended") << "/usr/bin:/opt/tex"
                                                 << "/opt/tex"
                                                 << ":"
                                                 << "/usr/bin:/opt/tex";
    // The first entry gets no separator before it, so the result is "/opt/tex" and not
    // ":/opt/tex".
    QTest::newRow("empty list") << ""
                                << "/opt/tex"
                                << ":"
                                << "/opt/tex";
    // Whole entries are compared. "/opt/tex" occurs inside "/opt/tex/bin", so a plain substring
    // search would take it as present and not append it.
    QTest::newRow("prefix is not a match") << "/opt/tex/bin"
                                           << "/opt/tex"
                                           << ":"
                                           << "/opt/tex/bin:/opt/tex";
}

void TestPlatform::appendToPathList()
{
    QFETCH(QString, list);
    QFETCH(QString, folder);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // The separator column is text, while the function takes one character, so each row needs a
    // separator that is not empty.
    QCOMPARE(Platform::appendToPathList(list, folder, separator.at(0)), expected);
}

void TestPlatform::processPath()
{
    // The environment belongs to the whole process, so the old PATH is kept for putting back once
    // the comparison has passed.
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", "/usr/bin:/bin");
    Platform::appendToProcessPath(QStringLiteral("/opt/tëx"));
    // The repeated folder and the empty one must both leave PATH unchanged, so "/opt/tëx" ends up
    // in it once. The "ë" also checks that the folder is written in the local 8-bit encoding with
    // which it is read back.
    Platform::appendToProcessPath(QStringLiteral("/opt/tëx"));
    Platform::appendToProcessPath(QString());
    QCOMPARE(QString::fromLocal8Bit(qgetenv("PATH")), QStringLiteral("/usr/bin:/bin:/opt/tëx"));
    qputenv("PATH", saved);
}

void TestPlatform::localFileUrl()
{
    // Parsed as URL text, the "#" would start a fragment and cut the path to "/tmp/a b". The round
    // trip shows that the name survives with its space and its "#".
    const QUrl url = Platform::localFileUrl(QStringLiteral("/tmp/a b#c.pdf"));
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), QStringLiteral("/tmp/a b#c.pdf"));
}

void TestPlatform::hideFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".vellumora")));
    QVERIFY(Platform::hideFile(dir.filePath(QStringLiteral(".vellumora"))));
    // Without a leading dot nothing hides a file on Linux.
    if (!Platform::isWindows())
        QVERIFY(!Platform::hideFile(dir.filePath(QStringLiteral("visible.synctex.gz"))));
}

void TestPlatform::upgraderLaunch_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("oldWindows");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // upgraderLaunch() passes an equal literal to the function under test. The two must stay the
    // same, because the expected arguments here contain this path.
    const QString update =
        QStringLiteral("C:/Users/u/AppData/Local/Vellumora/Vellumora/updateFiles.zip");
    // The upgrader is started directly only when both conditions hold: an old Windows and a folder
    // under Program Files. The two later Windows rows each drop one condition and expect
    // "elevate", with the upgrader's name moved to the front of the arguments.
    QTest::newRow("XP under Program Files") << "C:/Program Files/Vellumora" << true << true
                                            << "vellumora_upgrade.exe" << QStringList{update};
    // The folder is matched without regard to letter case, and the "(x86)" variant counts as
    // Program Files too.
    QTest::newRow("XP under Program Files (x86), any case")
        << "C:/PROGRAM FILES (X86)/Vellumora" << true << true << "vellumora_upgrade.exe"
        << QStringList{update};
    QTest::newRow("Windows 7 under Program Files")
        << "C:/Program Files/Vellumora" << true << false << "elevate"
        << QStringList{"vellumora_upgrade.exe", update};
    QTest::newRow("XP elsewhere") << "D:/tools/Vellumora" << true << true << "elevate"
                                  << QStringList{"vellumora_upgrade.exe", update};
    // Off Windows the program is the folder plus the bare name, without ".exe", and "elevate" is
    // not used.
    QTest::newRow("Linux: absolute path beside the program")
        << "/opt/vellumora/bin" << false << false << "/opt/vellumora/bin/vellumora_upgrade"
        << QStringList{update};
}

void TestPlatform::upgraderLaunch()
{
    QFETCH(QString, folder);
    QFETCH(bool, windows);
    QFETCH(bool, oldWindows);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const QString update =
        QStringLiteral("C:/Users/u/AppData/Local/Vellumora/Vellumora/updateFiles.zip");
    const Platform::ProgramLaunch launch =
        Platform::upgraderLaunchFor(folder, update, windows, oldWindows);
    QCOMPARE(launch.program, program);
    QCOMPARE(launch.arguments, arguments);
}

void TestPlatform::pathKey_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows: letter case ignored")
        << "C:/Program Files/Vellumora/A.TXT" << true << "c:/program files/vellumora/a.txt";
    // Cleaning and lowering the case both apply: "sub/.." cancels out, then "C:/Vellumora/a.txt"
    // becomes "c:/vellumora/a.txt".
    QTest::newRow("Windows: cleaned")
        << "C:/Vellumora/sub/../a.txt" << true << "c:/vellumora/a.txt";
    // Off Windows, names differing only in letter case can be different files, so the key must
    // keep the case.
    QTest::newRow("elsewhere: letter case kept")
        << "/opt/Vellumora/A.txt" << false << "/opt/Vellumora/A.txt";
    // The double slash collapses, "." disappears and ".." removes "sub", which leaves
    // "/opt/vellumora/a.txt".
    QTest::newRow("elsewhere: cleaned")
        << "/opt/vellumora//sub/./../a.txt" << false << "/opt/vellumora/a.txt";
}

void TestPlatform::pathKey()
{
    QFETCH(QString, path);
    QFETCH(bool, windows);
    QFETCH(QString, expected);
    QCOMPARE(Platform::pathKeyFor(path, windows), expected);
    QCOMPARE(Platform::pathKey(path), Platform::pathKeyFor(path, Platform::isWindows()));
}

void TestPlatform::singleInstancePlaces_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("lockFile");
    // On Windows the server name is the bare identifier without a folder, while the lock file
    // still goes into the temporary folder.
    QTest::newRow("Windows") << ""
                             << "C:/Temp" << true << "C:/Temp"
                             << "vellumora-abc"
                             << "C:/Temp/vellumora-abc.lock";
    // The runtime folder wins over the temporary one when it is given. Here the server name is a
    // full path in that folder, and the lock file is the same path with ".lock" added.
    QTest::newRow("elsewhere, runtime folder") << "/run/user/1000"
                                               << "/tmp" << false << "/run/user/1000"
                                               << "/run/user/1000/vellumora-abc"
                                               << "/run/user/1000/vellumora-abc.lock";
    // An empty runtime folder falls back to the temporary one, for the server name and the lock
    // file alike.
    QTest::newRow("elsewhere, no runtime folder") << ""
                                                  << "/tmp" << false << "/tmp"
                                                  << "/tmp/vellumora-abc"
                                                  << "/tmp/vellumora-abc.lock";
}

void TestPlatform::singleInstancePlaces()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(bool, windows);
    QFETCH(QString, folder);
    QFETCH(QString, serverName);
    QFETCH(QString, lockFile);
    const Platform::SingleInstancePlaces places = Platform::singleInstancePlacesFor(
        QStringLiteral("vellumora-abc"), runtime, temporary, windows);
    QCOMPARE(places.folder, folder);
    QCOMPARE(places.serverName, serverName);
    QCOMPARE(places.lockFile, lockFile);
}

// The macro supplies main(), which runs the private slots of the class. The include after it must
// stay, because a Q_OBJECT class declared in a .cpp file needs its moc output in the same
// translation unit.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"

/*
 * Checks what ConfigManager and Platform report about the program and its system: the generated
 * soft id, system and Windows names, the Poppler version and the state kept for updates. init()
 * empties the settings and the data folder before each test and data row, so stored values do not
 * leak from one to the next. softIdDigitsUnderAnyLocale() starts this same program again to run
 * softIdLayout() under another locale, so the layout test has to work on its own.
 */
#include <config/configmanager.h>
#include <platform/systeminfo.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <poppler-version.h>

class TestIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void softIdLayout();
    void softIdsOfOneMinuteDiffer();
    void softIdDigitsUnderAnyLocale();
    void windowsVersionNames_data();
    void windowsVersionNames();
    void systemInfo();
    void popplerVersion();
    void declinedVersion();
    void pendingUpdateFile_data();
    void pendingUpdateFile();
};

void TestIdentity::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestIdentity::init()
{
    QSettings().clear();
    // The child process of softIdDigitsUnderAnyLocale() comes through here too and clears the same
    // folder while its parent waits.
    QDir(ConfigManager().dataLocation()).removeRecursively();
}

// Counted from 0, "Vellumora_0.21.4_" takes positions 0 to 16, the system tag 17 to 19, date and
// time 21 to 33, the distinguishing part 35 to 52 and the checksum 54 to 61, 62 characters in all.
// A version number of another length shifts the later positions, here and in
// softIdsOfOneMinuteDiffer().
void TestIdentity::softIdLayout()
{
    // The minute may change during the call, so the time is taken on both sides and the id may
    // carry either one.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QString id = ConfigManager::generateSoftId();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QCOMPARE(id.size(), 62);
    static const QRegularExpression layout(QStringLiteral(
        "^Vellumora_0\\.21\\.4_[A-Z]{3}_([0-9]{8}_[0-9]{4})_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}_"
        "[0-9a-f]{8}$"));
    const QRegularExpressionMatch match = layout.match(id);
    QVERIFY2(match.hasMatch(), qPrintable(id));
    QCOMPARE(id.mid(17, 3), Platform::systemTag());

    const QString minute = match.captured(1);
    QVERIFY2(minute == QLocale::c().toString(before, QStringLiteral("yyyyMMdd_hhmm")) ||
                 minute == QLocale::c().toString(after, QStringLiteral("yyyyMMdd_hhmm")),
             qPrintable(minute));

    // The checksum is the first four bytes of a SHA-1, in hexadecimal, over the 54 characters
    // before it, including the last underscore.
    const QByteArray digest =
        QCryptographicHash::hash(id.left(54).toLatin1(), QCryptographicHash::Sha1);
    QCOMPARE(id.right(8), QString::fromLatin1(digest.toHex().left(8)));
}

// The identifier is the same text whatever the user's language: the layout check again, in a
// program run under a locale with other digits.
void TestIdentity::softIdDigitsUnderAnyLocale()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All four are replaced, because one that ranks higher in the user's own environment would
    // otherwise win.
    for (const char *name : {"LC_ALL", "LC_TIME", "LANG", "LANGUAGE"})
        environment.insert(QLatin1String(name), QStringLiteral("ar_EG.UTF-8"));
    child.setProcessEnvironment(environment);
    // A new process is started so that the locale is picked up from the changed environment. The
    // argument makes Qt Test run just that function, along with initTestCase() and init().
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("softIdLayout")});
    QVERIFY(child.waitForFinished(30000));
    // Qt Test exits with the number of failed tests, so 0 means success. Otherwise the child's
    // report becomes the message.
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
}

void TestIdentity::softIdsOfOneMinuteDiffer()
{
    QString first;
    QString second;
    // Retry across a minute boundary so both share their time part.
    for (int attempt = 0; attempt < 3; ++attempt) {
        first = ConfigManager::generateSoftId();
        second = ConfigManager::generateSoftId();
        // The first 35 characters end with the underscore after the minute, so equal ones mean the
        // same minute.
        if (first.left(35) == second.left(35))
            break;
    }
    QCOMPARE(first.left(35), second.left(35));
    QVERIFY(first.mid(35, 18) != second.mid(35, 18));
    // The checksum covers the 18 characters that differ, so it has to differ as well.
    QVERIFY(first.right(8) != second.right(8));
}

// The names end with 6.2. "Unknown" is the expected answer for later numbers, and systemInfo()
// then gives "Windows Unknown".
void TestIdentity::windowsVersionNames_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("name");
    QTest::newRow("NT") << 4 << 0 << "NT";
    QTest::newRow("2000") << 5 << 0 << "2000";
    QTest::newRow("XP") << 5 << 1 << "XP";
    QTest::newRow("2003") << 5 << 2 << "2003";
    QTest::newRow("Vista") << 6 << 0 << "Vista";
    QTest::newRow("7") << 6 << 1 << "7";
    QTest::newRow("8") << 6 << 2 << "8";
    QTest::newRow("8.1 has no name") << 6 << 3 << "Unknown";
    QTest::newRow("10 has no name") << 10 << 0 << "Unknown";
}

void TestIdentity::windowsVersionNames()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, name);
    QCOMPARE(Platform::windowsVersionName(major, minor), name);
}

void TestIdentity::systemInfo()
{
    // softIdLayout() counts on a tag of exactly three characters.
    QCOMPARE(Platform::systemTag().size(), 3);
    // Windows names its version; other systems give their own product name, which the
    // system's release file states.
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    if (version.type() == QOperatingSystemVersion::Windows) {
        QCOMPARE(ConfigManager().systemInfo(),
                 QStringLiteral("Windows ") +
                     Platform::windowsVersionName(version.majorVersion(), version.minorVersion()));
        return;
    }
    QFile release(QStringLiteral("/etc/os-release"));
    if (!release.open(QIODevice::ReadOnly | QIODevice::Text))
        QSKIP("no /etc/os-release to name the system");
    QString expected;
    while (!release.atEnd()) {
        const QString line = QString::fromUtf8(release.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        // "PRETTY_NAME=" has 12 characters. A quoted value then loses its first and last
        // character: "Some System 1" with its quotes has 15, and mid(1, 13) leaves the name. The
        // loop reads to the end of the file, so a later entry replaces an earlier one.
        expected = line.mid(12);
        if (expected.size() >= 2 &&
            (expected.startsWith(QLatin1Char('"')) || expected.startsWith(QLatin1Char('\''))))
            expected = expected.mid(1, expected.size() - 2);
    }
    if (expected.isEmpty())
        QSKIP("/etc/os-release gives no PRETTY_NAME");
    QCOMPARE(ConfigManager().systemInfo(), expected);
}

void TestIdentity::popplerVersion()
{
    // The library that renders the PDF files, as loaded at run time.
    QCOMPARE(ConfigManager().popplerVersion(), Poppler::Version::string());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                .match(ConfigManager().popplerVersion())
                .hasMatch());
}

void TestIdentity::declinedVersion()
{
    ConfigManager config;
    // With nothing stored, the comparison is with the program's own version, the one that also
    // stands in the soft id.
    QVERIFY(!config.lastDetectedUpdateDiffers(QStringLiteral("0.21.4")));
    QVERIFY(config.lastDetectedUpdateDiffers(QStringLiteral("0.22.0")));
    config.setLastDetectedUpdate(QStringLiteral("0.22.0"));
    QCOMPARE(QSettings().value(QStringLiteral("lastDetectedUpdate")).toString(),
             QStringLiteral("0.22.0"));
    QVERIFY(!config.lastDetectedUpdateDiffers(QStringLiteral("0.22.0")));
    // The stored version has taken the place of the program's own, so 0.21.4 now differs. The
    // check is for equality and not for a newer number; even a trailing space makes a difference.
    QVERIFY(config.lastDetectedUpdateDiffers(QStringLiteral("0.21.4")));
    QVERIFY(config.lastDetectedUpdateDiffers(QStringLiteral("0.22.0 ")));
}

// The archive wins although the installer is created first, and an upgrade log in the folder stops
// both. Letter case matters, so "updateFiles.ZIP" is passed over.
void TestIdentity::pendingUpdateFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << QStringList() << "";
    QTest::newRow("archive") << QStringList{"updateFiles.zip"} << "updateFiles.zip";
    QTest::newRow("installer") << QStringList{"updateFiles.exe"} << "updateFiles.exe";
    QTest::newRow("archive wins") << QStringList{"updateFiles.exe", "updateFiles.zip"}
                                  << "updateFiles.zip";
    QTest::newRow("failed upgrade blocks the archive")
        << QStringList{"vellumora_upgrade.log", "updateFiles.zip"} << "";
    QTest::newRow("failed upgrade blocks the installer")
        << QStringList{"vellumora_upgrade.log", "updateFiles.exe"} << "";
    QTest::newRow("log alone") << QStringList{"vellumora_upgrade.log"} << "";
    QTest::newRow("other names") << QStringList{"updateFiles.ZIP", "updateFiles.tar"} << "";
}

void TestIdentity::pendingUpdateFile()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    ConfigManager config;
    QVERIFY(QDir().mkpath(config.dataLocation()));
    for (const QString &name : files) {
        // Opening for writing creates the file, which stays empty, so the result rests on the
        // names alone.
        QFile file(config.dataLocation() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A null and an empty QString compare equal, so either one passes for "no file".
    QCOMPARE(config.pendingUpdateFile(),
             expected.isEmpty() ? QString() : config.dataLocation() + QLatin1Char('/') + expected);
}

// Without a GUI application object, neither this program nor the child it starts needs a display.
QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"

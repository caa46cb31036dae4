/*
 * Checks the start-up defaults, the stored settings and the lookups of the configuration
 * singleton, first inside the test process and finally by running the built program twice on a
 * separate profile. Most tests write some settings, call the singleton's init() on a temporary
 * program folder and read the settings back, while a few query it directly. The singleton and the
 * settings store live through the whole run, so the store and the dictionary folder are emptied
 * before each test. Two shared helpers hold the expected keys and files, and their callers must
 * ask whether a check inside them failed.
 */
#include <config/configmanager.h>
#include <support/testfiles.h>
#include <support/testprofile.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestConfigManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void freshProfileStartUpKeys();
    void builderListsOverwriteRule_data();
    void builderListsOverwriteRule();
    void presentKeysKept();
    void defaultDictionary_data();
    void defaultDictionary();
    void fallbackFormatWithoutTheme();
    void defaultCommands_data();
    void defaultCommands();
    void defaultCompletionAndDictionaryChoice();
    void indentationString_data();
    void indentationString();
    void colorToString_data();
    void colorToString();
    void latexCommand_data();
    void latexCommand();
    void firstStartOfTheProgram_data();
    void firstStartOfTheProgram();

private:
    void runInit();
    // Stands for the installation folder. It is created with the test object and deleted with it,
    // so the tests share one folder and init() has to empty its dictionaries.
    QTemporaryDir _programFolder;
    // Counts the calls of the installer prompt callback; init() resets it.
    int _prompts = 0;
};

// The order matters: names and command lines are two parallel lists matched by index, and the
// tests compare the whole list.
static const QStringList DefaultNames = {
    "PdfLatex", "XeLatex", "Latexmk", "Latex + dvipdfm", "Latex + dvips + ps2pdf", "MakeIndex"};

// The keys that the start-up writes on a fresh profile, read from the file itself.
static void checkStartUpKeys(const QSettings &file, const QString &language,
                             const QString &dictionary)
{
    QCOMPARE(file.status(), QSettings::NoError);
    QCOMPARE(file.value("version_hex").toInt(), CURRENT_VERSION_HEX);
    // One entry is expected after a second start as well, so starting the same version again must
    // not append to the history.
    QCOMPARE(file.value("versions_history").toStringList(), QStringList(CURRENT_VERSION));
    QVERIFY(!file.value("commandDatabaseFilename").toString().isEmpty());
    // A missing key also reads back as an empty string, so contains() is what proves that the key
    // was written with an empty value.
    for (const char *key : {"Cancel", "Copy", "Paste", "Cut", "Redo"}) {
        const QString name = QStringLiteral("shortcuts/") + QLatin1String(key);
        QVERIFY2(file.contains(name), key);
        QCOMPARE(file.value(name).toString(), QString());
    }
    QVERIFY(!file.value("softId").toString().isEmpty());
    QCOMPARE(file.value("defaultDictionary").toString(), dictionary);
    QCOMPARE(file.value("language").toString(), language);
    QCOMPARE(file.value("builder/bibtex").toString(), QStringLiteral("bibtex \"%1\""));
    QCOMPARE(file.value("builder/defaultLatex").toString(), QStringLiteral("PdfLatex"));
    QCOMPARE(file.value("builder/latexCommandNames").toStringList(), DefaultNames);
    QCOMPARE(file.value("builder/latexCommands").toStringList(),
             ConfigManager::DefaultLatexCommands);
    QCOMPARE(file.value("theme/theme").toString(), QStringLiteral("dark"));
    QCOMPARE(file.value("svn/diff").toString(),
             QStringLiteral("svn diff %1 --diff-cmd=diff  -x \"--strip-trailing-cr\""));
    // The test machine has a TeX distribution on its PATH.
    QCOMPARE(file.value("latexFound").toBool(), true);
}

// The per-user data folder after a first start: the database, the shipped macros and themes as
// they are in the resources, and an empty completion folder.
static void checkDataFolder(const QString &dataFolder, const QString &databaseSetting)
{
    QCOMPARE(databaseSetting, dataFolder + QStringLiteral("/commands.sqlite"));
    QCOMPARE(readFile(databaseSetting), readFile(QStringLiteral(":/data/commands.sqlite")));

    QStringList macros;
    QDirIterator shipped(QStringLiteral(":/data/macros"), QDir::Files,
                         QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString resource = shipped.next();
        // Cutting off the prefix keeps any subfolder: ":/data/macros/x/y" becomes "x/y", which is
        // then looked up under the data folder.
        const QString name = resource.mid(QStringLiteral(":/data/macros/").size());
        QCOMPARE(readFile(dataFolder + QStringLiteral("/macros/") + name), readFile(resource));
        macros << name;
    }
    // Without a fixed count, an empty resource folder would skip the loop and pass. Shipping
    // another macro means changing both counts.
    QCOMPARE(macros.size(), 12);
    // The loop above shows that the shipped files arrived; this one shows that nothing else lies
    // beside them.
    QDirIterator copied(dataFolder + QStringLiteral("/macros"), QDir::Files,
                        QDirIterator::Subdirectories);
    int copiedMacros = 0;
    while (copied.hasNext()) {
        copied.next();
        ++copiedMacros;
    }
    QCOMPARE(copiedMacros, 12);

    for (const char *theme : {"dark", "light"}) {
        const QString name = QLatin1String(theme) + QStringLiteral(".vellumora-theme");
        QCOMPARE(readFile(dataFolder + QStringLiteral("/themes/") + name),
                 readFile(QStringLiteral(":/themes/") + name));
    }
    const QDir completion(dataFolder + QStringLiteral("/completion"));
    // isEmpty() is also true for a folder that does not exist, so existence is checked separately.
    // The Hidden flag makes hidden files count as content.
    QVERIFY(completion.exists());
    QVERIFY(completion.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestConfigManager::initTestCase()
{
    QVERIFY(_programFolder.isValid());
    QVERIFY(QDir().mkpath(_programFolder.filePath(QStringLiteral("data/dictionaries"))));
    // The callback replaces a real prompt with a counter. It holds a pointer to this test object,
    // so the singleton may call it only while the object lives.
    ConfigManager::Instance.setLatexInstallerPrompt([this] { ++_prompts; });
}

void TestConfigManager::init()
{
    // Clears what the previous test or row stored, including what the singleton's init() wrote, so
    // that a key counts as absent unless the test sets it.
    QSettings().clear();
    _prompts = 0;
    QDir dictionaries(_programFolder.filePath(QStringLiteral("data/dictionaries")));
    // Dictionaries created by one row would otherwise change the default chosen in the next.
    for (const QString &file : dictionaries.entryList(QDir::Files))
        dictionaries.remove(file);
}

void TestConfigManager::runInit()
{
    ConfigManager::Instance.init(_programFolder.path());
}

void TestConfigManager::freshProfileStartUpKeys()
{
    runInit();
    QSettings written;
    // QSettings delays its writes, so the file is brought up to date before it is opened by name.
    written.sync();
    QVERIFY(QFile::exists(written.fileName()));
    // Read the file itself, not the settings cache of this process.
    QSettings file(written.fileName(), QSettings::IniFormat);

    // The language is the part of the locale name before the underscore, as "fr" in "fr_FR". The
    // dictionary folder is empty here, so the dictionary falls back to en_GB.
    checkStartUpKeys(file, QLocale::system().name().section(QLatin1Char('_'), 0, 0),
                     QStringLiteral("en_GB"));
    // A failing QCOMPARE returns only from the helper it stands in, so the caller has to stop by
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(_prompts, 0);
    QCOMPARE(ConfigManager::Instance.applicationPath(), _programFolder.path());
}

void TestConfigManager::builderListsOverwriteRule_data()
{
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<bool>("withNames");
    QTest::addColumn<bool>("replaced");
    // The presence of builder/defaultLatex decides. Without it, stored names and commands are
    // overwritten even when both are there.
    QTest::newRow("lists without default command are replaced") << false << true << true;
    QTest::newRow("commands alone without default are replaced") << false << false << true;
    QTest::newRow("lists with default command are kept") << true << true << false;
}

void TestConfigManager::builderListsOverwriteRule()
{
    QFETCH(bool, withDefault);
    QFETCH(bool, withNames);
    QFETCH(bool, replaced);
    const QStringList names = {"Mine", "Other"};
    const QStringList commands = {"mytex %1", "othertex %1"};
    {
        QSettings settings;
        settings.setValue("version_hex", CURRENT_VERSION_HEX);
        // The LaTeX detection does not run again while this key is present, which keeps it out of
        // the tests that set it.
        settings.setValue("latexFound", true);
        if (withDefault)
            settings.setValue("builder/defaultLatex", "Mine");
        if (withNames)
            settings.setValue("builder/latexCommandNames", names);
        settings.setValue("builder/latexCommands", commands);
    }
    runInit();
    QSettings settings;
    // The three keys are replaced or kept together. With only the commands stored, "mytex %1"
    // gives way to the full default set, so names and commands cannot end up mismatched.
    QCOMPARE(settings.value("builder/defaultLatex").toString(),
             replaced ? QStringLiteral("PdfLatex") : QStringLiteral("Mine"));
    QCOMPARE(settings.value("builder/latexCommandNames").toStringList(),
             replaced ? DefaultNames : names);
    QCOMPARE(settings.value("builder/latexCommands").toStringList(),
             replaced ? ConfigManager::DefaultLatexCommands : commands);
}

void TestConfigManager::presentKeysKept()
{
    const QStringList keys = {"softId",         "language",    "defaultDictionary",
                              "builder/bibtex", "theme/theme", "svn/diff"};
    {
        QSettings settings;
        settings.setValue("latexFound", true);
        // The stored values are empty on purpose: a key that exists counts as set, whatever it
        // holds, and must not receive its default.
        for (const QString &key : keys)
            settings.setValue(key, QString());
    }
    runInit();
    // The second call covers a start on a profile that already went through one.
    runInit();
    QSettings settings;
    for (const QString &key : keys) {
        QVERIFY2(settings.contains(key), qPrintable(key));
        QCOMPARE(settings.value(key).toString(), QString());
    }
    QCOMPARE(_prompts, 0);
}

void TestConfigManager::defaultDictionary_data()
{
    const QString locale = QLocale::system().name();
    QTest::addColumn<QStringList>("dictionaries");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none installed") << QStringList() << "en_GB";
    // The expected value is taken from the system locale, so the row holds on machines with
    // different locales. The additional en_US must not win over it.
    QTest::newRow("locale's own") << QStringList({"en_US", locale}) << locale;
    // For the locale "fr_FR" this installs "fr_fr", which must not match even where the file
    // system ignores case.
    QTest::newRow("other case is another name") << QStringList(locale.toLower()) << "en_GB";
    // The fallback is a fixed name: en_GB is chosen although only de_AT is installed.
    QTest::newRow("en_GB not required") << QStringList("de_AT") << "en_GB";
}

void TestConfigManager::defaultDictionary()
{
    QFETCH(QStringList, dictionaries);
    QFETCH(QString, expected);
    for (const QString &name : dictionaries) {
        // The files stay empty, since the choice under test depends on their names and not on
        // their content.
        for (const char *suffix : {".dic", ".aff"}) {
            QFile file(_programFolder.filePath("data/dictionaries/" + name + suffix));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QSettings().setValue("latexFound", true);
    runInit();
    QCOMPARE(QSettings().value("defaultDictionary").toString(), expected);
}

void TestConfigManager::fallbackFormatWithoutTheme()
{
    {
        QSettings settings;
        settings.setValue("latexFound", true);
        // No theme has this name, so family and colours have to come from built-in values, while
        // the point size still follows the setting.
        settings.setValue("theme/theme", "no-such-theme");
        settings.setValue("theme/pointSize", 15);
    }
    runInit();
    const QTextCharFormat normal = ConfigManager::Instance.getTextCharFormat("normal");
    QCOMPARE(normal.fontFamily(), QStringLiteral("Consolas"));
    QCOMPARE(normal.fontPointSize(), 15.0);
    QCOMPARE(normal.foreground().color(), QColor(53, 52, 41));
    QCOMPARE(normal.background().color(), QColor(250, 250, 250));
}

void TestConfigManager::defaultCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    // Shell escape is not on by default.
    QTest::newRow("PdfLatex") << "PdfLatex"
                              << "pdflatex -synctex=1 -interaction=nonstopmode %1";
    QTest::newRow("XeLatex") << "XeLatex"
                             << "xelatex -synctex=1 -interaction=nonstopmode %1";
    // The -e option passes Perl code to latexmk, and q/.../ is Perl's quoting. It avoids further
    // quotes inside the double-quoted argument.
    QTest::newRow("Latexmk") << "Latexmk"
                             << "latexmk -e \"$pdflatex=q/pdflatex -synctex=1 "
                                "-interaction=nonstopmode/\" -pdf %1";
    // Here %1 is a file name without extension: for "report" the second step becomes "dvipdfm
    // report.dvi". A semicolon separates the steps.
    QTest::newRow("dvipdfm") << "Latex + dvipdfm"
                             << "latex -interaction=nonstopmode %1 ; dvipdfm %1.dvi";
    QTest::newRow("ps2pdf") << "Latex + dvips + ps2pdf"
                            << "latex -interaction=nonstopmode %1 ; dvips %1.dvi ; ps2pdf %1.ps";
    QTest::newRow("MakeIndex") << "MakeIndex"
                               << "makeindex %1.idx";
}

// A fresh profile offers the default compile commands, in order, each with its command line.
void TestConfigManager::defaultCommands()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    runInit();
    // This is checked again for each data row, because init() clears the settings in between.
    QCOMPARE(ConfigManager::Instance.latexCommandNames(), DefaultNames);
    QCOMPARE(ConfigManager::Instance.latexCommand(name), command);
}

// A fresh profile completes from the shipped word lists, and offers "no dictionary" last.
void TestConfigManager::defaultCompletionAndDictionaryChoice()
{
    runInit();
    const QStringList files = ConfigManager::Instance.completionFiles();
    QCOMPARE(files,
             QStringList({":/completion/tex.cwl", ":/completion/latex-document.cwl",
                          ":/completion/latex-mathsymbols.cwl", ":/completion/amsmath.cwl"}));
    // The entries are resource paths, so a word list left out of the resources would show up here
    // by its name.
    for (const QString &file : files)
        QVERIFY2(QFile::exists(file), qPrintable(file));
    QCOMPARE(ConfigManager::Instance.dictionaryList().last(), QStringLiteral("No Dictionnary"));
}

void TestConfigManager::indentationString_data()
{
    QTest::addColumn<QVariant>("spaces");
    QTest::addColumn<QVariant>("tabWidth");
    QTest::addColumn<QString>("expected");
    // An invalid QVariant means that the key is not written, so this row shows the built-in
    // defaults: spaces, four of them.
    QTest::newRow("defaults") << QVariant() << QVariant() << "    ";
    QTest::newRow("tab width 3") << QVariant() << QVariant(3) << "   ";
    // With spaces turned off the result is a single tab character, and the width of 3 plays no
    // part.
    QTest::newRow("tabs") << QVariant(false) << QVariant(3) << "\t";
    // A width of 0 is taken literally and gives an empty string, not the default of four spaces.
    QTest::newRow("tab width 0") << QVariant(true) << QVariant(0) << "";
}

void TestConfigManager::indentationString()
{
    QFETCH(QVariant, spaces);
    QFETCH(QVariant, tabWidth);
    QFETCH(QString, expected);
    // The singleton's init() is not called here: the queries must pick up the stored values, and
    // their defaults, by themselves.
    QSettings settings;
    if (spaces.isValid())
        settings.setValue("spaceIndentation", spaces);
    if (tabWidth.isValid())
        settings.setValue("tabWidth", tabWidth);
    QCOMPARE(ConfigManager::Instance.indentationString(), expected);
    QCOMPARE(ConfigManager::Instance.isUsingSpaceIndentation(),
             spaces.isValid() ? spaces.toBool() : true);
}

void TestConfigManager::colorToString_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1,2,3") << QColor(1, 2, 3) << "rgb(1,2,3)";
    // Components are written in decimal and without spaces, so 16 stays "16".
    QTest::newRow("255,0,16") << QColor(255, 0, 16) << "rgb(255,0,16)";
}

void TestConfigManager::colorToString()
{
    QFETCH(QColor, color);
    QFETCH(QString, expected);
    QCOMPARE(ConfigManager::colorToString(color), expected);
}

void TestConfigManager::latexCommand_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // An empty name is replaced by builder/defaultLatex, here "Two", whose index 1 gives "second
    // %1".
    QTest::newRow("empty name gives the default") << ""
                                                  << "second %1";
    QTest::newRow("named") << "One"
                           << "first %1";
    // "Twice" stands at indexes 2 and 3, and the lookup stops at the first, giving "third %1".
    QTest::newRow("first of a twice-used name") << "Twice"
                                                << "third %1";
    QTest::newRow("case matters") << "one"
                                  << "";
    QTest::newRow("unknown") << "Nothing"
                             << "";
    // "Last" has index 4 while the command list ends at index 3, so the result has to be empty
    // instead of a read past the end.
    QTest::newRow("name without command line") << "Last"
                                               << "";
}

void TestConfigManager::latexCommand()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QSettings settings;
    const QStringList names = {"One", "Two", "Twice", "Twice", "Last"};
    settings.setValue("builder/defaultLatex", "Two");
    settings.setValue("builder/latexCommandNames", names);
    settings.setValue("builder/latexCommands",
                      QStringList({"first %1", "second %1", "third %1", "fourth %1"}));
    QCOMPARE(ConfigManager::Instance.latexCommand(name), expected);
    // The names come back unfiltered, with the duplicate and the one that has no command line.
    QCOMPARE(ConfigManager::Instance.latexCommandNames(), names);
}

void TestConfigManager::firstStartOfTheProgram_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dictionary");
    QTest::newRow("French with its dictionary") << "fr_FR.UTF-8"
                                                << "fr"
                                                << "fr_FR";
    QTest::newRow("German without dictionary") << "de_DE.UTF-8"
                                               << "de"
                                               << "en_GB";
}

void TestConfigManager::firstStartOfTheProgram()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, dictionary);
    const QString dictionaries = QStringLiteral(VELLUMORA_BIN_DIR "/data/dictionaries/");
    // These two checks guard the data rows: French needs an installed dictionary and German must
    // lack one, or the expected values would not hold.
    QCOMPARE(QFile::exists(dictionaries + "fr_FR.dic"), true);
    QCOMPARE(QFile::exists(dictionaries + "de_DE.dic"), false);

    TestProfile profile;
    QVERIFY(profile.isValid());
    QProcessEnvironment environment = profile.environment();
    // On Unix, LC_ALL takes precedence over LANG. Setting both keeps the locale of the test
    // machine from deciding the result.
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    const QString program = QStringLiteral(VELLUMORA_BIN_DIR "/Vellumora");
    QVERIFY2(QFile::exists(program), qPrintable(program));

    const QString settingsFile = profile.settingsFile();
    QString softId;
    // The first pass runs on a new profile and the second on the one it left behind. Both must
    // satisfy the same checks.
    for (int start = 1; start <= 2; ++start) {
        // The second start must run the detection again, so that its end is seen here too.
        QSettings(settingsFile, QSettings::IniFormat).remove("latexFound");
        QProcess vellumora;
        vellumora.setProcessEnvironment(environment);
        vellumora.start(program, QStringList());
        QVERIFY(vellumora.waitForStarted());
        // The LaTeX detection writes the last start-up key; the program then opens its main
        // window and keeps running, so it is stopped once that key is there.
        QTRY_VERIFY_WITH_TIMEOUT(
            QSettings(settingsFile, QSettings::IniFormat).contains("latexFound") ||
                vellumora.state() == QProcess::NotRunning,
            60000);
        // The wait above also ends when the program quits by itself. That is accepted only as a
        // normal exit with code 0, so a crash during start-up fails here.
        if (vellumora.state() == QProcess::NotRunning) {
            QCOMPARE(vellumora.exitStatus(), QProcess::NormalExit);
            QCOMPARE(vellumora.exitCode(), 0);
        } else {
            // A killed program gets no chance to save anything, so the checks below rely on what
            // had already reached the disk. Waiting for its end makes sure that it no longer
            // writes while the files are read.
            vellumora.kill();
            QVERIFY(vellumora.waitForFinished(30000));
        }

        QSettings file(settingsFile, QSettings::IniFormat);
        checkDataFolder(profile.dataFolder(), file.value("commandDatabaseFilename").toString());
        if (QTest::currentTestFailed())
            return;
        checkStartUpKeys(file, language, dictionary);
        if (QTest::currentTestFailed())
            return;
        // The identifier has no predictable value, so the first start's one is remembered and the
        // second start must keep it.
        if (start == 1)
            softId = file.value("softId").toString();
        else
            QCOMPARE(file.value("softId").toString(), softId);
    }
}

// Supplies main() with an application object. The generated .moc file is included after it because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestConfigManager)
#include "tst_configmanager.moc"

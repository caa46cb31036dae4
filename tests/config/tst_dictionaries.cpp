/*
 * Checks how ConfigManager lists spelling dictionaries, keeps the words a user adds and switches
 * the interface language. init() gives each test a fresh program folder in a temporary directory
 * and points _config at it, so tests can fill, block or lock the dictionary folder without
 * touching the build. Words go in through addUserWord() and come back through userWords(); two
 * tests pass them on to Hunspell. The language tests write the "language" setting, call
 * applyTranslation() and look at the texts that result.
 */
#include <config/configmanager.h>
#include <online/dialogtexdownloadassistant.h>
#include <support/testfiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <hunspell/hunspell.hxx>

#include <memory>

namespace {

// The source texts of the interface are French, so this is itself the key looked up in the
// catalogues and must match the source string letter for letter. A lookup without an entry returns
// the key unchanged.
const QString TranslatedText = QStringLiteral("Redémarrer Vellumora");
const char *const TranslatedContext = "DialogTexDownloadAssistant";

// Asks the translators installed at this moment, so the answer changes with applyTranslation().
// translate() reads the key as UTF-8, hence toUtf8().
QString translated()
{
    return QCoreApplication::translate(TranslatedContext, TranslatedText.toUtf8().constData());
}

} // namespace

// Qt Test runs init() before and cleanup() after each test and each data row. Neither resets the
// language, so a test that depends on it has to call applyTranslation() itself.
class TestDictionaries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsDictionariesOfTheProgramFolder();
    void installedDictionaries();
    void userWordsAreAppendedAndReadBack();
    void userWordsOfAHandEditedFile();
    void unknownDictionaryNamesAreRefused_data();
    void unknownDictionaryNamesAreRefused();
    void userWordsGoToTheUserFolderWhenTheProgramFolderIsBlocked();
    void userWordsGoToTheUserFolderWhenTheProgramFolderIsReadOnly();
    void realDictionaryLearnsUserWords();
    void fixtureDictionaryLearnsUserWords();

    void languagesList();
    void switchingLanguage_data();
    void switchingLanguage();
    void lastChosenLanguageWins();

private:
    // Built from _program and not from _config, so it still names the temporary folder after
    // installedDictionaries() has pointed _config elsewhere. It must not be called once cleanup()
    // has reset _program.
    QString dictionaryFolder() const
    {
        return _program->path() + QStringLiteral("/data/dictionaries");
    }
    void copyDictionary(const QString &sourceFolder, const QString &name);

    ConfigManager _config;
    std::unique_ptr<QTemporaryDir> _program;
};

void TestDictionaries::initTestCase()
{
    // Test mode makes QStandardPaths hand out separate test locations. It has to be on before the
    // first init(), which deletes dataLocation() with its content.
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(ConfigManager::NoDictionaryEntry, QStringLiteral("No Dictionnary"));
}

void TestDictionaries::init()
{
    _program.reset(new QTemporaryDir);
    QVERIFY(_program->isValid());
    QVERIFY(QDir().mkpath(dictionaryFolder()));
    _config._applicationPath = _program->path();
    // userWords() also reads from this folder and applyTranslation() from the settings, so
    // leftovers of an earlier test would change the results.
    QDir(_config.dataLocation()).removeRecursively();
    QSettings().clear();
}

void TestDictionaries::cleanup()
{
    // The read-only test takes away the write permission of this folder, and files in such a
    // folder cannot be deleted. The permission must be back before _program removes the tree.
    // cleanup() also runs after a failed or skipped test.
    QFile::setPermissions(dictionaryFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    _program.reset();
    QDir(_config.dataLocation()).removeRecursively();
}

// QVERIFY2 returns only from this helper: after a failed copy the test is marked as failed, but
// its remaining lines still run. QFile::copy() does not overwrite, so a name can be copied only
// once per test.
void TestDictionaries::copyDictionary(const QString &sourceFolder, const QString &name)
{
    for (const char *suffix : {".aff", ".dic"}) {
        const QString file = name + QLatin1String(suffix);
        QVERIFY2(QFile::copy(sourceFolder + QLatin1Char('/') + file,
                             dictionaryFolder() + QLatin1Char('/') + file),
                 qPrintable(file));
    }
}

void TestDictionaries::listsDictionariesOfTheProgramFolder()
{
    QCOMPARE(_config.dictionaryPath(), _program->path() + QStringLiteral("/data/dictionaries/"));
    QCOMPARE(_config.dictionaryList(), QStringList{QStringLiteral("No Dictionnary")});

    // The result is sorted, with the entry for no dictionary last. en_GB is listed although it has
    // no .aff file, and "notes.dic.bak" is listed whole because the extension is cut only from the
    // end.
    for (const char *name :
         {"fr_FR.dic", "fr_FR.aff", "en_GB.dic", "notes.dic.bak", "readme.txt", "fr_FR.user-word"})
        writeFile(dictionaryFolder() + QLatin1Char('/') + QLatin1String(name), QByteArray());
    // A folder must not be listed, even with a matching name.
    QDir().mkpath(dictionaryFolder() + QStringLiteral("/folder.dic"));

    QCOMPARE(_config.dictionaryList(),
             QStringList({QStringLiteral("en_GB"), QStringLiteral("fr_FR"),
                          QStringLiteral("notes.dic.bak"), QStringLiteral("No Dictionnary")}));
}

void TestDictionaries::installedDictionaries()
{
    // The build copies the system's dictionaries beside the program.
    _config._applicationPath = QStringLiteral(VELLUMORA_BIN_DIR);
    const QStringList dictionaries = _config.dictionaryList();
    // The list only proves that the .dic file is there, so the .aff file is checked separately.
    for (const char *name : {"en_GB", "en_US", "fr_FR"}) {
        QVERIFY2(dictionaries.contains(QLatin1String(name)), name);
        QVERIFY(
            QFile::exists(_config.dictionaryPath() + QLatin1String(name) + QStringLiteral(".aff")));
    }
    QCOMPARE(dictionaries.last(), QStringLiteral("No Dictionnary"));
}

void TestDictionaries::userWordsAreAppendedAndReadBack()
{
    copyDictionary(QStringLiteral(VELLUMORA_TEST_DATA "/dictionaries"), QStringLiteral("tiny"));
    QCOMPARE(_config.userWords(QStringLiteral("tiny")), QStringList());

    QVERIFY(_config.addUserWord(QStringLiteral("tiny"), QStringLiteral("foo")));
    QVERIFY(_config.addUserWord(QStringLiteral("tiny"), QStringLiteral("bar")));
    QVERIFY(_config.addUserWord(QStringLiteral("tiny"), QStringLiteral("déjà vu")));
    // Each word is written with a space before it, so the file begins with one.
    QCOMPARE(readFile(_config.dictionaryPath() + QStringLiteral("tiny.user-word")),
             QStringLiteral(" foo bar déjà vu").toUtf8());
    // The space also separates words on reading: "déjà vu" went in with one call and comes back as
    // two entries, so three calls give four words.
    QCOMPARE(_config.userWords(QStringLiteral("tiny")),
             QStringList({QStringLiteral("foo"), QStringLiteral("bar"), QStringLiteral("déjà"),
                          QStringLiteral("vu")}));
    // While the program folder can be written, nothing is created in the user's data folder.
    QVERIFY(!QDir(_config.dataLocation() + QStringLiteral("/dictionaries")).exists());
}

void TestDictionaries::userWordsOfAHandEditedFile()
{
    copyDictionary(QStringLiteral(VELLUMORA_TEST_DATA "/dictionaries"), QStringLiteral("tiny"));
    QFile file(_config.dictionaryPath() + QStringLiteral("tiny.user-word"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Line feeds, a carriage return, a tab, double spaces and an empty line all separate words,
    // and a run of them gives no empty entries.
    file.write("first\nsecond\r\n\tthird  \n\n");
    file.close();
    QCOMPARE(
        _config.userWords(QStringLiteral("tiny")),
        QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

// Being in dictionaryList() is not enough to be accepted, as "No Dictionnary" shows.
// "../../escaped" climbs from data/dictionaries to the temporary program folder, so even a stray
// file stays inside the tree that cleanup() deletes.
void TestDictionaries::unknownDictionaryNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("not installed") << "de_DE";
    QTest::newRow("path outside the folder") << "../../escaped";
    QTest::newRow("no dictionary entry") << "No Dictionnary";
    QTest::newRow("empty") << "";
}

void TestDictionaries::unknownDictionaryNamesAreRefused()
{
    QFETCH(QString, name);
    copyDictionary(QStringLiteral(VELLUMORA_TEST_DATA "/dictionaries"), QStringLiteral("tiny"));
    // The word file exists beforehand, so a refusal cannot come from a file that is missing. If
    // the word were appended all the same, the comparison with an empty file below would show it.
    writeFile(dictionaryFolder() + QLatin1Char('/') + name + QStringLiteral(".user-word"),
              QByteArray());

    QVERIFY(!_config.addUserWord(name, QStringLiteral("word")));
    QCOMPARE(_config.userWords(name), QStringList());
    QCOMPARE(readFile(_config.dictionaryPath() + name + QStringLiteral(".user-word")),
             QByteArray());
    // A refused name must not be diverted to the user folder either, as happens with a valid name
    // when the program folder cannot be written.
    QVERIFY(!QDir(_config.dataLocation() + QStringLiteral("/dictionaries")).exists());
}

void TestDictionaries::userWordsGoToTheUserFolderWhenTheProgramFolderIsBlocked()
{
    copyDictionary(QStringLiteral(VELLUMORA_TEST_DATA "/dictionaries"), QStringLiteral("tiny"));
    // A folder in place of the word file cannot be opened for writing, not even by root.
    QVERIFY(QDir().mkpath(dictionaryFolder() + QStringLiteral("/tiny.user-word")));

    QVERIFY(_config.addUserWord(QStringLiteral("tiny"), QStringLiteral("kept")));
    QCOMPARE(readFile(_config.dataLocation() + QStringLiteral("/dictionaries/tiny.user-word")),
             QByteArray(" kept"));
    // Reading copes with the folder that stands in place of the word file and still returns the
    // words from the user folder.
    QCOMPARE(_config.userWords(QStringLiteral("tiny")), QStringList{QStringLiteral("kept")});
}

void TestDictionaries::userWordsGoToTheUserFolderWhenTheProgramFolderIsReadOnly()
{
    copyDictionary(QStringLiteral(VELLUMORA_TEST_DATA "/dictionaries"), QStringLiteral("tiny"));
    {
        // The inner scope closes the file, which writes out the buffered text before the
        // permissions change.
        QFile file(_config.dictionaryPath() + QStringLiteral("tiny.user-word"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(" earlier");
    }
    QVERIFY(QFile::setPermissions(_config.dictionaryPath() + QStringLiteral("tiny.user-word"),
                                  QFileDevice::ReadOwner));
    QVERIFY(
        QFile::setPermissions(dictionaryFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permission bits do not bind root, so the append is tried for real. Opening in this mode
    // leaves the content as it is.
    QFile probe(_config.dictionaryPath() + QStringLiteral("tiny.user-word"));
    if (probe.open(QIODevice::Append))
        QSKIP("This user may write read-only files (root)");

    QVERIFY(_config.addUserWord(QStringLiteral("tiny"), QStringLiteral("later")));
    // Words come from both places, those of the program folder first.
    QCOMPARE(_config.userWords(QStringLiteral("tiny")),
             QStringList({QStringLiteral("earlier"), QStringLiteral("later")}));
}

// Works on a copy, so the made-up word does not end up beside the dictionary in the build folder.
void TestDictionaries::realDictionaryLearnsUserWords()
{
    copyDictionary(QStringLiteral(VELLUMORA_BIN_DIR "/data/dictionaries"), QStringLiteral("en_US"));
    QVERIFY(_config.dictionaryList().contains(QStringLiteral("en_US")));
    // Hunspell takes file names as bytes, which encodeName() gives in the system's encoding. The
    // arrays stay in variables because constData() is used for two Hunspell objects.
    const QByteArray aff =
        QFile::encodeName(_config.dictionaryPath() + QStringLiteral("en_US.aff"));
    const QByteArray dic =
        QFile::encodeName(_config.dictionaryPath() + QStringLiteral("en_US.dic"));

    {
        // The made-up word has to be unknown at first, or the check at the end would prove
        // nothing.
        Hunspell hunspell(aff.constData(), dic.constData());
        QVERIFY(hunspell.spell(std::string("houses")));
        QVERIFY(!hunspell.spell(std::string("vellumorize")));
    }
    QVERIFY(_config.addUserWord(QStringLiteral("en_US"), QStringLiteral("vellumorize")));

    // A later session loads the dictionary and then the words the user added.
    Hunspell hunspell(aff.constData(), dic.constData());
    for (const QString &word : _config.userWords(QStringLiteral("en_US")))
        hunspell.add(word.toStdString());
    QVERIFY(hunspell.spell(std::string("vellumorize")));
    // One letter away from the added word: add() teaches just the spelling it was given.
    QVERIFY(!hunspell.spell(std::string("vellumorise")));
}

void TestDictionaries::fixtureDictionaryLearnsUserWords()
{
    copyDictionary(QStringLiteral(VELLUMORA_TEST_DATA "/dictionaries"), QStringLiteral("tiny"));
    const QByteArray aff = QFile::encodeName(_config.dictionaryPath() + QStringLiteral("tiny.aff"));
    const QByteArray dic = QFile::encodeName(_config.dictionaryPath() + QStringLiteral("tiny.dic"));
    QVERIFY(_config.addUserWord(QStringLiteral("tiny"), QStringLiteral("théière")));

    Hunspell hunspell(aff.constData(), dic.constData());
    // toStdString() gives UTF-8, and Hunspell expects words in the dictionary's own encoding, so
    // the accented words below can match only if that is UTF-8 too.
    QCOMPARE(QString::fromLatin1(hunspell.get_dic_encoding()), QStringLiteral("UTF-8"));
    QVERIFY(hunspell.spell(std::string("chats")));
    QVERIFY(hunspell.spell(QStringLiteral("été").toStdString()));
    // The word is in the word file already and still unknown, because Hunspell was given only the
    // .aff and .dic files. The caller has to pass the user's words on with add().
    QVERIFY(!hunspell.spell(QStringLiteral("théière").toStdString()));
    for (const QString &word : _config.userWords(QStringLiteral("tiny")))
        hunspell.add(word.toStdString());
    QVERIFY(hunspell.spell(QStringLiteral("théière").toStdString()));
}

void TestDictionaries::languagesList()
{
    QCOMPARE(_config.languagesList(),
             QStringList({QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                          QStringLiteral("ja"), QStringLiteral("vi"), QStringLiteral("zh")}));
    // These languages are offered although their catalogues hold just 16 bytes. A missing resource
    // would report size 0, so this also shows that the files are built in.
    for (const char *language : {"ja", "vi", "zh"}) {
        QFile catalogue(QStringLiteral(":/translations/vellumora_") + QLatin1String(language) +
                        QStringLiteral(".qm"));
        QCOMPARE(catalogue.size(), qint64(16));
    }
}

// "es_MX" is served by the Spanish catalogue, while "pt", which is not in languagesList(), gets
// English and not the French source. The "fr" row follows the Spanish one, so it passes only if
// the earlier catalogue has stopped answering.
void TestDictionaries::switchingLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("title");

    const QString sourceTitle = QStringLiteral("Assistant de Téléchargement LaTeX");
    QTest::newRow("English") << "en"
                             << "Restart Vellumora"
                             << "LaTeX Download Assistant";
    QTest::newRow("Spanish") << "es"
                             << "Reiniciar Vellumora"
                             << "Asistente de descarga de LaTeX";
    QTest::newRow("French keeps the source") << "fr" << TranslatedText << sourceTitle;
    QTest::newRow("Japanese catalogue is empty") << "ja" << TranslatedText << sourceTitle;
    QTest::newRow("unknown falls back to English") << "pt"
                                                   << "Restart Vellumora"
                                                   << "LaTeX Download Assistant";
    QTest::newRow("regional code") << "es_MX"
                                   << "Reiniciar Vellumora"
                                   << "Asistente de descarga de LaTeX";
}

void TestDictionaries::switchingLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QFETCH(QString, title);
    // applyTranslation() takes the language from the settings, so the value must be written first.
    QSettings().setValue(QStringLiteral("language"), language);
    _config.applyTranslation();
    QCOMPARE(translated(), expected);
    // A window built after the switch shows the texts of the new catalogue.
    DialogTexDownloadAssistant dialog;
    QCOMPARE(dialog.windowTitle(), title);
    // The button has the same source text as TranslatedText, so one expected value serves both
    // checks. It is found by object name; if that name changes in the dialog, findChild() returns
    // null here.
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_reboot"))->text(),
             expected);
}

void TestDictionaries::lastChosenLanguageWins()
{
    int languageChanges = 0;
    // Installed on the application object, the filter sees events for other objects in this thread
    // as well. Returning false lets each event go on to its receiver.
    struct Filter : QObject
    {
        int *count;
        explicit Filter(int *c)
            : count(c)
        {
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::LanguageChange)
                ++*count;
            return false;
        }
    } filter(&languageChanges);
    qApp->installEventFilter(&filter);

    QSettings().setValue(QStringLiteral("language"), QStringLiteral("en"));
    _config.applyTranslation();
    QCOMPARE(translated(), QStringLiteral("Restart Vellumora"));
    // No event loop runs between the two steps, so the change must have been announced during
    // applyTranslation() itself.
    QVERIFY(languageChanges > 0);

    // The English catalogue must not keep answering once the empty Japanese one is chosen.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("ja"));
    _config.applyTranslation();
    QCOMPARE(translated(), TranslatedText);

    QSettings().setValue(QStringLiteral("language"), QStringLiteral("es"));
    _config.applyTranslation();
    QCOMPARE(translated(), QStringLiteral("Reiniciar Vellumora"));
    // A failed comparison returns before this line; the filter is then detached when it is
    // destroyed.
    qApp->removeEventFilter(&filter);
}

// Creates the QApplication that the dialog in switchingLanguage() needs.
QTEST_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"

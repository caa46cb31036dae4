// Runs the real program in private profiles: single instance and forwarding, the update
// hand-over to the upgrader, and the session kept across a close and a new start. A driver
// library preloaded into the program acts on its window and reports what it saw.
#include <support/testfiles.h>
#include <support/testprofile.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {
const QString Program = QStringLiteral(VELLUMORA_BIN_DIR "/Vellumora");

// One user's folders, settings file and documents.
class Profile
{
public:
    Profile()
    {
        QDir().mkpath(_profile.filePath(QStringLiteral("docs")));
        _environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        _environment.remove(QStringLiteral("LD_PRELOAD"));
        // The interface's source texts are French: the French catalogue shows them unchanged.
        settings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
        // The version check at start-up goes to a closed local port, never to the network.
        settings().setValue(QStringLiteral("webService/baseAddress"),
                            QStringLiteral("https://127.0.0.1:9"));
    }

    QString settingsFile() const { return _profile.settingsFile(); }
    QSettings settings() const { return {settingsFile(), QSettings::IniFormat}; }
    QString dataFolder() const { return _profile.dataFolder(); }
    // Each driven process writes its own report, named after it.
    QString report(const QString &name = QStringLiteral("report")) const
    {
        return _profile.filePath(name + QStringLiteral(".json"));
    }
    QString path(const QString &name) const { return _profile.filePath("docs/" + name); }
    // The working folder of the programs started from now on.
    void setWorkingDirectory(const QString &folder) { _workingDirectory = folder; }
    // The error output of the programs started from now on is kept for the test to read.
    void setErrorsCaptured(bool captured) { _errorsCaptured = captured; }

    QString document(const QString &name, const QByteArray &text) const
    {
        writeFile(path(name), text);
        return path(name);
    }

    // The program, driven by the preloaded driver in `mode` (none when empty).
    std::unique_ptr<QProcess> start(const QStringList &arguments, const QString &mode = {},
                                    int tabs = -1, const QString &program = Program,
                                    const QString &reportName = QStringLiteral("report")) const
    {
        QFile::remove(report(reportName));
        QProcessEnvironment environment = _environment;
        if (!mode.isEmpty()) {
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELLUMORA_TEST_DRIVER));
            environment.insert(QStringLiteral("VELLUMORA_DRIVER_MODE"), mode);
            environment.insert(QStringLiteral("VELLUMORA_DRIVER_REPORT"), report(reportName));
            environment.insert(QStringLiteral("VELLUMORA_DRIVER_TABS"), QString::number(tabs));
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(_errorsCaptured ? QProcess::SeparateChannels
                                                       : QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        if (!_workingDirectory.isEmpty())
            process->setWorkingDirectory(_workingDirectory);
        process->start(program, arguments);
        return process;
    }

    // Runs the program to its end and returns its exit code (-1 when it crashed or hung).
    int run(const QStringList &arguments, const QString &mode = {}, int tabs = -1,
            const QString &program = Program) const
    {
        std::unique_ptr<QProcess> process = start(arguments, mode, tabs, program);
        if (!process->waitForFinished(60000)) {
            process->kill();
            process->waitForFinished();
            return -1;
        }
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }

    QJsonObject readReport(const QString &name = QStringLiteral("report")) const
    {
        QFile file(report(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QStringList tabFiles(const QString &name = QStringLiteral("report")) const
    {
        QStringList files;
        const QJsonArray tabs = readReport(name).value("tabs").toArray();
        for (const QJsonValue &tab : tabs)
            files << tab.toObject().value("file").toString();
        return files;
    }

private:
    TestProfile _profile;
    QString _workingDirectory;
    bool _errorsCaptured = false;
    QProcessEnvironment _environment = _profile.environment();
};

QStringList sessionKeys(const Profile &profile)
{
    QSettings settings = profile.settings();
    QStringList values;
    for (const char *key :
         {"openTabIndexWhenClosing", "openFilesWhenClosing", "openFileCursorPositionsWhenClosing",
          "openFilesWhenClosingPdfPosition", "openFilesWhenClosingPdfZoom"})
        values << settings.value(QLatin1String(key)).toString() +
                      settings.value(QLatin1String(key)).toStringList().join('|');
    return values;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartForwardsToTheFirst();
    void relativeNamesFromTheStartingFolder();
    void separateInstances_data();
    void separateInstances();
    void pendingUpdate_data();
    void pendingUpdate();
    void sessionAcrossStarts();
    void hostileMacroFiles();
    void specialFileRefused_data();
    void specialFileRefused();
};

void TestStartup::initTestCase()
{
    QVERIFY2(QFile::exists(Program), qPrintable(Program));
    QVERIFY(QFile::exists(QStringLiteral(VELLUMORA_TEST_DRIVER)));
}

void TestStartup::secondStartForwardsToTheFirst()
{
    Profile profile;
    profile.settings().setValue("openLastSessionAtStartup", false);
    const QString a = profile.document("a.tex", "A\n");
    const QString b = profile.document("b.tex", "B\n");
    std::unique_ptr<QProcess> first = profile.start({}, "watch");
    QTRY_VERIFY_WITH_TIMEOUT(!profile.readReport().isEmpty(), 30000);
    QCOMPARE(profile.tabFiles(), QStringList());

    // No file: nothing opens. Two files: both open in order and the second is current.
    QCOMPARE(profile.run({}), 0);
    QCOMPARE(profile.run({a, b}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(profile.tabFiles(), QStringList({a, b}), 10000);
    QTRY_COMPARE(profile.readReport().value("current").toInt(), 1);
    QCOMPARE(profile.readReport().value("title").toString(), QString("b.tex - vellumora"));

    // Eleven more files through one message: the ten newest are the recent files.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << profile.document(QStringLiteral("f%1.tex").arg(i), "F\n");
    QCOMPARE(profile.run(eleven), 0);
    QTRY_COMPARE_WITH_TIMEOUT(profile.tabFiles().count(), 13, 10000);
    QStringList newestFirst = eleven;
    std::reverse(newestFirst.begin(), newestFirst.end());
    QCOMPARE(profile.settings().value("lastFiles").toStringList(), newestFirst.mid(0, 10));

    QFile quit(profile.report() + ".quit");
    QVERIFY(quit.open(QIODevice::WriteOnly));
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
}

void TestStartup::relativeNamesFromTheStartingFolder()
{
    Profile profile;
    profile.settings().setValue("openLastSessionAtStartup", false);
    QVERIFY(QDir().mkpath(profile.path("sub")));
    const QString a = profile.document("a.tex", "A\n");
    // The same name in both folders: the running instance must not take its own folder's.
    profile.document("b.tex", "wrong B\n");
    const QString b = profile.document("sub/b.tex", "B\n");

    profile.setWorkingDirectory(profile.path(""));
    std::unique_ptr<QProcess> first = profile.start({"a.tex"}, "watch");
    QTRY_COMPARE_WITH_TIMEOUT(profile.tabFiles(), QStringList({a}), 30000);

    // A name that the starting folder does not hold opens nothing, not the running instance's.
    QVERIFY(QDir().mkpath(profile.path("empty")));
    profile.setWorkingDirectory(profile.path("empty"));
    QCOMPARE(profile.run({"b.tex"}), 0);
    profile.setWorkingDirectory(profile.path("sub"));
    QCOMPARE(profile.run({"b.tex"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(profile.tabFiles(), QStringList({a, b}), 10000);
    QCOMPARE(profile.settings().value("lastFiles").toStringList(), QStringList({b, a}));

    QFile quit(profile.report() + ".quit");
    QVERIFY(quit.open(QIODevice::WriteOnly));
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
}

void TestStartup::separateInstances_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("-n after a file") << QStringList{"a.tex", "-n", "b.tex"} << QStringList{"a.tex"};
    QTest::newRow("--new-window first") << QStringList{"--new-window", "a.tex"} << QStringList{};
}

void TestStartup::separateInstances()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, opened);
    Profile profile;
    profile.settings().setValue("openLastSessionAtStartup", false);
    profile.document("a.tex", "A\n");
    profile.document("b.tex", "B\n");
    for (QString &argument : arguments) {
        if (argument.endsWith(".tex"))
            argument = profile.path(argument);
    }
    for (QString &file : opened)
        file = profile.path(file);

    std::unique_ptr<QProcess> first = profile.start({}, "watch");
    QTRY_VERIFY_WITH_TIMEOUT(!profile.readReport().isEmpty(), 30000);

    // The separate instance shows its own window and opens only its first argument.
    std::unique_ptr<QProcess> second = profile.start(arguments, "inspect", -1, Program, "second");
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(profile.tabFiles("second"), opened);
    QCOMPARE(profile.tabFiles(), QStringList());

    QFile quit(profile.report() + ".quit");
    QVERIFY(quit.open(QIODevice::WriteOnly));
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
}

void TestStartup::pendingUpdate_data()
{
    QTest::addColumn<bool>("failedBefore");
    QTest::addColumn<bool>("upgraderPresent");
    QTest::newRow("update waiting") << false << true;
    QTest::newRow("upgrader log of a failed run") << true << true;
    // An upgrader that cannot start must not leave the user without an editor.
    QTest::newRow("no upgrader beside the program") << false << false;
}

void TestStartup::pendingUpdate()
{
    QFETCH(bool, failedBefore);
    QFETCH(bool, upgraderPresent);
    Profile profile;
    // The editor starts the upgrader beside its own program file: a copy of the program with
    // a stand-in upgrader that writes down its arguments.
    const QString folder = profile.path("program");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(Program, folder + "/Vellumora"));
    QFile stub(folder + "/vellumora_upgrade");
    QVERIFY(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/upgrader-arguments.part\"\n"
               "mv \"$(dirname \"$0\")/upgrader-arguments.part\" "
               "\"$(dirname \"$0\")/upgrader-arguments\"\n");
    stub.close();
    QVERIFY(stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner));
    if (!upgraderPresent)
        QVERIFY(stub.remove());
    QVERIFY(QDir().mkpath(profile.dataFolder()));
    const QString update = profile.dataFolder() + "/updateFiles.zip";
    QFile(update).open(QIODevice::WriteOnly);
    if (failedBefore)
        QFile(profile.dataFolder() + "/vellumora_upgrade.log").open(QIODevice::WriteOnly);

    QCOMPARE(profile.run({}, "inspect", -1, folder + "/Vellumora"), 0);
    const QString arguments = folder + "/upgrader-arguments";
    if (failedBefore || !upgraderPresent) {
        // No hand-over: the editor started as usual.
        QVERIFY(!profile.readReport().isEmpty());
        QTest::qWait(500);
        QVERIFY(!QFile::exists(arguments));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(arguments), 10000);
        QFile file(arguments);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(file.readAll()), update + "\n");
        QVERIFY2(profile.readReport().isEmpty(), "the main window was shown");
    }
}

void TestStartup::sessionAcrossStarts()
{
    Profile profile;
    const QByteArray text = "\\documentclass{article}\n\\begin{document}\nSome text here.\n"
                            "\\end{document}\n";
    const QStringList files{profile.document("one.tex", text), profile.document("two.tex", text),
                            profile.document("three.tex", text)};

    // One file on the command line, two forwarded by a second start, then edit and close.
    std::unique_ptr<QProcess> editing = profile.start({files.at(0)}, "edit", 3);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(profile.settingsFile()) &&
                                 profile.settings().value("lastFiles").toStringList().count() == 1,
                             30000);
    QCOMPARE(profile.run({files.at(1), files.at(2)}), 0);
    QVERIFY(editing->waitForFinished(60000));
    QCOMPARE(editing->exitStatus(), QProcess::NormalExit);
    QCOMPARE(editing->exitCode(), 0);

    const QJsonObject edited = profile.readReport();
    const QJsonArray prompts = edited.value("prompts").toArray();
    QCOMPARE(prompts.count(), 4);
    const QStringList names{"one", "two", "three"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject prompt = prompts.at(i).toObject();
        const QString namePart = i < 3 ? " \"" + names.at(i) + "\"" : QString();
        QCOMPARE(prompt.value("text").toString(),
                 "Le fichier" + namePart +
                     " a été modifié.\nVoullez-vous sauvegarder les changements?");
        QCOMPARE(prompt.value("yes").toString(),
                 i < 3 ? QString("Sauvegarder") : QString("Sauvegarder..."));
        QCOMPARE(prompt.value("no").toString(), QString("Ne pas sauvegarder"));
        QCOMPARE(prompt.value("cancel").toString(), QString("Annuler"));
    }
    QCOMPARE(edited.value("visibleAfterClose").toBool(), false);
    for (const QString &file : files) {
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), text);
    }

    // A new start shows the same documents with their cursors, PDF views and current tab.
    QCOMPARE(profile.run({}, "inspect"), 0);
    const QJsonObject restored = profile.readReport();
    const QJsonArray before = edited.value("tabs").toArray();
    const QJsonArray after = restored.value("tabs").toArray();
    QCOMPARE(after.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject was = before.at(i).toObject();
        const QJsonObject is = after.at(i).toObject();
        QCOMPARE(is.value("file").toString(), files.at(i));
        QCOMPARE(is.value("cursor").toInt(), 7 + 7 * i);
        QCOMPARE(is.value("cursor").toInt(), was.value("cursor").toInt());
        QCOMPARE(is.value("offsetX").toInt(), 3 * i);
        QCOMPARE(is.value("offsetY").toInt(), 100 * (i + 1));
        QCOMPARE(is.value("zoom").toDouble(), 1.0 + 0.25 * i);
        QCOMPARE(is.value("modified").toBool(), false);
    }
    QCOMPARE(restored.value("current").toInt(), 1);
    QCOMPARE(restored.value("title").toString(), QString("two.tex - vellumora"));

    // Cancelling the prompt of the second document: the first is closed, nothing is written.
    const QStringList keys = sessionKeys(profile);
    QCOMPARE(profile.run({}, "cancel", 3), 0);
    const QJsonObject cancelled = profile.readReport();
    QCOMPARE(cancelled.value("prompts").toArray().count(), 1);
    QVERIFY(cancelled.value("prompts").toArray().at(0).toObject().value("text").toString().contains(
        "\"two\""));
    QCOMPARE(cancelled.value("visible").toBool(), true);
    QCOMPARE(cancelled.value("tabs").toArray().count(), 2);
    QCOMPARE(sessionKeys(profile), keys);
}

// A macro file nested 50,000 levels deep overflowed the reader's stack, one expanding an entity to
// 2.5e9 characters exhausted the memory: the program now starts and names each file once.
void TestStartup::hostileMacroFiles()
{
    Profile profile;
    profile.settings().setValue("openLastSessionAtStartup", false);
    const QString folder = profile.dataFolder() + "/macros/";
    QVERIFY(QDir().mkpath(folder));
    const int count = 50000;
    const QString nested = folder + "nested.vellumora-macro";
    QVERIFY(writeFile(nested, "<macro>" + QByteArray("<a>").repeated(count) +
                                  QByteArray("</a>").repeated(count) + "</macro>"));
    const QString entity = folder + "entity.vellumora-macro";
    QVERIFY(writeFile(entity, "<!DOCTYPE macro [<!ENTITY e \"" + QByteArray(count, 'x') +
                                  "\">]><macro><description>" + QByteArray("&e;").repeated(count) +
                                  "</description></macro>"));

    profile.setErrorsCaptured(true);
    std::unique_ptr<QProcess> process = profile.start({}, "inspect");
    QVERIFY(process->waitForFinished(60000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    QVERIFY(!profile.readReport().isEmpty());
    const QString errors = QString::fromUtf8(process->readAllStandardError());
    for (const QString &file : {nested, entity}) {
        const QString warning = "Unable to read macro file  \"" + QDir::cleanPath(file) + "\"";
        QCOMPARE(errors.count(warning), 1);
    }
}

void TestStartup::specialFileRefused_data()
{
    // The named pipe, the name given to the program and how it reaches the program.
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("forwarded");
    QTest::newRow("pipe on the command line") << "pipe.tex"
                                              << "pipe.tex" << false;
    QTest::newRow("link to a pipe on the command line") << "pipe.tex"
                                                        << "link.tex" << false;
    QTest::newRow("pipe forwarded by a second start") << "pipe.tex"
                                                      << "pipe.tex" << true;
    // The question is answered "Load the autosave".
    QTest::newRow("pipe as the autosave copy") << "~doc.tex_autosave"
                                               << "doc.tex" << false;
}

void TestStartup::specialFileRefused()
{
    QFETCH(QString, pipe);
    QFETCH(QString, given);
    QFETCH(bool, forwarded);
    Profile profile;
    profile.settings().setValue("openLastSessionAtStartup", false);
    profile.document("doc.tex", "on disk\n");
    QCOMPARE(::mkfifo(QFile::encodeName(profile.path(pipe)).constData(), 0600), 0);
    QVERIFY(QFile::link(profile.path(pipe), profile.path("link.tex")));

    const QStringList arguments{profile.path(given)};
    std::unique_ptr<QProcess> first =
        profile.start(forwarded ? QStringList() : arguments, "prompts");
    QTRY_VERIFY_WITH_TIMEOUT(!profile.readReport().isEmpty(), 30000);
    if (forwarded)
        QCOMPARE(profile.run(arguments), 0);
    // A frozen program stops reporting: the message never arrives.
    // The message names the file refused: the name given, or the autosave copy.
    const QString named = pipe.startsWith('~') ? pipe : given;
    const QString message = "Le fichier " + profile.path(named) +
                            " ne peut pas être lu : ce n'est pas un fichier ordinaire";
    const auto refused = [&profile, &message] {
        const QJsonArray prompts = profile.readReport().value("prompts").toArray();
        for (const QJsonValue &prompt : prompts) {
            if (prompt.toObject().value("text").toString().endsWith(message))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(refused(), 30000);
    QCOMPARE(profile.tabFiles(), QStringList());
    QCOMPARE(profile.readReport().value("visible").toBool(), true);

    QFile quit(profile.report() + ".quit");
    QVERIFY(quit.open(QIODevice::WriteOnly));
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

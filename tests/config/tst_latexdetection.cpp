/*
 * Checks how ConfigManager finds pdflatex at start-up and how Platform searches folders for a TeX
 * installation. Detection tests lay out a folder tree, set the PATH and the stored
 * "builder/latexPath", and call detect(), which runs the start-up of ConfigManager::Instance. They
 * read the outcome from the settings, from the installer offers counted in _prompts and from the
 * debug output in debugLines. Search tests call the Platform functions directly on such trees.
 * PATH, working folder and installer prompt belong to the whole process, so a test that changes
 * them depends on their being put back.
 */
#include <config/configmanager.h>
#include <online/dialogtexdownloadassistant.h>
#include <platform/texsearch.h>

#include <QApplication>
#include <QTimer>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Global because a Qt message handler is a plain function without a context pointer. It is emptied
// before each run that is recorded.
QStringList debugLines;

// Drops everything but debug messages, so warnings given while it is installed do not reach the
// test output.
void collectDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        debugLines << message;
}

} // namespace

class TestLatexDetection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void realPdfLatexFound();
    void missingPdfLatexOffersInstaller();
    void missingPdfLatexShowsTheAssistant();
    void storedFolder_data();
    void storedFolder();
    void emptyStoredFolderSkipsSubfolders();
    void hungPdfLatexStopped();
    void programFilesNotSearchedHere();
    void miktexSearch_data();
    void miktexSearch();
    void texProgramFolder_data();
    void texProgramFolder();
    void storedFolderSearch_data();
    void storedFolderSearch();

private:
    void detect();
    void makeFolders(const QStringList &folders);
    void makePdfLatex(const QString &folder, const QByteArray &body);

    // PATH and working folder as they were before the first test.
    QByteArray _path;
    QString _workingFolder;
    std::unique_ptr<QTemporaryDir> _tree;
    // An existing folder without programs. Used as the PATH, it hides a pdflatex installed on the
    // machine.
    QString _emptyPath;
    int _prompts = 0;
};

void TestLatexDetection::initTestCase()
{
    _path = qgetenv("PATH");
    _workingFolder = QDir::currentPath();
    // Instance outlasts a single test, so the counter stays in place for the tests that follow.
    // Without it, a failed detection would open a modal dialog and wait for a user.
    ConfigManager::Instance.setLatexInstallerPrompt([this] { ++_prompts; });
}

void TestLatexDetection::init()
{
    qputenv("PATH", _path);
    QDir::setCurrent(_workingFolder);
    QSettings().clear();
    // Detection only: the other start-up steps have run before.
    QSettings().setValue(QStringLiteral("version_hex"), CURRENT_VERSION_HEX);
    _prompts = 0;
    _tree = std::make_unique<QTemporaryDir>();
    QVERIFY(_tree->isValid());
    _emptyPath = _tree->filePath(QStringLiteral("empty-path"));
    QVERIFY(QDir().mkpath(_emptyPath));
}

// Also runs after a failed test, so its changes do not reach the next one. The working folder has
// to leave the tree before the next init() deletes it.
void TestLatexDetection::cleanup()
{
    qputenv("PATH", _path);
    qunsetenv("PROGRAMFILES");
    QDir::setCurrent(_workingFolder);
}

// The message handler is swapped for the start-up only, so that messages from the checks are
// printed as usual. The settings are left alone: two calls in one test act like two starts of the
// program in a row.
void TestLatexDetection::detect()
{
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    ConfigManager::Instance.init(_tree->path());
    qInstallMessageHandler(previous);
}

// A failed QVERIFY leaves only the helper, and the calling test goes on; the same holds for
// makePdfLatex().
void TestLatexDetection::makeFolders(const QStringList &folders)
{
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(_tree->filePath(folder)));
}

// Makes an executable shell script with body as its only command. The file is closed first because
// Linux refuses to run a file that is still open for writing. Tests run it with a PATH without
// programs, so body has to keep to shell built-ins such as exit and kill, or to full paths.
void TestLatexDetection::makePdfLatex(const QString &folder, const QByteArray &body)
{
    makeFolders({folder});
    QFile script(_tree->filePath(folder + QStringLiteral("/pdflatex")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
}

// Needs a real pdflatex on the PATH of the machine. Found there, it leaves no folder in the
// settings.
void TestLatexDetection::realPdfLatexFound()
{
    detect();
    QSettings settings;
    QCOMPARE(settings.value("latexFound").toBool(), true);
    QVERIFY(!settings.contains("builder/latexPath"));
    QCOMPARE(_prompts, 0);

    // Once found, detection does not run again, even without LaTeX.
    qputenv("PATH", QFile::encodeName(_emptyPath));
    detect();
    QCOMPARE(_prompts, 0);
}

void TestLatexDetection::missingPdfLatexOffersInstaller()
{
    qputenv("PATH", QFile::encodeName(_emptyPath));
    detect();
    QCOMPARE(_prompts, 1);
    QVERIFY(!QSettings().value("latexFound").toBool());
    // The message is matched exactly, odd wording and trailing space included.
    QVERIFY2(debugLines.contains(QStringLiteral("latex not found ask for a the path ")),
             qPrintable(debugLines.join('|')));
    QVERIFY(!debugLines.contains(QStringLiteral("latex found")));
    // Not found: asked again at the next start.
    detect();
    QCOMPARE(_prompts, 2);
    QVERIFY(!QSettings().value("latexFound").toBool());
}

void TestLatexDetection::missingPdfLatexShowsTheAssistant()
{
    // Without a replacement prompt the detection runs the installer assistant itself, modally
    // and without a parent; closing it lets the start-up go on.
    ConfigManager::Instance.setLatexInstallerPrompt(nullptr);
    qputenv("PATH", QFile::encodeName(_emptyPath));
    QStringList shown;
    QTimer closer;
    closer.setInterval(50);
    // detect() blocks while the dialog is open, but the dialog's own event loop keeps the timer
    // firing, so it can be examined and closed from here. Another modal window is noted by its
    // class name and closed too, so the test fails and does not hang.
    connect(&closer, &QTimer::timeout, [&shown] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto *assistant = qobject_cast<DialogTexDownloadAssistant *>(modal);
        shown << (assistant ? QStringLiteral("assistant")
                            : QLatin1String(modal->metaObject()->className()));
        if (assistant && !assistant->parentWidget())
            shown << QStringLiteral("no parent");
        modal->close();
    });
    closer.start();
    detect();
    closer.stop();
    // Put back before the first check: a failing check returns at once, and later tests would then
    // open the real dialog.
    ConfigManager::Instance.setLatexInstallerPrompt([this] { ++_prompts; });

    QCOMPARE(shown, QStringList({QStringLiteral("assistant"), QStringLiteral("no parent")}));
    QVERIFY(!QSettings().value("latexFound").toBool());
    QVERIFY(debugLines.contains(QStringLiteral("latex not found ask for a the path ")));
}

// The setting is rewritten to the folder that holds the program: "texlive/2022" becomes
// "texlive/2022/bin/x86_64-linux". The last two rows show that pdflatex only has to start; an exit
// code of 1 or an end by a signal still counts as found.
void TestLatexDetection::storedFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("TeX Live tree") << "texlive/2022"
                                   << "texlive/2022/bin/x86_64-linux" << QByteArray("exit 0")
                                   << "texlive/2022/bin/x86_64-linux";
    QTest::newRow("bin subfolder") << "tex"
                                   << "tex/bin" << QByteArray("exit 0") << "tex/bin";
    QTest::newRow("program folder itself") << "tex/bin"
                                           << "tex/bin" << QByteArray("exit 0") << "tex/bin";
    QTest::newRow("exit code 1 counts as found") << "tex/bin"
                                                 << "tex/bin" << QByteArray("exit 1") << "tex/bin";
    // $$ is the process number of the shell itself, so the script ends by its own signal.
    QTest::newRow("crash counts as found") << "tex/bin"
                                           << "tex/bin" << QByteArray("kill -SEGV $$") << "tex/bin";
}

void TestLatexDetection::storedFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, programFolder);
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    makePdfLatex(programFolder, script);
    qputenv("PATH", QFile::encodeName(_emptyPath));
    // With no programs on the PATH, the stored folder is the only way to the script.
    QSettings().setValue("builder/latexPath", _tree->filePath(stored));

    detect();
    QSettings settings;
    QCOMPARE(settings.value("builder/latexPath").toString(), _tree->filePath(expected));
    QCOMPARE(settings.value("latexFound").toBool(), true);
    QCOMPARE(_prompts, 0);
    QVERIFY2(debugLines.contains(QStringLiteral("latex found")), qPrintable(debugLines.join('|')));
    // The folder is on the PATH of the program and of its child processes now.
    QVERIFY(QString::fromLocal8Bit(qgetenv("PATH")).split(':').contains(_tree->filePath(expected)));
}

void TestLatexDetection::emptyStoredFolderSkipsSubfolders()
{
    // A "bin" beside the working folder must not be taken for the LaTeX folder.
    makePdfLatex(QStringLiteral("bin"), "exit 0");
    // From here a relative "bin" would lead to the script just made, so detection would wrongly
    // succeed if the empty name were joined with a subfolder.
    QDir::setCurrent(_tree->path());
    qputenv("PATH", QFile::encodeName(_emptyPath));
    QSettings().setValue("builder/latexPath", QString());

    detect();
    QVERIFY2(debugLines.contains(QStringLiteral("latex not found ask for a the path ")),
             qPrintable(debugLines.join('|')));
    QSettings settings;
    QCOMPARE(settings.value("builder/latexPath").toString(), QString());
    QVERIFY(!settings.value("latexFound").toBool());
    QCOMPARE(_prompts, 1);
    // The PATH must not have gained an entry either; an empty one would stand for the working
    // folder.
    QCOMPARE(qgetenv("PATH"), QFile::encodeName(_emptyPath));
}

void TestLatexDetection::hungPdfLatexStopped()
{
    // exec puts sleep in the place of the shell, so stopping the process leaves no sleeping child
    // behind. The full path is needed because the PATH holds no programs.
    makePdfLatex(QStringLiteral("tex/bin"), "exec /bin/sleep 300");
    qputenv("PATH", QFile::encodeName(_emptyPath));
    QSettings().setValue("builder/latexPath", _tree->filePath("tex/bin"));
    QElapsedTimer timer;
    timer.start();
    detect();
    // Started, so LaTeX counts as found; the start-up goes on after the time limit.
    QVERIFY2(timer.elapsed() >= 29000, qPrintable(QString::number(timer.elapsed())));
    // The limit lies between 29 and 60 seconds, well short of the script's 300, so this test takes
    // about half a minute or more.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(QSettings().value("latexFound").toBool(), true);
    QCOMPARE(_prompts, 0);
}

void TestLatexDetection::programFilesNotSearchedHere()
{
    QCOMPARE(Platform::searchesProgramFiles(), false);
    // The same layout is accepted by findMiktexInProgramFiles() in miktexSearch(). Here it must
    // have no effect, even with PROGRAMFILES pointing at it.
    makePdfLatex(QStringLiteral("Program Files/MiKTeX 2.9/miktex/bin"), "exit 0");
    qputenv("PROGRAMFILES", QFile::encodeName(_tree->filePath("Program Files")));
    QCOMPARE(Platform::programFilesFolder(), QString());
    qputenv("PATH", QFile::encodeName(_emptyPath));
    detect();
    QVERIFY(!QSettings().contains("builder/latexPath"));
    QCOMPARE(_prompts, 1);
}

// notFoundLines is the number of debug lines expected. The first appears when the programs folder
// has no match, the second only when the later places fail as well: the drive root row has one
// line although its tree has no "Program Files (x86)". "Other" is there so that the programs
// folder itself exists.
void TestLatexDetection::miktexSearch_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("programFiles");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("notFoundLines");
    QTest::newRow("under the programs folder")
        << QStringList("C/Program Files/MiKTeX 2.9/miktex/bin") << "C/Program Files"
        << "C/Program Files/MiKTeX 2.9/miktex/bin" << 0;
    QTest::newRow("under Program Files (x86)")
        << QStringList({"C/Program Files/Other", "C/Program Files (x86)/MiKTeX 2.9/miktex/bin"})
        << "C/Program Files"
        << "C/Program Files (x86)/MiKTeX 2.9/miktex/bin" << 1;
    QTest::newRow("drive root without (x86)")
        << QStringList({"C/Program Files/Other", "C/MiKTeX/miktex/bin"}) << "C/Program Files"
        << "C/MiKTeX/miktex/bin" << 1;
    // Letter case does not matter in the folder name, and the "miktex" level above "bin" may be
    // absent.
    QTest::newRow("bin right under the MiKTeX folder")
        << QStringList("C/Program Files/miktex portable/bin") << "C/Program Files"
        << "C/Program Files/miktex portable/bin" << 0;
    QTest::newRow("no bin folder")
        << QStringList("C/Program Files/MiKTeX 2.9/miktex") << "C/Program Files"
        << "" << 2;
    QTest::newRow("no MiKTeX") << QStringList("C/Program Files/TeX") << "C/Program Files"
                               << "" << 2;
}

void TestLatexDetection::miktexSearch()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, programFiles);
    QFETCH(QString, expected);
    QFETCH(int, notFoundLines);
    makeFolders(folders);
    const QString programFilesPath = _tree->filePath(programFiles);
    debugLines.clear();
    // The search is called without detect(), so the handler is swapped here in the same way.
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    const QString found = Platform::findMiktexInProgramFiles(programFilesPath);
    qInstallMessageHandler(previous);
    QCOMPARE(found, expected.isEmpty() ? QString() : _tree->filePath(expected));
    // The lines are compared as written, with "/../" left in the second path and a different first
    // letter in each. For a count of 0, mid() gives an empty list, so a search that succeeds at
    // once has to be silent.
    const QStringList lines = {QStringLiteral("latex not found in ") + programFilesPath,
                               QStringLiteral("Latex not found in ") + programFilesPath +
                                   QStringLiteral("/../Program Files (x86)")};
    QCOMPARE(debugLines, lines.mid(0, notFoundLines));
}

// A subfolder is chosen only when it alone has pdflatex and bin itself has none. With two
// candidates, or with no programs at all, the answer is bin, so a result does not prove that
// pdflatex is there.
void TestLatexDetection::texProgramFolder_data()
{
    QTest::addColumn<QStringList>("programFolders");
    QTest::addColumn<QString>("expected");
    QTest::newRow("programs in bin") << QStringList({"bin", "bin/x86_64-linux"}) << "bin";
    QTest::newRow("one architecture") << QStringList("bin/x86_64-linux") << "bin/x86_64-linux";
    QTest::newRow("two architectures")
        << QStringList({"bin/x86_64-linux", "bin/aarch64-linux"}) << "bin";
    QTest::newRow("no programs") << QStringList() << "bin";
}

void TestLatexDetection::texProgramFolder()
{
    QFETCH(QStringList, programFolders);
    QFETCH(QString, expected);
    // Present in each row, so the search must look for the program and cannot just count
    // subfolders.
    makeFolders({QStringLiteral("bin/empty")});
    for (const QString &folder : programFolders)
        makePdfLatex(folder, "exit 0");
    QCOMPARE(Platform::texProgramFolder(_tree->filePath("bin")), _tree->filePath(expected));
}

// The system is an argument, so both sets of rules are checked wherever the tests run. With
// windows true, a MiKTeX folder is preferred to "bin", and "bin" is returned as it is. With false,
// MiKTeX is ignored and the search goes on from "bin" to the architecture folder.
void TestLatexDetection::storedFolderSearch_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("programFolders");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("expected");

    const QStringList miktex = {"tools/MiKTeX 2.9/miktex/bin"};
    QTest::newRow("windows: MiKTeX under the stored folder")
        << miktex << QStringList() << "tools" << true << "tools/MiKTeX 2.9/miktex/bin";
    QTest::newRow("linux: no MiKTeX search") << miktex << QStringList() << "tools" << false << "";
    // No pdflatex is put in "tools/bin" for these rows; that the folder exists is enough.
    const QStringList miktexAndBin = {"tools/MiKTeX 2.9/miktex/bin", "tools/bin"};
    QTest::newRow("windows: the MiKTeX folder wins over a bin beside it")
        << miktexAndBin << QStringList() << "tools" << true << "tools/MiKTeX 2.9/miktex/bin";
    QTest::newRow("linux: the bin subfolder")
        << miktexAndBin << QStringList() << "tools" << false << "tools/bin";
    const QStringList texlive = {"texlive/2014/bin/x86_64-linux"};
    const QStringList texlivePrograms = {"texlive/2014/bin/x86_64-linux"};
    QTest::newRow("windows: bin itself")
        << texlive << texlivePrograms << "texlive/2014" << true << "texlive/2014/bin";
    QTest::newRow("linux: the architecture folder")
        << texlive << texlivePrograms << "texlive/2014" << false << "texlive/2014/bin/x86_64-linux";
    QTest::newRow("windows: nothing found")
        << QStringList("tex/doc") << QStringList() << "tex" << true << "";
    QTest::newRow("missing folder") << QStringList() << QStringList() << "gone" << false << "";
    QTest::newRow("empty name, windows") << QStringList("bin") << QStringList() << "" << true << "";
    QTest::newRow("empty name, linux") << QStringList("bin") << QStringList() << "" << false << "";
}

void TestLatexDetection::storedFolderSearch()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, programFolders);
    QFETCH(QString, stored);
    QFETCH(bool, windows);
    QFETCH(QString, expected);
    makeFolders(folders);
    for (const QString &folder : programFolders)
        makePdfLatex(folder, "exit 0");
    // A "bin" in the working folder must never be taken for an empty stored name.
    QDir::setCurrent(_tree->path());
    // filePath() with an empty name would give the tree itself, so an empty stored name is passed
    // as QString().
    const QString found = Platform::searchStoredTexFolderFor(
        stored.isEmpty() ? QString() : _tree->filePath(stored), windows);
    QCOMPARE(found, expected.isEmpty() ? QString() : _tree->filePath(expected));
}

// Creates the QApplication that the modal assistant needs.
QTEST_MAIN(TestLatexDetection)
#include "tst_latexdetection.moc"

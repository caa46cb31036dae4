/*
 * Tests the reading of Subversion diffs at three levels: the parser on bytes, the helper on files
 * in a working copy, and an opened document that should show the marks. One repository and one
 * checkout in a temporary folder serve the whole run, so a test commits a file, edits it
 * afterwards and compares the reported one-based line numbers. Some tests put a shell script in
 * place of the client or take the client off PATH. PATH, the current folder and the "svn" settings
 * belong to the whole process, so init and cleanup reset them around the tests.
 */
#include <document/svnhelper.h>

#include <app/filemanager.h>
#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <editor/textdocument.h>
#include <support/testfiles.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace {

// QTest compares this with the complete warning text. A registered message that never arrives also
// fails the test, so the wording must match what the parser prints.
const char WrongFormat[] = "Wrong diff output. Expecting unified format";
// An upper limit in milliseconds: the waits end as soon as their condition holds, so a large value
// costs time only on failure.
const int ClientTimeoutMs = 20000;

// "l1\n" up to "l<count>\n".
QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "l" + QByteArray::number(i) + '\n';
    return text;
}

// Works on its own copy, so the caller's array stays as it was. All matches are replaced; the "\n"
// in the callers' patterns keeps "l2\n" from matching inside "l20\n".
QByteArray replaced(QByteArray text, const QByteArray &before, const QByteArray &after)
{
    return text.replace(before, after);
}

// A header as the client prints it before the hunks.
const char DiffHeader[] = "Index: a.tex\n"
                          "===================================================================\n"
                          "--- a.tex\t(revision 1)\n"
                          "+++ a.tex\t(working copy)\n";

} // namespace

// QTest calls the private slots in the order declared here. A slot ending in "_data" fills the
// table for the slot of the same name, and init and cleanup surround each row, not just each
// function.
class TestSvnHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void arguments();
    void parseUnifiedDiff_data();
    void parseUnifiedDiff();
    void workingCopy_data();
    void workingCopy();
    void configuredDiffProgramIsNotRun();
    void nameLikeAnOption();
    void emptyName();
    void nothingReported_data();
    void nothingReported();
    void fakeClient_data();
    void fakeClient();
    void folderFromSettings();
    void openingMarksUncommittedLines();

private:
    bool run(const QString &program, const QStringList &arguments, const QString &folder);
    // Leaves the file committed and unmodified. The name must be new to the working copy, because
    // "svn add" fails for a file that is already versioned.
    bool commit(const QString &name, const QByteArray &content);
    // Runs a helper on the file; the lines it reported, or false when it ended without report.
    bool runHelper(const QString &filename, QList<int> *lines);

    QTemporaryDir _dir;
    // The folder name holds a blank, so paths below it also show that arguments are passed on
    // unsplit.
    QString _workingCopy;
    // PATH as it was before the first test; cleanup puts it back.
    QByteArray _path;
    // Found while PATH is still intact, for the test that hides the client and names its folder in
    // the settings.
    QString _svnFolder;
};

bool TestSvnHelper::run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // With the channels merged, the warning below also shows what the client wrote to its error
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait also returns false when the program could not be started.
    if (!process.waitForFinished(ClientTimeoutMs) || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << process.readAll();
        return false;
    }
    return true;
}

bool TestSvnHelper::commit(const QString &name, const QByteArray &content)
{
    // The trailing "@" keeps a name holding "@" from being read as a peg revision.
    return writeFile(_workingCopy + QLatin1Char('/') + name, content) &&
           run(QStringLiteral("svn"), {"add", "-q", "--", name + QLatin1Char('@')}, _workingCopy) &&
           run(QStringLiteral("svn"), {"commit", "-q", "-m", "commit " + name}, _workingCopy);
}

bool TestSvnHelper::runHelper(const QString &filename, QList<int> *lines)
{
    // The pointer turns null when the helper is destroyed. That is the one end common to a helper
    // that reports and one that stays silent, so the wait is for it and not for the signal.
    QPointer<SvnHelper> helper = new SvnHelper(filename);
    QSignalSpy spy(helper.data(), &SvnHelper::uncommittedLines);
    // The helper deletes itself whether it reports or not.
    [&]() { QTRY_VERIFY_WITH_TIMEOUT(helper.isNull(), ClientTimeoutMs); }();
    // On a timeout the QTRY macro returns from the lambda alone, so the failure has to be picked
    // up here. In both cases *lines is left untouched.
    if (QTest::currentTestFailed() || spy.isEmpty())
        return false;
    // A second report makes the result false as well, though *lines then holds the first one.
    if (spy.count() != 1)
        qWarning() << "reported" << spy.count() << "times";
    *lines = spy.first().first().value<QList<int>>();
    return spy.count() == 1;
}

void TestSvnHelper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(_dir.isValid());
    _svnFolder = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("svn"))).absolutePath();
    QVERIFY2(!_svnFolder.isEmpty(), "the Subversion client is needed");
    const QString repository = _dir.filePath(QStringLiteral("repository"));
    _workingCopy = _dir.filePath(QStringLiteral("working copy"));
    QVERIFY(run(QStringLiteral("svnadmin"), {"create", repository}, _dir.path()));
    // The checkout goes through a file URL, so no server is needed, but the repository must have
    // been created first.
    QVERIFY(run(QStringLiteral("svn"),
                {"checkout", "-q", QUrl::fromLocalFile(repository).toString(), _workingCopy},
                _dir.path()));
    _path = qgetenv("PATH");
}

void TestSvnHelper::init()
{
    // Removing the group name deletes the keys below it, here "svn/path" and "svn/enable", so a
    // test starts without the values set by the one before.
    QSettings().remove(QStringLiteral("svn"));
}

void TestSvnHelper::cleanup()
{
    // The helper appends the configured folder to this process's PATH.
    qputenv("PATH", _path);
    QDir::setCurrent(_dir.path());
}

void TestSvnHelper::arguments()
{
    // A name that looks like an option comes after "--".
    QCOMPARE(SvnHelper::diffArguments(QStringLiteral("-r")),
             QStringList({"diff", "--internal-diff", "-x", "--ignore-eol-style", "-r", "BASE",
                          "--non-interactive", "--", "-r"}));
}

// "lines" holds line numbers in the new text, which is the side after "+" in a hunk header;
// "valid" is the parser's return value.
void TestSvnHelper::parseUnifiedDiff_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("lines");

    const QByteArray header(DiffHeader);
    QTest::newRow("no output") << QByteArray() << true << QList<int>();
    // The new side starts at 7, the context takes 7, 8 and 9, the removed line takes no number,
    // and "changed" becomes 10.
    QTest::newRow("changed line in context")
        << header + "@@ -7,7 +7,7 @@\n l7\n l8\n l9\n-l10\n+changed\n l11\n l12\n l13\n"
        << true << QList<int>({10});
    // Counting restarts from each header: "new" is 2 in the first hunk; in the second, "l20" is
    // 21, so "x" and "y" are 22 and 23.
    QTest::newRow("two hunks") << header + "@@ -1,4 +1,5 @@\n l1\n+new\n l2\n l3\n l4\n"
                                           "@@ -20,3 +21,4 @@\n l20\n-l21\n+x\n+y\n l22\n"
                               << true << QList<int>({2, 22, 23});
    QTest::newRow("removed lines only") << header + "@@ -1,3 +1,1 @@\n-l1\n-l2\n l3\n"
                                        << true << QList<int>();
    // A "\r\n" must count as one line end. Counted as two, it would use up the hunk's lines too
    // early.
    QTest::newRow("crlf line ends")
        << QByteArray(header).replace('\n', "\r\n") + "@@ -1,2 +1,2 @@\r\n l1\r\n-l2\r\n+x\r\n"
        << true << QList<int>({2});
    // The header ends its lines with "\n" while the body has a lone "\r", so both kinds must be
    // recognised within one output.
    QTest::newRow("old Mac line ends in the body")
        << header + "@@ -1,4 +1,4 @@\n a\r-b\r+B\r c\r d\r" << true << QList<int>({2});
    // Once the two old and two new lines are read, the backslash line ends the reading, so the
    // junk after it is not taken for a broken header.
    QTest::newRow("backslash line after the last hunk")
        << header + "@@ -1,2 +1,2 @@\n l1\n-l2\n+x\n\\ No newline at end of file\n@@ junk\n"
        << true << QList<int>({2});
    // The backslash line belongs to neither side and must not advance the count: "x" is 1 and "y"
    // is 2.
    QTest::newRow("backslash line inside a hunk")
        << header + "@@ -1,2 +1,2 @@\n-l1\n\\ No newline at end of file\n+x\n+y\n"
                    "\\ No newline at end of file\n"
        << true << QList<int>({1, 2});
    QTest::newRow("count omitted for one line") << header + "@@ -1 +1 @@\n-only\n+other\n"
                                                << true << QList<int>({1});
    QTest::newRow("new one-line file") << header + "@@ -0,0 +1 @@\n+only\n"
                                       << true << QList<int>({1});
    QTest::newRow("empty context line") << header + "@@ -1,4 +1,4 @@\n l1\n\n l3\n-l4\n+x\n"
                                        << true << QList<int>({4});
    QTest::newRow("property changes after the hunks")
        << header + "@@ -1,1 +1,2 @@\n l1\n+x\n\nProperty changes on: a.tex\n"
                    "___________________________________________________________________\n"
                    "Added: my:prop\n## -0,0 +1 ##\n+v\n\\ No newline at end of property\n"
        << true << QList<int>({2});
    QTest::newRow("property changes only")
        << header + "\nProperty changes on: a.tex\n"
                    "___________________________________________________________________\n"
                    "Added: my:prop\n## -0,0 +1 ##\n+v\n"
        << true << QList<int>();
    // Lines past the largest line number are in no document.
    QTest::newRow("hunk at the largest line number")
        << header + "@@ -2147483646,1 +2147483647,3 @@\n+a\n l\n+b\n"
        << true << QList<int>({2147483647});
    // 4294967297 is 2 to the power of 32 plus 1. Cut to 32 bits it would become 1 and mark the
    // first line, so the row expects no lines, yet a valid diff.
    QTest::newRow("hunk past the largest line number") << header + "@@ -1,1 +4294967297,1 @@\n+a\n"
                                                       << true << QList<int>();
    QTest::newRow("hunk header without ranges") << header + "@@ +1 @@\n+x\n"
                                                << false << QList<int>();
    // Unlike the junk after a backslash line, this header directly follows a filled hunk and makes
    // the whole output invalid.
    QTest::newRow("second header broken")
        << header + "@@ -1,1 +1,2 @@\n l1\n+x\n@@ -a,1 +b,1 @@\n+y\n"
        << false << QList<int>({2});
    // Five lines are one more than the header has, so there is still text at the place where a
    // hunk should begin.
    QTest::newRow("not a diff") << QByteArray("one\ntwo\nthree\nfour\nfive\n") << false
                                << QList<int>();
}

void TestSvnHelper::parseUnifiedDiff()
{
    QFETCH(QByteArray, output);
    QFETCH(bool, valid);
    QFETCH(QList<int>, lines);
    // Must be registered before the call that prints it, and not for valid rows, where its absence
    // would fail the test.
    if (!valid)
        QTest::ignoreMessage(QtWarningMsg, WrongFormat);
    QList<int> found;
    QCOMPARE(SvnHelper::parseUnifiedDiff(output, &found), valid);
    // Lines before a broken header are collected; the helper then reports nothing.
    QCOMPARE(found, lines);
}

// The rows share one working copy, so each needs a file name of its own.
void TestSvnHelper::workingCopy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("committed");
    QTest::addColumn<QByteArray>("working");
    QTest::addColumn<QList<int>>("lines");

    const QByteArray thirteen = numberedLines(13);
    const QByteArray thirty = numberedLines(30);
    QTest::newRow("unchanged") << "unchanged.tex" << thirteen << thirteen << QList<int>();
    QTest::newRow("line 10 changed, hunk from line 7")
        << "changed.tex" << thirteen << replaced(thirteen, "l10\n", "changed\n")
        << QList<int>({10});
    QTest::newRow("lines appended") << "appended.tex" << thirteen << thirteen + "x\ny\n"
                                    << QList<int>({14, 15});
    QTest::newRow("lines inserted")
        << "inserted.tex" << thirteen << replaced(thirteen, "l5\n", "l5\nx\ny\n")
        << QList<int>({6, 7});
    QTest::newRow("line removed") << "removed.tex" << thirteen << replaced(thirteen, "l5\n", "")
                                  << QList<int>();
    QTest::newRow("two hunks") << "twohunks.tex" << thirty
                               << replaced(replaced(thirty, "l3\n", "x\n"), "l25\n", "y\nz\n")
                               << QList<int>({3, 25, 26});
    QTest::newRow("one-line file")
        << "one.tex" << QByteArray("only\n") << QByteArray("other\n") << QList<int>({1});
    // The client adds a backslash line for the missing line end, which must not be counted.
    QTest::newRow("last line without line end")
        << "noeol.tex" << thirteen << replaced(thirteen, "l13\n", "l13 changed")
        << QList<int>({13});
    QTest::newRow("old Mac line ends")
        << "mac.tex" << QByteArray("a\rb\rc\rd\r") << QByteArray("a\rB\rc\rd\r") << QList<int>({2});
    // Byte for byte all three lines differ; the expected empty list depends on --ignore-eol-style.
    QTest::newRow("line ends only") << "lineends.tex" << QByteArray("a\r\nb\r\nc\r\n")
                                    << QByteArray("a\nb\nc\n") << QList<int>();
    QTest::newRow("empty lines around the change")
        << "empty.tex" << QByteArray("a\n\nb\n\nc\n\nd\n") << QByteArray("a\n\nb\n\nC\n\nd\n")
        << QList<int>({5});
    QTest::newRow("name with blanks") << "with blanks.tex" << thirteen << thirteen + "x\n"
                                      << QList<int>({14});
    // Unescaped, the client would take "1.tex" for a peg revision of a file "b".
    QTest::newRow("name with at sign") << "b@1.tex" << thirteen << thirteen + "x\n"
                                       << QList<int>({14});
}

void TestSvnHelper::workingCopy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, committed);
    QFETCH(QByteArray, working);
    QFETCH(QList<int>, lines);
    QVERIFY(commit(name, committed));
    const QString path = _workingCopy + QLatin1Char('/') + name;
    // Written after the commit, so that the difference to the committed text is exactly what the
    // row describes.
    QVERIFY(writeFile(path, working));
    QList<int> found;
    QVERIFY(runHelper(path, &found));
    QCOMPARE(found, lines);
}

void TestSvnHelper::configuredDiffProgramIsNotRun()
{
    // A diff-cmd in the user's configuration would start another program for every document.
    const QString marker = _dir.filePath(QStringLiteral("diff-cmd-ran"));
    const QString script = _dir.filePath(QStringLiteral("diff-cmd.sh"));
    // If the client ran this script, the marker file would appear and the script would print no
    // diff.
    QVERIFY(writeFile(script, "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString configFolder = QDir::homePath() + QStringLiteral("/.subversion");
    QVERIFY(QDir().mkpath(configFolder));
    const QString config = configFolder + QStringLiteral("/config");
    // QFile::rename does not overwrite, so a leftover copy would keep the present configuration
    // from being moved aside.
    QFile::remove(config + QStringLiteral(".kept"));
    QFile::rename(config, config + QStringLiteral(".kept"));
    // The guard also runs when a failing QVERIFY leaves the function early, so the home folder
    // gets its configuration back. If there was none before, the second rename does nothing.
    const auto restore = qScopeGuard([config] {
        QFile::remove(config);
        QFile::rename(config + QStringLiteral(".kept"), config);
    });
    QVERIFY(writeFile(config, "[helpers]\ndiff-cmd = " + QFile::encodeName(script) + "\n"));

    QVERIFY(commit(QStringLiteral("configured.tex"), numberedLines(13)));
    const QString path = _workingCopy + QStringLiteral("/configured.tex");
    QVERIFY(writeFile(path, numberedLines(13) + "x\n"));
    QList<int> found;
    QVERIFY(runHelper(path, &found));
    QCOMPARE(found, QList<int>({14}));
    // The reported line shows that a diff was made, the absent marker that the configured program
    // had no part in it.
    QVERIFY(!QFile::exists(marker));
}

void TestSvnHelper::nameLikeAnOption()
{
    // Given relative to the working folder, the name would otherwise be read as options.
    const QString name = QStringLiteral("-r1");
    QVERIFY(commit(name, "a\n"));
    QVERIFY(writeFile(_workingCopy + QLatin1Char('/') + name, "a\nb\n"));
    // An absolute path would begin with "/" and could not be mistaken for an option; only a
    // relative name tests this.
    QVERIFY(QDir::setCurrent(_workingCopy));
    QList<int> found;
    QVERIFY(runHelper(name, &found));
    QCOMPARE(found, QList<int>({2}));
}

void TestSvnHelper::emptyName()
{
    // Run in a working copy with a change, the client would compare the whole folder.
    QVERIFY(commit(QStringLiteral("folder.tex"), "a\n"));
    QVERIFY(writeFile(_workingCopy + QStringLiteral("/folder.tex"), "a\nb\n"));
    QVERIFY(QDir::setCurrent(_workingCopy));
    QList<int> found;
    QVERIFY(!runHelper(QString(), &found));
    // runHelper also returns false on a timeout. This tells a helper that ended silently from one
    // that never ended.
    QVERIFY(!QTest::currentTestFailed());
}

void TestSvnHelper::nothingReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inWorkingCopy");
    QTest::addColumn<bool>("clientOnPath");

    QTest::newRow("outside any working copy") << "outside.tex" << false << true;
    QTest::newRow("unversioned file") << "unversioned.tex" << true << true;
    QTest::newRow("missing file") << "missing" << true << true;
    QTest::newRow("no client") << "noclient.tex" << true << false;
}

void TestSvnHelper::nothingReported()
{
    QFETCH(QString, name);
    QFETCH(bool, inWorkingCopy);
    QFETCH(bool, clientOnPath);
    const QString path = (inWorkingCopy ? _workingCopy : _dir.path()) + QLatin1Char('/') + name;
    // The row is recognised by its name: its file must not exist.
    if (name != QLatin1String("missing"))
        QVERIFY(writeFile(path, "a\nb\n"));
    // The commit needs the client, so PATH is changed last. The edit leaves a true difference, so
    // that silence can only come from the missing client.
    if (!clientOnPath) {
        QVERIFY(commit(name, "a\n"));
        QVERIFY(writeFile(path, "a\nb\n"));
        qputenv("PATH", QFile::encodeName(_dir.filePath(QStringLiteral("nowhere"))));
    }
    QList<int> found;
    QVERIFY(!runHelper(path, &found));
    QVERIFY(!QTest::currentTestFailed());
}

void TestSvnHelper::fakeClient_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QList<int>>("lines");

    const QByteArray hunk = QByteArray(DiffHeader) + "@@ -1,1 +1,2 @@\n l1\n+x\n";
    QTest::newRow("diff") << hunk << 0 << true << QList<int>({2});
    // The output is that of the row above, so the exit code alone decides. Diff programs often
    // return 1 for "differences found", but here it counts as an error.
    QTest::newRow("error code 1") << hunk << 1 << false << QList<int>();
    QTest::newRow("other error code") << hunk << 2 << false << QList<int>();
    // The exit code is 0, so this row gets as far as the parser and fails on the older "1c1"
    // notation after a proper header.
    QTest::newRow("not a unified diff") << QByteArray(DiffHeader) + "1c1\n< a\n---\n> b\n"
                                        << 0 << false << QList<int>();
}

void TestSvnHelper::fakeClient()
{
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);
    QFETCH(bool, reported);
    QFETCH(QList<int>, lines);
    // A client that prints the row's output: the helper's reading of its end and its text.
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath(QStringLiteral("output")), output));
    // Printing from a file spares the script any quoting of the diff text, and the arguments given
    // to it are ignored.
    const QByteArray script = "#!/bin/sh\ncat \"" + QFile::encodeName(folder.path()) +
                              "/output\"\nexit " + QByteArray::number(exitCode) + "\n";
    const QString client = folder.filePath(QStringLiteral("svn"));
    QVERIFY(writeFile(client, script));
    QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The stand-in comes before the real client.
    qputenv("PATH", QFile::encodeName(folder.path()) + ":/usr/bin:/bin");
    // Rows with another exit code are not expected to print the warning, and registering it for
    // them would fail the test.
    if (exitCode == 0 && !reported)
        QTest::ignoreMessage(QtWarningMsg, WrongFormat);
    QList<int> found;
    // The file a.tex is never created, because the script does not look at it.
    QCOMPARE(runHelper(folder.filePath(QStringLiteral("a.tex")), &found), reported);
    QCOMPARE(found, lines);
}

void TestSvnHelper::folderFromSettings()
{
    QVERIFY(commit(QStringLiteral("settings.tex"), "a\n"));
    const QString path = _workingCopy + QStringLiteral("/settings.tex");
    QVERIFY(writeFile(path, "a\nb\n"));
    const QByteArray nowhere = QFile::encodeName(_dir.filePath(QStringLiteral("nowhere")));
    qputenv("PATH", nowhere);
    // PATH now leads to no client, so a report can only come through this setting.
    QSettings().setValue(QStringLiteral("svn/path"), _svnFolder);
    QList<int> found;
    QVERIFY(runHelper(path, &found));
    QCOMPARE(found, QList<int>({2}));
    // The folder is appended once, after the existing entries.
    QVERIFY(runHelper(path, &found));
    // After two runs PATH must hold "nowhere" and the client's folder once each; a second append
    // would show up here as a third entry.
    QCOMPARE(QFile::decodeName(qgetenv("PATH")),
             QFile::decodeName(nowhere) + QDir::listSeparator() + _svnFolder);
}

void TestSvnHelper::openingMarksUncommittedLines()
{
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();

    const QByteArray thirteen = numberedLines(13);
    QVERIFY(commit(QStringLiteral("opened.tex"), thirteen));
    const QString path = _workingCopy + QStringLiteral("/opened.tex");
    QVERIFY(writeFile(path, replaced(replaced(thirteen, "l2\n", "x\n"), "l10\n", "y\n")));

    // The setting changes between the two calls of open, so the test expects each file to keep to
    // the value in force when it was opened.
    QSettings().setValue(QStringLiteral("svn/enable"), false);
    QScopedPointer<WidgetFile> disabled(new WidgetFile(nullptr));
    QVERIFY(disabled->open(path));
    QSettings().setValue(QStringLiteral("svn/enable"), true);
    QScopedPointer<WidgetFile> enabled(new WidgetFile(nullptr));
    QVERIFY(enabled->open(path));

    auto markedLines = [](TextDocument *document) {
        QList<int> lines;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // A marked block carries the bitwise complement of the saved revision, for example -6
            // for 5. The complement of a number from 0 up is negative, so it cannot equal an
            // ordinary revision. Block numbers start at 0, hence the 1 added.
            if (block.revision() == ~document->savedRevision())
                lines << block.blockNumber() + 1;
        }
        return lines;
    };
    // The marks arrive some time after open returns, so they are polled for.
    QTRY_COMPARE_WITH_TIMEOUT(markedLines(enabled->textDocument()), QList<int>({2, 10}),
                              ClientTimeoutMs);
    // Both started together; the one that ran no client has no marks.
    QTest::qWait(100);
    // Missing marks cannot be waited for, so this is checked after the other document has received
    // its own.
    QCOMPARE(markedLines(disabled->textDocument()), QList<int>());
}

QTEST_MAIN(TestSvnHelper)
#include "tst_svnhelper.moc"

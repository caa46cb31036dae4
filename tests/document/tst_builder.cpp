/*
 * Runs Builder through whole command chains and checks three things: which programs were started
 * with which arguments, the order of the signals, and the text of the log. A test gets a new
 * temporary folder with a File and its Builder, puts settings and behaviour files in place,
 * attaches a spy, starts a chain and lets the event loop run until a signal or a report comes.
 * Small shell scripts put first in PATH write their calls to calls.txt in the working folder, so
 * that file tells what really ran. The tests that call requireTeX() go back to the system PATH and
 * use the installed programs. A few tests need no process and feed Builder's static functions or
 * TexOutputMender directly.
 */
#include <document/builder.h>
#include <document/file.h>
#include <document/latexoutputfilter.h>
#include <document/texoutputmender.h>

#include <config/configmanager.h>
#include <support/testfiles.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A stand-in for every TeX program: it appends its name and arguments to calls.txt in its
// working folder, then behaves as the files beside it say: <name>.sleep makes it wait to be
// killed, <name>.stdin makes it read its input first, <name>.out is what it prints (else
// "output of <name>") and <name>.exit its exit code.
const char FakeTool[] = R"sh(#!/bin/sh
name=${0##*/}
{ printf '%s' "$name"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >> calls.txt
[ -f "$name.sleep" ] && exec sleep 30
[ -f "$name.stdin" ] && { read line; echo "input ended"; }
if [ -f "$name.out" ]; then cat "$name.out"; else echo "output of $name"; fi
[ -f "$name.exit" ] && exit "$(cat "$name.exit")"
exit 0
)sh";

// Stands in the log between the outputs of two commands, so a chain of three commands that runs to
// its end contains it twice.
const char Separator[] = "\n----------------------------------\n";

// A one-page article with the given body.
QByteArray article(const QByteArray &body)
{
    return "\\documentclass{article}\n\\begin{document}\n" + body + "\n\\end{document}\n";
}

// The script finds out under which name it was started, so one text serves for all the tools.
bool writeTool(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    // The permissions are set after the write, since the file has to exist first. Without the
    // execute bit the lookup in PATH would pass over the script.
    return writeFile(path, FakeTool) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Records the builder's signals in the order they come; repeated output updates count once.
class SignalLog : public QObject
{
public:
    // The connections use this object as context, so they end with it; a log is a local of its
    // test and usually dies before the builder. Signals sent before the log is made are not
    // recorded.
    explicit SignalLog(Builder *builder)
    {
        connect(builder, &Builder::started, this, [this] { _names << QStringLiteral("started"); });
        connect(builder, &Builder::outputUpdated, this, [this](const QString &output) {
            // The text is taken on every update, also when the name below is not added again, so
            // lastOutput() gives the newest one.
            _lastOutput = output;
            // How many updates a run sends depends on how the reads fall. Folding neighbours into
            // one entry makes the list exact: started, output, output, error is kept as started,
            // output, error.
            if (_names.isEmpty() || _names.last() != QLatin1String("output"))
                _names << QStringLiteral("output");
        });
        // The status text is part of the entry, so comparing the lists checks the wording as well
        // as the position.
        connect(builder, &Builder::statusChanged, this,
                [this](const QString &status) { _names << QStringLiteral("status:") + status; });
        connect(builder, &Builder::error, this, [this] { _names << QStringLiteral("error"); });
        connect(builder, &Builder::success, this, [this] { _names << QStringLiteral("success"); });
        connect(builder, &Builder::pdfChanged, this,
                [this] { _names << QStringLiteral("pdfChanged"); });
    }

    QStringList names() const { return _names; }
    QString lastOutput() const { return _lastOutput; }
    void clear() { _names.clear(); }

private:
    QStringList _names;
    QString _lastOutput;
};

// On success the status comes before the success signal, and pdfChanged is last.
const QStringList SuccessSignals = {QStringLiteral("started"), QStringLiteral("output"),
                                    QStringLiteral("status:Terminé avec succés"),
                                    QStringLiteral("success"), QStringLiteral("pdfChanged")};
// On failure the order is the other way round, with error before the status, and pdfChanged is not
// sent.
const QStringList ErrorSignals = {QStringLiteral("started"), QStringLiteral("output"),
                                  QStringLiteral("error"),
                                  QStringLiteral("status:Terminé avec des erreurs")};

} // namespace

// Qt Test runs the private slots as tests, except initTestCase(), init(), cleanup() and the
// _data() slots, which supply the rows. init() and cleanup() run around every row, so rows share
// no document folder and no builder.
class tst_Builder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandChain_data();
    void commandChain();
    void auxDirectoryOption_data();
    void auxDirectoryOption();
    void outputCheck_data();
    void outputCheck();
    void failedCommandStopsChain();
    void exitCodeIsIgnored();
    void lineNumberMapResetAtEnd();
    void databaseFilePassesLaterCommands();
    void cancelWhileRunning();
    void cancelJustAfterTheEnd();
    void bibtexCancelsWithoutText();
    void programThatCannotStart_data();
    void programThatCannotStart();
    void bibtexRun();
    void bibtexFailureCode_data();
    void bibtexFailureCode();
    void bibtexWithoutCommand();
    void bibtexClearsRemainingChain();
    void masterFile();
    void compiledFileIsTheRoot();
    void noFileName();
    void clean();
    void utf8OutputAcrossReads();
    void lineBreakInsideCharacter_data();
    void lineBreakInsideCharacter();
    void lineBreakInsideCharacterOfARun();
    void characterCutAtProgramEnd();
    void inputIsClosed();
    void pathSetup();

    void realPdflatex();
    void realUndefinedControlSequence();
    void realDashedMasterName();
    void realNonAsciiFileNames();
    void realBibliography();
    void realLatexmk();

private:
    // The helpers are plain private methods: as slots, those without parameters would be run as
    // tests.
    void useFakeTools(bool fake);
    QStringList calls() const;
    QString docPath(const QString &name) const { return _docs->path() + QLatin1Char('/') + name; }
    void newFile(const QString &name);
    void requireTeX(const char *program);

    // Shared by all tests. The scripts look for their behaviour files in the working folder and
    // not here, so what one test asks of a tool does not reach the next.
    QTemporaryDir _bin;
    // PATH as it was before the first test. useFakeTools() builds on this value and not on the
    // current one, so repeated calls do not pile up folders.
    QByteArray _systemPath;
    // Declared before _file so that the folder outlives the document in it when the members are
    // destroyed.
    std::unique_ptr<QTemporaryDir> _docs;
    std::unique_ptr<File> _file;
    // Borrowed from _file and valid as long as that object is; newFile() exchanges both together.
    Builder *_builder = nullptr;
    // Error reports as "title|text", filled by the reporter that newFile() installs.
    QStringList _reports;
};

void tst_Builder::initTestCase()
{
    QVERIFY(_bin.isValid());
    // The shell is not among the names, so commands such as "sh wrap.sh" run the real one.
    for (const char *tool :
         {"latex", "pdflatex", "xelatex", "latexmk", "bibtex", "dvips", "ps2pdf"})
        QVERIFY(writeTool(_bin.path(), QLatin1String(tool)));
    // Has to be read before the first init(), which changes PATH.
    _systemPath = qgetenv("PATH");
}

void tst_Builder::init()
{
    // Removes the whole group so that a test starts from the defaults. By default the auxiliary
    // folder is on: failedCommandStopsChain() sets nothing and still expects -aux-directory in the
    // call.
    QSettings().remove(QStringLiteral("builder"));
    useFakeTools(true);
    // The folder of the previous test is deleted here, after cleanup() has already destroyed the
    // document that was in it.
    _docs.reset(new QTemporaryDir);
    QVERIFY(_docs->isValid());
    newFile(QStringLiteral("thesis.tex"));
}

void tst_Builder::cleanup()
{
    _file.reset();
    // The builder belongs to the document that has just been destroyed, so the pointer must not
    // outlive it.
    _builder = nullptr;
    _reports.clear();
    // Undoes what useFakeTools(), or a folder appended by the builder, did to PATH, so the next
    // test starts from the saved value.
    qputenv("PATH", _systemPath);
}

void tst_Builder::useFakeTools(bool fake)
{
    // The fake tools come first in PATH so that they stand in for the installed ones.
    qputenv("PATH", fake ? QFile::encodeName(_bin.path()) + ':' + _systemPath : _systemPath);
}

void tst_Builder::newFile(const QString &name)
{
    // The file is left empty because the fake tools do not read it. Tests with real programs write
    // an article into it before they compile.
    QVERIFY(writeFile(docPath(name), QByteArray()));
    // This also replaces the builder, so logs and spies must be attached after newFile(); those
    // made earlier would be watching the previous one.
    _file.reset(new File(nullptr, nullptr, docPath(name)));
    _builder = _file->getBuilder();
    QVERIFY(_builder);
    _builder->setErrorReporter(
        [this](const QString &title, const QString &text) { _reports << title + "|" + text; });
}

QStringList tst_Builder::calls() const
{
    // One entry for each program started, in order, such as "dvips|thesis.dvi". Dropping empty
    // parts removes the one after the last line break. Tests in which nothing runs count on an
    // empty text when calls.txt does not exist.
    return readText(docPath(QStringLiteral("calls.txt"))).split('\n', Qt::SkipEmptyParts);
}

void tst_Builder::requireTeX(const char *program)
{
    // The system PATH has to be back before the search, or the lookup would find the script of the
    // same name and take it for an installed program.
    useFakeTools(false);
    if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
        QSKIP("the TeX program is not installed");
}

// expectedCalls holds the arguments as the program received them, and expectedLines the command as
// the log shows it. They differ: the log puts quotes around the file name, while the program gets
// the name without them.
void tst_Builder::commandChain_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hideAuxFiles");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QStringList>("expectedLines");

    // The option goes to latex and not to the two converters. An ending written after %1 joins the
    // name, so %1.dvi becomes the single argument thesis.dvi and is quoted as a whole in the log.
    QTest::newRow("latex, dvips and ps2pdf with the auxiliary folder")
        << "thesis.tex"
        << "latex -interaction=nonstopmode %1 ; dvips %1.dvi ; ps2pdf %1.ps" << true
        << QStringList{"latex|-aux-directory=.vellumora|-interaction=nonstopmode|thesis",
                       "dvips|thesis.dvi", "ps2pdf|thesis.ps"}
        << QStringList{"latex -aux-directory=.vellumora -interaction=nonstopmode \"thesis\"",
                       "dvips \"thesis.dvi\"", "ps2pdf \"thesis.ps\""};
    // Both pdflatex commands get the option, the second because it follows the semicolon directly.
    // auxDirectoryOption_data() has the counterpart with a blank after the semicolon.
    QTest::newRow("separators without blanks keep the option on both engines")
        << "thesis.tex"
        << "pdflatex %1;bibtex %1;pdflatex %1" << true
        << QStringList{"pdflatex|-aux-directory=.vellumora|thesis", "bibtex|thesis",
                       "pdflatex|-aux-directory=.vellumora|thesis"}
        << QStringList{"pdflatex -aux-directory=.vellumora \"thesis\"", "bibtex \"thesis\"",
                       "pdflatex -aux-directory=.vellumora \"thesis\""};
    QTest::newRow("auxiliary folder off")
        << "thesis.tex"
        << "pdflatex -synctex=1 %1.tex" << false << QStringList{"pdflatex|-synctex=1|thesis.tex"}
        << QStringList{"pdflatex -synctex=1 \"thesis.tex\""};
    // Splitting at blanks must come before the name is put in, or xelatex would get "my" and
    // "thesis" as two arguments.
    QTest::newRow("master name with blanks is one argument")
        << "my thesis.tex"
        << "xelatex %1" << false << QStringList{"xelatex|my thesis"}
        << QStringList{"xelatex \"my thesis\""};
    // Put in before the chain is split, this name would give two commands, one ending in x and one
    // starting with y. The log sets its quotes around the name without escaping those inside it.
    QTest::newRow("master name with a separator and quotes compiles as one file")
        << "x;y \"z\".tex"
        << "pdflatex %1" << true << QStringList{"pdflatex|-aux-directory=.vellumora|x;y \"z\""}
        << QStringList{"pdflatex -aux-directory=.vellumora \"x;y \"z\"\""};
    // An argument that starts with the name gets ./ in front, so the program takes it for a file.
    // In -jobname=%1 the name stands inside the word and stays as it is, since ./ would become
    // part of the job name. The log shows the name without the prefix in both cases.
    QTest::newRow("master name beginning with a dash is no option")
        << "-shell-escape.tex"
        << "latexmk -pdf %1;dvips -o %1.ps %1.dvi;pdflatex -jobname=%1 %1" << true
        << QStringList{"latexmk|-aux-directory=.vellumora|-pdf|./-shell-escape",
                       "dvips|-o|./-shell-escape.ps|./-shell-escape.dvi",
                       "pdflatex|-aux-directory=.vellumora|-jobname=-shell-escape|./-shell-escape"}
        << QStringList{"latexmk -aux-directory=.vellumora -pdf \"-shell-escape\"",
                       "dvips -o \"-shell-escape.ps\" \"-shell-escape.dvi\"",
                       "pdflatex -aux-directory=.vellumora -jobname=\"-shell-escape\" "
                       "\"-shell-escape\""};
    QTest::newRow("latexmk gets the option")
        << "thesis.tex"
        << "latexmk -pdf %1" << true << QStringList{"latexmk|-aux-directory=.vellumora|-pdf|thesis"}
        << QStringList{"latexmk -aux-directory=.vellumora -pdf \"thesis\""};
}

void tst_Builder::commandChain()
{
    QFETCH(QString, master);
    QFETCH(QString, command);
    QFETCH(bool, hideAuxFiles);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QStringList, expectedLines);

    // Written after init() has cleared the group and before the builder for this row is made.
    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), hideAuxFiles);
    // Takes the place of the thesis.tex that init() opened, and must come before the log and the
    // spy below, which need the new builder.
    newFile(master);
    SignalLog log(_builder);
    // The spy is created before the run starts so that no signal can be missed.
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(command);
    // The time is an upper limit; wait() returns as soon as the signal arrives.
    QVERIFY(success.wait(20000));

    QCOMPARE(calls(), expectedCalls);
    // A chain sends one started and one success however many commands it has: the rows with one
    // command and with three compare with the same list.
    QCOMPARE(log.names(), SuccessSignals);
    // The folder is made beside the master, and just when the setting is on.
    QCOMPARE(QFileInfo(docPath(QStringLiteral(".vellumora"))).isDir(), hideAuxFiles);

    // The log shows each command line, then what the program printed.
    QString expectedOutput;
    for (int i = 0; i < expectedLines.size(); ++i) {
        if (i > 0)
            expectedOutput += QLatin1String(Separator);
        // The part before the first bar is the program name: "ps2pdf|thesis.ps" gives ps2pdf,
        // which the script prints as "output of ps2pdf".
        const QString program = expectedCalls.at(i).section(QLatin1Char('|'), 0, 0);
        expectedOutput += expectedLines.at(i) + "\n\noutput of " + program + "\n";
    }
    QCOMPARE(_builder->getOutput(), expectedOutput);
    // An update carries the whole log so far and not just the new piece, so the last one equals
    // getOutput().
    QCOMPARE(log.lastOutput(), expectedOutput);
}

void tst_Builder::auxDirectoryOption_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");

    // The leading blank belongs to the inserted text, which goes between the engine name and the
    // blank that follows it.
    const QString option = QStringLiteral(" -aux-directory=.vellumora");
    // The names are tex and latex, each with no prefix, pdf or xe, and each with or without the
    // ending mk: 2 x 3 x 2 = 12.
    for (const char *engine : {"tex", "texmk", "latex", "latexmk", "pdftex", "pdftexmk", "pdflatex",
                               "pdflatexmk", "xetex", "xetexmk", "xelatex", "xelatexmk"}) {
        const QString name = QLatin1String(engine);
        QTest::newRow(engine) << name + " %1" << name + option + " %1";
    }
    // A blank after the semicolon keeps the second engine from being recognised, so just the first
    // one gets the option.
    QTest::newRow("engine after a blank separator") << "pdflatex %1; pdflatex %1"
                                                    << "pdflatex" + option + " %1; pdflatex %1";
    // lualatex ends in an engine name but is not one of the twelve, so the match must not accept
    // the end of a longer word.
    QTest::newRow("other programs") << "lualatex %1;makeindex %1"
                                    << "lualatex %1;makeindex %1";
    // The name has to be followed by something: a bare engine name is returned unchanged.
    QTest::newRow("engine without argument") << "pdflatex"
                                             << "pdflatex";
    QTest::newRow("engine inside a name") << "mypdflatex %1"
                                          << "mypdflatex %1";
}

void tst_Builder::auxDirectoryOption()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    // The function works on the command as stored, with %1 still in it, so a file name can't be
    // mistaken for an engine.
    QCOMPARE(Builder::insertAuxDirectoryOption(command), expected);
}

// The rule behind the rows: an exclamation mark at the start of a line fails the output, unless
// "Database file " with its blank occurs somewhere in it.
void tst_Builder::outputCheck_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("passes");

    QTest::newRow("clean log") << "pdflatex \"a\"\n\nOutput written on a.pdf.\n" << true;
    QTest::newRow("error line") << "cmd\n\n! Undefined control sequence.\nl.3 \\foo\n" << false;
    // The first line has no line break before it, so a search for a line break followed by the
    // mark would miss this case.
    QTest::newRow("error on the first line") << "! Emergency stop." << false;
    QTest::newRow("exclamation mark inside a line") << "cmd\n\nHello! world\n" << true;
    QTest::newRow("exclamation mark after CR LF") << "cmd\r\n! error\r\n" << false;
    // The database text outweighs an error line, even one that comes before it.
    QTest::newRow("database file wins") << "! error\nDatabase file #1: refs.bib\n" << true;
    QTest::newRow("database without its blank") << "! error\nDatabase file" << false;
}

void tst_Builder::outputCheck()
{
    QFETCH(QString, output);
    QFETCH(bool, passes);
    QCOMPARE(Builder::outputPasses(output), passes);
}

void tst_Builder::failedCommandStopsChain()
{
    // An error line fails the run even though the program ends with exit code 0.
    QVERIFY(writeFile(docPath("latex.out"), "! Undefined control sequence.\nl.1 \\foo\n"));
    SignalLog log(_builder);
    QSignalSpy error(_builder, &Builder::error);
    _builder->builTex(QStringLiteral("latex %1;dvips %1.dvi"));
    QVERIFY(error.wait(20000));
    // Gives dvips time to start if the chain were to go on after the error; without the pause the
    // count below could be right too early.
    QTest::qWait(200);

    QCOMPARE(calls(), QStringList{"latex|-aux-directory=.vellumora|thesis"});
    QCOMPARE(log.names(), ErrorSignals);
    QCOMPARE(_builder->getOutput(), QStringLiteral("latex -aux-directory=.vellumora \"thesis\"\n\n"
                                                   "! Undefined control sequence.\nl.1 \\foo\n"));

    // The next run does not go on with what the failed chain left.
    QVERIFY(QFile::remove(docPath("latex.out")));
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("latex %1"));
    QVERIFY(success.wait(20000));
    // One call from the failed run and one from this run. A dvips left over from the first chain
    // would make it three.
    QCOMPARE(calls().size(), 2);
}

void tst_Builder::exitCodeIsIgnored()
{
    // latex ends with code 1 but prints no error line, so dvips still runs. For a run started by
    // bibtex() the code does count, as bibtexFailureCode() shows.
    QVERIFY(writeFile(docPath("latex.exit"), "1"));
    SignalLog log(_builder);
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("latex %1;dvips %1.dvi"));
    QVERIFY(success.wait(20000));
    QCOMPARE(calls().size(), 2);
    QCOMPARE(log.names(), SuccessSignals);
}

void tst_Builder::lineNumberMapResetAtEnd()
{
    // Without an editor the identity map of the document is empty.
    _file->shiftLineNumbers(0, 2);
    // Makes sure that there is something to reset; on a map that was empty from the start the last
    // comparison would prove nothing.
    QVERIFY(!_file->getLineNumberMap().isEmpty());
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(success.wait(20000));
    QCOMPARE(_file->getLineNumberMap(), (QMap<int, int>()));
}

// A command is judged on the log of the whole chain. The text that bibtex printed is still in it
// when pdflatex ends, so the error line of pdflatex does not fail the run.
void tst_Builder::databaseFilePassesLaterCommands()
{
    QVERIFY(writeFile(docPath("bibtex.out"), "Database file #1: refs.bib\n"));
    QVERIFY(writeFile(docPath("pdflatex.out"), "! Undefined control sequence.\n"));
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("bibtex %1;pdflatex %1"));
    QVERIFY(success.wait(20000));
    QCOMPARE(calls().size(), 2);
}

void tst_Builder::cancelWhileRunning()
{
    // The script then sleeps for 30 seconds, longer than the 20 allowed below, so a builder that
    // waited for the program to end by itself would fail the time check.
    QVERIFY(writeFile(docPath("pdflatex.sleep"), ""));
    SignalLog log(_builder);
    _builder->builTex(QStringLiteral("pdflatex %1;dvips %1"));
    // The line in calls.txt shows that the script is running, so the next request meets a live
    // process.
    QTRY_COMPARE_WITH_TIMEOUT(calls().size(), 1, 20000);

    QElapsedTimer timer;
    timer.start();
    // A request during a run cancels that run and starts nothing in its place.
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(timer.elapsed() < 20000);
    QCOMPARE(log.lastOutput(), QStringLiteral("Canceled"));
    // The word "Canceled" goes out with the signal but is not kept as the log, which is empty.
    QCOMPARE(_builder->getOutput(), QString());

    // Nothing new started and the killed run reports nothing.
    QTest::qWait(300);
    QCOMPARE(calls().size(), 1);
    // The first started is from the run itself; the second, and the output, come from the request
    // that cancelled it. The script sleeps before it prints, so it adds no output of its own.
    QCOMPARE(log.names(), (QStringList{"started", "started", "output"}));
    QVERIFY(_reports.isEmpty());

    // The next request starts normally.
    QFile::remove(docPath("pdflatex.sleep"));
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(success.wait(20000));
    // The first and the third request each started a program, and the second did not.
    QCOMPARE(calls().size(), 2);
}

void tst_Builder::cancelJustAfterTheEnd()
{
    // The first program has ended but its end is not handled yet when the next request comes:
    // the old chain goes no further and nothing reports success.
    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), false);
    SignalLog log(_builder);
    _builder->builTex(QStringLiteral("latex %1;dvips %1"));
    // No event loop: the program runs and ends unseen.
    QElapsedTimer waited;
    waited.start();
    // Polls with plain sleeps on purpose: QTRY_COMPARE or qWait() would run the event loop and let
    // the builder handle the end of the program.
    while (!QFile::exists(docPath("calls.txt")) && waited.elapsed() < 20000)
        QThread::msleep(20);
    // calls.txt appears when the script begins, so this leaves it time to print and exit.
    QThread::msleep(1000);
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QCOMPARE(log.lastOutput(), QStringLiteral("Canceled"));
    // Now the event loop runs, and the pending end of latex is delivered. dvips or pdflatex would
    // show up in calls.txt if the old chain went on or the request had started a new one.
    QTest::qWait(1000);
    QCOMPARE(calls(), QStringList{"latex|thesis"});
    QCOMPARE(log.names(), (QStringList{"started", "started", "output"}));
}

// None of the outputs has a line that starts with an exclamation mark, so the exit code alone
// decides between the rows.
void tst_Builder::bibtexFailureCode_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("exitCode");
    QTest::addColumn<bool>("succeeds");
    // BibTeX's own codes: 0 with warnings only, 1 for a fatal error, 2 for errors.
    QTest::newRow("warnings") << QByteArray("Warning--empty year in x\n") << QByteArray("0")
                              << true;
    QTest::newRow("no aux file") << QByteArray("I couldn't open file name `thesis.aux'\n")
                                 << QByteArray("1") << false;
    QTest::newRow("errors") << QByteArray("(There was 1 error message)\n") << QByteArray("2")
                            << false;
}

void tst_Builder::bibtexFailureCode()
{
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, exitCode);
    QFETCH(bool, succeeds);
    // Here the stored command has its own quotes around %1. They do not reach the program, which
    // still gets plain thesis, as bibtexRun() checks.
    QSettings().setValue(QStringLiteral("builder/bibtex"), QStringLiteral("bibtex \"%1\""));
    QVERIFY(writeFile(docPath("bibtex.out"), output));
    QVERIFY(writeFile(docPath("bibtex.exit"), exitCode));
    SignalLog log(_builder);
    // Waits for the signal that the row predicts. If the run ends the other way, the wait times
    // out and the test fails.
    QSignalSpy finished(_builder, succeeds ? &Builder::success : &Builder::error);
    _builder->bibtex();
    QVERIFY(finished.wait(20000));
    QCOMPARE(log.names(), succeeds ? SuccessSignals : ErrorSignals);
}

void tst_Builder::lineBreakInsideCharacter_data()
{
    // The bytes are written as hex escapes. Text right after an escape must not begin with a digit
    // or a letter from a to f, since the compiler would read it as part of the escape.
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("expected");
    // The two bytes c3 a9 are one character. The break between them moves behind it, and no byte
    // is lost or added.
    QTest::newRow("break after a lead byte")
        << QList<QByteArray>{"num\xc3\n\xa9ro\n"} << QByteArray("num\xc3\xa9\nro\n");
    // The character e2 82 ac is still incomplete after two bytes, so the break has to wait for the
    // third.
    QTest::newRow("break inside a three-byte character")
        << QList<QByteArray>{"a\xe2\x82\n\xac b\n"} << QByteArray("a\xe2\x82\xac\n b\n");
    // CR and LF move together as one break.
    QTest::newRow("CR LF break") << QList<QByteArray>{"x\xc3\r\n\xa9y"}
                                 << QByteArray("x\xc3\xa9\r\ny");
    // The same repair when the lead byte, the break and the second byte come in separate calls:
    // the mender must remember an open character and a held break between calls to feed().
    QTest::newRow("pieces cut anywhere")
        << QList<QByteArray>{"x\xc3", "\n", "\xa9", "y\n"} << QByteArray("x\xc3\xa9\ny\n");
    QTest::newRow("whole characters are left alone")
        << QList<QByteArray>{"caf\xc3\xa9\n\xc3\xa9t\xc3\xa9\n"}
        << QByteArray("caf\xc3\xa9\n\xc3\xa9t\xc3\xa9\n");
    // The byte after the break is the letter a, which cannot continue a character, so the held
    // break goes out at its old place.
    QTest::newRow("a broken sequence keeps its break")
        << QList<QByteArray>{"x\xc3\nab\n"} << QByteArray("x\xc3\nab\n");
    // In UTF-8 e9 would open a three-byte character, but e8 is no continuation byte, so the break
    // stays where it was.
    QTest::newRow("Latin-1 bytes keep their breaks")
        << QList<QByteArray>{"\xe9\n\xe8\n"} << QByteArray("\xe9\n\xe8\n");
    // Nothing follows that could settle the matter, so finish() has to hand out what feed() held
    // back.
    QTest::newRow("break held at the end comes out")
        << QList<QByteArray>{"x\xc3\n"} << QByteArray("x\xc3\n");
}

void tst_Builder::lineBreakInsideCharacter()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, expected);
    // One mender serves one stream: feed() for each piece in order, then finish() once.
    TexOutputMender mender;
    QByteArray out;
    for (const QByteArray &piece : pieces)
        out += mender.feed(piece);
    out += mender.finish();
    QCOMPARE(out, expected);
}

void tst_Builder::lineBreakInsideCharacterOfARun()
{
    // TeX broke the line between the two bytes of "é": the log reads the character whole.
    QVERIFY(
        writeFile(docPath("wrap.sh"), "printf 'num\\303\\n'; sleep 0.3; printf '\\251ro\\n'\n"));
    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), false);
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("sh wrap.sh"));
    QVERIFY(success.wait(20000));
    QCOMPARE(_builder->getOutput(), QString::fromUtf8("sh wrap.sh\n\nnumé\nro\n"));
}

void tst_Builder::compiledFileIsTheRoot()
{
    QVERIFY(QDir(_docs->path()).mkdir("sub"));
    // The root path is relative to the folder of the chapter, so it leads from sub back to
    // thesis.tex.
    QVERIFY(writeFile(docPath("sub/chapter.tex"), "%!TEX root = ../thesis.tex\nText\n"));
    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), false);
    // Starts without a name and then opens the chapter, so that the root line is read from the
    // file's text.
    File chapter(nullptr, nullptr, QString());
    QVERIFY(chapter.open(docPath("sub/chapter.tex")));
    Builder *builder = chapter.getBuilder();
    builder->setErrorReporter([](const QString &, const QString &) {});
    QSignalSpy success(builder, &Builder::success);
    builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(success.wait(20000));
    // cleanPath() takes out a part such as sub/.. so that the two paths can be compared as text.
    QCOMPARE(QDir::cleanPath(builder->compiledFilename()), docPath("thesis.tex"));
    // calls.txt lies beside thesis.tex and not in sub: the program ran in the folder of the root.
    QCOMPARE(readText(docPath("calls.txt")).trimmed(), QStringLiteral("pdflatex|thesis"));
}

void tst_Builder::bibtexCancelsWithoutText()
{
    QVERIFY(writeFile(docPath("pdflatex.sleep"), ""));
    QSettings().setValue(QStringLiteral("builder/bibtex"), QStringLiteral("bibtex \"%1\""));
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QTRY_COMPARE_WITH_TIMEOUT(calls().size(), 1, 20000);

    // Attached after the first run has begun, so the one started below belongs to bibtex(). Unlike
    // builTex(), it cancels without sending an output update.
    SignalLog log(_builder);
    _builder->bibtex();
    QTest::qWait(300);
    QCOMPARE(log.names(), QStringList{"started"});
    QCOMPARE(calls().size(), 1);
}

void tst_Builder::programThatCannotStart_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("callsBefore");

    QTest::newRow("missing program") << "vellumora-no-such-program %1" << 0;
    // The text after the last semicolon counts as a command too. pdflatex runs first, which gives
    // the one call, and then the empty command fails to start.
    QTest::newRow("empty last command") << "pdflatex %1 ;" << 1;
}

void tst_Builder::programThatCannotStart()
{
    QFETCH(QString, command);
    QFETCH(int, callsBefore);
    SignalLog log(_builder);
    _builder->builTex(command);
    // Waits for the report itself, because neither success nor error is sent in this case.
    QTRY_COMPARE_WITH_TIMEOUT(_reports.size(), 1, 20000);
    // The number is QProcess::FailedToStart, which is 0.
    QCOMPARE(_reports.first(),
             QStringLiteral("Erreur|Erreur 0 : La compilation n'a pas pu démarrer."));
    QTest::qWait(200);
    QCOMPARE(calls().size(), callsBefore);
    // The process never finishes, so no end signal follows.
    QVERIFY(!log.names().contains("error"));
    QVERIFY(!log.names().contains("success"));
}

void tst_Builder::bibtexRun()
{
    QSettings().setValue(QStringLiteral("builder/bibtex"), QStringLiteral("bibtex \"%1\""));
    QVERIFY(writeFile(docPath("bibtex.out"), "Database file #1: refs.bib\n"));
    SignalLog log(_builder);
    QSignalSpy success(_builder, &Builder::success);
    _builder->bibtex();
    QVERIFY(success.wait(20000));
    QCOMPARE(calls(), QStringList{"bibtex|thesis"});
    QCOMPARE(log.names(), SuccessSignals);
    // The BibTeX command line is not part of the log.
    QCOMPARE(_builder->getOutput(), QStringLiteral("Database file #1: refs.bib\n"));
}

void tst_Builder::bibtexWithoutCommand()
{
    // Without a stored command there is nothing to start, and the failure is shown.
    SignalLog log(_builder);
    _builder->bibtex();
    QTRY_COMPARE_WITH_TIMEOUT(_reports.size(), 1, 20000);
    QCOMPARE(_reports.first(),
             QStringLiteral("Erreur|Erreur 0 : La compilation n'a pas pu démarrer."));
    QCOMPARE(log.names(), QStringList{"started"});
    QVERIFY(calls().isEmpty());
}

void tst_Builder::bibtexClearsRemainingChain()
{
    QSettings().setValue(QStringLiteral("builder/bibtex"), QStringLiteral("bibtex \"%1\""));
    QVERIFY(writeFile(docPath("pdflatex.out"), "! Undefined control sequence.\n"));
    QVERIFY(writeFile(docPath("bibtex.out"), "Database file #1: refs.bib\n"));
    QSignalSpy error(_builder, &Builder::error);
    // The error line stops the chain after pdflatex, with the dvips command still waiting.
    _builder->builTex(QStringLiteral("pdflatex %1;dvips %1.dvi"));
    QVERIFY(error.wait(20000));

    QSignalSpy success(_builder, &Builder::success);
    _builder->bibtex();
    QVERIFY(success.wait(20000));
    QTest::qWait(200);
    // bibtex() must drop the waiting command: otherwise dvips would run after it and appear here
    // as a third call.
    QCOMPARE(calls(), (QStringList{"pdflatex|-aux-directory=.vellumora|thesis", "bibtex|thesis"}));
    // The log starts afresh as well; a separator would mean that something came before or after
    // the bibtex output.
    QVERIFY(!_builder->getOutput().contains(QLatin1String(Separator)));
}

void tst_Builder::masterFile()
{
    // A document with a master file compiles the master, in the master's folder.
    QVERIFY(QDir(_docs->path()).mkdir("master"));
    const QString masterPath = docPath("master/book.tex");
    QVERIFY(writeFile(masterPath, ""));
    _file->setRootFilename(masterPath);
    QSignalSpy rootSuccess(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(rootSuccess.wait(20000));
    // Read directly because calls() looks in the folder of the document, while the program ran in
    // that of the master.
    QCOMPARE(readText(docPath("master/calls.txt")),
             QStringLiteral("pdflatex|-aux-directory=.vellumora|book\n"));
    // The scripts append to the file, so it has to go before the second run can be compared with a
    // single line.
    QVERIFY(QFile::remove(docPath("master/calls.txt")));
    // Takes the first link away, so that the second run can find the master just through
    // setFile().
    _file->setRootFilename(QString());

    // So does a document linked to an open master.
    File master(nullptr, nullptr, masterPath);
    master.setRootFilename(masterPath);
    _builder->setFile(&master);
    QCOMPARE(_builder->getFile(), &master);

    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(success.wait(20000));
    QCOMPARE(readText(docPath("master/calls.txt")),
             QStringLiteral("pdflatex|-aux-directory=.vellumora|book\n"));
    QVERIFY(QFileInfo(docPath("master/.vellumora")).isDir());
    // The master is a local object and is destroyed when the test returns, so the builder must
    // point to the longer-lived document again.
    _builder->setFile(_file.get());
}

void tst_Builder::noFileName()
{
    // Without a file name there is nothing to compile or clean, so the three calls below must
    // return without a signal, not even started.
    File untitled(nullptr, nullptr, QString());
    Builder *builder = untitled.getBuilder();
    SignalLog log(builder);
    builder->builTex(QStringLiteral("pdflatex %1"));
    builder->bibtex();
    builder->clean();
    QTest::qWait(200);
    QVERIFY(log.names().isEmpty());
    QVERIFY(calls().isEmpty());
}

void tst_Builder::clean()
{
    const QStringList removed = {"thesis.aux", "thesis.log", "thesis.synctex.gz"};
    // The PDF and the table of contents stay, and so does the auxiliary file in the hidden folder:
    // clean() removes its files just from beside the document.
    const QStringList kept = {"thesis.pdf", "thesis.toc", ".vellumora/thesis.aux"};
    QVERIFY(QDir(_docs->path()).mkdir(".vellumora"));
    for (const QString &name : removed + kept)
        QVERIFY(writeFile(docPath(name), "x"));
    _builder->clean();
    for (const QString &name : removed)
        QVERIFY2(!QFile::exists(docPath(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(docPath(name)), qPrintable(name));
    _builder->clean(); // missing files are no failure
}

void tst_Builder::utf8OutputAcrossReads()
{
    // The two bytes of "é" arrive in separate reads; a NUL byte adds nothing.
    const QString script = docPath("split.sh");
    // The pause falls between the bytes 303 and 251, so the decoder must keep the first one until
    // the next read. The bytes 303 257 are the accented i, and the 000 before them must vanish.
    QVERIFY(
        writeFile(script, "printf 'caf\\303'; sleep 0.3; printf '\\251 na\\000\\303\\257ve\\n'\n"));
    QSignalSpy success(_builder, &Builder::success);
    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), false);
    _builder->builTex(QStringLiteral("sh split.sh"));
    QVERIFY(success.wait(20000));
    QCOMPARE(_builder->getOutput(), QString::fromUtf8("sh split.sh\n\ncafé naïve\n"));
}

void tst_Builder::characterCutAtProgramEnd()
{
    // The first byte of "é" ends one program and the second starts the next: neither merges.
    QVERIFY(writeFile(docPath("first.sh"), "printf 'ok\\303'\n"));
    QVERIFY(writeFile(docPath("second.sh"), "printf '\\251\\n'\n"));
    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), false);
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("sh first.sh;sh second.sh"));
    QVERIFY(success.wait(20000));
    const QString replacement(QChar::ReplacementCharacter);
    // Each half gives one replacement character on its own side of the separator. If the decoder
    // or the mender kept its state from one program to the next, the halves would join into one
    // letter.
    QCOMPARE(_builder->getOutput(), "sh first.sh\n\nok" + replacement + Separator +
                                        "sh second.sh\n\n" + replacement + "\n");
}

void tst_Builder::inputIsClosed()
{
    // A program that waits for input (as TeX at its error prompt) ends at once.
    QVERIFY(writeFile(docPath("pdflatex.stdin"), ""));
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex %1"));
    QVERIFY(success.wait(20000));
    QVERIFY(_builder->getOutput().contains(QLatin1String("input ended")));
}

void tst_Builder::pathSetup()
{
    // A non-ASCII folder name shows the encoding in which this program's PATH is set.
    const QString folder = _docs->path() + QString::fromUtf8("/tex bin é");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeTool(folder, QStringLiteral("vellumoratool")));
    // Counts how often the folder stands in PATH as a whole entry, so that both a missing and a
    // doubled entry show.
    const auto entries = [folder] {
        return QString::fromLocal8Bit(qgetenv("PATH")).split(':').count(folder);
    };

    // No folder: neither this program's PATH nor the process environment changes.
    QProcess plain;
    Builder::setupPathEnvironment(&plain);
    QCOMPARE(qgetenv("PATH"), QFile::encodeName(_bin.path()) + ':' + _systemPath);
    // An empty environment means that the process inherits that of this program.
    QVERIFY(plain.processEnvironment().isEmpty());

    // A settings change reaches the existing builders.
    QSettings().setValue(QStringLiteral("builder/latexPath"), folder);
    // QSettings does not tell anyone about a change, so the signal is sent by hand. The builder
    // made in init() receives it.
    emit ConfigManager::Instance.changed();
    QCOMPARE(entries(), 1);

    QProcess process;
    Builder::setupPathEnvironment(&process);
    // The folder goes to the end, so programs already found in PATH keep precedence over those in
    // it.
    QVERIFY(process.processEnvironment().value("PATH").endsWith(':' + folder));
    QCOMPARE(entries(), 1);

    // Each set-up, per builder and per settings change, appends the folder only once.
    newFile(QStringLiteral("other.tex"));
    emit ConfigManager::Instance.changed();
    Builder::setupPathEnvironment(&process);
    QCOMPARE(entries(), 1);
    QCOMPARE(process.processEnvironment().value("PATH").split(':').count(folder), 1);

    QSettings().setValue(QStringLiteral("builder/hideAuxFiles"), false);
    QSignalSpy success(_builder, &Builder::success);
    // This tool exists just in the added folder, so its start shows that the lookup uses the
    // extended PATH, blank and accent included.
    _builder->builTex(QStringLiteral("vellumoratool %1"));
    QVERIFY(success.wait(20000));
    QCOMPARE(calls(), QStringList{"vellumoratool|other"});
}

void tst_Builder::realPdflatex()
{
    requireTeX("pdflatex");
    QVERIFY(writeFile(docPath("thesis.tex"), article("Hello, world.")));
    SignalLog log(_builder);
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex -synctex=1 -interaction=nonstopmode %1"));
    // Real programs get a longer limit than the scripts, as a first run may be slow.
    QVERIFY(success.wait(60000));
    QCOMPARE(log.names(), SuccessSignals);
    QVERIFY(_builder->getOutput().startsWith(
        "pdflatex -aux-directory=.vellumora -synctex=1 -interaction=nonstopmode \"thesis\"\n\n"));
    QVERIFY(_builder->getOutput().contains("Output written on thesis.pdf"));
    QVERIFY(QFile::exists(docPath("thesis.pdf")));
    QVERIFY(QFile::exists(docPath("thesis.synctex.gz")));
    // TeX Live's engines ignore -aux-directory (they only warn on standard error, which is not
    // part of the log): the folder is created but the auxiliary files land beside the master.
    QVERIFY(QFileInfo(docPath(".vellumora")).isDir());
    QVERIFY(QDir(docPath(".vellumora")).isEmpty());
    QVERIFY(QFile::exists(docPath("thesis.aux")));
    QVERIFY(!_builder->getOutput().contains("unrecognized option"));
}

void tst_Builder::realUndefinedControlSequence()
{
    requireTeX("pdflatex");
    QVERIFY(writeFile(docPath("thesis.tex"), article("Hello \\foo")));
    SignalLog log(_builder);
    QSignalSpy error(_builder, &Builder::error);
    // Without nonstopmode TeX stops at its prompt; the closed input ends the run.
    _builder->builTex(QStringLiteral("pdflatex %1;pdflatex %1"));
    QVERIFY(error.wait(60000));
    QCOMPARE(log.names(), ErrorSignals);
    // A second command would begin on a new line after the separator. The first stands at the very
    // start of the log and does not match, so zero means that the chain stopped.
    QCOMPARE(_builder->getOutput().count("\npdflatex"), 0);

    LatexOutputFilter filter;
    filter.setSourceFile(_file->getFilename());
    filter.filterLog(_builder->getOutput());
    QList<LogItem> errors;
    for (const LogItem &item : filter.getItems()) {
        // Warnings are passed over, so the test does not depend on how many the installed TeX
        // prints.
        if (item.type == LogItem::Error)
            errors << item;
    }
    // The first error is the unknown command in the text, and the second is TeX giving up when it
    // finds its input closed.
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).message, QStringLiteral("Undefined control sequence. Hello \\foo"));
    QCOMPARE(errors.at(0).sourceLine, 3);
    QCOMPARE(errors.at(0).sourceFile, _file->getFilename());
    QCOMPARE(errors.at(1).message, QStringLiteral("Emergency stop."));
}

void tst_Builder::realDashedMasterName()
{
    requireTeX("pdflatex");
    // Replaces the document from init() before the spy is attached. The file is still empty and
    // gets its text on the next line.
    newFile(QStringLiteral("-shell-escape.tex"));
    QVERIFY(writeFile(docPath("-shell-escape.tex"), article("Hello, world.")));
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("pdflatex -interaction=nonstopmode %1"));
    QVERIFY(success.wait(60000));
    // Read as an option, the name would leave TeX without a file to compile.
    QVERIFY(_builder->getOutput().contains("Output written on -shell-escape.pdf"));
    QVERIFY(QFile::exists(docPath("-shell-escape.pdf")));
}

void tst_Builder::realNonAsciiFileNames()
{
    requireTeX("pdflatex");
    newFile(QString::fromUtf8("thèse.tex"));
    QVERIFY(writeFile(docPath(QString::fromUtf8("thèse.tex")),
                      article("Voilà.\n\\input{chapitre-été}")));
    QVERIFY(writeFile(docPath(QString::fromUtf8("chapitre-été.tex")), "Texte.\n\\foo\n"));
    QSignalSpy error(_builder, &Builder::error);
    _builder->builTex(QStringLiteral("pdflatex -interaction=nonstopmode %1"));
    QVERIFY(error.wait(60000));
    const QString output = _builder->getOutput();
    QVERIFY(output.contains(QString::fromUtf8("(./chapitre-été.tex")));
    QVERIFY(output.contains(QString::fromUtf8("Output written on thèse.pdf")));
    // A replacement character would mean that an accented letter of a name had been torn apart on
    // its way into the log.
    QVERIFY(!output.contains(QChar(QChar::ReplacementCharacter)));

    // The names in the log lead the filter to the included file.
    LatexOutputFilter filter;
    filter.setSourceFile(_file->getFilename());
    filter.filterLog(output);
    QCOMPARE(filter.getItems().size(), 2);
    // A first run has no auxiliary file yet, which gives this warning. It belongs to the main
    // file, while the error after it belongs to the included one.
    const LogItem missing = filter.getItems().at(0);
    QCOMPARE(missing.type, int(LogItem::Warning));
    QCOMPARE(missing.sourceFile, _file->getFilename());
    QCOMPARE(missing.message, QString::fromUtf8("No file thèse.aux."));
    const LogItem item = filter.getItems().at(1);
    QCOMPARE(item.type, int(LogItem::Error));
    QCOMPARE(item.sourceFile, docPath(QString::fromUtf8("chapitre-été.tex")));
    QCOMPARE(item.sourceLine, 2);
    QCOMPARE(item.message, QStringLiteral("Undefined control sequence. \\foo"));
}

void tst_Builder::realBibliography()
{
    requireTeX("pdflatex");
    requireTeX("bibtex");
    QSettings().setValue(QStringLiteral("builder/bibtex"), QStringLiteral("bibtex \"%1\""));
    QVERIFY(writeFile(docPath("thesis.tex"),
                      article("As shown by \\cite{knuth}.\n\\bibliographystyle{plain}\n"
                              "\\bibliography{refs}")));
    QVERIFY(writeFile(docPath("refs.bib"),
                      "@book{knuth, author = {Donald E. Knuth}, title = {The {\\TeX}book},\n"
                      "  publisher = {Addison-Wesley}, year = {1984}}\n"));

    QSignalSpy success(_builder, &Builder::success);
    // The first pass writes the citation to the auxiliary file, bibtex makes thesis.bbl from that,
    // and the second pass reads the result.
    const QString pass = QStringLiteral("pdflatex -interaction=nonstopmode %1");
    _builder->builTex(pass + ";bibtex %1;" + pass);
    QVERIFY(success.wait(90000));
    const QString output = _builder->getOutput();
    QCOMPARE(output.count(QLatin1String(Separator)), 2);
    // The line break in front is the end of the separator, so this matches the command as the
    // start of its own section of the log.
    QVERIFY(output.contains("\nbibtex \"thesis\"\n\n"));
    QVERIFY(output.contains("Database file #1: refs.bib"));
    QVERIFY(readText(docPath("thesis.bbl")).contains("\\bibitem{knuth}"));

    // BibTeX on its own, through its slot.
    QVERIFY(QFile::remove(docPath("thesis.bbl")));
    SignalLog log(_builder);
    _builder->bibtex();
    // The spy already holds the success of the first run, but wait() returns true just for a
    // signal that comes after it is called.
    QVERIFY(success.wait(60000));
    QCOMPARE(log.names(), SuccessSignals);
    QVERIFY(_builder->getOutput().contains("Database file #1: refs.bib"));
    QVERIFY(QFile::exists(docPath("thesis.bbl")));
}

void tst_Builder::realLatexmk()
{
    requireTeX("latexmk");
    QVERIFY(writeFile(docPath("thesis.tex"), article("Hello \\LaTeX.")));
    QSignalSpy success(_builder, &Builder::success);
    _builder->builTex(QStringLiteral("latexmk -pdf -interaction=nonstopmode %1"));
    QVERIFY(success.wait(90000));
    QVERIFY(QFile::exists(docPath("thesis.pdf")));
    // Unlike the engines, latexmk honours the option and keeps the auxiliary files apart.
    QVERIFY(QFile::exists(docPath(".vellumora/thesis.aux")));
    QVERIFY(!QFile::exists(docPath("thesis.aux")));
}

// The test class is defined in this source file and not in a header, so the moc output has to be
// included after it.
QTEST_MAIN(tst_Builder)
#include "tst_builder.moc"

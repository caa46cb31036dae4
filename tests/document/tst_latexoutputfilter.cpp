/*
 * Feeds TeX logs to the output filter and compares the returned items, in order, with expected
 * lists. The logs are short strings in data rows, stored output of real runs, and the output of a
 * pdflatex run started here. Names in a log are resolved against files on disk, so initTestCase
 * has to create the small files before the other tests run. Expected items carry names relative to
 * the compiled file's folder, and inFolder completes them just before the comparison. Stored and
 * live runs share their item lists, so a changed fixture source affects both.
 */
#include <document/latexoutputfilter.h>
#include <document/logitem.h>
#include <support/testfiles.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Makes QList<LogItem> usable as a data column: Qt registers a list by itself once its element
// type is declared.
Q_DECLARE_METATYPE(LogItem)

// The line counter is internal to the filter; items are equal when what the panes read is.
static bool operator==(const LogItem &a, const LogItem &b)
{
    return a.sourceFile == b.sourceFile && a.type == b.type && a.sourceLine == b.sourceLine &&
           a.message == b.message;
}

namespace QTest {
// QCOMPARE calls this to print both values when they differ. It frees the result with delete[], so
// the text has to come from qstrdup and not from a local buffer.
template <> char *toString(const LogItem &item)
{
    static const char *const types[] = {"none", "error", "warning", "bad box"};
    // The type is used as an index, so the order of the names has to follow the numbers of the
    // types. A value outside 0 to 3 prints as a question mark instead of reading past the array.
    const char *type = item.type >= 0 && item.type <= 3 ? types[item.type] : "?";
    const QString text = QStringLiteral("%1 at %2:%3: \"%4\"")
                             .arg(QLatin1String(type), item.sourceFile)
                             .arg(item.sourceLine)
                             .arg(item.message);
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest

namespace {

// Fields not set here keep their defaults, which does no harm because the comparison above ignores
// them.
LogItem item(int type, const QString &file, int line, const QString &message)
{
    LogItem result;
    result.type = type;
    result.sourceFile = file;
    result.sourceLine = line;
    result.message = message;
    return result;
}

LogItem error(const QString &file, int line, const QString &message)
{
    return item(LogItem::Error, file, line, message);
}

LogItem warning(const QString &file, int line, const QString &message)
{
    return item(LogItem::Warning, file, line, message);
}

LogItem badBox(const QString &file, int line, const QString &message)
{
    return item(LogItem::BadBox, file, line, message);
}

// Expected files are written relative to the folder of the compiled file.
QList<LogItem> inFolder(QList<LogItem> items, const QString &folder)
{
    // The list was passed by value, so the entries are changed in a copy and the caller's list
    // stays relative.
    for (LogItem &entry : items) {
        // An item without a file stays without one. With a slash in front it would become the name
        // of the folder and no longer match an unresolved item.
        if (!entry.sourceFile.isEmpty())
            entry.sourceFile = folder + QLatin1Char('/') + entry.sourceFile;
    }
    return items;
}

// The items of the report fixture, whose errors, warnings and bad boxes sit in an included file
// with a space in its name.
QList<LogItem> reportItems()
{
    const QString main = QStringLiteral("main.tex");
    const QString chapter = QStringLiteral("parts/chapter two.tex");
    return {
        warning(main, 0, QStringLiteral("No file main.aux.")),
        warning(main, 6, QStringLiteral("Reference `sec:missing' on page 1 undefined")),
        warning(chapter, 2, QStringLiteral("Reference `sec:intro' on page 1 undefined")),
        warning(chapter, 2, QStringLiteral("Reference `sec:nowhere' on page 1 undefined")),
        warning(chapter, 3, QStringLiteral("Citation `nobody' on page 1 undefined")),
        error(chapter, 5, QStringLiteral("Undefined control sequence. \\undefinedmacro")),
        badBox(chapter, 7, QStringLiteral("Overfull \\hbox (96.65031pt too wide) detected")),
        error(chapter, 9,
              QStringLiteral("keyval: nokey undefined. \\includegraphics[nokey=1]{missing}")),
        error(chapter, 9,
              QStringLiteral("File `missing' not found. \\includegraphics[nokey=1]{missing}")),
        error(chapter, 13,
              QStringLiteral("\\begin{center} on input line 11 ended by \\end{quote}. "
                             "\\end{quote}")),
        badBox(chapter, 14, QStringLiteral("Overfull \\vbox (28.45276pt too high) detected")),
        badBox(chapter, 16, QStringLiteral("Overfull \\hbox (71.95589pt too wide) in paragraph")),
        badBox(chapter, 16, QStringLiteral("Underfull \\hbox (badness 10000) in paragraph")),
        badBox(chapter, 16, QStringLiteral("Underfull \\hbox (badness 10000) in paragraph")),
        warning(main, 0, QStringLiteral("There were undefined citations.")),
        warning(main, 0, QStringLiteral("There were undefined references.")),
        warning(main, 0,
                QStringLiteral("Label(s) may have changed. Rerun to get cross-references right.")),
    };
}

// The items of the nested fixture: an included file in a folder whose long name TeX wraps at
// the end of the line, which includes a second one; items come from each level.
QList<LogItem> nestedItems()
{
    // The order checks that the file stack unwinds: after the items of the inner file comes a box
    // in the introduction, then an error in the main file. A closing parenthesis missed at one
    // level would put the later items in the wrong file.
    const QString main = QStringLiteral("main.tex");
    const QString folder =
        QStringLiteral("sections/a folder whose rather long name makes TeX wrap the path/");
    const QString introduction = folder + QStringLiteral("introduction.tex");
    const QString inner = folder + QStringLiteral("inner part.tex");
    return {
        warning(main, 0, QStringLiteral("No file main.aux.")),
        warning(inner, 1, QStringLiteral("Reference `sec:nowhere' on page 1 undefined")),
        error(inner, 2, QStringLiteral("Undefined control sequence. \\undefinedininner")),
        badBox(introduction, 3, QStringLiteral("Overfull \\hbox (120.82532pt too wide) detected")),
        error(main, 5, QStringLiteral("Undefined control sequence. \\undefinedinmain")),
        warning(main, 0, QStringLiteral("There were undefined references.")),
    };
}

// Copies the folder with its subfolders and stops at the first failure, leaving what was copied so
// far. Hidden entries are not listed and so not copied. The target should be new, because
// QFile::copy does not overwrite an existing file.
bool copyFolder(const QString &from, const QString &to)
{
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // Each branch carries its own negation, so the condition is true when the copy failed, for
        // a folder through the recursive call and for a file through QFile::copy.
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

// This is a macro because QCOMPARE returns from the function it stands in; inside a helper
// function the test itself would go on after a failure. The common part is compared before the
// sizes, so a missing item is reported by the first pair that differs and not just by two counts.
// Both arguments are evaluated once, so a filter call passed in runs once.
#define COMPARE_LOG_ITEMS(actual, expected)                                                        \
    do {                                                                                           \
        const QList<LogItem> actualItems = (actual);                                               \
        const QList<LogItem> expectedItems = (expected);                                           \
        for (int i = 0; i < qMin(actualItems.size(), expectedItems.size()); ++i)                   \
            QCOMPARE(actualItems.at(i), expectedItems.at(i));                                      \
        QCOMPARE(actualItems.size(), expectedItems.size());                                        \
    } while (false)

// Qt Test runs the private slots in the order of their declaration, initTestCase before the
// others. A slot whose name ends in _data fills the rows for the slot without that ending.
class tst_LatexOutputFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void smallLogs_data();
    void smallLogs();
    void lineEndings();
    void unresolvedSource();
    void lacksPathPrefix_data();
    void lacksPathPrefix();
    void looksLikeFileName_data();
    void looksLikeFileName();

    void realLogs_data();
    void realLogs();
    void livePdflatexRun_data();
    void livePdflatexRun();

private:
    // Gives the items that one log yields when source is the compiled file.
    QList<LogItem> filter(const QString &source, const QString &log);

    // Lives as long as the test object and is deleted with it, so the files made in initTestCase
    // serve all tests.
    QTemporaryDir _folder;
    // The path of _folder without a slash at its end; code that builds a name adds the slash.
    QString _dir;
};

void tst_LatexOutputFilter::initTestCase()
{
    QVERIFY(_folder.isValid());
    _dir = _folder.path();
    // Opening a file for writing does not create its folder, so this one is made before the loop.
    QVERIFY(QDir(_dir).mkpath(QStringLiteral("sub dir")));
    // The files stay empty, since their existence is what the tests need. The two escapes are the
    // UTF-8 bytes of é, and the second one ends at the r, which is no hexadecimal digit. Names
    // such as nowhere.tex, absent.tex and the folder "sub" must not be added here, because some
    // rows rely on their absence.
    for (const char *name : {"main.tex", "chapter.tex", "sub dir/part.tex", "num\xc3\xa9ro.tex"}) {
        QFile file(_dir + QLatin1Char('/') + QString::fromUtf8(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

QList<LogItem> tst_LatexOutputFilter::filter(const QString &source, const QString &log)
{
    // A new filter for each log keeps open files and items of an earlier log out of the result.
    // The source is set before filtering because messages outside any included file are attributed
    // to it.
    LatexOutputFilter filter;
    filter.setSourceFile(source);
    filter.filterLog(log);
    return filter.getItems();
}

void tst_LatexOutputFilter::smallLogs_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QList<LogItem>>("expected");

    const QString main = QStringLiteral("main.tex");
    const QString chapter = QStringLiteral("chapter.tex");
    const QString part = QStringLiteral("sub dir/part.tex");
    // Most rows append this error as a probe: the file it is attributed to shows which file the
    // filter holds open at that point.
    const QString undefined = QStringLiteral("! Undefined control sequence.\nl.3 \\foo\n");
    const LogItem undefinedItem =
        error(QString(), 3, QStringLiteral("Undefined control sequence. \\foo"));
    // Fills in the file of a copy, so the shared item stays without one.
    const auto undefinedIn = [&](const QString &file) {
        LogItem result = undefinedItem;
        result.sourceFile = file;
        return result;
    };
    // With a blank, a parenthesis and a short name after it, this makes a line long enough to
    // count as wrapped by TeX.
    const QString filler(75, QLatin1Char('x'));

    QTest::newRow("empty log") << QString() << QList<LogItem>();
    QTest::newRow("only line breaks") << QStringLiteral("\n\n\r\n") << QList<LogItem>();

    // File stack
    QTest::newRow("file opened and closed on one line")
        << QStringLiteral("(./chapter.tex)\n") + undefined << QList<LogItem>{undefinedIn(main)};
    // The page number in brackets ends the name but does not close the file, so the probe belongs
    // to the chapter.
    QTest::newRow("file name followed by text stays open")
        << QStringLiteral("(./chapter.tex [1]\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    QTest::newRow("parenthesis on a later line closes the file")
        << QStringLiteral("(./chapter.tex\n)\n") + undefined << QList<LogItem>{undefinedIn(main)};
    // Three closing parentheses meet a stack that holds just the source, which has to stay for the
    // probe.
    QTest::newRow("parenthesis never closes the source")
        << QStringLiteral(")\n) )\n") + undefined << QList<LogItem>{undefinedIn(main)};
    QTest::newRow("parenthesis at the end of a line opens the next line's name")
        << QStringLiteral("(\n./chapter.tex [1]\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // The word "chapter" counts as a file name here because chapter.tex exists beside the source.
    QTest::newRow("relative name without extension resolves to .tex")
        << QStringLiteral("(chapter more text\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // The remark is still open when the probe comes, yet it names no file, so the error goes to
    // the chapter below it.
    QTest::newRow("name that is no file falls back to the file below")
        << QStringLiteral("(./chapter.tex\n(see the manual\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // The placeholder becomes the path of the temporary folder in smallLogs, before the log is
    // filtered.
    QTest::newRow("absolute path with a space stays one name")
        << QStringLiteral("(%DIR%/sub dir/part.tex [2]\n") + undefined
        << QList<LogItem>{undefinedIn(part)};
    // The first line has 75 + 7 = 82 characters, so the name goes on in the next line. The blank
    // at the start of that line belongs to the name and must not be trimmed.
    QTest::newRow("path wrapped after a long line")
        << filler + QStringLiteral(" (./sub\n dir/part.tex\n") + undefined
        << QList<LogItem>{undefinedIn(part)};
    // 70 letters and the 8 characters after them make 78, the shortest line in these rows that is
    // taken as wrapped.
    QTest::newRow("name wrapped after a line of 78 characters")
        << QString(70, QLatin1Char('x')) + QStringLiteral(" (./chap\nter.tex\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // One character less, 69 + 8 = 77, and the name ends with the line. "./chap" is no file, so
    // the probe falls back to the source.
    QTest::newRow("name not wrapped after a line of 77 characters")
        << QString(69, QLatin1Char('x')) + QStringLiteral(" (./chap\nter.tex\n") + undefined
        << QList<LogItem>{undefinedIn(main)};
    // TeX counts bytes: 36 "é" are 72 bytes of UTF-8, so this line is 79 bytes long.
    QTest::newRow("name wrapped after a line of accented letters")
        << QString(36, QChar(0xe9)) + QStringLiteral(" (./num\n") + QString(QChar(0xe9)) +
               QStringLiteral("ro.tex\n") + undefined
        << QList<LogItem>{
               undefinedIn(QStringLiteral("num") + QChar(0xe9) + QStringLiteral("ro.tex"))};
    // 35 accented letters are 70 bytes, and with the 7 bytes after them the line has 77. Counted
    // in characters it would be far shorter, so this row and the one above hold the limit from
    // both sides.
    QTest::newRow("accented line of 77 bytes ends the name")
        << QString(35, QChar(0xe9)) + QStringLiteral(" (./num\n") + QString(QChar(0xe9)) +
               QStringLiteral("ro.tex\n") + undefined
        << QList<LogItem>{undefinedIn(main)};
    // The break falls at the same place in the name as in the wrapped rows, but the line is too
    // short to have been wrapped.
    QTest::newRow("short line ends the name")
        << QStringLiteral("(./chap\nter.tex\n") + undefined << QList<LogItem>{undefinedIn(main)};
    // The empty line ends "./nowhere", which is pushed all the same, and the parenthesis after it
    // closes that name. If the name ran on or were not pushed, the chapter would be lost from the
    // stack.
    QTest::newRow("empty line ends a wrapped name")
        << QStringLiteral("(./chapter.tex\n") + filler + QStringLiteral(" (./nowhere\n\n)\n") +
               undefined
        << QList<LogItem>{undefinedIn(chapter)};
    QTest::newRow("non-breaking space ends a name")
        << QString::fromUtf8("(./chapter.tex\u00a0[1]\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    QTest::newRow("quoted name keeps its spaces")
        << QStringLiteral("(\"./sub dir/part.tex\" [1]\n") + undefined
        << QList<LogItem>{undefinedIn(part)};
    // The one parenthesis has to close the quoted name. Were that name not pushed, the parenthesis
    // would close the chapter and the probe would land in the source.
    QTest::newRow("quoted name that is no file is pushed all the same")
        << QStringLiteral("(./chapter.tex\n(\"not a file\" [1]\n)\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // 66 letters and the 13 characters after them, quote included, make 79, so the open quote is
    // carried over to the next line.
    QTest::newRow("quoted name wrapped by TeX goes on over the next line")
        << QString(66, QLatin1Char('x')) + QStringLiteral(" (\"./sub dir/\npart.tex\"\n") +
               undefined
        << QList<LogItem>{undefinedIn(part)};
    // A source line shown with an error may hold a quote: it opens no name.
    QTest::newRow("quote on a short line is text")
        << QStringLiteral("l.1 He said (\"hello\n") + undefined + undefined
        << QList<LogItem>{undefinedIn(main), undefinedIn(main)};
    // A parenthesis at the end of a line can open a name on the next one, as in a row above, but a
    // line that starts an error must be read as the error and not as a name.
    QTest::newRow("error after a line ending in a parenthesis")
        << QStringLiteral("l.3 Values \\foo\n                (\n") + undefined
        << QList<LogItem>{undefinedIn(main)};
    QTest::newRow("error cut off by the end of the run")
        << QStringLiteral("(./chapter.tex\n)\n! Emergency stop.\n<*> main.tex\n\n"
                          "!  ==> Fatal error occurred, no output PDF file produced!\n"
                          "Transcript written on main.log.\n")
        << QList<LogItem>{error(main, 0, QStringLiteral("Emergency stop."))};
    QTest::newRow("engine's fatal error")
        << QStringLiteral("!pdfTeX error: pdflatex (file ./bad.pdf): xpdf: reading PDF image "
                          "failed\n ==> Fatal error occurred, no output PDF file produced!\n")
        << QList<LogItem>{error(main, 0,
                                QStringLiteral("pdfTeX error: pdflatex (file ./bad.pdf): xpdf: "
                                               "reading PDF image failed"))};
    // The parenthesis pair inside the marker opens and closes its own entry. The first probe
    // therefore still finds the chapter, and the second finds the source once the closing marker
    // has removed the announced name.
    QTest::newRow("marker line pushes a reliable name")
        << QStringLiteral(":<+ ./chapter.tex\n(./chapter.tex\n)\n") + undefined +
               QStringLiteral(":<-\n") + undefined
        << QList<LogItem>{undefinedIn(chapter), undefinedIn(main)};
    // The second parenthesis has no partner. It would close a name opened by a parenthesis, but a
    // name from a marker goes away with the closing marker.
    QTest::newRow("parenthesis keeps a name announced by a marker")
        << QStringLiteral(":<+ ./chapter.tex\n(./chapter.tex)\n)\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // The blanks around the second part are dropped and the pieces joined to "./sub dir/part.tex".
    // The line that starts with a backslash ends the name.
    QTest::newRow("marker name continues over lines")
        << QStringLiteral(":<+ ./sub dir/\n  part.tex \n\\openout1 = `main.aux'.\n") + undefined
        << QList<LogItem>{undefinedIn(part)};
    // The closing marker arrives while the name is still being collected. Nothing was pushed for
    // it yet, so the chapter must not be removed in its place.
    QTest::newRow("marker closed before it opens removes nothing")
        << QStringLiteral("(./chapter.tex\n:<+ ./other.tex\n:<-\n") + undefined
        << QList<LogItem>{undefinedIn(chapter)};
    // The error line comes while the marker's name is still being collected, so that name is
    // dropped and the error belongs to the source.
    QTest::newRow("error after a marker drops the marker")
        << QStringLiteral(":<+ ./chapter.tex\n") + undefined << QList<LogItem>{undefinedIn(main)};
    QTest::newRow("missing file after a marker")
        << QStringLiteral(":<+ ./chapter.tex\nNo file main.bbl.\n")
        << QList<LogItem>{warning(main, 0, QStringLiteral("No file main.bbl."))};
    // Unlike a parenthesis, the closing marker also removes the source. The probe then has no
    // file, and inFolder leaves the empty name as it is.
    QTest::newRow("marker close on the source empties the stack")
        << QStringLiteral(":<-\n") + undefined << QList<LogItem>{undefinedIn(QString())};

    // Errors
    QTest::newRow("TeX error with its line two lines later")
        << QStringLiteral("! Undefined control sequence.\n<recently read> \\foo \nl.12 \\foo\n")
        << QList<LogItem>{error(main, 12, QStringLiteral("Undefined control sequence. \\foo"))};
    // The first line lacks a full stop, so the text is still open. The line "ignored" is passed
    // over, and the one with the full stop is joined without a blank, which gives
    // "insertedending.".
    QTest::newRow("error text ended by a later full stop")
        << QStringLiteral("! Missing $ inserted\nignored\nending.\nl.7 x^2\n")
        << QList<LogItem>{error(main, 7, QStringLiteral("Missing $ insertedending. x^2"))};
    // The lines a, b and c are passed over, and the next one still completes the text.
    QTest::newRow("error text ended after three ignored lines")
        << QStringLiteral("! Missing\na\nb\nc\nend.\nl.4 x\n")
        << QList<LogItem>{error(main, 4, QStringLiteral("Missingend. x"))};
    // One more line without a full stop ends the search. The text stays as it began, and the later
    // line number is not taken, so the item keeps line -1 and not 0.
    QTest::newRow("error text given up after three lines")
        << QStringLiteral("! Missing\na\nb\nc\nd\nend.\nl.4 x\n")
        << QList<LogItem>{error(main, -1, QStringLiteral("Missing"))};
    QTest::newRow("error without line number within ten lines")
        << QStringLiteral("! Emergency stop.\n") + QStringLiteral("x\n").repeated(11) +
               QStringLiteral("l.5 late\n")
        << QList<LogItem>{error(main, 0, QStringLiteral("Emergency stop."))};
    QTest::newRow("error line number right after ten lines")
        << QStringLiteral("! Emergency stop.\n") + QStringLiteral("x\n").repeated(10) +
               QStringLiteral("l.5 in time\n")
        << QList<LogItem>{error(main, 5, QStringLiteral("Emergency stop. in time"))};
    // The log stops in the middle of an error and without a line break. The item has to be handed
    // out at the end of the log, or the last error of a broken run would be lost.
    QTest::newRow("log ends before the line number: the error stays, at line 0")
        << QStringLiteral("! Undefined control sequence.\n<argument> \\foo")
        << QList<LogItem>{error(main, 0, QStringLiteral("Undefined control sequence."))};
    QTest::newRow("line number after dots")
        << QStringLiteral("! Undefined control sequence.\n... l.8 \\bar\n")
        << QList<LogItem>{error(main, 8, QStringLiteral("Undefined control sequence. \\bar"))};
    // The prefix "LaTeX Error:" is cut off, and the source text after the line number is added to
    // the message. The empty line between them does not end the search.
    QTest::newRow("LaTeX error")
        << QStringLiteral("! LaTeX Error: File `x.sty' not found.\n\nl.3 \\usepackage{x}\n")
        << QList<LogItem>{
               error(main, 3, QStringLiteral("File `x.sty' not found. \\usepackage{x}"))};
    // The prefix runs up to the colon after the line number inside directlua. The 1 there is not
    // the line of the item, which comes from "l.5".
    QTest::newRow("LuaTeX error in directlua")
        << QStringLiteral("! LuaTeX Error <\\directlua >:1: attempt to call a nil value.\n"
                          "l.5 \\directlua{x()}\n")
        << QList<LogItem>{
               error(main, 5, QStringLiteral("attempt to call a nil value. \\directlua{x()}"))};
    // The word "Package" and the word "Error" go, but the package name stays in front of the text.
    QTest::newRow("package error")
        << QStringLiteral("! Package keyval Error: nokey undefined.\n\nl.9 \\includegraphics\n")
        << QList<LogItem>{
               error(main, 9, QStringLiteral("keyval: nokey undefined. \\includegraphics"))};
    QTest::newRow("engine error")
        << QStringLiteral("Error: pdflatex (file missing.tex): cannot open.\n") +
               QStringLiteral("\n").repeated(11)
        << QList<LogItem>{error(main, 0, QStringLiteral("(file missing.tex): cannot open."))};
    // The lines inside the frame are joined with single blanks, and the one that points to the
    // documentation is left out. The dotted line closes the frame, after which the line number and
    // its source text are read as for an ordinary error.
    QTest::newRow("framed error box")
        << QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                          "!\n"
                          "! LaTeX error: \"kernel/command-already-defined\"\n"
                          "!\n"
                          "! Control sequence \\foo already defined.\n"
                          "!\n"
                          "! See the LaTeX3 documentation for further information.\n"
                          "!\n"
                          "! For immediate help type H <return>.\n"
                          "!...............................................\n"
                          "\n"
                          "l.5 \\NewDocumentCommand{\\foo}\n")
        << QList<LogItem>{error(main, 5,
                                QStringLiteral("LaTeX error: \"kernel/command-already-defined\" "
                                               "Control sequence \\foo already defined. For "
                                               "immediate help type H <return>. "
                                               "\\NewDocumentCommand{\\foo}"))};
    // Text directly after the mark is accepted, runs of blanks shrink to one, and the line about
    // typing return is dropped. The first line without a mark ends the frame and is not part of
    // the message.
    QTest::newRow("framed error box ended by a plain line")
        << QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                          "!Error: no blank after the mark\n"
                          "! Some   more text\n"
                          "! Type <return> to continue.\n"
                          "!\n"
                          "plain line\n"
                          "\n"
                          "l.7 z\n")
        << QList<LogItem>{
               error(main, 7, QStringLiteral("Error: no blank after the mark Some more text z"))};

    // Warnings
    QTest::newRow("warning with input line and a colon in its label")
        << QStringLiteral("LaTeX Warning: Reference `sec:intro' on page 1 undefined on input "
                          "line 5.\n")
        << QList<LogItem>{
               warning(main, 5, QStringLiteral("Reference `sec:intro' on page 1 undefined"))};
    // The second line is appended without a blank, but the run of blanks inside it shrinks to one.
    // "(hyperref)" stays in the text and is not read as an opened file.
    QTest::newRow("warning over several lines")
        << QStringLiteral("Package hyperref Warning: Token not allowed in a PDF string (Unicode):\n"
                          "(hyperref)                removing `\\textbf' on input line 7.\n")
        << QList<LogItem>{warning(main, 7,
                                  QStringLiteral("Token not allowed in a PDF string (Unicode):"
                                                 "(hyperref) removing `\\textbf'"))};
    QTest::newRow("warning ending with a full stop")
        << QStringLiteral("LaTeX Warning: There were undefined references.\n")
        << QList<LogItem>{warning(main, 0, QStringLiteral("There were undefined references."))};
    // None of the lines ends the warning, so the window does: the lines up to f are joined and g
    // is left out.
    QTest::newRow("warning window of four lines")
        << QStringLiteral("Class foo Warning: a\nb\nc\nd\ne\nf\ng\n")
        << QList<LogItem>{warning(main, 0, QStringLiteral("abcdef"))};
    // What was collected before the empty line is the whole message, and "third." after it is not
    // added.
    QTest::newRow("warning ended by an empty line")
        << QStringLiteral("Package foo Warning: first\nsecond\n\nthird.\n")
        << QList<LogItem>{warning(main, 0, QStringLiteral("firstsecond"))};
    // The wording is not English, so the number before the final full stop serves as the line. It
    // is removed from the message together with the full stop.
    QTest::newRow("translated warning ending with a number")
        << QString::fromUtf8("LaTeX Warning: Référence `a' non définie à la ligne 42.\n")
        << QList<LogItem>{
               warning(main, 42, QString::fromUtf8("Référence `a' non définie à la ligne"))};
    // A framed warning gives no line, and its item keeps -1, unlike an ordinary warning without a
    // number, which has 0. The bare asterisk inside the frame adds nothing to the text.
    QTest::newRow("framed warning box")
        << QStringLiteral("****************************************\n"
                          "* Warning: the font is substituted\n"
                          "* by another   one\n"
                          "*\n"
                          "****************************************\n")
        << QList<LogItem>{warning(
               main, -1, QStringLiteral("Warning: the font is substituted by another one"))};
    QTest::newRow("framed warning text without a blank")
        << QStringLiteral("****************************************\n"
                          "*Warning: no blank\n"
                          "*   second   part\n"
                          "****************************************\n")
        << QList<LogItem>{warning(main, -1, QStringLiteral("Warning: no blank second part"))};
    // The closing row of asterisks is missing here, so the first line without an asterisk ends the
    // warning and stays out of it.
    QTest::newRow("framed warning closed by a plain line")
        << QStringLiteral("****************************************\n* some text\nnext\n")
        << QList<LogItem>{warning(main, -1, QStringLiteral("some text"))};
    // The message starts at "No file", and the text before it is cut off. The parenthesis on the
    // same line has already closed the chapter, so the item belongs to the source.
    QTest::newRow("missing file anywhere in a line")
        << QStringLiteral("(./chapter.tex) No file main.ind.\n")
        << QList<LogItem>{warning(main, 0, QStringLiteral("No file main.ind."))};
    // The item starts at the word "File", without the package prefix, and counts as a warning
    // although the log calls it information.
    QTest::newRow("file that does not exist")
        << QStringLiteral("Package foo Info: File bar.cfg does not exist.\n")
        << QList<LogItem>{warning(main, 0, QStringLiteral("File bar.cfg does not exist."))};

    // Bad boxes
    QTest::newRow("bad box with a line range and its content line")
        << QStringLiteral("Overfull \\hbox (12.0pt too wide) in paragraph at lines 20--18\n"
                          "[]\\OT1/cmr/m/n/10 text\n") +
               undefined
        << QList<LogItem>{
               badBox(main, 18, QStringLiteral("Overfull \\hbox (12.0pt too wide) in paragraph")),
               undefinedIn(main)};
    // The content line holds one opening and two closing parentheses. Read as log text, the extra
    // one would close the chapter, and the probe would go to the source.
    QTest::newRow("box content line is skipped with its parentheses")
        << QStringLiteral("(./chapter.tex\n"
                          "Overfull \\hbox (1.0pt too wide) in paragraph at lines 3--4\n"
                          "[]\\OT1/cmr/m/n/10 (text)) more\n") +
               undefined
        << QList<LogItem>{
               badBox(chapter, 3, QStringLiteral("Overfull \\hbox (1.0pt too wide) in paragraph")),
               undefinedIn(chapter)};
    QTest::newRow("bad box at one line")
        << QStringLiteral("Overfull \\hbox (96.6pt too wide) detected at line 7\n")
        << QList<LogItem>{
               badBox(main, 7, QStringLiteral("Overfull \\hbox (96.6pt too wide) detected"))};
    QTest::newRow("bad box without a line number")
        << QStringLiteral(
               "Underfull \\vbox (badness 10000) has occurred while \\output is active\n") +
               undefined
        << QList<LogItem>{
               badBox(
                   main, 0,
                   QStringLiteral(
                       "Underfull \\vbox (badness 10000) has occurred while \\output is active")),
               undefinedIn(main)};
    // The line after a box is skipped when it shows the content of the box, so a warning in that
    // place must be recognised and kept.
    QTest::newRow("line after a bad box read as usual")
        << QStringLiteral("Underfull \\hbox (badness 10000) in paragraph at lines 3--4\n"
                          "LaTeX Warning: There were undefined references.\n")
        << QList<LogItem>{
               badBox(main, 3, QStringLiteral("Underfull \\hbox (badness 10000) in paragraph")),
               warning(main, 0, QStringLiteral("There were undefined references."))};
    // Only in a log of at most two lines does a bad box without a line number wait for more.
    QTest::newRow("bad box text continued on the next line")
        << QStringLiteral("Overfull \\hbox (1.0pt too wide) in paragraph\n at lines 3--4")
        << QList<LogItem>{
               badBox(main, 3, QStringLiteral("Overfull \\hbox (1.0pt too wide) in paragraph"))};
    // The box comes while the included file is still open, so it has to carry that file's name and
    // not that of the source.
    QTest::newRow("bad box inside an included file")
        << QStringLiteral("(./sub dir/part.tex\nOverfull \\vbox (2.0pt too high) detected at "
                          "line 2\n)\n")
        << QList<LogItem>{
               badBox(part, 2, QStringLiteral("Overfull \\vbox (2.0pt too high) detected"))};
}

void tst_LatexOutputFilter::smallLogs()
{
    QFETCH(QString, log);
    QFETCH(QList<LogItem>, expected);
    // The columns are filled before the test runs, and the fetched log is a copy, so the
    // replacement does not touch the row itself.
    log.replace(QLatin1String("%DIR%"), _dir);
    COMPARE_LOG_ITEMS(filter(_dir + QStringLiteral("/main.tex"), log), inFolder(expected, _dir));
}

void tst_LatexOutputFilter::lineEndings()
{
    // CR LF ends a line like LF, so patterns anchored at the line end still match.
    const QString log = QStringLiteral("(./chapter.tex\r\nLaTeX Warning: Label `a' multiply "
                                       "defined.\r\n! Undefined control sequence.\r\nl.2 \\x\r\n");
    COMPARE_LOG_ITEMS(filter(_dir + QStringLiteral("/main.tex"), log),
                      inFolder({warning(QStringLiteral("chapter.tex"), 0,
                                        QStringLiteral("Label `a' multiply defined.")),
                                error(QStringLiteral("chapter.tex"), 2,
                                      QStringLiteral("Undefined control sequence. \\x"))},
                               _dir));
}

void tst_LatexOutputFilter::unresolvedSource()
{
    // Neither the source nor the name in the log exists: the item has no file.
    const QString log = QStringLiteral("(./nowhere.tex\n! Undefined control sequence.\nl.1 \\x\n");
    // inFolder is not used, because the expected item has no file to complete. Even the source is
    // no fallback when it is not on disk.
    COMPARE_LOG_ITEMS(
        filter(_dir + QStringLiteral("/absent.tex"), log),
        QList<LogItem>{error(QString(), 1, QStringLiteral("Undefined control sequence. \\x"))});
}

void tst_LatexOutputFilter::lacksPathPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("end");
    // True means that the name does not start like a path. The column before it holds the
    // character that follows the name in the log.
    QTest::addColumn<bool>("lacks");

    QTest::newRow("empty name at parenthesis") << QString() << QChar(')') << true;
    // This row and the next use the same name, and just the character after it changes the answer:
    // at a blank the single letter is not yet ruled out as the start of a path.
    QTest::newRow("one letter at parenthesis") << QStringLiteral("a") << QChar(')') << true;
    QTest::newRow("one letter at blank") << QStringLiteral("a") << QChar(' ') << false;
    QTest::newRow("word") << QStringLiteral("see") << QChar(' ') << true;
    QTest::newRow("absolute path") << QStringLiteral("/usr/share") << QChar(' ') << false;
    QTest::newRow("drive letter") << QStringLiteral("C:/My") << QChar(' ') << false;
    // Any letter before the colon counts, not just A to Z, while the digit in the next row does
    // not.
    QTest::newRow("non-ASCII drive letter") << QString::fromUtf8("É:/x") << QChar(' ') << false;
    QTest::newRow("digit and colon") << QStringLiteral("1:x") << QChar(' ') << true;
    QTest::newRow("dot slash") << QStringLiteral("./x") << QChar(')') << false;
    QTest::newRow("dot backslash") << QStringLiteral(".\\x") << QChar(' ') << false;
}

void tst_LatexOutputFilter::lacksPathPrefix()
{
    QFETCH(QString, name);
    QFETCH(QChar, end);
    QFETCH(bool, lacks);
    QCOMPARE(LatexOutputFilter::lacksPathPrefix(name, end), lacks);
}

void tst_LatexOutputFilter::looksLikeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("looks");

    // The first five rows are decided by the extension: one and three letters pass, while five,
    // none after the dot, or no dot at all do not.
    QTest::newRow("tex file") << QStringLiteral("./a/b.tex") << true;
    QTest::newRow("one letter extension") << QStringLiteral("x.c") << true;
    QTest::newRow("five letter extension") << QStringLiteral("x.texts") << false;
    QTest::newRow("trailing dot") << QStringLiteral("x.") << false;
    QTest::newRow("word") << QStringLiteral("version") << false;
    QTest::newRow("blank after the dot") << QStringLiteral("C:/My Docs/a.b c") << false;
    // Neither this name nor the next has an extension, so the answer depends on the disk. "sub
    // dir" was made in initTestCase and "sub" was not, although it is the start of an existing
    // name.
    QTest::newRow("existing folder") << QStringLiteral("%DIR%/sub dir") << true;
    QTest::newRow("missing folder") << QStringLiteral("%DIR%/sub") << false;
}

void tst_LatexOutputFilter::looksLikeFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, looks);
    name.replace(QLatin1String("%DIR%"), _dir);
    QCOMPARE(LatexOutputFilter::looksLikeFileName(name), looks);
}

void tst_LatexOutputFilter::realLogs_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("logFile");
    QTest::addColumn<QList<LogItem>>("expected");

    // Output of "pdflatex -interaction=nonstopmode main.tex" in tests/data/logs/<fixture>, as the
    // builder collects it, and the transcript that the same run wrote.
    QTest::newRow("report: pdflatex output") << "report"
                                             << "report.out" << reportItems();
    QTest::newRow("report: pdflatex transcript") << "report"
                                                 << "report.log" << reportItems();
    // Both forms of the log must give the same items, so the two rows of a fixture share one list.
    QTest::newRow("nested: pdflatex output") << "nested"
                                             << "nested.out" << nestedItems();
    QTest::newRow("nested: pdflatex transcript") << "nested"
                                                 << "nested.log" << nestedItems();
}

void tst_LatexOutputFilter::realLogs()
{
    QFETCH(QString, fixture);
    QFETCH(QString, logFile);
    QFETCH(QList<LogItem>, expected);
    // The source path points into the test data, because the relative names in a stored log can be
    // found just beside the sources they came from. The log itself lies one folder higher, next to
    // the fixture folder.
    const QString folder = QStringLiteral(VELLUMORA_TEST_DATA "/logs/") + fixture;
    const QString log = readText(QStringLiteral(VELLUMORA_TEST_DATA "/logs/") + logFile);
    // Stops here when there is nothing to filter, which would otherwise look like a filter that
    // found no items.
    QVERIFY(!log.isEmpty());
    COMPARE_LOG_ITEMS(filter(folder + QStringLiteral("/main.tex"), log),
                      inFolder(expected, folder));
}

void tst_LatexOutputFilter::livePdflatexRun_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<LogItem>>("expected");
    // The lists are those used for the stored logs, so a pdflatex that words or wraps its messages
    // differently fails here while realLogs still passes.
    QTest::newRow("report") << "report" << reportItems();
    QTest::newRow("nested") << "nested" << nestedItems();
}

void tst_LatexOutputFilter::livePdflatexRun()
{
    QFETCH(QString, fixture);
    QFETCH(QList<LogItem>, expected);
    if (QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty())
        QSKIP("pdflatex is not installed");
    const QString folder = _dir + QLatin1Char('/') + fixture;
    // The run works on a copy because pdflatex writes its files into the working folder. The copy
    // also has to be new: the expected items include the missing main.aux, which a second run in
    // the same folder would find.
    QVERIFY(copyFolder(QStringLiteral(VELLUMORA_TEST_DATA "/logs/") + fixture, folder));

    QProcess pdflatex;
    pdflatex.setWorkingDirectory(folder);
    // With no input to read, pdflatex cannot sit waiting for an answer at a prompt.
    pdflatex.setStandardInputFile(QProcess::nullDevice());
    pdflatex.start(QStringLiteral("pdflatex"),
                   {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("main.tex")});
    // Waits up to 60 seconds and also fails when the program did not start. The exit code is not
    // checked, since the fixtures contain errors on purpose.
    QVERIFY(pdflatex.waitForFinished(60000));
    const QString output = QString::fromUtf8(pdflatex.readAllStandardOutput());

    COMPARE_LOG_ITEMS(filter(folder + QStringLiteral("/main.tex"), output),
                      inFolder(expected, folder));
    // The transcript comes from the run above, so it is read after that run has finished. It is
    // filtered by a new filter and must give the same items as the standard output.
    COMPARE_LOG_ITEMS(filter(folder + QStringLiteral("/main.tex"),
                             readText(folder + QStringLiteral("/main.log"))),
                      inFolder(expected, folder));
}

QTEST_MAIN(tst_LatexOutputFilter)
#include "tst_latexoutputfilter.moc"

/*
 * Drives a SyntaxHighlighter over small QTextDocuments and compares what it leaves behind with
 * expected strings: the BlockData on the blocks and the format ranges in their layouts. init()
 * builds a new document and highlighter before each test row, and highlight() loads a text, runs a
 * full pass and lets pending events finish, so counters and edits start from a settled document.
 * The helpers in the unnamed namespace turn character states, spelling flags, marks and formats
 * into short text, which makes a failed QCOMPARE readable. patternStructureRecords() works out the
 * structure marks a second time with regular expressions, as a reference for long and random
 * lines. Tests choose the file type and dictionary through the shared TestContext, and have to do
 * so before the pass that should see them.
 */
#include <editor/blockdata.h>
#include <editor/highlightercontext.h>
#include <editor/spellchecker.h>
#include <editor/syntaxhighlighter.h>

#include <config/configmanager.h>
#include <document/file.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <memory>
#include <random>

// Lets BlockState travel through QVariant, which addColumn<BlockState>() and QFETCH in the
// stateEquality rows depend on.
Q_DECLARE_METATYPE(BlockState)

namespace {

// Answers the highlighter's questions from two members that a test sets directly. With both unset
// the highlighter sees no file and no spell checker, which is the setting for the plain LaTeX
// tests.
class TestContext : public HighlighterContext
{
public:
    File *file() const override { return _file; }
    SpellChecker *spellChecker() const override { return _spellChecker.get(); }
    QString spellCheckerEncoding() const override
    {
        // Without a checker the encoding is a null string, so callers can ask for it at any time.
        return _spellChecker ? _spellChecker->encoding() : QString();
    }

    void setDictionary(const QString &basePath)
    {
        // The base path comes without extension: "dir/latin1" loads dir/latin1.aff and
        // dir/latin1.dic. Assigning a new checker destroys the previous one, so a pointer taken
        // earlier from spellChecker() no longer holds.
        _spellChecker = std::make_unique<SpellChecker>(basePath + ".aff", basePath + ".dic");
    }

    // Not owned. The BibTeX tests point it at a File on their own stack and must clear it before
    // that File goes out of scope.
    File *_file = nullptr;
    std::unique_ptr<SpellChecker> _spellChecker;
};

// Counts the blocks that Qt asks to highlight, to see how far a change propagates.
class CountingHighlighter : public SyntaxHighlighter
{
public:
    using SyntaxHighlighter::SyntaxHighlighter;
    // Grows by one for each block pass. highlight() sets it back to 0, and propagation() does so
    // again between its edits.
    int calls = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        // Counts first and then hands over to the real highlighter, so the count covers full
        // passes as well as passes caused by an edit.
        ++calls;
        SyntaxHighlighter::highlightBlock(text);
    }
};

// Gives null for a block that has no user data or data of another type. The loops in states() and
// misspelt() test for that, while other callers dereference the result directly.
BlockData *dataOf(const QTextBlock &block)
{
    return dynamic_cast<BlockData *>(block.userData());
}

// The character states of every block, one digit a character, blocks joined by "\n".
QString states(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const BlockData *data = dataOf(block);
        QString line;
        // block.length() counts the paragraph separator too, hence the - 1. The bound comes from
        // the block and not from characters.size(), because an empty line still has two character
        // entries.
        for (int i = 0; data && i < block.length() - 1; ++i)
            line += QString::number(data->characters[i].state);
        // A block without data adds an empty line, so the line count of the result matches the
        // block count. "$a\nb$ c" gives "22\n2200".
        lines << line;
    }
    return lines.join('\n');
}

// One mark per character, '^' for misspelt and a space otherwise, so the result lines up under the
// text of the block.
QString misspelt(const QTextBlock &block)
{
    const BlockData *data = dataOf(block);
    QString flags;
    for (int i = 0; data && i < block.length() - 1; ++i)
        flags += data->characters[i].misspelled ? '^' : ' ';
    return flags;
}

// Returns the first format range that covers the position. Ranges are half open: start 2 with
// length 3 covers 2, 3 and 4. A position outside them gets a default format, which formatName()
// reports as "none".
QTextCharFormat formatAt(const QTextBlock &block, int position)
{
    const auto ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : ranges) {
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    }
    return QTextCharFormat();
}

// The theme format name of a character, recognised by the red component of the test theme.
QString formatName(const QTextBlock &block, int position)
{
    // The index in this list is the red component of the theme colour, so the order must match the
    // test theme: red 5 reads as "comment", red 7 as "other".
    static const QStringList names = {"none",   "normal",  "command", "command-in-math-mode",
                                      "option", "comment", "math",    "other"};
    const QTextCharFormat format = formatAt(block, position);
    // Has to come before the colour checks, because a hidden character also carries a foreground
    // brush and would be named after the red component of its transparent colour.
    if (format.fontStretch() == 1 && format.foreground().color().alpha() == 0)
        return "hidden";
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return "none";
    const QColor color = format.foreground().color();
    // Unbalanced text is pure red. Without this case it would come out as "unknown 255".
    if (color == QColor(255, 0, 0))
        return "red";
    const int red = color.red();
    // The values 11 to 14 map to the four BibTeX formats by subtracting 11, so 13 gives
    // "bibtex/string". The values 8 to 10 belong to no name and fall through to "unknown".
    if (red >= 11 && red <= 14)
        return QStringList{"bibtex/command", "bibtex/keyword", "bibtex/string",
                           "bibtex/quote"}[red - 11];
    return red < names.size() ? names[red] : QString("unknown %1").arg(red);
}

// Writes each mark as type@position+length in stored order, so a wrong order fails the comparison
// as well as a wrong value. "4@2+1" is a mark of type 4 at column 2, one character long.
QString bracketRecords(const BlockData *data)
{
    QStringList records;
    for (const BracketMark *mark : data->brackets())
        records << QString("%1@%2+%3").arg(mark->type).arg(mark->position).arg(mark->length);
    return records.join(' ');
}

// Writes each mark as type/level@position:name in stored order. "5/3@0:A" is a mark of type 5 and
// level 3 at column 0, named A.
QString structureRecords(const BlockData *data)
{
    QStringList records;
    for (const StructureMark *mark : data->structures())
        records << QString("%1/%2@%3:%4")
                       .arg(mark->type)
                       .arg(mark->level)
                       .arg(mark->position)
                       .arg(mark->name);
    return records.join(' ');
}

QString dollarRecords(const BlockData *data)
{
    QStringList records;
    for (int position : data->dollars)
        records << QString::number(position);
    return records.join(',');
}

// An argument that holds a later command of its kind is kept to its first 256 characters.
QString kept(const QString &argument, const char *command)
{
    // Both conditions are needed for a cut. A name of 400 plain letters stays whole, and so does
    // an argument of exactly 256 characters with commands in it.
    return argument.length() > 256 && argument.contains(QRegExp(command)) ? argument.left(256)
                                                                          : argument;
}

// The structure records of a block as the patterns \begin{...}, \end{...} and the sectioning
// commands define them, each pattern searched again from one past its previous match.
QString patternStructureRecords(const QString &text, const BlockData *data)
{
    // The argument runs to the first closing brace and may contain opening ones, so "\section{A
    // {b} c}" yields "A {b" with the section pattern below.
    const QRegExp begin(R"re(\\begin\{([^\}]*)\})re");
    const QRegExp end(R"re(\\end\{([^\}]*)\})re");
    // Group 1 holds the whole run of "sub", group 3 the kind and group 4 the title. The brace must
    // follow the kind directly, so "\section*{A}" and "\section[s]{L}" do not match.
    const QRegExp section(R"re(\\((sub)*)(chapter|paragraph|section)\{([^\}]*)\})re");
    const char *sectionCommand = R"re(\\(sub)*(chapter|paragraph|section)\{)re";
    // Takes the states from the block under test, so this reference is independent for the marks
    // but relies on the lexer for what is verbatim or comment.
    auto isHidden = [data](int position) {
        const int state = data->characters[position].state;
        return state == BlockData::Verbatim || state == BlockData::Comment;
    };
    // (position, order of insertion, record): a later record goes first at the same position.
    QVector<std::tuple<int, int, QString>> records;
    auto add = [&records](int type, int level, int position, const QString &name) {
        records.append({position, -records.size(),
                        QString("%1/%2@%3:%4").arg(type).arg(level).arg(position).arg(name)});
    };
    // Searching on from p + 1 instead of the end of the match also finds commands inside an
    // argument. "\begin{\begin{a}" matches at 0 with the name "\begin{a" and at 7 with the name
    // "a".
    for (int p = begin.indexIn(text, 0); p >= 0; p = begin.indexIn(text, p + 1)) {
        if (isHidden(p))
            continue;
        // A document environment gives two records at one position, a level 1 section named
        // "Document" and the ordinary begin.
        if (begin.cap(1) == "document")
            add(StructureMark::Section, 1, p, "Document");
        add(StructureMark::Begin, 0, p, kept(begin.cap(1), R"re(\\begin\{)re"));
    }
    // An end is recorded one past the character that follows its closing brace: "\end{itemize}" at
    // 0 is 13 long and lands on 14. In "\end{a}x\begin{b}" both marks fall on 8, and the end sorts
    // first because it is added later.
    for (int p = end.indexIn(text, 0); p >= 0; p = end.indexIn(text, p + 1)) {
        if (!isHidden(p))
            add(StructureMark::End, 0, p + end.matchedLength() + 1,
                kept(end.cap(1), R"re(\\end\{)re"));
    }
    // No isHidden() test here, unlike the two loops above: a sectioning command in a comment is
    // still recorded, as the row "section in comment" expects.
    for (int p = section.indexIn(text, 0); p >= 0; p = section.indexIn(text, p + 1)) {
        // Each "sub" has three letters, so "subsub" gives 2 and "\subsubsection" level 5. Three or
        // more fall back to level 3, and chapter and paragraph ignore the prefix.
        const int subCount = section.cap(1).length() / 3;
        const QString kind = section.cap(3);
        const int level = kind == "chapter"     ? 2
                          : kind == "paragraph" ? 6
                          : subCount <= 2       ? 3 + subCount
                                                : 3;
        add(StructureMark::Section, level, p, kept(section.cap(4), sectionCommand));
    }
    // Position and counter together are unique, so the record text never decides the order.
    std::sort(records.begin(), records.end());
    QStringList sorted;
    for (const auto &record : records)
        sorted << std::get<2>(record);
    return sorted.join(' ');
}

// Builds a state that differs from a fresh one in its braces and environment alone, so an equality
// row tests just what it names.
BlockState stateWith(QVector<int> braces, QString environment = QString())
{
    BlockState state;
    state.braceStack = braces;
    state.environment = environment;
    return state;
}

} // namespace

// Qt Test runs the private slots as test functions and calls a slot ending in _data first to get
// the rows of its namesake. initTestCase() runs once, init() before each row.
class TestSyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void blockDataDefaults();
    void isInsideDollar_data();
    void isInsideDollar();
    void sortedInsertion();
    void stateEquality_data();
    void stateEquality();
    void mapStartState_data();
    void mapStartState();

    void lexerStates_data();
    void lexerStates();
    void formats_data();
    void formats();
    void hiddenPlaceholderMarkup();
    void endStateCarriesEnvironment();
    void unbalancedBraces_data();
    void unbalancedBraces();
    void propagation();
    void editsMatchFullPass();

    void records_data();
    void records();
    void placeholderArguments();
    void recordsOfLongLines_data();
    void recordsOfLongLines();

    void spelling_data();
    void spelling();
    void spellingUnderline();
    void spellingRealDictionary_data();
    void spellingRealDictionary();
    void spellingUnknownEncoding();

    void bibtex_data();
    void bibtex();
    void bibtexKeepsStates();

private:
    void highlight(const QString &text);

    // Members are destroyed in reverse order, so the highlighter goes first, then the document it
    // works on, then the context it was given.
    TestContext _context;
    std::unique_ptr<QTextDocument> _document;
    std::unique_ptr<CountingHighlighter> _highlighter;
};

void TestSyntaxHighlighter::initTestCase()
{
    const QString folder = ConfigManager::Instance.themesLocation();
    // The themes folder need not exist yet on a fresh machine, and QFile::copy() does not create
    // folders.
    QDir().mkpath(folder);
    // The name is appended without a separator, so themesLocation() has to end in one.
    const QString target = folder + "highlighter-test.vellumora-theme";
    // QFile::copy() refuses to overwrite, so a theme left by an earlier run would make the QVERIFY
    // below fail.
    QFile::remove(target);
    QVERIFY(QFile::copy(VELLUMORA_TEST_DATA "/editor/highlighter.vellumora-theme", target));
    // The format checks recognise each theme format by its colour: without the theme they
    // could not tell anything apart.
    QVERIFY(ConfigManager::Instance.loadTheme("highlighter-test"));
}

void TestSyntaxHighlighter::init()
{
    // Cleared here as well as in the tests, because a failing QCOMPARE leaves a test function
    // early and skips its own cleanup.
    _context._file = nullptr;
    _context._spellChecker.reset();
    // The old highlighter has to go before the assignment below destroys the document it is
    // attached to.
    _highlighter.reset();
    _document = std::make_unique<QTextDocument>();
    // A document without a layout reports no content changes, so nothing would be re-highlighted.
    _document->documentLayout();
    _highlighter = std::make_unique<CountingHighlighter>(&_context, _document.get());
}

// Common start of the tests. On return the passes are done and calls is 0, so what is counted
// afterwards comes from later edits. The dictionary and the file must be set in the context
// beforehand.
void TestSyntaxHighlighter::highlight(const QString &text)
{
    _document->setPlainText(text);
    _highlighter->rehighlight();
    // Let the highlighter's own delayed first pass run, so that edits are followed from here.
    QCoreApplication::processEvents();
    // Reset last, since the full pass and the processed events both add to it.
    _highlighter->calls = 0;
}

// A length of 0 is raised to 2, while 5 stays 5. Both stacks start with a single zero counter, so
// code that reads their last entry finds one even on a fresh block.
void TestSyntaxHighlighter::blockDataDefaults()
{
    const BlockData empty(0);
    QCOMPARE(empty.length, 2);
    QCOMPARE(empty.characters.size(), 2);
    QCOMPARE(empty.characters[0].state, 0);
    QCOMPARE(empty.characters[1].misspelled, false);
    QCOMPARE(empty.startState.braceStack, QVector<int>{0});
    QCOMPARE(empty.endState.bracketStack, QVector<int>{0});
    QCOMPARE(BlockData(5).characters.size(), 5);

    // An empty line in a document gets a record of the same shape.
    highlight("a\n\nb");
    QCOMPARE(dataOf(_document->findBlockByNumber(1))->length, 2);
}

void TestSyntaxHighlighter::isInsideDollar_data()
{
    QTest::addColumn<QVector<int>>("dollars");
    QTest::addColumn<QString>("inside");

    QTest::newRow("no dollars") << QVector<int>{} << "0000000000";
    // A column is inside when the number of dollars at or before it is odd. The opening dollar at
    // 3 counts as inside, the closing one at 7 does not.
    QTest::newRow("dollars at 3 and 7") << QVector<int>{3, 7} << "0001111000";
    // The third dollar has no partner, so everything from column 5 to the end of the block is
    // inside.
    QTest::newRow("three dollars") << QVector<int>{0, 2, 5} << "1100011111";
}

void TestSyntaxHighlighter::isInsideDollar()
{
    QFETCH(QVector<int>, dollars);
    QFETCH(QString, inside);
    BlockData data(10);
    data.dollars = dollars;
    QString result;
    for (int column = 0; column < 10; ++column)
        result += data.isInsideDollar(column) ? '1' : '0';
    QCOMPARE(result, inside);
}

// Marks are inserted out of order to show that the lists sort by position, and that at equal
// positions the newcomer goes in front. The section at 4 therefore precedes the begin at 4, which
// was inserted first.
void TestSyntaxHighlighter::sortedInsertion()
{
    BlockData data(20);
    data.insertStructureMark(new StructureMark{StructureMark::Begin, 0, 4, 0, "begin"});
    data.insertStructureMark(new StructureMark{StructureMark::End, 0, 9, 0, "late"});
    data.insertStructureMark(new StructureMark{StructureMark::Section, 3, 4, 0, "section"});
    data.insertStructureMark(new StructureMark{StructureMark::Begin, 0, 1, 0, "early"});
    QCOMPARE(structureRecords(&data), "1/0@1:early 5/3@4:section 1/0@4:begin 2/0@9:late");

    data.insertBracketMark(new BracketMark{BracketMark::CloseBrace, 6, 1});
    data.insertBracketMark(new BracketMark{BracketMark::OpenBrace, 2, 1});
    // Shares position 6 with the closing brace inserted before it and ends up ahead of it, the
    // same tie rule as for structure marks.
    data.insertBracketMark(new BracketMark{BracketMark::Left, 6, 6});
    QCOMPARE(bracketRecords(&data), "4@2+1 0@6+6 5@6+1");
}

// The unequal rows differ in a single member, so one that the comparison leaves out shows up as
// its own failing row.
void TestSyntaxHighlighter::stateEquality_data()
{
    QTest::addColumn<BlockState>("first");
    QTest::addColumn<BlockState>("second");
    QTest::addColumn<bool>("equal");

    QTest::newRow("fresh states") << BlockState() << BlockState() << true;
    QTest::newRow("brace stack depth") << stateWith({0}) << stateWith({0, 0}) << false;
    QTest::newRow("brace counter") << stateWith({0, 1}) << stateWith({0, 2}) << false;
    // Environment names compare case-sensitively, as LaTeX treats equation and Equation as
    // different environments.
    QTest::newRow("environment case")
        << stateWith({0}, "equation") << stateWith({0}, "Equation") << false;
    QTest::newRow("same environment")
        << stateWith({0, 1}, "align") << stateWith({0, 1}, "align") << true;
    BlockState math;
    math.state = 2;
    QTest::newRow("state") << math << BlockState() << false;
    BlockState returning;
    returning.argumentReturnState = 2;
    QTest::newRow("argument return state") << returning << BlockState() << false;
    BlockState bracket;
    bracket.bracketStack = {0, 1};
    QTest::newRow("bracket stack") << bracket << BlockState() << false;
}

void TestSyntaxHighlighter::stateEquality()
{
    QFETCH(BlockState, first);
    QFETCH(BlockState, second);
    QFETCH(bool, equal);
    QCOMPARE(first == second, equal);
    // operator!= is checked separately, because it could disagree with operator== without the
    // first comparison noticing.
    QCOMPARE(first != second, !equal);
}

void TestSyntaxHighlighter::mapStartState_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("entering");
    // States 1, 2, 4 and 5 carry over into the next block, the others start it as plain text. The
    // -1 is what Qt reports when no block state has been set, as before the first block.
    const int map[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 4},
                          {5, 5},  {6, 0}, {7, 0}, {8, 0}, {42, 0}};
    for (const auto &row : map)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void TestSyntaxHighlighter::mapStartState()
{
    QFETCH(int, stored);
    QFETCH(int, entering);
    QCOMPARE(BlockData::mapStartState(stored), entering);
}

// One digit per character, as states() writes them. Judging by the rows: 0 is text, 1 a non-text
// argument, 2 math, 3 a command, 4 an option, 5 a comment, 6 verbatim and 7 a placeholder marker.
void TestSyntaxHighlighter::lexerStates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain text") << "ab c"
                                << "0000";
    QTest::newRow("comment") << "a % b"
                             << "00555";
    // The escaped character keeps the text state and only the backslash is 3. Its format is still
    // the command format, as the row of the same name in formats_data() shows.
    QTest::newRow("escaped percent") << "\\% b"
                                     << "3000";
    QTest::newRow("escaped brace") << "\\{a"
                                   << "300";
    QTest::newRow("double backslash") << "\\\\a"
                                      << "300";
    QTest::newRow("verb") << "\\verb|a%b{|"
                          << "33333666666";
    // The verbatim state stops at the line end even without its closing delimiter, so the second
    // line is plain text.
    QTest::newRow("verb ends at line end") << "\\verb|a\nb|"
                                           << "3333366\n00";
    QTest::newRow("verb star") << "\\verb*|x|"
                               << "333333666";
    QTest::newRow("inline math") << "$x$ y"
                                 << "22200";
    // The first dollar of each pair keeps state 0 and the second has 2. The closing pair looks the
    // same, which gives 0220200 and not a solid run.
    QTest::newRow("display dollars") << "$$x$$ y"
                                     << "0220200";
    QTest::newRow("display brackets") << "\\[x\\] y"
                                      << "2220200";
    QTest::newRow("math command") << "$\\alpha x$"
                                  << "2333333222";
    QTest::newRow("escaped dollar") << "\\$5"
                                    << "300";
    QTest::newRow("math across blocks") << "$a\nb$ c"
                                        << "22\n2200";
    QTest::newRow("command at line end") << "\\foo\nbar"
                                         << "3333\n000";
    QTest::newRow("ref without argument") << "\\ref x"
                                          << "333300";
    // The closing brace already has the state returned to, here 0. In math it is 2, as in the row
    // "non-text argument in math".
    QTest::newRow("ref argument") << "\\ref{a} b"
                                  << "333311000";
    QTest::newRow("argument across blocks") << "\\ref{a\nb}c"
                                            << "333311\n100";
    QTest::newRow("non-text argument in math") << "$\\ref{x}$"
                                               << "233331122";
    // An argument of \textbf is text even within math, so "{x" is 0 and the brace that closes it
    // goes back to 2.
    QTest::newRow("text argument in math") << "$\\textbf{x}$"
                                           << "233333330022";
    QTest::newRow("text argument in text") << "\\emph{a b}"
                                           << "3333300000";
    // After the option the state becomes 1 already at "]", because an argument follows. For \item
    // below, "]" returns to text.
    QTest::newRow("usepackage option") << "\\usepackage[utf8]{inputenc}"
                                       << "33333333333"
                                          "44444"
                                          "1"
                                          "1"
                                          "11111111"
                                          "0";
    QTest::newRow("option across blocks") << "\\usepackage[a,\nb]{c}"
                                          << "33333333333444\n41110";
    QTest::newRow("item option") << "\\item[a] b"
                                 << "3333344000";
    // The space after \item has state 4 while an option may still follow. The "b" shows that there
    // is none and returns to text.
    QTest::newRow("item without option") << "\\item b"
                                         << "3333340";
    QTest::newRow("starred section") << "\\section*{A}"
                                     << "333333333000";
    // The brace that closes "\begin{equation}" already has state 2, and the one that closes
    // "\end{equation}" is back at 0, so the math spans exactly the text between the commands.
    QTest::newRow("math environment across blocks") << "\\begin{equation}\nx\n\\end{equation} y"
                                                    << "3333331111111112\n2\n3333111111111000";
    QTest::newRow("math environment on one line") << "\\begin{align}a\\end{align}b"
                                                  << "3333331111112"
                                                     "2"
                                                     "3333111111"
                                                     "0"
                                                     "0";
    QTest::newRow("other environment") << "\\begin{itemize}a"
                                       << "3333331111111100";
    // The comment state begins on the line after \begin{comment}. Inside it \ref is not lexed, but
    // \end{comment} is recognised in the middle of a line.
    QTest::newRow("comment environment")
        << "\\begin{comment}\nfoo \\ref{x}\nbar \\end{comment} after"
        << "333333111111110\n55555555555\n55553333111111110000000";
    // A "%" hides an \end{comment} later on its line, so the environment goes on until the third
    // line.
    QTest::newRow("percent inside comment environment")
        << "\\begin{comment}\n% \\end{comment} x\n\\end{comment}"
        << "333333111111110\n55555555555555555\n3333111111110";
    QTest::newRow("placeholder") << "\\verb#{{name}}#" << QString(15, '7');
    QTest::newRow("placeholder with space") << "a\\verb#{{na me}}#b"
                                            << "0" + QString(16, '7') + "0";
    QTest::newRow("placeholder in math") << "$\\verb#{{x}}#$"
                                         << "2" + QString(12, '7') + "2";
    // Without the closing "#" the marker is ordinary \verb with "#" as delimiter, so it gets
    // states 3 and 6 instead of 7.
    QTest::newRow("unfinished placeholder") << "\\verb#{{name}} x"
                                            << "33333"
                                               "6"
                                               "6666666666";
    QTest::newRow("placeholder after comment") << "% \\verb#{{a}}#" << QString(14, '5');
    // The star belongs to the command name, and the brace after it must still be seen as closing
    // the group.
    QTest::newRow("closing brace after starred command") << "{\\foo*}a"
                                                         << "03333300";
}

void TestSyntaxHighlighter::lexerStates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    highlight(text);
    QCOMPARE(states(*_document), expected);
}

// Formats do not simply follow the states. The brace that closes \ref{a} has state 0 but the
// format "other", and the "]" of \item[a] has state 0 but the format "option".
void TestSyntaxHighlighter::formats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("expected");

    QTest::newRow("comment") << "a % b" << 0 << "normal normal comment comment comment";
    QTest::newRow("escaped percent") << "\\% b" << 0 << "command command normal normal";
    QTest::newRow("command and argument")
        << "\\ref{a}" << 0 << "command command command command other other other";
    QTest::newRow("command in math")
        << "$\\alpha$" << 0 << "math " + QString("command-in-math-mode ").repeated(6) + "math";
    QTest::newRow("text argument in math")
        << "$\\textbf{x}$" << 0
        << "math " + QString("command-in-math-mode ").repeated(7) + "normal normal normal math";
    QTest::newRow("option") << "\\item[a]" << 0
                            << "command command command command command option option option";
    QTest::newRow("verbatim") << "\\verb|%|" << 0
                              << "command command command command command other other other";
    // The trailing space is trimmed because the names are joined without one.
    QTest::newRow("end of math environment")
        << "\\begin{align}\nx\n\\end{align}" << 2
        << QString("command ").repeated(4) + QString("other ").repeated(7).trimmed();
    QTest::newRow("comment environment")
        << "\\begin{comment}\na\\end{comment}b" << 1
        << "comment command command command command " + QString("other ").repeated(9) + "normal";
    // The red shows in the block after the one that leaves the brace open.
    QTest::newRow("unbalanced brace") << "{a\nb" << 1 << "red";
}

void TestSyntaxHighlighter::formats()
{
    QFETCH(QString, text);
    QFETCH(int, block);
    QFETCH(QString, expected);
    highlight(text);
    const QTextBlock textBlock = _document->findBlockByNumber(block);
    QStringList names;
    for (int i = 0; i < textBlock.length() - 1; ++i)
        names << formatName(textBlock, i);
    QCOMPARE(names.join(' '), expected);
}

void TestSyntaxHighlighter::hiddenPlaceholderMarkup()
{
    highlight("\\verb#{{name}}#");
    const QTextBlock block = _document->begin();
    QStringList names;
    for (int i = 0; i < block.length() - 1; ++i)
        names << formatName(block, i);
    // The eight characters "\verb#{{" and the three "}}#" are hidden, while the four letters of
    // the name have no foreground of their own.
    QCOMPARE(names.join(' '), QString("hidden ").repeated(8) + "none none none none " +
                                  QString("hidden ").repeated(3).trimmed());
    const QTextCharFormat hidden = formatAt(block, 0);
    QCOMPARE(hidden.fontLetterSpacing(), 10.0);
    // Without a type property Qt reads the letter spacing of 10 as a percentage, which narrows the
    // hidden characters. An absolute type would widen each by 10 pixels.
    QVERIFY(!hidden.hasProperty(QTextFormat::FontLetterSpacingType));
    QCOMPARE(hidden.foreground().style(), Qt::SolidPattern);
}

// Follows a math environment over its lines: the name is kept with the state so that the matching
// \end can be recognised, and both are cleared after it.
void TestSyntaxHighlighter::endStateCarriesEnvironment()
{
    highlight("\\begin{equation}\nx\n\\end{equation}\ny");
    const BlockData *second = dataOf(_document->findBlockByNumber(1));
    QCOMPARE(second->startState.state, 2);
    QCOMPARE(second->startState.environment, "equation");
    QCOMPARE(second->endState.environment, "equation");
    const BlockData *third = dataOf(_document->findBlockByNumber(2));
    QCOMPARE(third->endState.state, 0);
    QCOMPARE(third->endState.environment, QString());
    QCOMPARE(third->endState.braceStack, QVector<int>{0});

    // A command name at the end of a line is stored as the state it returns to.
    highlight("$\\alpha\nx");
    // The last character has state 3, but the block ends in 2. mapStartState() turns 3 into 0, so
    // a stored 3 would lose the math on the next line.
    QCOMPARE(dataOf(_document->begin())->endState.state, 2);
    QCOMPARE(states(*_document), "2333333\n2");
}

// The red column is about the last block of the text, which has to show a brace left open in an
// earlier block.
void TestSyntaxHighlighter::unbalancedBraces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");

    QTest::newRow("balanced") << "{a}\nb" << false;
    QTest::newRow("open brace many blocks earlier") << "{a\nb\nc\nd" << true;
    QTest::newRow("closed in a later block") << "{a\nb}\nc" << false;
    // A closing brace without a partner must leave the counter at 0. If it went below, a later
    // opening brace would wrongly seem balanced, and the check on endState would fail.
    QTest::newRow("surplus closing brace") << "a}\nb}" << false;
    QTest::newRow("escaped brace") << "\\{a\nb" << false;
    QTest::newRow("brace in comment") << "% {a\nb" << false;
    QTest::newRow("brace in verb") << "\\verb|{|\nb" << false;
    QTest::newRow("open argument") << "\\ref{a\nb" << true;
    // An open square bracket does not count as an open brace, so nothing turns red.
    QTest::newRow("open option") << "\\usepackage[a\nb" << false;
    QTest::newRow("closing brace after starred command") << "{\\foo*}\nb" << false;
    QTest::newRow("starred command in math") << "$\\foo*{a}$\nb" << false;
}

void TestSyntaxHighlighter::unbalancedBraces()
{
    QFETCH(QString, text);
    QFETCH(bool, red);
    highlight(text);
    const QTextBlock last = _document->lastBlock();
    for (int i = 0; i < last.length() - 1; ++i) {
        const QColor color = formatAt(last, i).foreground().color();
        // The brush style is tested too, as an unset foreground still returns a colour from its
        // default brush.
        QCOMPARE(color == QColor(255, 0, 0) &&
                     formatAt(last, i).foreground().style() == Qt::SolidPattern,
                 red);
    }
    const BlockData *data = dataOf(last);
    // A block ends unbalanced when its stack has more than one level or its top counter is not 0.
    // This must agree with the colour.
    QCOMPARE(data->endState.braceStack.size() > 1 || data->endState.braceStack.last() != 0, red);
}

void TestSyntaxHighlighter::propagation()
{
    // Ends without a newline, as a trailing one would add an empty 21st block.
    highlight(QString("x\n").repeated(19) + "x");
    QCOMPARE(_document->blockCount(), 20);

    // A "$" that opens math changes the end state of every block down to the last.
    QTextCursor cursor(_document.get());
    // The cursor starts at 0 and moves behind what it inserts, so the three edits turn the first
    // line into "$x", "$ax" and "$a$x".
    cursor.insertText("$");
    QCOMPARE(_highlighter->calls, 20);
    QCOMPARE(states(*_document), "22\n" + QString("2\n").repeated(18) + "2");

    // A change that leaves the end state alone highlights its own block only.
    _highlighter->calls = 0;
    cursor.insertText("a");
    QCOMPARE(_highlighter->calls, 1);

    // Closing the math again restores the following blocks.
    _highlighter->calls = 0;
    cursor.insertText("$");
    QCOMPARE(_highlighter->calls, 20);
    QCOMPARE(states(*_document), "2220\n" + QString("0\n").repeated(18) + "0");
}

// Checks that an edit stops propagating neither too early nor in a wrong state: the states right
// after the edit must equal those after rehighlight(). Formats and marks are not compared.
void TestSyntaxHighlighter::editsMatchFullPass()
{
    // After any edit, the blocks that Qt re-highlights must leave the same states as a full pass.
    const QStringList pieces = {"\\",
                                "{",
                                "}",
                                "[",
                                "]",
                                "$",
                                "$$",
                                "%",
                                "\\verb",
                                "|",
                                "\\verb#{{a}}#",
                                "a",
                                " ",
                                "\n",
                                "\\begin",
                                "\\end",
                                "{align}",
                                "{comment}",
                                "\\item",
                                "\\usepackage",
                                "\\ref",
                                "\\textbf",
                                "*",
                                "\\[",
                                "\\]"};
    // A fixed seed together with plain % keeps the sequence the same on each run and platform, so
    // a failing round can be repeated. The standard distributions do not promise that.
    std::mt19937 random(20261231);
    for (int round = 0; round < 300; ++round) {
        QString text;
        for (int k = int(random() % 40); k > 0; --k)
            text += pieces[random() % pieces.size()];
        highlight(text);
        QTextCursor cursor(_document.get());
        // characterCount() includes the final paragraph separator, so it is at least 1 and the
        // remainder is a valid cursor position even in an empty document.
        cursor.setPosition(int(random() % (_document->characterCount())));
        cursor.insertText(pieces[random() % pieces.size()]);
        // Must be read before rehighlight() replaces the states that the edit left.
        const QString edited = states(*_document);
        _highlighter->rehighlight();
        QCOMPARE(edited, states(*_document));
    }
}

// The columns use the notations of dollarRecords(), bracketRecords() and structureRecords().
// Positions count from the start of the block, not of the document.
void TestSyntaxHighlighter::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dollars");
    QTest::addColumn<QString>("brackets");
    QTest::addColumn<QString>("structures");

    // The escaped dollar at 9 is recorded along with the real ones, although the lexer does not
    // open math there.
    QTest::newRow("dollars") << "$a$ and \\$5"
                             << "0,2,9"
                             << ""
                             << "";
    QTest::newRow("display dollars") << "$$a$$"
                                     << "0,1,3,4"
                                     << ""
                                     << "";
    // The dollar at 6 lies in \verb and is left out, the one at 11 lies in a comment and is kept.
    QTest::newRow("dollar in verb and comment") << "\\verb|$| % $"
                                                << "11"
                                                << ""
                                                << "";
    // \left and \right form one mark with their delimiter, 6 and 7 characters long. The
    // parenthesis gets no mark of its own.
    QTest::newRow("left and right") << "\\left( x \\right)"
                                    << ""
                                    << "0@0+6 1@9+7"
                                    << "";
    QTest::newRow("left brace and dot") << "\\left\\{ \\left."
                                        << ""
                                        << "0@0+7 0@8+6"
                                        << "";
    QTest::newRow("plain brackets") << "(a[b]{c})"
                                    << ""
                                    << "2@0+1 6@2+1 7@4+1 4@5+1 5@7+1 3@8+1"
                                    << "";
    QTest::newRow("brace in comment and verb") << "\\verb|{| % {"
                                               << ""
                                               << ""
                                               << "";
    // The brace after a backslash is recorded as a bracket at 1, yet it does not count for the
    // balance that unbalancedBraces() checks.
    QTest::newRow("escaped brace") << "\\{"
                                   << ""
                                   << "4@1+1"
                                   << "";
    // One command gives two marks at position 0, with the begin ahead of the section.
    QTest::newRow("begin document") << "\\begin{document}"
                                    << ""
                                    << "4@6+1 5@15+1"
                                    << "1/0@0:document 5/1@0:Document";
    QTest::newRow("end at start") << "\\end{itemize}"
                                  << ""
                                  << "4@4+1 5@12+1"
                                  << "2/0@14:itemize";
    QTest::newRow("begin in comment") << "% \\begin{a}"
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("section") << "\\section{A}"
                             << ""
                             << "4@8+1 5@10+1"
                             << "5/3@0:A";
    QTest::newRow("subsubsection") << "\\subsubsection{A}"
                                   << ""
                                   << "4@14+1 5@16+1"
                                   << "5/5@0:A";
    QTest::newRow("subparagraph") << "\\subparagraph{A}"
                                  << ""
                                  << "4@13+1 5@15+1"
                                  << "5/6@0:A";
    QTest::newRow("chapter") << "\\chapter{C}"
                             << ""
                             << "4@8+1 5@10+1"
                             << "5/2@0:C";
    QTest::newRow("too many subs") << "\\subsubsubsection{A}"
                                   << ""
                                   << "4@17+1 5@19+1"
                                   << "5/3@0:A";
    QTest::newRow("starred section") << "\\section*{A}"
                                     << ""
                                     << "4@9+1 5@11+1"
                                     << "";
    QTest::newRow("section with option") << "\\section[s]{L}"
                                         << ""
                                         << "6@8+1 7@10+1 4@11+1 5@13+1"
                                         << "";
    // The title ends at the first closing brace, giving "A {b", while the bracket marks cover both
    // pairs.
    QTest::newRow("title with braces") << "\\section{A {b} c}"
                                       << ""
                                       << "4@8+1 4@11+1 5@13+1 5@16+1"
                                       << "5/3@0:A {b";
    QTest::newRow("section in comment") << "% \\section{Old}"
                                        << ""
                                        << ""
                                        << "5/3@2:Old";
    QTest::newRow("environment and section") << "\\begin{a}\\section{T}\\end{a}"
                                             << ""
                                             << "4@6+1 5@8+1 4@17+1 5@19+1 4@24+1 5@26+1"
                                             << "1/0@0:a 5/3@9:T 2/0@28:a";
}

void TestSyntaxHighlighter::records()
{
    QFETCH(QString, text);
    QFETCH(QString, dollars);
    QFETCH(QString, brackets);
    QFETCH(QString, structures);
    // The extra first line puts the text into block 1, so that the block number checked at the end
    // differs from a default of 0.
    highlight("first line\n" + text);
    const BlockData *data = dataOf(_document->findBlockByNumber(1));
    QCOMPARE(dollarRecords(data), dollars);
    QCOMPARE(bracketRecords(data), brackets);
    QCOMPARE(structureRecords(data), structures);
    for (const StructureMark *mark : data->structures())
        QCOMPARE(mark->blockNumber, 1);
}

// Long lines with many openings, late or absent closings and mixed commands. The expected marks
// come from patternStructureRecords(), so these rows carry just the text.
void TestSyntaxHighlighter::recordsOfLongLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed begins") << QString("\\begin{").repeated(3000);
    QTest::newRow("unclosed ends") << QString("\\end{").repeated(3000);
    QTest::newRow("unclosed sections") << QString("\\section{").repeated(2000);
    // Each argument runs to the single brace at the end. One with 36 later commands has 36 * 7 =
    // 252 characters and stays whole, one with 37 has 259 and is cut to 256.
    QTest::newRow("begins closed at the end") << QString("\\begin{").repeated(2000) + "}";
    QTest::newRow("sections closed at the end") << QString("\\subsection{").repeated(1000) + "}";
    QTest::newRow("ends closed at the end") << QString("\\end{").repeated(2000) + "}";
    QTest::newRow("long name") << "\\begin{" + QString(400, 'x') + "}\\end{" + QString(400, 'x') +
                                      "}";
    // The title has 40 * 13 = 520 characters but holds no sectioning command, as \sub is followed
    // by a space, so it is not cut.
    QTest::newRow("long title of other commands")
        << "\\section{" + QString("\\emph x \\sub ").repeated(40) + "}";
    QTest::newRow("nested braces") << QString(20000, '{');
    QTest::newRow("brace pairs") << QString("{}").repeated(10000);
    QTest::newRow("left and right") << QString("\\left( [x] \\right) ").repeated(1000);
    QTest::newRow("environments") << QString("\\begin{a}x\\end{a}").repeated(800);
    QTest::newRow("document") << QString("\\begin{document}\\end{document}").repeated(300);
    QTest::newRow("kinds") << QString("\\subsubsubsection{a}\\subparagraph{b}\\chapter{c}"
                                      "\\subsub\\sub section{d}\\chapter {e}")
                                  .repeated(200);
    // The first "%" makes the rest of the line a comment. Of the 900 commands, the first
    // "\begin{y}" is the one left to record.
    QTest::newRow("hidden") << QString("\\verb|\\begin{x}| \\begin{y} % \\end{z}").repeated(300);
    // Random lines of the pieces the patterns are made of.
    const QStringList pieces = {"\\begin{", "\\end{",     "\\section{", "\\sub", "section{",
                                "chapter{", "paragraph{", "}",          "{",     "x",
                                " ",        "\\verb|",    "|",          "%",     "\\"};
    std::mt19937 random(20261231);
    // Each row draws 0 to 399 pieces, so an empty line can occur, and it must have block data as
    // well.
    for (int row = 0; row < 40; ++row) {
        QString text;
        for (int k = int(random() % 400); k > 0; --k)
            text += pieces[random() % pieces.size()];
        QTest::newRow(qPrintable(QString("random %1").arg(row))) << text;
    }
}

void TestSyntaxHighlighter::recordsOfLongLines()
{
    // The records of a line are those the patterns find, and the brackets stay in their order.
    QFETCH(QString, text);
    highlight(text);
    const BlockData *data = dataOf(_document->begin());
    QVERIFY(data);
    QCOMPARE(structureRecords(data), patternStructureRecords(text, data));
    const QVector<BracketMark *> brackets = data->brackets();
    // Positions must strictly increase. insertBracketMark() accepts two marks at one position, so
    // this shows that a \left with its parenthesis is not recorded twice.
    for (int i = 1; i < brackets.size(); ++i)
        QVERIFY(brackets[i - 1]->position < brackets[i]->position);
    int plain = 0;
    for (QChar ch : text)
        plain += QString("{}[]()").contains(ch) ? 1 : 0;
    // Each mark uses up at least one bracket character. That holds since no row contains "\left.",
    // which gives a mark without one.
    QVERIFY(brackets.size() <= plain);
}

void TestSyntaxHighlighter::placeholderArguments()
{
    highlight("\\frac{\\verb#{{num}}#}{\\verb#{{de no}}#} \\verb#{{x}}");
    const BlockData *data = dataOf(_document->begin());
    QCOMPARE(data->arguments.size(), 2);
    QCOMPARE(data->arguments[0].name, "num");
    QCOMPARE(data->arguments[0].start, 6);
    // The end is the last character of the marker itself: "\verb#{{num}}#" has 14 characters, so
    // it covers 6 to 19. The third marker lacks its closing "#" and yields no argument.
    QCOMPARE(data->arguments[0].end, 19);
    QCOMPARE(data->arguments[1].name, "de no");
    QCOMPARE(data->arguments[1].start, 22);
    QCOMPARE(data->arguments[1].end, 37);
    // The markers leave the braces around them balanced.
    QCOMPARE(data->endState.braceStack, QVector<int>{0});

    // In a comment environment a marker is comment text, wherever it stands on its line.
    highlight("\\begin{comment}\n\\verb#{{a}}# x\n\\end{comment}");
    const QTextBlock inside = _document->begin().next();
    QVERIFY(dataOf(inside)->arguments.isEmpty());
    QCOMPARE(states(*_document).split('\n').at(1), QString(inside.length() - 1, '5'));
}

// The flags have the length of the text, with '^' under each character of a rejected word.
void TestSyntaxHighlighter::spelling_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flags");

    QTest::newRow("known words") << "bonjour texte"
                                 << "             ";
    QTest::newRow("rejected word") << "bonjour motte texte"
                                   << "        ^^^^^      ";
    // The dictionary is in ISO8859-1, so accented words pass only when they are converted to its
    // encoding before the check.
    QTest::newRow("accented words") << QString::fromUtf8("été élève") << "         ";
    QTest::newRow("accented rejected") << QString::fromUtf8("étté") << "^^^^";
    QTest::newRow("capitals are letters") << QString::fromUtf8("ÉTTÉ ÉTÉ") << "^^^^    ";
    QTest::newRow("one letter never checked") << "x y bonjour"
                                              << "           ";
    // The apostrophe splits the word, so "l" is skipped as a single letter and the flags cover the
    // eight letters of "exemplle".
    QTest::newRow("apostrophe separates") << "l'exemple l'exemplle"
                                          << "            ^^^^^^^^";
    QTest::newRow("digits separate") << "mot2motte"
                                     << "    ^^^^^";
    // The argument of \textbf has the text state and is checked, whereas the argument of \label in
    // the next row is not.
    QTest::newRow("text command argument") << "\\textbf{motte}"
                                           << "        ^^^^^ ";
    QTest::newRow("label argument") << "\\label{motte}"
                                    << "             ";
    QTest::newRow("math") << "$motte$"
                          << "       ";
    QTest::newRow("command name") << "\\motte"
                                  << "      ";
    QTest::newRow("comment") << "% motte"
                             << "       ";
    QTest::newRow("option") << "\\item[motte]"
                            << "            ";
    QTest::newRow("verbatim") << "\\verb|motte|"
                              << "            ";
    QTest::newRow("placeholder") << "\\verb#{{motte}}#" << QString(16, ' ');
}

void TestSyntaxHighlighter::spelling()
{
    QFETCH(QString, text);
    QFETCH(QString, flags);
    _context.setDictionary(VELLUMORA_TEST_DATA "/dictionaries/latin1");
    // A checker that failed to load accepts everything, so the rows that expect no flags would
    // pass without testing anything.
    QVERIFY(_context._spellChecker->isValid());
    QCOMPARE(_context.spellCheckerEncoding(), "ISO8859-1");
    highlight(text);
    QCOMPARE(misspelt(_document->begin()), flags);
}

void TestSyntaxHighlighter::spellingUnderline()
{
    _context.setDictionary(VELLUMORA_TEST_DATA "/dictionaries/latin1");
    highlight("\\textbf{motte} mot");
    const QTextBlock block = _document->begin();
    for (int i = 0; i < block.length() - 1; ++i) {
        const QTextCharFormat format = formatAt(block, i);
        const bool underlined = format.underlineStyle() == QTextCharFormat::SingleUnderline;
        // In "\textbf{motte} mot" the rejected word takes up 8 to 12, and nothing around it may be
        // underlined.
        QCOMPARE(underlined, i >= 8 && i < 13);
        if (underlined)
            QCOMPARE(format.underlineColor(), QColor(Qt::red));
    }
    // The underline keeps each character's own format: "\\é" is a one-character command whose
    // "é" has the text state, so it starts the word in the command format.
    QCOMPARE(formatName(block, 8), "normal");
    highlight(QString::fromUtf8("\\éttt"));
    QCOMPARE(misspelt(_document->begin()), " ^^^^");
    QStringList names;
    for (int i = 1; i < 5; ++i) {
        names << formatName(_document->begin(), i);
        QCOMPARE(formatAt(_document->begin(), i).underlineStyle(),
                 QTextCharFormat::SingleUnderline);
    }
    QCOMPARE(names.join(' '), "command normal normal normal");
}

void TestSyntaxHighlighter::spellingRealDictionary_data()
{
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flags");

    QTest::newRow("fr_FR") << "fr_FR" << QString::fromUtf8("Un élève écrit unne phrase.")
                           << "               ^^^^        ";
    QTest::newRow("en_US") << "en_US"
                           << "The \\emph{quick} brwn fox"
                           << "                 ^^^^    ";
}

void TestSyntaxHighlighter::spellingRealDictionary()
{
    QFETCH(QString, dictionary);
    QFETCH(QString, text);
    QFETCH(QString, flags);
    const QString base = "/usr/share/hunspell/" + dictionary;
    // The system dictionaries are optional. QSKIP leaves the function for this row, so a machine
    // without them reports a skip and not a failure.
    if (!QFile::exists(base + ".dic"))
        QSKIP("dictionary not installed");
    _context.setDictionary(base);
    QCOMPARE(_context.spellCheckerEncoding(), "UTF-8");
    highlight(text);
    QCOMPARE(misspelt(_document->begin()), flags);

    // A word added at run time is accepted from then on.
    const QByteArray word = text.contains("unne") ? "unne" : "brwn";
    QVERIFY(!_context._spellChecker->suggest(word).isEmpty());
    _context._spellChecker->add(word);
    // The flags are stored per block during a pass, so accepting a word needs another pass before
    // they change.
    _highlighter->rehighlight();
    QCOMPARE(misspelt(_document->begin()), QString(text.length(), ' '));
}

void TestSyntaxHighlighter::spellingUnknownEncoding()
{
    _context.setDictionary(VELLUMORA_TEST_DATA "/dictionaries/unknown");
    QCOMPARE(_context.spellCheckerEncoding(), "X-NO-SUCH-CODEC");
    highlight("bonjour motte");
    // An encoding without a codec leaves the words unflagged, even "motte", which the latin1
    // dictionary rejects. The lexer states are still written.
    QCOMPARE(misspelt(_document->begin()), QString(13, ' '));
    QCOMPARE(states(*_document), QString(13, '0'));

    // A checker without its files accepts everything instead of failing.
    SpellChecker missing("/nonexistent.aff", "/nonexistent.dic");
    QVERIFY(!missing.isValid());
    QVERIFY(missing.spell("anything"));
    QVERIFY(missing.suggest("anything").isEmpty());
}

void TestSyntaxHighlighter::bibtex_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    const QString command = "bibtex/command", keyword = "bibtex/keyword", string = "bibtex/string",
                  quote = "bibtex/quote";
    // Builds a list of one repeated name, so that an expected line can be put together from runs
    // whose lengths add up to the text length.
    auto run = [](const QString &name, int count) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << name;
        return names;
    };
    QTest::newRow("entry") << "@article{knuth84," << (run(command, 8) + run("none", 9)).join(' ');
    // The keyword format includes the space and the "=", so "author =" gives 8 characters.
    QTest::newRow("keyword") << "author = {Knuth}," << (run(keyword, 8) + run("none", 9)).join(' ');
    QTest::newRow("string")
        << "title=\"A b\""
        << (run(keyword, 6) + run(quote, 1) + run(string, 3) + run(quote, 1)).join(' ');
    QTest::newRow("comment") << "year=1984 % note"
                             << (run(keyword, 5) + run("none", 5) + run("comment", 6)).join(' ');
    // A backslash does not escape "%" here, unlike in the LaTeX lexer: the comment starts at the
    // percent sign.
    QTest::newRow("escaped percent") << "a\\% b" << (run("none", 2) + run("comment", 3)).join(' ');
    // An unpaired quote gets its own format but does not start a string.
    QTest::newRow("lone quote") << "x\"y"
                                << "none bibtex/quote none";
}

void TestSyntaxHighlighter::bibtex()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // Declared before the File, so the folder is removed after the File is destroyed.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile bib(folder.filePath("refs.bib"));
    QVERIFY(bib.open(QIODevice::WriteOnly));
    bib.write("@misc{x}\n");
    // Closing writes the buffered text to disk before File opens the same path.
    bib.close();
    File file(nullptr, nullptr, QString());
    file.open(bib.fileName());
    QCOMPARE(file.getFileType(), FileType::Bibtex);
    _context._file = &file;

    highlight(line);
    const QTextBlock block = _document->begin();
    QStringList names;
    for (int i = 0; i < block.length() - 1; ++i)
        names << formatName(block, i);
    QCOMPARE(names.join(' '), expected);
    // The context outlives this function, so it must not keep the address of the local file.
    _context._file = nullptr;
}

void TestSyntaxHighlighter::bibtexKeepsStates()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile bib(folder.filePath("refs.bib"));
    QVERIFY(bib.open(QIODevice::WriteOnly));
    bib.close();
    File file(nullptr, nullptr, QString());
    file.open(bib.fileName());
    _context._file = &file;
    // Set so that "motte" would be flagged if spelling ran on BibTeX. Without a dictionary the
    // check on misspelt() would prove nothing.
    _context.setDictionary(VELLUMORA_TEST_DATA "/dictionaries/latin1");

    // None of the LaTeX lexer, the structure records or the spell checking runs.
    const QString text = "@book{b, title = {\\begin{x} $a$ motte},\n% {\nnote = {x}}";
    highlight(text);
    QString zeros = text;
    // Replaces each character except the newlines, giving the all-text states in the shape that
    // states() returns.
    zeros.replace(QRegularExpression("[^\\n]"), "0");
    QCOMPARE(states(*_document), zeros);
    for (QTextBlock block = _document->begin(); block.isValid(); block = block.next()) {
        const BlockData *data = dataOf(block);
        QVERIFY(data->brackets().isEmpty());
        QVERIFY(data->structures().isEmpty());
        QVERIFY(data->dollars.isEmpty());
        QCOMPARE(misspelt(block).trimmed(), QString());
        // The second line leaves a brace open, yet each block ends in a fresh state, so nothing is
        // carried from line to line.
        QCOMPARE(data->endState, BlockState());
    }

    // The file type is asked at every block: a plain LaTeX file gets the lexer again.
    _context._file = nullptr;
    // Changing the pointer alone triggers nothing, so a full pass is needed. The LaTeX lexer then
    // finds the one "\begin{x}" in the first line.
    _highlighter->rehighlight();
    QCOMPARE(dataOf(_document->begin())->structures().size(), 1);
}

// Creates the application object that text layouts and fonts need, then runs the class. Because
// the Q_OBJECT class is defined in a .cpp file, its meta-object code has to be included below, or
// the program would not link.
QTEST_MAIN(TestSyntaxHighlighter)
#include "tst_syntaxhighlighter.moc"

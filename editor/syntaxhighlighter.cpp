#include "syntaxhighlighter.h"

#include <editor/blockdata.h>
#include <editor/highlightercontext.h>
#include <editor/spellchecker.h>

#include <config/configmanager.h>
#include <document/file.h>
#include <document/filetype.h>

#include <QBrush>
#include <QColor>
#include <QRegExp>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>

#include <vector>

namespace {

const QStringList TextCommands =
    QStringLiteral("text\ntextbf\ntextit\ntextrm\nemph\nsection\nsubsection\n"
                   "subsubsection\nparagraph")
        .split('\n');
const QStringList OtherCommands =
    QStringLiteral("cite\nref\nlabel\nbegin\nend\ninput\nincludegraphics\n"
                   "bibliographystyle\nbibliography\nusepackage\nnewcommand\n"
                   "renewcommand\nnewtheorem\nbibitem\nhypersetup")
        .split('\n');
const QStringList OptionCommands = QStringLiteral("usepackage\nnewcommand\nincludegraphics\nbegin\n"
                                                  "item")
                                       .split('\n');
const QStringList MathEnvironments =
    QStringLiteral("displaymath\nequation\nalign\neqnarray\nmultline\n"
                   "gather\nflalign\nalignat\ngathered\nsplit\naligned\n"
                   "alignedat")
        .split('\n');

// The one-character classes of the lexer ("[a-zA-Z]", "[a-zA-Z0-9 ]"), tested without a
// regular expression because they run on every character.
bool isLetter(QChar ch)
{
    const ushort c = ch.unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isPlaceholderNameCharacter(QChar ch)
{
    const ushort c = ch.unicode();
    return isLetter(ch) || (c >= '0' && c <= '9') || c == ' ';
}

bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
}

// Whether a character ends a word for the spell checker. The table is filled once from the
// separator pattern, so that each character costs a lookup instead of a regular expression.
bool isWordSeparator(QChar ch)
{
    static const QRegExp separator(QString::fromUtf8("[^a-zâãäåàæçèéêëìíîïðñòóôõøùúûüýþÿıœ]"),
                                   Qt::CaseInsensitive);
    // Each entry is filled when its character is first met: -1 not known yet.
    static std::vector<signed char> separators(0x10000, -1);
    signed char &known = separators[ch.unicode()];
    if (known < 0)
        known = separator.exactMatch(QString(ch)) ? 1 : 0;
    return known == 1;
}

bool isBackslashOrLetter(QChar ch)
{
    return ch == QLatin1Char('\\') || isLetter(ch);
}

// What the pattern (\\word[\\]{0,1}[^a-zA-Z\\]|x|y|z) finds from position `from`, for the word
// "left" or "right" and the three single brackets x, y and z: its position (or -1) and length.
int findBracket(const QString &text, int from, QLatin1String word, const char singles[3],
                int *length)
{
    const int size = text.length();
    for (int i = from; i < size; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\\') && text.midRef(i + 1, word.size()) == word) {
            const int j = i + 1 + word.size();
            if (j + 1 < size && text.at(j) == QLatin1Char('\\') &&
                !isBackslashOrLetter(text.at(j + 1))) {
                *length = j + 2 - i;
                return i;
            }
            if (j < size && !isBackslashOrLetter(text.at(j))) {
                *length = j + 1 - i;
                return i;
            }
        } else if (ch == QLatin1Char(singles[0]) || ch == QLatin1Char(singles[1]) ||
                   ch == QLatin1Char(singles[2])) {
            *length = 1;
            return i;
        }
    }
    return -1;
}

// The end of a placeholder marker "\verb#{{name}}#" that starts at position i, or -1.
int placeholderNameEnd(const QString &text, int i)
{
    const int length = text.length();
    if (i + 7 >= length || text.midRef(i + 1, 7) != QLatin1String("verb#{{"))
        return -1;
    int j = i + 8;
    while (j < length && isPlaceholderNameCharacter(text.at(j)))
        ++j;
    if (j + 2 < length && text.at(j) == QLatin1Char('}') && text.at(j + 1) == QLatin1Char('}') &&
        text.at(j + 2) == QLatin1Char('#'))
        return j;
    return -1;
}

// Appends ch to the environment name after \begin or \end once its first character came.
void collectEnvironmentName(QString &name, bool &pending, QChar ch)
{
    if (!name.isEmpty() ||
        (pending && ch != QLatin1Char(' ') && ch != QLatin1Char('[') && ch != QLatin1Char('{'))) {
        name.append(ch);
        pending = false;
    }
}

// Finds what the patterns \\begin\{([^\}]*)\}, \\end\{([^\}]*)\} and
// \\((sub)*)(chapter|paragraph|section)\{([^\}]*)\} find from a position, in time linear in the
// line over all the searches of a line: the "}" that closes a candidate is looked for once for
// all the candidates before it, and once none follows no later candidate can match.
class ClosedArgumentScan
{
public:
    ClosedArgumentScan(const QString &text, QLatin1String prefix)
        : _text(text)
        , _prefix(prefix)
    {
    }

    // The position of the next match of prefix, "{" included, and its closing "}", or -1.
    int next(int from)
    {
        if (_noClose)
            return -1;
        const int p = _text.indexOf(_prefix, from);
        if (p < 0 || !closeAfter(p + _prefix.size()))
            return -1;
        _argumentStart = p + _prefix.size();
        return p;
    }

    // The next sectioning command from a position, or -1.
    int nextSection(int from)
    {
        for (int p = _text.indexOf(QLatin1Char('\\'), from); p >= 0 && !_noClose;
             p = _text.indexOf(QLatin1Char('\\'), p + 1)) {
            int open = 0;
            if (sectionAt(p, open, _subCount, _kind)) {
                if (!closeAfter(open + 1))
                    return -1;
                _argumentStart = open + 1;
                return p;
            }
        }
        return -1;
    }

    // The argument runs to the first "}" after it: on a line of commands left open and closed
    // once, each one's argument is the rest of the line. An argument that holds a later command
    // of its kind is kept to its first characters, or the line's records grow with its square.
    QString argument() const
    {
        const int length = _close - _argumentStart;
        if (length > MaxChainedArgument && holdsCommand())
            return _text.mid(_argumentStart, MaxChainedArgument);
        return _text.mid(_argumentStart, length);
    }
    // Just after the closing "}" of the last match.
    int end() const { return _close + 1; }
    QStringRef sectionKind() const { return _kind; }
    int subCount() const { return _subCount; }

private:
    static const int MaxChainedArgument = 256;

    // Whether a sectioning command starts at the backslash at p: its "{" and what it is.
    bool sectionAt(int p, int &open, int &subCount, QStringRef &kind) const
    {
        static const QLatin1String kinds[] = {QLatin1String("chapter"), QLatin1String("paragraph"),
                                              QLatin1String("section")};
        int q = p + 1;
        subCount = 0;
        while (_text.midRef(q, 3) == QLatin1String("sub")) {
            q += 3;
            ++subCount;
        }
        for (const QLatin1String &candidate : kinds) {
            open = q + candidate.size();
            if (open < _text.length() && _text.at(open) == QLatin1Char('{') &&
                _text.midRef(q, candidate.size()) == candidate) {
                kind = _text.midRef(q, candidate.size());
                return true;
            }
        }
        return false;
    }

    // Whether a command of the kind searched starts inside the last match's argument.
    bool holdsCommand() const
    {
        if (_prefix != QLatin1String("\\")) {
            const int next = _text.indexOf(_prefix, _argumentStart);
            return next >= 0 && next < _close;
        }
        int open = 0;
        int subCount = 0;
        QStringRef kind;
        for (int q = _text.indexOf(QLatin1Char('\\'), _argumentStart); q >= 0 && q < _close;
             q = _text.indexOf(QLatin1Char('\\'), q + 1)) {
            if (sectionAt(q, open, subCount, kind))
                return true;
        }
        return false;
    }

    // Whether a "}" comes at or after the position; keeps the first one.
    bool closeAfter(int position)
    {
        if (_close < position) {
            _close = _text.indexOf(QLatin1Char('}'), position);
            if (_close < 0) {
                _noClose = true;
                return false;
            }
        }
        return true;
    }

    const QString &_text;
    QLatin1String _prefix;
    int _close = -1;
    bool _noClose = false;
    int _argumentStart = 0;
    int _subCount = 0;
    QStringRef _kind;
};

BlockData *blockData(const QTextBlock &block)
{
    return block.isValid() ? dynamic_cast<BlockData *>(block.userData()) : nullptr;
}

void setStates(BlockData *data, int from, int to, int state)
{
    for (int k = from; k < to; ++k)
        data->characters[k].state = state;
}

struct LatexFormats
{
    LatexFormats()
    {
        const ConfigManager &config = ConfigManager::Instance;
        normal = config.getTextCharFormat(QStringLiteral("normal"));
        command = config.getTextCharFormat(QStringLiteral("command"));
        mathCommand = config.getTextCharFormat(QStringLiteral("command-in-math-mode"));
        option = config.getTextCharFormat(QStringLiteral("option"));
        comment = config.getTextCharFormat(QStringLiteral("comment"));
        math = config.getTextCharFormat(QStringLiteral("math"));
        other = config.getTextCharFormat(QStringLiteral("other"));
        verbatim = other;
        hidden.setFontStretch(1);
        hidden.setFontLetterSpacing(10);
        hidden.setForeground(QBrush(QColor(0, 0, 0, 0)));
    }

    QTextCharFormat normal, command, mathCommand, option, comment, math, other, verbatim, name,
        hidden;
};

} // namespace

SyntaxHighlighter::SyntaxHighlighter(HighlighterContext *widgetFile, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , _widgetFile(widgetFile)
{
}

void SyntaxHighlighter::highlightBlock(const QString &text)
{
    BlockData *data = new BlockData(text.length());
    setCurrentBlockUserData(data);
    if (const BlockData *previous = blockData(currentBlock().previous())) {
        data->startState = previous->endState;
        data->endState = previous->endState;
    }
    if (isBibtex()) {
        highlightBibtex(text);
        recordSummary(data);
        return;
    }
    lexLatex(text, data);
    recordStructure(text, data);
    checkSpelling(text, data);
    finishBlock(text, data);
    recordSummary(data);
}

void SyntaxHighlighter::recordSummary(const BlockData *data)
{
    const int blockCount = document()->blockCount();
    const int number = currentBlock().blockNumber();
    const int difference = blockCount - int(_blockSummaries.size());
    // The first block highlighted after lines were added or removed is the one where the change
    // began: the entries of the lines after it move with them.
    if (difference > 0) {
        const int at = qMin(number + 1, blockCount - difference);
        _blockSummaries.insert(_blockSummaries.begin() + at, size_t(difference), BlockSummary());
        _braceBalances.insert(at, difference);
    } else if (difference < 0) {
        _blockSummaries.erase(_blockSummaries.begin() + number + 1,
                              _blockSummaries.begin() + number + 1 - difference);
        _braceBalances.erase(number + 1, -difference);
    }
    const BlockData::BraceBalance &balance = data->braceBalance();
    _blockSummaries[size_t(number)] = {data, data->serial, !data->structureMarks.isEmpty(),
                                       balance.unmatchedCloses, int(balance.unmatchedOpens.size())};
    _braceBalances.set(number, balance.unmatchedCloses, int(balance.unmatchedOpens.size()), true);
}

bool SyntaxHighlighter::isBibtex() const
{
    const File *file = _widgetFile ? _widgetFile->file() : nullptr;
    return file && file->getFileType() == FileType::Bibtex;
}

void SyntaxHighlighter::lexLatex(const QString &text, BlockData *data)
{
    enum Step
    {
        Write,
        WriteValue,
        Reread
    };
    const LatexFormats formats;
    const int length = text.length();
    setFormat(0, length, formats.normal);

    const BlockState &start = data->startState;
    int state = BlockData::mapStartState(start.state);
    int returnState = BlockData::mapStartState(start.returnState);
    int argumentKind = BlockData::mapStartState(start.argumentKind);
    int argumentReturnState = BlockData::mapStartState(start.argumentReturnState);
    QVector<int> &braces = data->endState.braceStack;
    QVector<int> &brackets = data->endState.bracketStack;
    QString environment = start.environment;
    bool argumentPending = false;
    bool beginPending = false;
    bool endPending = false;
    QString commandName;
    QString beginName;
    QString endName;
    QChar verbDelimiter(0);
    static const QRegExp commentEnd(QStringLiteral("\\\\end\\{comment\\}"));

    int i = 0;
    while (i < length) {
        QChar ch = text.at(i);
        const QChar n = i + 1 < length ? text.at(i + 1) : QChar(0);
        const bool escaped =
            state == BlockData::Verbatim ||
            (state == BlockData::Command &&
             (commandName.isEmpty() || (commandName == QLatin1String("verb") && !isLetter(ch))));

        // Inside a comment environment a marker is comment text like any other.
        if (ch == QLatin1Char('\\') && environment != QLatin1String("comment")) {
            const int j = placeholderNameEnd(text, i);
            if (j >= 0) {
                setFormat(i, 8, formats.hidden);
                setStates(data, i, j + 3, BlockData::Placeholder);
                setFormat(i + 8, j - i - 8, formats.name);
                setFormat(j, 3, formats.hidden);
                data->arguments.append({text.mid(i + 8, j - i - 8), i, j + 2});
                i = j + 3;
                continue;
            }
        } else if (ch == QLatin1Char('%') && !escaped) {
            setFormat(i, length - i, formats.comment);
            setStates(data, i, length, BlockData::Comment);
            break;
        }

        if (environment == QLatin1String("comment")) {
            const int k = commentEnd.indexIn(text, i);
            const int end = k >= 0 ? k : length;
            setFormat(i, end - i, formats.comment);
            setStates(data, i, end, BlockData::Comment);
            if (k < 0)
                break;
            environment.clear();
            i = k;
            continue;
        }

        if (ch == QLatin1Char('{') && !escaped) {
            ++braces.last();
            argumentPending = false;
        } else {
            if (argumentPending && !isBlank(ch) && braces.constLast() == 0 && braces.size() > 1) {
                // The argument never came: read the previous character again in the outer state.
                braces.removeLast();
                i = qMax(i - 1, 0);
                argumentPending = false;
                state = returnState;
                continue;
            }
            if (ch == QLatin1Char('}') && !escaped)
                --braces.last();
        }
        if (!escaped) {
            if (ch == QLatin1Char('['))
                ++brackets.last();
            else if (ch == QLatin1Char(']'))
                --brackets.last();
        }

        Step step = Write;
        int value = 0;
        bool loopEnded = false;
        switch (state) {
        case BlockData::Text:
            if (!isBlank(ch) && braces.constLast() == 0 && braces.size() > 1) {
                // A text argument inside math has ended.
                braces.removeLast();
                state = BlockData::Math;
            } else if (ch == QLatin1Char('$')) {
                setFormat(i, 1, formats.math);
                if (n == QLatin1Char('$'))
                    setFormat(++i, 1, formats.math);
                state = BlockData::Math;
            } else if (ch == QLatin1Char('\\') && n == QLatin1Char('[')) {
                setFormat(i, 1, formats.math);
                state = BlockData::Math;
            } else if (ch == QLatin1Char('\\')) {
                commandName.clear();
                setFormat(i, 1, formats.command);
                returnState = BlockData::Text;
                state = BlockData::Command;
            }
            break;

        case BlockData::Other:
            if (isBlank(ch) || braces.constLast() != 0) {
                collectEnvironmentName(beginName, beginPending, ch);
                collectEnvironmentName(endName, endPending, ch);
                setFormat(i, 1, formats.other);
                break;
            }
            setFormat(i, 1, formats.other);
            if (braces.size() > 1)
                braces.removeLast();
            state = argumentReturnState;
            if (!beginName.isEmpty()) {
                environment = beginName;
                beginName.clear();
                if (MathEnvironments.contains(environment))
                    state = BlockData::Math;
            } else if (!endName.isEmpty() && MathEnvironments.contains(endName)) {
                // Read the \end{...} again in text, so that math ends before it. The name is
                // kept: the second reading appends to it, so that it no longer matches.
                i -= QStringLiteral("\\end{%1}").arg(endName).length();
                environment.clear();
                state = BlockData::Text;
                step = WriteValue;
                value = BlockData::Math;
            } else {
                endName.clear();
            }
            break;

        case BlockData::Math:
            setFormat(i, 1, formats.math);
            if (ch == QLatin1Char('\\') && n == QLatin1Char(']')) {
                setFormat(++i, 1, formats.math);
                state = BlockData::Text;
                step = WriteValue;
                value = BlockData::Math;
            } else if (ch == QLatin1Char('\\')) {
                commandName.clear();
                setFormat(i, 1, formats.mathCommand);
                returnState = BlockData::Math;
                state = BlockData::Command;
            } else if (ch == QLatin1Char('$')) {
                if (n == QLatin1Char('$'))
                    setFormat(++i, 1, formats.math);
                state = BlockData::Text;
                step = WriteValue;
                value = BlockData::Math;
            }
            break;

        case BlockData::Command: {
            const QTextCharFormat &format =
                returnState == BlockData::Math ? formats.mathCommand : formats.command;
            if (commandName.isEmpty() && !isLetter(ch)) {
                // A one-character command such as "\%", "\{" or "\\".
                setFormat(i, 1, format);
                state = returnState;
                break;
            }
            // Whether the brace and bracket counting above ran for ch: not for the character
            // taken right after a "*", so there is no counting to undo for it.
            bool counted = true;
            if (ch == QLatin1Char('*')) {
                setFormat(i, 1, format);
                data->characters[i].state = BlockData::Command;
                if (++i >= length) {
                    loopEnded = true;
                    break;
                }
                ch = text.at(i);
                counted = false;
            }
            if (isLetter(ch)) {
                commandName.append(ch);
                setFormat(i, 1, format);
                break;
            }
            if (commandName == QLatin1String("verb")) {
                setFormat(i, 1, formats.verbatim);
                state = BlockData::Verbatim;
                verbDelimiter = ch;
                break;
            }
            if (commandName == QLatin1String("begin"))
                beginPending = true;
            else if (commandName == QLatin1String("end"))
                endPending = true;
            step = Reread;
            if (ch == QLatin1Char(']') || ch == QLatin1Char('}')) {
                if (counted && ch == QLatin1Char(']'))
                    ++brackets.last();
                else if (counted)
                    ++braces.last();
                state = returnState;
                break;
            }
            if (counted && ch == QLatin1Char('['))
                --brackets.last();
            else if (counted && ch == QLatin1Char('{'))
                --braces.last();
            if (TextCommands.contains(commandName)) {
                argumentKind = BlockData::Text;
                argumentReturnState = returnState;
            } else if (OtherCommands.contains(commandName)) {
                argumentKind = BlockData::Other;
                argumentReturnState = returnState;
            } else {
                argumentKind = returnState != BlockData::Text ? BlockData::Math : BlockData::Text;
            }
            brackets.append(0);
            if (OptionCommands.contains(commandName)) {
                state = BlockData::Option;
                break;
            }
            brackets.removeLast();
            if (argumentKind == BlockData::Other)
                argumentPending = true;
            if (argumentKind == returnState) {
                state = returnState;
            } else {
                braces.append(0);
                state = argumentKind;
            }
            break;
        }

        case BlockData::Option:
            if (isBlank(ch) || brackets.constLast() != 0) {
                setFormat(i, 1, formats.option);
                break;
            }
            // The option has ended, or there was none.
            brackets.removeLast();
            if (ch == QLatin1Char('{'))
                --braces.last();
            if (argumentKind != returnState)
                braces.append(0);
            argumentPending = true;
            state = argumentKind;
            if (ch == QLatin1Char(']'))
                setFormat(i, 1, formats.option);
            else
                step = Reread;
            break;

        case BlockData::Verbatim:
            setFormat(i, 1, formats.verbatim);
            if (ch == verbDelimiter) {
                state = returnState;
                step = WriteValue;
                value = BlockData::Verbatim;
            }
            break;

        default:
            break;
        }
        if (loopEnded)
            break;

        if (braces.isEmpty())
            braces.append(0);
        if (braces.constLast() < 0)
            braces.last() = 0;
        if (brackets.isEmpty())
            brackets.append(0);
        if (brackets.constLast() < 0)
            brackets.last() = 0;
        if (step == Reread)
            --i;
        if (i < 0) {
            i = 0;
            continue;
        }
        if (i >= length)
            break;
        if (step != Reread)
            data->characters[i].state = step == WriteValue ? value : state;
        ++i;
    }

    BlockState &end = data->endState;
    end.state = state == BlockData::Command ? returnState : state;
    end.returnState = returnState;
    end.argumentKind = argumentKind;
    end.argumentReturnState = argumentReturnState;
    end.environment = environment;
}

void SyntaxHighlighter::finishBlock(const QString &text, BlockData *data)
{
    const QVector<int> &braces = data->endState.braceStack;
    const QTextBlock next = currentBlock().next();
    if (!next.isValid() && (braces.size() > 1 || braces.constLast() != 0)) {
        // An opening brace of the document is never closed.
        QTextCharFormat unbalanced;
        unbalanced.setForeground(QBrush(QColor(255, 0, 0, 255)));
        setFormat(0, text.length(), unbalanced);
    }
    // A changed block state makes Qt highlight the next block, which then starts from this end.
    const BlockData *nextData = blockData(next);
    if (nextData && nextData->startState != data->endState)
        setCurrentBlockState(-currentBlockState());
}

void SyntaxHighlighter::recordStructure(const QString &text, BlockData *data) const
{
    const int blockNumber = currentBlock().blockNumber();
    auto stateAt = [data](int position) { return data->characters[position].state; };
    auto isHidden = [&stateAt](int position) {
        return stateAt(position) == BlockData::Verbatim || stateAt(position) == BlockData::Comment;
    };

    for (int p = text.indexOf(QLatin1Char('$')); p >= 0;
         p = text.indexOf(QLatin1Char('$'), p + 1)) {
        if (stateAt(p) != BlockData::Verbatim && stateAt(p) != BlockData::Command)
            data->dollars.append(p);
    }

    // Opening brackets are "\left" with its delimiter, "{", "[" and "("; closing ones "\right"
    // with its delimiter, "}", "]" and ")". Scanned by hand: a regular expression costs more
    // than the rest of the highlighting of a block.
    // The closing kinds are merged in after the opening ones: inserting each into the middle
    // would cost the block's brackets per bracket.
    QVector<BracketMark *> closing;
    auto recordBrackets = [&](QLatin1String word, const char kinds[3], int otherwise,
                              QVector<BracketMark *> *into) {
        int length = 0;
        for (int p = findBracket(text, 0, word, kinds, &length); p >= 0;
             p = findBracket(text, p + length, word, kinds, &length)) {
            if (isHidden(p))
                continue;
            // A plain bracket by its place in kinds; a \left or \right with its delimiter else.
            static const int kindTypes[] = {BracketMark::OpenBrace, BracketMark::OpenBracket,
                                            BracketMark::OpenParenthesis};
            int type = otherwise;
            if (length == 1) {
                const QChar bracket = text.at(p);
                type += kindTypes[bracket == QLatin1Char(kinds[0])   ? 0
                                  : bracket == QLatin1Char(kinds[1]) ? 1
                                                                     : 2];
            }
            if (into)
                into->append(new BracketMark{type, p, length});
            else
                data->insertBracketMark(new BracketMark{type, p, length});
        }
    };
    recordBrackets(QLatin1String("left"), "{[(", BracketMark::Left, nullptr);
    recordBrackets(QLatin1String("right"), "}])", BracketMark::Right, &closing);
    data->mergeBracketMarks(closing);

    // The patterns below only match where their literal part is: most lines have none of them.
    const bool hasBegin = text.contains(QLatin1String("\\begin{"));
    const bool hasEnd = text.contains(QLatin1String("\\end{"));
    const bool hasSection = text.contains(QLatin1String("section{")) ||
                            text.contains(QLatin1String("chapter{")) ||
                            text.contains(QLatin1String("paragraph{"));
    ClosedArgumentScan beginScan(text, QLatin1String("\\begin{"));
    for (int p = hasBegin ? beginScan.next(0) : -1; p >= 0; p = beginScan.next(p + 1)) {
        if (isHidden(p))
            continue;
        const QString name = beginScan.argument();
        if (name == QLatin1String("document"))
            data->insertStructureMark(new StructureMark{StructureMark::Section, 1, p, blockNumber,
                                                        QStringLiteral("Document")});
        data->insertStructureMark(new StructureMark{StructureMark::Begin, 0, p, blockNumber, name});
    }
    ClosedArgumentScan endScan(text, QLatin1String("\\end{"));
    for (int p = hasEnd ? endScan.next(0) : -1; p >= 0; p = endScan.next(p + 1)) {
        if (isHidden(p))
            continue;
        data->insertStructureMark(new StructureMark{StructureMark::End, 0, endScan.end() + 1,
                                                    blockNumber, endScan.argument()});
    }
    ClosedArgumentScan sectionScan(text, QLatin1String("\\"));
    for (int p = hasSection ? sectionScan.nextSection(0) : -1; p >= 0;
         p = sectionScan.nextSection(p + 1)) {
        const QStringRef kind = sectionScan.sectionKind();
        const int subCount = sectionScan.subCount();
        int level = 3;
        if (kind == QLatin1String("chapter"))
            level = 2;
        else if (kind == QLatin1String("paragraph"))
            level = 6;
        else if (subCount <= 2)
            level = 3 + subCount;
        data->insertStructureMark(new StructureMark{StructureMark::Section, level, p, blockNumber,
                                                    sectionScan.argument()});
    }
}

void SyntaxHighlighter::checkSpelling(const QString &text, BlockData *data)
{
    const SpellChecker *checker = _widgetFile ? _widgetFile->spellChecker() : nullptr;
    if (!checker)
        return;
    // A dictionary whose encoding no codec knows cannot be asked: no spell checking then.
    const QString encoding = _widgetFile->spellCheckerEncoding();
    if (encoding != _codecName || !_codecKnown) {
        // Looked up once per encoding rather than once per block.
        _codecName = encoding;
        _codec = QTextCodec::codecForName(encoding.toLatin1());
        _codecKnown = true;
    }
    const QTextCodec *codec = _codec;
    if (!codec)
        return;
    const int length = text.length();
    int p = 0;
    while (p < length) {
        const int wordStart = p;
        while (p < length && data->characters[p].state == BlockData::Text &&
               !isWordSeparator(text.at(p)))
            ++p;
        if (p - wordStart >= 2 &&
            !checker->spell(codec->fromUnicode(text.mid(wordStart, p - wordStart)))) {
            // Each character keeps its own format under the underline; runs of characters
            // that share one format are underlined together.
            for (int k = wordStart; k < p;) {
                QTextCharFormat misspelled = format(k);
                int run = k + 1;
                while (run < p && format(run) == misspelled)
                    ++run;
                misspelled.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                misspelled.setUnderlineColor(Qt::red);
                setFormat(k, run - k, misspelled);
                for (; k < run; ++k)
                    data->characters[k].misspelled = true;
            }
        }
        ++p;
    }
}

void SyntaxHighlighter::highlightBibtex(const QString &text)
{
    static QRegExp command(QStringLiteral("@[a-zA-Z\\-_]+"));
    static QRegExp keyword(QStringLiteral("(author|title|year|publisher|booktitle|editor|series|"
                                          "volume|isbn|bibsource|number|pages|ee|journal|"
                                          "crossref)[ ]*="));
    static QRegExp string(QStringLiteral("\\\"[^\\\"]+\\\""));
    static QRegExp quote(QStringLiteral("\\\""));
    static QRegExp comment(QStringLiteral("\\%.*$"));

    const ConfigManager &config = ConfigManager::Instance;
    const std::pair<QRegExp *, QTextCharFormat> rules[] = {
        {&command, config.getTextCharFormat(QStringLiteral("bibtex/command"))},
        {&keyword, config.getTextCharFormat(QStringLiteral("bibtex/keyword"))},
        {&string, config.getTextCharFormat(QStringLiteral("bibtex/string"))},
        {&quote, config.getTextCharFormat(QStringLiteral("bibtex/quote"))},
    };
    for (const auto &rule : rules) {
        QRegExp &pattern = *rule.first;
        for (int p = pattern.indexIn(text, 0); p >= 0;
             p = pattern.indexIn(text, p + qMax(pattern.matchedLength(), 1)))
            setFormat(p, pattern.matchedLength(), rule.second);
    }
    const int p = comment.indexIn(text, 0);
    if (p >= 0)
        setFormat(p, comment.matchedLength(), config.getTextCharFormat(QStringLiteral("comment")));
}

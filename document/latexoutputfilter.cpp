#include "latexoutputfilter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegExp>

#include <utility>

namespace {

// The patterns, built on first use and kept for the life of the process.
struct Patterns
{
    static QRegExp caseless(const char *pattern)
    {
        return QRegExp(QLatin1String(pattern), Qt::CaseInsensitive);
    }
    static QRegExp exact(const char *pattern)
    {
        return QRegExp(QLatin1String(pattern), Qt::CaseSensitive);
    }

    QRegExp badBoxStart = caseless(R"(^(Over|Under)(full \\[hv]box .*))");
    QRegExp badBoxLines = caseless(R"((.*) at lines ([0-9]+)--([0-9]+))");
    QRegExp badBoxLine = caseless(R"((.*) at line ([0-9]+))");
    QRegExp boxContent = exact(R"(\\\S+/\S+/\S+/\S+/)");
    QRegExp warningStart = caseless(R"(^(((! )?(La|pdf|Lua)TeX)|Package|Class) .*Warning.*:(.*))");
    QRegExp warningInputLine = caseless(R"((.*) on input[ ]?line ([0-9]+)\.$)");
    QRegExp warningEndNumber = caseless(R"((.*)([0-9]+)\.$)");
    QRegExp missingFile = exact(R"(No file (.*))");
    QRegExp fileNotFound = exact(R"(File .* does not exist.)");
    QRegExp framedWarningWithWarning = caseless(R"(^\*\s*(.*warning:\s*.*))");
    QRegExp framedWarningText = exact(R"(^\*\s+(\S.*))");
    QRegExp latexError =
        caseless(R"(^! (?:Lua|La)TeX Error(?: \<\\directlua \>:(?:[0-9]*))?: (.*)$)");
    QRegExp engineError = caseless(R"(^Error: (?:lua|pdf)latex (.*)$)");
    QRegExp packageError = caseless(R"(^! Package (.*) Error:(.*)$)");
    QRegExp texError = exact(R"(^! (.*)$)");
    // The engine's own fatal errors: "!pdfTeX error: ...", without the blank of TeX's.
    QRegExp engineFatalError = exact(R"(^!(\w*TeX error: .*)$)");
    QRegExp framedErrorText = exact(R"(^!\s+(\S.*))");
    QRegExp errorLineNumber = exact(R"(^(\.{3} )?l\.([0-9]+)(.*))");
    QRegExp fileExtension = exact(R"(.*\.\w{1,4}$)");
};

const Patterns &patterns()
{
    static const Patterns instance;
    return instance;
}

// No file system accepts longer paths; longer names are text that TeX wrapped, and looking them
// up at every line would make a long run of wrapped lines cost its square.
const int MaximumPathLength = 32767;

const QString &warningFrame()
{
    static const QString frame(40, QLatin1Char('*'));
    return frame;
}

const QString &errorFrame()
{
    static const QString frame(40, QLatin1Char('!'));
    return frame;
}

const QString &errorSeparator()
{
    static const QString separator = QLatin1Char('!') + QString(39, QLatin1Char('.'));
    return separator;
}

// Cheap tests that a text cannot match a pattern. They only spare the pattern engine, whose
// leading ".*" would otherwise retry from every position of a line that does not match.
bool mayStartBadBox(const QString &line)
{
    return line.startsWith(QLatin1String("over"), Qt::CaseInsensitive) ||
           line.startsWith(QLatin1String("under"), Qt::CaseInsensitive);
}

// Where the message of a warning line begins: after the first colon that follows the first
// "Warning" after the line's prefix; -1 when the line cannot start a warning. The warning
// pattern matches the line exactly when it matches the line up to that colon, which is short.
int warningMessageStart(const QString &line)
{
    static const char *const prefixes[] = {"LaTeX ",    "pdfTeX ",   "LuaTeX ",  "! LaTeX ",
                                           "! pdfTeX ", "! LuaTeX ", "Package ", "Class "};
    for (const char *prefix : prefixes) {
        const QLatin1String start(prefix);
        if (!line.startsWith(start, Qt::CaseInsensitive))
            continue;
        const int warning =
            line.indexOf(QLatin1String("warning"), start.size(), Qt::CaseInsensitive);
        const int colon = warning < 0 ? -1 : line.indexOf(QLatin1Char(':'), warning + 7);
        return colon < 0 ? -1 : colon + 1;
    }
    return -1;
}

bool mayStartError(const QString &line)
{
    return line.startsWith(QLatin1Char('!')) ||
           line.startsWith(QLatin1String("error: "), Qt::CaseInsensitive);
}

bool mayHoldBoxContent(const QString &line)
{
    return line.contains(QLatin1Char('\\')) && line.count(QLatin1Char('/')) >= 4;
}

bool mayEndWithNumber(const QString &text)
{
    const int length = text.length();
    return length >= 2 && text.at(length - 1) == QLatin1Char('.') && text.at(length - 2).isDigit();
}

bool mayMatch(const QRegExp &pattern, const QString &text, const char *required)
{
    return text.contains(QLatin1String(required), pattern.caseSensitivity()) &&
           pattern.indexIn(text) != -1;
}

} // namespace

LatexOutputFilter::LatexOutputFilter() = default;

bool LatexOutputFilter::filterLog(const QString &log)
{
    _resolvedNames.clear();
    _items.clear();
    _fileStack.clear();
    _currentItem = LogItem();
    _pendingName.clear();
    _scanName.clear();
    pushFile(QFileInfo(_source).fileName(), true);
    return OutputFilter::filterLog(log);
}

short LatexOutputFilter::handleLine(const QString &line, short state)
{
    if (state == BadBoxDone) {
        if (mayHoldBoxContent(line) && patterns().boxContent.indexIn(line) != -1)
            return Start;
        state = Start;
    }
    switch (state) {
    case Start:
        if (!matchBadBox(line, state) && !matchWarning(line, state) && !matchError(line, state))
            followInputFiles(line, state);
        return state;
    case AfterParenthesis:
    case FileName:
    case QuotedFileName:
        // An error line is never the rest of a name: a "(" that ended the previous line was
        // text, such as the source line TeX shows with an error.
        if (line.startsWith(QLatin1Char('!'))) {
            _scanName.clear();
            return handleLine(line, Start);
        }
        followInputFiles(line, state);
        return state;
    case FileNamePending:
        followInputFiles(line, state);
        return state;
    case ErrorText:
    case ErrorBox:
    case ErrorBoxEnded:
    case ErrorLineNumber:
        matchError(line, state);
        return state;
    case WarningText:
    case WarningBox:
        matchWarning(line, state);
        return state;
    case BadBoxText:
        matchBadBox(line, state);
        return state;
    default:
        return Start;
    }
}

// An error whose line number never came (TeX stopped first, as after "Emergency stop") is an
// error all the same: dropped, the run would fail with no error to show.
bool LatexOutputFilter::endOfLog()
{
    if (_currentItem.type == LogItem::Error && !_currentItem.message.isEmpty()) {
        if (_currentItem.sourceLine < 0)
            _currentItem.sourceLine = 0;
        completeItem();
    }
    return OutputFilter::endOfLog();
}

// File stack

void LatexOutputFilter::pushFile(const QString &name, bool reliable)
{
    _fileStack.append({name, reliable});
}

void LatexOutputFilter::popUnreliableFile()
{
    if (!_fileStack.isEmpty() && !_fileStack.last().reliable)
        _fileStack.removeLast();
}

void LatexOutputFilter::followInputFiles(const QString &line, short &state)
{
    if (state != FileNamePending) {
        if (line.startsWith(QLatin1String(":<+ "))) {
            _pendingName = line.mid(4).trimmed();
            state = FileNamePending;
        } else if (line.startsWith(QLatin1String(":<-"))) {
            if (!_fileStack.isEmpty())
                _fileStack.removeLast();
            state = Start;
        } else {
            scanParentheses(line, state);
        }
        return;
    }

    if (line.startsWith(QLatin1Char('(')) || line.startsWith(QLatin1String("\\openout"))) {
        pushFile(_pendingName, true);
        _pendingName.clear();
        state = Start;
        scanParentheses(line, state);
    } else if (line.startsWith(QLatin1String(":<-"))) {
        state = Start;
    } else if (line.startsWith(QLatin1Char('!'))) {
        _pendingName.clear();
        state = Start;
        matchError(line, state);
    } else if (line.startsWith(QLatin1String("No file"))) {
        _pendingName.clear();
        state = Start;
        matchWarning(line, state);
    } else {
        _pendingName += line.trimmed();
    }
}

void LatexOutputFilter::scanParentheses(const QString &line, short &state)
{
    if (state == Start)
        _scanName.clear();
    const int length = line.length();
    int start = 0;
    for (int i = 0; i < length; ++i) {
        const QChar c = line.at(i);
        switch (state) {
        case Start:
            if (c == QLatin1Char('('))
                state = AfterParenthesis;
            else if (c == QLatin1Char(')'))
                popUnreliableFile();
            break;
        case AfterParenthesis:
            if (c == QLatin1Char('"')) {
                state = QuotedFileName;
                start = i + 1;
            } else {
                state = FileName;
                start = i;
            }
            break;
        case FileName:
            if (c == QLatin1Char(')') || c.isSpace()) {
                _scanName += line.midRef(start, i - start);
                if (lacksPathPrefix(_scanName, c) || looksLikeFileName(_scanName)) {
                    // A file opened and closed on the same spot leaves the stack as it was.
                    if (c != QLatin1Char(')'))
                        pushFile(_scanName, false);
                    _scanName.clear();
                    state = Start;
                }
                start = i;
            }
            break;
        case QuotedFileName:
            if (c == QLatin1Char('"')) {
                _scanName += line.midRef(start, i - start);
                pushFile(_scanName, false);
                _scanName.clear();
                state = Start;
            }
            break;
        }
    }

    if (state == FileName) {
        _scanName += line.midRef(start);
        // TeX wraps its output after 79 bytes, so a long line may end inside a path.
        if (texLineLength(line) > 77 && !resolvesToFile(_scanName))
            return;
        pushFile(_scanName, false);
        _scanName.clear();
        state = Start;
    } else if (state == QuotedFileName) {
        // Only a line that TeX wrapped goes on with the name; on a shorter one the quote was
        // text, and the lines after it are read as usual.
        if (texLineLength(line) > 77) {
            _scanName += line.midRef(start);
        } else {
            _scanName.clear();
            state = Start;
        }
    }
}

// The length of a line as TeX counted it when it wrapped: its bytes in UTF-8, where a
// replacement character stands for the one byte that could not be read.
int LatexOutputFilter::texLineLength(const QString &line)
{
    int bytes = 0;
    for (const QChar c : line) {
        const ushort code = c.unicode();
        if (code < 0x80 || code == QChar::ReplacementCharacter)
            bytes += 1;
        else if (code < 0x800)
            bytes += 2;
        else if (c.isSurrogate())
            bytes += 2; // each half of a pair: four bytes together
        else
            bytes += 3;
    }
    return bytes;
}

bool LatexOutputFilter::lacksPathPrefix(const QString &name, QChar end)
{
    if (name.length() < 2)
        return end == QLatin1Char(')');
    if (name.startsWith(QLatin1Char('/')))
        return false;
    if (name.at(0).isLetter() && name.at(1) == QLatin1Char(':'))
        return false;
    if (name.startsWith(QLatin1String("./")) || name.startsWith(QLatin1String(".\\")))
        return false;
    return true;
}

bool LatexOutputFilter::looksLikeFileName(const QString &name)
{
    // An extension is at most five characters long, so its test looks at no more than those:
    // a name that TeX wrapped over many lines is not scanned again at each blank.
    return patterns().fileExtension.exactMatch(name.right(5)) ||
           (name.length() <= MaximumPathLength && QFileInfo::exists(name));
}

QString LatexOutputFilter::resolvePath(const QString &name)
{
    if (name.length() > MaximumPathLength)
        return QString();
    const auto cached = _resolvedNames.constFind(name);
    if (cached != _resolvedNames.constEnd())
        return cached.value();

    // Paths are cleaned so that "./chapter.tex" names the same file as the document opened.
    const auto existingFile = [](const QString &path) {
        const QFileInfo info(path);
        return info.isFile() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
    };
    QString resolved;
    if (QDir::isRelativePath(name)) {
        const QString path = _sourceFolder + QLatin1Char('/') + name;
        resolved = existingFile(path);
        if (resolved.isEmpty())
            resolved = existingFile(path + QLatin1String(".tex"));
    } else {
        resolved = existingFile(name);
    }
    _resolvedNames.insert(name, resolved);
    return resolved;
}

bool LatexOutputFilter::resolvesToFile(const QString &name)
{
    return !resolvePath(name).isEmpty();
}

// Items

int LatexOutputFilter::linesSinceItemStart() const
{
    return _lineCounter - _currentItem.outputLine;
}

void LatexOutputFilter::completeSimplifiedItem()
{
    _currentItem.message = _currentItem.message.simplified();
    completeItem();
}

void LatexOutputFilter::completeItem()
{
    // Names that are not files (text in parentheses) are dropped on the way to the real file.
    while (!_fileStack.isEmpty() && _fileStack.size() > 1 &&
           !resolvesToFile(_fileStack.last().name))
        _fileStack.removeLast();
    _currentItem.sourceFile =
        _fileStack.isEmpty() ? QString() : resolvePath(_fileStack.last().name);
    if (_currentItem.type >= LogItem::Error && _currentItem.type <= LogItem::BadBox)
        _items.append(_currentItem);
    _currentItem = LogItem();
}

// An item whose line number did not come: complete when its text has ended or once its window
// of lines has passed.
bool LatexOutputFilter::endsWithoutLineNumber(short &state, bool ended, int window)
{
    if (!ended && linesSinceItemStart() <= window)
        return false;
    _currentItem.sourceLine = 0;
    state = Start;
    return true;
}

// Bad boxes

bool LatexOutputFilter::matchBadBox(const QString &line, short &state)
{
    if (state == Start) {
        if (!mayStartBadBox(line) || patterns().badBoxStart.indexIn(line) == -1)
            return false;
        state = BadBoxDone;
        QString text = line;
        // The item still carries its reset values here, so a box without a line number on
        // its own line is complete at once.
        const bool complete = extractBadBoxLine(text, state, line.length());
        _currentItem.message = text;
        _currentItem.type = LogItem::BadBox;
        _currentItem.outputLine = _lineCounter;
        if (complete)
            completeItem();
        return true;
    }
    QString text = _currentItem.message + line;
    const bool complete = extractBadBoxLine(text, state, line.length());
    _currentItem.message = text;
    if (complete)
        completeItem();
    return true;
}

bool LatexOutputFilter::extractBadBoxLine(QString &text, short &state, int lineLength)
{
    const Patterns &p = patterns();
    if (mayMatch(p.badBoxLines, text, " at lines ")) {
        _currentItem.sourceLine = qMin(p.badBoxLines.cap(2).toInt(), p.badBoxLines.cap(3).toInt());
        text = p.badBoxLines.cap(1);
        state = BadBoxDone;
        return true;
    }
    if (mayMatch(p.badBoxLine, text, " at line ")) {
        _currentItem.sourceLine = p.badBoxLine.cap(2).toInt();
        text = p.badBoxLine.cap(1);
        state = BadBoxDone;
        return true;
    }
    if (endsWithoutLineNumber(state, lineLength == 0, 3))
        return true;
    state = BadBoxText;
    return false;
}

// Warnings

bool LatexOutputFilter::matchWarning(const QString &line, short &state)
{
    const Patterns &p = patterns();
    if (state == Start) {
        if (line.startsWith(warningFrame())) {
            state = WarningBox;
            _currentItem.message.clear();
            _currentItem.outputLine = _lineCounter;
            _currentItem.type = LogItem::Warning;
            return true;
        }
        // The message starts after the colon that ends "... Warning", so colons inside the
        // message (as in labels like sec:intro) stay in it.
        const int messageStart = warningMessageStart(line);
        if (messageStart > 0 && p.warningStart.indexIn(line.left(messageStart)) != -1) {
            QString text = line.mid(messageStart);
            state = Start;
            _currentItem.outputLine = _lineCounter;
            const bool complete = extractWarningLine(text, state, line.length());
            _currentItem.message = text;
            _currentItem.type = LogItem::Warning;
            if (complete)
                completeSimplifiedItem();
            return true;
        }
        const std::pair<const QRegExp *, const char *> missingFiles[] = {
            {&p.missingFile, "No file "}, {&p.fileNotFound, " does not exist"}};
        for (const auto &missing : missingFiles) {
            if (mayMatch(*missing.first, line, missing.second)) {
                _currentItem.sourceLine = 0;
                _currentItem.message = missing.first->cap(0);
                _currentItem.outputLine = _lineCounter;
                _currentItem.type = LogItem::Warning;
                completeSimplifiedItem();
                return true;
            }
        }
        return false;
    }

    if (state == WarningText) {
        QString text = _currentItem.message + line;
        const bool complete = extractWarningLine(text, state, line.length());
        _currentItem.message = text;
        if (complete)
            completeSimplifiedItem();
        return true;
    }

    // Inside a framed warning box.
    if (!line.startsWith(QLatin1Char('*')) || line.startsWith(warningFrame())) {
        state = Start;
        completeSimplifiedItem();
        return true;
    }
    const QRegExp *framed = nullptr;
    if (p.framedWarningWithWarning.indexIn(line) != -1)
        framed = &p.framedWarningWithWarning;
    else if (p.framedWarningText.indexIn(line) != -1)
        framed = &p.framedWarningText;
    if (framed) {
        if (!_currentItem.message.isEmpty())
            _currentItem.message += QLatin1Char(' ');
        _currentItem.message += framed->cap(1);
    }
    return true;
}

bool LatexOutputFilter::extractWarningLine(QString &text, short &state, int lineLength)
{
    const Patterns &p = patterns();
    if (mayEndWithNumber(text) && mayMatch(p.warningInputLine, text, " on input")) {
        _currentItem.sourceLine = p.warningInputLine.cap(2).toInt();
        text = p.warningInputLine.cap(1);
        state = Start;
        return true;
    }
    if (mayEndWithNumber(text) && p.warningEndNumber.indexIn(text) != -1) {
        // A translated "on input line": the whole number before the final full stop is the
        // line, the text before it the message.
        int digits = text.length() - 1;
        while (digits > 0 && text.at(digits - 1).isDigit())
            --digits;
        _currentItem.sourceLine = text.midRef(digits, text.length() - 1 - digits).toInt();
        text.truncate(digits);
        state = Start;
        return true;
    }
    if (endsWithoutLineNumber(state, text.endsWith(QLatin1Char('.')) || lineLength == 0, 4))
        return true;
    state = WarningText;
    return false;
}

// Errors

bool LatexOutputFilter::matchError(const QString &line, short &state)
{
    const Patterns &p = patterns();
    switch (state) {
    case Start: {
        // "!  ==> Fatal error occurred" closes a run that failed: it tells of the errors before.
        if (!mayStartError(line) || line.startsWith(QLatin1String("!  ==> ")))
            return false;
        if (line.startsWith(errorFrame())) {
            state = ErrorBox;
            _currentItem.message.clear();
            _currentItem.outputLine = _lineCounter;
            _currentItem.type = LogItem::Error;
            return true;
        }
        QString message;
        if (p.latexError.indexIn(line) != -1)
            message = p.latexError.cap(1);
        else if (p.engineError.indexIn(line) != -1)
            message = p.engineError.cap(1);
        else if (p.packageError.indexIn(line) != -1)
            message = p.packageError.cap(1) + QLatin1Char(':') + p.packageError.cap(2);
        else if (p.texError.indexIn(line) != -1)
            message = p.texError.cap(1);
        else if (p.engineFatalError.indexIn(line) != -1) {
            // It ends the run at once: no line number follows, maybe no other line at all.
            _currentItem.message = p.engineFatalError.cap(1);
            _currentItem.sourceLine = 0;
            _currentItem.outputLine = _lineCounter;
            _currentItem.type = LogItem::Error;
            completeItem();
            return true;
        } else
            return false;
        _currentItem.message = message;
        state = line.endsWith(QLatin1Char('.')) ? ErrorLineNumber : ErrorText;
        _currentItem.outputLine = _lineCounter;
        _currentItem.type = LogItem::Error;
        return true;
    }
    case ErrorText:
        if (line.endsWith(QLatin1Char('.'))) {
            _currentItem.message += line;
            state = ErrorLineNumber;
        } else if (linesSinceItemStart() > 3) {
            state = Start;
            completeSimplifiedItem();
        }
        return true;
    case ErrorBox: {
        if (!line.startsWith(QLatin1Char('!')) || line.startsWith(errorFrame()) ||
            line.startsWith(errorSeparator())) {
            state = ErrorBoxEnded;
            return true;
        }
        if (line.contains(QLatin1String("documentation for further information.")) ||
            line.contains(QLatin1String("Type <return> to continue.")))
            return true;
        const QString text = line.mid(1).trimmed();
        QString addition;
        if (text.contains(QLatin1String("error:"), Qt::CaseInsensitive))
            addition = text;
        else if (p.framedErrorText.indexIn(line) != -1)
            addition = p.framedErrorText.cap(1);
        if (!addition.isEmpty()) {
            if (!_currentItem.message.isEmpty())
                _currentItem.message += QLatin1Char(' ');
            _currentItem.message += addition;
        }
        return true;
    }
    case ErrorBoxEnded:
        // Empty lines keep the box waiting for its line-number line.
        if (line.trimmed().isEmpty()) {
            checkErrorLineNumber(line, state);
        } else {
            state = ErrorLineNumber;
            checkErrorLineNumber(line, state);
        }
        return true;
    case ErrorLineNumber:
        checkErrorLineNumber(line, state);
        return true;
    }
    return false;
}

void LatexOutputFilter::checkErrorLineNumber(const QString &line, short &state)
{
    const QRegExp &lineNumber = patterns().errorLineNumber;
    if (lineNumber.indexIn(line) != -1) {
        state = Start;
        _currentItem.sourceLine = lineNumber.cap(2).toInt();
        _currentItem.message += lineNumber.cap(3);
        completeSimplifiedItem();
    } else if (linesSinceItemStart() > 10) {
        state = Start;
        _currentItem.sourceLine = 0;
        completeSimplifiedItem();
    }
}

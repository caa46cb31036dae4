#include "documentwords.h"

#include <QRegExp>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// A block's text as the document's plain text has it (QTextDocument::toPlainText).
QString plainText(const QTextBlock &block)
{
    QString text = block.text();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xfdd0:
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text;
}

// Every pattern ends with the first "}" after its opening brace: a match that starts after the
// last "}" of a block ends in a later block, if anywhere.
bool startsOpenMatch(const QString &text)
{
    static const QRegExp opening(QStringLiteral("\\\\((re){0,1}newcommand|label|bibitem)\\{"),
                                 Qt::CaseSensitive);
    QRegExp pattern(opening);
    return pattern.indexIn(text, text.lastIndexOf(QLatin1Char('}')) + 1) != -1;
}

// The matches of \\prefix\{([^\}]*)\}, each searched again from one past the start of the last,
// for any of the prefixes (backslash and brace included), in time linear in the text: the "}"
// that ends a match is looked for once for all the matches before it, and once none follows, no
// later one can match. Each argument goes into the words between before and after.
void addArguments(const QString &text, std::initializer_list<QLatin1String> prefixes,
                  int startLimit, const QString &before, const QString &after, QStringList &words)
{
    int close = -1;
    for (int p = text.indexOf(QLatin1Char('\\')); p >= 0 && (startLimit < 0 || p < startLimit);
         p = text.indexOf(QLatin1Char('\\'), p + 1)) {
        int argumentStart = -1;
        for (const QLatin1String &prefix : prefixes) {
            if (text.midRef(p, prefix.size()) == prefix) {
                argumentStart = p + prefix.size();
                break;
            }
        }
        if (argumentStart < 0)
            continue;
        if (close < argumentStart) {
            close = text.indexOf(QLatin1Char('}'), argumentStart);
            if (close < 0)
                return;
        }
        words << before + text.mid(argumentStart, close - argumentStart) + after;
    }
}

} // namespace

DocumentWords::DocumentWords(QObject *parent)
    : QObject(parent)
{
}

QStringList DocumentWords::wordsOf(const QString &text, int startLimit)
{
    QStringList words;
    // Most texts hold none of the commands: one look for their backslash spares three searches.
    if (!text.contains(QLatin1Char('\\')))
        return words;
    addArguments(text, {QLatin1String("\\newcommand{"), QLatin1String("\\renewcommand{")},
                 startLimit, QString(), QString(), words);
    addArguments(text, {QLatin1String("\\label{")}, startLimit, QStringLiteral("\\ref{"),
                 QStringLiteral("}"), words);
    addArguments(text, {QLatin1String("\\bibitem{")}, startLimit, QStringLiteral("\\cite{"),
                 QStringLiteral("}"), words);
    return words;
}

void DocumentWords::track(QTextDocument *document)
{
    if (document == _document && (!document || size_t(document->blockCount()) == _blocks.size()))
        return;
    if (document != _document) {
        if (_document)
            disconnect(_document, nullptr, this, nullptr);
        _document = document;
        if (document) {
            connect(document, &QTextDocument::contentsChange, this, &DocumentWords::contentsChange);
            // A document without layout tells of no changed range, only that something changed.
            connect(document, &QTextDocument::contentsChanged, this, [this] {
                if (!_rangeTold)
                    _known = false;
                _rangeTold = false;
            });
        }
    }
    _known = false;
}

void DocumentWords::contentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed)
    _rangeTold = true;
    if (!_known)
        return;
    const int oldCount = int(_blocks.size());
    const int newCount = _document->blockCount();
    const QTextBlock firstBlock = _document->findBlock(position);
    const QTextBlock lastBlock = _document->findBlock(position + added);
    // The blocks before the change and after it keep their text; those between are read again.
    const int first = firstBlock.isValid() ? firstBlock.blockNumber() : newCount - 1;
    const int newLast = lastBlock.isValid() ? lastBlock.blockNumber() : newCount - 1;
    const int oldLast = newLast - (newCount - oldCount);
    if (first < 0 || oldLast < first || oldLast >= oldCount) {
        _known = false;
        return;
    }
    // The entries of the changed range keep their words until they are read again, so that a
    // word that stays is never counted out in between.
    const int oldLength = oldLast - first + 1;
    const int newLength = newLast - first + 1;
    if (newLength < oldLength) {
        const auto begin = _blocks.begin() + first + newLength;
        const auto end = _blocks.begin() + first + oldLength;
        for (auto entry = begin; entry != end; ++entry) {
            remove(entry->words);
            _openCount -= entry->open ? 1 : 0;
        }
        _blocks.erase(begin, end);
    } else if (newLength > oldLength) {
        _blocks.insert(_blocks.begin() + first + oldLength, size_t(newLength - oldLength), Block());
    }
    for (int i = first; i <= newLast; ++i)
        _blocks[size_t(i)].dirty = true;

    const int shift = newCount - oldCount;
    if (_dirtyFirst <= _dirtyLast) {
        const int dirtyFirst = _dirtyFirst < first     ? _dirtyFirst
                               : _dirtyFirst > oldLast ? _dirtyFirst + shift
                                                       : first;
        const int dirtyLast = _dirtyLast < first     ? _dirtyLast
                              : _dirtyLast > oldLast ? _dirtyLast + shift
                                                     : newLast;
        _dirtyFirst = std::min(dirtyFirst, first);
        _dirtyLast = std::max(dirtyLast, newLast);
    } else {
        _dirtyFirst = first;
        _dirtyLast = newLast;
    }
}

void DocumentWords::add(const QStringList &words)
{
    for (const QString &word : words) {
        if (++_counts[word] == 1)
            _countsChanged = true;
    }
}

void DocumentWords::remove(const QStringList &words)
{
    for (const QString &word : words) {
        const auto found = _counts.find(word);
        if (found != _counts.end() && --found.value() == 0) {
            _counts.erase(found);
            _countsChanged = true;
        }
    }
}

void DocumentWords::readBlock(const QTextBlock &block, Block &entry)
{
    const QString text = plainText(block);
    QStringList words = wordsOf(text);
    // The new words are counted before the old ones are counted out: a word that stays never
    // leaves the set.
    add(words);
    remove(entry.words);
    entry.words.swap(words);
    const bool open = startsOpenMatch(text);
    _openCount += (open ? 1 : 0) - (entry.open ? 1 : 0);
    entry.open = open;
    entry.dirty = false;
}

QStringList DocumentWords::openWords() const
{
    QStringList words;
    if (_openCount == 0)
        return words;
    for (size_t number = 0; number < _blocks.size(); ++number) {
        if (!_blocks[number].open)
            continue;
        // The matches that start after the block's last "}" end at the first "}" of the blocks
        // after it, joined as the plain text joins them.
        const QTextBlock block = _document->findBlockByNumber(int(number));
        const QString text = plainText(block);
        QString tail = text.mid(text.lastIndexOf(QLatin1Char('}')) + 1);
        const int limit = tail.length();
        for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
            const QString nextText = plainText(next);
            tail += QLatin1Char('\n') + nextText;
            if (nextText.contains(QLatin1Char('}')))
                break;
        }
        words << wordsOf(tail, limit);
    }
    return words;
}

const QStringList &DocumentWords::words(QTextDocument *document)
{
    track(document);
    if (!_document) {
        _changed = !_words.isEmpty();
        _words.clear();
        _blocks.clear();
        return _words;
    }
    if (!_known) {
        _blocks.assign(size_t(_document->blockCount()), Block());
        _counts.clear();
        _countsChanged = true;
        _openCount = 0;
        _dirtyFirst = 0;
        _dirtyLast = int(_blocks.size()) - 1;
        _known = true;
    }
    if (_dirtyFirst <= _dirtyLast) {
        QTextBlock block = _document->findBlockByNumber(_dirtyFirst);
        for (int number = _dirtyFirst; number <= _dirtyLast && block.isValid();
             ++number, block = block.next()) {
            if (_blocks[size_t(number)].dirty)
                readBlock(block, _blocks[size_t(number)]);
        }
        _dirtyFirst = 0;
        _dirtyLast = -1;
    }
    QStringList open = openWords();
    _changed = false;
    if (_countsChanged || open != _openWords) {
        QStringList words = _counts.keys() + open;
        words.removeDuplicates();
        words.sort(Qt::CaseSensitive);
        _changed = words != _words;
        _words.swap(words);
        _openWords.swap(open);
        _countsChanged = false;
    }
    return _words;
}

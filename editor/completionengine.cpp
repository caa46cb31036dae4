/*
 * Offers completions for the LaTeX command being typed, in a popup list over the editor.
 * proposeCommand gathers candidates from two sources, the words of the document with its
 * bibliography and the word lists loaded at construction, then fills and places the popup.
 * Selecting a row shows its tooltip, and acceptedWord turns the chosen row into the text to
 * insert. An entry is one string: the visible command, then optionally a "#" suffix or a "?" with
 * tooltip text. The document words must stay in code unit order, because they are searched by
 * bisection and merged as sorted sets.
 */
#include "completionengine.h"

#include "documentwords.h"
#include "textstruct.h"
#include "widgettextedit.h"
#include "widgettooltip.h"

#include <config/configmanager.h>
#include <document/file.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMap>
#include <QRegExp>
#include <QScrollBar>
#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Position of the "#" that starts an entry's suffix; "\#" is a literal "#".
int suffixIndex(const QString &entry)
{
    // Starting at 1 keeps entry.at(i - 1) in range, so a "#" at the very start is no suffix.
    // "\sum#m" gives 4, "\#" gives -1.
    for (int i = 1; i < entry.length(); ++i) {
        if (entry.at(i) == QLatin1Char('#') && entry.at(i - 1) != QLatin1Char('\\'))
            return i;
    }
    return -1;
}

// A word of a backslash and letters, "{", "-" or "_" makes a pattern of literal characters only:
// matching it is comparing the candidate's first characters, as the expression compares them
// (each character lowered on its own when the case does not matter).
bool isLiteralWord(const QString &word)
{
    if (!word.startsWith(QLatin1Char('\\')))
        return false;
    for (int i = 1; i < word.length(); ++i) {
        const ushort c = word.at(i).unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '{' || c == '-' || c == '_'))
            return false;
    }
    return true;
}

// The second argument must already be in lower case; only the candidate is lowered here.
bool startsWithIgnoringCase(const QString &candidate, const QString &lowerWord)
{
    if (candidate.length() < lowerWord.length())
        return false;
    for (int i = 0; i < lowerWord.length(); ++i) {
        if (candidate.at(i).toLower() != lowerWord.at(i))
            return false;
    }
    return true;
}

// The range of a list sorted by code units whose words start with the prefix.
std::pair<QStringList::const_iterator, QStringList::const_iterator>
prefixRange(const QStringList &list, const QString &prefix)
{
    // Among "\alpha", "\beta", "\beth", "\gamma" the prefix "\bet" gives the middle two. The upper
    // bound compares only as many characters of each word as the prefix has.
    const auto first = std::lower_bound(list.cbegin(), list.cend(), prefix);
    const auto last =
        std::upper_bound(first, list.cend(), prefix, [](const QString &key, const QString &word) {
            return key < word.leftRef(key.length());
        });
    return {first, last};
}

// The characters that lower to the same character as the given one.
const QVector<QChar> &sameLowered(QChar c)
{
    // The first request for a character scans all 65536 code units; later ones use the table.
    // Characters outside ASCII can be included: the Kelvin sign lowers to "k".
    static QHash<ushort, QVector<QChar>> known;
    const ushort lowered = c.toLower().unicode();
    auto found = known.find(lowered);
    if (found == known.end()) {
        QVector<QChar> chars;
        for (uint u = 0; u <= 0xFFFF; ++u) {
            if (QChar(ushort(u)).toLower().unicode() == lowered)
                chars << QChar(ushort(u));
        }
        found = known.insert(lowered, chars);
    }
    return *found;
}

// The words of a list sorted by code units that start with a literal word: first those with
// its exact case, then those that match it with the case ignored, each in the list's order.
void sortedMatches(const QStringList &list, const QString &word, const QString &lowerWord,
                   QStringList &exactCase, QStringList &ignoringCaseMatches)
{
    const auto exact = prefixRange(list, word);
    for (auto it = exact.first; it != exact.second; ++it)
        exactCase << *it;
    // The backslash lowers to itself only; the next character may be any that lowers as the
    // word's does.
    std::vector<int> ignoringCase;
    // The word needs at least two characters here, which proposeCommand ensures by turning away
    // words of three or fewer.
    for (const QChar c : sameLowered(word.at(1))) {
        const auto range = prefixRange(list, word.left(1) + c);
        for (auto it = range.first; it != range.second; ++it) {
            if (startsWithIgnoringCase(*it, lowerWord))
                ignoringCase.push_back(int(it - list.cbegin()));
        }
    }
    // Each variant of the second character adds its own run of indexes; sorting them restores the
    // order of the list.
    std::sort(ignoringCase.begin(), ignoringCase.end());
    for (const int index : ignoringCase)
        ignoringCaseMatches << list.at(index);
}

// The same matches in the sorted union of two sorted lists without duplicates, without making
// the union: each part of the union's matches is the union of the lists' parts.
QStringList sortedMatches(const QStringList &first, const QStringList &second, const QString &word,
                          const QString &lowerWord)
{
    QStringList exact[2];
    QStringList ignoringCase[2];
    sortedMatches(first, word, lowerWord, exact[0], ignoringCase[0]);
    sortedMatches(second, word, lowerWord, exact[1], ignoringCase[1]);
    QStringList matches;
    // set_union needs both inputs in code unit order and emits a word found in both once. Words
    // with the exact case turn up again in the second part, and the caller removes those repeats.
    std::set_union(exact[0].cbegin(), exact[0].cend(), exact[1].cbegin(), exact[1].cend(),
                   std::back_inserter(matches));
    std::set_union(ignoringCase[0].cbegin(), ignoringCase[0].cend(), ignoringCase[1].cbegin(),
                   ignoringCase[1].cend(), std::back_inserter(matches));
    return matches;
}

} // namespace

CompletionEngine::CompletionEngine(WidgetTextEdit *editor)
    : QListWidget(editor)
    , _editor(editor)
{
    hide();
    for (const QString &filename : ConfigManager::Instance.completionFiles())
        loadWordList(filename);
    connect(this, &QListWidget::currentRowChanged, this, &CompletionEngine::cellSelected);
    _wordList.removeDuplicates();
    // This order puts "{" first and so differs from code unit order. The bisection used for the
    // document words would not work on this list, which is scanned whole instead.
    std::sort(_wordList.begin(), _wordList.end(), &CompletionEngine::compareWords);
}

CompletionEngine::~CompletionEngine()
{
    // The tooltip is created on an ancestor widget rather than on the popup, so it is deleted
    // explicitly.
    delete _tooltip.data();
}

void CompletionEngine::loadWordList(const QString &filename)
{
    QFile file(filename);
    // A word list that cannot be opened is skipped, and the others still load.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        line.remove(QLatin1Char('\n'));
        if (!line.isEmpty())
            _wordList.append(line);
    }
}

// "{" sorts before every other character, although its code is above the letters: "\frac{" comes
// before "\fraction". Equal words give false, as std::sort requires.
bool CompletionEngine::compareWords(const QString &a, const QString &b)
{
    const int length = qMin(a.length(), b.length());
    for (int i = 0; i < length; ++i) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(i);
        if (ca == cb)
            continue;
        if (ca == QLatin1Char('{'))
            return true;
        if (cb == QLatin1Char('{'))
            return false;
        return ca < cb;
    }
    return a.length() < b.length();
}

// A "#" suffix takes precedence over "?". "\sum#m" shows as "\sum", and "\cite{key}?<strong>..."
// as "\cite{key}".
QString CompletionEngine::entryText(const QString &entry)
{
    const int suffix = suffixIndex(entry);
    if (suffix != -1)
        return entry.left(suffix);
    const int question = entry.indexOf(QLatin1Char('?'));
    return question == -1 ? entry : entry.left(question);
}

QString CompletionEngine::entryTooltip(const QString &entry)
{
    const int suffix = suffixIndex(entry);
    if (suffix != -1) {
        // Of the suffixes, only one starting with "m" has a tooltip. Text after "?" is used only
        // when there is no suffix.
        if (suffix + 1 < entry.length() && entry.at(suffix + 1) == QLatin1Char('m'))
            return tr("In <strong>math</strong> environment");
        return QString();
    }
    const int question = entry.indexOf(QLatin1Char('?'));
    return question == -1 ? QString() : entry.mid(question + 1);
}

// "@text" becomes "\verb#{{text}}#". The name ends at the first character that is not an ASCII
// letter or digit.
QString CompletionEngine::placeholderText(QString text)
{
    static const QRegExp name(QStringLiteral("@([a-zA-Z0-9]+)"), Qt::CaseSensitive);
    return text.replace(name, QStringLiteral("\\verb#{{\\1}}#"));
}

void CompletionEngine::proposeCommand(int x, int y, int lineHeight, QString word)
{
    _currentWord = word;
    // The count includes the backslash, so proposals begin with the third letter of a command.
    if (word.length() <= 3) {
        _editor->setFocus();
        return;
    }
    // The lone backslash after "^" escapes the one that starts the word: "\beg{" gives the pattern
    // "^\\beg\{".
    const QString pattern = QStringLiteral("^\\") + QString(word).replace("{", "\\{");
    const QRegExp sensitive(pattern, Qt::CaseSensitive);
    const QRegExp insensitive(pattern, Qt::CaseInsensitive);
    const bool literal = isLiteralWord(word);
    const QString lowerWord = word.toLower();

    // This has to come first, as it sets _textWordList, which the literal search below
    // dereferences.
    updateDocumentWords();
    QStringList candidates;
    // The order of the proposals is made here: document words before the loaded lists, and within
    // each source exact case before ignored case.
    for (const QStringList *list : {&_documentWords, &_wordList}) {
        // The document words are sorted by code units: the matches of a literal word lie in the
        // ranges of their first two characters.
        if (literal && list == &_documentWords) {
            candidates << sortedMatches(*_textWordList, _bibliographyWords, word, lowerWord);
            continue;
        }
        // Only a word that is not literal needs the merged list, so the cost of merging is put off
        // until here.
        if (list == &_documentWords)
            mergeDocumentWords();
        for (const QString &candidate : *list) {
            if (literal ? candidate.startsWith(word) : sensitive.indexIn(candidate) != -1)
                candidates << candidate;
        }
        for (const QString &candidate : *list) {
            if (literal ? startsWithIgnoringCase(candidate, lowerWord)
                        : insensitive.indexIn(candidate) != -1)
                candidates << candidate;
        }
    }
    // The first occurrence of each candidate is kept, and with it its best rank.
    candidates.removeDuplicates();
    if (candidates.isEmpty()) {
        _editor->setFocus();
        return;
    }
    // Only the typed command itself (possibly followed by a suffix): nothing to propose.
    if (candidates.size() == 1 && (candidates.first().length() == word.length() ||
                                   candidates.first().indexOf(QLatin1Char('#')) == word.length())) {
        _editor->setFocus();
        return;
    }

    clear();
    show();
    static const QRegExp end(QStringLiteral("^\\\\end"), Qt::CaseSensitive);
    // The environment open at the cursor goes to the front, so that row 0, selected below, closes
    // it.
    if (end.indexIn(word) != -1)
        candidates.prepend(QStringLiteral("\\end{") + _editor->textStruct()->currentEnvironment() +
                           QLatin1Char('}'));
    for (const QString &candidate : qAsConst(candidates)) {
        auto *item = new QListWidgetItem(entryText(candidate), this);
        item->setData(Qt::ToolTipRole, entryTooltip(candidate));
    }

    // Placed before the first row is selected, since the row's tooltip follows the popup.
    const int popupHeight = qMin(count() * sizeHintForRow(0) + 15, 150);
    // The popup goes below the line if it fits, otherwise above. With an editor height of 300, y =
    // 200, a popup of 150 and a line height of 15, the bottom would be at 349, so top becomes 200
    // - 150 - 15 - 6 = 29.
    int top = y;
    if (top + popupHeight - 1 > _editor->height())
        top = y - popupHeight - lineHeight - 6;
    setGeometry(qMin(x, _editor->width() - 250), top, 250, popupHeight);
    setCurrentRow(0);
}

// "\begin{tabular}{c}" yields the name "tabular" and gains an indented "@text" line and
// "\end{tabular}". An empty string means that no row is selected.
QString CompletionEngine::acceptedWord() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return QString();
    QString word = selected.first()->text();
    if (word.contains(QLatin1String("\\begin{"))) {
        QString name;
        // The scan starts behind the seven characters of "\begin{", so one brace is already open.
        // Nested braces stay part of the name.
        int depth = 1;
        for (int i = 7; i < word.length(); ++i) {
            const QChar c = word.at(i);
            if (c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char('}')) {
                if (--depth == 0)
                    break;
            }
            name += c;
        }
        const QString end = QStringLiteral("\\end{") + name + QLatin1Char('}');
        const QString lineBreakMark = QStringLiteral("{\\n}");
        // An entry with the four-character mark "{\n}" lays out its own lines: each mark becomes a
        // line break and the end is appended directly.
        if (word.contains(lineBreakMark))
            word.replace(lineBreakMark, QStringLiteral("\n")).append(end);
        else
            word += QStringLiteral("\n    @text\n") + end;
    }
    // Placeholders are converted last, so that the "@text" added above is converted together with
    // those of the entry.
    return placeholderText(word);
}

QStringList CompletionEngine::documentWordsOf(const QString &text)
{
    return DocumentWords::wordsOf(text);
}

void CompletionEngine::updateDocumentWords()
{
    // The words of the text and of the bibliography are kept while what they come from stays
    // the same; both sorted lists are merged only when the merged list is read.
    _textWordList = &_textWords.words(_editor->document());
    // Called outside the condition on purpose: inside it, a change in the text would short-circuit
    // the test and leave the bibliography words stale.
    const bool bibliographyChanged = updateBibliographyWords();
    if (!_textWords.changed() && !bibliographyChanged && _documentWordsKnown)
        return;
    _documentWordsKnown = true;
    // Only marks the merged list as outdated; mergeDocumentWords does the work when the list is
    // next read.
    _documentWordsMerged = false;
}

// Merges what the last updateDocumentWords found; it does not look at the document again.
const QStringList &CompletionEngine::documentWords() const
{
    mergeDocumentWords();
    return _documentWords;
}

void CompletionEngine::mergeDocumentWords() const
{
    if (_documentWordsMerged || !_textWordList)
        return;
    QStringList words;
    words.reserve(_textWordList->size() + _bibliographyWords.size());
    std::set_union(_textWordList->cbegin(), _textWordList->cend(), _bibliographyWords.cbegin(),
                   _bibliographyWords.cend(), std::back_inserter(words));
    _documentWords.swap(words);
    _documentWordsMerged = true;
}

// Returns whether the bibliography words may have changed, which decides if the merged list must
// be made again.
bool CompletionEngine::updateBibliographyWords()
{
    const File *file = _editor->getCurrentFile();
    const QStringList bibtexFiles = file ? file->bibtexFiles() : QStringList();
    // Reports a change only if there was something to drop, so a file that stays missing does not
    // cause a new merge at every call.
    const auto forget = [this] {
        const bool had = _bibliographyRead || !_bibliographyWords.isEmpty();
        _bibliographyWords.clear();
        _bibliographyRead = false;
        return had;
    };
    if (bibtexFiles.isEmpty())
        return forget();
    // The file is read again when its path, size or modification time differ from the last read.
    const QString path = bibtexFiles.first();
    // Only the first bibliography file supplies completion words.
    const QFileInfo info(path);
    if (_bibliographyRead && info.exists() && path == _bibliographyPath &&
        info.size() == _bibliographySize && info.lastModified() == _bibliographyModified)
        return false;
    QFile bibtex(path);
    if (!bibtex.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote().nospace()
            << "failed to open bibtex file : " << bibtex.fileName() << " " << bibtex.errorString();
        return forget();
    }
    QByteArray data = bibtex.readAll();
    const int nul = data.indexOf('\0');
    if (nul != -1)
        data.truncate(nul);
    QStringList words;
    for (const BibliographyRecord &record : parseBibliography(QString::fromUtf8(data))) {
        // The "#" of the colour is written "\#" because a bare one would be taken by suffixIndex
        // as the start of a suffix, cutting the entry there.
        words << QStringLiteral("\\cite{") + record.key + QStringLiteral("}?<strong>") +
                     record.title +
                     QStringLiteral("</strong><div style=\"color:\\#444444;"
                                    "font-style: italic\">") +
                     record.author + QStringLiteral("</div>");
    }
    // Duplicates must go and the order must be by code unit, since set_union and prefixRange rely
    // on both lists being sorted this way.
    words.removeDuplicates();
    words.sort(Qt::CaseSensitive);
    _bibliographyWords.swap(words);
    _bibliographyRead = true;
    _bibliographyPath = path;
    _bibliographySize = info.size();
    _bibliographyModified = info.lastModified();
    return true;
}

// Reads the text one character at a time. In "@misc{k1, title = {A {B}}, }" the key ends at the
// comma, the field name at "=", and the value at the brace that brings depth back from 1, giving
// the title "A {B}". The last "}" then meets a blank buffer and ends the entry. An entry with
// neither title nor author yields no record, and records come back ordered by key.
QList<CompletionEngine::BibliographyRecord> CompletionEngine::parseBibliography(const QString &text)
{
    enum State
    {
        Outside,
        AfterAt,
        Key,
        FieldName,
        Value,
        Between
    };
    QMap<QString, BibliographyRecord> records;
    State state = Outside;
    QString buffer;
    int depth = 0;
    QChar expected;
    QString key;
    QString field;
    QString title;
    QString author;
    for (const QChar c : text) {
        switch (state) {
        case Outside:
            if (c == QLatin1Char('@')) {
                state = AfterAt;
                // Without clearing, an entry lacking an author would inherit the one of the entry
                // before it.
                title.clear();
                author.clear();
            }
            break;
        case AfterAt:
            if (c == QLatin1Char('{'))
                state = Key;
            break;
        case Key:
            if (c == QLatin1Char(',')) {
                key = buffer.trimmed();
                buffer.clear();
                state = FieldName;
            } else if (c == QLatin1Char('}')) {
                // No key can hold a brace: an entry without fields (@string{...}, @misc{key})
                // ends here instead of taking the next entry's head for its key.
                buffer.clear();
                state = Outside;
            } else {
                buffer += c;
            }
            break;
        case FieldName:
            if (c == QLatin1Char('=')) {
                field = buffer.trimmed();
                buffer.clear();
                expected = QLatin1Char('{');
                state = Between;
            } else if (c == QLatin1Char('}') && buffer.trimmed().isEmpty()) {
                // A comma after the last field: the entry ends here.
                buffer.clear();
                state = Outside;
            } else {
                buffer += c;
            }
            break;
        case Value:
            if (c == QLatin1Char('{')) {
                ++depth;
                buffer += c;
            } else if (c == QLatin1Char('}') && depth == 1) {
                if (field == QLatin1String("title") || field == QLatin1String("author")) {
                    (field == QLatin1String("title") ? title : author) = buffer.trimmed();
                    // Inserting under the same key replaces the record, so after the second of the
                    // two fields it holds both. A later entry with a repeated key replaces the
                    // earlier one.
                    records.insert(key, {key, title, author});
                }
                buffer.clear();
                expected = QLatin1Char(',');
                state = Between;
            } else if (c == QLatin1Char('}')) {
                // An inner closing brace belongs to the value; only the one met at depth 1 ends
                // it.
                --depth;
                buffer += c;
            } else {
                buffer += c;
            }
            break;
        case Between:
            if (c == expected && c == QLatin1Char('{')) {
                depth = 1;
                state = Value;
            } else if (c == expected && c == QLatin1Char(',')) {
                // The buffer was emptied at the end of the value, so the next field name starts
                // clean.
                state = FieldName;
            } else if (c == QLatin1Char('}') && expected == QLatin1Char(',')) {
                state = Outside;
            }
            break;
        }
    }
    return records.values();
}

// Qt's show and hide both go through this virtual method, so a tooltip never outlasts a change of
// the popup's visibility.
void CompletionEngine::setVisible(bool visible)
{
    removeTooltip();
    QListWidget::setVisible(visible);
}

void CompletionEngine::removeTooltip()
{
    if (_tooltip) {
        // Hidden at once, because deleteLater frees the widget only when control is back in the
        // event loop.
        _tooltip->hide();
        _tooltip->deleteLater();
    }
    _tooltip = nullptr;
}

QWidget *CompletionEngine::tooltipParent()
{
    // An ancestor wider than the editor, so that the tooltip may stand beside the popup.
    QWidget *widget = this;
    // Climbs at most six levels and stops earlier at a window or at a widget without a parent.
    for (int i = 0; i < 6 && widget->parentWidget() && !widget->isWindow(); ++i)
        widget = widget->parentWidget();
    return widget;
}

void CompletionEngine::cellSelected(int row)
{
    removeTooltip();
    // Row -1 arrives when no row is current, as in an emptied list; the old tooltip is already
    // gone by then.
    if (row < 0 || row >= count())
        return;
    const QString text = item(row)->data(Qt::ToolTipRole).toString();
    if (text.isEmpty())
        return;
    QWidget *parent = tooltipParent();
    _tooltip = new WidgetTooltip(parent, this);
    // Rows are taken as 16 pixels high.
    const QPoint position =
        mapTo(parent, QPoint(width(), 16 * (row - verticalScrollBar()->value())));
    // The tooltip starts at the popup's right edge. Row 5 with a scroll value of 3 lies 16 * 2 =
    // 32 pixels below the popup's top.
    _tooltip->moveTo(position.x(), position.y());
    _tooltip->setText(text);
    _tooltip->show();
    _tooltip->raise();
}

// Returning false stops Qt from using Tab to change the focus, so the key reaches keyPressEvent.
bool CompletionEngine::focusNextPrevChild(bool next)
{
    Q_UNUSED(next)
    return false;
}

// Sorts keys into those the list handles, those that extend the typed word and those that end the
// completion. The order of the tests matters, since the last lines close the popup for whatever is
// left.
void CompletionEngine::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab) {
        _editor->setFocus(event);
        return;
    }
    // A modifier pressed alone has no text and would otherwise close the popup, for example on
    // Shift before a capital letter.
    if (key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Shift ||
        key == Qt::Key_Control)
        return;
    // The selection wraps round: Up on the first row goes to the last, and Down on the last row to
    // the first.
    if (key == Qt::Key_Up && currentRow() == 0) {
        setCurrentRow(count() - 1);
        return;
    }
    if (key == Qt::Key_Down && currentRow() == count() - 1) {
        setCurrentRow(0);
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
        QListWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        hide();
        _editor->setFocus();
        return;
    }
    // These are the characters isLiteralWord accepts after the backslash, so typing them keeps the
    // word a command.
    static const QRegExp nonWord(QStringLiteral("[^a-zA-Z\\{\\-_]"), Qt::CaseSensitive);
    const QString text = event->text();
    if (!text.isEmpty() && nonWord.indexIn(text) == -1) {
        if (event->modifiers() == Qt::ControlModifier) {
            hide();
            _editor->setFocus(event);
        } else {
            _editor->insertPlainText(text);
        }
        // Matching follows the insertion, so that the editor looks at the word with the new
        // character in it.
        _editor->matchCommand();
        return;
    }
    // Any other key, such as a digit or Left, closes the popup and is handed to the editor with
    // the focus.
    hide();
    _editor->setFocus(event);
}

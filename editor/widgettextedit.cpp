/*
 * Extends a plain-text editor with folding, spelling entries, a command panel, a line number strip
 * and a lock for scripts. A text change reloads the structure and announces a changed line count,
 * while a changed block count shifts the stored folds, which are kept by first and last block
 * number. The constructor makes its helpers before it connects the signals and sets the first
 * text, because the slots run at once and use them. The highlighter and the strip are handed in
 * later, so they may be null when a method needs them.
 */
#include "widgettextedit.h"

#include "blockdata.h"
#include "completionengine.h"
#include "spellchecker.h"
#include "syntaxhighlighter.h"
#include "textdocument.h"
#include "textdocumentlayout.h"
#include "textstruct.h"
#include "widgetinsertcommand.h"
#include "widgetlinenumber.h"
#include "widgettooltip.h"

#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <document/file.h>
#include <macros/macroengine.h>
#include <macros/scriptcursor.h>
#include <macros/scriptengine.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QRegExp>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTextCodec>

#include <memory>

WidgetTextEdit::WidgetTextEdit(WidgetFile *parent)
    : QPlainTextEdit(parent)
{
    _completionEngine = new CompletionEngine(this);
    _currentFile = new File(parent, this, QString());
    _textStruct = new TextStruct(this);
    _scriptEngine = new ScriptEngine;
    _scriptEngine->setEditor(this);
    _widgetFile = parent;
    setContentsMargins(0, 0, 0, 0);

    connect(this, &QPlainTextEdit::textChanged, this, &WidgetTextEdit::updateIndentation);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &WidgetTextEdit::onCursorPositionChange);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &WidgetTextEdit::onBlockCountChanged);

    setText(QStringLiteral(" "));
    // The starting text is not an edit by the user, so it must not leave a new editor marked as
    // modified.
    _currentFile->setModified(false);
    updateTabWidth();
    connect(&ConfigManager::Instance, &ConfigManager::tabWidthChanged, this,
            &WidgetTextEdit::updateTabWidth);
    updateLineWrapMode();
    setAttribute(Qt::WA_MouseTracking);
    // Mouse moves reach the editor through its viewport.
    viewport()->setMouseTracking(true);
}

WidgetTextEdit::~WidgetTextEdit()
{
    // The plain-text editor's own destruction must not reach the slots of this one.
    disconnect(this, nullptr, this, nullptr);
    // A tab width change must not reach an editor that is partly destroyed.
    disconnect(&ConfigManager::Instance, nullptr, this, nullptr);
    delete _textStruct;
    // Cleared so that code reached during the remaining destruction does not find a dangling
    // pointer.
    _textStruct = nullptr;
    // A script of this editor may be running: events processed during it can close the editor.
    _scriptEngine->release();
    delete _currentFile;
}

// Returns null for an invalid block and for one that has no data yet, so callers have to check.
BlockData *WidgetTextEdit::blockData(const QTextBlock &block)
{
    // The highlighter is the only writer of block user data.
    return block.isValid() ? static_cast<BlockData *>(block.userData()) : nullptr;
}

void WidgetTextEdit::setWidgetLineNumber(WidgetLineNumber *widgetLineNumber)
{
    _widgetLineNumber = widgetLineNumber;
}

void WidgetTextEdit::setSyntaxHighlighter(SyntaxHighlighter *syntaxHighlighter)
{
    _syntaxHighlighter = syntaxHighlighter;
}

// Hands out the summaries only if they belong to this document and number one per block. After a
// change of the block count the two can disagree, and looking up by block number would then hit
// the wrong entry or run past the end. The result points into the highlighter and must not outlive
// it.
const std::vector<SyntaxHighlighter::BlockSummary> *
WidgetTextEdit::blockSummaries(const SyntaxHighlighter *highlighter, const QTextDocument *document)
{
    if (!highlighter || highlighter->document() != document ||
        highlighter->blockSummaries().size() != size_t(document->blockCount()))
        return nullptr;
    return &highlighter->blockSummaries();
}

void WidgetTextEdit::setText(const QString &text)
{
    // Until the editor is first shown it has no width of its own: its lines are not wrapped at
    // one no window has, which for a long line costs as much as the layout shown later.
    if (!_hasViewportWidth) {
        if (auto *layout = dynamic_cast<TextDocumentLayout *>(document()->documentLayout()))
            layout->setTextWidth(0);
    }
    setPlainText(text);
    // The textChanged signal of setPlainText() has already run updateIndentation(), which may have
    // shifted line numbers as for an edit. A new text starts with a fresh map, so the reset has to
    // come after it. The second updateIndentation() then finds the line count unchanged and only
    // reloads the structure.
    _currentFile->resetLineNumberMap();
    updateIndentation();
    viewport()->update();
}

void WidgetTextEdit::initTheme()
{
    const ConfigManager &config = ConfigManager::Instance;
    const QTextCharFormat normal = config.getTextCharFormat(QStringLiteral("normal"));
    const QTextCharFormat selection = config.getTextCharFormat(QStringLiteral("selection"));
    const QString border = ConfigManager::colorToString(
        config.getTextCharFormat(QStringLiteral("textedit-border")).foreground().color());
    setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 0px solid ") + border + "; " +
        "border-right: 1px solid " + border + "; " +
        "color: " + ConfigManager::colorToString(normal.foreground().color()) + "; " +
        "background-color: " + ConfigManager::colorToString(normal.background().color()) + "; " +
        "selection-color: " + ConfigManager::colorToString(selection.foreground().color()) + "; " +
        "selection-background-color: " +
        ConfigManager::colorToString(selection.background().color()) + "; }");

    // Selected text keeps the colours that the highlighter gave it.
    QPalette palette = this->palette();
    const QBrush transparent(QColor(0, 0, 0, 0), Qt::NoBrush);
    // The disabled and inactive groups are set too, so a selection looks the same when the window
    // loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::HighlightedText, transparent);
    setPalette(palette);

    // Typed text takes the font; its colours come from the widget and the highlighter, so that
    // no character keeps the background of a theme left since.
    QTextCharFormat typed = normal;
    typed.clearBackground();
    typed.clearForeground();
    setCurrentCharFormat(typed);
    QTextCursor cursor = textCursor();
    cursor.setCharFormat(typed);
    setTextCursor(cursor);
}

void WidgetTextEdit::setCursorPosition(int position)
{
    // The count includes the final paragraph separator: "abc" has 4 characters and valid positions
    // 0 to 3.
    if (position < 0 || position >= document()->characterCount())
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

void WidgetTextEdit::goToSection(const QString &title)
{
    // Blocks count from 0 and goToLine() from 1; -1 stands for a title that was not found and
    // leaves the cursor alone.
    const int block = _textStruct->sectionBlockNumber(title);
    if (block != -1)
        goToLine(block + 1);
}

// Tests the cursor's whole block, not its line: a long wrapped block counts as visible as soon as
// part of it shows, even if the cursor's own line is scrolled out.
bool WidgetTextEdit::isCursorVisible() const
{
    const QRectF geometry = blockBoundingGeometry(textCursor().block());
    const qreal offset = contentOffset().y();
    return int(geometry.y() + geometry.height()) + int(offset) > 0 &&
           int(geometry.y()) + int(offset) <= height() - 1;
}

// Looks for the first block whose top lies below the middle and returns the one before it. With
// block 10 first in view, tops at 0, 20 and 40 and the middle at 30, the loop stops at 12 and
// returns 11. If the text ends sooner, i is one past the last block, so the last block is
// returned.
int WidgetTextEdit::centerBlockNumber() const
{
    const int middle = height() / 2;
    const qreal offset = contentOffset().y();
    QTextBlock block = firstVisibleBlock();
    int i = block.blockNumber();
    for (; block.isValid(); block = block.next(), ++i) {
        if (int(blockBoundingGeometry(block).y()) + offset > middle)
            break;
    }
    return i - 1;
}

QString WidgetTextEdit::wordLeftOfCursor() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return cursor.selectedText();
    const int column = cursor.positionInBlock();
    const BlockData *data = blockData(cursor.block());
    // The character left of the cursor has index column - 1. The size is checked because the data
    // comes from the last highlighting and may not match the text.
    if (data && column > 0 && column - 1 < data->characters.size() &&
        data->characters.at(column - 1).state == BlockData::Command)
        return QString();
    static const QRegExp word(QStringLiteral("([a-zA-Z0-9èéàëêïîùüû\\-_*]+)$"), Qt::CaseSensitive);
    // indexIn() stores its match in the object, so each call works on a copy of the shared
    // pattern. The pattern is tied to the end: for "see fig-2a now" with the cursor at column 10
    // it yields "fig-2a".
    QRegExp pattern(word);
    if (pattern.indexIn(cursor.block().text().left(column)) == -1)
        return QString();
    return pattern.cap(1);
}

// At the end of a line no character follows, and a null QChar is returned.
QChar WidgetTextEdit::charAtCursor(const QTextCursor &cursor)
{
    const QString text = cursor.block().text();
    const int column = cursor.positionInBlock();
    return column < text.length() ? text.at(column) : QChar();
}

void WidgetTextEdit::setIBeamCursor()
{
    viewport()->setCursor(Qt::IBeamCursor);
}

void WidgetTextEdit::refreshDocumentWords()
{
    _completionEngine->updateDocumentWords();
}

// Takes a point in viewport coordinates. cursorForPosition() would give the nearest position for
// any point; this returns -1 when no line lies at that height. Sideways there is no such test:
// xToCursor() picks the nearest position in the line.
int WidgetTextEdit::positionAt(const QPoint &point) const
{
    // The offset's x follows the horizontal scroll bar of a text that is not wrapped.
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF geometry = blockBoundingGeometry(block).translated(offset);
        if (geometry.top() > viewport()->height())
            break;
        if (point.y() < geometry.top() || point.y() >= geometry.bottom())
            continue;
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = geometry.top() + line.y();
            // The top belongs to the line and the bottom does not, so a point on the border of two
            // lines matches only the lower one.
            if (point.y() >= top && point.y() < top + line.height())
                return block.position() + line.xToCursor(point.x() - geometry.left());
        }
    }
    return -1;
}

void WidgetTextEdit::displayWidgetInsertCommand()
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    // In wrapped text the block can span many rows, so the panel is placed by the row that holds
    // the cursor.
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid())
        return;
    // 5 pixels below the cursor's line, or just above it when the panel would leave the editor.
    const int y = int(int(blockBoundingGeometry(block).top()) + line.y() + line.height() + 5 +
                      int(contentOffset().y()));
    WidgetInsertCommand *panel = WidgetInsertCommand::instance();
    QRect rect(0, y, panel->width(), panel->height());
    if (rect.bottom() > height())
        rect.translate(0, -(panel->height() + int(line.height())));
    panel->setWidgetTextEdit(this);
    panel->setGeometry(rect);
    // Moving the panel to another editor has hidden it, so it is shown last, when it is already in
    // place.
    panel->setVisible(true);
    panel->show();
}

// Shifts the stored folds by the number of blocks added or removed. In a document of 40 blocks
// with folds 3 to 6 and 10 to 15, two blocks inserted at block 8 give a delta of 2: the second
// fold becomes 12 to 17 and the first, which starts before the change, stays.
void WidgetTextEdit::onBlockCountChanged(int newBlockCount)
{
    const int delta = newBlockCount - _blockCount;
    // The folds that start in the block where the change began or later, up to the block before
    // the last: only the folds are visited, not the blocks. The change's start and not the cursor:
    // after a paste the cursor lies below the new lines, and the split editor's cursor elsewhere.
    const auto *textDocument = qobject_cast<const TextDocument *>(document());
    const int from = textDocument && textDocument->lastChangePosition() >= 0
                         ? document()->findBlock(textDocument->lastChangePosition()).blockNumber()
                         : textCursor().blockNumber() - 1;
    const int to = document()->blockCount() - 2;
    QMap<int, int> moved;
    // Shifted folds are gathered apart and inserted afterwards. Put straight back, a fold moved
    // from 10 to 12 could overwrite one at 12 that is still to be visited.
    for (auto fold = _foldedBlocks.lowerBound(from);
         fold != _foldedBlocks.end() && fold.key() <= to;) {
        moved.insert(fold.key() + delta, fold.value() + delta);
        fold = _foldedBlocks.erase(fold);
    }
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        _foldedBlocks.insert(it.key(), it.value());
    _blockCount = newBlockCount;
}

void WidgetTextEdit::updateLineNumber(QRect rect, int dy)
{
    Q_UNUSED(dy)
    if (!_widgetLineNumber)
        return;
    // The strip's paint compares each row with the current block, so the number is refreshed along
    // with every repaint request.
    _widgetLineNumber->setCurrentBlock(textCursor().blockNumber());
    _widgetLineNumber->update(0, rect.y(), _widgetLineNumber->width(), rect.height());
}

// Takes the replacement from the text of the menu action that sent the signal; in a direct call
// sender() is null and nothing happens.
void WidgetTextEdit::correctWord()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    cursor.insertText(action->text());
    setTextCursor(cursor);
}

void WidgetTextEdit::addToDictionnary()
{
    if (!_widgetFile)
        return;
    const QString word = textCursor().selectedText();
    if (!addWordToDictionary(word, _widgetFile->spellChecker(), _widgetFile->spellCheckerEncoding(),
                             _widgetFile->dictionary()))
        QMessageBox::warning(this, tr("Dictionnaire"),
                             tr("Le mot \"%1\" n'a pas pu être enregistré dans le dictionnaire "
                                "personnel.")
                                 .arg(word));
}

// Returns whether the configuration stored the word. If storing fails, the running spell checker
// still gets it, so the caller's warning concerns the stored list only. A missing checker, an
// empty word or an unknown encoding ends the call before anything is changed.
bool WidgetTextEdit::addWordToDictionary(const QString &word, SpellChecker *spellChecker,
                                         const QString &encoding, const QString &dictionary)
{
    if (!spellChecker || word.isEmpty())
        return false;
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec) {
        qWarning() << "No text codec for the dictionary encoding" << encoding;
        return false;
    }
    const bool stored = ConfigManager::Instance.addUserWord(dictionary, word);
    if (!stored)
        qWarning() << "The word" << word << "could not be stored in the user words of"
                   << dictionary;
    spellChecker->add(codec->fromUnicode(word));
    // The highlighter sets the misspelling marks, so only a new pass can remove those of the added
    // word.
    if (_syntaxHighlighter)
        _syntaxHighlighter->rehighlight();
    return stored;
}

// Adds entries for the word at the given point if the highlighter marked it and the checker still
// rejects it, and returns whether it did. The cursor is a separate one, so every early return
// leaves both the menu and the editor's selection untouched.
bool WidgetTextEdit::addSpellingEntries(QMenu *menu, const QPoint &position,
                                        SpellChecker *spellChecker, const QString &encoding)
{
    if (!spellChecker)
        return false;
    QTextCursor cursor = cursorForPosition(position);
    const BlockData *data = blockData(cursor.block());
    const int column = cursor.positionInBlock();
    if (!data || column >= data->length || column >= data->characters.size() ||
        !data->characters.at(column).misspelled)
        return false;
    const auto misspelled = [data](int i) {
        return i >= 0 && i < data->characters.size() && data->characters.at(i).misspelled;
    };
    // Grows from the clicked character over the marked run. In "a wrold b" clicked at column 4,
    // start moves to 2 and end to 7, one past the last marked character.
    int start = column;
    while (start > 0 && misspelled(start - 1))
        --start;
    int end = column;
    while (end < data->length && misspelled(end))
        ++end;
    const int blockPosition = cursor.block().position();
    cursor.setPosition(blockPosition + start);
    // A block's length includes its separator, so length - 1 is the last position inside it. The
    // limit keeps the selection from running into the next block.
    cursor.setPosition(qMin(blockPosition + end, blockPosition + cursor.block().length() - 1),
                       QTextCursor::KeepAnchor);
    const QString word = cursor.selectedText();

    // Without a codec for the dictionary's encoding the words cannot be checked at all.
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec)
        return false;
    const QByteArray encoded = codec->fromUnicode(word);
    // The mark dates from the last highlighting, and the checker may have learned the word since.
    if (spellChecker->spell(encoded))
        return false;
    QStringList suggestions;
    for (const QByteArray &suggestion : spellChecker->suggest(encoded))
        suggestions << codec->toUnicode(suggestion);
    if (suggestions.isEmpty() || suggestions.contains(word, Qt::CaseSensitive))
        return false;

    // Both slots connected below act on the editor's selection, so the word must be selected
    // before the menu runs.
    setTextCursor(cursor);
    QFont bold = QApplication::font();
    bold.setWeight(75);
    for (const QString &suggestion : suggestions) {
        QAction *action = menu->addAction(suggestion);
        action->setFont(bold);
        connect(action, &QAction::triggered, this, &WidgetTextEdit::correctWord);
    }
    QAction *add = menu->addAction(tr("Ajouter au dictionnaire"));
    connect(add, &QAction::triggered, this, &WidgetTextEdit::addToDictionnary);
    menu->addSeparator();
    return true;
}

void WidgetTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Adding its actions to another menu does not transfer their ownership. The standard menu
    // therefore has to live until exec() has returned.
    std::unique_ptr<QMenu> standard(createStandardContextMenu());
    auto *menu = new QMenu(this);
    // Added before the standard actions, so that the suggestions stand at the top of the menu.
    if (_widgetFile)
        addSpellingEntries(menu, event->pos(), _widgetFile->spellChecker(),
                           _widgetFile->spellCheckerEncoding());
    menu->addActions(standard->actions());
    menu->addSeparator();
    MacroEngine::Instance.createMacrosMenu(menu);
    menu->exec(event->globalPos());
    delete menu;
}

void WidgetTextEdit::stopScriptEvaluation()
{
    _scriptIsRunning = false;
}

void WidgetTextEdit::scrollTo(int value)
{
    verticalScrollBar()->setValue(value);
}

void WidgetTextEdit::updateLineWrapMode()
{
    // Lines wrap when no setting is stored.
    const bool wrapped = QSettings().value(QStringLiteral("lineWrapped"), true).toBool();
    setLineWrapMode(wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void WidgetTextEdit::adjustScrollbar(QSizeF documentSize)
{
    const int width = viewport()->width();
    // A document 1000 pixels wide in a viewport of 600 scrolls from 0 to 400. For a narrower
    // document the maximum would be negative, and Qt raises it to the minimum, 0.
    horizontalScrollBar()->setRange(0, int(documentSize.width()) - width);
    horizontalScrollBar()->setPageStep(width);
}

void WidgetTextEdit::updateIndentation()
{
    // Reloaded before the signal goes out, so that receivers of lineCountChanged find the new
    // structure.
    _textStruct->reload();
    const int count = document()->blockCount();
    if (count != _lineCount) {
        // Needs the old count, which is why _lineCount is updated last: growing from 10 to 12
        // lines passes a shift of 2.
        _currentFile->shiftLineNumbers(textCursor().blockNumber(), count - _lineCount);
        emit lineCountChanged(count);
    }
    _lineCount = count;
}

void WidgetTextEdit::setFocus()
{
    QPlainTextEdit::setFocus(Qt::OtherFocusReason);
}

// Lets another widget pass on a key it received: the editor takes the focus and handles the event
// as if typed here.
void WidgetTextEdit::setFocus(QKeyEvent *event)
{
    setFocus();
    keyPressEvent(event);
}

void WidgetTextEdit::unfoldAround(int blockNumber)
{
    // Walks a copy, so that an unfold() that removes its entry cannot disturb the iteration.
    const QMap<int, int> folds = _foldedBlocks;
    for (auto fold = folds.cbegin(); fold != folds.cend(); ++fold) {
        // The first block of a fold stays visible, the last is hidden. A fold from 3 to 6 is
        // opened for blocks 4, 5 and 6, but not for 3.
        if (fold.key() < blockNumber && blockNumber <= fold.value())
            unfold(fold.key());
    }
}

void WidgetTextEdit::goToLine(int line, QString stringSelected)
{
    // The cursor must not land in folded text.
    unfoldAround(line - 1);
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.isValid() ? block.position() : 0);
    setTextCursor(cursor);
    ensureCursorVisible();
    highlightSyncedLine(-1);
    if (stringSelected.isEmpty())
        return;
    const int column = block.text().indexOf(stringSelected, 0, Qt::CaseSensitive);
    if (column == -1)
        return;
    // The column counts UTF-16 code units in the text's order: moves to the right would step
    // over whole characters, and leftwards in a right-to-left line.
    cursor.setPosition(block.position() + column);
    cursor.setPosition(block.position() + column + stringSelected.length(),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void WidgetTextEdit::goToLine(int line)
{
    goToLine(line, QString());
}

void WidgetTextEdit::updateTabWidth()
{
    const QFont font = ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).font();
    // A negative setting counts as 0, a missing one as 4. With spaces 7 pixels wide, 4 gives a tab
    // stop every 28 pixels.
    const int tabWidth = qMax(0, QSettings().value(QStringLiteral("tabWidth"), 4).toInt());
    setTabStopDistance(QFontMetrics(font).horizontalAdvance(QStringLiteral(" ")) * tabWidth);
}

void WidgetTextEdit::clearTextCursors()
{
    _textCursors = QList<QTextCursor>();
}

void WidgetTextEdit::addTextCursor(QTextCursor cursor)
{
    _textCursors.append(cursor);
}

void WidgetTextEdit::resizeEvent(QResizeEvent *event)
{
    if (auto *layout = dynamic_cast<TextDocumentLayout *>(document()->documentLayout()))
        layout->setTextWidth(viewport()->width());
    // From now on setText() keeps the layout's width instead of setting it to 0.
    _hasViewportWidth = true;
    QPlainTextEdit::resizeEvent(event);
    // Makes up for a cursor move that was put off while the editor showed nothing. The flag is
    // cleared before the call, so a resize caused by it does not repeat the work.
    if (_cursorMovedWhileHidden && !showsNothing()) {
        _cursorMovedWhileHidden = false;
        onCursorPositionChange();
    }
}

// Returns at once instead of waiting for the lock. After true the caller owes one
// releaseScriptWriteLock(); after false it must not call that, as the lock is held elsewhere.
bool WidgetTextEdit::tryScriptWriteLock()
{
    return _scriptEngine->writeLock().tryLock();
}

void WidgetTextEdit::releaseScriptWriteLock()
{
    _scriptEngine->writeLock().unlock();
}

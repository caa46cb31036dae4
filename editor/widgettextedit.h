#pragma once

#include <QList>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QRegExp>
#include <QSizeF>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVector>

#include <editor/syntaxhighlighter.h>

#include <functional>
#include <utility>
#include <vector>

class BlockData;
class CompletionEngine;
class File;
class QKeyEvent;
class QMenu;
class QMimeData;
class ScriptEngine;
class SpellChecker;
class TextStruct;
class WidgetFile;
class WidgetLineNumber;
struct Macro;

// The LaTeX source editor: extra cursors, selection layers, argument placeholders, bracket and
// environment matching, folding and line commands. Its public slots and signals are what macro
// scripts reach as `editor`.
class WidgetTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit WidgetTextEdit(WidgetFile *parent);
    ~WidgetTextEdit() override;

    // Accessors used by the document widget and the other editor parts.
    File *getCurrentFile() const { return _currentFile; }
    TextStruct *textStruct() const { return _textStruct; }
    CompletionEngine *completionEngine() const { return _completionEngine; }
    ScriptEngine *scriptEngine() const { return _scriptEngine; }
    WidgetFile *widgetFile() const { return _widgetFile; }
    const QMap<int, int> &foldedBlocks() const { return _foldedBlocks; }
    const QList<QTextCursor> &textCursors() const { return _textCursors; }
    WidgetLineNumber *widgetLineNumber() const { return _widgetLineNumber; }
    void setWidgetLineNumber(WidgetLineNumber *widgetLineNumber);
    SyntaxHighlighter *syntaxHighlighter() const { return _syntaxHighlighter; }
    void setSyntaxHighlighter(SyntaxHighlighter *syntaxHighlighter);
    // The highlighter's block summaries when they describe every block of the document, else
    // null.
    static const std::vector<SyntaxHighlighter::BlockSummary> *
    blockSummaries(const SyntaxHighlighter *highlighter, const QTextDocument *document);
    // View geometry for the gutter.
    int firstVisibleBlockNumber() const { return firstVisibleBlock().blockNumber(); }
    qreal contentOffsetY() const { return contentOffset().y(); }
    QRectF blockGeometry(const QTextBlock &block) const { return blockBoundingGeometry(block); }
    bool isScriptRunning() const { return _scriptIsRunning; }
    void setScriptRunning(bool running) { _scriptIsRunning = running; }

    void setText(const QString &text);
    void initTheme();
    void setCursorPosition(int position);
    void goToSection(const QString &title);
    bool isCursorVisible() const;
    int centerBlockNumber() const;
    QString wordLeftOfCursor() const;
    static QChar charAtCursor(const QTextCursor &cursor);
    void setIBeamCursor();
    void refreshDocumentWords();
    int positionAt(const QPoint &point) const;
    void displayWidgetInsertCommand();

    // Selection layers and matching.
    void addExtraSelections(const QList<QTextEdit::ExtraSelection> &selections, int layer);
    QList<QTextEdit::ExtraSelection> getExtraSelections(int layer) const;
    void removeExtraSelections(int layer);
    void refreshExtraSelections();
    void highlightCurrentLine();
    // The current line's selections made again from its rows.
    void paintCurrentLine();
    bool currentLinePaintedAs(const QTextBlock &block, const QBrush &background) const;
    bool showsNothing() const;
    void highlightSyncedLine(int block = -1);
    void markMatch(int position, int length);
    void matchParentheses();
    int matchForward(QTextBlock block, int type, int index, int depth);
    int matchBackward(QTextBlock block, int type, int index, int depth);
    void matchLatexBlocks();

    // Placeholders.
    bool selectNextArgument();
    bool hasArguments() const;

    // Line commands and folding.
    void comment();
    void uncomment();
    void toggleComment();
    void indentSelection();
    void unindentSelection();
    void unindentSpaces();
    void indentNewLine();
    void fold(int firstBlock, int lastBlock);
    void unfold(int firstBlock);
    // Opens the folds that hide the block.
    void unfoldAround(int blockNumber);

    // Macros.
    bool applyMacro(const Macro &macro, bool force);
    bool applyMacroTrigger();

signals:
    void updateFirstVisibleBlock(int, int);
    void updatedWithSameFirstVisibleBlock();
    void setBlockRange(int, int);
    void lineCountChanged(int);
    void cursorPositionChanged(int, int);

private slots:
    void onBlockCountChanged(int newBlockCount);
    void updateLineNumber(QRect rect, int dy);
    void correctWord();
    // Spelling kept: part of the editor's documented slots.
    void addToDictionnary();

public slots:
    void stopScriptEvaluation();
    void scrollTo(int value);
    void updateLineWrapMode();
    void adjustScrollbar(QSizeF documentSize);
    void updateIndentation();
    void onCursorPositionChange();
    void matchCommand();
    void matchAll();
    void setFocus();
    void setFocus(QKeyEvent *event);
    void insertPlainText(QString text);
    void goToLine(int line, QString stringSelected);
    void goToLine(int line);
    void updateTabWidth();
    void insertFile(QString filename);
    void clearTextCursors();
    void addTextCursor(QTextCursor cursor);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

protected:
    // Spelling parts of the context menu and of adding a word, given the document's dictionary.
    bool addSpellingEntries(QMenu *menu, const QPoint &position, SpellChecker *spellChecker,
                            const QString &encoding);
    bool addWordToDictionary(const QString &word, SpellChecker *spellChecker,
                             const QString &encoding, const QString &dictionary);

private:
    // An argument placeholder: \verb#{{name}}#.
    static const QRegExp &placeholderPattern();
    // Whether a placeholder lies wholly between start and end.
    bool hasArgumentWithin(int start, int end) const;
    static BlockData *blockData(const QTextBlock &block);
    void highlightLine(const QTextBlock &block, const QString &formatName);
    QList<QTextEdit::ExtraSelection> currentLineRows() const;
    void markUnmatchedBraces();
    void findUnmatchedBraces();
    bool findUnmatchedBracesInTree();
    void findUnmatchedBracesByWalk();
    bool guardCaret();
    // Editor input rules (widgettextedit_input.cpp).
    void acceptCompletion();
    void tabRule();
    void dollarRule();
    void braceRule();
    void editAtAllCursors(QKeyEvent *event);
    void endLiveMode();
    // Runs the edit at the start of each line of the selection as one undo step; the edit
    // returns by how much it changed the text's length.
    void editSelectedLines(const std::function<int(QTextCursor &)> &edit);
    void relayout();
    bool tryScriptWriteLock();
    void releaseScriptWriteLock();

    QList<QTextCursor> _textCursors;
    CompletionEngine *_completionEngine = nullptr;
    File *_currentFile = nullptr;
    TextStruct *_textStruct = nullptr;
    int _lineCount = 0;
    SyntaxHighlighter *_syntaxHighlighter = nullptr;
    WidgetLineNumber *_widgetLineNumber = nullptr;
    WidgetFile *_widgetFile = nullptr;
    ScriptEngine *_scriptEngine = nullptr;
    bool _scriptIsRunning = false;
    // Set by the first resize, which gives the document layout the viewport's width.
    bool _hasViewportWidth = false;
    // The second editor of a document, while it shows nothing, follows the first one's edits:
    // its cursor's decorations are made when it is shown.
    bool _cursorMovedWhileHidden = false;
    QMap<int, int> _foldedBlocks;
    int _blockCount = 0;
    QMap<int, QList<QTextEdit::ExtraSelection>> _extraSelections;
    // The current-line layer, kept as its line (a cursor at its start) and format: its rows are
    // made when the layer is read. What is painted for it is made once per line.
    struct CurrentLine
    {
        QTextCursor start;
        QTextCharFormat format;
        QList<QTextEdit::ExtraSelection> painted;
    };
    CurrentLine _currentLine;
    // Paints the current line's rows itself when they show nothing but its selections: the
    // plain-text editor draws the text once more for each selection.
    bool paintCurrentLineApart(const QRect &rect);
    // The last unmatched-brace search: the last opening brace that nothing closes and the first
    // closing brace that closes nothing (invalid blocks when none), and what it was made from.
    struct BraceSearch
    {
        QPointer<QTextDocument> document;
        quint64 createdCount = 0;
        int characterCount = -1;
        int blockCount = -1;
        int revision = -1;
        std::pair<QTextBlock, int> open;
        std::pair<QTextBlock, int> stray;
    };
    BraceSearch _braceSearch;
};

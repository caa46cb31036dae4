#pragma once

#include <editor/highlightercontext.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class File;
class IPane;
class MainWindow;
class MiniSplitter;
class SpellChecker;
class SyntaxHighlighter;
class TaskWindow;
class TextDocument;
class WidgetConsole;
class WidgetFindReplace;
class WidgetLineNumber;
class WidgetPdfViewer;
class WidgetTextEdit;

// One open document: its main and split-view editors on one text document, gutters,
// highlighter, spell checker, PDF viewer container, find bar and bottom panes.
class WidgetFile : public QWidget, public HighlighterContext
{
    Q_OBJECT
public:
    explicit WidgetFile(MainWindow *mainWindow);
    ~WidgetFile() override;

    File *file() const override;
    SpellChecker *spellChecker() const override { return _spellChecker; }
    QString spellCheckerEncoding() const override;

    MainWindow *mainWindow() const { return _mainWindow; }
    WidgetPdfViewer *widgetPdfViewer() const { return _widgetPdfViewer; }
    QString dictionary() const { return _dictionary; }
    QList<IPane *> panes() const { return _panes; }
    SyntaxHighlighter *syntaxHighlighter() const { return _syntaxHighlighter; }
    TextDocument *textDocument() const { return _textDocument; }
    WidgetFile *masterWidgetFile() const { return _masterWidgetFile; }
    void setMasterWidgetFile(WidgetFile *master) { _masterWidgetFile = master; }
    TaskWindow *errorPane() const { return _errorPane; }
    TaskWindow *warningPane() const { return _warningPane; }
    MiniSplitter *editorSplitter() const { return _editorSplitter; }
    MiniSplitter *horizontalSplitter() const { return _horizontalSplitter; }
    WidgetFindReplace *widgetFindReplace() const { return _widgetFindReplace; }

    bool open(QString filename);
    bool reload();
    void save();
    void saveAs(QString filename);
    void build(QString commandLine);
    void bibtex();
    void clean();
    void setDictionary(QString name);
    void initTheme();
    void embedPdfViewer();

    // Last path component of a file name; "\" and "/" both separate.
    static QString lastPathComponent(const QString &filename);

public slots:
    WidgetTextEdit *widgetTextEdit() { return _widgetTextEdit; }
    WidgetTextEdit *widgetTextEdit2() { return _widgetTextEdit2; }
    void closeCurrentPane();
    void openPane(IPane *pane);
    void closePane(IPane *pane);
    void togglePane(IPane *pane);
    bool isPaneOpen(IPane *pane);
    bool isEditorSplited();
    void splitEditor(bool split);
    void openFindReplaceWidget();
    void closeFindReplaceWidget();

signals:
    void opened();
    // The user moved a handle between the editors, the panes and the find bar.
    void verticalSplitterChanged();

private:
    // False when the text on disk is not the text on screen: nothing is built then.
    bool saveForBuild();
    // Tells the user that the last save of this document failed, and why.
    void reportSaveFailure();
    QColor handleColor() const;

    QString _dictionary;
    WidgetTextEdit *_widgetTextEdit = nullptr;
    WidgetTextEdit *_widgetTextEdit2 = nullptr;
    MiniSplitter *_horizontalSplitter = nullptr;
    MiniSplitter *_verticalSplitter = nullptr;
    MiniSplitter *_editorSplitter = nullptr;
    WidgetFindReplace *_widgetFindReplace = nullptr;
    WidgetPdfViewer *_widgetPdfViewer = nullptr;
    TaskWindow *_errorPane = nullptr;
    TaskWindow *_warningPane = nullptr;
    WidgetConsole *_console = nullptr;
    WidgetLineNumber *_widgetLineNumber = nullptr;
    WidgetLineNumber *_widgetLineNumber2 = nullptr;
    SpellChecker *_spellChecker = nullptr;
    SyntaxHighlighter *_syntaxHighlighter = nullptr;
    TextDocument *_textDocument = nullptr;
    MainWindow *_mainWindow;
    WidgetFile *_masterWidgetFile = nullptr;
    QList<IPane *> _panes;
    IPane *_openPane = nullptr;
};

#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class MainWindow;
class QMessageBox;
class QMimeData;
class QWidget;
class WidgetFile;
class WidgetTextEdit;
struct Macro;

// The process-wide list of open documents: the current one, creation, linking of masters and
// included files, closing, relays of the documents' signals and the menu commands, the reload
// prompt and the separate PDF window.
class FileManager : public QObject
{
    Q_OBJECT
public:
    FileManager();
    ~FileManager() override;

    void init();
    void setMainWindow(MainWindow *mainWindow);
    MainWindow *mainWindow() const { return _mainWindow; }
    WidgetFile *currentWidgetFile() const;
    int currentWidgetFileId() const { return _currentWidgetFileId; }
    QList<WidgetFile *> widgetFiles() const { return _widgetFiles; }
    QWidget *pdfViewerWrapper() const { return _pdfViewerWrapper; }

    bool open(QString filename, MainWindow *mainWindow);
    void close(WidgetFile *widget);
    WidgetFile *widgetFileByFilename(const QString &filename) const;
    // The open document on that file: by its name, else by the same canonical path (a name
    // through a link or "..").
    WidgetFile *widgetFileOfFile(const QString &filename) const;
    // Shows the file in a tab: that of the document open on it (found by widgetFileOfFile), else
    // a tab of its own that mainWindow opens. Returns the document, null when none shows the file.
    WidgetFile *showFile(MainWindow *mainWindow, const QString &filename);
    // Shows the file, then moves that document's main editor to the 1-based line (goToLine).
    WidgetFile *openAt(MainWindow *mainWindow, const QString &filename, int line,
                       const QString &selected = QString());
    void associate(WidgetFile *child, WidgetFile *master, int kind = 2);
    void dissociate(WidgetFile *widget);
    bool handleMimeData(const QMimeData *data);
    bool applyMacro(const Macro &macro, bool force);
    void setEncoding(const QString &codec);
    void reopenWithEncoding(const QString &codec);
    void initTheme();

    // The name of the PDF that compiling a master file produces (empty when it has no suffix).
    static QString pdfFilenameOf(const QString &rootFilename);

    static FileManager Instance;

signals:
    void cursorPositionChanged(int line, int column);
    void requestOpenFile(QString filename);
    void currentFileModified(bool modified);
    void currentFileModified();
    void filenameChanged(WidgetFile *widgetFile, QString filename);
    void filenameChanged(QString filename);
    void messageFromCurrentFile(QString message);

public slots:
    bool newFile(MainWindow *mainWindow);
    void openAssociatedFile();
    void goToSection();
    void updateLineWrapMode();
    void splitEditor(bool split);
    void save();
    void saveAs();
    // Spelling kept: the documented slot that the compile actions reach.
    void builTex();
    void bibtex();
    void clean();
    void openFindReplaceWidget();
    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void comment();
    void uncomment();
    void toggleComment();
    void setPdfSynchronized(bool pdfSynchronized);
    void setPdfViewerInItsOwnWidget(bool ownWidget);
    void jumpToPdfFromSource();
    void rehighlight();
    void setCurrent(WidgetFile *widget);
    void setCurrent(int index);
    void setDictionaryFromAction();
    void checkCurrentFileSystemChanges();
    void onFileSystemChanged(WidgetFile *widget);
    void ensurePdfViewerIsVisible();
    void setCurrentPdfToPdfViewer();
    void openCurrentPdf();

private slots:
    void sendCursorPositionChanged(int x, int y);
    void sendMessageFromCurrentFile(QString message);
    void sendCurrentFileModified(bool modified);

private:
    void createPdfViewerWrapper();
    void connectPdfSynchronization(WidgetFile *widget, bool connected);
    bool linksTo(WidgetFile *from, WidgetFile *to) const;
    // Runs an editing operation on the current document's main editor, if any.
    void forCurrentEditor(void (WidgetTextEdit::*operation)());

    QPointer<QMessageBox> _reloadMessageBox;
    QMutex _reloadMutex;
    // Per file name, the disk time of a change the user chose to ignore.
    QHash<QString, QDateTime> _ignoredDiskTimes;
    QList<WidgetFile *> _widgetFiles;
    int _currentWidgetFileId = -1;
    bool _pdfSynchronized = true;
    MainWindow *_mainWindow = nullptr;
    QPointer<QWidget> _pdfViewerWrapper;
};

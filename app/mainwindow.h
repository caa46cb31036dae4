#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

class QMenu;
class QMessageBox;
class QMimeData;
class DialogAbout;
class DialogConfig;
class WidgetEmpty;
class WidgetFile;
class WidgetStatusBar;
class WidgetTab;

namespace Ui {
class MainWindow;
}

// The single main window: menus and actions, the tab bar above the current document (or the
// empty-state widget), the status bar, and the operations that open, create and close documents
// and keep the session. Macro scripts reach its public slots as `window`.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool handleMimeData(const QMimeData *data);
    void setTheme(const QString &name);
    QAction *actionByRole(const QString &role) const;
    void applyThemeToWindow();
    void detachCentralWidget();
    void createLastOpenedFilesMenu();

    WidgetTab *widgetTab() const { return _widgetTab; }
    WidgetStatusBar *widgetStatusBar() const { return _statusBar; }
    WidgetEmpty *widgetEmpty() const { return _widgetEmpty; }
    QMenu *macrosMenu() const;

    static bool isLatexFile(const QString &filename);
    static bool isImageFile(const QString &filename);
    // Actions that carry a key (a command, theme, codec or file name) keep it in data(), so a
    // mnemonic that a platform theme adds to the text cannot change it.
    static QString actionKey(const QAction *action);

public slots:
    void proposeUpdateDialog();
    void setWindowModified(bool modified);
    WidgetFile *newFile();
    void open();
    void open(QString filename, int cursorPosition = 0, QPoint pdfPosition = QPoint(),
              double pdfZoom = 1.0);
    void openLast();
    void openLastSession();
    void clearLastOpened();
    void focus();
    void changeTheme();
    void onCurrentFileChanged(WidgetFile *widgetFile);
    bool closeTab(int index, QString **filename = nullptr);
    bool widgetFileCanBeClosed(WidgetFile *widgetFile);
    void addFilenameToLastOpened(QString filename);
    void onFilenameChanged(QString filename);
    void initBuildMenu();
    void initMacrosMenu();
    void setUtf8();
    void setOtherEncoding();
    void reopenWithEncoding();
    void insertTexDirEncoding();
    void insertTexDirProgram();
    void insertTexDirSpellCheck();
    void insertTexDirRoot();
    void onOtherInstanceMessage(const QString &message);
    void openSendFeedbackDialog();

private slots:
    void addUpdateMenu();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectActions();
    void createReopenWithEncodingMenu();
    void createThemesMenu();
    void applyStoredShortcuts();
    void updateDefaultCommandAction(WidgetFile *widgetFile);
    void insertTexDirective(WidgetFile *widgetFile, const QString &line);
    void saveWithEncoding(const QString &codec);

    Ui::MainWindow *ui;
    QMessageBox *_saveChangesMessageBox = nullptr;
    DialogConfig *_dialogConfig = nullptr;
    WidgetTab *_widgetTab = nullptr;
    WidgetStatusBar *_statusBar = nullptr;
    WidgetEmpty *_widgetEmpty = nullptr;
    QPointer<QAction> _macrosMenuAction;
    DialogAbout *_dialogAbout = nullptr;
};

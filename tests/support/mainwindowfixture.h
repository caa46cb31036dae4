#pragma once

#include <app/filemanager.h>
#include <app/mainwindow.h>

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QMenuBar;
class WidgetFile;
class WidgetPdfDocument;
class WidgetTextEdit;

struct Prompt
{
    QString text;
    QString yesText;
    QString noText;
    QString cancelText;
};

// Answers the next modal message boxes, in order, and records what each one showed.
void answerMessageBoxes(QList<QMessageBox::StandardButton> answers, QList<Prompt> *seen);
// Menu entries as text: "-" for a separator, "[title]" for a submenu.
QStringList entries(const QMenu *menu);
// Menu entries as text with the entries of each submenu after it, as "title/entry".
QStringList outline(const QMenu *menu);
QStringList menuBarTitles(QMenuBar *bar);
// The three-page fixture document with its inputs, compiled with SyncTeX data in folder.
bool compileDocument(const QString &folder);
WidgetPdfDocument *pdfView(WidgetFile *document);
void setCursorBlock(WidgetTextEdit *editor, int block);

// Closes every tab of the window without a save prompt, then the window, and lets the closed
// documents go.
void closeWindow(std::unique_ptr<MainWindow> &window);

// The main window tests derive from this (its slots run for them): a fresh window for each test
// on a fresh folder of documents, without the settings that a window keeps between runs.
class MainWindowFixture : public QObject
{
    Q_OBJECT
protected slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

protected:
    QString path(const QString &name) const { return _dir->filePath(name); }
    QString newTex(const QString &name, const QByteArray &text = "Some text.\n");
    WidgetFile *current() const { return FileManager::Instance.currentWidgetFile(); }
    QAction *action(const QString &name) const { return _window->findChild<QAction *>(name); }
    QMenu *menu(const QString &name) const { return _window->findChild<QMenu *>(name); }
    // Lets the tab bar's deferred report of the current tab arrive.
    void settle();
    void recreateWindow();

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<MainWindow> _window;
};

/*
 * Runs tests on a real main window, with a fresh temporary folder and cleared session settings for
 * each one. The managers and the PDF synchronizer are started once for the test class, and the
 * synchronizer is stopped at its end. Free helpers answer message boxes, list menus as text,
 * compile the sample document and close a window with its tabs.
 */
#include "mainwindowfixture.h"

#include <app/widgetfile.h>
#include <app/widgettab.h>
#include <config/configmanager.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <pdf/pdfsynchronizer.h>
#include <pdf/widgetpdfviewer.h>
#include <support/testfiles.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include "pdf/latexfixture.h"

// Answers the next modal message boxes, in order, and records what each one showed.
void answerMessageBoxes(QList<QMessageBox::StandardButton> answers, QList<Prompt> *seen)
{
    // Call this before the code that opens the box: a modal box blocks its caller, and the timer
    // then fires inside the box's own event loop. Until a visible message box is active, the
    // function arms itself again. With answers {No, Yes}, the first box gets No and the remaining
    // {Yes} is armed for the next one. The list needs at least one answer, and seen, if not null,
    // must outlive the last box.
    QTimer::singleShot(0, [answers, seen]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            answerMessageBoxes(answers, seen);
            return;
        }
        if (seen) {
            // A button the box does not have is recorded as an empty string, so a test can also
            // check which choices were missing.
            auto text = [box](QMessageBox::StandardButton b) {
                return box->button(b) ? box->button(b)->text() : QString();
            };
            seen->append({box->text(), text(QMessageBox::Yes), text(QMessageBox::No),
                          text(QMessageBox::Cancel)});
        }
        // The click comes after the recording, since it can end the box. The button asked for must
        // exist in the box.
        box->button(answers.takeFirst())->click();
        if (!answers.isEmpty())
            answerMessageBoxes(answers, seen);
    });
}

// Menu entries as text: "-" for a separator, "[title]" for a submenu.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->menu())
            texts << QLatin1Char('[') + action->text() + QLatin1Char(']');
        else
            texts << action->text();
    }
    return texts;
}

// The three-page fixture document with its inputs, compiled with SyncTeX data in folder.
bool compileDocument(const QString &folder)
{
    // Compilation starts only once all three sources are in the folder; the first failed copy ends
    // the function with false.
    for (const char *name : {"doc.tex", "sub.tex", "defs.tex"}) {
        if (!copyFixture(QLatin1String(name), folder))
            return false;
    }
    return compileFixture(folder, QStringLiteral("doc.tex"));
}

WidgetPdfDocument *pdfView(WidgetFile *document)
{
    return document->widgetPdfViewer()->widgetPdfDocument();
}

void setCursorBlock(WidgetTextEdit *editor, int block)
{
    // Blocks count from 0, and the cursor lands at the start of the block.
    editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(block)));
}

// Menu entries as text with the entries of each submenu after it, as "title/entry".
QStringList outline(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
        } else if (action->menu()) {
            texts << QLatin1Char('[') + action->text() + QLatin1Char(']');
            // Each level puts its own title in front of what the level below returned. A menu
            // "File" with a submenu "Recent" holding "a" gives "[File]", "File/[Recent]",
            // "File/Recent/a".
            for (const QString &entry : outline(action->menu()))
                texts << action->text() + QLatin1Char('/') + entry;
        } else {
            texts << action->text();
        }
    }
    return texts;
}

QStringList menuBarTitles(QMenuBar *bar)
{
    QStringList titles;
    const QList<QAction *> actions = bar->actions();
    for (const QAction *action : actions)
        titles << action->text();
    return titles;
}

void closeWindow(std::unique_ptr<MainWindow> &window)
{
    if (window) {
        // The remaining tabs move down after each close, so index 0 is always the next one. The
        // modified flag is cleared first so that closeTab() finds no unsaved change, and the loop
        // ends only because closeTab() removes the tab.
        while (window->widgetTab()->count() > 0) {
            window->widgetTab()->widgetFile(0)->file()->setModified(false);
            window->closeTab(0);
        }
    }
    window.reset();
    // Runs for a null window too, and finishes pending deleteLater() calls before the caller goes
    // on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowFixture::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
    // Answers the PDF views' SyncTeX requests.
    PdfSynchronizer::Instance.start();
}

void MainWindowFixture::cleanupTestCase()
{
    PdfSynchronizer::Instance.stop();
    PdfSynchronizer::Instance.wait();
}

void MainWindowFixture::init()
{
    // Replacing the old object deletes the previous test's folder, which therefore still exists
    // while cleanup() closes the window.
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    QSettings settings;
    // Removed before the window is created, so it cannot pick up files, positions or shortcuts
    // stored by an earlier test.
    for (const char *key : {"lastFiles", "lastFolder", "shortcuts", "openTabIndexWhenClosing",
                            "openFilesWhenClosing", "openFileCursorPositionsWhenClosing",
                            "openFilesWhenClosingPdfPosition", "openFilesWhenClosingPdfZoom"})
        settings.remove(QLatin1String(key));
    _window = std::make_unique<MainWindow>();
}

void MainWindowFixture::cleanup()
{
    closeWindow(_window);
    // Closing the window must leave no document registered in the shared manager, or the next test
    // would start with leftovers.
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 0);
}

QString MainWindowFixture::newTex(const QString &name, const QByteArray &text)
{
    writeFile(path(name), text);
    return path(name);
}

void MainWindowFixture::settle()
{
    QCoreApplication::processEvents();
    // The second pass handles events that the first one left queued. Neither waits for timers that
    // are not yet due.
    QCoreApplication::processEvents();
}

void MainWindowFixture::recreateWindow()
{
    // Skips init() on purpose of its effect: the temporary folder and the stored settings stay, so
    // the new window starts from what the closed one saved.
    cleanup();
    _window = std::make_unique<MainWindow>();
}

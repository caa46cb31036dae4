#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/taskmodel.h>
#include <app/taskview.h>
#include <app/taskwindow.h>
#include <app/widgetfile.h>
#include <app/widgettab.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <support/mainwindowfixture.h>
#include <support/testfiles.h>

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
QList<Task> tasksOf(TaskWindow *pane)
{
    QList<Task> tasks;
    TaskModel *model = pane->model();
    for (int row = 0; row < model->rowCount(); ++row)
        tasks << model->task(model->index(row, 0));
    return tasks;
}
} // namespace

class TestTaskWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void failedBuildFillsBothPanes();
    void rootFileNamesTheIssues();
    void blankMessagesAndBadBoxes();
    void realBuildInTheWindow();

private:
    QTemporaryDir _dir;
};

void TestTaskWindow::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
}

void TestTaskWindow::failedBuildFillsBothPanes()
{
    writeFile(_dir.filePath("master.tex"),
              "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
              "See \\ref{missing:one} and \\ref{missing:two}.\n\\end{document}\n");
    writeFile(_dir.filePath("chapter.tex"),
              "First line.\n\\undefinedcommandone\nSecond.\n\\undefinedcommandtwo\n");
    FileManager::Instance.open(_dir.filePath("master.tex"), nullptr);
    WidgetFile *doc = FileManager::Instance.currentWidgetFile();
    QVERIFY(doc);
    TaskWindow *errors = doc->errorPane();
    TaskWindow *warnings = doc->warningPane();
    QCOMPARE(errors->title(), QStringLiteral("Erreurs"));
    // "Warning" is an English source text; the French catalogue may translate it.
    QCOMPARE(warnings->title(), QCoreApplication::translate("WidgetFile", "Warning"));

    QSignalSpy failed(doc->file()->getBuilder(), &Builder::error);
    QSignalSpy badge(errors, &TaskWindow::setBadgeNumber);
    doc->build(ConfigManager::Instance.latexCommand(QStringLiteral("PdfLatex")));
    QVERIFY(failed.wait(60000) || failed.count() == 1);

    const QList<Task> errorTasks = tasksOf(errors);
    QCOMPARE(errorTasks.count(), 2);
    for (const Task &task : errorTasks) {
        QCOMPARE(task.type, int(Task::Error));
        QCOMPARE(task.category, QStringLiteral("error"));
        QCOMPARE(task.file, _dir.filePath("chapter.tex"));
        QVERIFY(!task.icon.isNull());
    }
    QCOMPARE(errorTasks.at(0).line, 2);
    QCOMPARE(errorTasks.at(1).line, 4);
    QVERIFY(errorTasks.at(0).taskId < errorTasks.at(1).taskId);
    QCOMPARE(badge.last().at(0).toInt(), 2);

    const QList<Task> warningTasks = tasksOf(warnings);
    QStringList descriptions;
    for (const Task &task : warningTasks)
        descriptions << task.description;
    // A first run in a fresh folder also warns about the missing .aux file.
    QCOMPARE(descriptions,
             QStringList({"No file master.aux.", "Reference `missing:one' on page 1 undefined",
                          "Reference `missing:two' on page 1 undefined",
                          "There were undefined references."}));
    QCOMPARE(warningTasks.at(1).file, _dir.filePath("master.tex"));
    QCOMPARE(warningTasks.at(1).line, 4);
    for (const Task &task : warningTasks)
        QCOMPARE(task.category, QStringLiteral("warning"));

    // The errors pane opened itself; the warnings pane stays closed.
    QVERIFY(doc->isPaneOpen(errors));
    QVERIFY(!doc->isPaneOpen(warnings));
    QVERIFY(errors->action()->isChecked());

    // Without a main window to open it, an included file that is not open cannot be followed.
    QTest::ignoreMessage(
        QtDebugMsg,
        qPrintable(
            QStringLiteral("widgetFile \"%1\" not found").arg(_dir.filePath("chapter.tex"))));
    errors->view()->setCurrentIndex(errors->view()->model()->index(0, 0));

    // Choosing an error in an included file that is open goes to its line.
    FileManager::Instance.open(_dir.filePath("chapter.tex"), nullptr);
    WidgetFile *chapter = FileManager::Instance.currentWidgetFile();
    QVERIFY(chapter != doc);
    errors->view()->setCurrentIndex(errors->view()->model()->index(1, 0));
    QCOMPARE(chapter->widgetTextEdit()->textCursor().blockNumber(), 3);
    // Clicked again after the cursor moved away, the chosen task leads back to its line.
    chapter->widgetTextEdit()->moveCursor(QTextCursor::Start);
    doc->resize(800, 600);
    doc->show();
    QVERIFY(QTest::qWaitForWindowExposed(doc));
    QTRY_VERIFY(errors->view()->isVisible() && errors->view()->height() > 20);
    const QRect row = errors->view()->visualRect(errors->view()->model()->index(1, 0));
    QTest::mouseClick(errors->view()->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(chapter->widgetTextEdit()->textCursor().blockNumber(), 3);

    // A task in a file that is neither the document nor one of its associations goes nowhere.
    Task foreign(Task::Error, "elsewhere", _dir.filePath("other.tex"), 1, "error");
    errors->addTask(foreign);
    chapter->widgetTextEdit()->moveCursor(QTextCursor::Start);
    errors->view()->setCurrentIndex(errors->view()->model()->index(2, 0));
    QCOMPARE(chapter->widgetTextEdit()->textCursor().blockNumber(), 0);

    // The next build start empties both panes.
    emit doc->file()->getBuilder()->started();
    QCOMPARE(errors->model()->rowCount(), 0);
    QCOMPARE(warnings->model()->rowCount(), 0);
}

void TestTaskWindow::rootFileNamesTheIssues()
{
    // A chapter built through its root directive: the log's names are the root's, so an error
    // in the root belongs to the root, not to the chapter that was open.
    QVERIFY(QDir(_dir.path()).mkpath("rooted/ch"));
    writeFile(_dir.filePath("rooted/main.tex"),
              "\\documentclass{article}\n\\begin{document}\nHello\n\\badinmain\n"
              "\\input{./ch/ch1}\n\\end{document}\n");
    writeFile(_dir.filePath("rooted/ch/ch1.tex"),
              "%!TEX root = ../main.tex\nChapter text.\n\\badinchapter\n");
    FileManager::Instance.open(_dir.filePath("rooted/ch/ch1.tex"), nullptr);
    WidgetFile *chapter = FileManager::Instance.currentWidgetFile();
    QVERIFY(chapter);
    QSignalSpy failed(chapter->file()->getBuilder(), &Builder::error);
    chapter->build(ConfigManager::Instance.latexCommand(QStringLiteral("PdfLatex")));
    QVERIFY(failed.wait(60000) || failed.count() == 1);
    const QList<Task> errors = tasksOf(chapter->errorPane());
    QCOMPARE(errors.count(), 2);
    QCOMPARE(errors.at(0).file, _dir.filePath("rooted/main.tex"));
    QCOMPARE(errors.at(0).line, 4);
    QCOMPARE(errors.at(1).file, _dir.filePath("rooted/ch/ch1.tex"));
    QCOMPARE(errors.at(1).line, 3);
    // Choosing the root's error leaves the chapter's cursor alone.
    chapter->widgetTextEdit()->moveCursor(QTextCursor::End);
    const int end = chapter->widgetTextEdit()->textCursor().blockNumber();
    chapter->errorPane()->view()->setCurrentIndex(
        chapter->errorPane()->view()->model()->index(0, 0));
    QCOMPARE(chapter->widgetTextEdit()->textCursor().blockNumber(), end);
}

void TestTaskWindow::blankMessagesAndBadBoxes()
{
    writeFile(_dir.filePath("blank.tex"), "Text.\n");
    // A log with a blank error, a blank warning and a bad box, printed by the compile command.
    writeFile(_dir.filePath("blank.fakelog"),
              "(./blank.tex\n! .\nl.2 x\n\n!  \nl.3 y\n\n"
              "Package hyperref Warning:   \n\n"
              "LaTeX Warning: Something real on input line 4.\n\n"
              "Overfull \\hbox (1.0pt too wide) in paragraph at lines 5--6\n[]\n\n)\n");
    FileManager::Instance.open(_dir.filePath("blank.tex"), nullptr);
    WidgetFile *doc = FileManager::Instance.currentWidgetFile();
    TaskWindow *errors = doc->errorPane();
    TaskWindow *warnings = doc->warningPane();
    QSignalSpy flash(errors, &TaskWindow::flashButton);
    QSignalSpy failed(doc->file()->getBuilder(), &Builder::error);
    // Another document is current while this one builds: the panes still open in this one.
    FileManager::Instance.newFile(nullptr);
    WidgetFile *other = FileManager::Instance.currentWidgetFile();
    QVERIFY(other != doc);
    doc->build(QStringLiteral("cat %1.fakelog"));
    QVERIFY(failed.wait(20000) || failed.count() == 1);
    QVERIFY(doc->isPaneOpen(errors));
    for (IPane *pane : other->panes())
        QVERIFY(!other->isPaneOpen(pane));

    // A blank error is kept as it stands; a blank warning is dropped.
    const QList<Task> errorTasks = tasksOf(errors);
    QCOMPARE(errorTasks.count(), 2);
    QCOMPARE(errorTasks.at(0).description, QStringLiteral(". x"));
    QCOMPARE(errorTasks.at(1).description, QString());
    QCOMPARE(flash.count(), 2);

    const QList<Task> warningTasks = tasksOf(warnings);
    QCOMPARE(warningTasks.count(), 2);
    QCOMPARE(warningTasks.at(0).description, QStringLiteral("Something real"));
    QCOMPARE(warningTasks.at(0).type, int(Task::Warning));
    QVERIFY(!warningTasks.at(0).icon.isNull());
    QCOMPARE(warningTasks.at(1).type, int(Task::Unknown));
    QCOMPARE(warningTasks.at(1).category, QStringLiteral("notice"));
    QVERIFY(warningTasks.at(1).icon.isNull());
    // Each pane makes a task of every item it does not skip: the ids in one pane have gaps.
    QVERIFY(errorTasks.at(1).taskId - errorTasks.at(0).taskId > 1 ||
            warningTasks.at(0).taskId - errorTasks.at(1).taskId > 1);
}

void TestTaskWindow::realBuildInTheWindow()
{
    for (WidgetFile *widget : FileManager::Instance.widgetFiles())
        FileManager::Instance.close(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTemporaryDir dir;
    const QString master = dir.filePath("master.tex");
    const QString chapter = dir.filePath("chapter.tex");
    writeFile(master, "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
                      "See \\ref{missing:one} and \\ref{missing:two}.\n\\end{document}\n");
    writeFile(chapter, "First line.\n\\undefinedcommandone\nSecond.\n\\undefinedcommandtwo\n");
    // An auxiliary file from an earlier run: no warning about a missing one.
    writeFile(dir.filePath("master.aux"), "\\relax\n");

    auto window = std::make_unique<MainWindow>();
    window->open(master);
    QCOMPARE(window->widgetTab()->count(), 1);
    WidgetFile *doc = FileManager::Instance.currentWidgetFile();
    QCOMPARE(doc->file()->getFilename(), master);
    TaskWindow *errors = doc->errorPane();
    TaskWindow *warnings = doc->warningPane();

    QSignalSpy failed(doc->file()->getBuilder(), &Builder::error);
    QAction compile(QStringLiteral("PdfLatex"), nullptr);
    connect(&compile, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    compile.trigger();
    QVERIFY(failed.wait(60000) || failed.count() == 1);

    // Two errors, both in the \input file, at their lines; the errors pane is open.
    const QList<Task> errorTasks = tasksOf(errors);
    QCOMPARE(errorTasks.count(), 2);
    QCOMPARE(errorTasks.at(0).file, chapter);
    QCOMPARE(errorTasks.at(0).line, 2);
    QCOMPARE(errorTasks.at(1).file, chapter);
    QCOMPARE(errorTasks.at(1).line, 4);
    QVERIFY(doc->isPaneOpen(errors));

    // Three warnings of the master, listed in the closed warnings pane.
    const QList<Task> warningTasks = tasksOf(warnings);
    QStringList seen;
    for (const Task &task : warningTasks)
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(QFileInfo(task.file).fileName())
                    .arg(task.line)
                    .arg(task.type)
                    .arg(task.description);
    QCOMPARE(seen, QStringList({"master.tex|4|2|Reference `missing:one' on page 1 undefined",
                                "master.tex|4|2|Reference `missing:two' on page 1 undefined",
                                "master.tex|0|2|There were undefined references."}));
    QVERIFY(!doc->isPaneOpen(warnings));
    QVERIFY(!warnings->action()->isChecked());

    // Choosing the second error opens the \input file in a new tab at the error's line.
    errors->view()->setCurrentIndex(errors->view()->model()->index(1, 0));
    QCOMPARE(window->widgetTab()->count(), 2);
    WidgetFile *opened = FileManager::Instance.widgetFileByFilename(chapter);
    QVERIFY(opened);
    QVERIFY(opened != doc);
    QCOMPARE(FileManager::Instance.currentWidgetFile(), opened);
    QCOMPARE(opened->widgetTextEdit()->textCursor().blockNumber(), 3);

    // The first error selects that tab again, without a third one, and goes to its line.
    FileManager::Instance.setCurrent(doc);
    window->widgetTab()->setCurrentIndex(0);
    errors->view()->setCurrentIndex(errors->view()->model()->index(0, 0));
    QCOMPARE(window->widgetTab()->count(), 2);
    QCOMPARE(window->widgetTab()->currentIndex(), 1);
    QCOMPARE(opened->widgetTextEdit()->textCursor().blockNumber(), 1);

    closeWindow(window);
}

QTEST_MAIN(TestTaskWindow)
#include "tst_taskwindow.moc"

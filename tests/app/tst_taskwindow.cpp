#include <app/filemanager.h>
#include <app/taskmodel.h>
#include <app/taskview.h>
#include <app/taskwindow.h>
#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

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
    void blankMessages();

private:
    QTemporaryDir _dir;
};

void TestTaskWindow::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
}

void TestTaskWindow::failedBuildFillsBothPanes()
{
    write(_dir.filePath("master.tex"),
          "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
          "See \\ref{missing:one} and \\ref{missing:two}.\n\\end{document}\n");
    write(_dir.filePath("chapter.tex"),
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
    QCOMPARE(descriptions, QStringList({"No file master.aux.",
                                        "Reference `missing:one' on page 1 undefined",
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

    // Choosing an error in an included file goes to its line (the main window is absent here,
    // so the file must already be open to be followed).
    FileManager::Instance.open(_dir.filePath("chapter.tex"), nullptr);
    WidgetFile *chapter = FileManager::Instance.currentWidgetFile();
    QVERIFY(chapter != doc);
    errors->view()->setCurrentIndex(errors->view()->model()->index(1, 0));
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

void TestTaskWindow::blankMessages()
{
    FileManager::Instance.newFile(nullptr);
    WidgetFile *doc = FileManager::Instance.currentWidgetFile();
    TaskWindow *errors = doc->errorPane();
    TaskWindow *warnings = doc->warningPane();
    QSignalSpy flash(errors, &TaskWindow::flashButton);
    errors->addTask(Task(Task::Error, "  ", "", -1, "error"));
    QCOMPARE(flash.count(), 1);
    warnings->addTask(Task(Task::Warning, "w", "", -1, "warning"));
    QCOMPARE(warnings->model()->rowCount(), 1);
    QCOMPARE(errors->model()->rowCount(), 1);
}

QTEST_MAIN(TestTaskWindow)
#include "tst_taskwindow.moc"

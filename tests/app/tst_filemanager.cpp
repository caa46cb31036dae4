#include <app/filemanager.h>
#include <app/taskwindow.h>
#include <app/widgetconsole.h>
#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macro.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Clicks a button of the next modal message box once it shows.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr,
                          Qt::WindowType *kind = nullptr)
{
    QTimer::singleShot(0, [button, text, kind] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextMessageBox(button, text, kind);
            return;
        }
        if (text)
            *text = box->text();
        if (kind)
            *kind = box->windowType();
        box->button(button)->click();
    });
}
} // namespace

class TestFileManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void linksMasterAndChild_data();
    void linksMasterAndChild();
    void closingInEveryOrder_data();
    void closingInEveryOrder();
    void noCycleAndOneMaster();
    void currentIndexRules();
    void inertWithoutDocument();
    void relaysEveryDocument();
    void diskChangePrompt();
    void buildThroughChild();
    void compileCommandByName_data();
    void compileCommandByName();

private:
    WidgetFile *openFile(const QString &name);
    QString path(const QString &name) const { return _dir.filePath(name); }
    void closeAll();
    QTemporaryDir _dir;
};

void TestFileManager::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
}

void TestFileManager::init()
{
    QVERIFY(_dir.isValid());
    write(path("master.tex"), "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
                              "\\bibliography{refs}\n\\end{document}\n");
    write(path("chapter.tex"), "Some text of the chapter.\n");
    write(path("refs.bib"), "@book{knuth, title={The TeXbook}, author={Knuth}, year=1984}\n");
    write(path("rooted.tex"), "%!TEX root = other.tex\nText.\n");
}

void TestFileManager::cleanup()
{
    closeAll();
}

void TestFileManager::closeAll()
{
    const QList<WidgetFile *> open = FileManager::Instance.widgetFiles();
    for (WidgetFile *widget : open)
        FileManager::Instance.close(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), -1);
}

WidgetFile *TestFileManager::openFile(const QString &name)
{
    FileManager::Instance.open(path(name), nullptr);
    return FileManager::Instance.currentWidgetFile();
}

void TestFileManager::linksMasterAndChild_data()
{
    QTest::addColumn<bool>("masterFirst");
    QTest::newRow("master opened first") << true;
    QTest::newRow("child opened first") << false;
}

void TestFileManager::linksMasterAndChild()
{
    QFETCH(bool, masterFirst);
    WidgetFile *master = nullptr;
    WidgetFile *chapter = nullptr;
    WidgetFile *refs = nullptr;
    if (masterFirst) {
        master = openFile("master.tex");
        chapter = openFile("chapter.tex");
        refs = openFile("refs.bib");
    } else {
        chapter = openFile("chapter.tex");
        refs = openFile("refs.bib");
        master = openFile("master.tex");
    }
    QCOMPARE(chapter->masterWidgetFile(), master);
    QCOMPARE(refs->masterWidgetFile(), master);
    QVERIFY(!master->masterWidgetFile());
    // An included .tex without a root directive compiles the master; the .bib keeps its name.
    QCOMPARE(chapter->file()->getRootFilename(), path("master.tex"));
    QCOMPARE(refs->file()->getRootFilename(), path("refs.bib"));
    QCOMPARE(chapter->file()->getBuilder()->getFile(), master->file());
    QCOMPARE(refs->file()->getBuilder()->getFile(), master->file());
    QVERIFY(master->file()->getChildren().contains(chapter->file()));
    QVERIFY(master->file()->getChildren().contains(refs->file()));
    // The master's document carries the "Ouvrir " actions of its included files.
    QStringList texts;
    for (QAction *action : master->actions())
        texts << action->text();
    QCOMPARE(texts, QStringList({"Ouvrir refs.bib", "Ouvrir chapter.tex"}));
    QCOMPARE(FileManager::Instance.widgetFileByFilename(path("chapter.tex")), chapter);
    QVERIFY(!FileManager::Instance.widgetFileByFilename(path("CHAPTER.tex")));
}

void TestFileManager::closingInEveryOrder_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("master first") << QList<int>{0, 1, 2};
    QTest::newRow("children first") << QList<int>{1, 2, 0};
    QTest::newRow("mixed") << QList<int>{2, 0, 1};
}

void TestFileManager::closingInEveryOrder()
{
    QFETCH(QList<int>, order);
    QList<QPointer<WidgetFile>> docs{openFile("master.tex"), openFile("chapter.tex"),
                                     openFile("refs.bib")};
    QList<int> closed;
    for (int index : order) {
        FileManager::Instance.close(docs.at(index));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closed << index;
        QVERIFY(!docs.at(index));
        for (int other = 0; other < docs.count(); ++other) {
            if (closed.contains(other))
                continue;
            WidgetFile *remaining = docs.at(other);
            // No remaining document points at a closed one.
            QVERIFY(!remaining->masterWidgetFile() || remaining->masterWidgetFile() == docs.at(0));
            QCOMPARE(remaining->file()->getBuilder()->getFile(),
                     remaining->masterWidgetFile() ? remaining->masterWidgetFile()->file()
                                                   : remaining->file());
            // A master lists exactly its open children.
            QList<File *> expectedChildren;
            for (int child = 1; child < docs.count(); ++child) {
                if (!closed.contains(child) && docs.at(child)->masterWidgetFile() == remaining)
                    expectedChildren << docs.at(child)->file();
            }
            QCOMPARE(remaining->file()->getChildren(), expectedChildren);
        }
    }
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 0);
}

void TestFileManager::noCycleAndOneMaster()
{
    write(path("a.tex"), "\\input{b}\n");
    write(path("b.tex"), "\\input{a}\n");
    write(path("self.tex"), "\\input{self}\n");
    write(path("second.tex"), "\\input{chapter}\n");
    WidgetFile *a = openFile("a.tex");
    WidgetFile *b = openFile("b.tex");
    QCOMPARE(b->masterWidgetFile(), a);
    QVERIFY(!a->masterWidgetFile());
    WidgetFile *self = openFile("self.tex");
    QVERIFY(!self->masterWidgetFile());

    WidgetFile *master = openFile("master.tex");
    WidgetFile *second = openFile("second.tex");
    WidgetFile *chapter = openFile("chapter.tex");
    // Both include it: only the first in list order becomes its master.
    QCOMPARE(chapter->masterWidgetFile(), master);
    QVERIFY(!second->file()->getChildren().contains(chapter->file()));
}

void TestFileManager::currentIndexRules()
{
    WidgetFile *first = openFile("master.tex");
    openFile("chapter.tex");
    WidgetFile *third = openFile("refs.bib");
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 2);
    FileManager::Instance.setCurrent(first);
    QCOMPARE(FileManager::Instance.currentWidgetFile(), first);
    // Closing the current first document keeps index 0: the next one moves there.
    FileManager::Instance.close(first);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 0);
    FileManager::Instance.setCurrent(third);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 1);
    FileManager::Instance.setCurrent(7);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), -1);
    FileManager::Instance.setCurrent(0);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 0);
    FileManager::Instance.setCurrent(-5);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), -1);
    FileManager::Instance.setCurrent(static_cast<WidgetFile *>(nullptr));
    QVERIFY(!FileManager::Instance.currentWidgetFile());
}

void TestFileManager::inertWithoutDocument()
{
    QVERIFY(!FileManager::Instance.currentWidgetFile());
    FileManager::Instance.save();
    FileManager::Instance.undo();
    FileManager::Instance.openCurrentPdf();
    FileManager::Instance.reopenWithEncoding("ISO 8859-1");
    QVERIFY(!FileManager::Instance.applyMacro(Macro(), false));
}

void TestFileManager::relaysEveryDocument()
{
    WidgetFile *first = openFile("chapter.tex");
    openFile("refs.bib");
    QVERIFY(FileManager::Instance.currentWidgetFile() != first);
    QSignalSpy message(&FileManager::Instance, &FileManager::messageFromCurrentFile);
    emit first->file()->getBuilder()->statusChanged(QStringLiteral("Terminé avec succés"));
    QCOMPARE(message.count(), 1);
    QCOMPARE(message.at(0).at(0).toString(), QStringLiteral("Terminé avec succés"));

    QList<QString> order;
    connect(&FileManager::Instance, QOverload<bool>::of(&FileManager::currentFileModified), this,
            [&](bool modified) { order << QStringLiteral("bool %1").arg(modified); });
    connect(&FileManager::Instance, QOverload<>::of(&FileManager::currentFileModified), this,
            [&] { order << QStringLiteral("plain"); });
    first->file()->setModified(true);
    disconnect(&FileManager::Instance, nullptr, this, nullptr);
    QCOMPARE(order, QList<QString>({"bool 1", "plain"}));

    QSignalSpy position(&FileManager::Instance, &FileManager::cursorPositionChanged);
    emit first->widgetTextEdit()->cursorPositionChanged(3, 4);
    QCOMPARE(position.count(), 1);
    QCOMPARE(position.at(0).at(0).toInt(), 3);
    QCOMPARE(position.at(0).at(1).toInt(), 4);
    first->file()->setModified(false);
}

void TestFileManager::diskChangePrompt()
{
    WidgetFile *doc = openFile("chapter.tex");
    FileManager::Instance.checkCurrentFileSystemChanges();
    QTest::qWait(1100);
    write(path("chapter.tex"), "Changed on disk.\n");

    QString text;
    Qt::WindowType kind = Qt::Widget;
    answerNextMessageBox(QMessageBox::No, &text, &kind);
    FileManager::Instance.checkCurrentFileSystemChanges();
    QCOMPARE(kind, Qt::Sheet);
    QCOMPARE(text, QStringLiteral("Le fichier chapter.tex à été modifié en dehors de Vellumora. "
                                  "Voulez-vous le charger à nouveau ?"));
    QCOMPARE(doc->widgetTextEdit()->toPlainText().trimmed(),
             QStringLiteral("Some text of the chapter."));

    answerNextMessageBox(QMessageBox::Yes);
    FileManager::Instance.checkCurrentFileSystemChanges();
    QCOMPARE(doc->widgetTextEdit()->toPlainText().trimmed(), QStringLiteral("Changed on disk."));
    // Reloading stored the new time: no further prompt.
    bool prompted = false;
    QTimer::singleShot(200, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            prompted = true;
            box->button(QMessageBox::No)->click();
        }
    });
    FileManager::Instance.checkCurrentFileSystemChanges();
    QTest::qWait(300);
    QVERIFY(!prompted);
}

void TestFileManager::buildThroughChild()
{
    WidgetFile *master = openFile("master.tex");
    WidgetFile *chapter = openFile("chapter.tex");
    write(path("master.tex"), "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
                              "\\end{document}\n");
    master->reload();
    chapter->widgetTextEdit()->selectAll();
    chapter->widgetTextEdit()->textCursor().insertText("Edited chapter text.\n");
    QVERIFY(chapter->file()->isModified());

    WidgetPdfDocument *masterView = master->widgetPdfViewer()->widgetPdfDocument();
    WidgetPdfDocument *chapterView = chapter->widgetPdfViewer()->widgetPdfDocument();
    QVERIFY(masterView->pageImage(0).isNull());
    QVERIFY(chapterView->pageImage(0).isNull());
    QSignalSpy success(chapter->file()->getBuilder(), &Builder::success);
    QAction compile(QStringLiteral("PdfLatex"), nullptr);
    connect(&compile, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    FileManager::Instance.setCurrent(chapter);
    compile.trigger();
    QVERIFY(success.wait(60000) || success.count() == 1);
    // The child was saved through the master and the master's PDF was produced.
    QFile saved(path("chapter.tex"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("Edited chapter text.\n"));
    QVERIFY(!chapter->file()->isModified());
    QVERIFY(QFileInfo::exists(path("master.pdf")));
    QVERIFY(!QFileInfo::exists(path("chapter.pdf")));
    // Both views were told to reload and show the master's PDF.
    QVERIFY(!masterView->pageImage(0).isNull());
    QVERIFY(!chapterView->pageImage(0).isNull());

    // The console of the compiled document was opened with the output, then closed on success.
    auto *console = qobject_cast<WidgetConsole *>(chapter->panes().at(0)->object());
    QVERIFY(console);
    auto *output = qobject_cast<QPlainTextEdit *>(console->widget());
    QVERIFY(output->toPlainText().contains(QStringLiteral("Output written on master.pdf")));
    QVERIFY(!chapter->isPaneOpen(console));
}

void TestFileManager::compileCommandByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("runs");
    QTest::newRow("configured name") << "PdfLatex" << true;
    QTest::newRow("other letter case") << "pdflatex" << true;
    QTest::newRow("unknown name") << "NoSuchCommand" << false;
}

void TestFileManager::compileCommandByName()
{
    QFETCH(QString, name);
    QFETCH(bool, runs);
    WidgetFile *doc = openFile("master.tex");
    QSignalSpy started(doc->file()->getBuilder(), &Builder::started);
    QSignalSpy failed(doc->file()->getBuilder(), &Builder::error);
    QSignalSpy succeeded(doc->file()->getBuilder(), &Builder::success);
    QAction compile(name, nullptr);
    connect(&compile, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    compile.trigger();
    QCOMPARE(started.count(), runs ? 1 : 0);
    if (runs)
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() + succeeded.count() == 1, 60000);
    // Without a current document nothing runs.
    FileManager::Instance.setCurrent(-1);
    compile.trigger();
    QCOMPARE(started.count(), runs ? 1 : 0);
}

QTEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"

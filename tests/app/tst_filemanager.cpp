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
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextMessageBox(button, text);
            return;
        }
        if (text)
            *text = box->text();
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
    void diskChangePrompt();
    void buildThroughChild();

private:
    WidgetFile *openFile(const QString &name);
    QString path(const QString &name) const { return _dir.filePath(name); }
    void closeAll();
    QTemporaryDir _dir;
};

void TestFileManager::initTestCase()
{
    // The interface's source texts are French.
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
            for (File *child : remaining->file()->getChildren())
                QVERIFY(child);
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

void TestFileManager::diskChangePrompt()
{
    WidgetFile *doc = openFile("chapter.tex");
    FileManager::Instance.checkCurrentFileSystemChanges();
    QTest::qWait(1100);
    write(path("chapter.tex"), "Changed on disk.\n");

    QString text;
    answerNextMessageBox(QMessageBox::No, &text);
    FileManager::Instance.checkCurrentFileSystemChanges();
    QCOMPARE(text, QStringLiteral("Le fichier chapter.tex à été modifié en dehors de Vellumora. "
                                  "Voulez-vous le charger à nouveau ?"));
    QCOMPARE(doc->widgetTextEdit()->toPlainText().trimmed(), QStringLiteral("Some text of the chapter."));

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

    QSignalSpy masterPdf(master->file()->getBuilder(), &Builder::pdfChanged);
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

    // The console of the compiled document was opened with the output, then closed on success.
    auto *console = qobject_cast<WidgetConsole *>(chapter->panes().at(0)->object());
    QVERIFY(console);
    auto *output = qobject_cast<QPlainTextEdit *>(console->widget());
    QVERIFY(output->toPlainText().contains(QStringLiteral("Output written on master.pdf")));
    QVERIFY(!chapter->isPaneOpen(console));
}

QTEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"

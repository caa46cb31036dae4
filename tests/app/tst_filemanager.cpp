/*
 * Opens small LaTeX documents in a temporary folder and checks how the file manager links, tracks,
 * saves and compiles them. init() rewrites the basic files before a test, the test drives the
 * FileManager singleton, and cleanup() closes whatever stayed open, because the singleton and the
 * folder outlive a single test. Calls that raise a modal box block their caller, so the answer is
 * queued on a timer beforehand. Compile tests run the configured LaTeX command, and signal spies
 * wait for its result before files and views are examined.
 */
#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/taskwindow.h>
#include <app/widgetconsole.h>
#include <app/widgetfile.h>
#include <app/widgettab.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macro.h>
#include <macros/macroengine.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>
#include <support/mainwindowfixture.h>
#include <support/testfiles.h>

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// Clicks a button of the next modal message box once it shows.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr,
                          Qt::WindowType *kind = nullptr)
{
    // Must be armed before the call that opens the box: the timer fires in the event loop that the
    // box itself runs. If no message box is active yet, the function arms itself again with the
    // same arguments, so text and kind have to stay alive until a box has been answered.
    QTimer::singleShot(0, [button, text, kind] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextMessageBox(button, text, kind);
            return;
        }
        // Text and window type are read before the click, since the click ends the box's loop and
        // its owner may then destroy it.
        if (text)
            *text = box->text();
        if (kind)
            *kind = box->windowType();
        // The box must really have this button: button() returns null for one it lacks.
        box->button(button)->click();
    });
}
// Shared by the whole run, so a test clears it before it installs recordWarning.
QStringList recordedWarnings;

// While this handler is installed, messages of other types are dropped and do not reach the test
// log.
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        recordedWarnings << message;
}
} // namespace

// Receives the URLs that the program asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot under this very name: QDesktopServices calls the handler by the string
    // "openUrl".
    void openUrl(const QUrl &url) { urls << url; }
};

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
    void unreadableFileOpensNothing_data();
    void unreadableFileOpensNothing();
    void inertWithoutDocument();
    void relaysEveryDocument();
    void diskChangePrompt();
    void failedReopenKeepsTheEncoding();
    void saveAsOntoAnOpenDocumentRefused();
    void buildThroughChild_data();
    void buildThroughChild();
    void buildFromMasterSavesItsChildren_data();
    void buildFromMasterSavesItsChildren();
    void consoleDuringRealBuild();
    void openCurrentPdfUrl_data();
    void openCurrentPdfUrl();
    void compileCommandByName_data();
    void compileCommandByName();
    void openAtAnySpelling_data();
    void openAtAnySpelling();

private:
    // Returns the document that is current after the open. An open that fails would therefore hand
    // back the previously current one, so tests of failure call FileManager::open directly.
    WidgetFile *openFile(const QString &name);
    QString path(const QString &name) const { return _dir.filePath(name); }
    void closeAll();
    // One folder serves the whole run. Files that init() does not rewrite, such as a built
    // master.pdf, are still there in the next test or data row.
    QTemporaryDir _dir;
    // Set by openAtAnySpelling; the other tests open their documents with a null parent and leave
    // this empty.
    std::unique_ptr<MainWindow> _window;
};

void TestFileManager::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
}

// Runs before each test and each data row, so texts that an earlier one saved or changed on disk
// are put back.
void TestFileManager::init()
{
    QVERIFY(_dir.isValid());
    // The includes leave out the suffix: \input{chapter} has to lead to chapter.tex and
    // \bibliography{refs} to refs.bib.
    writeFile(path("master.tex"), "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
                                  "\\bibliography{refs}\n\\end{document}\n");
    writeFile(path("chapter.tex"), "Some text of the chapter.\n");
    writeFile(path("refs.bib"), "@book{knuth, title={The TeXbook}, author={Knuth}, year=1984}\n");
    writeFile(path("rooted.tex"), "%!TEX root = other.tex\nText.\n");
}

void TestFileManager::cleanup()
{
    // The window goes first, then the documents that the manager still holds.
    closeWindow(_window);
    closeAll();
}

void TestFileManager::closeAll()
{
    // Iterates over a copy, because close() takes documents out of the manager's own list.
    const QList<WidgetFile *> open = FileManager::Instance.widgetFiles();
    for (WidgetFile *widget : open)
        FileManager::Instance.close(widget);
    // No event loop runs between two tests here, so deletions that were only scheduled are carried
    // out now and do not reach into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The index -1 stands for no current document.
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

// Both rows run the same checks, so a link has to arise whether the including or the included file
// is opened first.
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
    // The builder of an included file works on the master's File, so a compile started from the
    // chapter or the bibliography builds the master.
    QCOMPARE(chapter->file()->getBuilder()->getFile(), master->file());
    QCOMPARE(refs->file()->getBuilder()->getFile(), master->file());
    QVERIFY(master->file()->getChildren().contains(chapter->file()));
    QVERIFY(master->file()->getChildren().contains(refs->file()));
    // The master's document carries the "Ouvrir " actions of its included files.
    QStringList texts;
    for (QAction *action : master->actions())
        texts << action->text();
    // The order counts in this comparison: refs.bib comes before chapter.tex, although the source
    // names the chapter first.
    QCOMPARE(texts, QStringList({"Ouvrir refs.bib", "Ouvrir chapter.tex"}));
    QCOMPARE(FileManager::Instance.widgetFileByFilename(path("chapter.tex")), chapter);
    // The lookup by file name respects letter case.
    QVERIFY(!FileManager::Instance.widgetFileByFilename(path("CHAPTER.tex")));
}

void TestFileManager::closingInEveryOrder_data()
{
    QTest::addColumn<QList<int>>("order");
    // 0 is the master, 1 the \input file, 2 the \bibliography file.
    QList<int> order{0, 1, 2};
    // next_permutation visits all orders only from an ascending start, and the do loop keeps that
    // first one. The rows are 012, 021, 102, 120, 201 and 210.
    do {
        QString name;
        for (int index : order)
            name += QString::number(index);
        QTest::newRow(qPrintable(name)) << order;
    } while (std::next_permutation(order.begin(), order.end()));
}

void TestFileManager::closingInEveryOrder()
{
    QFETCH(QList<int>, order);
    // A braced list is evaluated from left to right, so the positions match the numbers in the
    // rows. A QPointer turns null when its widget is destroyed, which lets the loop see that a
    // closed document is really gone.
    QList<QPointer<WidgetFile>> docs{openFile("master.tex"), openFile("chapter.tex"),
                                     openFile("refs.bib")};
    QList<int> closed;
    for (int index : order) {
        FileManager::Instance.close(docs.at(index));
        // Deletions scheduled by close() are delivered here, before the null check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closed << index;
        QVERIFY(!docs.at(index));
        for (int other = 0; other < docs.count(); ++other) {
            if (closed.contains(other))
                continue;
            WidgetFile *remaining = docs.at(other);
            // No remaining document points at a closed one.
            QVERIFY(!remaining->masterWidgetFile() || remaining->masterWidgetFile() == docs.at(0));
            // Closing the master has to give a child its own file back. In order 012, after step 0
            // both chapter and refs have no master, and their builders must point at themselves.
            QCOMPARE(remaining->file()->getBuilder()->getFile(),
                     remaining->masterWidgetFile() ? remaining->masterWidgetFile()->file()
                                                   : remaining->file());
            // A master lists exactly its open children.
            QList<File *> expectedChildren;
            // Starts at 1 because document 0 is nobody's child. In order 102, once the chapter is
            // closed, the master must list refs alone; for a remaining child the expected list is
            // empty.
            for (int child = 1; child < docs.count(); ++child) {
                if (!closed.contains(child) && docs.at(child)->masterWidgetFile() == remaining)
                    expectedChildren << docs.at(child)->file();
            }
            QCOMPARE(remaining->file()->getChildren(), expectedChildren);
        }
    }
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 0);
}

// The files are laid out to tempt the manager: a and b include each other, self includes itself,
// and second claims the chapter that master also includes.
void TestFileManager::noCycleAndOneMaster()
{
    writeFile(path("a.tex"), "\\input{b}\n");
    writeFile(path("b.tex"), "\\input{a}\n");
    writeFile(path("self.tex"), "\\input{self}\n");
    writeFile(path("second.tex"), "\\input{chapter}\n");
    WidgetFile *a = openFile("a.tex");
    WidgetFile *b = openFile("b.tex");
    // a was opened first, so b becomes its child; the opposite link from b's \input{a} would close
    // a loop and must not appear.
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

    // Direct links, as the \input action makes them: no second master, no cycle.
    FileManager::Instance.associate(chapter, second);
    QCOMPARE(chapter->masterWidgetFile(), master);
    QVERIFY(!second->file()->getChildren().contains(chapter->file()));
    QCOMPARE(chapter->file()->getBuilder()->getFile(), master->file());
    // The first argument is the would-be child and the second its would-be master. The chapter
    // already belongs to master, so this call would turn the pair into a loop.
    FileManager::Instance.associate(master, chapter);
    QVERIFY(!master->masterWidgetFile());
    QVERIFY(!chapter->file()->getChildren().contains(master->file()));
    FileManager::Instance.associate(a, b);
    QVERIFY(!a->masterWidgetFile());
    QCOMPARE(a->file()->getBuilder()->getFile(), a->file());
    // The shortest loop: a document offered to itself as master.
    FileManager::Instance.associate(self, self);
    QVERIFY(!self->masterWidgetFile());
    QVERIFY(self->file()->getChildren().isEmpty());
}

void TestFileManager::currentIndexRules()
{
    WidgetFile *first = openFile("master.tex");
    openFile("chapter.tex");
    WidgetFile *third = openFile("refs.bib");
    // Opening a document makes it current, so the third one leaves index 2.
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 2);
    FileManager::Instance.setCurrent(first);
    QCOMPARE(FileManager::Instance.currentWidgetFile(), first);
    // Closing the current first document keeps index 0: the next one moves there.
    FileManager::Instance.close(first);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 0);
    // With the first document closed the list is chapter, refs, so refs has moved from index 2 to
    // 1.
    FileManager::Instance.setCurrent(third);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 1);
    // Two documents are open, so 7 is past the end; such an index clears the current document and
    // is not clamped to the last one.
    FileManager::Instance.setCurrent(7);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), -1);
    // A valid index is set in between, so that the -1 after the negative index comes from that
    // call and is not left over.
    FileManager::Instance.setCurrent(0);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), 0);
    FileManager::Instance.setCurrent(-5);
    QCOMPARE(FileManager::Instance.currentWidgetFileId(), -1);
    // The cast names the overload that takes a document; a null one means that none is current.
    FileManager::Instance.setCurrent(static_cast<WidgetFile *>(nullptr));
    QVERIFY(!FileManager::Instance.currentWidgetFile());
}

void TestFileManager::unreadableFileOpensNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.tex";
    QTest::newRow("folder") << "folder.tex";
}

// A refused open has to leave no trace: the same two documents, the same current one, and nothing
// registered under the refused name.
void TestFileManager::unreadableFileOpensNothing()
{
    QFETCH(QString, name);
    // A folder with a .tex name exists on disk but cannot be read as a file, unlike the missing
    // file of the other row.
    QVERIFY(QDir(_dir.path()).mkpath("folder.tex"));
    WidgetFile *first = openFile("master.tex");
    openFile("chapter.tex");
    // Makes a document other than the last opened one current, so a current document that shifts
    // during the failed open would show.
    FileManager::Instance.setCurrent(first);
    QString text;
    // Queued first, because open() does not return until its message box is answered.
    answerNextMessageBox(QMessageBox::Ok, &text);
    QVERIFY(!FileManager::Instance.open(path(name), nullptr));
    QVERIFY2(text.contains(path(name)), qPrintable(text));
    // Destroys whatever the failed open had scheduled for deletion, so the counts below are final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 2);
    QCOMPARE(FileManager::Instance.currentWidgetFile(), first);
    QVERIFY(!FileManager::Instance.widgetFileByFilename(path(name)));
}

// Most of these calls have no result to compare; the test is that they return. No answer is queued
// either, so a message box would stop the run here.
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
    // The signals below come from a document that is not current, and this makes sure of it.
    QVERIFY(FileManager::Instance.currentWidgetFile() != first);
    QSignalSpy message(&FileManager::Instance, &FileManager::messageFromCurrentFile);
    // Emitting the builder's signal by hand takes the place of a real build.
    emit first->file()->getBuilder()->statusChanged(QStringLiteral("Terminé avec succés"));
    QCOMPARE(message.count(), 1);
    QCOMPARE(message.at(0).at(0).toString(), QStringLiteral("Terminé avec succés"));

    // Both overloads of currentFileModified write into one list, so their order can be checked:
    // the one with the flag comes before the one without.
    QList<QString> order;
    connect(&FileManager::Instance, QOverload<bool>::of(&FileManager::currentFileModified), this,
            [&](bool modified) { order << QStringLiteral("bool %1").arg(modified); });
    connect(&FileManager::Instance, QOverload<>::of(&FileManager::currentFileModified), this,
            [&] { order << QStringLiteral("plain"); });
    first->file()->setModified(true);
    // The lambdas write to a local list, so they are cut off before the function ends and before
    // the flag is reset further down.
    disconnect(&FileManager::Instance, nullptr, this, nullptr);
    QCOMPARE(order, QList<QString>({"bool 1", "plain"}));

    // The cursor position is the current document's only: the status bar shows one.
    QSignalSpy position(&FileManager::Instance, &FileManager::cursorPositionChanged);
    emit first->widgetTextEdit()->cursorPositionChanged(3, 4);
    QCOMPARE(position.count(), 0);
    emit FileManager::Instance.currentWidgetFile()->widgetTextEdit()->cursorPositionChanged(3, 4);
    QCOMPARE(position.count(), 1);
    QCOMPARE(position.at(0).at(0).toInt(), 3);
    QCOMPARE(position.at(0).at(1).toInt(), 4);
    // Undoes the flag set above, so cleanup closes an unmodified document.
    first->file()->setModified(false);
}

void TestFileManager::failedReopenKeepsTheEncoding()
{
    // The bytes c3 a9 are the UTF-8 form of é.
    writeFile(path("coded.tex"), "caf\xc3\xa9\n");
    WidgetFile *doc = openFile("coded.tex");
    const QString codec = doc->file()->getCodec();
    // With the file gone from disk, the reopen below must fail and show a message box.
    QVERIFY(QFile::remove(path("coded.tex")));
    QString text;
    answerNextMessageBox(QMessageBox::Ok, &text);
    FileManager::Instance.reopenWithEncoding(QStringLiteral("Windows-1252"));
    QVERIFY(!text.isEmpty());
    // The text on screen was read as UTF-8: saving must write it so.
    QCOMPARE(doc->file()->getCodec(), codec);
}

// Saving one document over the file of another open one must be refused with a message that names
// the path. Neither the text on disk nor the name of the document being saved may change.
void TestFileManager::saveAsOntoAnOpenDocumentRefused()
{
    WidgetFile *chapter = openFile("chapter.tex");
    WidgetFile *master = openFile("master.tex");
    QVERIFY(chapter && master && chapter != master);
    master->widgetTextEdit()->setPlainText("master text over the chapter");
    QString text;
    answerNextMessageBox(QMessageBox::Ok, &text);
    master->saveAs(path("chapter.tex"));
    QVERIFY2(text.contains(path("chapter.tex")), qPrintable(text));
    // Read from disk and not from the editor, since the file is what a wrongly accepted save would
    // overwrite.
    QFile file(path("chapter.tex"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Some text of the chapter.\n"));
    QCOMPARE(master->file()->getFilename(), path("master.tex"));
}

// Goes through four stages with one document: a change that is ignored, a check without a new
// change, a later change that is accepted while a second check runs, and a last check after the
// reload.
void TestFileManager::diskChangePrompt()
{
    WidgetFile *doc = openFile("chapter.tex");
    // No answer is queued, so this check of an unchanged file has to return without a prompt.
    FileManager::Instance.checkCurrentFileSystemChanges();
    // Lets more than a second pass, so the new file time differs even where times are stored in
    // whole seconds.
    QTest::qWait(1100);
    writeFile(path("chapter.tex"), "Changed on disk.\n");

    QString text;
    Qt::WindowType kind = Qt::Widget;
    answerNextMessageBox(QMessageBox::No, &text, &kind);
    FileManager::Instance.checkCurrentFileSystemChanges();
    QCOMPARE(kind, Qt::Sheet);
    QCOMPARE(text, QStringLiteral("Le fichier chapter.tex à été modifié en dehors de Vellumora. "
                                  "Voulez-vous le charger à nouveau ?"));
    QCOMPARE(doc->widgetTextEdit()->toPlainText().trimmed(),
             QStringLiteral("Some text of the chapter."));

    // The ignored change is not asked about again, though the window gets its focus back.
    bool askedAgain = false;
    // If a prompt appears, this fires inside its loop and dismisses it, so the test fails on the
    // flag and does not hang. If none appears, it fires during the wait below.
    QTimer::singleShot(200, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            askedAgain = true;
            box->button(QMessageBox::No)->click();
        }
    });
    FileManager::Instance.checkCurrentFileSystemChanges();
    // Longer than the timer's 200 ms, so the timer has fired before the flag is read and before
    // the local it refers to can go away.
    QTest::qWait(300);
    QVERIFY(!askedAgain);

    // A later change is asked about.
    QTest::qWait(1100);
    // The text is the same as in the previous write, so between the two writes the file's time
    // differs and its content does not.
    writeFile(path("chapter.tex"), "Changed on disk.\n");

    // The box as it shows, and a second check while it is open: no second prompt.
    QString title, yes, no;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool defaultYes = false;
    bool stillOpen = false;
    recordedWarnings.clear();
    // Runs inside the box that the check after this block opens. The values are copied into locals
    // because the box may be gone when they are compared. A QVERIFY in here leaves the lambda, not
    // the test function.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        icon = box->icon();
        defaultYes =
            box->defaultButton() == qobject_cast<QPushButton *>(box->button(QMessageBox::Yes));
        // The recorder is installed just around the nested check, and the previous handler is put
        // back at once, so other warnings still reach the log.
        const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
        FileManager::Instance.checkCurrentFileSystemChanges();
        qInstallMessageHandler(previous);
        // The first box must still be the active modal widget after the nested check, which rules
        // out a replacement or a second box on top.
        stillOpen = box->isVisible() && QApplication::activeModalWidget() == box;
        box->button(QMessageBox::Yes)->click();
    });
    // Blocks until the lambda above has clicked Yes.
    FileManager::Instance.checkCurrentFileSystemChanges();
    QCOMPARE(title, QStringLiteral("Un fichier à été modifié."));
    QCOMPARE(yes, QStringLiteral("Charger à nouveau"));
    QCOMPARE(no, QStringLiteral("Ignorer"));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(defaultYes);
    QVERIFY(stillOpen);
    QVERIFY2(recordedWarnings.isEmpty(), qPrintable(recordedWarnings.join('\n')));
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

void TestFileManager::buildThroughChild_data()
{
    QTest::addColumn<bool>("masterFirst");
    QTest::newRow("master opened first") << true;
    QTest::newRow("child opened first") << false;
}

// Edits the included file, compiles while it is current, and expects the master to be built, the
// edit to be saved and both views to show the result.
void TestFileManager::buildThroughChild()
{
    QFETCH(bool, masterFirst);
    QFile::remove(path("master.pdf")); // from the other row
    WidgetFile *master = nullptr;
    WidgetFile *chapter = nullptr;
    if (masterFirst) {
        master = openFile("master.tex");
        chapter = openFile("chapter.tex");
    } else {
        chapter = openFile("chapter.tex");
        master = openFile("master.tex");
    }
    QCOMPARE(chapter->masterWidgetFile(), master);
    // Written again without the \bibliography line, so the build depends on the chapter alone;
    // reload() then brings the open document in line with the disk.
    writeFile(path("master.tex"), "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
                                  "\\end{document}\n");
    master->reload();
    // Selecting everything first makes the insertion replace the whole text, so the saved file can
    // be compared byte for byte.
    chapter->widgetTextEdit()->selectAll();
    chapter->widgetTextEdit()->textCursor().insertText("Edited chapter text.\n");
    QVERIFY(chapter->file()->isModified());

    WidgetPdfDocument *masterView = master->widgetPdfViewer()->widgetPdfDocument();
    WidgetPdfDocument *chapterView = chapter->widgetPdfViewer()->widgetPdfDocument();
    // Both views start without a page, so an image found later must come from this build.
    QVERIFY(masterView->pageImage(0).isNull());
    QVERIFY(chapterView->pageImage(0).isNull());
    QSignalSpy success(chapter->file()->getBuilder(), &Builder::success);
    // builTex takes the command from the text of the action that triggered it, so the action has
    // to carry a configured name and be connected, not just call the function.
    QAction compile(QStringLiteral("PdfLatex"), nullptr);
    connect(&compile, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    FileManager::Instance.setCurrent(chapter);
    compile.trigger();
    // wait() sees signals that arrive after it was called; the count covers a build that had
    // already succeeded by then.
    QVERIFY(success.wait(60000) || success.count() == 1);
    // The child was saved through the master and the master's PDF was produced.
    QFile saved(path("chapter.tex"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("Edited chapter text.\n"));
    QVERIFY(!chapter->file()->isModified());
    QVERIFY(QFileInfo::exists(path("master.pdf")));
    // A chapter.pdf would mean that the chapter itself had been compiled.
    QVERIFY(!QFileInfo::exists(path("chapter.pdf")));
    // Both views were told to reload and show the master's PDF.
    QVERIFY(!masterView->pageImage(0).isNull());
    QVERIFY(!chapterView->pageImage(0).isNull());

    // The console of the compiled document was opened with the output, then closed on success.
    auto *console = qobject_cast<WidgetConsole *>(chapter->panes().at(0)->object());
    QVERIFY(console);
    auto *output = qobject_cast<QPlainTextEdit *>(console->widget());
    QVERIFY(output->toPlainText().contains(QStringLiteral("Output written on master.pdf")));
    // The output stays in the console although its pane is closed again.
    QVERIFY(!chapter->isPaneOpen(console));
}

void TestFileManager::buildFromMasterSavesItsChildren_data()
{
    QTest::addColumn<bool>("editChapter");
    QTest::addColumn<bool>("editSection");
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("modified child") << true << false << false;
    QTest::newRow("modified child of the child") << false << true << false;
    QTest::newRow("both modified") << true << true << false;
    // This row also sets editChapter, but the failing edit takes precedence in the test.
    QTest::newRow("child that cannot be saved") << true << false << true;
}

// Builds from the top of a chain of three documents and reads the text of the PDF to see whether
// unsaved edits on the two lower levels went into it.
void TestFileManager::buildFromMasterSavesItsChildren()
{
    QFETCH(bool, editChapter);
    QFETCH(bool, editSection);
    QFETCH(bool, saveFails);
    QFile::remove(path("master.pdf")); // from another test or row
    QVERIFY(writeFile(path("master.tex"),
                      "\\documentclass{article}\n\\begin{document}\n\\input{chapter}\n"
                      "\\end{document}\n"));
    // The chapter includes a section of its own, which puts a third level under the master.
    QVERIFY(writeFile(path("chapter.tex"), "Chapter saved.\n\\input{section}\n"));
    QVERIFY(writeFile(path("section.tex"), "Section saved.\n"));
    WidgetFile *master = openFile("master.tex");
    WidgetFile *chapter = openFile("chapter.tex");
    WidgetFile *section = openFile("section.tex");
    QCOMPARE(chapter->masterWidgetFile(), master);
    QCOMPARE(section->masterWidgetFile(), chapter);

    // Inserts at the start and keeps the old text, so a built PDF holds the edited and the saved
    // sentence together.
    const auto edit = [](WidgetFile *doc, const QString &text) {
        doc->widgetTextEdit()->moveCursor(QTextCursor::Start);
        doc->widgetTextEdit()->textCursor().insertText(text);
        QVERIFY(doc->file()->isModified());
    };
    if (saveFails) {
        // The euro sign has no ISO 8859-1 code: the child cannot be written.
        chapter->file()->setCodec(QStringLiteral("ISO 8859-1"));
        edit(chapter, QString::fromUtf8("Chapter edited for 5 \u20ac.\n"));
    } else if (editChapter) {
        edit(chapter, QStringLiteral("Chapter edited.\n"));
    }
    if (editSection)
        edit(section, QStringLiteral("Section edited.\n"));

    // The spy on started is needed by the failing row, where the build must not even begin.
    QSignalSpy started(master->file()->getBuilder(), &Builder::started);
    QSignalSpy success(master->file()->getBuilder(), &Builder::success);
    QAction compile(QStringLiteral("PdfLatex"), nullptr);
    connect(&compile, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    FileManager::Instance.setCurrent(master);
    QString warning;
    // Queued only when a box is expected; otherwise the helper would go on arming itself and could
    // answer a box of a later test.
    if (saveFails)
        answerNextMessageBox(QMessageBox::Ok, &warning);
    compile.trigger();
    if (saveFails) {
        // The failed save is told and stops the build.
        QVERIFY2(warning.startsWith(QStringLiteral("Le fichier n'a pas été sauvegardé.")),
                 qPrintable(warning));
        QCOMPARE(started.count(), 0);
        QVERIFY(chapter->file()->isModified());
        QVERIFY(!QFileInfo::exists(path("master.pdf")));
        return;
    }
    // Here the master's builder is watched, since the master is the document being compiled.
    QVERIFY(success.wait(60000) || success.count() == 1);
    for (WidgetFile *doc : {master, chapter, section})
        QVERIFY2(!doc->file()->isModified(), qPrintable(doc->file()->getFilename()));
    // With "-" as the output name, pdftotext writes to standard output, where the test reads it.
    // The tool has to be on the path.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path("master.pdf"), QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput());
    // Compared with the row's flags, so an edited sentence must be present when it was typed and
    // absent when it was not.
    QCOMPARE(pdf.contains(QStringLiteral("Chapter edited.")), editChapter);
    QCOMPARE(pdf.contains(QStringLiteral("Section edited.")), editSection);
    QVERIFY(pdf.contains(QStringLiteral("Chapter saved.")));
    QVERIFY(pdf.contains(QStringLiteral("Section saved.")));
}

// Builds a document that is not current and checks that the console opens and closes in that
// document and leaves the panes of the current one alone.
void TestFileManager::consoleDuringRealBuild()
{
    writeFile(path("solo.tex"),
              "\\documentclass{article}\n\\begin{document}\nSolo.\n\\end{document}\n");
    WidgetFile *doc = openFile("solo.tex");
    // Reopening wires the console again through opened(): still one connection per signal.
    doc->reload();
    // The new document becomes current, so doc will be building in the background.
    FileManager::Instance.newFile(nullptr);
    WidgetFile *other = FileManager::Instance.currentWidgetFile();
    QVERIFY(other != doc);
    // Another pane is opened here, which the build must not swap for the console.
    other->openPane(other->panes().at(2));

    IPane *console = doc->panes().at(0);
    auto *output = qobject_cast<QPlainTextEdit *>(console->widget());
    QVERIFY(output);
    // Gives the console something to lose; on an empty one, the clearing at the start could not be
    // seen.
    output->setPlainText(QStringLiteral("left from an earlier build"));
    QList<bool> states;
    connect(console->action(), &QAction::toggled, this, [&](bool checked) { states << checked; });
    bool openWhileRunning = false;
    bool clearedAtStart = false;
    // Slots run in the order of their connection, so handlers connected when the document was
    // opened have run before this looks at the console.
    connect(doc->file()->getBuilder(), &Builder::started, this,
            [&] { clearedAtStart = output->toPlainText().isEmpty(); });
    // Output may arrive several times; once the pane was seen open, the flag stays true even if a
    // later call finds it closed.
    connect(doc->file()->getBuilder(), &Builder::outputUpdated, this,
            [&] { openWhileRunning = openWhileRunning || doc->isPaneOpen(console); });
    QSignalSpy success(doc->file()->getBuilder(), &Builder::success);
    // Called on the document itself, because builTex would act on the current one.
    doc->build(ConfigManager::Instance.latexCommand(QStringLiteral("PdfLatex")));
    QVERIFY(success.wait(60000) || success.count() == 1);
    // The document lives on until cleanup, while the lambdas refer to locals of this function, so
    // they are disconnected before it ends.
    disconnect(console->action(), nullptr, this, nullptr);
    disconnect(doc->file()->getBuilder(), nullptr, this, nullptr);

    // Opened in its own document at the start, closed there on success.
    QVERIFY(openWhileRunning);
    // The list must hold exactly one opening and one closing; further toggles would make it
    // longer.
    QCOMPARE(states, QList<bool>({true, false}));
    QVERIFY(!doc->isPaneOpen(console));
    QVERIFY(clearedAtStart);
    QVERIFY(output->toPlainText().contains(QStringLiteral("Output written on solo.pdf")));
    // The document that was current kept its own pane.
    QVERIFY(other->isPaneOpen(other->panes().at(2)));
    QVERIFY(!other->isPaneOpen(other->panes().at(0)));
}

void TestFileManager::openCurrentPdfUrl_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("pdfExists");
    QTest::newRow("plain folder") << "plain" << true;
    // In a URL a raw # starts a fragment, so a path pasted in as text would lose everything after
    // "dossier ".
    QTest::newRow("blank, hash and accent") << "dossier #1 été" << true;
    QTest::newRow("no PDF yet") << "nopdf" << false;
}

void TestFileManager::openCurrentPdfUrl()
{
    QFETCH(QString, folder);
    QFETCH(bool, pdfExists);
    QVERIFY(QDir(_dir.path()).mkpath(folder));
    const QString tex = path(folder + "/doc.tex");
    const QString pdf = path(folder + "/doc.pdf");
    writeFile(tex, "Text.\n");
    if (pdfExists)
        writeFile(pdf, "%PDF-1.4\n");
    openFile(folder + "/doc.tex");
    UrlRecorder recorder;
    // Takes over file URLs for the duration of the call, so no viewer starts. The handler is a
    // local object and is therefore unregistered right after the call.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
    FileManager::Instance.openCurrentPdf();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (!pdfExists) {
        // Without a PDF on disk, the desktop must not be asked at all.
        QVERIFY(recorder.urls.isEmpty());
        return;
    }
    QCOMPARE(recorder.urls.count(), 1);
    // The first comparison shows that the path survives the way into a URL and back, the second
    // that the URL itself has the form Qt gives to a local file.
    QCOMPARE(recorder.urls.at(0).toLocalFile(), pdf);
    QCOMPARE(recorder.urls.at(0), QUrl::fromLocalFile(pdf));
}

void TestFileManager::compileCommandByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("runs");
    QTest::newRow("configured name") << "PdfLatex" << true;
    // Command names match without regard to letter case, unlike file names in
    // widgetFileByFilename.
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
    // Counted straight after trigger() without waiting, so a known command must announce its start
    // before builTex returns.
    QCOMPARE(started.count(), runs ? 1 : 0);
    // Either outcome will do, since this test is about the lookup and not the document. Waiting
    // for the end also keeps a running build out of cleanup.
    if (runs)
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() + succeeded.count() == 1, 60000);
    // Without a current document nothing runs.
    FileManager::Instance.setCurrent(-1);
    compile.trigger();
    // The count is unchanged from above: the second trigger has added no start, even in the rows
    // whose command exists.
    QCOMPARE(started.count(), runs ? 1 : 0);
}

void TestFileManager::openAtAnySpelling_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<bool>("onDisk");
    QTest::newRow("its own name") << "chapter.tex" << true;
    QTest::newRow("through a linked folder") << "link/chapter.tex" << true;
    QTest::newRow("through ..") << "sub/../chapter.tex" << true;
    QTest::newRow("named but not written") << "chapter.tex" << false;
}

// A jump to a line has to find the document that is already open, however its path is written, and
// bring its tab forward without opening a second one.
void TestFileManager::openAtAnySpelling()
{
    QFETCH(QString, spelling);
    QFETCH(bool, onDisk);
    // The folder must exist for sub/../chapter.tex to lead anywhere on disk.
    QVERIFY(QDir(_dir.path()).mkpath("sub"));
    // The link points at the temporary folder itself, so link/chapter.tex is the same file as
    // chapter.tex. It stays there between rows, and so it is created only when missing.
    QVERIFY(QFileInfo(path("link")).isSymLink() || QFile::link(_dir.path(), path("link")));
    writeFile(path("chapter.tex"), "first line\nsecond line\nthird line\nfourth line\n");
    _window = std::make_unique<MainWindow>();
    _window->open(path("chapter.tex"));
    WidgetFile *chapter = FileManager::Instance.currentWidgetFile();
    QVERIFY(chapter);
    // Removed after opening: the document stays open while nothing on disk can confirm its path,
    // which leaves the name to go by.
    if (!onDisk)
        QVERIFY(QFile::remove(path("chapter.tex")));
    _window->open(path("master.tex"));
    // The master's tab is in front before the jump, so the index 0 checked below proves that the
    // jump switched tabs.
    QCOMPARE(_window->widgetTab()->currentIndex(), 1);

    QCOMPARE(FileManager::Instance.openAt(_window.get(), path(spelling), 3, "line"), chapter);
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 2);
    QCOMPARE(_window->widgetTab()->currentIndex(), 0);
    const QTextCursor cursor = chapter->widgetTextEdit()->textCursor();
    QCOMPARE(cursor.blockNumber(), 2);
    QCOMPARE(cursor.selectedText(), QStringLiteral("line"));
    // The cursor stands at the end of the selected word: "third " takes 6 characters and "line" 4
    // more, which gives 10.
    QCOMPARE(cursor.positionInBlock(), 10);
}

QTEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"

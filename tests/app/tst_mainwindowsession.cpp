// The main window's recent files, open dialog and the session kept across a close and a start.
#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetempty.h>
#include <app/widgetfile.h>
#include <app/widgetstatusbar.h>
#include <app/widgettab.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <pdf/pdfsynchronizer.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>
#include <support/mainwindowfixture.h>
#include <support/testfiles.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include "pdf/latexfixture.h"

#include <cmath>
#include <functional>
#include <memory>

// Drives a real main window through its recent files list, its open dialog and its session
// restore, and checks the outcome in QSettings and in the window's tabs. QSettings is the state
// the tests share with the window: some tests act and read the keys back, others write the keys
// first and then open, restore or close. Message boxes and the file dialog block their caller, so
// the answers are arranged before the action that brings them up. The window, the temporary folder
// and helpers such as newTex, settle and current are inherited from the fixture.
class TestMainWindowSession : public MainWindowFixture
{
    Q_OBJECT
private slots:
    void recentFiles();
    void recentFilesMenu();
    // Qt Test calls a slot ending in _data before the test of the same name, then runs that test
    // once for each row; it is not a test itself.
    void openDialog_data();
    void openDialog();
    void sessionRoundTrip();
    void restoredPdfPositionOutlastsTheLoad();
    void cancelDuringCloseWritesNothing();
    void sessionIndexRules_data();
    void sessionIndexRules();
};

void TestMainWindowSession::recentFiles()
{
    // Prepending makes the list newest first: file10 is at 0 and file0 at 10. The loop below opens
    // from the back, so file10 is opened last and the list has the order expected of lastFiles.
    QStringList opened;
    for (int i = 0; i < 11; ++i)
        opened.prepend(newTex(QStringLiteral("file%1.tex").arg(i)));
    for (int i = 10; i >= 0; --i)
        _window->open(opened.at(i));
    // Eleven files were opened but ten are expected, so file0, the oldest, has dropped out.
    QCOMPARE(QSettings().value("lastFiles").toStringList(), opened.mid(0, 10));
    QCOMPARE(QSettings().value("lastFolder").toString(), _dir->path());

    // Opening an older one again moves it to the front, without a duplicate.
    _window->open(opened.at(5));
    QStringList expected = opened.mid(0, 10);
    // Index 5 is file5; the expected order becomes file5, file10, file9 and so on. It already has
    // a tab, so the tab count stays at 11.
    expected.move(5, 0);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), expected);
    QCOMPARE(_window->widgetTab()->count(), 11);

    // A path written with backslashes is the same document and the same entry.
    QString backslashed = opened.at(2);
    backslashed.replace('/', '\\');
    _window->open(backslashed);
    QCOMPARE(_window->widgetTab()->count(), 11);
    QCOMPARE(QSettings().value("lastFiles").toStringList().first(), opened.at(2));
    QCOMPARE(QSettings().value("lastFiles").toStringList().count(opened.at(2)), 1);
}

void TestMainWindowSession::recentFilesMenu()
{
    const QString kept = newTex("kept.tex");
    const QString gone = newTex("gone.tex");
    _window->addFilenameToLastOpened(gone);
    _window->addFilenameToLastOpened(kept);
    // Removed after it entered the list but before the menu is built, because the menu is where a
    // missing file is left out. The stored list still holds it, as the last check on lastFiles
    // shows.
    QVERIFY(QFile::remove(gone));
    _window->createLastOpenedFilesMenu();
    QMenu *recent = menu("menuOuvrir_R_cent");
    QCOMPARE(entries(recent), QStringList({kept, "-", "Supprimer l'historique"}));
    QCOMPARE(recent->actions().first()->priority(), QAction::LowPriority);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), QStringList({kept, gone}));

    recent->actions().first()->trigger();
    settle();
    QCOMPARE(current()->file()->getFilename(), kept);

    action("actionDeleteLastOpenFiles")->trigger();
    // The separator goes along with the file entries; only the clearing action is left.
    QCOMPARE(entries(recent), QStringList({"Supprimer l'historique"}));
    QCOMPARE(QSettings().value("lastFiles").toStringList(), QStringList());
}

void TestMainWindowSession::openDialog_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestMainWindowSession::openDialog()
{
    QFETCH(bool, chosen);
    QDir(_dir->path()).mkdir("last");
    const QString file = newTex("last/chosen.tex");
    QSettings().setValue("lastFolder", path("last"));

    QString title;
    QString folder;
    QStringList filters;
    // Starts as a value other than the expected ExistingFile, so the check below passes only if
    // the dialog was really inspected.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The timer can fire before the dialog is up, so the function schedules itself again every
        // 10 ms until a visible one is found.
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        mode = dialog->fileMode();
        if (chosen) {
            dialog->selectFile(file);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // QFileDialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
    };
    // Queued before the trigger: the modal dialog holds up trigger() in its own event loop, and
    // the timer fires inside it.
    QTimer::singleShot(0, answer);
    action("actionOpen")->trigger();
    settle();
    QCOMPARE(title, QString("Ouvrir un fichier"));
    QCOMPARE(folder, path("last"));
    QCOMPARE(filters, QStringList({"Latex (*.tex *.latex)", "BibTex(*.bib)"}));
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(_window->widgetTab()->count(), chosen ? 1 : 0);
    if (chosen)
        QCOMPARE(current()->file()->getFilename(), file);
}

void TestMainWindowSession::sessionRoundTrip()
{
    // 200 characters leave room for the cursor positions 10 and 20 used below.
    const QString a = newTex("a.tex", QByteArray(200, 'a') + '\n');
    const QString b = newTex("b.tex", QByteArray(200, 'b') + '\n');
    // The unnamed document before them is not kept, and the stored index skips it.
    _window->newFile()->widgetTextEdit()->insertPlainText("unnamed text");
    _window->open(a, 10, QPoint(5, 50), 1.25);
    _window->open(b, 20, QPoint(6, 60), 2.0);
    settle();
    // The tabs are the unnamed document, a and b, so this selects a. With the unnamed one skipped,
    // a is stored as index 1 - 1 = 0.
    _window->widgetTab()->setCurrentIndex(1);
    settle();

    QList<Prompt> seen;
    // The single answer is for the unnamed document, the only one with unsaved text.
    answerMessageBoxes({QMessageBox::No}, &seen);
    QVERIFY(_window->close());
    QCOMPARE(seen.count(), 1);
    QCOMPARE(_window->widgetTab()->count(), 0);
    QSettings settings;
    QCOMPARE(settings.value("openFilesWhenClosing").toStringList(), QStringList({a, b}));
    QCOMPARE(settings.value("openFileCursorPositionsWhenClosing").toStringList(),
             QStringList({"10", "20"}));
    QCOMPARE(settings.value("openTabIndexWhenClosing").toInt(), 0);

    // Set before the window is recreated, because the restore happens as part of that start, and
    // switched off again right after.
    settings.setValue("openLastSessionAtStartup", true);
    recreateWindow();
    settings.setValue("openLastSessionAtStartup", false);
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current()->file()->getFilename(), a);
    const QList<QPoint> offsets{QPoint(5, 50), QPoint(6, 60)};
    const QList<double> zooms{1.25, 2.0};
    const QList<int> cursors{10, 20};
    for (int i = 0; i < 2; ++i) {
        WidgetFile *document = _window->widgetTab()->widgetFile(i);
        QCOMPARE(document->widgetTextEdit()->textCursor().position(), cursors.at(i));
        QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getOffset(), offsets.at(i));
        QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getZoom(), zooms.at(i));
    }
}

void TestMainWindowSession::restoredPdfPositionOutlastsTheLoad()
{
    // Compiling comes first, so that a PDF for doc.tex exists when the document is opened.
    QVERIFY(compileDocument(_dir->path()));
    _window->open(path("doc.tex"), 0, QPoint(30, -900), 1.0);
    WidgetPdfDocument *pdf = pdfView(current());
    // The load's jump to the cursor line is answered after the position was restored; the
    // restored position stays.
    QTest::qWait(600);
    QCOMPARE(pdf->getOffset().y(), -900);

    // A rebuilt PDF still scrolls to the cursor's line, on the first page.
    setCursorBlock(current()->widgetTextEdit(), 5);
    pdf->updatePdf();
    QTRY_VERIFY(pdf->getOffset().y() > -300);
}

void TestMainWindowSession::cancelDuringCloseWritesNothing()
{
    QSettings settings;
    settings.setValue("openFilesWhenClosing", QStringList{"previous.tex"});
    settings.setValue("openTabIndexWhenClosing", 7);
    for (int i = 0; i < 5; ++i)
        _window->open(newTex(QStringLiteral("t%1.tex").arg(i)));
    settle();
    // Only the middle tab is modified. Closing gets through t0 and t1 without a question, asks
    // about t2 and stops there, which leaves t2, t3 and t4 with t2 first.
    _window->widgetTab()->widgetFile(2)->widgetTextEdit()->insertPlainText("x");

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Cancel}, &seen);
    QVERIFY(!_window->close());
    QCOMPARE(seen.count(), 1);
    QVERIFY(seen.first().text.contains("\"t2\""));
    QCOMPARE(_window->widgetTab()->count(), 3);
    QCOMPARE(_window->widgetTab()->widgetFile(0)->file()->getFilename(), path("t2.tex"));
    QCOMPARE(settings.value("openFilesWhenClosing").toStringList(), QStringList{"previous.tex"});
    QCOMPARE(settings.value("openTabIndexWhenClosing").toInt(), 7);
    // The test never sets this key, so finding it would mean that a cancelled close wrote part of
    // a session. sessionRoundTrip does store it, so the test relies on starting with settings that
    // lack it.
    QVERIFY(!settings.contains("openFileCursorPositionsWhenClosing"));
}

void TestMainWindowSession::sessionIndexRules_data()
{
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<bool>("secondMissing");
    QTest::addColumn<QString>("current");
    QTest::newRow("first") << 0 << false << "s0.tex";
    QTest::newRow("middle") << 1 << false << "s1.tex";
    // With no usable index, the last file opened is the current one; the same holds for 3, one
    // past the end of three files.
    QTest::newRow("none stored") << -1 << false << "s2.tex";
    QTest::newRow("out of range") << 3 << false << "s2.tex";
    QTest::newRow("its file is gone") << 1 << true << "s2.tex";
    // The index counts the stored list, missing files included. Here 2 means s2.tex, although it
    // ends up as tab 1 once s1.tex is skipped.
    QTest::newRow("after a file that is gone") << 2 << true << "s2.tex";
}

void TestMainWindowSession::sessionIndexRules()
{
    QFETCH(int, storedIndex);
    QFETCH(bool, secondMissing);
    QFETCH(QString, current);
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << newTex(QStringLiteral("s%1.tex").arg(i));
    if (secondMissing)
        QVERIFY(QFile::remove(files.at(1)));
    QSettings settings;
    settings.setValue("openFilesWhenClosing", files);
    // Runs parallel to the list of files, one position for each, also for a file that has been
    // removed.
    settings.setValue("openFileCursorPositionsWhenClosing", QStringList{"1", "2", "3"});
    settings.setValue("openTabIndexWhenClosing", storedIndex);
    _window->openLastSession();
    settle();
    QCOMPARE(_window->widgetTab()->count(), secondMissing ? 2 : 3);
    // The fetched QString named current hides the fixture's method, hence this->.
    QCOMPARE(this->current()->file()->getFilename(), path(current));
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainWindowSession)
#include "tst_mainwindowsession.moc"

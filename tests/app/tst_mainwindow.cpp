/*
 * Drives a real MainWindow through Qt Test and checks what a user would see: tabs, titles,
 * prompts, editor text, labels, and the bytes on disk. The fixture supplies the window, a folder
 * for test files and helpers such as newTex(), current() and action(). Modal prompts block their
 * caller, so their answers are arranged with answerMessageBoxes() or a zero timer before the call
 * that raises them. Opening a file is usually followed by settle() before the result is read.
 * ConfigManager::Instance, FileManager::Instance and QSettings are shared beyond a single window,
 * so a test that changes them can affect later ones.
 */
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

#include <sys/stat.h>

// Qt Test runs the private slots in declaration order. A slot whose name ends in _data is not a
// test of its own: it fills the table of rows for the test of the same name, which then runs once
// per row.
class TestMainWindow : public MainWindowFixture
{
    Q_OBJECT
private slots:
    void closePromptCancelIsNotUndo();
    void activationComparesWithTheDisk();
    void titleRules();
    void geometryIsKept();
    void emptyStateWidget();
    void dragEnter_data();
    void dragEnter();
    void drops();
    void themeAndPalette();
    void positionShowsTheCurrentCursor_data();
    void positionShowsTheCurrentCursor();
    void openRules();
    void controlClickFindsTheFileThroughALink();
    void controlClickOnADeletedFileMovesNothing();
    void savePrompt_data();
    void savePrompt();
    void failedSaveKeepsTheDocument();
    void otherInstanceMessage();
    void directives();
    void saveWithEncoding();
};

// Looks the same source text up twice in each catalogue, with and without the disambiguation
// "cancel the close". translate() gives an empty string for an unknown entry, and an empty string
// would also differ from the undo text, hence the separate isEmpty() check.
void TestMainWindow::closePromptCancelIsNotUndo()
{
    // One French word, two meanings: the close prompt's button cancels, the menu entry undoes.
    for (const char *language : {"en", "es"}) {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/vellumora_") + language));
        const QString cancel = translator.translate("MainWindow", "Annuler", "cancel the close");
        const QString undo = translator.translate("MainWindow", "Annuler");
        QVERIFY2(!cancel.isEmpty() && cancel != undo, language);
    }
}

// Changes an open file on disk behind the window's back, then delivers the activation event in
// both states: first while another window is active, then by really activating the main window.
void TestMainWindow::activationComparesWithTheDisk()
{
    const QString a = newTex("a.tex", "Old text.\n");
    _window->open(a);
    settle();
    // A second top-level window has to take the activation away. Otherwise the main window would
    // still be active and the first half of the test would check the wrong case.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!_window->isActiveWindow());

    writeFile(a, "New text.\n");
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The time is pushed 60 seconds ahead so that the change shows even where file times are
    // coarse or the test runs within one tick. setFileTime() needs the file to be open.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    file.close();

    // Inactive: the event goes to the base class and nothing is compared. Any prompt would be
    // shown by the time the posted check runs inside its modal loop.
    bool prompted = false;
    // Posted before the event is sent. If a prompt did open, sendEvent() would block in its modal
    // loop; this timer fires inside that loop and closes the box, so the test fails instead of
    // hanging. With no prompt, processEvents() below runs it.
    QTimer::singleShot(0, [&prompted] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            prompted = true;
            box->close();
        }
    });
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(_window.get(), &activation);
    QCoreApplication::processEvents();
    QVERIFY(!prompted);
    QCOMPARE(current()->widgetTextEdit()->toPlainText().trimmed(), QString("Old text."));

    // Becoming active offers to reload the changed file.
    QList<Prompt> seen;
    // The answer must be in place before the window is activated, since the prompt may appear at
    // any moment after that. QTRY_COMPARE then waits, because activation comes from the window
    // system asynchronously.
    answerMessageBoxes({QMessageBox::Yes}, &seen);
    _window->show();
    _window->activateWindow();
    QTRY_COMPARE(seen.count(), 1);
    QVERIFY2(seen.first().text.contains("a.tex"), qPrintable(seen.first().text));
    QTRY_COMPARE(current()->widgetTextEdit()->toPlainText().trimmed(), QString("New text."));
}

// The star for unsaved changes has to appear right after the edit and go away after saveAs(),
// which also renames the tab and puts the new path first in the list of recent files.
void TestMainWindow::titleRules()
{
    QCOMPARE(_window->windowTitle(), QString("Vellumora"));
    _window->open(newTex("a.tex"));
    settle();
    QCOMPARE(_window->windowTitle(), QString("a.tex - vellumora"));
    current()->widgetTextEdit()->insertPlainText("more");
    QCOMPARE(_window->windowTitle(), QString("a.tex* - vellumora"));

    current()->saveAs(path("renamed.tex"));
    QCOMPARE(_window->widgetTab()->currentText(), QString("renamed.tex"));
    QCOMPARE(_window->windowTitle(), QString("renamed.tex - vellumora"));
    QCOMPARE(_window->windowFilePath(), path("a.tex"));
    QCOMPARE(QSettings().value("lastFiles").toStringList().first(), path("renamed.tex"));
}

// Covers both sources of the geometry: with no stored value the window takes its default size of
// 991 by 633, and with one it takes the rectangle the previous window wrote.
void TestMainWindow::geometryIsKept()
{
    // The window being replaced writes its geometry first.
    cleanup();
    QSettings settings;
    // Removing the group also drops every key below it, mainwindow/geometry included, so the next
    // window starts from its defaults. This has to come after cleanup(), or the old window would
    // write the key back.
    settings.remove("mainwindow");
    _window = std::make_unique<MainWindow>();
    QCOMPARE(_window->size(), QSize(991, 633));
    _window->setGeometry(QRect(40, 50, 700, 500));
    const QRect geometry = _window->geometry();
    recreateWindow();
    QCOMPARE(settings.value("mainwindow/geometry").toRect(), geometry);
    QCOMPARE(_window->geometry(), geometry);
}

// The central layout holds two items throughout, and the second is swapped: the empty-state widget
// when no document is open, the current document otherwise. A count of 3 would mean the old widget
// was left in the layout.
void TestMainWindow::emptyStateWidget()
{
    QLayout *layout = _window->centralWidget()->layout();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), _window->widgetEmpty());
    _window->open(newTex("a.tex"));
    settle();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), current());
    const QString title = _window->windowTitle();

    QVERIFY(_window->closeTab(0));
    settle();
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), _window->widgetEmpty());
    // Closing the last tab leaves the title as it was, although current() is null from then on.
    QCOMPARE(_window->windowTitle(), title);
    QVERIFY(!current());

    QTest::mouseDClick(_window->widgetEmpty(), Qt::LeftButton);
    settle();
    QCOMPARE(_window->widgetTab()->count(), 1);
    QCOMPARE(_window->widgetTab()->tabText(0), QString("untitled"));
    QCOMPARE(layout->itemAt(1)->widget(), current());
}

// The /x/ paths stand for plain names: the expected answer follows from the suffix. Capitals are
// accepted for a picture (PNG) but not for TEX, and one acceptable file is enough for a mixed
// list.
void TestMainWindow::dragEnter_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("tex") << QStringList{"/x/a.tex"} << true;
    QTest::newRow("bib") << QStringList{"/x/refs.bib"} << true;
    QTest::newRow("TEX in capitals") << QStringList{"/x/A.TEX"} << false;
    QTest::newRow("PNG in capitals") << QStringList{"/x/figure.PNG"} << true;
    QTest::newRow("jpeg") << QStringList{"/x/photo.jpeg"} << true;
    QTest::newRow("text file") << QStringList{"/x/notes.txt"} << false;
    QTest::newRow("text then tex") << QStringList{"/x/notes.txt", "/x/a.tex"} << true;
}

void TestMainWindow::dragEnter()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts with the opposite of the expected answer, so the row passes only if the
    // window sets the flag itself. Without this, a handler that did nothing would pass half of the
    // rows.
    event.setAccepted(!accepted);
    QCoreApplication::sendEvent(_window.get(), &event);
    QCOMPARE(event.isAccepted(), accepted);
}

// Three cases build on each other: pictures with no document open are refused, a list holding a
// .tex file opens that file and inserts no picture, and pictures alone go into the document opened
// by the second case.
void TestMainWindow::drops()
{
    const QString tex = newTex("dropped.tex");
    writeFile(path("one.png"), "not really a picture");
    writeFile(path("two.jpg"), "not really a picture");
    // Sends one drop with the named files and returns whether it was accepted. The mime data is a
    // local that the event only points to, so the event has to be handled before the lambda
    // returns.
    auto drop = [this](const QStringList &files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(path(file));
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window: the application refuses a drop without a drag in progress.
        static_cast<QObject *>(_window.get())->event(&event);
        return event.isAccepted();
    };
    QVERIFY(!drop({"one.png"}));
    QCOMPARE(_window->widgetTab()->count(), 0);

    QVERIFY(drop({"one.png", "dropped.tex", "two.jpg"}));
    settle();
    QCOMPARE(_window->widgetTab()->count(), 1);
    QCOMPARE(current()->file()->getFilename(), tex);
    QVERIFY(!current()->widgetTextEdit()->toPlainText().contains("includegraphics"));

    QVERIFY(drop({"one.png", "two.jpg"}));
    const QString text = current()->widgetTextEdit()->toPlainText();
    QVERIFY2(text.contains("one.png") && text.contains("two.jpg"), qPrintable(text));
    // The pictures are inserted in the order of the dropped list, one \includegraphics for each.
    QVERIFY(text.indexOf("one.png") < text.indexOf("two.jpg"));
    QCOMPARE(text.count("\\includegraphics"), 2);
}

// Applies each theme in turn and compares three things with it: the one checked menu entry, the
// window's palette, and the contrast of the menu bar. The theme is a shared setting, so the one
// found at the start is put back at the end, through the menu.
void TestMainWindow::themeAndPalette()
{
    const QStringList themes = ConfigManager::Instance.themeList();
    QVERIFY(themes.count() >= 2);
    const QString previous = ConfigManager::Instance.currentTheme();
    QSet<QRgb> backgrounds;
    for (const QString &theme : themes) {
        _window->setTheme(theme);
        QCOMPARE(ConfigManager::Instance.currentTheme(), theme);
        // All checked entries are collected rather than just looking for the theme's own, so an
        // entry left checked from the previous theme makes the comparison fail.
        QStringList checked;
        for (QAction *entry : menu("menuTh_me")->actions()) {
            if (entry->isChecked())
                checked << entry->text();
        }
        QCOMPARE(checked, QStringList{theme});
        const QColor background =
            ConfigManager::Instance.getTextCharFormat("line-number").background().color();
        // Qt keeps separate colours for the active, inactive and disabled groups. Setting just one
        // would make the window change colour when it loses focus or is disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(_window->palette().color(group, QPalette::Window), background);
        QVERIFY(_window->autoFillBackground());
        backgrounds.insert(background.rgba());
        // The menu bar's text stands out from that background.
        const QPalette bar = _window->menuBar()->palette();
        // Relative luminance as WCAG defines it: each channel is made linear first, then weighted.
        // Black gives 0 and white gives 1.
        const auto luminance = [](const QColor &c) {
            const auto channel = [](qreal v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        const qreal a = luminance(bar.color(QPalette::Window));
        const qreal b = luminance(bar.color(QPalette::ButtonText));
        // Contrast is the lighter value plus 0.05 over the darker plus 0.05, and 4.5 is the WCAG
        // AA limit for normal text. Black on white gives 1.05 / 0.05 = 21; the grey #777777 on
        // white gives about 4.48 and would fail.
        QVERIFY2((qMax(a, b) + 0.05) / (qMin(a, b) + 0.05) >= 4.5, qPrintable(theme));
    }
    // Themes of one colour could not show that the palette follows them.
    QVERIFY(backgrounds.count() >= 2);
    // The menu entries change the theme the same way.
    for (QAction *entry : menu("menuTh_me")->actions()) {
        if (entry->text() == previous)
            entry->trigger();
    }
    QCOMPARE(ConfigManager::Instance.currentTheme(), previous);
}

// Both rows lead to the same check: two different actions that refresh every editor must leave the
// status bar on the current one.
void TestMainWindow::positionShowsTheCurrentCursor_data()
{
    QTest::addColumn<bool>("theme");
    QTest::newRow("theme switch") << true;
    QTest::newRow("settings accepted") << false;
}

// Opens two documents with cursors at different places, returns to the first, and refreshes the
// editors. If the label followed whichever editor was refreshed last, it would show the place in
// long.tex instead.
void TestMainWindow::positionShowsTheCurrentCursor()
{
    QFETCH(bool, theme);
    _window->open(newTex("main.tex", "a\nb\nc\nthe fourth line of main.tex, long\n"));
    QTextCursor cursor = current()->widgetTextEdit()->textCursor();
    cursor.setPosition(6 + 23);
    current()->widgetTextEdit()->setTextCursor(cursor);
    // The other document, re-highlighted after main.tex, has its cursor elsewhere.
    _window->open(newTex("long.tex", QByteArray("line\n").repeated(9) + "the tenth line\n"));
    cursor = current()->widgetTextEdit()->textCursor();
    cursor.setPosition(9 * 5 + 12);
    current()->widgetTextEdit()->setTextCursor(cursor);
    _window->widgetTab()->setCurrentIndex(0);
    settle();
    QCOMPARE(current()->file()->getFilename(), path("main.tex"));
    const QLabel *label = _window->widgetStatusBar()->positionLabel();
    const QString shown = QStringLiteral("<span>Ligne 4, Colonne 24</span>");
    QCOMPARE(label->text(), shown);

    if (theme) {
        // Setting the theme that is already current is enough to trigger the refresh and leaves
        // the shared setting unchanged.
        _window->setTheme(ConfigManager::Instance.currentTheme());
    } else {
        auto *dialog = _window->findChild<QDialog *>(QStringLiteral("DialogConfig"));
        QVERIFY(dialog);
        // Accepted without saving: the stored settings stay those of the other tests.
        dialog->accept();
    }
    QCOMPARE(label->text(), shown);
}

// Follows open() through its cases in sequence: a first opening with cursor, offset and zoom, a
// repeated opening, other spellings of the same path, things that cannot be opened, and a new
// untitled document. The tab counts and the recent list carry over from one case to the next.
void TestMainWindow::openRules()
{
    const QString a = newTex("a.tex", "0123456789\n0123456789\n");
    // Each line takes 11 characters with its newline, so position 12 is the second character of
    // the second line.
    _window->open(a, 12, QPoint(3, 40), 1.5);
    settle();
    WidgetFile *document = current();
    QCOMPARE(document->widgetTextEdit()->textCursor().position(), 12);
    QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getOffset(), QPoint(3, 40));
    QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getZoom(), 1.5);
    QCOMPARE(_window->widgetStatusBar()->currentMessage(), a);
    QVERIFY(!document->file()->getCodec().isEmpty());
    QCOMPARE(_window->widgetStatusBar()->encodingLabel()->text(), document->file()->getCodec());

    // An open document is only selected again: its cursor and PDF view stay. A name written
    // with backslashes is the same file.
    const QString b = newTex("b.tex");
    // replace() works in place, so it is applied to a copy and b keeps its forward slashes for the
    // comparisons below.
    _window->open(QString(b).replace('/', '\\'));
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current()->file()->getFilename(), b);
    // Opening a file for the first time leaves its path in the status bar. Clearing it here shows
    // that selecting an open document again writes no message.
    _window->widgetStatusBar()->clearMessage();
    _window->open(b);
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), QStringList({b, a}));
    QCOMPARE(_window->widgetStatusBar()->currentMessage(), QString());
    // All three values differ from those of the first opening, so restoring any of the checked
    // ones would show.
    _window->open(a, 2, QPoint(0, 0), 3.0);
    settle();
    QCOMPARE(current(), document);
    QCOMPARE(document->widgetTextEdit()->textCursor().position(), 12);
    QCOMPARE(document->widgetPdfViewer()->widgetPdfDocument()->getZoom(), 1.5);

    // The same file by another way, through "..", or through a link to its folder, is the open
    // document: no second document on one file.
    QVERIFY(QDir(_dir->path()).mkdir("sub"));
    // The link points back to the test folder itself, so link/a.tex and a.tex are one file under
    // two names.
    QVERIFY(QFile::link(_dir->path(), path("link")));
    for (const QString &other : {path("sub/../a.tex"), path("link/a.tex")}) {
        _window->open(other);
        settle();
        QCOMPARE(_window->widgetTab()->count(), 2);
        QCOMPARE(current(), document);
    }
    // The recent list records the path as it was last asked for, not the name the open document
    // has.
    QCOMPARE(QSettings().value("lastFiles").toStringList().first(), path("link/a.tex"));

    // Missing files open nothing; a folder or a named pipe is refused with a message, without
    // the pipe being opened. None is remembered.
    const QStringList before = QSettings().value("lastFiles").toStringList();
    QDir(_dir->path()).mkdir("folder.tex");
    // Opening a pipe for reading normally blocks until something writes to it, so an attempt to
    // read this one would hang the test rather than fail it.
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.tex")).constData(), 0600), 0);
    for (const QString &name : {path("folder.tex"), path("pipe.tex")}) {
        QList<Prompt> seen;
        answerMessageBoxes({QMessageBox::Ok}, &seen);
        _window->open(name);
        QCOMPARE(seen.count(), 1);
        QCOMPARE(seen.first().text,
                 "Le fichier " + name + " ne peut pas être lu : ce n'est pas un fichier ordinaire");
    }
    _window->open(path("missing.tex"));
    _window->open(QString());
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(QSettings().value("lastFiles").toStringList(), before);

    WidgetFile *created = _window->newFile();
    settle();
    QCOMPARE(created, current());
    QCOMPARE(_window->widgetTab()->tabText(2), QString("untitled"));
    QCOMPARE(_window->widgetTab()->currentIndex(), 2);
}

// Compiles a small document in real/, opens it through a link, and jumps from words in the PDF to
// their source. Both directions of the lookup matter: an open document reached by another path,
// and a file opened by the jump itself.
void TestMainWindow::controlClickFindsTheFileThroughALink()
{
    QVERIFY(QDir(_dir->path()).mkdir("real"));
    QVERIFY(compileDocument(path("real")));
    QVERIFY(QFile::link(path("real"), path("link")));
    _window->open(path("link/doc.tex"));
    settle();
    WidgetFile *document = current();
    const QString pdf = path("real/doc.pdf");
    // Pages count from 0: Alphaword is on the first page and comes from doc.tex, Deltaword is on
    // the second and comes from sub.tex. An empty box would mean the word was not found, and the
    // click point would be meaningless.
    const QRectF alpha = wordBox(pdf, 0, QStringLiteral("Alphaword"));
    const QRectF delta = wordBox(pdf, 1, QStringLiteral("Deltaword"));
    QVERIFY(!alpha.isEmpty() && !delta.isEmpty());

    // The SyncTeX data names the file by its real path: the document open through the link is
    // the one that moves, and no second document is opened on the same file.
    pdfView(document)->jumpToSourceFromPdf(0, alpha.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 1);
    QCOMPARE(FileManager::Instance.widgetFiles().count(), 1);
    QCOMPARE(current(), document);
    // Block numbers also count from 0, so 5 is the sixth line of doc.tex.
    QCOMPARE(document->widgetTextEdit()->textCursor().blockNumber(), 5);

    // A file that is not open yet opens once, under its real path, and is found again.
    pdfView(document)->jumpToSourceFromPdf(1, delta.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    WidgetFile *sub = current();
    QCOMPARE(sub->file()->getFilename(), QFileInfo(path("real/sub.tex")).canonicalFilePath());
    // Moves the cursor off the target line. Without this, the second jump would find it already on
    // block 0 and the check below would prove nothing.
    setCursorBlock(sub->widgetTextEdit(), 1);
    _window->widgetTab()->setCurrentIndex(0);
    settle();
    pdfView(document)->jumpToSourceFromPdf(1, delta.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current(), sub);
    QCOMPARE(sub->widgetTextEdit()->textCursor().blockNumber(), 0);
    QCOMPARE(document->widgetTextEdit()->textCursor().blockNumber(), 5);
}

// The file is deleted after compiling, so the PDF and its SyncTeX data still refer to it. Two
// other documents are open with their cursors on known lines, which makes a jump that lands in the
// wrong editor visible.
void TestMainWindow::controlClickOnADeletedFileMovesNothing()
{
    QVERIFY(compileDocument(_dir->path()));
    QVERIFY(QFile::remove(path("sub.tex")));
    WidgetFile *untitled = _window->newFile();
    untitled->widgetTextEdit()->insertPlainText("one\ntwo\nthree\n");
    // Block 2 is the line "three". Deltaword is on block 0 of its source, so a stray jump would
    // move this cursor, and likewise the one placed on block 5 of doc.tex.
    setCursorBlock(untitled->widgetTextEdit(), 2);
    _window->open(path("doc.tex"));
    settle();
    WidgetFile *document = current();
    setCursorBlock(document->widgetTextEdit(), 5);
    const QRectF delta = wordBox(path("doc.pdf"), 1, QStringLiteral("Deltaword"));
    QVERIFY(!delta.isEmpty());

    // The word comes from the deleted sub.tex: no editor is moved to its line.
    pdfView(document)->jumpToSourceFromPdf(1, delta.center().toPoint());
    settle();
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(current(), document);
    QCOMPARE(document->widgetTextEdit()->textCursor().blockNumber(), 5);
    QCOMPARE(untitled->widgetTextEdit()->textCursor().blockNumber(), 2);
}

// The prompt names a document by the part before the first dot, so report.v2.tex appears as
// "report". An unnamed document has no name to show, and its save button ends in dots.
void TestMainWindow::savePrompt_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("yesText");
    QTest::newRow("named") << true
                           << "Le fichier \"report\" a été modifié.\n"
                              "Voullez-vous sauvegarder les changements?"
                           << "Sauvegarder";
    QTest::newRow("unnamed") << false
                             << "Le fichier a été modifié.\n"
                                "Voullez-vous sauvegarder les changements?"
                             << "Sauvegarder...";
}

// Asks to close a modified document twice: Cancel keeps the tab, No closes it and leaves the file
// as it was. Both prompts are collected in one list and must read the same.
void TestMainWindow::savePrompt()
{
    QFETCH(bool, named);
    QFETCH(QString, text);
    QFETCH(QString, yesText);
    if (named)
        _window->open(newTex("report.v2.tex"));
    else
        _window->newFile();
    settle();
    WidgetFile *document = current();
    // An unmodified document may be closed without a question. No answer has been arranged at this
    // point.
    QVERIFY(_window->widgetFileCanBeClosed(document));
    document->widgetTextEdit()->insertPlainText("changed ");

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Cancel}, &seen);
    QVERIFY(!_window->closeTab(0));
    QCOMPARE(_window->widgetTab()->count(), 1);
    answerMessageBoxes({QMessageBox::No}, &seen);
    QVERIFY(_window->closeTab(0));
    QCOMPARE(_window->widgetTab()->count(), 0);
    QCOMPARE(seen.count(), 2);
    for (const Prompt &prompt : qAsConst(seen)) {
        QCOMPARE(prompt.text, text);
        QCOMPARE(prompt.yesText, yesText);
        QCOMPARE(prompt.noText, QString("Ne pas sauvegarder"));
        QCOMPARE(prompt.cancelText, QString("Annuler"));
    }
    // The box is still a child of the window after it was answered, so the properties not recorded
    // in Prompt can be read from it here.
    auto *box = _window->findChild<QMessageBox *>();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QString("Continuer?"));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Yes));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
    if (named) {
        QFile file(path("report.v2.tex"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Some text.\n"));
    }
}

// Answers Yes to the close prompt for two documents: one can be written and its tab goes, the
// other cannot be encoded and its tab must stay, since closing it would lose the text.
void TestMainWindow::failedSaveKeepsTheDocument()
{
    _window->open(newTex("saved.tex"));
    _window->open(newTex("latin.tex"));
    settle();
    WidgetFile *saved = _window->widgetTab()->widgetFile(0);
    WidgetFile *latin = _window->widgetTab()->widgetFile(1);
    saved->widgetTextEdit()->insertPlainText("kept ");
    latin->file()->setCodec("ISO 8859-1");
    latin->widgetTextEdit()->insertPlainText(QString::fromUtf8("5 € "));

    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Yes}, &seen);
    QVERIFY(_window->closeTab(0));
    QFile file(path("saved.tex"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The text was inserted at the start, where the cursor of a newly opened file is. The saved
    // bytes end without the newline the file had at first.
    QCOMPARE(file.readAll(), QByteArray("kept Some text."));

    // The euro sign has no ISO 8859-1 code: the save fails, the user is told, the tab stays.
    answerMessageBoxes({QMessageBox::Yes, QMessageBox::Ok}, &seen);
    // After the first close the second document has moved up to index 0. Its failed save adds two
    // boxes, the question and the error, to the one already seen: 3 in all.
    QVERIFY(!_window->closeTab(0));
    QCOMPARE(seen.count(), 3);
    QVERIFY2(seen.last().text.startsWith("Le fichier n'a pas été sauvegardé."),
             qPrintable(seen.last().text));
    QCOMPARE(_window->widgetTab()->count(), 1);
    QVERIFY(latin->file()->isModified());
}

// A message is a list joined by "#!#" whose first field is the sender's program and is never
// opened as a file. That is why a message made of just the path of a.tex opens nothing.
void TestMainWindow::otherInstanceMessage()
{
    const QString a = newTex("a.tex");
    const QString b = newTex("b.tex");
    _window->onOtherInstanceMessage(QStringLiteral("/usr/bin/vellumora"));
    _window->onOtherInstanceMessage(a);
    QCOMPARE(_window->widgetTab()->count(), 0);
    // The folder among the names is refused with a message; the files around it open.
    QList<Prompt> seen;
    answerMessageBoxes({QMessageBox::Ok}, &seen);
    // Splits into the program, a.tex, an empty field, the folder and b.tex. The empty field is
    // passed over silently, the folder raises one box, and the two files become tabs 0 and 1.
    _window->onOtherInstanceMessage("/usr/bin/vellumora#!#" + a + "#!##!#" + _dir->path() + "#!#" +
                                    b);
    settle();
    QCOMPARE(seen.count(), 1);
    QVERIFY2(seen.first().text.startsWith("Le fichier " + _dir->path() + " ne peut pas"),
             qPrintable(seen.first().text));
    QCOMPARE(_window->widgetTab()->count(), 2);
    QCOMPARE(_window->widgetTab()->widgetFile(0)->file()->getFilename(), a);
    QCOMPARE(current()->file()->getFilename(), b);
}

// Runs each menu action that writes a %!TEX line at the top of the document. Every new directive
// goes above the earlier ones, so later checks read just the first line.
void TestMainWindow::directives()
{
    QDir(_dir->path()).mkdir("chapters");
    const QString master = newTex("master.tex", "\\input{chapters/part}\nBody.\n");
    const QString part = newTex("chapters/part.tex", "Part.\n");
    _window->open(part);
    // The master is recognised among the open documents, through its \input of chapters/part, so
    // both must be open. Opening part again afterwards makes it the current document, which the
    // actions work on.
    _window->open(master);
    settle();
    _window->open(part);
    settle();
    WidgetTextEdit *editor = current()->widgetTextEdit();
    QCOMPARE(current()->masterWidgetFile()->file()->getFilename(), master);

    action("actionTexDirRoot")->trigger();
    // The root is written relative to the folder of the part: from chapters/ the master is one
    // level up.
    QCOMPARE(editor->toPlainText(), QString("%!TEX root = ../master.tex\nPart."));
    // The insertion starts a new undo history, and the document is to be saved.
    QVERIFY(!editor->document()->isUndoAvailable());
    QVERIFY(current()->file()->isModified());
    current()->save();
    QFile written(part);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("%!TEX root = ../master.tex\nPart."));
    action("actionTexDirEncoding")->trigger();
    QCOMPARE(editor->toPlainText().section('\n', 0, 0),
             "%!TEX encoding = " + current()->file()->getCodec());
    QVERIFY(!current()->file()->getCodec().isEmpty());
    action("actionTexDirSpellChecker")->trigger();
    // A document without a dictionary gets the entry that stands for none, not an empty value.
    const QString dictionary = current()->dictionary().isEmpty() ? ConfigManager::NoDictionaryEntry
                                                                 : current()->dictionary();
    QCOMPARE(editor->toPlainText().section('\n', 0, 0), "%!TEX spellcheck = " + dictionary);

    // Without an open master the root directive names nothing.
    _window->open(newTex("alone.tex"));
    settle();
    action("actionTexDirRoot")->trigger();
    QCOMPARE(current()->widgetTextEdit()->toPlainText(), QString("%!TEX root = \nSome text."));

    // The chosen compiler holds for the document at once, also after another tab was current.
    WidgetFile *alone = current();
    // The action blocks in a modal input dialog, so the reply is posted first and runs inside the
    // dialog's own loop.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            dialog->setTextValue("XeLatex");
            dialog->accept();
        }
    });
    action("actionTexDirProgram")->trigger();
    QCOMPARE(alone->widgetTextEdit()->toPlainText().section('\n', 0, 0),
             QString("%!TEX program = XeLatex"));
    QAction *compile = action("actionDefaultCommandLatex");
    QCOMPARE(compile->text(), QString("XeLatex"));
    _window->open(master);
    settle();
    // The label of the shared compile action follows the current tab: master.tex has no program
    // directive and shows PdfLatex, and going back to the other document brings XeLatex back.
    QCOMPARE(compile->text(), QString("PdfLatex"));
    _window->open(alone->file()->getFilename());
    settle();
    QCOMPARE(alone->file()->getTexDirectives().value("program"), QString("XeLatex"));
    QCOMPARE(compile->text(), QString("XeLatex"));
}

// Saves one text in two encodings and compares the raw bytes: the accented letter is the single
// byte E9 in ISO 8859-1 and the pair C3 A9 in UTF-8.
void TestMainWindow::saveWithEncoding()
{
    const QString file = newTex("coded.tex", "caf\xc3\xa9\n");
    _window->open(file);
    settle();
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            dialog->setTextValue("ISO 8859-1");
            dialog->accept();
        }
    });
    action("actionSaveWithOtherEncoding")->trigger();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("caf\xe9"));
    // The same QFile is used for the second reading, and open() fails on a file that is still
    // open.
    saved.close();

    action("actionSaveWithUTF8")->trigger();
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("caf\xc3\xa9"));
    // Saving as UTF-8 also changes the document's own encoding, so a later plain save keeps it.
    QCOMPARE(current()->file()->getCodec(), QString("UTF-8"));
}

// Creates the QApplication that the windows and modal loops above need, then runs the tests.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

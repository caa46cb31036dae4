/*
 * Drives a whole document widget through its public interface: its two editors, PDF viewer, panes,
 * spelling, related files, find bar, and what happens when a save or reload fails. Tests get their
 * widgets from create(), which records them so that cleanup() can delete them before the next
 * test. The settings, ConfigManager and FileManager are shared by the whole process, so
 * initTestCase() prepares them once and cleanup() removes the two keys that single tests set.
 * Because a message box blocks the call that raises it, its answer has to be queued before that
 * call.
 */
#include <app/filemanager.h>
#include <app/ipane.h>
#include <app/minisplitter.h>
#include <app/widgetconsole.h>
#include <app/widgetfile.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/spellchecker.h>
#include <editor/widgetfindreplace.h>
#include <editor/widgetlinenumber.h>
#include <editor/widgettextedit.h>
#include <pdf/widgetpdfviewer.h>
#include <support/testfiles.h>

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Accepts the next message box as soon as it shows, keeping its text.
void acceptNextBox(QString *shown)
{
    // The timer fires in the event loop that the message box runs, while the caller is still
    // blocked in it. Call this function right before the action that raises the box, and keep the
    // string alive until then.
    QTimer::singleShot(0, [shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // In a lambda, a failed QVERIFY leaves just the lambda; the test is marked as failed but
        // its function goes on.
        QVERIFY(box);
        *shown = box->text();
        // Accepting ends the loop of the box and lets the blocked call return, so the text is
        // copied first.
        box->accept();
    });
}

// The texts come in the order of the widget's actions, so a comparison with a list checks the
// order as well.
QStringList actionTexts(const QWidget *widget)
{
    QStringList texts;
    for (QAction *action : widget->actions())
        texts << action->text();
    return texts;
}
} // namespace

class TestWidgetFile : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, and runs none of the tests if it fails.
    void initTestCase();
    // QtTest calls this after each test function, and after each row of a test that has a data
    // table.
    void cleanup();
    void newDocument();
    void pdfViewerInItsOwnWidget_data();
    void pdfViewerInItsOwnWidget();
    void relatedFileActions();
    void splitEditor();
    void hiddenSplitEditorFollowsItsCursorWhenShown();
    void saveAsSignals();
    void dictionaryDirective_data();
    void dictionaryDirective();
    void dictionaryPathsInFileSystemEncoding();
    void onePaneAtATime();
    void movedPaneHandleIsSignalled();
    void consoleFollowsTheEnd();
    void failedSaveIsReported();
    void failedSaveBuildsNothing();
    void failedReloadIsReported();
    void findBarOpensAndCloses();

private:
    QString path(const QString &name) const { return _dir.filePath(name); }
    // The files written by the tests live here and are deleted along with the test object.
    QTemporaryDir _dir;
    // A QPointer turns null when its widget is destroyed elsewhere, so cleanup() cannot delete a
    // widget twice.
    QList<QPointer<WidgetFile>> _widgets;
    WidgetFile *create()
    {
        auto *widget = new WidgetFile(nullptr);
        _widgets << widget;
        return widget;
    }
};

void TestWidgetFile::initTestCase()
{
    // The titles and action texts expected below are the French source texts, so the language is
    // fixed before the managers are initialised.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    // The spelling tests rely on this dictionary. A setup without it fails here instead of in each
    // of them.
    QVERIFY(ConfigManager::Instance.dictionaryList().contains(QStringLiteral("en_GB")));
}

void TestWidgetFile::cleanup()
{
    for (const QPointer<WidgetFile> &widget : qAsConst(_widgets))
        delete widget.data();
    _widgets.clear();
    // Without these two removals the choice made by one test would shape the widgets of the next.
    QSettings().remove(QStringLiteral("pdfViewerItsOwnWidget"));
    QSettings().remove(QStringLiteral("defaultDictionary"));
}

void TestWidgetFile::newDocument()
{
    // The default dictionary must be set before the widget is created, as it is taken up for a new
    // document.
    QSettings().setValue(QStringLiteral("defaultDictionary"), QStringLiteral("en_GB"));
    WidgetFile *widget = create();
    QCOMPARE(widget->widgetTextEdit()->toPlainText(), QString());
    QVERIFY(widget->file()->getFilename().isEmpty());
    QVERIFY(!widget->file()->isModified());
    QVERIFY(!widget->isEditorSplited());
    // A maximum height of 0 is how the find bar is kept closed; findBarOpensAndCloses shows the
    // other state.
    QCOMPARE(widget->widgetFindReplace()->maximumHeight(), 0);
    QCOMPARE(widget->dictionary(), QStringLiteral("en_GB"));
    QVERIFY(widget->spellChecker());
    QCOMPARE(widget->spellCheckerEncoding(), QStringLiteral("UTF-8"));
    QCOMPARE(widget->panes().count(), 3);
    QStringList titles;
    for (IPane *pane : widget->panes()) {
        titles << pane->title();
        QVERIFY(!widget->isPaneOpen(pane));
        // The document widget is not shown in this test, so isVisible() would be false for any
        // pane. isHidden() tells that the pane itself is hidden.
        QVERIFY(pane->widget()->isHidden());
    }
    // Other tests address the panes by this order: 0 is the console, 1 the errors, 2 the warnings.
    QCOMPARE(titles, QStringList({"Console", "Erreurs",
                                  QCoreApplication::translate("WidgetFile", "Warning")}));
    // The margins are left, top, right and bottom: 8 pixels stay free above the content.
    QCOMPARE(widget->contentsMargins(), QMargins(0, 8, 0, 0));

    // An unknown default dictionary leaves spell checking off.
    QSettings().setValue(QStringLiteral("defaultDictionary"), QStringLiteral("xx_NONE"));
    // The changed setting is checked on a second widget, since the first one already has its
    // dictionary.
    WidgetFile *other = create();
    QCOMPARE(other->dictionary(), ConfigManager::NoDictionaryEntry);
    QVERIFY(!other->spellChecker());
    QVERIFY(other->spellCheckerEncoding().isEmpty());
}

void TestWidgetFile::pdfViewerInItsOwnWidget_data()
{
    QTest::addColumn<bool>("ownWidget");
    QTest::newRow("embedded") << false;
    QTest::newRow("own window") << true;
}

void TestWidgetFile::pdfViewerInItsOwnWidget()
{
    QFETCH(bool, ownWidget);
    // The setting decides where a new widget puts its viewer, so it is written before create().
    QSettings().setValue(QStringLiteral("pdfViewerItsOwnWidget"), ownWidget);
    WidgetFile *widget = create();
    // indexOf() gives -1 for a widget that is not in the splitter, so the comparison is true
    // exactly when the viewer is embedded.
    QCOMPARE(widget->horizontalSplitter()->indexOf(widget->widgetPdfViewer()) >= 0, !ownWidget);
    // For the "own window" row this moves the viewer into the splitter. For the other row it
    // repeats what is already so, and must leave the viewer at index 1.
    widget->embedPdfViewer();
    QCOMPARE(widget->horizontalSplitter()->indexOf(widget->widgetPdfViewer()), 1);
    // The handle beside the viewer has the theme's line colour, however it came there.
    const auto *handle =
        qobject_cast<MiniSplitterHandle *>(widget->horizontalSplitter()->handle(1));
    QVERIFY(handle);
    QCOMPARE(handle->color(),
             ConfigManager::Instance.getTextCharFormat(QStringLiteral("line-number"))
                 .foreground()
                 .color());
}

void TestWidgetFile::relatedFileActions()
{
    // The root directive and the two inputs give three actions, the root first and then the inputs
    // in the order of the text. The root file is never written: its action comes from the
    // directive alone.
    writeFile(path("part.tex"), "%!TEX root = sub/book.tex\n\\input{one}\n\\input{two}\n");
    writeFile(path("one.tex"), "One.\n");
    writeFile(path("two.tex"), "Two.\n");
    WidgetFile *widget = create();
    QSignalSpy opened(widget, &WidgetFile::opened);
    widget->open(path("part.tex"));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(actionTexts(widget),
             QStringList({"Ouvrir book.tex", "Ouvrir one.tex", "Ouvrir two.tex"}));
    // The action's text shows the last path component, while its "filename" property holds the
    // full path that is needed to open the file.
    QCOMPARE(widget->actions().at(0)->property("filename").toString(),
             widget->file()->getRootFilename());
    QCOMPARE(widget->actions().at(2)->property("filename").toString(), path("two.tex"));
    QSignalSpy request(&FileManager::Instance, &FileManager::requestOpenFile);
    // Triggering the action sends a request through FileManager. Nothing answers it in this test,
    // so the spy is where it ends.
    widget->actions().at(1)->trigger();
    QCOMPARE(request.count(), 1);
    QCOMPARE(request.at(0).at(0).toString(), path("one.tex"));

    // A reload leaves only the new set, and the replaced actions are freed.
    writeFile(path("part.tex"), "\\input{two}\n");
    // The pointer watches the old action without owning it and turns null once the action is gone.
    const QPointer<QAction> old = widget->actions().at(0);
    widget->reload();
    QCOMPARE(opened.count(), 2);
    QCOMPARE(actionTexts(widget), QStringList({"Ouvrir two.tex"}));
    // Objects given to deleteLater() wait for an event loop, and none runs at this point. Sending
    // the deferred deletions by hand frees them before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);

    // A backslash counts as a separator here as well, and a name without any separator comes back
    // unchanged.
    QCOMPARE(WidgetFile::lastPathComponent(QStringLiteral("C:\\docs\\a.tex")),
             QStringLiteral("a.tex"));
    QCOMPARE(WidgetFile::lastPathComponent(QStringLiteral("a.tex")), QStringLiteral("a.tex"));
}

void TestWidgetFile::splitEditor()
{
    WidgetFile *widget = create();
    widget->resize(800, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    MiniSplitter *splitter = widget->editorSplitter();
    // Bring the editor area to a height of 401 pixels.
    for (int attempt = 0; attempt < 5 && splitter->height() != 401; ++attempt) {
        // Each pass adds the missing height to the widget: with a splitter of 560 in a widget of
        // 600, the new height is 600 + 401 - 560 = 441. Further passes correct what the layout did
        // not grant at once.
        widget->resize(800, widget->height() + 401 - splitter->height());
        QCoreApplication::processEvents();
    }
    QCOMPARE(splitter->height(), 401);
    QVERIFY(!widget->isEditorSplited());

    widget->splitEditor(true);
    QCOMPARE(splitter->handleWidth(), 4);
    const QList<int> split = splitter->sizes();
    QVERIFY(widget->isEditorSplited());
    // The 401 pixels less the 4 of the handle leave 397, which cannot be halved evenly. The halves
    // may differ by one pixel.
    QVERIFY2(qAbs(split.at(0) - split.at(1)) <= 1, qPrintable(QString::number(split.at(0))));
    QVERIFY(!splitter->isCollapsible(0));
    auto *handle = static_cast<MiniSplitterHandle *>(splitter->handle(1));
    QCOMPARE(handle->color(),
             ConfigManager::Instance.getTextCharFormat("line-number").foreground().color());

    // Splitting an editor that is already split must change nothing, not even the sizes.
    widget->splitEditor(true);
    QCOMPARE(splitter->sizes(), split);

    widget->splitEditor(false);
    // Unsplit, the editor at index 0 has no height and the other takes all 401 pixels, as the
    // handle no longer takes any.
    QCOMPARE(splitter->sizes(), QList<int>({0, 401}));
    QCOMPARE(splitter->handleWidth(), 0);
    QVERIFY(!widget->isEditorSplited());
    // The handle is also made fully transparent, so no line remains where the split was.
    QCOMPARE(handle->color(), QColor(0, 0, 0, 0));
}

void TestWidgetFile::hiddenSplitEditorFollowsItsCursorWhenShown()
{
    // Edits in the first editor move the hidden second editor's cursor; once shown, its current
    // line and its bracket match are those of where its cursor is.
    WidgetFile *widget = create();
    widget->resize(800, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    WidgetTextEdit *first = widget->widgetTextEdit();
    WidgetTextEdit *second = widget->widgetTextEdit2();
    first->setPlainText(QStringLiteral("one\ntwo\n{three}\nfour"));
    // The text set in the first editor is the second's too. Block 2 is "{three}", and moving to
    // its end puts the cursor right after the closing brace.
    QTextCursor cursor(second->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    second->setTextCursor(cursor);
    // The test depends on the second editor being hidden, with height 0, while the text changes.
    QCOMPARE(second->height(), 0);
    // A new cursor on a document starts at position 0, so the inserted line pushes "{three}" from
    // block 2 to block 3 and the second editor's cursor along with it.
    QTextCursor typed(first->document());
    typed.insertText(QStringLiteral("zero\n"));
    first->setTextCursor(typed);
    QCOMPARE(second->textCursor().blockNumber(), 3);

    widget->splitEditor(true);
    QVERIFY(second->height() > 0);
    const QTextBlock block = second->textCursor().block();
    const QList<QTextEdit::ExtraSelection> line = second->getExtraSelections(0);
    QVERIFY(!line.isEmpty());
    for (const QTextEdit::ExtraSelection &selection : line)
        QCOMPARE(selection.cursor.block(), block);
    // The closing brace before the cursor and its opening brace.
    QList<int> matched;
    // Bracket marks are recognised as selections of a single character; the other extra selections
    // are passed over. Positions are taken relative to the start of the block.
    for (const QTextEdit::ExtraSelection &selection : second->extraSelections()) {
        if (selection.cursor.hasSelection() && selection.cursor.selectedText().size() == 1)
            matched << selection.cursor.selectionStart() - block.position();
    }
    // The order in which the two braces are listed does not matter, so the positions are sorted
    // before the comparison.
    std::sort(matched.begin(), matched.end());
    // In "{three}" the opening brace is at 0, the five letters are at 1 to 5 and the closing brace
    // is at 6.
    QCOMPARE(matched, QList<int>({0, 6}));
}

void TestWidgetFile::saveAsSignals()
{
    WidgetFile *widget = create();
    widget->widgetTextEdit()->setPlainText(QStringLiteral("Saved text.\n"));
    // filenameChanged has two overloads, so QOverload has to pick the one that is meant.
    QSignalSpy named(&FileManager::Instance,
                     QOverload<WidgetFile *, QString>::of(&FileManager::filenameChanged));
    QSignalSpy titled(&FileManager::Instance,
                      QOverload<QString>::of(&FileManager::filenameChanged));
    QList<int> order;
    connect(&FileManager::Instance,
            QOverload<WidgetFile *, QString>::of(&FileManager::filenameChanged), this,
            [&] { order << 1; });
    connect(&FileManager::Instance, QOverload<QString>::of(&FileManager::filenameChanged), this,
            [&] { order << 2; });
    widget->saveAs(path("saved.tex"));
    // The signal that names the widget comes before the one with the name alone.
    QCOMPARE(order, QList<int>({1, 2}));
    QCOMPARE(named.at(0).at(0).value<WidgetFile *>(), widget);
    QCOMPARE(titled.at(0).at(0).toString(), path("saved.tex"));
    QVERIFY(!widget->file()->isModified());

    // Saving under the name the document already has announces nothing, so both counts stay at 1.
    widget->saveAs(path("saved.tex"));
    QCOMPARE(named.count(), 1);
    QCOMPARE(titled.count(), 1);
    // FileManager outlives this function, while the lambdas refer to the local list. Left
    // connected, a later rename would write to a list that no longer exists.
    disconnect(&FileManager::Instance, nullptr, this, nullptr);
}

void TestWidgetFile::dictionaryDirective_data()
{
    QTest::addColumn<QString>("directive");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<bool>("checking");
    QTest::newRow("installed") << "fr_FR"
                               << "fr_FR" << true;
    QTest::newRow("no dictionary") << "No Dictionnary"
                                   << "No Dictionnary" << false;
    // A name from the document never reaches a path outside the dictionary folder.
    QTest::newRow("outside the folder") << "../../etc/hunspell"
                                        << "No Dictionnary" << false;
}

// The directive is read when the file is opened and replaces the dictionary set until then. A
// refused name leads to no dictionary at all, not back to the default en_GB.
void TestWidgetFile::dictionaryDirective()
{
    QFETCH(QString, directive);
    QFETCH(QString, dictionary);
    QFETCH(bool, checking);
    QSettings().setValue(QStringLiteral("defaultDictionary"), QStringLiteral("en_GB"));
    writeFile(path("spelled.tex"), "%!TEX spellcheck = " + directive.toUtf8() + "\nTexte.\n");
    WidgetFile *widget = create();
    widget->widgetTextEdit()->setPlainText(QStringLiteral("x"));
    // The flag is set by hand so that it is known to be true before the change of dictionary
    // highlights the text again.
    widget->file()->setModified(true);
    widget->setDictionary(QStringLiteral("en_US"));
    QVERIFY(widget->file()->isModified()); // the re-highlighting keeps the flag
    widget->open(path("spelled.tex"));
    QCOMPARE(widget->dictionary(), dictionary);
    QCOMPARE(widget->spellChecker() != nullptr, checking);
}

void TestWidgetFile::dictionaryPathsInFileSystemEncoding()
{
    // A dictionary folder whose name is not plain ASCII, as under a user's profile.
    const QString folder = path(QStringLiteral("dictionnaires été"));
    QVERIFY(QDir().mkpath(folder));
    const QString source = ConfigManager::Instance.dictionaryPath() + QStringLiteral("en_GB");
    // A dictionary is a pair of files, the affix rules and the word list, and the checker is given
    // both.
    for (const char *suffix : {".aff", ".dic"})
        QVERIFY(QFile::copy(source + suffix, folder + QStringLiteral("/en_GB") + suffix));
    SpellChecker checker(folder + QStringLiteral("/en_GB.aff"),
                         folder + QStringLiteral("/en_GB.dic"));
    QVERIFY(checker.isValid());
    QCOMPARE(checker.encoding(), QStringLiteral("UTF-8"));
    // One word that is accepted and one that is refused show that the list was really loaded;
    // either result alone could come from an empty checker.
    QVERIFY(checker.spell("colour"));
    QVERIFY(!checker.spell("colourz"));
}

void TestWidgetFile::onePaneAtATime()
{
    WidgetFile *widget = create();
    // isVisible() below is true just when the parents are shown too, so the widget must be on
    // screen.
    widget->show();
    const QList<IPane *> panes = widget->panes();
    widget->openPane(panes.at(0));
    QVERIFY(widget->isPaneOpen(panes.at(0)));
    QVERIFY(panes.at(0)->action()->isChecked());
    QVERIFY(panes.at(0)->widget()->isVisible());

    // Toggling a pane while another is open swaps them: the first is hidden and its action
    // unchecked.
    widget->togglePane(panes.at(2));
    QVERIFY(!panes.at(0)->action()->isChecked());
    QVERIFY(panes.at(0)->widget()->isHidden());
    QVERIFY(widget->isPaneOpen(panes.at(2)));
    QVERIFY(panes.at(2)->action()->isChecked());

    // Toggling the pane that is open closes it and leaves none open.
    widget->togglePane(panes.at(2));
    QVERIFY(!widget->isPaneOpen(panes.at(2)));
    QVERIFY(!panes.at(2)->action()->isChecked());

    widget->openPane(panes.at(1));
    widget->closeCurrentPane();
    QVERIFY(!widget->isPaneOpen(panes.at(1)));
    QVERIFY(panes.at(1)->widget()->isHidden());
}

// The signal stands for a handle dragged by the user, so the test drags one with mouse events and
// then checks that opening and closing panes stays silent.
void TestWidgetFile::movedPaneHandleIsSignalled()
{
    WidgetFile *widget = create();
    widget->resize(600, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    const QList<IPane *> panes = widget->panes();
    widget->openPane(panes.at(0));
    QSplitter *splitter = nullptr;
    // The splitter that holds the panes is found by its content: it is the one where indexOf()
    // knows the pane's widget.
    for (auto *candidate : widget->findChildren<MiniSplitter *>()) {
        if (candidate->indexOf(panes.at(0)->widget()) >= 0)
            splitter = candidate;
    }
    QVERIFY(splitter);
    QSignalSpy changed(widget, &WidgetFile::verticalSplitterChanged);
    // In a QSplitter, handle(i) is the one in front of widget i, here the upper edge of the pane.
    QSplitterHandle *handle = splitter->handle(splitter->indexOf(panes.at(0)->widget()));
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // The move event is built by hand so that it states the left button as held. It goes 40 pixels
    // up, which enlarges the pane.
    QMouseEvent move(QEvent::MouseMove, start - QPoint(0, 40), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(0, 40));
    // One drag may be signalled more than once, so the count has no upper limit.
    QVERIFY(changed.count() >= 1);
    // Opening and closing panes moves nothing by hand.
    changed.clear();
    widget->closeCurrentPane();
    widget->openPane(panes.at(1));
    QCOMPARE(changed.count(), 0);
}

void TestWidgetFile::consoleFollowsTheEnd()
{
    WidgetFile *widget = create();
    auto *console = qobject_cast<WidgetConsole *>(widget->panes().at(0)->object());
    QVERIFY(console);
    auto *output = qobject_cast<QPlainTextEdit *>(console->widget());
    QVERIFY(output->isReadOnly());
    widget->resize(600, 600);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    widget->openPane(console);
    // The pane gets its height from a later layout, and the scroll range depends on that height.
    QTRY_VERIFY(output->height() > 50);
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    QScrollBar *bar = output->verticalScrollBar();
    console->setOutput(text);
    // Without a scroll range the next check would mean nothing, as value and maximum would both be
    // 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // setOutput takes the whole output so far, not the new part, so the text is passed again with
    // its addition.
    console->setOutput(text + QStringLiteral("more\nand more\n"));
    QCOMPARE(bar->value(), bar->maximum());

    // Scrolled up by the user: the view does not jump to the end.
    bar->setValue(10);
    // The output doubles to 400 lines. The bar was moved away from the end just before, so it must
    // not follow.
    console->setOutput(text + text);
    QVERIFY(bar->value() < bar->maximum());
}

void TestWidgetFile::failedSaveIsReported()
{
    QTemporaryDir folder;
    const QString name = folder.filePath("gone.tex");
    writeFile(name, "text\n");
    WidgetFile *widget = create();
    widget->open(name);
    // The edit marks the document as modified, so there is something to lose when the save fails.
    widget->widgetTextEdit()->textCursor().insertText("edited ");
    QVERIFY(widget->file()->isModified());
    QVERIFY(folder.remove()); // the folder disappears under the document

    QString shown;
    acceptNextBox(&shown);
    widget->save();
    // The message starts with a fixed line, and the length check after it makes sure that more
    // text follows.
    QVERIFY2(shown.startsWith(QStringLiteral("Le fichier n'a pas été sauvegardé.\n")),
             qPrintable(shown));
    QVERIFY(shown.length() > QStringLiteral("Le fichier n'a pas été sauvegardé.\n").length());
    // After a failed save the document still counts as modified, so the edit is not taken for
    // stored.
    QVERIFY(widget->file()->isModified());
}

void TestWidgetFile::failedSaveBuildsNothing()
{
    QTemporaryDir folder;
    const QString name = folder.filePath("latin.tex");
    // The directive selects the encoding the file is saved in, which is what makes the euro sign
    // fail below.
    writeFile(name, "%!TEX encoding = ISO-8859-1\ntext\n");
    WidgetFile *widget = create();
    widget->open(name);
    // The euro sign has no place in Latin-1: the save fails, and the old text is not built.
    widget->widgetTextEdit()->textCursor().insertText(QString(QChar(0x20ac)));
    QSignalSpy started(widget->file()->getBuilder(), &Builder::started);
    int boxes = 0;
    // Both ways to start a build are tried, build() in the first pass and bibtex() in the second.
    // Each must show its box and stop before the builder starts.
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, this, [&boxes] {
            // A missing box is no failure inside the timer; it shows up afterwards as a count
            // other than 2.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                box->accept();
            }
        });
        if (i == 0)
            widget->build(QStringLiteral("pdflatex %1"));
        else
            widget->bibtex();
    }
    QCOMPARE(boxes, 2);
    QCOMPARE(started.count(), 0);
}

void TestWidgetFile::failedReloadIsReported()
{
    QTemporaryDir folder;
    const QString name = folder.filePath("a.tex");
    writeFile(name, "text\n");
    WidgetFile *widget = create();
    widget->open(name);
    QVERIFY(QFile::remove(name));
    // The name still exists but can no longer be read as a file, so the reload has to fail.
    QVERIFY(QDir(folder.path()).mkdir("a.tex")); // a folder now stands under the name
    QString shown;
    acceptNextBox(&shown);
    widget->reload();
    QVERIFY(!shown.isEmpty());
    // The editor keeps the text it had before the failed reload. It is trimmed because the file
    // ended with a line break.
    QCOMPARE(widget->widgetTextEdit()->toPlainText().trimmed(), QStringLiteral("text"));
}

void TestWidgetFile::findBarOpensAndCloses()
{
    WidgetFile *widget = create();
    widget->widgetTextEdit()->setPlainText("alpha beta gamma");
    QTextCursor cursor = widget->widgetTextEdit()->textCursor();
    // In "alpha beta gamma" the word beta takes positions 6 to 9, so anchoring at 6 and moving to
    // 10 selects it. The opened bar takes this selection as its search text.
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    widget->widgetTextEdit()->setTextCursor(cursor);
    widget->openFindReplaceWidget();
    WidgetFindReplace *bar = widget->widgetFindReplace();
    // Equal minimum and maximum heights fix the bar at 110 pixels. Closing must set both back to
    // 0, or the bar would keep some space.
    QCOMPARE(bar->minimumHeight(), 110);
    QCOMPARE(bar->maximumHeight(), 110);
    auto *find = bar->findChild<QLineEdit *>(QStringLiteral("lineEditFind"));
    QVERIFY(find);
    QCOMPARE(find->text(), QStringLiteral("beta"));
    bar->closeButton()->click();
    QCOMPARE(bar->maximumHeight(), 0);
    QCOMPARE(bar->minimumHeight(), 0);
}

QTEST_MAIN(TestWidgetFile)
#include "tst_widgetfile.moc"

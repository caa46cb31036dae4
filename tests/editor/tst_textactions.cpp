/*
 * Checks how links in a LaTeX editor are found, underlined on hover and followed with Ctrl+click,
 * and how dropped images and text are inserted. The fixture text is written to a temporary folder
 * and opened in a real window; cursorAt turns a piece of that text into a cursor, pointOf turns
 * the cursor into a pixel, and ctrlClick sends the mouse event there. Some tests skip the mouse
 * and call AbstractTextAction directly. The helpers work on the document in _main, so they are
 * usable only once init has opened it. The singletons are set up once and shared by the whole run.
 */
#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <app/widgettab.h>
#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/abstracttextaction.h>
#include <editor/widgettextedit.h>
#include <macros/macroengine.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>
#include <support/mainwindowfixture.h>
#include <support/testfiles.h>

#include <QAction>
#include <QImage>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "pdf/latexfixture.h"

#include <memory>

namespace {
// Tests find their places in this text by searching for substrings, so an edit here can shift
// which match they get. The second \label{sec:intro} is a deliberate duplicate: it lets jumps
// prove that the first label wins. \only is followed by a newline at its use but by a brace in its
// \renewcommand, so searching for "\only\n" skips the definition.
const char MainText[] =
    "\\documentclass{article}\n"
    "\\newcommand{\\vect}[1]{#1}\n"
    "\\renewcommand{\\only}{x}\n"
    "\\begin{document}\n"
    "\\section{Intro}\\label{sec:intro}\n"
    "See \\ref{sec:intro}, \\ref{sec:a.b+c}, \\ref{spaced} and \\ref{missing}.\n"
    "\\label{sec:a.b+c} \\label  {spaced} \\label{ spaced}\n"
    "\\label{sec:intro}\n"
    "\\cite{knuth} \\cite{lamport,knuth-b, k2} \\cite{late}\n"
    "\\vect{x} \\only\n"
    "\\input{chap} \\input{newchap} \\input{other.tex} \\input{noext} \\input{part}\n"
    "\\bibliography{refs}\n"
    "\\end{document}\n";
} // namespace

// QtTest runs the private slots in the order of declaration. A slot with a matching _data slot
// runs once per row of that table, and init and cleanup surround each row, so no row sees the
// tabs, caret or text left by the one before.
class TestTextActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registryOrder();
    void escapeRegExp_data();
    void escapeRegExp();
    void findLink_data();
    void findLink();
    void hoverUnderlinesTheLink();
    void jumps_data();
    void jumps();
    void shiftJumpsInTheSplitEditor();
    void citeOpensTheBibliography_data();
    void citeOpensTheBibliography();
    void inputOpensAnExistingFile_data();
    void inputOpensAnExistingFile();
    void inputCreatesALinkedDocument_data();
    void inputCreatesALinkedDocument();
    void inputShowsTheDocumentItCreated();
    void inputChildShowsTheMastersPdf();
    void drops();

private:
    // Builds an absolute path inside the temporary folder. The file need not exist, which the
    // tests for created documents rely on.
    QString path(const QString &name) const { return _dir->filePath(name); }
    // A cursor on the character at `offset` in the `occurrence`-th match of `text`.
    QTextCursor cursorAt(const QString &text, int offset = 0, int occurrence = 1) const;
    QPoint pointOf(const QTextCursor &cursor) const;
    void ctrlClick(const QTextCursor &cursor, Qt::KeyboardModifiers extra = Qt::NoModifier);
    WidgetTextEdit *editor() const { return _main->widgetTextEdit(); }

    // Declared before _window, so that on destruction the window goes first and its files are
    // still there while it does.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<MainWindow> _window;
    // Not owned here. editor() dereferences it without a check, so the helpers must not be used
    // before init has set it or after cleanup has reset it.
    WidgetFile *_main = nullptr;
};

void TestTextActions::initTestCase()
{
    // The settings are written before the singletons are initialised, so that any of them reading
    // a setting in init finds these values and not those of an earlier run.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
}

void TestTextActions::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its files; by
    // then cleanup has already closed the window that used them.
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    writeFile(path("main.tex"), MainText);
    writeFile(path("chap.tex"), "Chapter.\n");
    writeFile(path("noext"), "No extension.\n");
    // A folder with the name of an included file.
    QVERIFY(QDir().mkpath(path("part")));
    writeFile(path("part.tex"), "Part.\n");
    // The two entries differ in where the comma stands: "{knuth," is on one line, while the comma
    // for late opens the next line. citeOpensTheBibliography expects a selection for the first and
    // none for the second.
    writeFile(path("refs.bib"), "@book{knuth,\n  title={The TeXbook}}\n"
                                "@book{late\n, title={Late comma}}\n");
    _window = std::make_unique<MainWindow>();
    _window->resize(1200, 900);
    _window->show();
    QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    _window->open(path("main.tex"));
    _main = FileManager::Instance.currentWidgetFile();
    QVERIFY(_main);
    QCOMPARE(_main->file()->getFilename(), path("main.tex"));
    QCoreApplication::processEvents();
}

void TestTextActions::cleanup()
{
    closeWindow(_window);
    _main = nullptr;
}

// Searches the plain text, whose indexes equal document positions because each line end counts as
// one character. Starting at index + 1 moves on to the next match: for "\label{sec:intro}"
// occurrence 1 is the one after \section and occurrence 2 the one on its own line. An occurrence
// of 0 leaves index at -1 and aborts the run through qFatal, as does a text that is not found.
QTextCursor TestTextActions::cursorAt(const QString &text, int offset, int occurrence) const
{
    const QString all = editor()->toPlainText();
    int index = -1;
    for (int i = 0; i < occurrence; ++i)
        index = all.indexOf(text, index + 1);
    if (index == -1)
        qFatal("fixture text not found");
    QTextCursor cursor(editor()->document());
    cursor.setPosition(index + offset);
    return cursor;
}

// cursorRect answers in viewport coordinates, which is why the events in these tests are sent to
// the viewport and not to the editor. The point depends on the current scroll position, so take it
// after any scrolling.
QPoint TestTextActions::pointOf(const QTextCursor &cursor) const
{
    // Just right of the caret position, so the position under the point is the cursor's.
    const QRect rect = editor()->cursorRect(cursor);
    return QPoint(rect.left() + 2, rect.center().y());
}

void TestTextActions::ctrlClick(const QTextCursor &cursor, Qt::KeyboardModifiers extra)
{
    // This scrolls to the editor's own caret, not to the cursor passed in, so the place to click
    // must be in view already; the short text in a window 900 pixels high provides for that.
    // pointOf runs afterwards and so measures the final scroll position.
    editor()->ensureCursorVisible();
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::ControlModifier | extra,
                      pointOf(cursor));
    // Lets the tab bar's deferred report of the current tab arrive.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void TestTextActions::registryOrder()
{
    QStringList names;
    // className() gives the name of the most derived class that has Q_OBJECT, so an action class
    // without that macro would show up here under its base's name. The comparison covers order as
    // well as content: adding, removing or moving an action means changing this list.
    for (const AbstractTextAction *action : qAsConst(AbstractTextAction::Actions))
        names << action->metaObject()->className();
    QCOMPARE(names, QStringList({"CustomCommandTextAction", "RefLinkTextAction",
                                 "CiteLinkTextAction", "InputTextAction"}));
}

void TestTextActions::escapeRegExp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "sec:intro"
                           << "sec:intro";
    QTest::newRow("dot plus hyphen") << "a.b+c-d"
                                     << "a\\.b\\+c\\-d";
    // Sixteen characters go in and thirty-two come out, since each one gets a backslash of its
    // own, the backslash included.
    QTest::newRow("every special character") << "-[]/{}()*+?.\\^$|"
                                             << "\\-\\[\\]\\/\\{\\}\\(\\)\\*\\+\\?\\.\\\\\\^\\$\\|";
}

void TestTextActions::escapeRegExp()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(AbstractTextAction::escapeRegExp(text), escaped);
    QRegExp literal(escaped, Qt::CaseSensitive);
    // The leading "x" puts the expected match at index 1, so a pattern that matches empty text at
    // index 0 fails. With "a.b+c-d" the match must also be 7 characters long, which shows that the
    // escaped characters stand for themselves.
    QCOMPARE(literal.indexIn("x" + text + "y"), 1);
    QCOMPARE(literal.matchedLength(), text.length());
}

void TestTextActions::findLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("link");
    QTest::newRow("ref command name") << "\\ref{sec:intro}" << 1 << 1 << "sec:intro";
    QTest::newRow("ref key") << "\\ref{sec:intro}" << 8 << 1 << "sec:intro";
    QTest::newRow("ref key with pattern characters") << "\\ref{sec:a.b+c}" << 6 << 1 << "sec:a.b+c";
    // An empty link column means that findLink must return a null cursor, not merely one without a
    // selection.
    QTest::newRow("label is no link") << "\\label{sec:intro}" << 8 << 1 << "";
    QTest::newRow("single cite key") << "\\cite{knuth}" << 7 << 1 << "knuth";
    QTest::newRow("one of several keys") << "lamport" << 2 << 1 << "lamport";
    // Offsets count from the start of the searched text: in "knuth-b" the h is 4, the hyphen 5 and
    // the b 6. A hyphen ends a key here, so offset 6 gives "b" and offset 4 gives "knuth", never
    // the whole "knuth-b".
    QTest::newRow("key cut at a hyphen") << "knuth-b" << 6 << 1 << "b";
    QTest::newRow("comma picks the key after it") << ",knuth-b" << 0 << 1 << "knuth";
    QTest::newRow("last letter of a key") << "knuth-b" << 4 << 1 << "knuth";
    QTest::newRow("space before a key picks that key") << ", k2" << 1 << 1 << "k2";
    QTest::newRow("input argument") << "\\input{chap}" << 8 << 1 << "chap";
    QTest::newRow("new command") << "\\vect{x}" << 2 << 1 << "\\vect";
    QTest::newRow("renewed command is underlined") << "\\only\n" << 3 << 1 << "\\only";
    QTest::newRow("unknown command") << "\\section{Intro}" << 3 << 1 << "";
    QTest::newRow("plain text") << "See " << 1 << 1 << "";
    QTest::newRow("text argument") << "\\section{Intro}" << 10 << 1 << "";
}

void TestTextActions::findLink()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, occurrence);
    QFETCH(QString, link);
    const QTextCursor found =
        AbstractTextAction::findLink(cursorAt(text, offset, occurrence), _main);
    QCOMPARE(found.isNull(), link.isEmpty());
    if (!link.isEmpty())
        QCOMPARE(found.selectedText(), link);
}

void TestTextActions::hoverUnderlinesTheLink()
{
    const QTextCursor key = cursorAt("\\ref{sec:intro}", 7);
    editor()->ensureCursorVisible();
    // The event is built by hand because it must carry Ctrl without a pressed button. sendEvent
    // delivers it at once, so the selections and the pointer shape can be read on the next line
    // without running the event loop.
    QMouseEvent hover(QEvent::MouseMove, pointOf(key), Qt::NoButton, Qt::NoButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(editor()->viewport(), &hover);
    const QList<QTextEdit::ExtraSelection> layer = editor()->getExtraSelections(8);
    QCOMPARE(layer.size(), 1);
    QCOMPARE(layer.first().cursor.selectedText(), QString("sec:intro"));
    QCOMPARE(layer.first().format.underlineStyle(), QTextCharFormat::SingleUnderline);
    QCOMPARE(layer.first().format.underlineColor(),
             ConfigManager::Instance.getTextCharFormat("normal").foreground().color());
    QCOMPARE(editor()->viewport()->cursor().shape(), Qt::PointingHandCursor);

    QMouseEvent plain(QEvent::MouseMove, pointOf(key), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor()->viewport(), &plain);
    QVERIFY(editor()->getExtraSelections(8).isEmpty());
    QCOMPARE(editor()->viewport()->cursor().shape(), Qt::IBeamCursor);

    // Ctrl over text that is no link removes the underline too.
    QApplication::sendEvent(editor()->viewport(), &hover);
    // The Ctrl hover was sent again just before this because the plain move had already emptied
    // layer 8; without it the last check would pass even if this event did nothing.
    QMouseEvent noLink(QEvent::MouseMove, pointOf(cursorAt("See ", 1)), Qt::NoButton, Qt::NoButton,
                       Qt::ControlModifier);
    QApplication::sendEvent(editor()->viewport(), &noLink);
    QVERIFY(editor()->getExtraSelections(8).isEmpty());
}

void TestTextActions::jumps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("targetOccurrence");
    QTest::newRow("ref to the first label") << "\\ref{sec:intro}" << 7 << "\\label{sec:intro}" << 1;
    QTest::newRow("ref key matched literally")
        << "\\ref{sec:a.b+c}" << 7 << "\\label{sec:a.b+c}" << 1;
    QTest::newRow("spaces before the brace") << "\\ref{spaced}" << 7 << "\\label  {spaced}" << 1;
    QTest::newRow("new command to its definition")
        << "\\vect{x}" << 2 << "\\newcommand{\\vect}" << 1;
    // Occurrence 0 is only a filler: jumps returns on an empty target before it would pass the
    // value to cursorAt, which aborts on 0.
    QTest::newRow("missing label goes nowhere") << "\\ref{missing}" << 7 << "" << 0;
    QTest::newRow("renewed command goes nowhere") << "\\only\n" << 2 << "" << 0;
}

void TestTextActions::jumps()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, target);
    QFETCH(int, targetOccurrence);
    // Putting the caret at position 0 first makes sure that the position checked later comes from
    // the click.
    QTextCursor start(editor()->document());
    editor()->setTextCursor(start);
    const QTextCursor link = cursorAt(text, offset);
    // The rows that go nowhere must still be recognised as links. So \ref{missing} and \only show
    // that finding a link and following it are separate steps, and that the second may fail after
    // the first has succeeded.
    QVERIFY(!AbstractTextAction::findLink(link, _main).isNull());
    ctrlClick(link);
    const QTextCursor cursor = editor()->textCursor();
    if (target.isEmpty()) {
        // Nothing followed: the click is an ordinary click and only moves the caret.
        QVERIFY(!cursor.hasSelection());
        QCOMPARE(cursor.position(), link.position());
        return;
    }
    const QTextCursor expected = cursorAt(target, 0, targetOccurrence);
    // Both checks are needed: "\label{sec:intro}" occurs twice with the same text, and only the
    // start position tells the first from the second.
    QCOMPARE(cursor.selectionStart(), expected.position());
    QCOMPARE(cursor.selectedText(), target);
}

void TestTextActions::shiftJumpsInTheSplitEditor()
{
    QAction *split = _window->actionByRole("splitEditor");
    QVERIFY(split);
    QVERIFY(!split->isChecked());
    const int before = editor()->textCursor().position();
    ctrlClick(cursorAt("\\ref{sec:intro}", 7), Qt::ShiftModifier);
    QVERIFY(split->isChecked());
    QCOMPARE(_main->widgetTextEdit2()->textCursor().selectedText(), QString("\\label{sec:intro}"));
    // The caret of the main editor stays put, so a Shift+Ctrl click neither moves it nor extends a
    // selection from it.
    QCOMPARE(editor()->textCursor().position(), before);
}

void TestTextActions::citeOpensTheBibliography_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("selected");
    // The selection takes in the brace and the comma around the key, so a longer key that merely
    // begins with the same letters does not match.
    QTest::newRow("entry selected") << "\\cite{knuth}" << 7 << "{knuth,";
    QTest::newRow("comma on the next line opens without selection") << "\\cite{late}" << 7 << "";
}

void TestTextActions::citeOpensTheBibliography()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, selected);
    ctrlClick(cursorAt(text, offset), Qt::ShiftModifier);
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    QVERIFY(current != _main);
    QCOMPARE(current->file()->getFilename(), path("refs.bib"));
    QCOMPARE(current->widgetTextEdit()->textCursor().selectedText(), selected);
    // Shift plays no part here.
    QVERIFY(!_window->actionByRole("splitEditor")->isChecked());

    // A key that no bibliography file defines opens nothing.
    _window->open(path("main.tex"));
    QCoreApplication::processEvents();
    // Opening main.tex again must bring back the same WidgetFile and not make a second one; the
    // cursors built from here on belong to that document.
    QCOMPARE(FileManager::Instance.currentWidgetFile(), _main);
    const QTextCursor unknown = cursorAt("k2", 1);
    // trigger returns false when nothing was followed. It is called directly to get at this
    // result, which a mouse click would not show.
    QVERIFY(!AbstractTextAction::trigger(unknown, _main, Qt::ControlModifier));
    QCOMPARE(FileManager::Instance.currentWidgetFile(), _main);
}

void TestTextActions::inputOpensAnExistingFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("name with .tex added") << "\\input{chap}"
                                          << "chap.tex";
    QTest::newRow("name as it stands first") << "\\input{noext}"
                                             << "noext";
    QTest::newRow("a folder of that name is no file") << "\\input{part}"
                                                      << "part.tex";
}

void TestTextActions::inputOpensAnExistingFile()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    // "\input{" is 7 characters long, so offset 8 lies on the second letter of the argument.
    ctrlClick(cursorAt(text, 8));
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    QVERIFY(current != _main);
    QCOMPARE(current->file()->getFilename(), path(opened));
    // An unmodified document tells a file read from disk from one newly created, which
    // inputCreatesALinkedDocument expects to be modified.
    QVERIFY(!current->file()->isModified());
}

void TestTextActions::inputCreatesALinkedDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("created");
    QTest::newRow("missing name gets .tex") << "\\input{newchap}"
                                            << "newchap.tex";
    QTest::newRow("no second .tex") << "\\input{other.tex}"
                                    << "other.tex";
}

void TestTextActions::inputCreatesALinkedDocument()
{
    QFETCH(QString, text);
    QFETCH(QString, created);
    const int tabs = _window->widgetTab()->count();
    // filenameChanged is overloaded, so QOverload has to name the signature for each spy. Both
    // spies must exist before the click, because a spy records only what is emitted after its
    // construction.
    QSignalSpy renamed(&FileManager::Instance,
                       QOverload<WidgetFile *, QString>::of(&FileManager::filenameChanged));
    QSignalSpy titled(&FileManager::Instance,
                      QOverload<QString>::of(&FileManager::filenameChanged));
    ctrlClick(cursorAt(text, 8));
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    QVERIFY(current != _main);
    QCOMPARE(_window->widgetTab()->count(), tabs + 1);
    QCOMPARE(current->file()->getFilename(), path(created));
    QVERIFY(current->file()->isModified());
    // The new document lives only in the editor: it has a file name and counts as modified, but
    // nothing has been written to the folder yet.
    QVERIFY(!QFile::exists(path(created)));
    QCOMPARE(current->masterWidgetFile(), _main);
    QVERIFY(_main->file()->getChildren().contains(current->file()));
    QCOMPARE(current->widgetTextEdit()->document()->firstBlock().text(),
             QString("%!TEX root = main.tex"));
    QVERIFY(!renamed.isEmpty());
    // last() is used since the signal may be emitted more than once while the document is set up;
    // only the final name has to be right.
    QCOMPARE(renamed.last().at(0).value<WidgetFile *>(), current);
    QCOMPARE(renamed.last().at(1).toString(), path(created));
    QVERIFY(!titled.isEmpty());
    QCOMPARE(titled.last().at(0).toString(), path(created));
}

// Two unsaved documents of one path would overwrite each other's text when saved.
void TestTextActions::inputShowsTheDocumentItCreated()
{
    const int tabs = _window->widgetTab()->count();
    const int documents = FileManager::Instance.widgetFiles().count();
    const QTextCursor link = cursorAt("\\input{newchap}", 8);
    QVERIFY(AbstractTextAction::trigger(link, _main, Qt::ControlModifier));
    QCoreApplication::processEvents();
    WidgetFile *created = FileManager::Instance.currentWidgetFile();
    QVERIFY(created != _main);
    QCOMPARE(created->file()->getFilename(), path("newchap.tex"));
    _window->widgetTab()->setCurrentIndex(_window->widgetTab()->indexOf(path("main.tex")));
    QCoreApplication::processEvents();
    QCOMPARE(FileManager::Instance.currentWidgetFile(), _main);

    QVERIFY(AbstractTextAction::trigger(link, _main, Qt::ControlModifier));
    QCoreApplication::processEvents();
    QCOMPARE(_window->widgetTab()->count(), tabs + 1);
    // Documents are counted as well as tabs, so a second document that got no tab of its own would
    // still be noticed.
    QCOMPARE(FileManager::Instance.widgetFiles().count(), documents + 1);
    QCOMPARE(FileManager::Instance.currentWidgetFile(), created);
    QVERIFY(created->file()->isModified());
}

// The created child compiles its master: its PDF view shows the master's PDF at once and after
// a build started from it, as when both are opened from disk.
void TestTextActions::inputChildShowsTheMastersPdf()
{
    QVERIFY(writeFile(path("book.tex"), "\\documentclass{article}\n\\begin{document}\nBook.\n"
                                        "\\input{newpart}\n\\end{document}\n"));
    // The part has to exist while the fixture compiles, as LaTeX stops with an error on an \input
    // it cannot find. It is removed afterwards so that the click creates the document instead of
    // opening it.
    QVERIFY(writeFile(path("newpart.tex"), "Old part.\n"));
    QVERIFY(compileFixture(_dir->path(), QStringLiteral("book.tex")));
    QVERIFY(QFile::remove(path("newpart.tex")));
    _window->open(path("book.tex"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // From here on the helpers must search and click in book.tex, so _main is moved to it.
    _main = FileManager::Instance.currentWidgetFile();
    QCOMPARE(_main->file()->getFilename(), path("book.tex"));
    ctrlClick(cursorAt("\\input{newpart}", 8));
    WidgetFile *part = FileManager::Instance.currentWidgetFile();
    QCOMPARE(part->file()->getFilename(), path("newpart.tex"));
    QCOMPARE(part->masterWidgetFile(), _main);
    QCOMPARE(part->file()->getRootFilename(), path("book.tex"));
    WidgetPdfDocument *view = part->widgetPdfViewer()->widgetPdfDocument();
    QVERIFY(!view->pageImage(0).isNull());

    // With the old PDF deleted and the view seen to be empty, a page image at the end can only
    // come from the new build.
    QVERIFY(QFile::remove(path("book.pdf")));
    view->updatePdf();
    QVERIFY(view->pageImage(0).isNull());
    // The text goes at the end so that the root line, which links the part to its master, stays
    // first. textCursor() returns a copy, but inserting through it still changes the document.
    part->widgetTextEdit()->moveCursor(QTextCursor::End);
    part->widgetTextEdit()->textCursor().insertText(QStringLiteral("\nNew part.\n"));
    QSignalSpy success(part->file()->getBuilder(), &Builder::success);
    // Triggering a real action, rather than calling the slot, gives the slot a sender whose text
    // is PdfLatex.
    QAction compile(QStringLiteral("PdfLatex"), nullptr);
    connect(&compile, &QAction::triggered, &FileManager::Instance, &FileManager::builTex);
    compile.trigger();
    // wait() reports only a signal that arrives while it is waiting. If the build has already
    // succeeded by then, it returns false after the full 60 seconds and the count decides.
    QVERIFY(success.wait(60000) || success.count() == 1);
    QVERIFY(QFileInfo::exists(path("book.pdf")));
    // The build was started from the part, yet only the master may yield a PDF; a newpart.pdf
    // would mean that the child had been compiled by itself.
    QVERIFY(!QFileInfo::exists(path("newpart.pdf")));
    QVERIFY(!view->pageImage(0).isNull());
}

void TestTextActions::drops()
{
    // The size comes back in the expected text: an image of 8 by 6 pixels gives "bb=0 0 8 6".
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path("img.png")));
    // Taken once and used for both drops. It stays valid because the image line goes in below the
    // first line, so the start of the document does not move.
    const QPoint point = pointOf(cursorAt("\\documentclass", 0));
    // A QVERIFY that fails in here returns from the lambda only; the failure is recorded and the
    // test goes on with the next statement.
    const auto drop = [this, point](const QMimeData *data) {
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor()->viewport(), &drop);
    };

    // A dropped image goes through the document list into the current document, and the
    // path that a file manager offers as text too is not inserted.
    QMimeData images;
    images.setUrls({QUrl::fromLocalFile(path("img.png"))});
    images.setText(path("img.png"));
    drop(&images);
    QCOMPARE(editor()->document()->findBlockByNumber(1).text(),
             QString("\\includegraphics[width=10cm, bb=0 0 8 6]{img.png}"));
    QVERIFY(!editor()->toPlainText().contains(path("img.png")));

    // Text without URLs is inserted where it is dropped.
    QMimeData text;
    text.setText("DROPPED");
    drop(&text);
    QVERIFY(editor()->toPlainText().startsWith("DROPPED\\documentclass"));
}

// The class with Q_OBJECT is defined in this source file, so the code that moc generates for it
// must be included after the class; without it the test does not link.
QTEST_MAIN(TestTextActions)
#include "tst_textactions.moc"

// Preloaded into the real program by tst_startup and tst_endtoend: drives its main window the way
// a user would (typing, choosing tabs and menu entries, answering the save prompts, closing) and
// reports what it saw as JSON.
// VELLUMORA_DRIVER_MODE selects the scenario, VELLUMORA_DRIVER_REPORT names the report file.
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <app/widgetstatusbar.h>
#include <app/widgettab.h>
#include <document/builder.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <pdf/pdflayout.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegExp>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTimer>
#include <QtTest/QTest>

#include <poppler-qt5.h>

#include <functional>
#include <memory>

namespace {
QString reportPath()
{
    return qEnvironmentVariable("VELLUMORA_DRIVER_REPORT");
}

void writeReport(const QJsonObject &report)
{
    QFile file(reportPath() + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(report).toJson());
    file.close();
    QFile::remove(reportPath());
    file.rename(reportPath());
}

MainWindow *findWindow()
{
    const QList<QWidget *> widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *window = qobject_cast<MainWindow *>(widget)) {
            if (window->isVisible())
                return window;
        }
    }
    return nullptr;
}

// Calls `then` once the window shows `tabs` tabs (any number when -1).
void whenReady(int tabs, std::function<void(MainWindow *)> then)
{
    QTimer::singleShot(50, qApp, [tabs, then] {
        MainWindow *window = findWindow();
        if (!window || (tabs >= 0 && window->widgetTab()->count() != tabs)) {
            whenReady(tabs, then);
            return;
        }
        // Let the tab bar's deferred report of the current tab arrive first.
        QTimer::singleShot(100, window, [window, then] { then(window); });
    });
}

QJsonArray tabsOf(MainWindow *window)
{
    QJsonArray tabs;
    for (int i = 0; i < window->widgetTab()->count(); ++i) {
        WidgetFile *document = window->widgetTab()->widgetFile(i);
        WidgetPdfDocument *pdf = document->widgetPdfViewer()->widgetPdfDocument();
        tabs.append(QJsonObject{
            {"file", document->file()->getFilename()},
            {"name", window->widgetTab()->tabText(i)},
            {"cursor", document->widgetTextEdit()->textCursor().position()},
            {"offsetX", pdf->getOffset().x()},
            {"offsetY", pdf->getOffset().y()},
            {"zoom", pdf->getZoom()},
            {"modified", document->file()->isModified()},
        });
    }
    return tabs;
}

QJsonObject stateOf(MainWindow *window)
{
    return QJsonObject{{"tabs", tabsOf(window)},
                       {"current", window->widgetTab()->currentIndex()},
                       {"title", window->windowTitle()},
                       {"visible", window->isVisible()}};
}

// Answers every save prompt with `answers` in turn (the last one repeats) and records it.
void answerPrompts(QList<QMessageBox::StandardButton> answers, QJsonArray *seen)
{
    QTimer::singleShot(20, qApp, [answers, seen]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            seen->append(QJsonObject{{"text", box->text()},
                                     {"yes", box->button(QMessageBox::Yes)->text()},
                                     {"no", box->button(QMessageBox::No)->text()},
                                     {"cancel", box->button(QMessageBox::Cancel)->text()}});
            const QMessageBox::StandardButton answer =
                answers.count() > 1 ? answers.takeFirst() : answers.first();
            box->button(answer)->click();
        }
        answerPrompts(answers, seen);
    });
}

// Closes the window answering "No" to every prompt, and writes the report with the prompts seen
// and whether the window closed.
void closeAnsweringNo(MainWindow *window, QJsonObject report)
{
    auto *prompts = new QJsonArray;
    answerPrompts({QMessageBox::No}, prompts);
    window->close();
    report.insert("visibleAfterClose", window->isVisible());
    report.insert("prompts", *prompts);
    writeReport(report);
}

// Types into each named document at a position of its own, sets its PDF view, adds an unnamed
// document with text, selects the second tab and closes with "Ne pas sauvegarder".
void edit(MainWindow *window)
{
    QJsonArray expected;
    for (int i = 0; i < window->widgetTab()->count(); ++i) {
        WidgetFile *document = window->widgetTab()->widgetFile(i);
        WidgetTextEdit *editor = document->widgetTextEdit();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(5 + 7 * i);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor, QStringLiteral("xy"));
        WidgetPdfDocument *pdf = document->widgetPdfViewer()->widgetPdfDocument();
        pdf->setOffset(QPoint(3 * i, 100 * (i + 1)));
        pdf->setZoom(1.0 + 0.25 * i);
    }
    WidgetFile *unnamed = window->newFile();
    QTest::keyClicks(unnamed->widgetTextEdit(), QStringLiteral("unnamed text"));
    window->widgetTab()->setCurrentIndex(1);
    QTimer::singleShot(100, window, [window] { closeAnsweringNo(window, stateOf(window)); });
}

// Modifies the second document and cancels its prompt while the window closes.
void cancel(MainWindow *window)
{
    window->widgetTab()->widgetFile(1)->widgetTextEdit()->insertPlainText(QStringLiteral("x"));
    auto *seen = new QJsonArray;
    answerPrompts({QMessageBox::Cancel}, seen);
    window->close();
    QJsonObject report = stateOf(window);
    report.insert("prompts", *seen);
    writeReport(report);
    // Leave without closing the window again, so nothing writes the session afterwards.
    QCoreApplication::exit(0);
}

// Reports the window's state, and the message boxes seen when given, until the test asks the
// program to quit.
void watch(MainWindow *window, const QJsonArray *prompts = nullptr)
{
    QJsonObject report = stateOf(window);
    if (prompts)
        report.insert("prompts", *prompts);
    writeReport(report);
    if (QFile::exists(reportPath() + QStringLiteral(".quit"))) {
        window->close();
        return;
    }
    QTimer::singleShot(100, window, [window, prompts] { watch(window, prompts); });
}

// Answers every message box that shows up, after writing down its title and text: a question
// is given its accepting button (loading an autosave copy), any other box is closed.
void acceptPrompts(QJsonArray *seen)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen->append(QJsonObject{{"title", box->windowTitle()}, {"text", box->text()}});
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                button->click();
                return;
            }
        }
        box->close();
    });
    timer->start(100);
}

// Counts the queued calls that reach an object: the SyncTeX answers come to the PDF view so.
class QueuedCallCounter : public QObject
{
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

// Closes every modal box that shows up, after writing down its title and text.
void refusePrompts(QJsonArray *seen)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto *box = qobject_cast<QMessageBox *>(modal);
        seen->append(
            QJsonObject{{"title", modal->windowTitle()}, {"text", box ? box->text() : QString()}});
        modal->close();
    });
    timer->start(100);
}

QJsonArray jsonRect(const QRectF &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QJsonArray jsonPoint(const QPoint &point)
{
    return {point.x(), point.y()};
}

// Opens a menu of the menu bar and clicks one of its entries with the mouse.
QJsonObject chooseFromMenu(MainWindow *window, const QString &menuName, QAction *action)
{
    auto *menu = window->findChild<QMenu *>(menuName);
    QJsonObject seen{{"action", action ? action->objectName() : QString()},
                     {"text", action ? action->text() : QString()},
                     {"shortcut", action ? action->shortcut().toString() : QString()},
                     {"menu", menu ? menu->title() : QString()},
                     {"inMenu", menu && action && menu->actions().contains(action)},
                     {"enabled", action && action->isEnabled()}};
    if (!seen.value("inMenu").toBool())
        return seen;
    int triggered = 0;
    const QMetaObject::Connection counting =
        QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    QMenuBar *bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menu->menuAction()).center());
    seen.insert("menuOpened", QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000));
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    seen.insert("menuClosed", QTest::qWaitFor([menu] { return !menu->isVisible(); }, 10000));
    QObject::disconnect(counting);
    seen.insert("triggered", triggered);
    return seen;
}

// How a build started from the "Compiler" menu's default command ended.
struct MenuBuild
{
    QJsonObject compile; // what the menu showed and did
    bool finished = false;
    bool succeeded = false;
    bool failed = false;
    int pdfChanges = 0;
};

// Starts the default command from the menu with the mouse and waits for the builder to end
// (with a new PDF as well when pdfToo).
MenuBuild buildFromMenu(MainWindow *window, Builder *builder, bool pdfToo)
{
    MenuBuild build;
    QObject context;
    QObject::connect(builder, &Builder::success, &context, [&build] { build.succeeded = true; });
    QObject::connect(builder, &Builder::error, &context, [&build] { build.failed = true; });
    QObject::connect(builder, &Builder::pdfChanged, &context, [&build] { ++build.pdfChanges; });
    build.compile =
        chooseFromMenu(window, QStringLiteral("menuBuild"),
                       window->findChild<QAction *>(QStringLiteral("actionDefaultCommandLatex")));
    build.finished = QTest::qWaitFor(
        [&] { return (build.succeeded && (!pdfToo || build.pdfChanges > 0)) || build.failed; },
        120000);
    return build;
}

// The block of the editor whose text contains word, -1 when none does.
int blockWith(WidgetTextEdit *editor, const QString &word)
{
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(word, Qt::CaseInsensitive))
            return block.blockNumber();
    }
    return -1;
}

void putCursorOnBlock(WidgetTextEdit *editor, int block)
{
    QTextCursor cursor(editor->document()->findBlockByNumber(block));
    editor->setTextCursor(cursor);
}

// The PDF as poppler reads it: page sizes in points and where a word is printed.
class PdfFacts
{
public:
    explicit PdfFacts(const QString &filename)
        : _document(Poppler::Document::load(filename))
    {
        for (int i = 0; _document && i < _document->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page(_document->page(i));
            _sizes.append(page->pageSize());
        }
    }

    const QVector<QSize> &sizes() const { return _sizes; }

    // The page and the box in points of the first occurrence of word.
    int find(const QString &word, QRectF *box) const
    {
        for (int i = 0; i < _sizes.size(); ++i) {
            std::unique_ptr<Poppler::Page> page(_document->page(i));
            const QList<Poppler::TextBox *> words = page->textList();
            int found = -1;
            for (Poppler::TextBox *text : words) {
                if (found < 0 && text->text().contains(word, Qt::CaseInsensitive)) {
                    *box = text->boundingBox();
                    found = i;
                }
                delete text;
            }
            if (found >= 0)
                return found;
        }
        return -1;
    }

private:
    std::unique_ptr<Poppler::Document> _document;
    QVector<QSize> _sizes;
};

// Where page i of the view lies in view pixels, from the view's offset and zoom.
QRect pageInView(WidgetPdfDocument *pdf, const QVector<QSize> &sizes, int page)
{
    if (page < 0 || page >= sizes.size())
        return {};
    const double zoom = pdf->getZoom();
    const QPoint offset = pdf->getOffset();
    return QRect(offset.x(), offset.y() + PdfLayout::pageTop(sizes, page, zoom),
                 int(sizes.at(page).width() * zoom), int(sizes.at(page).height() * zoom));
}

// The page number box drawn on a page in view pixels, with the 4 px by which its text is moved.
QRect numberBoxInView(WidgetPdfDocument *pdf, const QRect &page, int pageCount)
{
    const QPoint offset = pdf->getOffset();
    const QString text = QStringLiteral("%1/%1").arg(pageCount);
    const QRect box = PdfLayout::pageNumberBox(page.y() - offset.y(), page.height(), offset,
                                               pdf->fontMetrics().horizontalAdvance(text));
    return box.translated(offset).adjusted(0, 0, 4, 4);
}

// Counts the pixels of a grab inside area (view pixels; the scroll bar is left out). The white
// bounds leave out the page number box, whose text is white.
QJsonObject pixelsOf(WidgetPdfDocument *pdf, const QImage &image, QRect area, const QRect &box)
{
    area &= QRect(0, 0, pdf->width() - 20, pdf->height());
    const double ratio = image.devicePixelRatio();
    const QRgb background = pdf->palette().color(pdf->backgroundRole()).rgb();
    int pixels = 0, backgroundPixels = 0, white = 0, dark = 0;
    QRect whiteBounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb rgb = image.pixel(int(x * ratio), int(y * ratio)) | 0xff000000u;
            ++pixels;
            if (rgb == background)
                ++backgroundPixels;
            if (qRed(rgb) >= 250 && qGreen(rgb) >= 250 && qBlue(rgb) >= 250) {
                ++white;
                if (!box.contains(x, y))
                    whiteBounds |= QRect(x, y, 1, 1);
            }
            if (qGray(rgb) < 128)
                ++dark;
        }
    }
    return {{"area", jsonRect(area)},
            {"pixels", pixels},
            {"background", backgroundPixels},
            {"white", white},
            {"dark", dark},
            {"whiteBounds", jsonRect(whiteBounds)},
            {"backgroundColor", QColor(background).name()}};
}

double whiteShare(const QJsonObject &pixels)
{
    const int all = pixels.value("pixels").toInt();
    return all > 0 ? pixels.value("white").toDouble() / all : 0.0;
}

// Saves a grab beside the report, for a person to look at.
QString saveShot(const QImage &image, const QString &name)
{
    QString path = reportPath();
    path.replace(QRegExp(QStringLiteral("\\.json$")), QString());
    path += QLatin1Char('-') + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}

// Counts the pixels of page of the view in a grab.
QJsonObject pixelsOfPage(WidgetPdfDocument *pdf, const QImage &image, const QVector<QSize> &sizes,
                         int page)
{
    const QRect area = pageInView(pdf, sizes, page);
    return pixelsOf(pdf, image, area, numberBoxInView(pdf, area, sizes.size()));
}

// Grabs the view until page is no longer dimmed by a highlight; false when it stays dimmed.
bool grabUndimmed(WidgetPdfDocument *pdf, const QVector<QSize> &sizes, int page, QImage *image)
{
    return QTest::qWaitFor(
        [&] {
            *image = pdf->grab().toImage();
            return whiteShare(pixelsOfPage(pdf, *image, sizes, page)) > 0.5;
        },
        30000);
}

// Compiles the only document with the default command from the "Compiler" menu, looks at the
// PDF view, puts the cursor on the line of VELLUMORA_DRIVER_JUMP_WORD and jumps to the PDF with
// "Voir le pdf", then closes the window. The cursor starts on the line of
// VELLUMORA_DRIVER_BUILD_WORD, where the freshly built PDF synchronises at once.
void compileAndJump(MainWindow *window)
{
    auto *prompts = new QJsonArray;
    refusePrompts(prompts);
    QJsonObject report;
    WidgetFile *document = window->widgetTab()->widgetFile(0);
    WidgetTextEdit *editor = document->widgetTextEdit();
    WidgetPdfDocument *pdf = document->widgetPdfViewer()->widgetPdfDocument();
    auto *answers = new QueuedCallCounter(pdf);
    pdf->installEventFilter(answers);
    report.insert("file", document->file()->getFilename());
    report.insert("pdfVisible", pdf->isVisible());
    report.insert("viewSize", QJsonArray{pdf->width(), pdf->height()});

    // The build.
    putCursorOnBlock(editor,
                     blockWith(editor, qEnvironmentVariable("VELLUMORA_DRIVER_BUILD_WORD")));
    Builder *builder = document->file()->getBuilder();
    const MenuBuild built = buildFromMenu(window, builder, true);
    report.insert("compile", built.compile);
    const bool finished = built.finished, succeeded = built.succeeded, failed = built.failed;
    const int pdfChanges = built.pdfChanges;
    const QFileInfo source(document->file()->getFilename());
    const QString output = source.absolutePath() + QLatin1Char('/') + source.completeBaseName();
    report.insert("build", QJsonObject{{"finished", finished},
                                       {"success", succeeded},
                                       {"error", failed},
                                       {"pdfChanged", pdfChanges},
                                       {"pdf", QFileInfo::exists(output + ".pdf")},
                                       {"synctex", QFileInfo::exists(output + ".synctex.gz")},
                                       {"modified", document->file()->isModified()},
                                       {"log", builder->getOutput().right(2000)}});

    // The view after the load: its answer to the cursor line, then the first page undimmed.
    const PdfFacts facts(output + ".pdf");
    QJsonArray sizes;
    for (const QSize &size : facts.sizes())
        sizes.append(QJsonArray{size.width(), size.height()});
    report.insert("pageSizes", sizes);
    const bool loadAnswered = QTest::qWaitFor([&] { return answers->count > 0; }, 30000);
    QImage compiled;
    const bool compiledUndimmed = grabUndimmed(pdf, facts.sizes(), 0, &compiled);
    QJsonObject loaded = pixelsOfPage(pdf, compiled, facts.sizes(), 0);
    loaded.insert("answered", loadAnswered);
    loaded.insert("undimmed", compiledUndimmed);
    loaded.insert("offset", jsonPoint(pdf->getOffset()));
    loaded.insert("zoom", pdf->getZoom());
    loaded.insert("shot", saveShot(compiled, QStringLiteral("compiled")));
    report.insert("loaded", loaded);

    // The jump from the line of the word to the PDF.
    const QString word = qEnvironmentVariable("VELLUMORA_DRIVER_JUMP_WORD");
    const int line = blockWith(editor, word);
    QRectF wordBox;
    const int wordPage = facts.find(word, &wordBox);
    putCursorOnBlock(editor, line);
    const int answersBefore = answers->count;
    QJsonObject jump{
        {"line", line}, {"wordPage", wordPage}, {"offsetBefore", jsonPoint(pdf->getOffset())}};
    jump.insert("action",
                chooseFromMenu(window, QStringLiteral("menuBuild"),
                               window->findChild<QAction *>(QStringLiteral("actionView"))));
    jump.insert("answered", QTest::qWaitFor([&] { return answers->count > answersBefore; }, 30000));
    const QImage synced = pdf->grab().toImage();
    const QRect page = pageInView(pdf, facts.sizes(), wordPage);
    const double zoom = pdf->getZoom();
    jump.insert("offset", jsonPoint(pdf->getOffset()));
    jump.insert("scrollValue", pdf->findChild<QScrollBar *>()->value());
    jump.insert("page", jsonRect(page));
    jump.insert("word",
                jsonRect(QRectF(page.x() + wordBox.x() * zoom, page.y() + wordBox.y() * zoom,
                                wordBox.width() * zoom, wordBox.height() * zoom)));
    jump.insert("highlighted", pixelsOfPage(pdf, synced, facts.sizes(), wordPage));
    jump.insert("shot", saveShot(synced, QStringLiteral("synced")));
    QImage faded;
    jump.insert("undimmed", grabUndimmed(pdf, facts.sizes(), wordPage, &faded));
    jump.insert("faded", pixelsOfPage(pdf, faded, facts.sizes(), wordPage));
    report.insert("jump", jump);

    report.insert("modifiedBeforeClose", document->file()->isModified());
    window->close();
    report.insert("visibleAfterClose", window->isVisible());
    report.insert("prompts", *prompts);
    writeReport(report);
}

// The tab of the document whose file name ends with name, -1 when none.
int tabOf(MainWindow *window, const QString &name)
{
    for (int i = 0; i < window->widgetTab()->count(); ++i) {
        if (window->widgetTab()->widgetFile(i)->file()->getFilename().endsWith(name))
            return i;
    }
    return -1;
}

QJsonObject statusOf(MainWindow *window)
{
    const QLabel *message = window->widgetStatusBar()->messageLabel();
    return {{"width", window->width()},
            {"minimumWidth", window->minimumSize().width()},
            {"minimumHintWidth", window->minimumSizeHint().width()},
            {"message", message->text()},
            {"messageTip", message->toolTip()},
            {"position", window->widgetStatusBar()->positionLabel()->text()}};
}

// The program opened main.tex; chap.tex, an input of it, in the same folder of a long name, is
// forwarded as by a second instance: narrows the window, types into chap.tex without saving,
// goes back to main.tex, switches the theme, compiles with the default command from the
// "Compiler" menu and closes the window.
void buildFromMaster(MainWindow *window)
{
    QJsonObject report;
    window->resize(800, window->height());
    QTest::qWait(200);
    report.insert("narrowed", statusOf(window));
    window->onOtherInstanceMessage(QStringLiteral("Vellumora#!#") +
                                   qEnvironmentVariable("VELLUMORA_DRIVER_FORWARD"));
    QTest::qWait(200);
    report.insert("forwarded", statusOf(window));

    WidgetFile *master = window->widgetTab()->widgetFile(tabOf(window, "/main.tex"));
    WidgetFile *chapter = window->widgetTab()->widgetFile(tabOf(window, "/chap.tex"));
    report.insert("linked", chapter->masterWidgetFile() == master);
    window->widgetTab()->setCurrentIndex(tabOf(window, "/chap.tex"));
    QTest::qWait(100);
    WidgetTextEdit *chapterEditor = chapter->widgetTextEdit();
    chapterEditor->setFocus();
    putCursorOnBlock(chapterEditor, 0);
    QTest::keyClicks(chapterEditor, QStringLiteral("Platypus "));
    report.insert("chapterModified", chapter->file()->isModified());

    window->widgetTab()->setCurrentIndex(tabOf(window, "/main.tex"));
    QTest::qWait(100);
    WidgetTextEdit *masterEditor = master->widgetTextEdit();
    QTextCursor cursor(masterEditor->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    masterEditor->setTextCursor(cursor);
    report.insert("beforeTheme", statusOf(window));
    auto *themes = window->findChild<QMenu *>(QStringLiteral("menuTh_me"));
    for (QAction *theme : themes->actions()) {
        if (theme->isCheckable() && !theme->isChecked()) {
            report.insert("theme", theme->text());
            theme->trigger();
            break;
        }
    }
    QTest::qWait(100);
    report.insert("afterTheme", statusOf(window));

    Builder *builder = master->file()->getBuilder();
    const MenuBuild built = buildFromMenu(window, builder, false);
    report.insert("compile", built.compile);
    const bool finished = built.finished, succeeded = built.succeeded;
    QFile saved(chapter->file()->getFilename());
    saved.open(QIODevice::ReadOnly);
    const QString output =
        QFileInfo(master->file()->getFilename()).absolutePath() + QStringLiteral("/main.pdf");
    QRectF box;
    report.insert("build", QJsonObject{{"finished", finished},
                                       {"success", succeeded},
                                       {"chapterModified", chapter->file()->isModified()},
                                       {"chapterOnDisk", QString::fromUtf8(saved.readAll())},
                                       {"wordPage", PdfFacts(output).find("Platypus", &box)},
                                       {"log", builder->getOutput().right(2000)}});
    report.insert("built", statusOf(window));
    // A document left unsaved would be asked about: the answer drops it.
    closeAnsweringNo(window, report);
}

// The program opened book.tex, whose \\input{newpart} names no file yet: a Ctrl+click on it makes
// the child, text is typed into it, it is compiled from the "Compiler" menu, and the window
// closes without saving anything more.
void buildFromNewChild(MainWindow *window)
{
    QJsonObject report;
    WidgetFile *book = window->widgetTab()->widgetFile(0);
    WidgetTextEdit *bookEditor = book->widgetTextEdit();
    QTextCursor link(bookEditor->document());
    link.setPosition(bookEditor->toPlainText().indexOf(QStringLiteral("newpart")) + 3);
    bookEditor->setFocus();
    QTest::mouseClick(bookEditor->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      bookEditor->cursorRect(link).center());
    QTest::qWait(200);
    WidgetFile *part = window->widgetTab()->widgetFile(window->widgetTab()->currentIndex());
    report.insert("created", part->file()->getFilename());
    report.insert("linked", part->masterWidgetFile() == book);
    WidgetTextEdit *partEditor = part->widgetTextEdit();
    partEditor->moveCursor(QTextCursor::End);
    QTest::keyClick(partEditor, Qt::Key_Return);
    QTest::keyClicks(partEditor, QStringLiteral("Fresh part."));

    Builder *builder = part->file()->getBuilder();
    const MenuBuild built = buildFromMenu(window, builder, true);
    report.insert("compile", built.compile);
    const bool finished = built.finished, succeeded = built.succeeded;
    QTest::qWait(200);
    WidgetPdfDocument *pdf = part->widgetPdfViewer()->widgetPdfDocument();
    report.insert("build", QJsonObject{{"finished", finished},
                                       {"success", succeeded},
                                       {"partModified", part->file()->isModified()},
                                       {"log", builder->getOutput().right(2000)}});
    report.insert(
        "view", QJsonObject{{"visible", pdf->isVisible()}, {"page", !pdf->pageImage(0).isNull()}});
    closeAnsweringNo(window, report);
}

void startDriver()
{
    const QString mode = qEnvironmentVariable("VELLUMORA_DRIVER_MODE");
    if (mode == QLatin1String("edit")) {
        whenReady(qEnvironmentVariableIntValue("VELLUMORA_DRIVER_TABS"), edit);
    } else if (mode == QLatin1String("cancel")) {
        whenReady(qEnvironmentVariableIntValue("VELLUMORA_DRIVER_TABS"), cancel);
    } else if (mode == QLatin1String("inspect")) {
        whenReady(-1, [](MainWindow *window) {
            writeReport(stateOf(window));
            window->close();
        });
    } else if (mode == QLatin1String("watch")) {
        whenReady(-1, [](MainWindow *window) { watch(window); });
    } else if (mode == QLatin1String("prompts")) {
        // The boxes of the first start come before the window is ready.
        auto *seen = new QJsonArray;
        acceptPrompts(seen);
        whenReady(-1, [seen](MainWindow *window) { watch(window, seen); });
    } else if (mode == QLatin1String("compile")) {
        whenReady(1, compileAndJump);
    } else if (mode == QLatin1String("master")) {
        whenReady(1, buildFromMaster);
    } else if (mode == QLatin1String("child")) {
        whenReady(1, buildFromNewChild);
    }
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

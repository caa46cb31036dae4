/*
 * Drives a status bar through its public calls under Qt Test and checks the texts, menus, widget
 * geometry and pixels that result. The tests share two singletons, ConfigManager and FileManager,
 * started once; documents are closed after each test, while a loaded theme stays until another is
 * loaded. Tests on the outline put the text and the cursor into the editor first and then tell the
 * bar by hand through updateButtons() or cursorPositionChanged(). The tests of position moves
 * share a table of positions and small helpers, and compare the bar with a plain label or with a
 * newly made bar.
 */
#include <app/filemanager.h>
#include <app/ipane.h>
#include <app/outputpanetogglebutton.h>
#include <app/positionlabel.h>
#include <app/sharpdropshadoweffect.h>
#include <app/widgetfile.h>
#include <app/widgetstatusbar.h>
#include <app/widgetstatusbarbutton.h>
#include <config/configmanager.h>
#include <editor/widgettextedit.h>

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <algorithm>

// Qt Test finds the private slots through the meta-object and runs them in the order they are
// declared. initTestCase() runs once before the tests, cleanup() after each test or data row, and
// a slot ending in _data fills the table of the test it is named after. The helpers are not slots,
// so they don't run as tests.
class TestWidgetStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void startState();
    void position();
    void temporaryMessage();
    void longMessageKeepsTheWindowWidth();
    void paneButtons();
    void outline();
    void outlineWithoutItsFirstNode_data();
    void outlineWithoutItsFirstNode();
    void menuFollowsEdits();
    void markFollowsMoves();
    void iconsFollowTheBackground_data();
    void iconsFollowTheBackground();
    void textColoursFollowATheme();
    void shadowLooksAsTheGeneralEffect_data();
    void shadowLooksAsTheGeneralEffect();
    void positionLooksAsAStockLabel_data();
    void positionLooksAsAStockLabel();
    void movesLeaveTheBarAsANewOne_data();
    void movesLeaveTheBarAsANewOne();
    void sameSizeMoveRepaintsOnlyThePosition_data();
    void sameSizeMoveRepaintsOnlyThePosition();

private:
    static QColor iconPixel(WidgetStatusBarButton *button);
    static void positionMoves();
    static void settle();
    static int barHeight(bool document);
    // The theme of a row loaded (and a document made if asked); true when it is a real theme.
    static bool loadRowTheme(const QString &theme, bool document);
    // A bar in that theme at the row's size, not shown yet.
    static std::unique_ptr<WidgetStatusBar> rowBar(bool themed, bool document);
    static QList<QRect> childGeometries(const QWidget *bar);
};

void TestWidgetStatusBar::initTestCase()
{
    // The expected texts are French, such as "Ligne 1, Colonne 1", so the language is stored
    // before the managers start and before a bar is made.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
}

void TestWidgetStatusBar::cleanup()
{
    for (WidgetFile *widget : FileManager::Instance.widgetFiles())
        FileManager::Instance.close(widget);
    // Objects given to deleteLater() normally wait for an event loop to delete them. Sending their
    // DeferredDelete events here deletes them at once, so they do not live on into the next test
    // or data row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWidgetStatusBar::startState()
{
    // A name that no installed dictionary is expected to have: the bar must then fall back to
    // NoDictionaryEntry, in the label and in the checked entry of the menu. It has to be stored
    // before the bar is made.
    QSettings().setValue(QStringLiteral("defaultDictionary"), QStringLiteral("xx_NOPE"));
    WidgetStatusBar bar;
    QCOMPARE(bar.positionLabel()->text(), QStringLiteral("<span>Ligne 1, Colonne 1</span>"));
    QCOMPARE(bar.structureButton()->label()->text(), QStringLiteral("Document"));
    QVERIFY(!bar.structureButton()->isEnabled());
    QCOMPARE(bar.dictionaryButton()->label()->text(), ConfigManager::NoDictionaryEntry);
    QCOMPARE(bar.dictionaryButton()->label()->textFormat(), Qt::PlainText);
    QVERIFY(!bar.dictionaryButton()->isEnabled());
    QVERIFY(bar.encodingLabel()->text().isEmpty());
    QVERIFY(bar.paneButtons().isEmpty());
    // The entry of the shown dictionary is the checked one.
    int checked = 0;
    for (QAction *action : bar.dictionaryButton()->actions())
        if (action->isChecked()) {
            ++checked;
            QCOMPARE(action->text(), ConfigManager::NoDictionaryEntry);
        }
    // Counting the checked entries catches both a menu without a mark and one with two marks; the
    // comparison in the loop alone would pass if no entry were checked.
    QCOMPARE(checked, 1);
}

void TestWidgetStatusBar::position()
{
    WidgetStatusBar bar;
    bar.cursorPositionChanged(12, 5);
    QCOMPARE(bar.positionLabel()->text(), QStringLiteral("<span>Ligne 12, Colonne 5</span>"));

    // Another document becoming current shows where its own cursor stands.
    FileManager::Instance.newFile(nullptr);
    WidgetFile *doc = FileManager::Instance.currentWidgetFile();
    doc->widgetTextEdit()->setPlainText("one\ntwo\nthree");
    QTextCursor cursor = doc->widgetTextEdit()->textCursor();
    cursor.setPosition(6);
    doc->widgetTextEdit()->setTextCursor(cursor);
    // Gives the bar numbers that are wrong for this document, so that the check below can pass
    // only if updateButtons() reads the editor's own cursor.
    bar.cursorPositionChanged(12, 5);
    bar.updateButtons();
    QCOMPARE(bar.positionLabel()->text(), QStringLiteral("<span>Ligne 2, Colonne 3</span>"));
}

void TestWidgetStatusBar::temporaryMessage()
{
    WidgetStatusBar bar;
    QElapsedTimer clock;
    bar.showTemporaryMessage(QStringLiteral("first"));
    QCOMPARE(bar.messageLabel()->text(), QStringLiteral("first"));
    // The pause sets the ends of the two messages apart. If the first message's timer still ran,
    // it would clear the label about 3000 ms after the clock starts, under the limit of 3700 ms
    // checked at the end.
    QTest::qWait(1000);
    clock.start();
    bar.showTemporaryMessage(QStringLiteral("second"));
    QCOMPARE(bar.messageLabel()->text(), QStringLiteral("second"));
    // The wait runs the event loop, which the timer needs to fire, and its 8000 ms leave ample
    // room beyond the 4000 ms a message stays.
    QTRY_VERIFY_WITH_TIMEOUT(bar.messageLabel()->text().isEmpty(), 8000);
    // A message naming a file is shown as it is written, never as rich text.
    bar.showTemporaryMessage(QStringLiteral("/tmp/<b>bold</b>.tex"));
    QCOMPARE(bar.messageLabel()->text(), QStringLiteral("/tmp/<b>bold</b>.tex"));
    QCOMPARE(bar.messageLabel()->textFormat(), Qt::PlainText);
    bar.setEncoding(QStringLiteral("<i>UTF-8</i>"));
    QCOMPARE(bar.encodingLabel()->textFormat(), Qt::PlainText);
    // Cleared about 4000 ms after the second message (Qt's coarse timers may fire up to 5%
    // early), not when the first one would have expired.
    QVERIFY2(clock.elapsed() >= 3700, qPrintable(QString::number(clock.elapsed())));
}

void TestWidgetStatusBar::longMessageKeepsTheWindowWidth()
{
    // A real main window is needed because its layout takes the status bar's minimum size into
    // account: a label that asked for the full width of a long text would raise the window's
    // minimum width and could widen the window.
    QMainWindow window;
    auto *bar = new WidgetStatusBar(&window);
    window.setStatusBar(bar);
    window.setCentralWidget(new QWidget(&window));
    window.resize(800, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both widths are read once the window is exposed and before the message is shown, so a later
    // difference comes from the message.
    const int width = window.width();
    const int minimumWidth = window.minimumSize().width();

    // A forwarded file's path of 130 characters.
    const QString message = QStringLiteral("/home/user/") + QString(110, QLatin1Char('d')) +
                            QStringLiteral("/main.tex");
    // 11 characters of "/home/user/", 110 times "d" and 9 of "/main.tex" make 130, meant to be too
    // wide for the label in a window of 800 pixels.
    QCOMPARE(message.size(), 130);
    bar->showTemporaryMessage(message);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(window.width(), width);
    QCOMPARE(window.minimumSize().width(), minimumWidth);
    QVERIFY(window.minimumSizeHint().width() <= width);

    const QLabel *label = bar->messageLabel();
    // The label shows a shortened text, so the tool tip is where the whole message can still be
    // read.
    QCOMPARE(label->toolTip(), message);
    // 0x2026 is the ellipsis character. With it chopped off, the rest must be the beginning of the
    // message, so the text is cut at its end and not in the middle, and what is left has to fit
    // the label.
    QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY(message.startsWith(label->text().chopped(1)));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());

    // A wider window shows more of it; a short message is shown whole.
    const QString narrow = label->text();
    // The message is not set again here: the label has to shorten it anew from the full text when
    // its width changes.
    window.resize(1200, 400);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(label->text().size() > narrow.size());
    bar->showTemporaryMessage(QStringLiteral("Terminé avec succés"));
    QCOMPARE(label->text(), QStringLiteral("Terminé avec succés"));
}

void TestWidgetStatusBar::paneButtons()
{
    WidgetStatusBar bar;
    FileManager::Instance.newFile(nullptr);
    WidgetFile *first = FileManager::Instance.currentWidgetFile();
    FileManager::Instance.newFile(nullptr);
    WidgetFile *second = FileManager::Instance.currentWidgetFile();
    // Opens the errors pane, index 1, of the first document. The second document was made later
    // and is the current one at this point, so the first has to be made current before the bar is
    // updated.
    first->openPane(first->panes().at(1));

    FileManager::Instance.setCurrent(first);
    bar.updateButtons();
    QCOMPARE(bar.paneButtons().count(), 3);
    QVERIFY(!bar.paneButtons().at(0)->isChecked());
    QVERIFY(bar.paneButtons().at(1)->isChecked());
    QVERIFY(bar.dictionaryButton()->isEnabled());
    // Right of the split button, in pane order, left of the position.
    bar.resize(1200, 25);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QList<int> left{bar.splitEditorButton()->x()};
    for (OutputPaneToggleButton *button : bar.paneButtons())
        left << button->x();
    left << bar.positionLabel()->x();
    // The horizontal positions are listed in the expected order, so the list must equal its sorted
    // copy. Equal values would pass that too, as for widgets not laid out yet, so the set then
    // asks for five different ones: the split button, three pane buttons and the position.
    QList<int> sorted = left;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(left, sorted);
    QCOMPARE(QSet<int>(left.begin(), left.end()).count(), 5);

    // A click on the console's button closes the errors pane and opens the console.
    bar.paneButtons().at(0)->click();
    QVERIFY(first->isPaneOpen(first->panes().at(0)));
    QVERIFY(bar.paneButtons().at(0)->isChecked());
    QVERIFY(!bar.paneButtons().at(1)->isChecked());
    // A second click on the button of the open pane closes it again, so the button ends up
    // unchecked.
    bar.paneButtons().at(0)->click();
    QVERIFY(!bar.paneButtons().at(0)->isChecked());

    FileManager::Instance.setCurrent(second);
    bar.updateButtons();
    FileManager::Instance.setCurrent(first);
    bar.updateButtons();
    // findChildren() also finds hidden buttons. Going to the second document and back must leave
    // the three of the current one; buttons left over from earlier updates would raise the count.
    QCOMPARE(bar.findChildren<OutputPaneToggleButton *>().count(), 3);

    FileManager::Instance.close(first);
    FileManager::Instance.close(second);
    // A click on a button of a document that is already gone does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The click comes before updateButtons() on purpose: the bar still holds the buttons of a
    // closed document, whose widget the line above has just deleted. Swapping the two calls would
    // leave no button to click.
    bar.paneButtons().at(1)->click();
    bar.updateButtons();
    QVERIFY(bar.paneButtons().isEmpty());
    // With the last document closed the dictionary label is empty, unlike in a newly made bar,
    // which startState() expects to show NoDictionaryEntry.
    QVERIFY(bar.dictionaryButton()->label()->text().isEmpty());
    QVERIFY(!bar.dictionaryButton()->isEnabled());
}

void TestWidgetStatusBar::outline()
{
    WidgetStatusBar bar;
    FileManager::Instance.newFile(nullptr);
    WidgetFile *doc = FileManager::Instance.currentWidgetFile();
    bar.updateButtons();
    QCOMPARE(bar.structureButton()->label()->text(), QStringLiteral("Document"));
    QCOMPARE(bar.structureButton()->actions().count(), 0);

    doc->widgetTextEdit()->setPlainText("\\section{A}\nText\n\\subsection{<b>B</b>}\nInside B\n");
    QTextCursor cursor = doc->widgetTextEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    doc->widgetTextEdit()->setTextCursor(cursor);
    bar.cursorPositionChanged(4, 1);
    QCOMPARE(bar.structureButton()->label()->text(), QStringLiteral("<b>B</b>"));
    QCOMPARE(bar.structureButton()->label()->textFormat(), Qt::PlainText);
    const QList<QAction *> entries = bar.structureButton()->actions();
    QStringList texts;
    for (QAction *entry : entries)
        texts << entry->text();
    // The depth of a section shows as leading spaces: two for a section, four for a subsection.
    // The button's label has the title without them.
    QCOMPARE(texts, QStringList({"  A", "    <b>B</b>"}));
    // The mark may be set after cursorPositionChanged() has returned, so the check runs the event
    // loop until it holds. Once the mark is there, the other entry can be checked directly: it is
    // not just unchecked but not checkable.
    QTRY_VERIFY(entries.at(1)->isChecked());
    QVERIFY(!entries.at(0)->isChecked());
    QVERIFY(!entries.at(0)->isCheckable());

    // An "&" in a title shows in the menu as it is, is marked and leads to its section.
    doc->widgetTextEdit()->setPlainText("\\section{R \\& D}\nText\n\\section{Q&A}\nEnd\n");
    cursor = doc->widgetTextEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    doc->widgetTextEdit()->setTextCursor(cursor);
    bar.cursorPositionChanged(4, 1);
    const QList<QAction *> titled = bar.structureButton()->actions();
    QCOMPARE(titled.size(), 2);
    QTRY_VERIFY(titled.at(1)->isChecked());
    // In the text of an action a single "&" marks the shortcut letter and "&&" shows as one "&".
    // The title "R \& D" therefore becomes "R \&& D", with its backslash kept, and "Q&A" becomes
    // "Q&&A".
    QCOMPARE(titled.at(0)->text(), QStringLiteral("  R \\&& D"));
    QCOMPARE(titled.at(1)->text(), QStringLiteral("  Q&&A"));
    titled.at(0)->trigger();
    // Block 0 holds the first section, while the cursor stood at the end of the text before the
    // entry was triggered.
    QCOMPARE(doc->widgetTextEdit()->textCursor().blockNumber(), 0);

    // A placeholder in a title shows its name, in the button and in the menu.
    doc->widgetTextEdit()->setPlainText("\\section{\\verb#{{name}}#}\nText\n");
    cursor = doc->widgetTextEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    doc->widgetTextEdit()->setTextCursor(cursor);
    bar.cursorPositionChanged(2, 1);
    // Of \verb#{{name}}# just the word between the braces is left: the command, its "#" delimiters
    // and the braces are dropped.
    QCOMPARE(bar.structureButton()->label()->text(), QStringLiteral("name"));
    const QList<QAction *> placeheld = bar.structureButton()->actions();
    QCOMPARE(placeheld.size(), 1);
    QCOMPARE(placeheld.at(0)->text().trimmed(), QStringLiteral("name"));
    QTRY_VERIFY(placeheld.at(0)->isChecked());
}

void TestWidgetStatusBar::outlineWithoutItsFirstNode_data()
{
    // The text with "@" for the cursor, the button's text and the menu's entries.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("no section") << "Some text\nmore @text\n"
                                << "Document" << QStringList();
    // Here the document environment has an entry of its own, "Document", above its section. In the
    // row before, "Document" is only the button's text and the menu is empty.
    QTest::newRow("in the preamble")
        << "\\documentclass{article}\n\\usepackage{x@}\n\\begin{document}\n\\section{A}\n"
           "Text\n\\end{document}\n"
        << "Document" << QStringList({"Document", "  A"});
    QTest::newRow("in a section") << "Intro\n\\section{A}\nTe@xt\n\\section{B}\n"
                                  << "A" << QStringList({"  A", "  B"});
    // A section that is really titled HEAD has to stay in the menu, so the first node can't be
    // left out by comparing titles.
    QTest::newRow("a section named as the first node") << "Intro\n\\section{HEAD}\nTe@xt\n"
                                                       << "HEAD" << QStringList({"  HEAD"});
}

void TestWidgetStatusBar::outlineWithoutItsFirstNode()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QStringList, menu);
    WidgetStatusBar bar;
    FileManager::Instance.newFile(nullptr);
    WidgetTextEdit *editor = FileManager::Instance.currentWidgetFile()->widgetTextEdit();
    // The index is taken before remove(), which changes the text in place. In the first row "@" is
    // at 15: ten characters for "Some text" and its line break, five for "more ".
    const int position = text.indexOf('@');
    editor->setPlainText(text.remove('@'));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    bar.updateButtons();
    // Blocks and positions in a block count from 0, the bar's lines and columns from 1. Position
    // 15 of the first row is block 1, position 5, and is passed as 2, 6.
    bar.cursorPositionChanged(cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
    QCOMPARE(bar.structureButton()->label()->text(), label);
    QStringList texts;
    for (QAction *entry : bar.structureButton()->actions())
        texts << entry->text();
    QCOMPARE(texts, menu);
}

void TestWidgetStatusBar::menuFollowsEdits()
{
    // The entries made for the sections stay while they are the same, and follow every change.
    WidgetStatusBar bar;
    FileManager::Instance.newFile(nullptr);
    WidgetTextEdit *editor = FileManager::Instance.currentWidgetFile()->widgetTextEdit();
    editor->setPlainText("\\section{A}\nText\n\\section{B}\nEnd\n");
    bar.updateButtons();
    const QList<QAction *> first = bar.structureButton()->actions();
    QCOMPARE(first.size(), 2);
    QTextCursor cursor(editor->document()->findBlockByNumber(1));
    cursor.insertText("More ");
    editor->setTextCursor(cursor);
    bar.cursorPositionChanged(2, 6);
    // Compares pointers, not texts: the menu must still hold the very same actions after an edit
    // that leaves the sections as they are.
    QCOMPARE(bar.structureButton()->actions(), first);
    QCOMPARE(bar.structureButton()->label()->text(), QStringLiteral("A"));
    QTRY_VERIFY(first.at(0)->isChecked());

    // The line break is inserted after "More ", so the new command starts the third line.
    // "\subsection{C}" has 14 characters, which puts the cursor at column 15.
    cursor.insertText("\n\\subsection{C}");
    editor->setTextCursor(cursor);
    bar.cursorPositionChanged(3, 15);
    // The menu is read afresh, since the sections have changed and the actions kept from before
    // may no longer be in it.
    QStringList texts;
    for (QAction *entry : bar.structureButton()->actions())
        texts << entry->text();
    QCOMPARE(texts, QStringList({"  A", "    C", "  B"}));
    QCOMPARE(bar.structureButton()->label()->text(), QStringLiteral("C"));
    QTRY_VERIFY(bar.structureButton()->actions().at(1)->isChecked());
    QVERIFY(!bar.structureButton()->actions().at(0)->isChecked());

    // An entry put in or taken out by anyone else: the next move makes the menu again.
    const auto entryTexts = [&] {
        QStringList entries;
        for (QAction *entry : bar.structureButton()->actions())
            entries << entry->text();
        return entries;
    };
    bar.structureButton()->addAction(new QAction(QStringLiteral("X"), &bar));
    // The columns passed go from 15 to 14 and back to 15, so each call brings a position other
    // than the last one. The editor's cursor and text stay as they are, so a remade menu is due to
    // the foreign change alone.
    bar.cursorPositionChanged(3, 14);
    QCOMPARE(entryTexts(), QStringList({"  A", "    C", "  B"}));
    bar.structureButton()->removeAction(bar.structureButton()->actions().at(0));
    bar.cursorPositionChanged(3, 15);
    QCOMPARE(entryTexts(), QStringList({"  A", "    C", "  B"}));
    QTRY_VERIFY(bar.structureButton()->actions().at(1)->isChecked());
}

void TestWidgetStatusBar::markFollowsMoves()
{
    // With the same menu, a move marks the entries of the new section's title and no others.
    WidgetStatusBar bar;
    FileManager::Instance.newFile(nullptr);
    WidgetTextEdit *editor = FileManager::Instance.currentWidgetFile()->widgetTextEdit();
    // Blocks 1, 3 and 5 hold the texts of the sections A, B and A. The repeated title is what
    // makes the marks of two entries change in one move.
    editor->setPlainText("\\section{A}\nOne\n\\section{B}\nTwo\n\\section{A}\nThree\n");
    bar.updateButtons();
    const QList<QAction *> entries = bar.structureButton()->actions();
    QCOMPARE(entries.size(), 3);
    const auto moveTo = [&](int block) {
        QTextCursor cursor(editor->document()->findBlockByNumber(block));
        editor->setTextCursor(cursor);
        bar.cursorPositionChanged(block + 1, 1);
        // Compares pointers, so the marks have to change on the existing actions. A failed
        // QCOMPARE returns from this lambda only: the failure is recorded, but the test goes on.
        QCOMPARE(bar.structureButton()->actions(), entries);
    };
    const auto marked = [&] {
        QList<bool> states;
        for (QAction *entry : entries)
            states << (entry->isCheckable() && entry->isChecked());
        return states;
    };
    moveTo(3);
    QTRY_COMPARE(marked(), QList<bool>({false, true, false}));
    QVERIFY(!entries.at(0)->isCheckable());
    moveTo(5);
    // Both entries titled A are marked although the cursor is in the last section, because the
    // mark goes by title and not by place.
    QTRY_COMPARE(marked(), QList<bool>({true, false, true}));
    QVERIFY(!entries.at(1)->isCheckable());
    moveTo(3);
    QTRY_COMPARE(marked(), QList<bool>({false, true, false}));
    QVERIFY(!entries.at(0)->isCheckable());
    QVERIFY(!entries.at(2)->isCheckable());
}

QColor TestWidgetStatusBar::iconPixel(WidgetStatusBarButton *button)
{
    // The button's label must hold a pixmap, as its pointer is used directly.
    const QImage image = button->label()->pixmap()->toImage();
    // Looks for the first fully opaque pixel, row by row from the top. Partly transparent pixels,
    // such as those of smoothed edges, are passed over. An icon without an opaque pixel gives an
    // invalid colour, which the caller checks for.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    return QColor();
}

void TestWidgetStatusBar::iconsFollowTheBackground_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestWidgetStatusBar::iconsFollowTheBackground()
{
    QFETCH(QString, theme);
    // The theme is loaded before the bar is made, and the icons are checked before initTheme() is
    // called: the constructor alone has to pick the right ones.
    QVERIFY(ConfigManager::Instance.loadTheme(theme));
    WidgetStatusBar bar;
    // Every icon is dark on a light background and light on a dark one.
    const bool light = theme == QLatin1String("light");
    for (WidgetStatusBarButton *button :
         {bar.splitEditorButton(), bar.linkSyncButton(), bar.pdfViewerButton()}) {
        const QColor pixel = iconPixel(button);
        QVERIFY(pixel.isValid());
        // value() is the brightness from 0 to 255, so below 128 counts as dark. On a light
        // background the comparison must be true, on a dark one false.
        QCOMPARE(pixel.value() < 128, light);
    }
    bar.initTheme();
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(bar.positionLabel()->graphicsEffect());
    QVERIFY(shadow);
    // The shadow falls to the lower right under the light theme and to the upper left under the
    // dark one.
    QCOMPARE(shadow->offset(), light ? QPointF(1, 1) : QPointF(-1, -1));
}

void TestWidgetStatusBar::textColoursFollowATheme()
{
    // Made under one theme, the bar takes the next theme's text colour everywhere.
    QVERIFY(ConfigManager::Instance.loadTheme(QStringLiteral("light")));
    WidgetStatusBar bar;
    QVERIFY(ConfigManager::Instance.loadTheme(QStringLiteral("dark")));
    bar.initTheme();
    const QString colour = ConfigManager::colorToString(
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).foreground().color());
    for (const QLabel *label : {bar.encodingLabel(), bar.messageLabel(), bar.positionLabel()}) {
        QVERIFY2(label->styleSheet().contains(QStringLiteral("color:") + colour),
                 qPrintable(label->styleSheet()));
        // Accepts any size that begins with 1, as the three labels need not share one; the
        // encoding label's exact 11 pixels are checked after the loop.
        QVERIFY(label->styleSheet().contains(QStringLiteral("font-size:1")));
    }
    QVERIFY(bar.encodingLabel()->styleSheet().contains(QStringLiteral("font-size:11px")));
}

void TestWidgetStatusBar::shadowLooksAsTheGeneralEffect_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestWidgetStatusBar::shadowLooksAsTheGeneralEffect()
{
    // The bar's shadows give the pixels of Qt's drop shadow with the same settings.
    QFETCH(QString, theme);
    QVERIFY(ConfigManager::Instance.loadTheme(theme));
    WidgetStatusBar bar;
    bar.initTheme();
    bar.resize(900, 30);
    bar.setPosition(123, 45);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Taken before the effects are replaced below, as the same bar is then drawn a second time
    // with Qt's own shadows.
    const QImage own = bar.grab().toImage();
    for (QWidget *widget : {static_cast<QWidget *>(bar.positionLabel()),
                            static_cast<QWidget *>(bar.dictionaryButton())}) {
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(widget->graphicsEffect());
        QVERIFY(shadow);
        auto *general = new QGraphicsDropShadowEffect;
        // The settings are read from the old effect before setGraphicsEffect(), which deletes it
        // and makes the widget the owner of the new one.
        general->setBlurRadius(shadow->blurRadius());
        general->setColor(shadow->color());
        general->setOffset(shadow->offset());
        widget->setGraphicsEffect(general);
    }
    // Qt's blur, even of radius 0, rounds the shadow's edges differently by one level at most.
    const QImage general = bar.grab().toImage();
    QCOMPARE(general.size(), own.size());
    // Keeps the largest difference found in one colour channel of one pixel, so that a single
    // pixel that is off by more can't be hidden by an average.
    int largest = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y);
            const QRgb b = general.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
}

// Rows of cursor positions (row, column) shown one after the other, in both themes.
void TestWidgetStatusBar::positionMoves()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("document");
    QTest::addColumn<QList<QPoint>>("positions");
    // Each QPoint holds the row in x and the column in y. Seven lists, three themes and the choice
    // of a document make 42 data rows. The lists change the number of digits both ways, keep it,
    // or go up to 2147483647, the largest value of a 32-bit int.
    const QList<QPair<const char *, QList<QPoint>>> moves = {
        {"first position", {{1, 1}}},
        {"one digit to two", {{9, 9}, {10, 10}}},
        {"two digits to one", {{10, 10}, {9, 9}}},
        {"same digits", {{2599, 14}, {2599, 15}, {2600, 15}, {2611, 11}, {1234, 56}}},
        {"column past the line width", {{2599, 14}, {2599, 1400}, {2599, 14}}},
        {"large document", {{104000, 3000}, {104001, 3000}, {99999, 3000}}},
        {"largest numbers", {{2147483647, 2147483647}, {1000000000, 1}, {1, 2147483647}}},
    };
    // With a document, its pane buttons make the bar taller than the label's text. Without a
    // theme, the bar keeps the style it is made with (11 px, no shadow).
    for (const char *theme : {"light", "dark", "no theme"})
        for (const bool document : {true, false})
            for (const auto &move : moves)
                QTest::addRow("%s, %s, %s", theme, document ? "document" : "no document",
                              move.first)
                    << QString(theme) << document << move.second;
}

// Without a document, a bar 27 pixels high centres the label's text on a half pixel.
int TestWidgetStatusBar::barHeight(bool document)
{
    return document ? 30 : 27;
}

// Runs the layout and the repaints that the last changes asked for.
void TestWidgetStatusBar::settle()
{
    // One round may ask for more work, as when a new layout moves widgets that must then be
    // repainted. A fixed number of rounds lets this run through without waiting for a given state.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QList<QRect> TestWidgetStatusBar::childGeometries(const QWidget *bar)
{
    QList<QRect> geometries;
    // Hidden children count as an empty rectangle, so an outdated geometry of theirs makes no
    // difference, but a widget shown in one list and hidden in the other does. The bar must be on
    // screen first: until then none of its children is visible.
    for (const QWidget *child : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        geometries << (child->isVisible() ? child->geometry() : QRect());
    return geometries;
}

bool TestWidgetStatusBar::loadRowTheme(const QString &theme, bool document)
{
    // The row without a theme still loads the light one, so it doesn't depend on what the row
    // before left loaded. What sets it apart is that rowBar() then doesn't call initTheme().
    const bool themed = theme != QLatin1String("no theme");
    // QVERIFY can't be used here, as it returns without a value from a function that returns bool;
    // qFatal() ends the whole run instead.
    if (!ConfigManager::Instance.loadTheme(themed ? theme : QStringLiteral("light")))
        qFatal("theme %s not loaded", qPrintable(theme));
    if (document)
        FileManager::Instance.newFile(nullptr);
    return themed;
}

std::unique_ptr<WidgetStatusBar> TestWidgetStatusBar::rowBar(bool themed, bool document)
{
    // Callers run loadRowTheme() first, so a wanted document is already there when the bar is made
    // and updateButtons() is not called.
    std::unique_ptr<WidgetStatusBar> bar(new WidgetStatusBar);
    if (themed)
        bar->initTheme();
    bar->resize(1000, barHeight(document));
    return bar;
}

void TestWidgetStatusBar::positionLooksAsAStockLabel_data()
{
    positionMoves();
}

void TestWidgetStatusBar::positionLooksAsAStockLabel()
{
    // After each move, the position label has the size hints and the pixels of a stock rich-text
    // label with the same text, style sheet and shadow, and the bar's layout follows its width.
    QFETCH(QString, theme);
    QFETCH(bool, document);
    QFETCH(QList<QPoint>, positions);
    const bool themed = loadRowTheme(theme, document);
    const std::unique_ptr<WidgetStatusBar> shown = rowBar(themed, document);
    WidgetStatusBar &bar = *shown;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QLabel *label = bar.positionLabel();
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(label->graphicsEffect());
    // A bar gets its shadows from initTheme(), so a bar that was left without a theme must have
    // none.
    QCOMPARE(shadow != nullptr, themed);
    for (const QPoint &position : qAsConst(positions)) {
        bar.setPosition(position.x(), position.y());
        settle();
        const QString text =
            QStringLiteral("<span>Ligne %1, Colonne %2</span>").arg(position.x()).arg(position.y());
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::AutoText);

        // The geometry reached after the move is compared with that of a layout forced to compute
        // everything again. A width or place kept wrongly from an earlier position would show as a
        // difference.
        const QList<QRect> geometries = childGeometries(&bar);
        bar.layout()->invalidate();
        bar.layout()->activate();
        QCOMPARE(childGeometries(&bar), geometries);

        // Made after the geometries are compared, since it is itself a child of the bar, and
        // destroyed at the end of each round. It is not in the bar's layout, so it is placed by
        // hand over the real label, with the same size.
        QLabel stock(text, &bar);
        stock.setStyleSheet(label->styleSheet());
        if (shadow) {
            // No source drawer is set on this effect, so it draws the stock label in the effect's
            // default way.
            auto *stockShadow = new SharpDropShadowEffect;
            stockShadow->setBlurRadius(shadow->blurRadius());
            stockShadow->setColor(shadow->color());
            stockShadow->setOffset(shadow->offset());
            stock.setGraphicsEffect(stockShadow);
        }
        stock.setGeometry(label->geometry());
        stock.show();
        settle();
        QCOMPARE(label->sizeHint(), stock.sizeHint());
        QCOMPARE(label->minimumSizeHint(), stock.minimumSizeHint());
        QCOMPARE(label->sizePolicy(), stock.sizePolicy());
        QCOMPARE(label->width(), stock.sizeHint().width());
        // grab() draws the label itself without its siblings, so the two may lie on top of each
        // other. The images must be equal in each pixel, with no tolerance.
        QCOMPARE(label->grab().toImage(), stock.grab().toImage());
    }
}

void TestWidgetStatusBar::movesLeaveTheBarAsANewOne_data()
{
    positionMoves();
}

void TestWidgetStatusBar::movesLeaveTheBarAsANewOne()
{
    // Whatever the bar kept from the positions shown before, it looks and is laid out as a bar
    // that shows the last position only.
    QFETCH(QString, theme);
    QFETCH(bool, document);
    QFETCH(QList<QPoint>, positions);
    const bool themed = loadRowTheme(theme, document);
    // The results are kept outside the block, which destroys the first bar before the second is
    // made.
    QImage moved;
    QList<QRect> movedGeometries;
    {
        const std::unique_ptr<WidgetStatusBar> bar = rowBar(themed, document);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        for (const QPoint &position : qAsConst(positions)) {
            bar->setPosition(position.x(), position.y());
            settle();
        }
        moved = bar->grab().toImage();
        movedGeometries = childGeometries(bar.get());
    }
    const std::unique_ptr<WidgetStatusBar> bar = rowBar(themed, document);
    // The position is set before the bar is shown, so this bar has not painted another one that
    // could leave traces.
    bar->setPosition(positions.last().x(), positions.last().y());
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    settle();
    QCOMPARE(childGeometries(bar.get()), movedGeometries);
    QCOMPARE(bar->grab().toImage(), moved);
}

namespace {
// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    // A widget gets an entry with its first paint event, so contains() tells whether it was
    // painted at all. Later reads go through value(), which adds no entry.
    QHash<QObject *, int> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false passes the event on, so the watched widgets still paint as usual.
        return false;
    }
};
} // namespace

void TestWidgetStatusBar::sameSizeMoveRepaintsOnlyThePosition_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestWidgetStatusBar::sameSizeMoveRepaintsOnlyThePosition()
{
    // A new position of the same size moves no widget: the others are neither repainted nor is
    // the label's shadow drawn over them.
    QFETCH(QString, theme);
    QVERIFY(ConfigManager::Instance.loadTheme(theme));
    FileManager::Instance.newFile(nullptr);
    WidgetStatusBar bar;
    bar.initTheme();
    bar.resize(1000, barHeight(true));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.paneButtons().size(), 3);
    bar.setPosition(2599, 14);
    // The first position is laid out and painted before the counter is installed, so the paints of
    // showing the bar are not counted.
    settle();
    const QList<QRect> geometries = childGeometries(&bar);
    const int messageLeft = bar.messageLabel()->x();
    PaintCounter counter;
    // Finds the children at all depths, such as the labels inside the buttons, but not the bar
    // itself, whose own paint events are therefore not counted.
    const QList<QWidget *> widgets = bar.findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->installEventFilter(&counter);
    // The label's shadow draws the label itself, without a paint event: counted where it does.
    auto *shadow = qobject_cast<SharpDropShadowEffect *>(bar.positionLabel()->graphicsEffect());
    QVERIFY(shadow);
    auto *label = qobject_cast<PositionLabel *>(bar.positionLabel());
    QVERIFY(label);
    int labelDraws = 0;
    // Replaces the drawer the effect uses, so the new one must draw the label's contents itself
    // besides counting.
    shadow->setSourceDrawer([label, &labelDraws](QPainter &painter) {
        ++labelDraws;
        label->drawContents(painter);
        return true;
    });
    bar.setPosition(2599, 15);
    settle();
    QCOMPARE(bar.positionLabel()->text(), QStringLiteral("<span>Ligne 2599, Colonne 15</span>"));
    QCOMPARE(childGeometries(&bar), geometries);
    // The label may be drawn through its shadow or by a paint event of its own; either shows that
    // the new position was drawn.
    QVERIFY(labelDraws > 0 || counter.paints.value(bar.positionLabel()) > 0);
    for (QWidget *widget : widgets)
        if (widget != bar.positionLabel())
            QVERIFY2(!counter.paints.contains(widget), widget->metaObject()->className());

    // A wider one moves the widgets right of it, which the bar repaints.
    bar.setPosition(2599, 150);
    settle();
    // "150" has one digit more than "15", so the position label grows and pushes the message label
    // to the right.
    QVERIFY(bar.messageLabel()->x() > messageLeft);
    QVERIFY(counter.paints.value(bar.messageLabel()) > 0);
}

// QTEST_MAIN creates the application object that widgets need and runs the tests. As the class
// with Q_OBJECT is defined in a source file, its generated moc code is included below, where the
// class is already known.
QTEST_MAIN(TestWidgetStatusBar)
#include "tst_widgetstatusbar.moc"

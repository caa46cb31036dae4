/*
 * Drives the find and replace bar against a live editor and compares the result with the expected
 * text. Test texts carry their own cursor: "@" is the caret and «…» the selection; the fixture's
 * setText reads these marks and textWithMarks writes them back, so one string comparison checks
 * both content and cursor. For every test or data row, init builds a new editor, gutter and bar,
 * setSearch fills in the form, and the test then calls the bar or clicks one of its buttons. The
 * form's widgets are reached by object name, which ties these tests to the names used in the form.
 */
#include "editorfixture.h"

#include <editor/widgetfindreplace.h>
#include <editor/widgetlinenumber.h>

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A button's text as it is drawn: "&&" shows one "&", a single "&" marks the mnemonic.
QString displayedText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.length(); ++i) {
        // The character after an ampersand is taken as it is, so "A && B" gives "A & B" and
        // "&Find" gives "Find". The length check keeps a lone "&" at the very end and stops the
        // index from running past the text.
        if (text.at(i) == '&' && i + 1 < text.length())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

} // namespace

// Qt Test calls the private slots in the order of declaration and takes the rows of a test from
// the slot of the same name ending in _data. A new test therefore has to be a private slot, while
// helpers stay out of that section.
class TestWidgetFindReplace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form_data();
    void form();
    void ruleAlongTheTop();
    void open_data();
    void open();
    void find_data();
    void find();
    void emptyMatchesAdvance();
    void matchInFoldedTextIsShown();
    void returnAndButtonsSearch();
    void gutterHighlightsAfterSearch();
    void replace_data();
    void replace();
    void replaceIsOneUndoStep();
    void replaceAndFind();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStep();
    void theme();
    void languageChangeRestoresTexts();

private:
    // Matches on type and object name together, so a QWidget lookup finds a widget of any class by
    // name. The result is null when nothing matches, and most callers use it at once.
    template <typename T> T *child(const char *name) const
    {
        return _bar->findChild<T *>(QLatin1String(name));
    }
    // The defaults give a plain, case-insensitive search with an empty replacement. All four
    // values are written on every call, so nothing stays over from an earlier one.
    void setSearch(const QString &find, bool regex = false, bool caseSensitive = false,
                   const QString &replace = QString());
    std::unique_ptr<EditorFixture> _fixture;
    std::unique_ptr<WidgetLineNumber> _gutter;
    // Belongs to the editor, which is its parent widget, and is deleted with it. Between cleanup
    // and the next init the pointer must not be used.
    WidgetFindReplace *_bar = nullptr;
};

void TestWidgetFindReplace::initTestCase()
{
    // The form's texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    // The language setting is stored before the configuration starts up, so it is already in place
    // when the configuration is set up.
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    loadEditorTestTheme();
}

void TestWidgetFindReplace::init()
{
    _fixture.reset(new EditorFixture);
    _gutter.reset(new WidgetLineNumber);
    // The link is made in both directions: the gutter learns its editor and the editor its gutter.
    // gutterHighlightsAfterSearch depends on it.
    _gutter->setWidgetTextEdit(_fixture->editor.get());
    _fixture->editor->setWidgetLineNumber(_gutter.get());
    _bar = new WidgetFindReplace(_fixture->editor.get());
}

void TestWidgetFindReplace::cleanup()
{
    // The gutter outlives the editor by one statement, so the editor lets go of it first. The bar
    // needs no line of its own here, since it goes with the editor.
    _fixture->editor->setWidgetLineNumber(nullptr);
    _fixture.reset();
    _gutter.reset();
}

void TestWidgetFindReplace::setSearch(const QString &find, bool regex, bool caseSensitive,
                                      const QString &replace)
{
    child<QLineEdit>("lineEditFind")->setText(find);
    child<QLineEdit>("lineEditReplace")->setText(replace);
    child<QCheckBox>("checkBoxRegex")->setChecked(regex);
    child<QCheckBox>("checkBoxCasse")->setChecked(caseSensitive);
}

void TestWidgetFindReplace::form_data()
{
    // The text column holds the text as drawn, so "Remplacer & Rechercher" stands for a button
    // text with a doubled ampersand. The geometry is relative to the group box, which form()
    // checks to be the parent.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("find previous") << "pushButtonFindPrev"
                                   << "<" << QRect(0, 20, 41, 21);
    QTest::newRow("find") << "pushButtonFind"
                          << ">" << QRect(50, 20, 41, 21);
    QTest::newRow("case") << "checkBoxCasse"
                          << "Sensible à la casse" << QRect(100, 10, 151, 21);
    QTest::newRow("regex") << "checkBoxRegex"
                           << "Utiliser les expressions régulières" << QRect(100, 30, 251, 21);
    QTest::newRow("close") << "pushButtonClose"
                           << "x" << QRect(370, 0, 21, 20);
    QTest::newRow("replace") << "pushButtonReplace"
                             << "Remplacer" << QRect(0, 60, 91, 21);
    QTest::newRow("replace and find") << "pushButtonReplaceAndFind"
                                      << "Remplacer & Rechercher" << QRect(100, 60, 171, 21);
    QTest::newRow("replace all") << "pushButtonReplaceAll"
                                 << "Remplacer Tout" << QRect(280, 60, 111, 21);
}

void TestWidgetFindReplace::form()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    // QAbstractButton is the common base of the push buttons and the check boxes, so one lookup
    // serves all rows.
    auto *button = _bar->findChild<QAbstractButton *>(name);
    QVERIFY(button);
    QCOMPARE(displayedText(button->text()), text);
    // The bar is only collapsed, never hidden: a mnemonic would stay live in the window.
    QCOMPARE(QKeySequence::mnemonic(button->text()), QKeySequence());
    // Setting a button's text also derives its shortcut from the mnemonic; this second check
    // catches a shortcut that was assigned separately.
    QCOMPARE(button->shortcut(), QKeySequence());
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->parentWidget(), child<QGroupBox>("groupBox"));
    // A new bar has to start with a plain search that ignores case.
    if (auto *check = qobject_cast<QCheckBox *>(button))
        QVERIFY(!check->isChecked());
    QCOMPARE(_bar->objectName(), QString("WidgetFindReplace"));
    QCOMPARE(_bar->closeButton(), child<QPushButton>("pushButtonClose"));
    QCOMPARE(_bar->parentWidget(), _fixture->editor.get());
}

void TestWidgetFindReplace::ruleAlongTheTop()
{
    auto *line = child<QFrame>("line");
    QVERIFY(line);
    // The rule is a child of the bar itself and not of the group box, unlike the buttons.
    QCOMPARE(line->parentWidget(), _bar);
    QCOMPARE(line->geometry(), QRect(0, 0, 721, 1));
    auto *layout = _bar->findChild<QVBoxLayout *>("verticalLayout");
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(0)->widget(), child<QLineEdit>("lineEditFind"));
    QCOMPARE(layout->itemAt(1)->widget(), child<QLineEdit>("lineEditReplace"));
    // The rightmost buttons end at 391 (370 + 21 for the close button, 280 + 111 for "Remplacer
    // Tout"), so a width of 400 keeps them all within the box.
    QCOMPARE(child<QGroupBox>("groupBox")->minimumSize(), QSize(400, 0));
}

void TestWidgetFindReplace::open_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("findText");
    QTest::newRow("selection becomes the find text") << "a «word»"
                                                     << "word";
    QTest::newRow("no selection empties the field") << "a wo@rd"
                                                    << "";
}

void TestWidgetFindReplace::open()
{
    QFETCH(QString, text);
    QFETCH(QString, findText);
    // A widget gets the keyboard focus only in an active window, so the editor is shown and
    // activated before the bar opens.
    _fixture->editor->show();
    QApplication::setActiveWindow(_fixture->editor.get());
    QVERIFY(QTest::qWaitForWindowActive(_fixture->editor.get()));
    auto *field = child<QLineEdit>("lineEditFind");
    // Old text in the field gives the row without a selection its meaning: open() has to clear the
    // field, not just find it empty.
    field->setText("previous");
    _fixture->setText(text);
    _bar->open();
    QCOMPARE(field->text(), findText);
    // The whole text is selected, so that typing replaces it at once.
    QCOMPARE(field->selectedText(), findText);
    // Focus can arrive with a later event, hence the check that retries.
    QTRY_VERIFY(field->hasFocus());
}

void TestWidgetFindReplace::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");
    QTest::newRow("next match") << "a@b foo foo"
                                << "foo" << false << false << false << true << "ab «foo» foo";
    // The search starts at the end of the selection, 6, and not at its start, 3; otherwise it
    // would find the same "foo" again on every press.
    QTest::newRow("from the end of the selection")
        << "ab «foo» foo"
        << "foo" << false << false << false << true << "ab foo «foo»";
    // From the caret at 9 there is no further match, so the search goes on from the start of the
    // text and finds the one at 0.
    QTest::newRow("wraps to the first match")
        << "foo x foo@ y"
        << "foo" << false << false << false << true << "«foo» x foo y";
    QTest::newRow("backward from the start of the selection")
        << "foo foo «foo»"
        << "foo" << false << false << true << true << "foo «foo» foo";
    // No match lies before the caret at 2. The search then continues from the end of the text and
    // takes the "foo" at 8.
    QTest::newRow("backward wraps to the last match")
        << "x @foo y foo"
        << "foo" << false << false << true << true << "x foo y «foo»";
    QTest::newRow("nowhere leaves the selection")
        << "ab «foo» foo"
        << "bar" << false << false << false << false << "ab «foo» foo";
    QTest::newRow("case-insensitive") << "@x Foo"
                                      << "foo" << false << false << false << true << "x «Foo»";
    QTest::newRow("case-sensitive") << "@x Foo"
                                    << "foo" << false << true << false << false << "@x Foo";
    QTest::newRow("regular expression")
        << "@x fee"
        << "f[aeiou]+" << true << false << false << true << "x «fee»";
    QTest::newRow("regular expression with case")
        << "@FEE fee"
        << "f[aeiou]+" << true << true << false << true << "FEE «fee»";
    // Without the regex option the dot stands for itself. Read as a pattern, "a.b" would match
    // "axb" first.
    QTest::newRow("pattern characters in plain text")
        << "@axb a.b"
        << "a.b" << false << false << false << true << "axb «a.b»";
    // An expression that does not compile counts as not found and leaves the caret where it was.
    QTest::newRow("invalid regular expression")
        << "@a (b"
        << "(" << true << false << false << false << "@a (b";
    QTest::newRow("empty find text") << "a@b"
                                     << "" << false << false << false << false << "a@b";
    QTest::newRow("a match never spans lines")
        << "@a\nb"
        << "a.b" << true << false << false << false << "@a\nb";
}

void TestWidgetFindReplace::find()
{
    QFETCH(QString, text);
    QFETCH(QString, findText);
    QFETCH(bool, regex);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, backward);
    QFETCH(bool, found);
    QFETCH(QString, expected);
    _fixture->setText(text);
    setSearch(findText, regex, caseSensitive);
    // The return value and the marks are both compared, because a failed search must also leave
    // the cursor alone.
    QCOMPARE(backward ? _bar->findBackward() : _bar->find(), found);
    QCOMPARE(_fixture->textWithMarks(), expected);
}

// A pattern that matches the empty text: each press goes on past the empty match it stands on.
void TestWidgetFindReplace::emptyMatchesAdvance()
{
    _fixture->setText("@x1 y22");
    setSearch("[0-9]*", true);
    // In "x1 y22" the pattern matches the empty text at 0, but the caret already stands there, so
    // the first press goes on to "1". The empty match at 2, right after that selection, counts as
    // new; the next ones are 3, then "22" at 4, then 6. The sixth press wraps to 0, where the
    // empty match is accepted because the caret comes from 6. The seventh equals the first and
    // closes the cycle.
    const QStringList expected{"x«1» y22", "x1@ y22", "x1 @y22", "x1 y«22»",
                               "x1 y22@",  "@x1 y22", "x«1» y22"};
    for (const QString &step : expected) {
        child<QPushButton>("pushButtonFind")->click();
        QCOMPARE(_fixture->textWithMarks(), step);
    }
}

void TestWidgetFindReplace::matchInFoldedTextIsShown()
{
    _fixture->setText("@a\n\\begin{itemize}\nhidden\n\\end{itemize}\nb");
    _fixture->editor->fold(1, 3);
    // Makes sure the fold really hides the line with the match; otherwise the checks at the end
    // would hold without any unfolding.
    QVERIFY(!_fixture->editor->document()->findBlockByNumber(2).isVisible());
    setSearch("hidden");
    child<QPushButton>("pushButtonFind")->click();
    QCOMPARE(_fixture->textWithMarks(),
             QString("a\n\\begin{itemize}\n«hidden»\n\\end{itemize}\nb"));
    QVERIFY(_fixture->editor->textCursor().block().isVisible());
    // The match is shown by opening the fold, not by making its one line visible inside a block
    // that is still folded.
    QVERIFY(_fixture->editor->foldedBlocks().isEmpty());
}

void TestWidgetFindReplace::returnAndButtonsSearch()
{
    _fixture->editor->show();
    QApplication::setActiveWindow(_fixture->editor.get());
    QVERIFY(QTest::qWaitForWindowActive(_fixture->editor.get()));
    // The caret stands directly before the second "foo". A forward search includes a match
    // starting at the caret, so Return takes this one and not the third.
    _fixture->setText("foo @foo foo");
    setSearch("foo");
    auto *field = child<QLineEdit>("lineEditFind");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Return searches and reaches the editor below the bar no further.
    QTest::keyClick(field, Qt::Key_Return);
    // The text is part of the comparison, so a line break typed into the editor by the same key
    // would show up here.
    QCOMPARE(_fixture->textWithMarks(), QString("foo «foo» foo"));
    child<QPushButton>("pushButtonFind")->click();
    QCOMPARE(_fixture->textWithMarks(), QString("foo foo «foo»"));
    child<QPushButton>("pushButtonFindPrev")->click();
    QCOMPARE(_fixture->textWithMarks(), QString("foo «foo» foo"));
}

void TestWidgetFindReplace::gutterHighlightsAfterSearch()
{
    _fixture->setText("@a\nb target");
    setSearch("target");
    // The flag goes through a full cycle: off at first, on after a successful search, off again
    // once the cursor moves, and still off after a search that finds nothing.
    QVERIFY(!_gutter->highlightCurrentLine());
    QVERIFY(_bar->find());
    QVERIFY(_gutter->highlightCurrentLine());
    _fixture->editor->moveCursor(QTextCursor::Start);
    QVERIFY(!_gutter->highlightCurrentLine());
    setSearch("absent");
    QVERIFY(!_bar->find());
    QVERIFY(!_gutter->highlightCurrentLine());
}

void TestWidgetFindReplace::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<QString>("replaceText");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("expected");
    // The search runs over the selected text. Without a selection that text is empty and "foo"
    // does not match it; the row with "x*" below does match the empty text and so inserts at the
    // caret.
    QTest::newRow("without a selection nothing changes") << "foo @foo"
                                                         << "foo"
                                                         << "bar" << false << false << "foo @foo";
    // Both matches inside are replaced, the ones outside stay, and the caret ends up behind the
    // replaced stretch.
    QTest::newRow("both occurrences inside the selection")
        << "foo «foo x foo» foo"
        << "foo"
        << "bar" << false << false << "foo bar x bar@ foo";
    QTest::newRow("case-insensitive") << "«Foo»"
                                      << "foo"
                                      << "bar" << false << false << "bar@";
    // Nothing is replaced, yet the selection still collapses to its end. Only an empty find text
    // leaves it standing, as the last row shows.
    QTest::newRow("case-sensitive keeps other case") << "«Foo»"
                                                     << "foo"
                                                     << "bar" << false << true << "Foo@";
    // "\1" is the text of the first group: "f(e+)" on "fee" captures "ee", which gives "<ee>".
    QTest::newRow("group in the replacement") << "«fee»"
                                              << "f(e+)"
                                              << "<\\1>" << true << false << "<ee>@";
    // "^" and "$" refer to the ends of the selection. The selected "ab" matches even though
    // another "ab" stands before it on the same line.
    QTest::newRow("anchors at the selection's ends") << "ab«ab»"
                                                     << "^ab$"
                                                     << "X" << true << false << "abX@";
    QTest::newRow("empty match inserts at the cursor") << "a@b"
                                                       << "x*"
                                                       << "Y" << true << false << "aY@b";
    QTest::newRow("empty find text") << "«foo»"
                                     << ""
                                     << "bar" << false << false << "«foo»";
}

void TestWidgetFindReplace::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, findText);
    QFETCH(QString, replaceText);
    QFETCH(bool, regex);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, expected);
    _fixture->setText(text);
    setSearch(findText, regex, caseSensitive, replaceText);
    _bar->replace();
    QCOMPARE(_fixture->textWithMarks(), expected);
}

void TestWidgetFindReplace::replaceIsOneUndoStep()
{
    _fixture->setText("«foo foo»");
    setSearch("foo", false, false, "bar");
    child<QPushButton>("pushButtonReplace")->click();
    // Two matches are replaced by one click, so a single undo has to bring both back.
    QCOMPARE(_fixture->editor->toPlainText(), QString("bar bar"));
    _fixture->editor->undo();
    QCOMPARE(_fixture->editor->toPlainText(), QString("foo foo"));
}

void TestWidgetFindReplace::replaceAndFind()
{
    _fixture->setText("«foo» x foo");
    setSearch("foo", false, false, "bar");
    child<QPushButton>("pushButtonReplaceAndFind")->click();
    QCOMPARE(_fixture->textWithMarks(), QString("bar x «foo»"));
    // The next one wraps to the start.
    _fixture->setText("foo x «foo»");
    // The form keeps its values from setSearch, as setText only changes the editor.
    _bar->replaceAndFind();
    QCOMPARE(_fixture->textWithMarks(), QString("«foo» x bar"));
}

void TestWidgetFindReplace::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<QString>("replaceText");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("expected");
    // Inserted text is not searched again: "foo" becomes "foofoo" once, although the result
    // contains "foo" twice.
    QTest::newRow("also before the cursor, once each")
        << "foo a\nfoo @b foo"
        << "foo"
        << "foofoo" << false << "foofoo a\nfoofoo b foofoo";
    QTest::newRow("replacement containing the find text ends") << "a a"
                                                               << "a"
                                                               << "aa" << false << "aa aa";
    QTest::newRow("nothing found") << "abc"
                                   << "x"
                                   << "y" << false << "abc";
    QTest::newRow("groups") << "k1=v1\nk2=v2"
                            << "(\\w+)=(\\w+)"
                            << "\\2=\\1" << true << "v1=k1\nv2=k2";
    // The empty text matches before every character and at the end of each line, so "ab" becomes
    // "-a-b-" and "c" becomes "-c-". The line break itself stays.
    QTest::newRow("empty matches end") << "ab\nc"
                                       << "x*"
                                       << "-" << true << "-a-b-\n-c-";
    QTest::newRow("line-end anchors") << "a\nb"
                                      << "$"
                                      << ";" << true << "a;\nb;";
}

void TestWidgetFindReplace::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, findText);
    QFETCH(QString, replaceText);
    QFETCH(bool, regex);
    QFETCH(QString, expected);
    _fixture->setText(text);
    // Every row runs with case sensitivity on; the data has no column for it.
    setSearch(findText, regex, true, replaceText);
    child<QPushButton>("pushButtonReplaceAll")->click();
    QCOMPARE(_fixture->editor->toPlainText(), expected);
}

void TestWidgetFindReplace::replaceAllIsOneUndoStep()
{
    _fixture->setText("a x a@ x a x a");
    setSearch("a", false, false, "b");
    child<QPushButton>("pushButtonReplaceAll")->click();
    QCOMPARE(_fixture->editor->toPlainText(), QString("b x b x b x b"));
    _fixture->editor->undo();
    QCOMPARE(_fixture->editor->toPlainText(), QString("a x a x a x a"));
    // No undo step is left, which also shows that loading the text with setText does not leave one
    // of its own.
    QVERIFY(!_fixture->document->isUndoAvailable());
}

void TestWidgetFindReplace::theme()
{
    // themeColor is asked with false for a text colour and with true for a background, as the
    // expected style below uses them.
    const QString lineNumberForeground =
        ConfigManager::colorToString(themeColor("line-number", false));
    const QString border = "border: 1px solid " + lineNumberForeground + ";";
    _bar->initTheme();
    // Style sheets are compared as plain strings, so even the missing space after "color:" counts.
    QCOMPARE(_bar->styleSheet(),
             "background: " + ConfigManager::colorToString(themeColor("line-number", true)) +
                 "; color:" + ConfigManager::colorToString(themeColor("normal", false)) + "; " +
                 border);
    for (const char *name : {"lineEditFind", "pushButtonFindPrev", "lineEditReplace",
                             "pushButtonFind", "pushButtonClose", "pushButtonReplace",
                             "pushButtonReplaceAll", "pushButtonReplaceAndFind"})
        QCOMPARE(child<QWidget>(name)->styleSheet(), border);
    // A style without a selector also reaches child widgets. The group box therefore needs its own
    // rule to get rid of the bar's border, and the check boxes inside it need none.
    QCOMPARE(child<QWidget>("groupBox")->styleSheet(), QString("border: 0px;"));
    QCOMPARE(child<QWidget>("checkBoxCasse")->styleSheet(), QString());
    QCOMPARE(child<QWidget>("checkBoxRegex")->styleSheet(), QString());
}

void TestWidgetFindReplace::languageChangeRestoresTexts()
{
    // Overwriting the texts first proves that the event writes them again.
    child<QPushButton>("pushButtonReplaceAll")->setText("changed");
    child<QCheckBox>("checkBoxCasse")->setText("changed");
    QEvent event(QEvent::LanguageChange);
    // sendEvent delivers at once, so the texts can be compared without running the event loop.
    QApplication::sendEvent(_bar, &event);
    QCOMPARE(child<QPushButton>("pushButtonReplaceAll")->text(), QString("Remplacer Tout"));
    QCOMPARE(child<QCheckBox>("checkBoxCasse")->text(), QString("Sensible à la casse"));
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc output has
// to be included at the end.
QTEST_MAIN(TestWidgetFindReplace)
#include "tst_widgetfindreplace.moc"

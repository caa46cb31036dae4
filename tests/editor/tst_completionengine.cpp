/*
 * Tests CompletionEngine, the popup that proposes commands in the editor, both by its static
 * helpers and through a real editor window. Tests that start from a typed text call propose(),
 * which places the cursor at "@" and runs the editor's trigger; they then read the rows, the
 * tooltip, or the text after simulated keys. init() builds a new fixture for each test function
 * and data row, so no text or popup state passes from one to the next. The word list comes from a
 * setting that initTestCase() stores before the first editor exists, and many expected rows depend
 * on that list.
 */
#include "editorfixture.h"

#include <document/file.h>
#include <editor/completionengine.h>
#include <editor/widgettooltip.h>
#include <support/testfiles.h>

#include <QDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using Records = QList<CompletionEngine::BibliographyRecord>;

namespace QTest {
// Lets QCOMPARE print the records that differ. The three-argument arg() fills its places in one
// pass, so a "%1" inside a title is not taken for a place. QtTest frees the returned text.
template <> char *toString(const CompletionEngine::BibliographyRecord &record)
{
    return toString(QStringLiteral("{%1 | %2 | %3}").arg(record.key, record.title, record.author));
}
} // namespace QTest

// Global, as CompletionEngine is, so that the templates of QList and QtTest find it by
// argument-dependent lookup.
bool operator==(const CompletionEngine::BibliographyRecord &a,
                const CompletionEngine::BibliographyRecord &b)
{
    return a.key == b.key && a.title == b.title && a.author == b.author;
}

// Declaring the record is enough for the Records column too: Qt then registers a QList of it by
// itself.
Q_DECLARE_METATYPE(CompletionEngine::BibliographyRecord)

class TestCompletionEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void compareWords_data();
    void compareWords();
    void wordListIsLoadedSortedWithoutDuplicates();
    void entryParts_data();
    void entryParts();
    void documentWords();
    void parseBibliography_data();
    void parseBibliography();
    void candidates_data();
    void candidates();
    void bibliographyWordsAndTooltip();
    void bibliographyAndDocumentWordsInOneOrder();
    void unreadableBibliographyStillOffersDocumentWords();
    void bibliographyReadAgainWhenItChanges_data();
    void bibliographyReadAgainWhenItChanges();
    void documentWordsFollowEdits();
    void acceptedWord_data();
    void acceptedWord();
    void placement_data();
    void placement();
    void popupKeys();
    void typingIntoPopupRefilters();
    void popupHandsKeysToTheEditor_data();
    void popupHandsKeysToTheEditor();
    void escapeGivesFocusBack();
    void tooltipStaysInTheEditorsWindow();

private:
    QStringList rows() const;
    void propose(const QString &text);
    // Goes through _fixture, so it may be called only between init() and cleanup().
    CompletionEngine *popup() const { return _fixture->editor->completionEngine(); }
    QString writeFile(const QString &name, const QByteArray &content);
    // One directory for the whole run, removed with its content when the test object is destroyed.
    // Files outlive a single test, so tests use different names unless they mean to overwrite.
    QTemporaryDir _dir;
    std::unique_ptr<EditorFixture> _fixture;
};

void TestCompletionEngine::initTestCase()
{
    // Stored before init() creates an editor: the tests expect the engine to have its list without
    // calling loadWordList() themselves.
    QSettings().setValue("completionFiles",
                         QStringList{VELLUMORA_TEST_DATA "/completion/small.cwl"});
    loadEditorTestTheme();
}

void TestCompletionEngine::init()
{
    _fixture.reset(new EditorFixture);
    // placement() depends on this size: a popup 250 wide fits no further right than x = 600 - 250
    // = 350.
    _fixture->editor->resize(600, 400);
    _fixture->editor->show();
    // Keys, focus and popup visibility are only meaningful once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(_fixture->editor.get()));
}

void TestCompletionEngine::cleanup()
{
    _fixture.reset();
}

QString TestCompletionEngine::writeFile(const QString &name, const QByteArray &content)
{
    // The member hides the free function of the same name, hence the "::" in the call that does
    // the writing.
    const QString path = _dir.filePath(name);
    ::writeFile(path, content);
    return path;
}

QStringList TestCompletionEngine::rows() const
{
    // These are the texts as shown, without the suffix or tooltip part that an entry of the word
    // list may carry.
    QStringList texts;
    for (int i = 0; i < popup()->count(); ++i)
        texts << popup()->item(i)->text();
    return texts;
}

// The text with "@" for the cursor, then the trigger as after a typed key.
void TestCompletionEngine::propose(const QString &text)
{
    _fixture->setText(text);
    // Events posted by the change of text are handled first, so the trigger meets a settled
    // document.
    QCoreApplication::processEvents();
    _fixture->editor->matchCommand();
}

void TestCompletionEngine::compareWords_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("aFirst");
    QTest::addColumn<bool>("bFirst");
    // The order is not that of plain code units: "*" is 0x2A and "{" is 0x7B, yet the brace has to
    // come first, so that a command stands before its starred form.
    QTest::newRow("brace before star") << "\\section{@title}"
                                       << "\\section*{@title}" << true << false;
    QTest::newRow("brace before letter") << "\\section{"
                                         << "\\sectionmark" << true << false;
    QTest::newRow("prefix first") << "\\sec"
                                  << "\\section" << true << false;
    // Apart from the brace, code units decide: "S" is 0x53 and "s" is 0x73, so the capital comes
    // first.
    QTest::newRow("code units") << "\\Section"
                                << "\\section" << true << false;
    // Neither of two equal words is before the other, as a strict order for sorting demands.
    QTest::newRow("equal texts are not ordered") << "\\item"
                                                 << "\\item" << false << false;
    QTest::newRow("empty and empty") << ""
                                     << "" << false << false;
}

void TestCompletionEngine::compareWords()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, aFirst);
    QFETCH(bool, bFirst);
    // Asked both ways round, so that an answer of true for both orders is noticed.
    QCOMPARE(CompletionEngine::compareWords(a, b), aFirst);
    QCOMPARE(CompletionEngine::compareWords(b, a), bFirst);
}

void TestCompletionEngine::wordListIsLoadedSortedWithoutDuplicates()
{
    // Entries are kept raw: suffixes such as "#m" and "?Bold" stay on them until entryText() and
    // entryTooltip() split them, and a line that begins with "#" is an entry like the others.
    // "\\end{itemize}" precedes "\\end{}" because "i" (0x69) is less than "}" (0x7D).
    const QStringList expected{"# a comment line",
                               "\\Section",
                               "\\begin{itemize}",
                               "\\begin{tabular}{@cols}{\\n}@rows{\\n}",
                               "\\end{itemize}",
                               "\\end{}",
                               "\\item",
                               "\\mathbb{@text}#m",
                               "\\newline#*",
                               "\\sec#*",
                               "\\section{@title}",
                               "\\section*{@title}",
                               "\\sectionmark{@text}",
                               "\\text\\#{x}#\\math",
                               "\\textbf{@text}?Bold <b>text</b>"};
    QCOMPARE(popup()->wordList(), expected);
    QVERIFY(!popup()->isVisible());

    // A missing list adds nothing.
    popup()->loadWordList(_dir.filePath("missing.cwl"));
    QCOMPARE(popup()->wordList(), expected);
}

void TestCompletionEngine::entryParts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("plain") << "\\item"
                           << "\\item"
                           << "";
    // The first "#" without a backslash before it ends the text. Only a suffix that starts with
    // "m" is shown here to give the math tooltip; "#*" and "#\\math" give none.
    QTest::newRow("math suffix") << "\\mathbb{@text}#m"
                                 << "\\mathbb{@text}"
                                 << "In <strong>math</strong> environment";
    QTest::newRow("other suffix dropped") << "\\sec#*"
                                          << "\\sec"
                                          << "";
    QTest::newRow("escaped hash stays") << "\\text\\#{x}#\\math"
                                        << "\\text\\#{x}"
                                        << "";
    QTest::newRow("question mark tooltip") << "\\textbf{@text}?Bold <b>text</b>"
                                           << "\\textbf{@text}"
                                           << "Bold <b>text</b>";
    // Once a "#" suffix is found, a "?" to its left is part of the text and starts no tooltip.
    QTest::newRow("suffix wins over question mark") << "\\a?b#m"
                                                    << "\\a?b"
                                                    << "In <strong>math</strong> environment";
    // A colour inside a tooltip has to be written with "\\#", or its hash would start a suffix.
    // entryTooltip() leaves the backslash in place.
    QTest::newRow("escaped hash in tooltip") << "\\cite{k}?<div style=\"color:\\#444444\">x</div>"
                                             << "\\cite{k}"
                                             << "<div style=\"color:\\#444444\">x</div>";
}

void TestCompletionEngine::entryParts()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    QCOMPARE(CompletionEngine::entryText(entry), text);
    QCOMPARE(CompletionEngine::entryTooltip(entry), tooltip);
}

void TestCompletionEngine::documentWords()
{
    // "\\vect" is defined twice and must be listed once. A label becomes a "\\ref" and a bibitem a
    // "\\cite", so the words are what a user would type to refer to them.
    _fixture->setText(
        "\\newcommand{\\vect}[1]{#1} \\renewcommand{\\b}{x}\n"
        "\\label{sec:intro} \\label{eq.1}\n\\bibitem{knuth84} \\newcommand{\\vect}{}@");
    popup()->updateDocumentWords();
    QCOMPARE(popup()->documentWords(),
             QStringList({"\\b", "\\cite{knuth84}", "\\ref{eq.1}", "\\ref{sec:intro}", "\\vect"}));
}

void TestCompletionEngine::parseBibliography_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("records");
    // Inner braces belong to the value and are kept, while blanks at the ends of the author are
    // trimmed.
    QTest::newRow("title and author")
        << "@book{knuth, title={The {\\TeX}book}, author = { Donald Knuth },\n year={1984}}"
        << Records{{"knuth", "The {\\TeX}book", "Donald Knuth"}};
    // Records come sorted by key, not in file order. The author of zeta must be forgotten before
    // alpha is read, or alpha would get "Z".
    QTest::newRow("key order, no author carried over")
        << "@article{zeta, author={Z}, title={Last}}\n@misc{alpha, title={First}}"
        << Records{{"alpha", "First", ""}, {"zeta", "Last", "Z"}};
    QTest::newRow("entry without title or author gives no record")
        << "@misc{none, year={2000}}" << Records{};
    QTest::newRow("quoted value is not read, the next braced one is taken for it")
        << "@book{q, title=\"Quoted\", author={A}}" << Records{{"q", "A", ""}};
    QTest::newRow("trailing comma does not swallow the next entry")
        << "@book{a, title={One},\n}\n@book{b, title={Two},\n}"
        << Records{{"a", "One", ""}, {"b", "Two", ""}};
    QTest::newRow("field names are case-sensitive")
        << "@book{c, Title={Not read}, title={Read}}" << Records{{"c", "Read", ""}};
    // A definition has no key followed by fields; if its head were read as an entry, the search
    // for a key could run on into "@book{real".
    QTest::newRow("string definitions do not take the next entry's head for a key")
        << "@string{jan = {January}}\n@string{feb = \"February\"}\n@book{real, title={Real}}"
        << Records{{"real", "Real", ""}};
    QTest::newRow("entry without fields ends at its brace")
        << "@misc{lonely}\n@book{b, author={B}}" << Records{{"b", "", "B"}};
    QTest::newRow("text outside entries is skipped")
        << "}}{{ = ,, \"x\" @book{d,title={T}}" << Records{{"d", "T", ""}};
}

void TestCompletionEngine::parseBibliography()
{
    QFETCH(QString, text);
    QFETCH(Records, records);
    QCOMPARE(CompletionEngine::parseBibliography(text), records);
}

void TestCompletionEngine::candidates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The backslash counts: "\\se" has three characters and shows nothing, "\\sec" has four and
    // does.
    QTest::newRow("three characters show nothing") << "\\se@" << QStringList();
    QTest::newRow("document words first, exact case first")
        << "\\newcommand{\\secref}{}\n\\sec@" << QStringList{"\\secref",
                                                             "\\sec",
                                                             "\\section{@title}",
                                                             "\\section*{@title}",
                                                             "\\sectionmark{@text}",
                                                             "\\Section"};
    // The groups are document words in the typed case, document words in another case, then the
    // word list split the same way. Within a group the sorted order holds.
    QTest::newRow("four groups: document words in other case before the word list")
        << "\\newcommand{\\SECx}{}\\newcommand{\\secy}{}\n\\sec@"
        << QStringList{"\\secy",
                       "\\SECx",
                       "\\sec",
                       "\\section{@title}",
                       "\\section*{@title}",
                       "\\sectionmark{@text}",
                       "\\Section"};
    // A proposal equal to what is already typed helps nobody, so on its own it keeps the popup
    // closed; beside a longer one it is listed.
    QTest::newRow("the typed command alone opens nothing") << "\\item@" << QStringList();
    QTest::newRow("the typed command and a longer one")
        << "\\newcommand{\\itemize}{}\n\\item@" << QStringList{"\\itemize", "\\item"};
    // The first row closes the environment around the cursor. It is put before the matches of the
    // word list without removing its equal there, so "\\end{itemize}" appears twice.
    QTest::newRow("end inside an environment")
        << "\\begin{itemize}\n\\end@\n\\end{itemize}"
        << QStringList{"\\end{itemize}", "\\end{itemize}", "\\end{}"};
    QTest::newRow("end outside any environment")
        << "\\end@" << QStringList{"\\end{}", "\\end{itemize}", "\\end{}"};
    QTest::newRow("math entry shows its text") << "\\math@" << QStringList{"\\mathbb{@text}"};
    // The comparison with the typed command uses the entry's text, so "\\newline#*" counts as
    // "\\newline".
    QTest::newRow("the typed command with a suffix alone opens nothing")
        << "\\newline@" << QStringList();
    QTest::newRow("a longer command with a suffix") << "\\newlin@" << QStringList{"\\newline"};
    QTest::newRow("no candidate") << "\\zzz@" << QStringList();
    // Letters compare lowered one by one, as Qt lowers a single character: the Kelvin sign
    // lowers to "k", the dotted capital I stays itself, the sharp s does not become "ss".
    const QString others =
        QString::fromUtf8("\\newcommand{\\\u0130tem}{}\\newcommand{\\\u212Aite}{}"
                          "\\newcommand{\\\u00DFx}{}\n");
    QTest::newRow("the Kelvin sign, case ignored")
        << others + "\\kit@" << QStringList{QString::fromUtf8("\\\u212Aite")};
    QTest::newRow("the dotted capital I, case ignored")
        << others + "\\ite@" << QStringList{"\\item"};
    QTest::newRow("the sharp s") << others + "\\ssx@" << QStringList();
    // Hyphen and underscore belong to the command left of the cursor; if the word stopped at "-",
    // only "b_" would be left and no command would be found.
    QTest::newRow("a typed hyphen and underscore")
        << "\\newcommand{\\a-b_c}{}\\newcommand{\\A-B_Cd}{}\n\\a-b_@"
        << QStringList{"\\a-b_c", "\\A-B_Cd"};
    QTest::newRow("no command left of the cursor") << "text@" << QStringList();
}

void TestCompletionEngine::candidates()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    propose(text);
    // An empty list of expected rows means that the popup stays hidden, and its rows are then not
    // looked at.
    QCOMPARE(popup()->isVisible(), !expected.isEmpty());
    if (!expected.isEmpty()) {
        QCOMPARE(rows(), expected);
        QCOMPARE(popup()->currentRow(), 0);
        // Being current is not enough: acceptedWord() returns nothing when no row is selected.
        QVERIFY(popup()->item(0)->isSelected());
    }
}

void TestCompletionEngine::bibliographyWordsAndTooltip()
{
    writeFile("refs.bib", "@book{knuth, title={The TeXbook}, author={Knuth}}\n"
                          "@book{lamport, title={LaTeX}}\n");
    // The bibliography is named without a path or suffix, so the document has to be a real file
    // beside refs.bib for it to be found.
    const QString tex = writeFile("doc.tex", "\\bibliography{refs}\n\\cite{\n");
    QVERIFY(_fixture->editor->getCurrentFile()->open(tex));
    QCoreApplication::processEvents();
    // Block 1 is the line "\\cite{"; with the cursor at its end the trigger sees the open brace
    // and offers the keys.
    QTextCursor cursor(_fixture->document->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    _fixture->editor->setTextCursor(cursor);
    _fixture->editor->matchCommand();

    QCOMPARE(rows(), QStringList({"\\cite{knuth}", "\\cite{lamport}"}));
    QCOMPARE(popup()->item(0)->data(Qt::ToolTipRole).toString(),
             QString("<strong>The TeXbook</strong><div style=\"color:\\#444444;font-style: "
                     "italic\">Knuth</div>"));
    // A record without an author still gets the author's div, left empty.
    QCOMPARE(popup()->item(1)->data(Qt::ToolTipRole).toString(),
             QString("<strong>LaTeX</strong><div style=\"color:\\#444444;font-style: "
                     "italic\"></div>"));

    // The tooltip of the current row stands right of the popup, one row lower per row.
    WidgetTooltip *tooltip = popup()->tooltip();
    QVERIFY(tooltip);
    QVERIFY(tooltip->isVisible());
    QCOMPARE(tooltip->size(), QSize(350, 120));
    QCOMPARE(tooltip->pos(), popup()->pos() + QPoint(popup()->width(), 0));
    QVERIFY(tooltip->toPlainText().contains("The TeXbook"));
    QTextCursor author = tooltip->document()->find("Knuth");
    QVERIFY(author.charFormat().fontItalic());
    // The tooltip source says "\\#444444"; the backslash has to be gone before the text is
    // rendered, or the colour would not be read.
    QCOMPARE(author.charFormat().foreground().color(), QColor("#444444"));

    // A QPointer becomes null when its object is destroyed, so the end of the old tooltip can be
    // checked without touching freed memory.
    QPointer<WidgetTooltip> first = tooltip;
    popup()->setCurrentRow(1);
    // An object given to deleteLater() lives on until its deferred-delete event is delivered, so
    // those events are sent here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(popup()->tooltip());
    // Row 1 puts the tooltip 1 * 16 pixels below the top of the popup.
    QCOMPARE(popup()->tooltip()->pos(), popup()->pos() + QPoint(popup()->width(), 16));

    // A row without tooltip shows none; hiding the popup removes it.
    popup()->hide();
    QVERIFY(!popup()->tooltip());
}

void TestCompletionEngine::bibliographyAndDocumentWordsInOneOrder()
{
    // The proposals of a command name come in the order of the sorted words of the text and
    // of the bibliography together: first those of the same case, then the others.
    writeFile("both.bib", "@book{alpha, title={A}}\n@book{omega, title={O}}\n");
    const QString tex = writeFile("both.tex", "\\bibliography{both}\n\\newcommand{\\citeA}{}\n"
                                              "\\newcommand{\\CiteB}{}\n\\cite\n");
    QVERIFY(_fixture->editor->getCurrentFile()->open(tex));
    QCoreApplication::processEvents();
    // Block 3 is the last line with text, the bare "\\cite" after the bibliography line and the
    // two definitions.
    QTextCursor cursor(_fixture->document->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    _fixture->editor->setTextCursor(cursor);
    _fixture->editor->matchCommand();
    // "\\citeA" stands before "\\cite{alpha}" since "A" (0x41) is less than "{" (0x7B): this order
    // is by code units, unlike compareWords(), which puts the brace first. "\\CiteB" would lead by
    // code units but differs in case, so it goes last.
    QCOMPARE(rows(), QStringList({"\\citeA", "\\cite{alpha}", "\\cite{omega}", "\\CiteB"}));
    // Read apart, the words form one sorted list without duplicates.
    QStringList words = _fixture->editor->completionEngine()->documentWords();
    QVERIFY(std::is_sorted(words.cbegin(), words.cend()));
    QVERIFY(words.contains("\\citeA") && words.contains("\\CiteB"));
    QCOMPARE(words.filter("\\cite{").size(), 2);
    const int count = words.size();
    words.removeDuplicates();
    QCOMPARE(words.size(), count);
}

void TestCompletionEngine::unreadableBibliographyStillOffersDocumentWords()
{
    const QString bib = writeFile("gone.bib", "@book{gone, title={T}}\n");
    const QString tex = writeFile("gone.tex", "\\bibliography{gone}\n\\label{citelabel}\n");
    QVERIFY(_fixture->editor->getCurrentFile()->open(tex));
    // Removed after the document is opened, so that the reading inside updateDocumentWords() is
    // the one that fails.
    QVERIFY(QFile::remove(bib));
    // QtTest fails the test if this message does not come. The path is escaped because its dots,
    // and backslashes on some systems, mean something else in a pattern; the "\\S" asks for a
    // reason after it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^failed to open bibtex file : " +
                                                        QRegularExpression::escape(bib) + " \\S"));
    popup()->updateDocumentWords();
    QCOMPARE(popup()->documentWords(), QStringList{"\\ref{citelabel}"});
}

void TestCompletionEngine::bibliographyReadAgainWhenItChanges_data()
{
    // The second content of the bibliography, and whether its modification time is set back
    // to the first one's.
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("sameTime");
    // The rows differ in what gives the change away: size and time here, the time alone for
    // "knutz", which is as long as "knuth", and the size alone in the last row.
    QTest::newRow("longer") << QByteArray("@book{knuth, title={The TeXbook}}\n@book{more, "
                                          "title={More}}\n")
                            << false;
    QTest::newRow("same size, later") << QByteArray("@book{knutz, title={The TeXbook}}\n") << false;
    QTest::newRow("shorter, same time") << QByteArray("@book{k, title={T}}\n") << true;
}

void TestCompletionEngine::bibliographyReadAgainWhenItChanges()
{
    QFETCH(QByteArray, changed);
    QFETCH(bool, sameTime);
    const QString bib = writeFile("cached.bib", "@book{knuth, title={The TeXbook}}\n");
    const QString tex = writeFile("cached.tex", "\\bibliography{cached}\n\\label{here}\n");
    QVERIFY(_fixture->editor->getCurrentFile()->open(tex));
    QCoreApplication::processEvents();
    popup()->updateDocumentWords();
    const QStringList before = popup()->documentWords();
    // One word for the book and one for the label; "\\cite" sorts before "\\ref". The book's word
    // carries its tooltip after the "?".
    QCOMPARE(before.size(), 2);
    QVERIFY(before.first().startsWith("\\cite{knuth}?"));

    const QDateTime time = QFileInfo(bib).lastModified();
    writeFile("cached.bib", changed);
    QFile file(bib);
    // setFileTime() needs an open file, and ReadWrite opens it without cutting off the content
    // just written.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Five seconds exceed the resolution of coarse file-system times, so a later time is sure to
    // be seen as different.
    QVERIFY(file.setFileTime(sameTime ? time : time.addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    popup()->updateDocumentWords();

    // The same words as an editor that reads the changed file for the first time.
    EditorFixture fresh;
    QVERIFY(fresh.editor->getCurrentFile()->open(tex));
    QCoreApplication::processEvents();
    fresh.editor->completionEngine()->updateDocumentWords();
    QCOMPARE(popup()->documentWords(), fresh.editor->completionEngine()->documentWords());
    // Guards against both editors giving the old words, which would pass the comparison above.
    QVERIFY(popup()->documentWords() != before);
}

void TestCompletionEngine::documentWordsFollowEdits()
{
    // After each edit, the words are those that a search over the whole new text finds.
    _fixture->setText("\\label{a}\ntext\n\\newcommand{\\x}{}\n\\bibitem{k}\n");
    popup()->updateDocumentWords();
    // The pieces open, close and split words, so an edit can alter a match that begins or ends on
    // another line.
    const QStringList edits = {"\\label{b}",    "\n", "}", "\\label{open", "\\newcommand{\\y}", "x",
                               "\n\\bibitem{m}"};
    QTextDocument *document = _fixture->editor->document();
    // The second editor of a split view keeps its own words of the same document.
    WidgetTextEdit second(nullptr);
    second.setDocument(document);
    // The second editor is a local object and so is gone before cleanup() frees the document and
    // the highlighter it uses.
    second.setSyntaxHighlighter(_fixture->highlighter.get());
    second.completionEngine()->updateDocumentWords();
    for (int round = 0; round < 40; ++round) {
        QTextCursor cursor(document);
        // Multiplying by a prime scatters the positions without random numbers. characterCount()
        // includes the final paragraph separator, so the largest result is still a valid position.
        cursor.setPosition((round * 7919) % document->characterCount());
        // Two rounds insert, the third removes between 1 and 11 characters.
        if (round % 3 == 2) {
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                                round % 11 + 1);
            cursor.removeSelectedText();
        } else {
            cursor.insertText(edits.at(round % edits.size()));
        }
        QCoreApplication::processEvents();
        popup()->updateDocumentWords();
        QStringList expected = CompletionEngine::documentWordsOf(document->toPlainText());
        expected.removeDuplicates();
        expected.sort(Qt::CaseSensitive);
        QCOMPARE(popup()->documentWords(), expected);
        // The second engine reads in odd rounds only, so the edits of two rounds reach it
        // together. What the first engine has read must not be lost to the second.
        if (round % 2) {
            second.completionEngine()->updateDocumentWords();
            QCOMPARE(second.completionEngine()->documentWords(), expected);
        }
    }
}

void TestCompletionEngine::acceptedWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("accepted");
    // Placeholders written "@text" become "\\verb#{{text}}#". An entry that is only the beginning
    // of an environment also gets an indented body line and the matching end.
    QTest::newRow("environment gets its end")
        << "\\begin{ite@"
        << "\\begin{itemize}"
        << "\\begin{itemize}\n    \\verb#{{text}}#\n\\end{itemize}";
    // Each "{\\n}" in the entry, four characters in the list, turns into one line break. The entry
    // brings its own body this way, so no indented line is added.
    QTest::newRow("line-break marks")
        << "\\begin{tab@"
        << "\\begin{tabular}{@cols}{\\n}@rows{\\n}"
        << "\\begin{tabular}{\\verb#{{cols}}#}\n\\verb#{{rows}}#\n\\end{tabular}";
    QTest::newRow("placeholder in a math entry") << "\\math@"
                                                 << "\\mathbb{@text}"
                                                 << "\\mathbb{\\verb#{{text}}#}";
    QTest::newRow("plain command") << "\\secti@"
                                   << "\\section{@title}"
                                   << "\\section{\\verb#{{title}}#}";
}

void TestCompletionEngine::acceptedWord()
{
    QFETCH(QString, text);
    QFETCH(QString, row);
    QFETCH(QString, accepted);
    propose(text);
    QVERIFY(popup()->isVisible());
    // Rows are searched by their shown text, hence "\\mathbb{@text}" without its "#m".
    const QList<QListWidgetItem *> items = popup()->findItems(row, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    popup()->setCurrentItem(items.first());
    QCOMPARE(popup()->acceptedWord(), accepted);

    popup()->clearSelection();
    QCOMPARE(popup()->acceptedWord(), QString());
}

void TestCompletionEngine::placement_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("under the line") << 20 << 40 << QPoint(20, 40);
    // x = 500 would need 500 + 250 = 750 of the 600 pixels, so the popup moves to 350.
    QTest::newRow("pushed left near the right edge") << 500 << 40 << QPoint(350, 40);
    // A y of -1 tells placement() to work out the place above the line, which depends on the
    // popup's height and so on the font.
    QTest::newRow("above the line near the bottom") << 20 << 380 << QPoint(20, -1);
}

void TestCompletionEngine::placement()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, position);
    _fixture->setText("\\newcommand{\\secref}{}\n\\sec@");
    const int lineHeight = 15;
    popup()->proposeCommand(x, y, lineHeight, "\\sec");
    QVERIFY(popup()->isVisible());
    // The height grows with the rows up to 150. At that limit the last data row expects y = 380 -
    // 150 - 15 - 6 = 209.
    const int height = qMin(popup()->count() * popup()->sizeHintForRow(0) + 15, 150);
    QCOMPARE(popup()->size(), QSize(250, height));
    if (position.y() == -1)
        position.setY(y - height - lineHeight - 6);
    QCOMPARE(popup()->pos(), position);
}

void TestCompletionEngine::popupKeys()
{
    propose("\\newcommand{\\secref}{}\n\\sec@");
    QCOMPARE(popup()->count(), 6);
    // The selection wraps: up from row 0 reaches the last of the six rows, and down from there
    // returns to 0.
    QTest::keyClick(popup(), Qt::Key_Up);
    QCOMPARE(popup()->currentRow(), 5);
    QTest::keyClick(popup(), Qt::Key_Down);
    QCOMPARE(popup()->currentRow(), 0);
    QTest::keyClick(popup(), Qt::Key_Down);
    QCOMPARE(popup()->currentRow(), 1);
    QTest::keyClick(popup(), Qt::Key_Up);
    QCOMPARE(popup()->currentRow(), 0);
    // Bare modifier keys change nothing.
    QTest::keyClick(popup(), Qt::Key_Shift);
    QTest::keyClick(popup(), Qt::Key_Control);
    QVERIFY(popup()->isVisible());
    QCOMPARE(popup()->currentRow(), 0);
    QCOMPARE(_fixture->textWithMarks(), QString("\\newcommand{\\secref}{}\n\\sec@"));
}

void TestCompletionEngine::typingIntoPopupRefilters()
{
    propose("\\newcommand{\\secref}{}\n\\sec@");
    // The key goes to the popup, but the letter has to arrive in the editor, whose new word then
    // filters the rows again.
    QTest::keyClick(popup(), 'T');
    QCOMPARE(_fixture->textWithMarks(), QString("\\newcommand{\\secref}{}\n\\secT@"));
    QVERIFY(popup()->isVisible());
    QCOMPARE(popup()->currentWord(), QString("\\secT"));
    // No entry matches "\\secT" in its case: all four come from the case-insensitive group.
    QCOMPARE(rows(), QStringList({"\\Section", "\\section{@title}", "\\section*{@title}",
                                  "\\sectionmark{@text}"}));
}

void TestCompletionEngine::popupHandsKeysToTheEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("visible");
    QTest::newRow("space is typed by the editor") << int(Qt::Key_Space) << int(Qt::NoModifier)
                                                  << "\\newcommand{\\secref}{}\n\\sec @" << false;
    QTest::newRow("digit is typed by the editor")
        << int(Qt::Key_1) << int(Qt::NoModifier) << "\\newcommand{\\secref}{}\n\\sec1@" << false;
    // A letter with Ctrl is a shortcut of the editor, not text; the trigger then runs again.
    QTest::newRow("ctrl and a letter reach the editor")
        << int(Qt::Key_A) << int(Qt::ControlModifier)
        << QString("«\\newcommand{\\secref}{}\n\\sec»") << true;
}

void TestCompletionEngine::popupHandsKeysToTheEditor()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QFETCH(bool, visible);
    propose("\\newcommand{\\secref}{}\n\\sec@");
    QVERIFY(popup()->isVisible());
    QTest::keyClick(popup(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(_fixture->textWithMarks(), expected);
    QCOMPARE(popup()->isVisible(), visible);
}

void TestCompletionEngine::escapeGivesFocusBack()
{
    // A widget gets keyboard focus only in the active window, so the window is activated before
    // the popup can take focus and return it.
    QApplication::setActiveWindow(_fixture->editor.get());
    QVERIFY(QTest::qWaitForWindowActive(_fixture->editor.get()));
    propose("\\newcommand{\\secref}{}\n\\sec@");
    QVERIFY(popup()->isVisible());
    // Focus may change some events later, so the check is repeated until it holds or times out.
    QTRY_VERIFY(popup()->hasFocus());
    QTest::keyClick(popup(), Qt::Key_Escape);
    QVERIFY(!popup()->isVisible());
    QTRY_VERIFY(_fixture->editor->hasFocus());
}

void TestCompletionEngine::tooltipStaysInTheEditorsWindow()
{
    // An editor in a dialog that has a parent window: the tooltip's ancestor search stops at
    // the dialog.
    QWidget outer;
    QDialog dialog(&outer);
    _fixture->editor->setParent(&dialog);
    // The fixture frees the editor, also when a check fails.
    const auto release = qScopeGuard([this] { _fixture->editor->setParent(nullptr); });
    _fixture->editor->setGeometry(0, 0, 600, 400);
    dialog.resize(600, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    propose("\\textb@");
    QCOMPARE(rows(), QStringList{"\\textbf{@text}"});
    QVERIFY(popup()->tooltip());
    // A dialog is a window of its own even with a parent; a search that went on upwards would end
    // at outer, which is never shown.
    QCOMPARE(popup()->tooltip()->window(), &dialog);
    QCOMPARE(popup()->tooltip()->toPlainText(), QString("Bold text"));
}

// Creates the QApplication that widgets need before the tests run.
QTEST_MAIN(TestCompletionEngine)
#include "tst_completionengine.moc"

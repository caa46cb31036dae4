/*
 * Tests DocumentWords, which collects the commands, labels and bibliography items of a text and
 * keeps the list up to date while a document is edited. Two slower computations give the expected
 * words: patternWords() runs regular expressions to check wordsOf(), and freshWords() applies
 * wordsOf() to the whole text to check words(). The edit tests therefore rest on the pattern
 * tests: an error in wordsOf() would appear on both sides of their comparisons. words() has to be
 * called before an edit for that edit to be followed rather than read as part of a new document.
 */
#include <editor/documentwords.h>
#include <support/randomedits.h>

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <random>

namespace {

// A document with the layout of a plain-text editor, which tells the changed range of an edit.
struct Document : QTextDocument
{
    Document() { setDocumentLayout(new QPlainTextDocumentLayout(this)); }
};

// What a search over the whole plain text gives: the words of every match, sorted, once each.
QStringList freshWords(const QTextDocument &document)
{
    QStringList words = DocumentWords::wordsOf(document.toPlainText());
    words.removeDuplicates();
    words.sort(Qt::CaseSensitive);
    return words;
}

// The words as the patterns find them, each pattern searched again from one past its last match.
QStringList patternWords(const QString &text, int startLimit)
{
    const QRegExp newCommand(R"re(\\(re){0,1}newcommand\{([^\}]*)\})re");
    const QRegExp label(R"re(\\label\{([^\}]*)\})re");
    const QRegExp bibitem(R"re(\\bibitem\{([^\}]*)\})re");
    const struct
    {
        QRegExp pattern;
        int capture;
        QString before;
        QString after;
    } sources[] = {
        {newCommand, 2, "", ""}, {label, 1, "\\ref{", "}"}, {bibitem, 1, "\\cite{", "}"}};
    QStringList words;
    for (auto source : sources) {
        for (int p = source.pattern.indexIn(text); p != -1 && (startLimit < 0 || p < startLimit);
             p = source.pattern.indexIn(text, p + 1))
            words << source.before + source.pattern.cap(source.capture) + source.after;
    }
    return words;
}

} // namespace

class TestDocumentWords : public QObject
{
    Q_OBJECT
private slots:
    void wordsOfAText_data();
    void wordsOfAText();
    void wordsAsThePatternsFindThem_data();
    void wordsAsThePatternsFindThem();
    void editMatchesFreshWords_data();
    void editMatchesFreshWords();
    void randomEditsMatchFreshWords();
    void anotherDocument();
};

void TestDocumentWords::wordsOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("each kind")
        << "\\newcommand{\\a}{x} \\renewcommand{\\b}{} \\label{l} \\bibitem{k}"
        << QStringList{"\\a", "\\b", "\\ref{l}", "\\cite{k}"};
    QTest::newRow("a match over two lines")
        << "\\label{two\nlines}" << QStringList{"\\ref{two\nlines}"};
    // Both labels end at the same brace: the outer one takes "\\label{inner" as its name, the
    // inner one "inner".
    QTest::newRow("a match inside another's braces")
        << "\\label{\\label{inner}" << QStringList{"\\ref{\\label{inner}", "\\ref{inner}"};
    QTest::newRow("never closed") << "\\label{open" << QStringList();
}

void TestDocumentWords::wordsOfAText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(DocumentWords::wordsOf(text), words);
}

void TestDocumentWords::wordsAsThePatternsFindThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("startLimit");
    QTest::newRow("labels never closed") << QString("\\label{").repeated(300) << -1;
    // The one brace closes all 300 labels, giving 300 words; the first name alone is 299 * 7 =
    // 2093 characters long.
    QTest::newRow("labels closed once") << QString("\\label{").repeated(300) + "}" << -1;
    QTest::newRow("commands closed once")
        << QString("\\renewcommand{\\newcommand{").repeated(100) + "}x}" << -1;
    // Some pieces are only parts of a command: "\\re" followed by "newcommand{" forms a whole one,
    // and so does "\\" followed by it.
    const QStringList pieces = {"\\label{",
                                "\\newcommand{",
                                "\\renewcommand{",
                                "\\bibitem{",
                                "newcommand{",
                                "\\re",
                                "}",
                                "{",
                                "x",
                                "\n",
                                "\\",
                                " "};
    std::mt19937 random(1231);
    for (int row = 0; row < 40; ++row) {
        const QString text = randomText(random, pieces, 300);
        // Odd rows get a limit from 0 up to and including the length of the text, so both ends of
        // the range can occur.
        const int limit = row % 2 ? int(random() % uint(text.length() + 1)) : -1;
        QTest::newRow(qPrintable(QString("random %1").arg(row))) << text << limit;
    }
}

void TestDocumentWords::wordsAsThePatternsFindThem()
{
    // Found in time linear in the text, the words are those of the patterns, in their order.
    QFETCH(QString, text);
    QFETCH(int, startLimit);
    QCOMPARE(DocumentWords::wordsOf(text, startLimit), patternWords(text, startLimit));
}

void TestDocumentWords::editMatchesFreshWords_data()
{
    // The text, where the edit starts, how many characters it removes, and what it inserts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    const QString text = "intro\n\\label{a}\ntext \\newcommand{\\cmd}{x}\n\\bibitem{k} end\nlast";
    QTest::newRow("label added") << text << 0 << 0 << "\\label{new} ";
    // "intro" and its line break take positions 0 to 5, so the label fills 6 to 14, with its name
    // at 13 and its brace at 14.
    QTest::newRow("label removed") << text << 6 << 9 << "";
    QTest::newRow("label renamed") << text << 13 << 1 << "b";
    QTest::newRow("same label twice, one removed") << text + "\n\\label{a}" << 6 << 9 << "";
    // Without its brace the label runs on to the one after "\\cmd" on the next line, so a line
    // that was not edited now ends the word.
    QTest::newRow("closing brace removed: the match runs on") << text << 14 << 1 << "";
    QTest::newRow("label opened before a later brace") << text << 0 << 0 << "\\label{x";
    QTest::newRow("label opened at the end") << text << text.length() << 0 << "\n\\label{end";
    // The text has 11 + 1 + 4 + 1 + 5 = 22 characters, so the brace goes to the very end, two
    // lines below the label it closes.
    QTest::newRow("open label closed lines later") << "\\label{open\nmore\nstill" << 22 << 0 << "}";
    QTest::newRow("line break inside a label") << text << 13 << 0 << "\n";
    QTest::newRow("lines joined") << text << 5 << 1 << "";
    QTest::newRow("several lines pasted")
        << text << 6 << 0 << "\\label{p1}\n\\label{p2\n}\\bibitem{p3}\n";
    QTest::newRow("everything removed") << text << 0 << text.length() << "";
    // toPlainText() turns a line separator into a line break and a no-break space into a blank, so
    // the words kept up to date must show the same characters.
    QTest::newRow("line separator inside a label")
        << text << 13 << 0 << QString(QChar(QChar::LineSeparator));
    QTest::newRow("no-break space inside a label") << text << 13 << 0 << QString(QChar(0xA0));
    // Each label takes 10 characters with its name at offset 7, so this renames label 1500. The
    // other 2999 keep "\\ref{w}" in the list.
    QTest::newRow("long line of labels, one renamed")
        << QString("\\label{w} ").repeated(3000) << 10 * 1500 + 7 << 1 << "v";
    // One brace at the end of the first line closes 500 labels of 9 characters at once.
    QTest::newRow("long line of open labels, closed")
        << QString("\\label{w ").repeated(500) + "\nx" << 9 * 500 << 0 << "}";
}

void TestDocumentWords::editMatchesFreshWords()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    Document document;
    document.setPlainText(text);
    DocumentWords words;
    // This first read makes words follow the document; the reads below have to cope with the edit,
    // its undo and its redo.
    QCOMPARE(words.words(&document), freshWords(document));
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    // Inserting replaces the selection as a single step, so one undo() brings the whole text back.
    cursor.insertText(inserted);
    QCOMPARE(words.words(&document), freshWords(document));
    document.undo();
    QCOMPARE(words.words(&document), freshWords(document));
    document.redo();
    QCOMPARE(words.words(&document), freshWords(document));
}

void TestDocumentWords::randomEditsMatchFreshWords()
{
    // The brace and the line break are listed twice to be picked twice as often, which closes more
    // words and gives more lines.
    const QStringList pieces = {"\\label{",
                                "\\newcommand{",
                                "\\renewcommand{\\r",
                                "\\bibitem{",
                                "}",
                                "}",
                                "{",
                                "\n",
                                "\n",
                                "a",
                                "b ",
                                "\\"};
    std::mt19937 random(20261231);
    for (int round = 0; round < 30; ++round) {
        Document document;
        document.setPlainText(randomText(random, pieces, 40));
        DocumentWords words;
        for (int edit = 0; edit < 20; ++edit) {
            // Read after some edits only, so that changes pile up between reads.
            if (random() % 2)
                QCOMPARE(words.words(&document), freshWords(document));
            randomEdit(random, &document, pieces);
        }
        QCOMPARE(words.words(&document), freshWords(document));
    }
}

void TestDocumentWords::anotherDocument()
{
    Document first;
    first.setPlainText("\\label{first}");
    // Without a layout, a document tells of no changed range.
    QTextDocument second;
    second.setPlainText("\\label{second}");
    DocumentWords words;
    QCOMPARE(words.words(&first), QStringList{"\\ref{first}"});
    QVERIFY(words.changed());
    // Reading again without an edit gives the same words, and changed() must then say so.
    QCOMPARE(words.words(&first), QStringList{"\\ref{first}"});
    QVERIFY(!words.changed());
    QCOMPARE(words.words(&second), QStringList{"\\ref{second}"});
    QVERIFY(words.changed());
    // Edits of a document no longer followed change nothing.
    QTextCursor(&first).insertText("\\label{more}");
    QCOMPARE(words.words(&second), QStringList{"\\ref{second}"});
    // Going back to the first document shows the label inserted while it was not followed.
    QCOMPARE(words.words(&first), (QStringList{"\\ref{first}", "\\ref{more}"}));
    QTextCursor(&second).insertText("\\label{again}");
    QCOMPARE(words.words(&second), (QStringList{"\\ref{again}", "\\ref{second}"}));
}

QTEST_MAIN(TestDocumentWords)
#include "tst_documentwords.moc"

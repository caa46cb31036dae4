/*
 * Checks the outline that an editor keeps of a LaTeX text: one tree of environments and one of
 * sections, both read from the highlighter's records. The first cases state names, levels,
 * positions and blocks by hand for small texts. The later ones edit a document, dump both trees as
 * text and require the same dump from a new editor loaded with the resulting text. Dumps of the
 * edited outline are taken before the comparison editor is built, as building one runs the event
 * loop.
 */
#include <editor/syntaxhighlighter.h>
#include <editor/textstruct.h>
#include <editor/widgettextedit.h>
#include <support/randomedits.h>

#include <QtTest>

#include <random>

namespace {

// An editor with the real highlighter, so the outline reads the records that the program makes.
struct Fixture
{
    Fixture()
        : highlighter(nullptr, editor.document())
    {
        // The highlighter's first full pass is deferred to the event loop.
        QCoreApplication::processEvents();
        editor.setSyntaxHighlighter(&highlighter);
    }

    // "@" in the text marks the cursor position; it is not part of the text.
    void setText(QString text)
    {
        // The first "@" has nothing removed in front of it, so its index is also the position in
        // the cleaned text: "te@xt" gives the text "text" and position 2. Without an "@" the
        // cursor stays where loading the text leaves it.
        const int cursor = text.indexOf('@');
        text.remove('@');
        editor.setText(text);
        if (cursor >= 0)
            editor.setCursorPosition(cursor);
    }

    // Must stay declared before the highlighter: members are built in declaration order, and the
    // highlighter's initializer uses this editor's document. Destruction runs in reverse, so the
    // highlighter goes first.
    WidgetTextEdit editor{nullptr};
    SyntaxHighlighter highlighter;
};

// Seven blocks, 0 to 6, and 92 characters without a final line break. Cases below rely on these
// numbers: \begin{document} starts at 24, \section at 41, "text" at 53, \subsection at 58 and
// "more" at 73.
const QString Article = "\\documentclass{article}\n"
                        "\\begin{document}\n"
                        "\\section{A}\n"
                        "text\n"
                        "\\subsection{B}\n"
                        "more\n"
                        "\\end{document}";

} // namespace

class TestTextStruct : public QObject
{
    Q_OBJECT
private slots:
    void sectionList_data();
    void sectionList();
    void currentSection_data();
    void currentSection();
    void environments_data();
    void environments();
    void nodePositions();
    void sectionBlockNumber_data();
    void sectionBlockNumber();
    void clearFreesNodes();
    void deeplyNestedEnvironments();
    void rebuildAfterEditsMatchesFreshOutline();
    void editMatchesFreshOutline_data();
    void editMatchesFreshOutline();
    void pathsFollowContainment();
    void sectionRevisionFollowsTitles();
    void splitEditorFollowsEdits();
    void editsInARowMatchFreshOutlines();
};

void TestTextStruct::sectionList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty document") << "" << QStringList{"HEAD"};
    // HEAD and Document are not indented, and one indent is added per nesting step below that, so
    // A, a child of Document, gets one and B gets two.
    QTest::newRow("article") << Article << QStringList{"HEAD", "Document", "  A", "    B"};
    QTest::newRow("section inside a comment")
        << "% \\section{Old}\n\\section{New}" << QStringList{"HEAD", "  Old", "  New"};
    // The indent follows nesting, not the rank of the command: x has no section above it and gets
    // one indent like y, while z lies inside y and gets two.
    QTest::newRow("deeper before shallower") << "\\subsubsection{x}\n\\section{y}\n\\subsection{z}"
                                             << QStringList{"HEAD", "  x", "  y", "    z"};
    QTest::newRow("chapter holds sections")
        << "\\chapter{C}\n\\section{S}\n\\chapter{D}" << QStringList{"HEAD", "  C", "    S", "  D"};
    QTest::newRow("only the first command of a line outside environments")
        << "\\section{a}\\section{b}" << QStringList{"HEAD", "  a"};
}

void TestTextStruct::sectionList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Fixture fixture;
    fixture.setText(text);
    QCOMPARE(fixture.editor.textStruct()->sectionList("  "), expected);
}

void TestTextStruct::currentSection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // HEAD exists here with the range 0 to 1, but a range holds just the positions strictly
    // between its ends, so position 0 is in no section and the name is empty.
    QTest::newRow("start of an empty document") << "@"
                                                << "";
    QTest::newRow("preamble") << "\\documentclass{ar@ticle}\n\\begin{document}\n\\end{document}"
                              << "HEAD";
    // A section's range starts one before its backslash. The backslash is at 6 and the range
    // starts at 5, so a cursor at 6 is already inside A.
    QTest::newRow("on the backslash of a section") << "intro\n@\\section{A}\ntext"
                                                   << "A";
    // The cursor is at 17 and the backslash of A at 18, so A's range starts at 17. The start
    // itself is excluded, and Z is still current.
    QTest::newRow("end of the line before a section") << "\\section{Z}\nintro@\n\\section{A}\ntext"
                                                      << "Z";
    QTest::newRow("inside a subsection") << "\\section{A}\n\\subsection{B}\nte@xt"
                                         << "B";
    QTest::newRow("after a subsection, in the next section")
        << "\\section{A}\n\\subsection{B}\n\\section{C}\nte@xt"
        << "C";
}

void TestTextStruct::currentSection()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Fixture fixture;
    fixture.setText(text);
    QCOMPARE(fixture.editor.textStruct()->currentSection(), expected);
}

void TestTextStruct::environments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QStringList>("path");
    // The path starts with the root, whose name is empty, so outside any environment it has that
    // one entry.
    QTest::newRow("outside every environment") << "te@xt"
                                               << "" << QStringList{""};
    QTest::newRow("inside a closed environment") << "\\begin{itemize}\n\\item @x\n\\end{itemize}"
                                                 << "itemize" << QStringList{"", "itemize"};
    QTest::newRow("nested environments")
        << "\\begin{document}\n\\begin{itemize}\n\\item @x\n\\end{itemize}\n\\end{document}"
        << "itemize" << QStringList{"", "document", "itemize"};
    // \end{document} also ends the itemize still open inside it, so the cursor counts as inside
    // both.
    QTest::newRow("unclosed itemize closed by the outer end")
        << "\\begin{document}\n\\begin{itemize}\n\\item @x\n\\end{document}"
        << "itemize" << QStringList{"", "document", "itemize"};
    // No later \end follows this \begin, so it holds no position and the path stops at the root.
    QTest::newRow("never closed names the enclosing environment")
        << "\\begin{document}\n\\end{document}\n\\begin{itemize}\n\\item @x"
        << "" << QStringList{""};
    QTest::newRow("never closed inside a closed one")
        << "\\begin{center}\n\\begin{itemize}\n@x\n\\end{center}"
        << "itemize" << QStringList{"", "center", "itemize"};
    QTest::newRow("stray end is ignored with the rest of its line")
        << "\\end{x}\\begin{a}\n\\begin{b}\nt@ext\n\\end{b}"
        << "b" << QStringList{"", "b"};
    // Since \begin{b} is passed over, the \end{b} two lines below has nothing to close, and the
    // cursor is in no environment.
    QTest::newRow("second begin on a line outside environments is passed over")
        << "\\begin{a}\\end{a}\\begin{b}\nt@ext\n\\end{b}"
        << "" << QStringList{""};
}

void TestTextStruct::environments()
{
    QFETCH(QString, text);
    QFETCH(QString, environment);
    QFETCH(QStringList, path);
    Fixture fixture;
    fixture.setText(text);
    const TextStruct *outline = fixture.editor.textStruct();
    QCOMPARE(outline->currentEnvironment(), environment);
    QStringList names;
    for (const TextStructNode *node : outline->environmentPath())
        names << node->name;
    QCOMPARE(names, path);
    // Compares addresses: the path must hold the tree's own root node, not a copy of it.
    QCOMPARE(outline->environmentPath().front(), &outline->environmentRoot());
}

void TestTextStruct::nodePositions()
{
    Fixture fixture;
    fixture.setText("");
    const TextStructNode *head = fixture.editor.textStruct()->sectionRoot().children.value(0);
    QVERIFY(head);
    QCOMPARE(head->name, QString("HEAD"));
    QCOMPARE(head->startPosition, 0);
    // The end is one past the last cursor position and the end block one past the last block. For
    // an empty text, with its single block, both are 1.
    QCOMPARE(head->endPosition, 1);
    QCOMPARE(head->startBlock, 0);
    QCOMPARE(head->endBlock, 1);
    QCOMPARE(head->type, int(TextStructNode::Section));

    fixture.setText(Article);
    const TextStructNode &root = fixture.editor.textStruct()->sectionRoot();
    QCOMPARE(root.children.size(), 2);
    // Loading the article made a new outline, so HEAD has to be fetched again; the earlier pointer
    // belongs to the outline of the empty text.
    head = root.children.at(0);
    const int begin = Article.indexOf("\\begin{document}");
    // HEAD ends at the backslash of \begin{document}, position 24, and its last block is the one
    // before it.
    QCOMPARE(head->endPosition, begin);
    QCOMPARE(head->endBlock, 0);
    const TextStructNode *document = root.children.at(1);
    QCOMPARE(document->level, 1);
    QCOMPARE(document->startBlock, 1);
    // Section nodes start one position early, here 23, so that the strict range test accepts a
    // cursor on the backslash at 24.
    QCOMPARE(document->startPosition, begin - 1);
    const TextStructNode *a = document->children.value(0);
    QVERIFY(a);
    QCOMPARE(a->level, 3);
    QCOMPARE(a->startBlock, 2);
    // No later section ends A, and \end{document} does not end it either, so its end block is 7,
    // one past the last block.
    QCOMPARE(a->endBlock, 7);
    const TextStructNode *b = a->children.value(0);
    QVERIFY(b);
    QCOMPARE(b->level, 4);
    QCOMPARE(b->startPosition, Article.indexOf("\\subsection") - 1);

    const TextStructNode *environment =
        fixture.editor.textStruct()->environmentRoot().children.value(0);
    QVERIFY(environment);
    QCOMPARE(environment->name, QString("document"));
    QCOMPARE(environment->level, 1);
    QCOMPARE(environment->type, int(TextStructNode::Environment));
    // Unlike the section node for the same command, the environment node starts at the backslash
    // itself, 24 and not 23.
    QCOMPARE(environment->startPosition, begin);
    // The end is 93, one past the last cursor position 92, so a cursor behind the closing brace is
    // still inside.
    QCOMPARE(environment->endPosition, Article.length() + 1);
    QCOMPARE(environment->startBlock, 1);
    QCOMPARE(environment->endBlock, 6);
}

void TestTextStruct::sectionBlockNumber_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("block");
    // The title stands in blocks 1 and 3, and the first one in document order is returned.
    QTest::newRow("first of two equal titles") << "Intro" << 1;
    QTest::newRow("nested title") << "Deep" << 2;
    QTest::newRow("head") << "HEAD" << 0;
    QTest::newRow("letter case matters") << "intro" << -1;
    QTest::newRow("absent title") << "Nowhere" << -1;
}

void TestTextStruct::sectionBlockNumber()
{
    QFETCH(QString, title);
    QFETCH(int, block);
    Fixture fixture;
    fixture.setText("x\n\\section{Intro}\n\\subsection{Deep}\n\\section{Intro}\n");
    QCOMPARE(fixture.editor.textStruct()->sectionBlockNumber(title), block);
}

void TestTextStruct::clearFreesNodes()
{
    Fixture fixture;
    fixture.setText(Article);
    TextStruct *outline = fixture.editor.textStruct();
    QVERIFY(!outline->environmentRoot().children.isEmpty());
    outline->clear();
    QVERIFY(outline->environmentRoot().children.isEmpty());
    QVERIFY(outline->sectionRoot().children.isEmpty());
    // A cleared outline lists nothing at all, whereas the outline of an empty document still lists
    // HEAD.
    QCOMPARE(outline->sectionList("  "), QStringList());
    // Typing rebuilds it.
    QTextCursor cursor = fixture.editor.textCursor();
    cursor.insertText("x");
    QCOMPARE(outline->sectionList("  "), (QStringList{"HEAD", "Document", "  A", "    B"}));
}

void TestTextStruct::deeplyNestedEnvironments()
{
    // Every unclosed \begin nests inside the one before it.
    const int depth = 200000;
    Fixture fixture;
    fixture.setText(QString("\\begin{a}\n").repeated(depth) + "x@");
    TextStruct *outline = fixture.editor.textStruct();
    // Position 1 lies in the first \begin, yet the path is the root alone, because no \end in the
    // text closes any of these environments.
    QCOMPARE(int(outline->environmentPath(1).size()), 1);
    // Walks down in a loop, as a recursive walk such as dumpTree() would need 200000 nested calls
    // and could exhaust the stack.
    const TextStructNode *node = &outline->environmentRoot();
    int levels = 0;
    while (!node->children.isEmpty()) {
        node = node->children.last();
        ++levels;
    }
    QCOMPARE(levels, depth);
    QCOMPARE(node->level, depth);
    // Freeing has to cope with the same depth, so this also checks that clear() survives a chain
    // of 200000 nodes.
    outline->clear();
    QVERIFY(outline->environmentRoot().children.isEmpty());
}

namespace {

// Every node of a tree below its root, in pre-order, with all its fields.
void dumpTree(const TextStructNode &node, int depth, QStringList &lines)
{
    for (const TextStructNode *child : node.children) {
        // The parent link is checked here because it does not appear in the dumped text. A failing
        // QVERIFY leaves just this call, but the test is still marked as failed.
        QVERIFY(child->parent == &node);
        lines << QString("%1%2 type %3 level %4 positions %5-%6 blocks %7-%8")
                     .arg(QString(depth, ' '), child->name)
                     .arg(child->type)
                     .arg(child->level)
                     .arg(child->startPosition)
                     .arg(child->endPosition)
                     .arg(child->startBlock)
                     .arg(child->endBlock);
        dumpTree(*child, depth + 1, lines);
    }
}

// Joins both trees into one string. The "--" line keeps them apart, so a node that moved from one
// tree to the other would change the result.
QString dump(const TextStruct &outline)
{
    QStringList lines;
    dumpTree(outline.environmentRoot(), 0, lines);
    lines << "--";
    dumpTree(outline.sectionRoot(), 0, lines);
    return lines.join('\n');
}

} // namespace

void TestTextStruct::rebuildAfterEditsMatchesFreshOutline()
{
    // The outline of an edited document, rebuilt after every change, equals the outline that a
    // new editor builds from the same text.
    const QStringList pieces = {"\\begin{a}",
                                "\\end{a}",
                                "\\begin{b}",
                                "\\end{b}",
                                "\\begin{document}",
                                "\\end{document}",
                                "\\section{S}",
                                "\\subsection{T}",
                                "\\chapter{C}",
                                "%",
                                "\n",
                                "\n",
                                "x ",
                                "}",
                                "{",
                                "\\verb|"};
    // The seed is fixed, so a failure comes back with the same texts and edits on the next run.
    std::mt19937 random(20261231);
    Fixture edited;
    for (int round = 0; round < 30; ++round) {
        // One editor serves all 30 rounds, so loading a new text over an edited one is tested as
        // well.
        edited.setText(randomText(random, pieces, 40));
        QTextDocument *document = edited.editor.document();
        for (int edit = 0; edit < 10; ++edit) {
            randomEdit(random, document, pieces);
            // Read straight after the edit, with no event handling in between. The new Fixture
            // below runs the event loop, which could also finish work pending for the edited
            // document.
            const QString outline = dump(*edited.editor.textStruct());
            Fixture fresh;
            fresh.setText(document->toPlainText());
            QCOMPARE(outline, dump(*fresh.editor.textStruct()));
        }
    }
}

void TestTextStruct::editMatchesFreshOutline_data()
{
    // The text, where the edit starts, how many characters it removes, and what it inserts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    // 2000 sections of 18 characters on one line, 36000 in all, so that the edits below fall
    // inside a single very long block.
    const QString longSections = QString("\\section{s} words ").repeated(2000);
    const QString longBegins = QString("\\begin{a}").repeated(5000);
    QTest::newRow("typing in a paragraph") << Article << Article.indexOf("text") << 0 << "x";
    QTest::newRow("new line before a section")
        << Article << Article.indexOf("\\section") << 0 << "\n";
    QTest::newRow("typing before a section on its line")
        << Article << Article.indexOf("\\section") << 0 << "x ";
    QTest::newRow("section added") << Article << Article.indexOf("more") << 0 << "\\section{New}\n";
    QTest::newRow("section removed") << Article << Article.indexOf("\\subsection") << 14 << "";
    // Replaces just the letter between the braces, so B becomes C and the command around it stays
    // whole.
    QTest::newRow("section renamed") << Article << Article.indexOf("{B}") + 1 << 1 << "C";
    QTest::newRow("unclosed environment added")
        << Article << Article.indexOf("text") << 0 << "\\begin{itemize}\n";
    QTest::newRow("environment end removed")
        << Article << Article.indexOf("\\end{document}") << 14 << "";
    // The x is at 20, so 21 is right behind it: the line becomes "x\end{b}", and b is closed by
    // its own end instead of by \end{a}.
    QTest::newRow("environment closed")
        << "\\begin{a}\n\\begin{b}\nx\n\\end{a}" << 21 << 0 << "\\end{b}";
    // The 20 characters are "text" and \subsection{B} with their line breaks, 5 + 15, so "more"
    // moves up to directly below \section{A}.
    QTest::newRow("lines joined across structure")
        << Article << Article.indexOf("text") << 20 << "";
    QTest::newRow("paste of several lines")
        << Article << Article.indexOf("more") << 0 << "\\chapter{K}\n\\begin{x}\ny\n\\end{x}\n";
    QTest::newRow("long line of sections, typing in it")
        << "a\n" + longSections + "\nb" << 2 + longSections.length() / 2 << 0 << "x";
    QTest::newRow("long line of sections, one removed")
        << "a\n" + longSections + "\nb" << 2 + 19 * 1000 << 12 << "";
    QTest::newRow("long line of sections cut in two")
        << "a\n" + longSections + "\nb" << 2 + 19 * 1000 << 0 << "\n";
    // The line has 5000 commands of 9 characters, so its middle, 22500, falls exactly between two
    // of them, and the \end{a} closes the 2500th without splitting a command.
    QTest::newRow("long line of unclosed begins, one ended")
        << longBegins + "\nx\n"
        << longBegins.length() / 2 << 0 << "\\end{a}";
    QTest::newRow("long line of unclosed begins, typing at its end")
        << longBegins + "\nx\n"
        << longBegins.length() << 0 << "y";
    // Here a holds b and c, with a subsection inside c, and d at the end is never closed. The
    // edits at y and z thus fall inside closed and unclosed environments.
    const QString nested = "\\section{A}\n\\begin{a}\n\\begin{b}\nx\n\\end{b}\n\\begin{c}\n"
                           "\\subsection{B}\ny\n\\end{c}\n\\end{a}\n\\section{C}\n\\begin{d}\nz\n";
    QTest::newRow("typing inside nested environments") << nested << nested.indexOf("y") << 0 << "w";
    QTest::newRow("new line inside nested environments")
        << nested << nested.indexOf("y") << 0 << "\n";
    QTest::newRow("typing in an unclosed environment at the end")
        << nested << nested.indexOf("z") << 0 << "w";
    QTest::newRow("everything removed") << Article << 0 << Article.length() << "";
}

void TestTextStruct::editMatchesFreshOutline()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    Fixture edited;
    edited.setText(text);
    // Read once, so that the edit updates an outline already built.
    QVERIFY(!dump(*edited.editor.textStruct()).isEmpty());
    QTextCursor cursor(edited.editor.document());
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    // Lets highlighting work that was put off to the event loop finish before the outline is read.
    QApplication::processEvents();
    const QString outline = dump(*edited.editor.textStruct());
    Fixture fresh;
    fresh.setText(edited.editor.document()->toPlainText());
    QCOMPARE(outline, dump(*fresh.editor.textStruct()));
    QCOMPARE(edited.editor.textStruct()->sectionList("  "),
             fresh.editor.textStruct()->sectionList("  "));

    // Undone, the outline is the one of the first text again.
    edited.editor.document()->undo();
    // Building this editor runs the event loop too, so work that the undo left pending is handled
    // before the dumps below.
    Fixture original;
    original.setText(text);
    QCOMPARE(dump(*edited.editor.textStruct()), dump(*original.editor.textStruct()));
}

namespace {

// The chain of nodes from the root that hold the position: at each level the first child
// whose range holds it strictly, as a walk over every child finds it.
QList<const TextStructNode *> holdingChain(const TextStructNode &root, int position)
{
    QList<const TextStructNode *> chain{&root};
    const TextStructNode *node = &root;
    for (bool found = true; found;) {
        found = false;
        for (const TextStructNode *child : node->children) {
            // Both ends are excluded. In the article HEAD is 0 to 24 and Document starts at 23:
            // position 23 is in HEAD alone and 24 in Document alone, so the overlap of one never
            // gives two holders.
            if (child->startPosition < position && position < child->endPosition) {
                chain << child;
                node = child;
                found = true;
                // The search goes on among the children of the node just found, and the chain ends
                // at the first level where no child holds the position.
                break;
            }
        }
    }
    return chain;
}

} // namespace

void TestTextStruct::pathsFollowContainment()
{
    const QStringList pieces = {"\\begin{a}",
                                "\\end{a}",
                                "\\begin{b}",
                                "\\end{b}",
                                "\\begin{}",
                                "\\end{}",
                                "\\section{S}",
                                "\\subsection{T}",
                                "\\chapter{C}",
                                "\\begin{document}",
                                "\n",
                                "\n",
                                "x "};
    std::mt19937 random(1231);
    for (int round = 0; round < 40; ++round) {
        const QString text = randomText(random, pieces, 60);
        Fixture fixture;
        fixture.setText(text);
        TextStruct *outline = fixture.editor.textStruct();
        // Runs one step past the last cursor position, to check that an environment reaching the
        // end of the text stops there.
        for (int position = 0; position <= text.length() + 1; ++position) {
            const auto path = outline->environmentPath(position);
            QCOMPARE(QList<const TextStructNode *>(path.cbegin(), path.cend()),
                     holdingChain(outline->environmentRoot(), position));
            // A cursor cannot go past the end of the text, so the extra position is cut back; the
            // section check then uses the position the cursor really has.
            fixture.editor.setCursorPosition(qMin(position, text.length()));
            const auto sections =
                holdingChain(outline->sectionRoot(), fixture.editor.textCursor().position());
            // The chain contains the root in any case, so a size of 1 means that no section holds
            // the cursor, and the outline must then return null.
            QCOMPARE(outline->currentSectionNode(),
                     sections.size() > 1 ? sections.last() : nullptr);
        }
    }
}

void TestTextStruct::sectionRevisionFollowsTitles()
{
    Fixture fixture;
    fixture.setText(Article);
    TextStruct *outline = fixture.editor.textStruct();
    const quint64 first = outline->sectionRevision();
    QTextCursor cursor(fixture.editor.document());
    cursor.setPosition(Article.indexOf("text"));
    // Moves the later sections and adds an environment, but leaves the titles and their order
    // alone, so the revision must stay the same.
    cursor.insertText("more text\n\\begin{itemize}\n");
    QCOMPARE(outline->sectionRevision(), first);
    // {A} stands before the place of the first insertion, so its offset in the original article is
    // still right.
    cursor.setPosition(Article.indexOf("{A}") + 1);
    cursor.insertText("Z");
    const quint64 renamed = outline->sectionRevision();
    QVERIFY(renamed != first);
    QCOMPARE(outline->sectionList("  "), (QStringList{"HEAD", "Document", "  ZA", "    B"}));
    // The cursor is still between Z and A, so this breaks the title over two lines, and the
    // revision must change again.
    cursor.insertText("\n");
    QVERIFY(outline->sectionRevision() != renamed);
}

void TestTextStruct::splitEditorFollowsEdits()
{
    // The second editor of a split view shows the same document and keeps its own outline.
    Fixture fixture;
    WidgetTextEdit second(nullptr);
    // Both editors share the document and the highlighter before any text is loaded, so the second
    // one has to follow the load as well as the edits.
    second.setDocument(fixture.editor.document());
    second.setSyntaxHighlighter(&fixture.highlighter);
    fixture.setText(Article);
    QCOMPARE(dump(*second.textStruct()), dump(*fixture.editor.textStruct()));
    const QStringList edits = {"\\section{N}\n", "x", "\\begin{itemize}\n", "\n", "\\end{x}"};
    for (int round = 0; round < 15; ++round) {
        QTextCursor cursor(fixture.editor.document());
        // characterCount() includes the final paragraph separator, so the remainder is a valid
        // cursor position, 0 to count - 1. In round 4 the count is 123, and 148 % 123 gives 25.
        cursor.setPosition((round * 37) % fixture.editor.document()->characterCount());
        cursor.insertText(edits.at(round % edits.size()));
        QApplication::processEvents();
        Fixture fresh;
        fresh.setText(fixture.editor.document()->toPlainText());
        // The edits went through the first editor's document, but it is the second editor's
        // outline that is compared.
        QCOMPARE(dump(*second.textStruct()), dump(*fresh.editor.textStruct()));
    }
}

void TestTextStruct::editsInARowMatchFreshOutlines()
{
    // Edits read one after another in one editor, one to three of them between two reads, at
    // places far apart or near; the fresh outlines are made only afterwards, so that nothing
    // else is highlighted between the reads.
    const QStringList pieces = {"\\begin{a}",
                                "\\end{a}",
                                "\\section{S}",
                                "\\subsection{T}",
                                "\\begin{document}",
                                "\\end{document}",
                                "%",
                                "$",
                                "\n",
                                "\n",
                                "x ",
                                "}",
                                "{"};
    std::mt19937 random(1231);
    QString text;
    // The line break is listed twice among the 13 pieces, so it is drawn about twice as often as
    // any other piece.
    for (int k = 0; k < 300; ++k)
        text += pieces[random() % pieces.size()];
    Fixture edited;
    edited.setText(text);
    // Reading the outline builds it, so the edits that follow update an existing outline.
    QVERIFY(!dump(*edited.editor.textStruct()).isEmpty());
    QTextDocument *document = edited.editor.document();
    QStringList texts;
    QStringList outlines;
    for (int read = 0; read < 60; ++read) {
        // The draw is 0 to 2 and the loop runs down to 0 inclusive, which gives one to three
        // edits.
        for (int edit = int(random() % 3); edit >= 0; --edit)
            randomEdit(random, document, pieces);
        // Text and outline are stored together, so entry i of one list belongs to entry i of the
        // other, as the final loop requires.
        texts << document->toPlainText();
        outlines << dump(*edited.editor.textStruct());
    }
    // Keys typed at one place, two to four of them between two reads, as on a slow machine.
    const QStringList keys = {"x", " ", "}", "{", "\\", "s", "$", "%", "\n"};
    for (int read = 0; read < 40; ++read) {
        QTextCursor cursor(document);
        cursor.setPosition(int(random() % uint(document->characterCount())));
        // Starts at 1 to 3 and includes 0, so two to four keys are typed. The cursor moves behind
        // what it inserts, so they land next to each other in typing order.
        for (int key = int(random() % 3) + 1; key >= 0; --key)
            cursor.insertText(keys[int(random() % uint(keys.size()))]);
        texts << document->toPlainText();
        outlines << dump(*edited.editor.textStruct());
    }
    // Compares all 100 stored pairs, 60 from the scattered edits and 40 from the keys.
    for (int read = 0; read < texts.size(); ++read) {
        Fixture fresh;
        fresh.setText(texts.at(read));
        QCOMPARE(outlines.at(read), dump(*fresh.editor.textStruct()));
    }
}

QTEST_MAIN(TestTextStruct)
#include "tst_textstruct.moc"

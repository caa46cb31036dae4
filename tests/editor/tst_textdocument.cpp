/*
 * Exercises a document that tracks changed lines through block revisions, and a layout that wraps
 * lines with a hanging indent and reports a width taken from its widest block. The marker cases
 * play a short script of edits and saves and compare one letter per block. The layout cases
 * install the layout, set the text and then ask for a block's bounding rectangle, because that
 * call lays the block out before its lines are read. The last case mixes seeded random edits with
 * layouts and checks the reported width against a search over the blocks.
 */
#include <editor/textdocument.h>
#include <editor/textdocumentlayout.h>

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

#include <random>

namespace {

enum class Marker
{
    None,
    Changed,
    Saved
};

// Equality with the saved revision is tested first, so a block at that revision is unmarked
// whatever its sign. Of the other blocks, a negative revision stands for a saved change, and zero
// or above for an unsaved one.
Marker markerOf(const TextDocument &document, int blockNumber)
{
    const int revision = document.findBlockByNumber(blockNumber).revision();
    if (revision == document.savedRevision())
        return Marker::None;
    return revision < 0 ? Marker::Saved : Marker::Changed;
}

// Gives one character per block, so five lines with an unsaved change in the third read "..R..",
// and a failed comparison shows which block differs.
QString markers(const TextDocument &document)
{
    QString text;
    for (int i = 0; i < document.blockCount(); ++i) {
        const Marker marker = markerOf(document, i);
        text += marker == Marker::None ? '.' : marker == Marker::Changed ? 'R' : 'G';
    }
    return text;
}

// Installs the layout on the document with the given wrapping.
TextDocumentLayout *installLayout(TextDocument &document, QTextOption::WrapMode wrapMode)
{
    // The document becomes the owner of the layout, so the returned pointer is borrowed and must
    // not be deleted by the caller.
    auto *layout = new TextDocumentLayout(&document);
    document.setDocumentLayout(layout);
    // defaultTextOption() returns a copy, so the wrap mode has no effect until the option is set
    // back.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(wrapMode);
    document.setDefaultTextOption(option);
    return layout;
}

void typeAt(TextDocument &document, int blockNumber, const QString &text)
{
    // A cursor made from a block stands at the block's start, so the text goes in front of what is
    // there.
    QTextCursor cursor(document.findBlockByNumber(blockNumber));
    cursor.insertText(text);
}

} // namespace

class TestTextDocument : public QObject
{
    Q_OBJECT
private slots:
    void changeMarkers_data();
    void changeMarkers();
    void layoutHangingIndent_data();
    void layoutHangingIndent();
    void layoutIndentWiderThanTheWidth();
    void layoutBeforeFirstResize();
    void layoutWithoutWrapping();
    void layoutReportsWiderDocument();
    void widestBlockAfterEdits_data();
    void widestBlockAfterEdits();
};

void TestTextDocument::changeMarkers_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    // Steps: a digit types into that block (0-based), "s" saves, "u" marks lines 1 and 5
    // uncommitted.
    QTest::newRow("fresh load") << ""
                                << ".....";
    QTest::newRow("typed in line 3") << "2"
                                     << "..R..";
    QTest::newRow("typed and saved") << "2s"
                                     << "..G..";
    QTest::newRow("saved twice keeps green") << "2ss"
                                             << "..G..";
    QTest::newRow("green line edited again") << "2s2"
                                             << "..R..";
    QTest::newRow("edit after save elsewhere") << "2s4"
                                               << "..G.R";
    QTest::newRow("uncommitted lines") << "u"
                                       << "G...G";
    QTest::newRow("uncommitted keeps unsaved edit red") << "0u"
                                                        << "R...G";
    QTest::newRow("uncommitted then saved") << "us"
                                            << "G...G";
}

void TestTextDocument::changeMarkers()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    TextDocument document;
    // Loading the text is itself an edit, so the modified flag and the revisions are reset after
    // it. The loaded text is then the baseline for the steps.
    document.setPlainText("one\ntwo\nthree\nfour\nfive");
    document.setModified(false);
    document.resetRevisions();
    for (const QChar step : steps) {
        // A save is played by clearing the modified flag. Uncommitted lines count from 1, so 1 and
        // 5 are blocks 0 and 4, while 42 lies past the end of the text and must leave no mark.
        if (step == 's')
            document.setModified(false);
        else if (step == 'u')
            document.setUncommittedLines({1, 5, 42});
        else
            typeAt(document, step.digitValue(), "x");
    }
    QCOMPARE(markers(document), expected);
}

void TestTextDocument::layoutHangingIndent_data()
{
    QTest::addColumn<QString>("leading");
    QTest::newRow("four spaces") << "    ";
    QTest::newRow("tab") << "\t";
    QTest::newRow("no blanks") << "";
}

void TestTextDocument::layoutHangingIndent()
{
    QFETCH(QString, leading);
    TextDocument document;
    TextDocumentLayout *layout = installLayout(document, QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextWidth(200);
    document.setPlainText(leading + "\\item " + QString("word ").repeated(40));

    const QTextBlock block = document.firstBlock();
    // The rectangle itself is not needed here; the call makes the layout build the lines read
    // below.
    layout->blockBoundingRect(block);
    const QTextLayout *textLayout = block.layout();
    // With more than two lines, the loop below checks at least two continuation lines and cannot
    // pass by running zero times.
    QVERIFY(textLayout->lineCount() > 2);
    const qreal margin = document.documentMargin();
    const qreal indent = TextDocumentLayout::hangingIndent(block);
    QCOMPARE(indent, qreal(QFontMetrics(block.charFormat().font()).horizontalAdvance(leading)));
    QCOMPARE(textLayout->lineAt(0).x(), margin);
    for (int i = 1; i < textLayout->lineCount(); ++i) {
        QCOMPARE(textLayout->lineAt(i).x(), margin + indent);
        // The margin is taken off on both sides and the indent once: a margin of 4 and an indent
        // of 12 would leave 200 - 8 - 12 = 180.
        QCOMPARE(textLayout->lineAt(i).width(), 200 - 2 * margin - indent);
    }
    // The second visual line starts under the backslash.
    const int backslash = leading.length();
    // The indent is a whole number of pixels from QFontMetrics, while cursorToX() can give a
    // fraction, so a difference below one pixel is accepted.
    QVERIFY(qAbs(textLayout->lineAt(1).x() - textLayout->lineAt(0).cursorToX(backslash)) < 1);
}

void TestTextDocument::layoutIndentWiderThanTheWidth()
{
    TextDocument document;
    TextDocumentLayout *layout = installLayout(document, QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextWidth(100);
    document.setPlainText(QString(40, ' ') + QString("word ").repeated(10));
    const QTextBlock block = document.firstBlock();
    layout->blockBoundingRect(block);
    const qreal indent = TextDocumentLayout::hangingIndent(block);
    // Confirms the premise of the case: in the font in use, 40 blanks are wider than the text
    // width of 100.
    QVERIFY(indent > 100);
    const QTextLayout *textLayout = block.layout();
    QVERIFY(textLayout->lineCount() > 1);
    // The continuation lines keep the whole indent, beyond the available width.
    for (int i = 1; i < textLayout->lineCount(); ++i)
        QCOMPARE(textLayout->lineAt(i).x(), document.documentMargin() + indent);
}

void TestTextDocument::layoutBeforeFirstResize()
{
    TextDocument document;
    // The text width is not set in this case, so the layout has to use its fallback of 300.
    TextDocumentLayout *layout = installLayout(document, QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setPlainText(QString("word ").repeated(100));
    const QTextBlock block = document.firstBlock();
    layout->blockBoundingRect(block);
    QVERIFY(block.layout()->lineCount() > 1);
    QCOMPARE(block.layout()->lineAt(0).width(), 300 - 2 * document.documentMargin());
    // The only block is the widest one, so the width follows its lines.
    QVERIFY(layout->documentSize().width() <= 300);
    // The layout reports the document's height in lines, not in pixels.
    QCOMPARE(layout->documentSize().height(), qreal(document.lineCount()));
}

void TestTextDocument::layoutWithoutWrapping()
{
    TextDocument document;
    TextDocumentLayout *layout = installLayout(document, QTextOption::NoWrap);
    document.setPlainText("    " + QString("word ").repeated(100));
    const QTextBlock block = document.firstBlock();
    // The 504 characters stay on one line, so the rectangle has to grow past the 300 that limits
    // wrapped text before the first resize.
    const QRectF rect = layout->blockBoundingRect(block);
    QCOMPARE(block.layout()->lineCount(), 1);
    QVERIFY(rect.width() > 300);
}

void TestTextDocument::layoutReportsWiderDocument()
{
    TextDocument document;
    TextDocumentLayout *layout = installLayout(document, QTextOption::NoWrap);
    document.setPlainText("short");
    layout->blockBoundingRect(document.firstBlock());
    // The spy starts after the first layout, so it records just the size changes caused by the
    // edit below.
    QSignalSpy spy(layout, &QAbstractTextDocumentLayout::documentSizeChanged);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString("wide ").repeated(200));
    layout->blockBoundingRect(document.firstBlock());
    QVERIFY(!spy.isEmpty());
    // The width is cut to an int and then compared for equality with the document's width, which
    // also requires that width to be a whole number.
    const int width = int(spy.last().first().toSizeF().width());
    QVERIFY(width > 300);
    QCOMPARE(layout->documentSize().width(), qreal(width));

    // The widest block becoming narrower makes the width shrink again.
    cursor.select(QTextCursor::Document);
    // Inserting with a selection replaces it, so the whole text becomes "x".
    cursor.insertText("x");
    layout->blockBoundingRect(document.firstBlock());
    QVERIFY(layout->documentSize().width() < width);
}

void TestTextDocument::widestBlockAfterEdits_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 6; ++seed)
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TestTextDocument::widestBlockAfterEdits()
{
    // When the widest block gets narrower the width is that of the widest laid-out block (its
    // widest line and 8 pixels), whatever edits, layouts and dropped layouts came before.
    QFETCH(int, seed);
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be above zero. The generator's sequence is fixed by the C++
    // standard and the plain remainder adds nothing platform-dependent, so a seed replays the same
    // draws everywhere.
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    TextDocument document;
    TextDocumentLayout *layout = installLayout(document, QTextOption::NoWrap);
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString(below(120), 'w');
    document.setPlainText(lines.join('\n'));
    // Measures the lines a block has now without laying it out: a block whose layout was dropped
    // has no lines and counts as 0.
    const auto widthOf = [](const QTextBlock &block) {
        qreal width = 0;
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            width = qMax(width, block.layout()->lineAt(i).naturalTextWidth() + 8);
        return width;
    };
    int searches = 0;
    for (int round = 0; round < 40; ++round) {
        // The widest block, then edits and layouts around it.
        QTextCursor widest(document.findBlockByNumber(below(document.blockCount())));
        // Typed at a block's start with a line break, this becomes a block of its own. The cursor
        // ends up at the start of the block after it, hence the step back below. The length grows
        // from 200 to 239 over the rounds.
        widest.insertText(QString(200 + round, 'W') + '\n');
        widest.movePosition(QTextCursor::PreviousBlock);
        layout->blockBoundingRect(widest.block());
        for (int step = 0; step < 12; ++step) {
            for (int i = below(30); i > 0; --i)
                layout->blockBoundingRect(document.findBlockByNumber(below(document.blockCount())));
            QTextCursor cursor(document.findBlockByNumber(below(document.blockCount())));
            // Edits keep at least four blocks away from the widest one, because case 1 removes up
            // to three blocks forward. With the widest at 10 and the cursor at 6, it removes
            // blocks 6 to 8 and stops short of it.
            if (qAbs(cursor.blockNumber() - widest.blockNumber()) < 4)
                continue;
            switch (below(6)) {
            case 0:
                cursor.insertText(QString(below(150), 'n') + '\n');
                break;
            case 1:
                cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 1 + below(3));
                cursor.removeSelectedText();
                break;
            case 2:
                cursor.movePosition(QTextCursor::EndOfBlock);
                cursor.insertText(QString(below(60), 'g'));
                break;
            case 3:
                // A layout dropped without this layout knowing.
                cursor.block().clearLayout();
                break;
            case 4:
                if (below(5) == 0)
                    layout->relayout();
                break;
            default:
                cursor.insertText("a\nb\nc");
                break;
            }
        }
        // The widest block is laid out again first, so that the width noted here includes it
        // before it shrinks to "x".
        layout->blockBoundingRect(widest.block());
        const qreal before = layout->documentSize().width();
        widest.movePosition(QTextCursor::StartOfBlock);
        widest.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        widest.insertText("x");
        layout->blockBoundingRect(widest.block());
        // Not every edit keeps the widest block's number in step: then nothing is searched.
        if (layout->documentSize().width() == before)
            continue;
        ++searches;
        qreal expected = 0;
        for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
            // Comparing with the truncated value can let 100.3 replace 100.7, but both truncate to
            // 100, which is what is compared in the end.
            if (widthOf(block) > int(expected))
                expected = widthOf(block);
        }
        QCOMPARE(layout->documentSize().width(), qreal(int(expected)));
    }
    // Rounds without a change in width are skipped above, so this demands that more than 20 of the
    // 40 really compared a width.
    QVERIFY(searches > 20);
}

QTEST_MAIN(TestTextDocument)
#include "tst_textdocument.moc"

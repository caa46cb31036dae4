// Times the highlighting of a large generated LaTeX document: a full pass, and the re-highlighting
// after one-character edits at its top, with and without spell checking.
#include <editor/blockdata.h>
#include <editor/highlightercontext.h>
#include <editor/spellchecker.h>
#include <editor/syntaxhighlighter.h>

#include <config/configmanager.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextDocumentLayout>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class BenchContext : public HighlighterContext
{
public:
    File *file() const override { return nullptr; }
    SpellChecker *spellChecker() const override { return _spellChecker.get(); }
    QString spellCheckerEncoding() const override
    {
        return _spellChecker ? _spellChecker->encoding() : QString();
    }

    // A fresh checker for every run, so that no run profits from the answers of the previous.
    void reloadDictionary()
    {
        _spellChecker.reset();
        if (!_dictionary.isEmpty())
            _spellChecker =
                std::make_unique<SpellChecker>(_dictionary + ".aff", _dictionary + ".dic");
    }

    QString _dictionary;
    std::unique_ptr<SpellChecker> _spellChecker;
};

QString madeUpWord(int number)
{
    QString word = "q";
    for (; number > 0; number /= 26)
        word += QChar('a' + number % 26);
    return word;
}

// About 26,000 lines and 1.3 MB: chapters of sections with paragraphs, inline and display
// math, lists, comments, a few misspelt words and thousands of distinct unknown ones.
QString generateDocument()
{
    const QStringList paragraph = {
        "The quick analysis of the \\emph{boundary} terms shows that $f(x) = \\int_0^x g(t)\\,dt$",
        "is continuous on the closed interval, as stated in Lemma~\\ref{lem:bound} and in",
        "the work of \\cite{knuth1984}. We write $\\alpha_k$ for the coefficients and note that",
        "every term is bounded by $C \\cdot 2^{-k}$; the series therefore converges wel.",
        "% TODO: check the constant in the second estimate",
        "\\begin{equation}",
        "  \\sum_{k=0}^{\\infty} \\alpha_k x^k = \\frac{1}{1 - x} \\label{eq:series}",
        "\\end{equation}",
        "Here the \\textbf{main result} follows from a simple argument on the partial sums.",
        "\\begin{itemize}",
        "  \\item[a)] the first case, where $x < 1$ and the terms decrease;",
        "  \\item the second case, treated in Section~\\ref{sec:second} below.",
        "\\end{itemize}",
        "\\[ \\left( \\sum_{i=1}^n a_i b_i \\right)^2 \\leq \\sum a_i^2 \\sum b_i^2 \\]",
        "\\begin{align}",
        "  a &= b + c \\\\",
        "  d &= e - f",
        "\\end{align}",
        "The verbatim text \\verb|{not a brace}| and the escaped \\% sign are left alone.",
        "A longer plain sentence of ordinary words that gives the lines their length.",
    };
    const int lineCount = 26000;
    QString text;
    text.reserve(1400000);
    text += "\\documentclass[a4paper]{article}\n\\usepackage[utf8]{inputenc}\n"
            "\\begin{document}\n";
    int lines = 3;
    int wordCount = 0;
    // Whole sections only, so that every environment is closed; plain lines fill the rest.
    for (int section = 0; lines + 2 + 3 * (paragraph.size() + 1) < lineCount; ++section) {
        if (section % 10 == 0) {
            text += QString("\\chapter{Chapter %1}\n").arg(section / 10);
            ++lines;
        }
        text += QString("\\section{Section %1}\\label{sec:%1}\n").arg(section);
        ++lines;
        for (int part = 0; part < 3; ++part) {
            // Five words of its own in every title, so that the spell checker also meets
            // thousands of distinct (and unknown) words, as in a real text.
            QStringList words;
            for (int word = 0; word < 5; ++word)
                words << madeUpWord(++wordCount);
            text += QString("\\subsection{Part %1: %2}\n").arg(part).arg(words.join(' '));
            ++lines;
            for (const QString &line : paragraph) {
                text += line;
                text += '\n';
                ++lines;
            }
        }
    }
    while (lines < lineCount - 1) {
        text += "The end of the text is near, and the last lines are plain words.\n";
        ++lines;
    }
    text += "\\end{document}";
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

void run(const QString &text, BenchContext &context, const char *label)
{
    const int runs = 5;
    std::vector<double> full, localEdit, propagatingEdit;
    int blocks = 0;
    for (int run = 0; run < runs; ++run) {
        context.reloadDictionary();
        QTextDocument document;
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        document.setPlainText(text);
        blocks = document.blockCount();
        SyntaxHighlighter highlighter(&context, &document);

        QElapsedTimer timer;
        timer.start();
        highlighter.rehighlight();
        full.push_back(elapsedMs(timer));
        QCoreApplication::processEvents();

        // A letter typed in the first line leaves every end state as it was.
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::EndOfBlock);
        timer.start();
        cursor.insertText("x");
        localEdit.push_back(elapsedMs(timer));

        // A "{" that is never closed changes the end state of every block after it.
        timer.start();
        cursor.insertText("{");
        propagatingEdit.push_back(elapsedMs(timer));
    }
    std::printf("%-24s full %8.1f ms   edit (local) %7.3f ms   edit (to the end) %8.1f ms"
                "   (%d blocks, median of %d)\n",
                label, median(full), median(localEdit), median(propagatingEdit), blocks, runs);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);

    // Real theme formats, so that the cost of applying them is included.
    const QString themes = ConfigManager::Instance.themesLocation();
    QDir().mkpath(themes);
    QFile::remove(themes + "light.vellumora-theme");
    QFile::copy(":/themes/light.vellumora-theme", themes + "light.vellumora-theme");
    if (!ConfigManager::Instance.loadTheme("light"))
        std::printf("warning: the light theme could not be loaded\n");

    const QString text = generateDocument();
    std::printf("document: %d lines, %.2f MB (UTF-8)\n", int(text.count('\n')) + 1,
                text.toUtf8().size() / 1e6);

    BenchContext context;
    run(text, context, "no spell checking");

    QString dictionary = "/usr/share/hunspell/en_US";
    if (argc > 1)
        dictionary = QString::fromLocal8Bit(argv[1]);
    context._dictionary = dictionary;
    context.reloadDictionary();
    if (!context._spellChecker->isValid()) {
        std::printf("dictionary %s not found: no spell-checking run\n", qPrintable(dictionary));
        return 0;
    }
    run(text, context, qPrintable("spelling " + QFileInfo(dictionary).fileName()));
    return 0;
}

// Times the highlighting of a large generated LaTeX document: a full pass, and the re-highlighting
// after one-character edits at its top, with and without spell checking.
#include "documentgenerator.h"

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

    const QString text = DocumentGenerator().document(DocumentGenerator::LargeLineCount);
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

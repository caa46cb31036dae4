#pragma once

#include <QString>
#include <QStringList>

// Writes the large LaTeX documents that the benchmarks measure: chapters of sections with
// paragraphs, inline and display math, numbered equations, itemize lists, labels and the refs
// to them, comments, a few misspelt words and thousands of distinct unknown ones. The text only
// depends on the options, so every run measures the same document.
class DocumentGenerator
{
public:
    // The sizes that the figures are given for.
    static const int LargeLineCount = 26000;
    static const int SmallLineCount = 2600;

    // Also one argument placeholder "\verb#{{name}}#" in every section.
    bool placeholders = false;

    // A whole document of exactly lineCount lines (at least 5) that compiles with pdflatex.
    QString document(int lineCount) const;
    // The lines of one section and its three subsections; every environment in it is closed.
    QStringList section(int number) const;

    // Preamble, then count paragraphs of one line of about length characters each, separated
    // by blank lines.
    QString paragraphs(int count, int length) const;
    // A line of ordinary words and made-up ones of exactly length characters.
    QString words(int length) const;
    // A .bib file of count entries (about 150 bytes each) whose keys and titles all differ.
    QString bibliography(int count) const;

    // unit repeated and cut to exactly length characters.
    static QString repeated(const QString &unit, int length);
    static const QString &preamble();
};

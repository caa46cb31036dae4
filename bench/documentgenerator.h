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

    static const QString &preamble();
};

/*
 * Builds LaTeX and BibTeX text of a chosen size purely by counting, so the same arguments and the
 * same placeholders setting give the same text on every call. Whole documents are assembled as
 * lists of lines: the preamble first, then numbered sections or paragraphs cut from a section's
 * sentences, then the closing line, joined with newlines and without one at the end. One numbering
 * scheme for invented words feeds the section titles, the plain word runs and the bibliography
 * entries.
 */
#include "documentgenerator.h"

namespace {

// A word of no language, different for every number.
QString madeUpWord(int number)
{
    // The digits of the number in base 26 follow the "q", lowest digit first: 1 gives "qb", 26
    // gives "qab". The highest digit is never 0, so no two positive numbers share a word; 0 gives
    // a bare "q".
    QString word = QStringLiteral("q");
    for (; number > 0; number /= 26)
        word += QChar('a' + number % 26);
    return word;
}

} // namespace

const QString &DocumentGenerator::preamble()
{
    // There is no newline after the last line, so splitting at newlines gives exactly four lines,
    // which the minimum length in document() counts on.
    static const QString text = QStringLiteral("\\documentclass[a4paper]{report}\n"
                                               "\\usepackage[utf8]{inputenc}\n"
                                               "\\usepackage{amsmath}\n"
                                               "\\begin{document}");
    return text;
}

QStringList DocumentGenerator::section(int number) const
{
    const QString n = QString::number(number);
    // Section 0 has no predecessor and refers to itself, so the reference always has a label.
    const QString previous = QString::number(qMax(number - 1, 0));
    QStringList lines;
    lines << QStringLiteral("\\section{Section %1}\\label{sec:%1}").arg(n);
    for (int part = 0; part < 3; ++part) {
        // Five words of its own in every title, so that the spell checker also meets thousands
        // of distinct (and unknown) words, as in a real text.
        QStringList words;
        // Each section takes 15 consecutive word numbers, five per part, so titles never share a
        // word: section 2, part 1 uses 36 to 40, and section 3 starts at 46.
        for (int word = 0; word < 5; ++word)
            words << madeUpWord(number * 15 + part * 5 + word + 1);
        const QString equation = QStringLiteral("eq:%1:%2").arg(n).arg(part);
        // paragraphs() picks its sentences from this list by position, so lines added or moved
        // near the top of a part change its text too.
        lines << QStringLiteral("\\subsection{Part %1: %2}").arg(part).arg(words.join(' '))
              << QStringLiteral("The quick analysis of the \\emph{boundary} terms shows that "
                                "$f(x) = \\int_0^x g(t)\\,dt$")
              << QStringLiteral("is continuous on the closed interval, as stated in "
                                "Section~\\ref{sec:%1} and in")
                     .arg(previous)
              << QStringLiteral("the work of \\cite{knuth1984}. We write $\\alpha_k$ for the "
                                "coefficients and note that")
              << QStringLiteral("every term is bounded by $C \\cdot 2^{-k}$; the series "
                                "therefore converges wel.")
              << QStringLiteral("% TODO: check the constant in the second estimate")
              << QStringLiteral("\\begin{equation}")
              << QStringLiteral("  \\sum_{k=0}^{\\infty} \\alpha_k x^k = \\frac{1}{1 - x} "
                                "\\label{%1}")
                     .arg(equation)
              << QStringLiteral("\\end{equation}")
              << QStringLiteral("Here the \\textbf{main result} follows from (\\ref{%1}) by a "
                                "simple argument.")
                     .arg(equation)
              << QStringLiteral("\\begin{itemize}")
              << QStringLiteral("  \\item[a)] the first case, where $x < 1$ and the terms "
                                "decrease;")
              << QStringLiteral("  \\item the second case, treated in Section~\\ref{sec:%1} "
                                "below.")
                     .arg(n)
              << QStringLiteral("\\end{itemize}")
              << QStringLiteral("\\[ \\left( \\sum_{i=1}^n a_i b_i \\right)^2 \\leq \\sum a_i^2 "
                                "\\sum b_i^2 \\]")
              << QStringLiteral("\\begin{align}") << QStringLiteral("  a &= b + c \\\\")
              << QStringLiteral("  d &= e - f") << QStringLiteral("\\end{align}")
              << QStringLiteral("The verbatim text \\verb|{not a brace}| and the escaped \\% "
                                "sign are left alone.");
        // Both branches add one line, so a section has 64 lines with or without placeholders.
        if (placeholders && part == 0)
            lines << QStringLiteral("A placeholder \\verb#{{name}}# stays in the text, and plain "
                                    "words follow it.");
        else
            lines << QStringLiteral("A longer plain sentence of ordinary words that gives the "
                                    "lines their length.");
    }
    return lines;
}

QString DocumentGenerator::document(int lineCount) const
{
    // Five lines are the least possible: four of preamble and the closing one.
    lineCount = qMax(lineCount, 5);
    QStringList lines = preamble().split('\n');
    // Whole sections only, so that every environment is closed; plain lines fill the rest.
    for (int number = 0;; ++number) {
        QStringList next = section(number);
        if (number % 10 == 0)
            next.prepend(QStringLiteral("\\chapter{Chapter %1}").arg(number / 10));
        // One line stays reserved for the end of the document. The first section with its chapter
        // line has 65 lines, so it is used from a lineCount of 71 on (4 + 65 < 70); at 70 the body
        // is filler only.
        if (lines.size() + next.size() >= lineCount - 1)
            break;
        lines << next;
    }
    while (lines.size() < lineCount - 1)
        lines << QStringLiteral("The end of the text is near, and the last lines are plain words.");
    lines << QStringLiteral("\\end{document}");
    return lines.join('\n');
}

QString DocumentGenerator::repeated(const QString &unit, int length)
{
    // The extra copy makes up for the rounded-down division: a unit of 4 and a length of 10 give 3
    // copies, 12 characters, cut to 10. The unit must not be empty, since its size is the divisor.
    return unit.repeated(length / unit.size() + 1).left(length);
}

QString DocumentGenerator::words(int length) const
{
    QString text;
    // The loop overshoots by less than one phrase, which is well under 100 characters, so the text
    // grows without reallocation.
    text.reserve(length + 100);
    for (int number = 1; text.size() < length; ++number)
        text += QStringLiteral("the %1 of ordinary words gives the line its length ")
                    .arg(madeUpWord(number));
    return text.left(length);
}

QString DocumentGenerator::paragraphs(int count, int length) const
{
    // The sentences of a section's paragraph, with their inline math and commands.
    const QStringList lines = section(1);
    // Indexes 2 to 5 skip the two headings and stop before the "%" line, which would comment out
    // everything after it once joined into one line. The trailing space separates the repetitions.
    const QString sentences = lines.mid(2, 4).join(QLatin1Char(' ')) + QLatin1Char(' ');
    QStringList text = preamble().split('\n');
    for (int paragraph = 0; paragraph < count; ++paragraph) {
        if (paragraph > 0)
            text << QString();
        // The full stop takes the last character, so a paragraph is one line of exactly length
        // characters.
        text << repeated(sentences, length - 1) + QLatin1Char('.');
    }
    text << QStringLiteral("\\end{document}");
    return text.join('\n');
}

QString DocumentGenerator::bibliography(int count) const
{
    QString text;
    for (int entry = 0; entry < count; ++entry) {
        // The first arg() fills %1, the five-string call then fills %2 to %6 in one go, and the
        // last fills %7. Keys and words differ in every entry, while years run from 1900 to 2019
        // and start again at entry 120.
        text += QStringLiteral("@article{key%1,\n"
                               "  author = {%2 Smith and %3 Jones},\n"
                               "  title = {On the %4 of %5 series},\n"
                               "  journal = {Journal of %6},\n"
                               "  year = {%7},\n"
                               "}\n\n")
                    .arg(entry)
                    .arg(madeUpWord(entry * 5 + 1), madeUpWord(entry * 5 + 2),
                         madeUpWord(entry * 5 + 3), madeUpWord(entry * 5 + 4),
                         madeUpWord(entry * 5 + 5))
                    .arg(1900 + entry % 120);
    }
    return text;
}

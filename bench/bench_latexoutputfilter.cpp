// Throughput and peak memory of the LaTeX log filter on a large real log.
//
// A long generated document, with more warnings, bad boxes and errors, spread over included
// files, is compiled with pdflatex; its output is repeated to at least 50 MB (or the size given
// as the first argument, in MB) and filtered several times.

#include "documentgenerator.h"

#include <document/latexoutputfilter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Resident and peak memory from /proc, in MB; -1 where the system has no such file.
double memoryFigure(const char *key)
{
    // The key must include its colon, as in "VmRSS:", because what follows it is parsed as the
    // number.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // For "VmRSS:   51200 kB" the key is cut off, the padding trimmed and the first word
        // taken: 51200 / 1024 gives 50.0 MB.
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Replaces the whole content of an existing file; returns false if it cannot be opened.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return true;
}

// The generated sections, each with something more for TeX to report, spread over included
// files.
bool writeDocument(const QString &folder)
{
    const DocumentGenerator generator;
    QString main = DocumentGenerator::preamble() + QLatin1Char('\n');
    for (int chapter = 0; chapter < 20; ++chapter) {
        const QString name = QStringLiteral("chapter%1").arg(chapter);
        main += QStringLiteral("\\input{%1}\n").arg(name);
        QStringList lines;
        for (int section = 0; section < 8; ++section) {
            // Numbers run on across chapters, so chapter 3, section 5 gets 3 * 8 + 5 = 29, and no
            // number from 0 to 159 comes twice.
            const int number = chapter * 8 + section;
            lines << generator.section(number);
            lines << QStringLiteral("See \\ref{sec:missing:%1}.").arg(number)
                  << QStringLiteral("\\hbox to 1cm{An overfull box in section %1}").arg(number)
                  << QStringLiteral("\\parbox{2cm}{Antidisestablishmentarianism "
                                    "incomprehensibilities %1}")
                         .arg(number)
                  << QString();
            // Sections 0, 3 and 6 of each chapter get the undefined command, which makes 60 errors
            // in the whole document.
            if (section % 3 == 0)
                lines << QStringLiteral("\\undefinedcommand{%1}").arg(number) << QString();
        }
        if (!writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".tex"),
                       lines.join(QLatin1Char('\n')) + QLatin1Char('\n')))
            return false;
    }
    main += QStringLiteral("\\end{document}\n");
    return writeFile(folder + QStringLiteral("/main.tex"), main);
}

// Returns what pdflatex printed, or an empty string if it cannot start or runs longer than five
// minutes. The exit code is not looked at, since the planted errors are expected and their
// messages are wanted.
QString compile(const QString &folder)
{
    QProcess pdflatex;
    pdflatex.setWorkingDirectory(folder);
    // With the null device as input, pdflatex cannot sit waiting for an answer from the terminal.
    pdflatex.setStandardInputFile(QProcess::nullDevice());
    pdflatex.start(QStringLiteral("pdflatex"),
                   {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("main.tex")});
    if (!pdflatex.waitForFinished(300000))
        return QString();
    return QString::fromUtf8(pdflatex.readAllStandardOutput());
}

// Times one call of filterLog alone: creating the filter, setting the source and counting the
// items stay outside the measured span. Each call uses a new filter, so no items carry over from
// an earlier run.
double filterSeconds(const QString &source, const QString &log, int *items = nullptr)
{
    LatexOutputFilter filter;
    filter.setSourceFile(source);
    QElapsedTimer timer;
    timer.start();
    filter.filterLog(log);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (items)
        *items = filter.getItems().size();
    return seconds;
}

// A path that TeX wrapped over many full lines without ever ending: the worst case of the
// parenthesis scan, which must stay linear too.
void wrappedNameStress(QTextStream &out, const QString &source)
{
    // The 21 characters repeated 4 times make 84, cut to 79, the length at which TeX breaks its
    // output lines by default. With the newline each line takes 80 characters, the divisor used
    // below.
    const QString line = QStringLiteral("/wrapped/path/segment").repeated(4).left(79);
    for (int megabytes : {2, 8}) {
        // 2 MB gives 26214 lines and 8 MB gives 104857. A linear scan shows about the same MB/s
        // for both, while a quadratic one would fall to about a quarter at the larger size.
        const int lines = megabytes * 1024 * 1024 / 80;
        const QString log = QStringLiteral("(") + (line + QLatin1Char('\n')).repeated(lines);
        const double seconds = filterSeconds(source, log);
        out << "wrapped-name stress, " << megabytes
            << " MB: " << QString::number(megabytes / seconds, 'f', 1) << " MB/s\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const double targetMb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 50.0;

    // Deleted with its content when main returns, so the source path below stays valid through the
    // last filter run.
    QTemporaryDir folder;
    QString unit;
    QString source = folder.path() + QStringLiteral("/main.tex");
    if (!QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty() &&
        writeDocument(folder.path()))
        unit = compile(folder.path());
    // An empty unit stands for a missing pdflatex, a document that could not be written, or a
    // compilation that failed to start or timed out. The source path has to change together with
    // the log, as both are handed to the filter.
    if (unit.isEmpty()) {
        out << "pdflatex unavailable: using the stored report log\n";
        QFile stored(QStringLiteral(VELLUMORA_TEST_DATA "/logs/report.out"));
        if (!stored.open(QIODevice::ReadOnly))
            return 1;
        unit = QString::fromUtf8(stored.readAll());
        source = QStringLiteral(VELLUMORA_TEST_DATA "/logs/report/main.tex");
    }

    // One copy is filtered first to get the item count against which the large log is checked.
    LatexOutputFilter unitFilter;
    unitFilter.setSourceFile(source);
    unitFilter.filterLog(unit);
    const int unitItems = unitFilter.getItems().size();

    const int unitBytes = unit.toUtf8().size();
    // Adding 1 after the truncation makes the log at least as large as asked: a unit of 300,000
    // bytes at 50 MB gives 174 + 1 = 175 copies. An argument that is not a number reads as 0 and
    // gives a single copy.
    const int repeats = int(targetMb * 1024 * 1024 / unitBytes) + 1;
    const QString log = unit.repeated(repeats);
    // Multiplying as double avoids overflowing int when the log exceeds 2 GB.
    const double logMb = double(unitBytes) * repeats / (1024 * 1024);
    out << "unit log: " << unitBytes << " bytes, " << unit.count(QLatin1Char('\n')) << " lines, "
        << unitItems << " items\n";
    out << "large log: " << QString::number(logMb, 'f', 1) << " MB (" << repeats << " copies), "
        << log.count(QLatin1Char('\n')) << " lines\n";
    out.flush();

    // Read once the large log exists, so that the growth up to the peak is not mistaken for the
    // cost of the log itself.
    const double residentBefore = memoryFigure("VmRSS:");
    QList<double> seconds;
    int items = 0;
    for (int run = 0; run < 3; ++run)
        seconds << filterSeconds(source, log, &items);
    const double peak = memoryFigure("VmHWM:");
    // After sorting the three runs, index 0 is the fastest and index 1 the median.
    std::sort(seconds.begin(), seconds.end());

    out << "items: " << items << " (" << (items == unitItems * repeats ? "" : "NOT ")
        << "equal to copies x unit items)\n";
    out << "time: best " << QString::number(seconds.first(), 'f', 3) << " s, median "
        << QString::number(seconds.at(1), 'f', 3) << " s\n";
    out << "throughput: " << QString::number(logMb / seconds.first(), 'f', 1) << " MB/s (best), "
        << QString::number(logMb / seconds.at(1), 'f', 1) << " MB/s (median)\n";
    // QString keeps two bytes per UTF-16 unit, so a 50 MB ASCII log already takes about 100 MB
    // here. The peak covers the whole life of the process, including the preparation of the log.
    out << "memory: resident before filtering " << QString::number(residentBefore, 'f', 1)
        << " MB (the log held as text), peak " << QString::number(peak, 'f', 1) << " MB\n";
    out.flush();
    wrappedNameStress(out, source);
    // Exit code 2 tells a wrong item count from the 1 returned when the stored log cannot be
    // opened.
    return items == unitItems * repeats ? 0 : 2;
}

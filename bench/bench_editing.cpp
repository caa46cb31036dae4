// Types and moves the cursor in the real program and in a bare QPlainTextEdit (bench_bareeditor)
// on the same generated files, and prints the CPU time per key and per cursor move of both and
// their ratio, the CPU time from the start until idle, and the peak memory.
//
// Usage: bench_editing [--program PATH] [--bare PATH] [--case NAME ...] [--keys N]
//                      [--line-keys N] [--open-timeout S] [--timeout S] [--list]
//
// Each program runs once per case, in a fresh temporary profile, in one Xvfb started for the run.
// It is left until its window shows and it is idle; its window is given the input focus, keys
// put the cursor where the case types, and xdotool types real X key presses 30 ms apart; the CPU
// time from idle to idle, divided by the number of keys, is the cost per key. A program that
// does not become idle within the timeout is recorded as such and the case moves on.
#include "documentgenerator.h"
#include "profiledprogram.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int KeyDelayMs = 30;
// The CPU time per second under which a program counts as idle: a blinking cursor in the 1 MB
// line costs the bare widget about 55 ms per second.
const double BusyMs = 100;
// How long the rate of a program that stays busy is measured for.
const int RateMs = 2000;
const int WindowPollMs = 200;

struct Options
{
    QString program;
    QString bare;
    QStringList cases;
    int keys = 200;
    int lineKeys = 10;
    int openTimeoutS = 300;
    int timeoutS = 300;
    // Each case that many times, the program and the bare widget in turn; medians are printed.
    int rounds = 1;
};

struct Case
{
    QString name;
    QString title;
    QString file;
    // Keys that put the cursor where the case types, after the document is shown.
    QStringList position;
    bool longLine = false;
    bool commands = false;
    // A generated document of that many lines, with a \bibliography of 20,000 entries or not.
    int lines = 0;
    bool bibliography = false;
    // At most that many keys and moves, if not 0.
    int maxKeys = 0;
};

// One program's figures in one case; a phase that did not end leaves its figure at -1.
struct Figures
{
    double openMs = -1;
    double keyMs = -1;
    double moveMs = -1;
    double peakMiB = -1;
    int keys = 0;
    int moves = 0;
    QString failure;
};

struct Result
{
    Case what;
    Figures program;
    Figures bare;
    // Of each figure, the median of the program's over the bare widget's in the same round:
    // the two sides of a round meet the same speed of the machine.
    Figures ratios;
};

QString fileName(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

bool write(const QString &path, const QString &text)
{
    if (writeFile(path, text.toUtf8()))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The cases in the order they run; each one's files are written just before it runs.
QList<Case> cases(const QString &folder)
{
    // The files end without a line break, so that both programs show \end{document} last.
    const QStringList lastLine = {QStringLiteral("ctrl+End"), QStringLiteral("Home"),
                                  QStringLiteral("Left")};
    const QStringList endOfLine = {QStringLiteral("ctrl+End")};
    QList<Case> all;
    for (int lines : {2600, 26000, 104000}) {
        Case document{QStringLiteral("lines-%1").arg(lines),
                      QStringLiteral("%1 lines, typing at the end of the last line").arg(lines),
                      fileName(folder, QStringLiteral("document-%1.tex").arg(lines)), lastLine};
        document.lines = lines;
        all << document;
    }
    all << Case{QStringLiteral("paragraphs"),
                QStringLiteral("300 paragraphs of one 3 KB line, typing at the end of the last"),
                fileName(folder, QStringLiteral("paragraphs.tex")), lastLine};
    Case commands{QStringLiteral("completion"),
                  QStringLiteral("26000 lines, command names with the completion popup"),
                  fileName(folder, QStringLiteral("document-26000.tex")), lastLine};
    commands.commands = true;
    commands.lines = DocumentGenerator::LargeLineCount;
    all << commands;
    commands.name = QStringLiteral("completion-bib");
    commands.title += QStringLiteral(", \\bibliography of 20000 entries");
    commands.file = fileName(folder, QStringLiteral("bibliography/document.tex"));
    commands.bibliography = true;
    // The line before the \bibliography line.
    commands.position.insert(2, QStringLiteral("Up"));
    all << commands;
    const std::pair<const char *, const char *> lines[] = {
        {"line-words", "one 400 KB line of words"},
        {"line-letter", "one 1 MB line of one letter"},
        {"line-begin", "one 100,000-character line of unclosed \\begin{"},
        {"line-braces", "one line of 50,000 nested pairs of braces"}};
    for (const auto &line : lines) {
        Case longLine{QString::fromLatin1(line.first), QString::fromLatin1(line.second),
                      fileName(folder, QString::fromLatin1(line.first) + QStringLiteral(".tex")),
                      endOfLine};
        longLine.longLine = true;
        // The bare widget itself lays this line out again in about half a minute per key.
        if (longLine.name == QLatin1String("line-letter"))
            longLine.maxKeys = 3;
        all << longLine;
    }
    return all;
}

bool writeDocument(const Case &what)
{
    const DocumentGenerator generator;
    if (what.lines > 0 && !what.bibliography)
        return write(what.file, generator.document(what.lines));
    if (what.lines > 0) {
        QString text = generator.document(what.lines);
        text.replace(QStringLiteral("\\end{document}"),
                     QStringLiteral("\\bibliography{references}\n\\end{document}"));
        return write(what.file, text) &&
               write(QFileInfo(what.file).dir().filePath(QStringLiteral("references.bib")),
                     generator.bibliography(20000));
    }
    if (what.name == QLatin1String("paragraphs"))
        return write(what.file, generator.paragraphs(300, 3000));
    if (what.name == QLatin1String("line-words"))
        return write(what.file, generator.words(400000));
    if (what.name == QLatin1String("line-letter"))
        return write(what.file, QString(1000000, QLatin1Char('a')));
    if (what.name == QLatin1String("line-begin"))
        return write(what.file, DocumentGenerator::repeated(QStringLiteral("\\begin{"), 100000));
    return write(what.file, QString(50000, QLatin1Char('{')) + QString(50000, QLatin1Char('}')));
}

// Whole command names, each ended by a space that closes the popup, count keys at least.
QString typedText(const Case &what, int count)
{
    if (!what.commands)
        return QLatin1Char(' ') + DocumentGenerator().words(count - 1);
    const QStringList names = {QStringLiteral("\\sectio"), QStringLiteral("\\begi"),
                               QStringLiteral("\\emp"), QStringLiteral("\\textb"),
                               QStringLiteral("\\labe")};
    QString text;
    for (int name = 0; text.size() < count; ++name)
        text += names.at(name % names.size()) + QLatin1Char(' ');
    return text;
}

QStringList moves(int count)
{
    const QStringList cycle = {QStringLiteral("Up"),    QStringLiteral("Up"),
                               QStringLiteral("Down"),  QStringLiteral("Down"),
                               QStringLiteral("Left"),  QStringLiteral("Left"),
                               QStringLiteral("Right"), QStringLiteral("Right")};
    QStringList keys;
    for (int key = 0; key < count; ++key)
        keys << cycle.at(key % cycle.size());
    return keys;
}

// Waits for idle after a phase for at most waitMs of the phase's timeoutS; on a timeout records
// it, the CPU time spent so far and the rate at which the program still spends it.
bool settle(ProfiledProgram &process, const char *phase, int timeoutS, qint64 waitMs,
            double startMs, int count, Figures &figures, ProfiledProgram::Idle &idle)
{
    idle = process.waitUntilIdle(int(qMax<qint64>(waitMs, 0)), BusyMs);
    if (idle.reached)
        return true;
    const double cpu = process.cpuMilliseconds();
    QThread::msleep(RateMs);
    const double later = process.cpuMilliseconds();
    if (cpu < 0 || later < 0) {
        figures.failure = QStringLiteral("%1: the program ended").arg(QLatin1String(phase));
        return false;
    }
    figures.failure = QStringLiteral("%1: did not become idle within %2 s (%3 s CPU")
                          .arg(QLatin1String(phase))
                          .arg(timeoutS)
                          .arg((cpu - startMs) / 1000.0, 0, 'f', 1);
    if (count > 0)
        figures.failure +=
            QStringLiteral(", over %1 ms each").arg((cpu - startMs) / count, 0, 'f', 0);
    figures.failure +=
        QStringLiteral("; still %1 ms per second)").arg((later - cpu) * 1000.0 / RateMs, 0, 'f', 0);
    return false;
}

bool settle(ProfiledProgram &process, const char *phase, int timeoutS, double startMs, int count,
            Figures &figures, ProfiledProgram::Idle &idle)
{
    return settle(process, phase, timeoutS, timeoutS * 1000, startMs, count, figures, idle);
}

// The phases of one case in one program, up to the first that does not end.
void runPhases(const XSession &session, ProfiledProgram &process, const Case &what,
               const Options &options, Figures &figures)
{
    int count = what.longLine ? options.lineKeys : options.keys;
    if (what.maxKeys > 0)
        count = qMin(count, what.maxKeys);
    const QString text = typedText(what, count);
    figures.keys = text.size();
    figures.moves = count;

    // Opened means shown and idle: a start that waits on something is not taken for idle.
    QElapsedTimer clock;
    clock.start();
    const qint64 openTimeoutMs = options.openTimeoutS * 1000;
    QString window;
    while ((window = session.window(process.pid())).isEmpty() && clock.elapsed() < openTimeoutMs &&
           process.cpuMilliseconds() >= 0)
        QThread::msleep(WindowPollMs);
    ProfiledProgram::Idle idle;
    if (!settle(process, window.isEmpty() ? "open, no window shown" : "open", options.openTimeoutS,
                openTimeoutMs - clock.elapsed(), 0, 0, figures, idle))
        return;
    figures.openMs = idle.cpuMs;
    if (window.isEmpty() || !session.focus(window)) {
        figures.failure = QStringLiteral("shows no window to type in");
        return;
    }
    session.keys(what.position, KeyDelayMs);
    if (!settle(process, "cursor placing", options.timeoutS, idle.cpuMs, 0, figures, idle))
        return;

    double before = idle.cpuMs;
    session.type(text, KeyDelayMs);
    if (!settle(process, "keys", options.timeoutS, before, figures.keys, figures, idle))
        return;
    figures.keyMs = (idle.cpuMs - before) / figures.keys;

    before = idle.cpuMs;
    session.keys(moves(count), KeyDelayMs);
    if (!settle(process, "moves", options.timeoutS, before, count, figures, idle))
        return;
    figures.moveMs = (idle.cpuMs - before) / count;
}

Figures measure(const XSession &session, const QString &program, const Case &what,
                const Options &options)
{
    Figures figures;
    ProfiledProgram process({session.displayVariable()});
    process.discardErrorOutput();
    if (!process.start(program, {what.file})) {
        figures.failure = QStringLiteral("cannot start");
        return figures;
    }
    runPhases(session, process, what, options, figures);
    figures.peakMiB = process.peakMiB();
    return figures;
}

// The median of each figure over the rounds that measured it; the first failure is kept.
Figures median(const std::vector<Figures> &rounds)
{
    Figures result = rounds.front();
    for (double Figures::*value :
         {&Figures::openMs, &Figures::keyMs, &Figures::moveMs, &Figures::peakMiB}) {
        std::vector<double> measured;
        for (const Figures &round : rounds) {
            if (round.*value >= 0)
                measured.push_back(round.*value);
        }
        std::sort(measured.begin(), measured.end());
        const size_t n = measured.size();
        result.*value = n == 0       ? -1
                        : n % 2 == 1 ? measured[n / 2]
                                     : (measured[n / 2 - 1] + measured[n / 2]) / 2;
    }
    for (const Figures &round : rounds) {
        result.keys = qMax(result.keys, round.keys);
        result.moves = qMax(result.moves, round.moves);
        if (result.failure.isEmpty())
            result.failure = round.failure;
    }
    return result;
}

Figures pairedRatios(const std::vector<Figures> &program, const std::vector<Figures> &bare)
{
    std::vector<Figures> rounds;
    for (size_t round = 0; round < program.size() && round < bare.size(); ++round) {
        Figures ratios = program[round];
        for (double Figures::*value :
             {&Figures::openMs, &Figures::keyMs, &Figures::moveMs, &Figures::peakMiB}) {
            ratios.*value = program[round].*value >= 0 && bare[round].*value > 0
                                ? program[round].*value / bare[round].*value
                                : -1;
        }
        rounds.push_back(ratios);
    }
    return median(rounds);
}

QString ratio(double times)
{
    return times < 0 ? QString() : QStringLiteral("%1x").arg(times, 0, 'f', 1);
}

QString figure(double value, const char *unit, int decimals)
{
    return value < 0
               ? QStringLiteral("-")
               : QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(unit));
}

void printRow(const char *what, double program, double bare, double times, const char *unit,
              int decimals)
{
    std::printf("  %-22s %14s %14s %8s\n", what, qPrintable(figure(program, unit, decimals)),
                qPrintable(figure(bare, unit, decimals)), qPrintable(ratio(times)));
}

void print(const Result &result)
{
    const Figures &program = result.program;
    const Figures &bare = result.bare;
    const Figures &ratios = result.ratios;
    std::printf("== %s (%s)\n", qPrintable(result.what.title), qPrintable(result.what.name));
    std::printf("  %-22s %14s %14s %8s\n", "", "program", "bare widget", "ratio");
    printRow("CPU open until idle", program.openMs, bare.openMs, ratios.openMs, "ms", 0);
    printRow(qPrintable(QStringLiteral("CPU per key (%1)").arg(qMax(program.keys, bare.keys))),
             program.keyMs, bare.keyMs, ratios.keyMs, "ms", 2);
    printRow(qPrintable(QStringLiteral("CPU per move (%1)").arg(qMax(program.moves, bare.moves))),
             program.moveMs, bare.moveMs, ratios.moveMs, "ms", 2);
    printRow("peak memory", program.peakMiB, bare.peakMiB, ratios.peakMiB, "MiB", 1);
    for (const Figures *figures : {&program, &bare}) {
        if (!figures->failure.isEmpty())
            std::printf("  %s: %s\n", figures == &program ? "program" : "bare widget",
                        qPrintable(figures->failure));
    }
    std::fflush(stdout);
}

// One side of a table cell: the figure, what stopped the program in the phase that did not end,
// or "-" for the phases after it.
QString side(const Figures &figures, double Figures::*value, const char *unit, int decimals)
{
    if (figures.*value >= 0)
        return figure(figures.*value, unit, decimals);
    for (double Figures::*phase : {&Figures::openMs, &Figures::keyMs, &Figures::moveMs}) {
        if (figures.*phase < 0)
            return phase == value && !figures.failure.isEmpty() ? figures.failure
                                                                : QStringLiteral("-");
    }
    return QStringLiteral("-");
}

// "program / bare unit (ratio)".
QString cell(const Result &result, double Figures::*value, const char *unit, int decimals)
{
    const QString text = side(result.program, value, unit, decimals) + QStringLiteral(" / ") +
                         side(result.bare, value, unit, decimals);
    const QString times = ratio(result.ratios.*value);
    return times.isEmpty() ? text : text + QStringLiteral(" (") + times + QLatin1Char(')');
}

void printTable(const std::vector<Result> &results)
{
    std::printf("\n| case | open until idle, CPU | per key | per move | peak memory |\n"
                "|---|---|---|---|---|\n");
    for (const Result &result : results) {
        std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(result.what.name),
                    qPrintable(cell(result, &Figures::openMs, "ms", 0)),
                    qPrintable(cell(result, &Figures::keyMs, "ms", 2)),
                    qPrintable(cell(result, &Figures::moveMs, "ms", 2)),
                    qPrintable(cell(result, &Figures::peakMiB, "MiB", 1)));
    }
}

bool parse(const QStringList &arguments, Options &options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--program") && hasValue)
            options.program = arguments.at(++i);
        else if (argument == QLatin1String("--bare") && hasValue)
            options.bare = arguments.at(++i);
        else if (argument == QLatin1String("--case") && hasValue)
            options.cases << arguments.at(++i).split(QLatin1Char(','));
        else if (argument == QLatin1String("--keys") && hasValue)
            options.keys = qMax(1, arguments.at(++i).toInt());
        else if (argument == QLatin1String("--line-keys") && hasValue)
            options.lineKeys = qMax(1, arguments.at(++i).toInt());
        else if (argument == QLatin1String("--open-timeout") && hasValue)
            options.openTimeoutS = qMax(1, arguments.at(++i).toInt());
        else if (argument == QLatin1String("--timeout") && hasValue)
            options.timeoutS = qMax(1, arguments.at(++i).toInt());
        else if (argument == QLatin1String("--rounds") && hasValue)
            options.rounds = qMax(1, arguments.at(++i).toInt());
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    Options options;
    options.program = folder + QStringLiteral("/Vellumora");
    options.bare = folder + QStringLiteral("/bench_bareeditor");
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool list = arguments.removeAll(QStringLiteral("--list")) > 0;
    if (!parse(arguments, options)) {
        std::fprintf(stderr, "usage: bench_editing [--program PATH] [--bare PATH] [--case NAME] "
                             "[--keys N] [--line-keys N] [--open-timeout S] [--timeout S] "
                             "[--rounds N] [--list]\n");
        return 1;
    }
    QTemporaryDir documents;
    QList<Case> chosen = cases(documents.path());
    if (list) {
        for (const Case &what : qAsConst(chosen))
            std::printf("%-16s %s\n", qPrintable(what.name), qPrintable(what.title));
        return 0;
    }
    if (!options.cases.isEmpty()) {
        for (const QString &name : qAsConst(options.cases)) {
            if (std::none_of(chosen.cbegin(), chosen.cend(),
                             [&](const Case &what) { return what.name == name; })) {
                std::fprintf(stderr, "no case %s (see --list)\n", qPrintable(name));
                return 1;
            }
        }
        chosen.erase(
            std::remove_if(chosen.begin(), chosen.end(),
                           [&](const Case &what) { return !options.cases.contains(what.name); }),
            chosen.end());
    }

    XSession session;
    if (!session.start())
        return 1;
    std::printf("program %s, bare widget %s; %d keys (%d on long lines) %d ms apart; timeouts "
                "%d s to open, %d s per phase; medians of %d round(s), ratios of the same "
                "round\n",
                qPrintable(options.program), qPrintable(options.bare), options.keys,
                options.lineKeys, KeyDelayMs, options.openTimeoutS, options.timeoutS,
                options.rounds);
    std::fflush(stdout);
    std::vector<Result> results;
    bool complete = true;
    for (const Case &what : qAsConst(chosen)) {
        if (!writeDocument(what))
            return 1;
        // Rounds in turn, so that both sides meet the same changes of the machine's speed.
        std::vector<Figures> program;
        std::vector<Figures> bare;
        for (int round = 0; round < options.rounds; ++round) {
            program.push_back(measure(session, options.program, what, options));
            bare.push_back(measure(session, options.bare, what, options));
        }
        Result result{what, median(program), median(bare), pairedRatios(program, bare)};
        complete = complete && result.program.failure.isEmpty() && result.bare.failure.isEmpty();
        print(result);
        results.push_back(result);
    }
    printTable(results);
    return complete ? 0 : 2;
}

// Starts the real program with a generated document on its command line, in a fresh temporary
// profile, and measures it until it is idle: CPU time, wall time and peak memory.
//
// Usage: bench_startup [--program PATH] [--runs N] [--env NAME=VALUE ...] [document.tex ...]
// Without documents it measures a start without any document, then the generated 2,600-line and
// 26,000-line documents. It needs an X display (run it under xvfb-run).
//
// Idle means: the program's CPU time (all its threads, from /proc/<pid>/stat) grew by no more
// than one clock tick during one second. By then the file is read, highlighted, its outline
// built and the window painted, since all of that runs in the GUI thread without pause. The
// figures are those of the moment at which that quiet second began.
#include "documentgenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const int PollMs = 20;
const int QuietMs = 1000;
const int TimeoutMs = 120000;

struct Sample
{
    qint64 wallMs = 0;
    double cpuMs = 0;
};

struct Figures
{
    double cpuMs = -1;
    double wallMs = -1;
    double peakMiB = -1;
    double residentMiB = -1;
};

// User and system time of the process and of its waited-for children, in ms; -1 once it ended.
double cpuMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks: fields are counted after its end.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // A program that crashed or ended stays a zombie until it is reaped: no figures from it.
    if (fields.size() < 15 || fields.at(0) == "Z" || fields.at(0) == "X")
        return -1;
    double ticks = 0;
    for (int field = 11; field <= 14; ++field) // utime, stime, cutime, cstime
        ticks += fields.at(field).toDouble();
    return ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

double statusMiB(qint64 pid, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

bool writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One start in a profile of its own: the settings file only says not to restore a session.
Figures measure(const QString &program, const QString &document, const QStringList &extra)
{
    QTemporaryDir profile;
    const QString home = profile.path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString &variable : extra)
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    writeText(home + QStringLiteral("/config/Vellumora/Vellumora.ini"),
              "[General]\nopenLastSessionAtStartup=false\n"
              "[webService]\nbaseAddress=https://127.0.0.1:9\n");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // The home folder is new, so no running instance can take the start over.
    QStringList arguments;
    if (!document.isEmpty())
        arguments << document;

    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return Figures();
    }
    const qint64 pid = process.processId();

    std::vector<Sample> samples;
    Figures figures;
    while (clock.elapsed() < TimeoutMs) {
        const double cpu = cpuMilliseconds(pid);
        if (cpu < 0)
            break;
        samples.push_back({clock.elapsed(), cpu});
        // The first sample at least one quiet period before this one.
        auto start = std::find_if(samples.rbegin(), samples.rend(), [&](const Sample &sample) {
            return samples.back().wallMs - sample.wallMs >= QuietMs;
        });
        const double tick = 1000.0 / sysconf(_SC_CLK_TCK);
        if (start != samples.rend() && cpu - start->cpuMs <= tick) {
            // The quiet period began at the last sample before which CPU time still grew.
            auto begin = start;
            while (begin + 1 != samples.rend() && (begin + 1)->cpuMs == begin->cpuMs)
                ++begin;
            figures.cpuMs = begin->cpuMs;
            figures.wallMs = begin->wallMs;
            figures.peakMiB = statusMiB(pid, "VmHWM:");
            figures.residentMiB = statusMiB(pid, "VmRSS:");
            break;
        }
        QThread::msleep(PollMs);
    }
    if (figures.cpuMs < 0)
        std::fprintf(stderr, "the program ended or never became idle\n");
    process.kill();
    process.waitForFinished(10000);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Vellumora");
    int runs = 3;
    QStringList documents;
    QStringList extra;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--program") && i + 1 < arguments.size())
            program = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = qMax(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--env") && i + 1 < arguments.size())
            extra << arguments.at(++i);
        else
            documents << QFileInfo(arguments.at(i)).absoluteFilePath();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X display: run this program under xvfb-run\n");
        return 1;
    }

    QTemporaryDir folder;
    if (documents.isEmpty()) {
        const DocumentGenerator generator;
        documents << QString();
        for (int lines : {DocumentGenerator::SmallLineCount, DocumentGenerator::LargeLineCount}) {
            const QString path = folder.filePath(QStringLiteral("document-%1.tex").arg(lines));
            writeText(path, (generator.document(lines) + '\n').toUtf8());
            documents << path;
        }
    }

    bool allIdle = true;
    for (const QString &document : qAsConst(documents)) {
        std::vector<double> cpu, wall, peak, resident;
        for (int run = 0; run < runs; ++run) {
            const Figures figures = measure(program, document, extra);
            if (figures.cpuMs < 0) {
                allIdle = false;
                continue;
            }
            cpu.push_back(figures.cpuMs);
            wall.push_back(figures.wallMs);
            peak.push_back(figures.peakMiB);
            resident.push_back(figures.residentMiB);
        }
        QString label = QStringLiteral("no document");
        if (!document.isEmpty()) {
            QFile file(document);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            label = QStringLiteral("%1 lines, %2 MB")
                        .arg(bytes.count('\n'))
                        .arg(bytes.size() / 1e6, 0, 'f', 2);
        }
        std::printf("start until idle, %-22s CPU %6.0f ms   wall %6.0f ms   peak memory %6.1f "
                    "MiB (resident %.1f MiB)   median of %d\n",
                    qPrintable(label), median(cpu), median(wall), median(peak), median(resident),
                    int(cpu.size()));
        std::fflush(stdout);
    }
    return allIdle ? 0 : 2;
}

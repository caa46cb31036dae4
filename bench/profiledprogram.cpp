#include "profiledprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const int PollMs = 20;
const int QuietMs = 1000;

struct Sample
{
    qint64 wallMs = 0;
    double cpuMs = 0;
};

} // namespace

double processCpuMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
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

double processStatusMiB(qint64 pid, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

ProfiledProgram::ProfiledProgram(const QStringList &environment)
{
    const QString home = _profile.path();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("HOME"), home);
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    variables.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    variables.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    variables.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString &variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0),
                         variable.section(QLatin1Char('='), 1));
    writeFile(home + QStringLiteral("/config/Vellumora/Vellumora.ini"),
              "[General]\nopenLastSessionAtStartup=false\n"
              "[webService]\nbaseAddress=https://127.0.0.1:9\n");
    _process.setProcessEnvironment(variables);
    _process.setWorkingDirectory(home);
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.setStandardOutputFile(QProcess::nullDevice());
    _process.setStandardInputFile(QProcess::nullDevice());
}

ProfiledProgram::~ProfiledProgram()
{
    stop();
}

void ProfiledProgram::discardErrorOutput()
{
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.setStandardErrorFile(QProcess::nullDevice());
}

bool ProfiledProgram::start(const QString &program, const QStringList &arguments)
{
    // The home folder is new, so no running instance can take the start over.
    _clock.start();
    _process.start(program, arguments);
    if (_process.waitForStarted(10000))
        return true;
    std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
    return false;
}

ProfiledProgram::Idle ProfiledProgram::waitUntilIdle(int timeoutMs, double busyMs)
{
    const double quiet = std::max(1000.0 / sysconf(_SC_CLK_TCK), busyMs);
    const qint64 end = _clock.elapsed() + timeoutMs;
    std::vector<Sample> samples;
    Idle idle;
    while (_clock.elapsed() < end) {
        const double cpu = cpuMilliseconds();
        if (cpu < 0)
            break;
        samples.push_back({_clock.elapsed(), cpu});
        // The first sample at least one quiet period before this one.
        auto start = std::find_if(samples.rbegin(), samples.rend(), [&](const Sample &sample) {
            return samples.back().wallMs - sample.wallMs >= QuietMs;
        });
        if (start != samples.rend() && cpu - start->cpuMs <= quiet) {
            idle.reached = true;
            if (busyMs > 0) {
                // What the program did at its low rate counts, however little it did in all.
                idle.cpuMs = cpu;
                idle.wallMs = start->wallMs;
                break;
            }
            // The quiet period began at the last sample before which CPU time still grew.
            auto begin = start;
            while (begin + 1 != samples.rend() && (begin + 1)->cpuMs == begin->cpuMs)
                ++begin;
            idle.cpuMs = begin->cpuMs;
            idle.wallMs = begin->wallMs;
            break;
        }
        QThread::msleep(PollMs);
    }
    return idle;
}

void ProfiledProgram::stop()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.kill();
    _process.waitForFinished(10000);
}

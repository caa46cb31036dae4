#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// CPU time of a process, all its threads and its waited-for children, in ms from
// /proc/<pid>/stat; -1 once it ended (a zombie counts as ended).
double processCpuMilliseconds(qint64 pid);
// A memory figure of /proc/<pid>/status such as "VmHWM:", in MiB; -1 once it ended.
double processStatusMiB(qint64 pid, const char *key);
bool writeFile(const QString &path, const QByteArray &bytes);

// A program started in a fresh temporary profile (HOME and the XDG folders), whose settings
// file only says not to restore a session and points the web service at a closed local port,
// so that nothing of the user's profile and no network takes part. The program needs no hook:
// it is watched from /proc.
class ProfiledProgram
{
public:
    // The figures at the start of the first quiet period, wall time counted from start().
    struct Idle
    {
        bool reached = false;
        double cpuMs = -1;
        qint64 wallMs = -1;
    };

    // environment: NAME=VALUE entries added to the system's, without QT_QPA_PLATFORM.
    explicit ProfiledProgram(const QStringList &environment = QStringList());
    ~ProfiledProgram();

    // By default the program's error output goes to this one's.
    void discardErrorOutput();
    bool start(const QString &program, const QStringList &arguments);
    qint64 pid() const { return _process.processId(); }
    // Idle means: CPU time grew by at most one clock tick during one second; the figures are
    // those of the start of that second. With busyMs, by at most busyMs, and the figures are
    // those of its end. Waits at most timeoutMs; not reached if the program ended or stayed busy.
    Idle waitUntilIdle(int timeoutMs, double busyMs = 0);
    double cpuMilliseconds() const { return processCpuMilliseconds(pid()); }
    double peakMiB() const { return processStatusMiB(pid(), "VmHWM:"); }
    double residentMiB() const { return processStatusMiB(pid(), "VmRSS:"); }
    void stop();

private:
    QTemporaryDir _profile;
    QProcess _process;
    QElapsedTimer _clock;
};

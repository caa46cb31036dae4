/*
 * Runs a private Xvfb server as a child process and drives it by starting one xdotool process per
 * request. start() has to succeed first, because it learns the display number that each xdotool
 * call gets through DISPLAY. A caller then looks up a window, gives it the focus and sends text or
 * keys, which go to whichever window has the focus at that moment. Every request blocks until
 * xdotool ends or its timeout passes.
 */
#include "xsession.h"

#include <cstdio>

namespace {

// Focus arrives within milliseconds; this only bounds a window that went away.
const int FocusTimeoutMs = 10000;

} // namespace

XSession::~XSession()
{
    if (_server.state() == QProcess::NotRunning)
        return;
    // A terminated Xvfb can still remove its lock file and socket, which a killed one leaves
    // behind, so kill() is only the fallback after five seconds.
    _server.terminate();
    if (!_server.waitForFinished(5000)) {
        _server.kill();
        _server.waitForFinished(5000);
    }
}

bool XSession::start(const QString &screen)
{
    // Xvfb picks a free display and writes its number to the given file descriptor.
    _server.setStandardErrorFile(QProcess::nullDevice());
    // Descriptor 1 is the standard output read below. Each xdotool run is a client that connects
    // and leaves, and without -noreset the server would reset itself whenever the last client
    // left.
    _server.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-noreset")});
    if (!_server.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return false;
    }
    // One read may bring only part of the line, so the loop goes on until a line end has arrived:
    // "99" and a newline become ":99".
    while (!_server.canReadLine()) {
        if (!_server.waitForReadyRead(10000)) {
            std::fprintf(stderr, "Xvfb did not say its display\n");
            return false;
        }
    }
    _display = QLatin1Char(':') + QString::fromLatin1(_server.readLine().trimmed());
    return true;
}

bool XSession::xdotool(const QStringList &arguments, QByteArray *output, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start xdotool\n");
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    // The output is handed over even when xdotool reports failure; after a timeout it is left
    // untouched.
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString XSession::window(qint64 pid) const
{
    QByteArray found;
    // The result can be ignored: a search without a match leaves no ids, the loop skips the empty
    // entry and the caller gets an empty string.
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid)},
            &found);
    QString largest;
    qint64 largestArea = 0;
    for (const QByteArray &id : found.split('\n')) {
        QByteArray shell;
        if (id.isEmpty() || !xdotool({QStringLiteral("getwindowgeometry"),
                                      QStringLiteral("--shell"), QString::fromLatin1(id)},
                                     &shell))
            continue;
        qint64 width = 0, height = 0;
        for (const QByteArray &line : shell.split('\n')) {
            if (line.startsWith("WIDTH="))
                width = line.mid(6).toLongLong();
            else if (line.startsWith("HEIGHT="))
                height = line.mid(7).toLongLong();
        }
        // A 1200x800 window (960000) beats a 10x10 helper window (100). Of equal areas the first
        // one listed stays, and a size that could not be read counts as 0 and never wins.
        if (width * height > largestArea) {
            largestArea = width * height;
            largest = QString::fromLatin1(id);
        }
    }
    return largest;
}

bool XSession::focus(const QString &window) const
{
    // With --sync xdotool returns only once the focus has changed, so keys sent next do not reach
    // the previous window.
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, nullptr,
                   FocusTimeoutMs);
}

bool XSession::type(const QString &text, int delayMs) const
{
    // The "--" ends the options, so a text that begins with a dash is typed and not parsed.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs),
                    QStringLiteral("--"), text});
}

bool XSession::keys(const QStringList &keys, int delayMs) const
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                               QString::number(delayMs), QStringLiteral("--")} +
                   keys);
}

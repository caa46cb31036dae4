#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An Xvfb server of its own for one benchmark run, and real X input into it through xdotool.
class XSession
{
public:
    XSession() = default;
    ~XSession();

    // Starts Xvfb on the first free display; false if it did not come up.
    bool start(const QString &screen = QStringLiteral("1920x1080x24"));
    // "DISPLAY=:n", for the environment of the programs started in it.
    QString displayVariable() const { return QStringLiteral("DISPLAY=") + _display; }

    // The largest visible window of the process, or an empty string if it shows none yet.
    QString window(qint64 pid) const;
    // Gives the window the input focus, as a click on it would.
    bool focus(const QString &window) const;
    // Types the text into the focused window, delayMs between keys.
    bool type(const QString &text, int delayMs) const;
    // Presses the keys (xdotool names such as "ctrl+End", "Up") in turn, delayMs between them.
    bool keys(const QStringList &keys, int delayMs) const;

private:
    // The default timeout is long enough for the slowest key sequence of the benchmarks.
    bool xdotool(const QStringList &arguments, QByteArray *output = nullptr,
                 int timeoutMs = 600000) const;

    QProcess _server;
    QString _display;
};

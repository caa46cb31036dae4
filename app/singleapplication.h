#pragma once

#include <QApplication>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// An application object that knows whether another instance of the same identifier already runs
// for this user, and passes text messages to it over a local socket.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(const QString &id, int &argc, char **argv);
    ~SingleApplication() override;

    // True when another instance holds the lock (or, where no lock can be made, answers on the
    // server); this one then never listens.
    bool isRunning() const { return _running; }
    bool sendMessage(const QString &message, int timeout = 5000);

    QString serverName() const { return _serverName; }
    static constexpr int MaximumMessageSize = 1 << 20;

signals:
    void messageReceived(const QString &message);

private:
    void acceptConnection();
    void readMessage(QLocalSocket *socket);

    QString _serverName;
    QLockFile *_lock = nullptr;
    QLocalServer *_server = nullptr;
    bool _running = false;
};

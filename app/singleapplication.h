#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>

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

    // On Unix the full path of the socket, in the user's private runtime folder.
    QString serverName() const { return _serverName; }
    static constexpr int MaximumMessageSize = 1 << 20;

signals:
    // Delivered from the event loop, never from inside the socket's own signals; messages that
    // arrive before anything listens wait for the first connection.
    void messageReceived(const QString &message);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void acceptConnection();
    void readMessage(QLocalSocket *socket);
    void deliverMessages();

    QString _serverName;
    QLockFile *_lock = nullptr;
    QLocalServer *_server = nullptr;
    bool _running = false;
    QStringList _pendingMessages;
    bool _delivering = false;
};

#include "singleapplication.h"

#include <platform/singleinstance.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaMethod>

namespace {
// One name per user and identifier: the home folder tells users apart on every platform.
Platform::SingleInstancePlaces placesFor(const QString &id)
{
    const QByteArray user = QDir::homePath().toUtf8();
    const QByteArray hash =
        QCryptographicHash::hash(user, QCryptographicHash::Sha1).toHex().left(12);
    return Platform::singleInstancePlaces(id + QLatin1Char('-') + QString::fromLatin1(hash));
}

bool serverAnswers(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(500);
}

const char SocketProperty[] = "vellumoraPending";
} // namespace

SingleApplication::SingleApplication(const QString &id, int &argc, char **argv)
    : QApplication(argc, argv)
{
    const Platform::SingleInstancePlaces places = placesFor(id);
    _serverName = places.serverName;
    _lock = new QLockFile(places.lockFile);
    _lock->setStaleLockTime(0);
    bool locked = _lock->tryLock(0);
    qint64 pid = 0;
    QString host;
    QString application;
    // A lock that names no process (cut off while it was written) is stale: nothing holds it.
    if (!locked && _lock->error() == QLockFile::LockFailedError &&
        !_lock->getLockInfo(&pid, &host, &application) && !serverAnswers(_serverName)) {
        _lock->removeStaleLockFile();
        locked = _lock->tryLock(0);
    }
    if (locked) {
        // We hold the lock, so a server left by a crashed instance is stale.
        QLocalServer::removeServer(_serverName);
    } else if (_lock->error() == QLockFile::LockFailedError || serverAnswers(_serverName)) {
        _running = true;
        return;
    } else {
        // No lock can be made here (a read-only or full folder): the editor starts anyway.
        qWarning() << "SingleApplication: cannot create a lock file in" << places.folder;
    }
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (_server->listen(_serverName))
        connect(_server, &QLocalServer::newConnection, this, &SingleApplication::acceptConnection);
    else
        qWarning() << "SingleApplication: cannot listen on" << _serverName
                   << _server->errorString();
}

SingleApplication::~SingleApplication()
{
    if (_server)
        _server->close();
    delete _lock;
}

bool SingleApplication::sendMessage(const QString &message, int timeout)
{
    const QByteArray data = message.toUtf8();
    if (data.size() > MaximumMessageSize)
        return false;
    QLocalSocket socket;
    socket.connectToServer(_serverName);
    if (!socket.waitForConnected(timeout))
        return false;
    QByteArray packet;
    QDataStream stream(&packet, QIODevice::WriteOnly);
    stream << quint32(data.size());
    packet.append(data);
    socket.write(packet);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeout);
    return true;
}

void SingleApplication::acceptConnection()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readMessage(socket);
    }
}

void SingleApplication::readMessage(QLocalSocket *socket)
{
    QByteArray buffer = socket->property(SocketProperty).toByteArray() + socket->readAll();
    if (buffer.size() < 4) {
        socket->setProperty(SocketProperty, buffer);
        return;
    }
    quint32 size = 0;
    QDataStream(buffer.left(4)) >> size;
    if (size > quint32(MaximumMessageSize)) {
        qWarning() << "SingleApplication: message too large, dropped";
        socket->setProperty(SocketProperty, QByteArray());
        socket->abort();
        return;
    }
    if (quint32(buffer.size() - 4) < size) {
        socket->setProperty(SocketProperty, buffer);
        return;
    }
    socket->setProperty(SocketProperty, buffer.mid(4 + int(size)));
    _pendingMessages << QString::fromUtf8(buffer.mid(4, int(size)));
    // A receiver may open a modal dialog, whose event loop would free this socket under us.
    QMetaObject::invokeMethod(this, &SingleApplication::deliverMessages, Qt::QueuedConnection);
}

void SingleApplication::deliverMessages()
{
    // One at a time and in order, even when a receiver's dialog lets the next one in.
    if (_delivering ||
        !isSignalConnected(QMetaMethod::fromSignal(&SingleApplication::messageReceived)))
        return;
    _delivering = true;
    while (!_pendingMessages.isEmpty())
        emit messageReceived(_pendingMessages.takeFirst());
    _delivering = false;
}

void SingleApplication::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&SingleApplication::messageReceived) &&
        !_pendingMessages.isEmpty())
        QMetaObject::invokeMethod(this, &SingleApplication::deliverMessages, Qt::QueuedConnection);
    QApplication::connectNotify(signal);
}

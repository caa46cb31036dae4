#pragma once

// A local stand-in for the web service and the download hosts, for the online tests. It listens
// on 127.0.0.1 and is installed as the application's HTTP proxy: https requests for any host
// arrive as CONNECT tunnels and are answered over TLS with the test certificate (trusted only in
// the test process), plain http ones as absolute-form requests. Nothing reaches the network.

#include <QFile>
#include <QHash>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class WebServiceFixture : public QTcpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray location;
        bool hold = false; // never answer
    };

    WebServiceFixture()
    {
        QFile certificate(QStringLiteral(VELLUMORA_TEST_DATA "/online/fixture.crt"));
        QFile key(QStringLiteral(VELLUMORA_TEST_DATA "/online/fixture.key"));
        if (certificate.open(QIODevice::ReadOnly))
            _certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
        if (key.open(QIODevice::ReadOnly))
            _key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }

    ~WebServiceFixture() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    bool isReady() const { return isListening() && !_certificate.isNull() && !_key.isNull(); }

    // Routes every request of this process through the fixture and trusts its certificate.
    void install()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(_certificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), serverPort()));
    }

    void answer(const QString &url, const QByteArray &body, int status = 200)
    {
        Response response;
        response.status = status;
        response.body = body;
        _routes.insert(url, response);
    }

    void redirect(const QString &url, const QString &target, int status = 302)
    {
        Response response;
        response.status = status;
        response.location = target.toUtf8();
        _routes.insert(url, response);
    }

    void hold(const QString &url)
    {
        Response response;
        response.hold = true;
        _routes.insert(url, response);
    }

    // The URLs asked for, in order, as "https://host/path" or the absolute http form.
    QStringList requests() const { return _requests; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(_certificate);
        socket->setPrivateKey(_key);
        auto connection = std::make_shared<Connection>();
        connect(socket, &QSslSocket::readyRead, this,
                [this, socket, connection] { read(socket, *connection); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    struct Connection
    {
        QByteArray buffer;
        QString tunnelHost;
    };

    void read(QSslSocket *socket, Connection &connection)
    {
        connection.buffer += socket->readAll();
        const int end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine =
            connection.buffer.left(connection.buffer.indexOf("\r\n")).split(' ');
        connection.buffer.remove(0, end + 4);
        if (requestLine.size() < 2)
            return socket->abort();
        const QByteArray method = requestLine.at(0);
        const QByteArray target = requestLine.at(1);

        if (method == "CONNECT" && connection.tunnelHost.isEmpty()) {
            connection.tunnelHost = QString::fromLatin1(target.left(target.lastIndexOf(':')));
            socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            socket->startServerEncryption();
            return;
        }
        const QString url =
            connection.tunnelHost.isEmpty()
                ? QString::fromLatin1(target)
                : QStringLiteral("https://") + connection.tunnelHost + QString::fromLatin1(target);
        _requests << url;

        const Response response = _routes.value(url, Response{404, "not found", {}, false});
        if (response.hold)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Fixture\r\n";
        if (!response.location.isEmpty())
            reply += "Location: " + response.location + "\r\n";
        reply += "Content-Type: application/octet-stream\r\n";
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        reply += "Connection: close\r\n\r\n";
        socket->write(reply + response.body);
        socket->disconnectFromHost();
    }

    QSslCertificate _certificate;
    QSslKey _key;
    QHash<QString, Response> _routes;
    QStringList _requests;
};

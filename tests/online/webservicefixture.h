#pragma once

// A local stand-in for the web service and the download hosts, for the online tests. It listens
// on 127.0.0.1 and is installed as the application's HTTP proxy: https requests for any host
// arrive as CONNECT tunnels and are answered over TLS with the test certificate (trusted only in
// the test process), plain http ones as absolute-form requests. Nothing reaches the network.

#include <QFile>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QPointer>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class WebServiceFixture : public QTcpServer
{
public:
    // A request as it arrived.
    struct Request
    {
        QByteArray method;
        QString url; // "https://host/path?query" or the absolute http form
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Response
    {
        int status = 200;
        QByteArray reason = "Fixture";
        QByteArray body;
        QByteArray location;
        bool hold = false; // answered only by release()
        bool drop = false; // the connection is cut without an answer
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

    // A ready fixture, installed, with the web service's base address set to
    // "https://service.test"; null when it cannot serve.
    static std::unique_ptr<WebServiceFixture> start()
    {
        auto service = std::make_unique<WebServiceFixture>();
        if (!service->isReady())
            return nullptr;
        service->install();
        QSettings().setValue(QStringLiteral("webService/baseAddress"),
                             QStringLiteral("https://service.test"));
        return service;
    }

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

    // The answer to `url`. A route without query also answers that address with any query; an
    // address without route is answered 404.
    void route(const QString &url, const Response &response) { _routes.insert(url, response); }

    void answer(const QString &url, const QByteArray &body, int status = 200)
    {
        Response response;
        response.status = status;
        response.body = body;
        route(url, response);
    }

    void redirect(const QString &url, const QString &target, int status = 302)
    {
        Response response;
        response.status = status;
        response.location = target.toUtf8();
        route(url, response);
    }

    void hold(const QString &url)
    {
        Response response;
        response.hold = true;
        route(url, response);
    }

    // Answers the held requests with an empty 200.
    void release() { release(Response()); }

    // Answers the held requests with `response`.
    void release(const Response &response)
    {
        for (const QPointer<QSslSocket> &socket : qAsConst(_held)) {
            if (socket)
                respond(socket, response);
        }
        _held.clear();
    }

    // The URLs asked for, in order, as "https://host/path" or the absolute http form.
    QStringList requests() const
    {
        QStringList urls;
        for (const Request &request : _requests)
            urls << request.url;
        return urls;
    }

    // The requests whole, in order.
    QList<Request> received() const { return _requests; }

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
        while (socket->state() == QAbstractSocket::ConnectedState &&
               takeRequest(socket, connection)) {
        }
    }

    // Handles the first whole request of the buffer; false when none is complete yet.
    bool takeRequest(QSslSocket *socket, Connection &connection)
    {
        const int end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        QList<QByteArray> lines = connection.buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
        if (requestLine.size() < 2) {
            socket->abort();
            return false;
        }
        Request request;
        request.method = requestLine.at(0);
        for (const QByteArray &line : qAsConst(lines)) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(),
                                       line.mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length", "0").toInt();
        if (connection.buffer.size() < end + 4 + length)
            return false; // the body is still on its way
        request.body = connection.buffer.mid(end + 4, length);
        connection.buffer.remove(0, end + 4 + length);

        const QByteArray target = requestLine.at(1);
        if (request.method == "CONNECT" && connection.tunnelHost.isEmpty()) {
            connection.tunnelHost = QString::fromLatin1(target.left(target.lastIndexOf(':')));
            socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            socket->startServerEncryption();
            return false;
        }
        request.url =
            connection.tunnelHost.isEmpty()
                ? QString::fromLatin1(target)
                : QStringLiteral("https://") + connection.tunnelHost + QString::fromLatin1(target);
        _requests << request;

        Response notFound;
        notFound.status = 404;
        notFound.body = "not found";
        const Response response = _routes.value(
            request.url,
            _routes.value(QUrl(request.url).adjusted(QUrl::RemoveQuery).toString(), notFound));
        if (response.drop) {
            socket->abort();
            return false;
        }
        if (response.hold) {
            _held << socket;
            return false;
        }
        respond(socket, response);
        return true;
    }

    void respond(QSslSocket *socket, const Response &response)
    {
        QByteArray reply =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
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
    QList<QPointer<QSslSocket>> _held;
    QList<Request> _requests;
};

// The debug lines collected by the living DebugCollector.
inline QStringList debugLines;

// Collects the debug lines written while it lives into debugLines, emptied first; the message
// handler before it comes back with its end.
class DebugCollector
{
public:
    DebugCollector()
    {
        debugLines.clear();
        _previous = qInstallMessageHandler(&DebugCollector::collect);
    }
    ~DebugCollector() { qInstallMessageHandler(_previous); }
    DebugCollector(const DebugCollector &) = delete;
    DebugCollector &operator=(const DebugCollector &) = delete;

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtDebugMsg)
            debugLines << message;
    }

    QtMessageHandler _previous = nullptr;
};

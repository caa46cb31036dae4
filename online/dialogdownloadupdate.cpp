#include "dialogdownloadupdate.h"
#include "ui_dialogdownloadupdate.h"

#include "webservice.h"

#include <config/configmanager.h>

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimer>

namespace {
QNetworkRequest serviceRequest(const QString &path)
{
    return WebService::request(WebService::url(path));
}
} // namespace

DialogDownloadUpdate::DialogDownloadUpdate(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogDownloadUpdate)
{
    ui->setupUi(this);
    ui->label->hide();
    connect(this, &DialogDownloadUpdate::versionDownloaded, ui->label, &QLabel::setText);
    connect(this, &DialogDownloadUpdate::downloadProgress, ui->progressBar,
            &QProgressBar::setValue);
    connect(this, &DialogDownloadUpdate::done, this, &DialogDownloadUpdate::onDownloaded);

    {
        QMutexLocker locker(&_mutex);
        _downloadStarted = false;
        _versionArrived = false;
        _urlArrived = false;
        _checksumArrived = false;
    }

    _versionReply =
        _networkAccessManager.get(serviceRequest(QStringLiteral("/downloads/latest_version/win")));
    // Answered by a redirection to the update files, which is read, not followed.
    _urlReply = _networkAccessManager.get(
        serviceRequest(QStringLiteral("/downloads/update_files/win/" CURRENT_VERSION)));
    _checksumReply = _networkAccessManager.get(
        serviceRequest(QStringLiteral("/downloads/update_files_sha256/win/" CURRENT_VERSION)));
    connect(_versionReply, &QNetworkReply::finished, this,
            &DialogDownloadUpdate::onVersionDownloaded);
    connect(_urlReply, &QNetworkReply::finished, this, &DialogDownloadUpdate::onUrlDownloaded);
    connect(_checksumReply, &QNetworkReply::finished, this,
            &DialogDownloadUpdate::onChecksumDownloaded);

    ui->label_3->hide();
    // The update is installed at the next start; the button only closes the window.
    connect(ui->pushButtonInstallAndRestart, &QPushButton::clicked, this, &QDialog::close);
}

DialogDownloadUpdate::~DialogDownloadUpdate()
{
    // The replies go with the network manager, after this dialog: they must not reach it.
    const QList<QNetworkReply *> replies = _networkAccessManager.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->disconnect(this);
    delete ui;
}

QByteArray DialogDownloadUpdate::parseChecksum(const QByteArray &answer)
{
    if (answer.size() > MaxAnswerLength)
        return {};
    const QByteArray words = answer.simplified();
    const int blank = words.indexOf(' ');
    const QByteArray word = blank < 0 ? words : words.left(blank);
    if (word.size() != 64)
        return {};
    for (const char c : word) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return {};
    }
    return QByteArray::fromHex(word);
}

bool DialogDownloadUpdate::isSafeExtension(const QString &extension)
{
    for (const QChar c : extension) {
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

void DialogDownloadUpdate::onVersionDownloaded()
{
    {
        QMutexLocker locker(&_mutex);
        _version = _versionReply->error() == QNetworkReply::NoError
                       ? QString::fromUtf8(_versionReply->read(MaxAnswerLength))
                       : QString();
        qDebug() << "[DownloadUpdate] Version : " << _version;
        _versionArrived = true;
    }
    emit versionDownloaded(QStringLiteral("Vellumora ") + _version);
    QTimer::singleShot(1, this, &DialogDownloadUpdate::download);
}

void DialogDownloadUpdate::onUrlDownloaded()
{
    {
        QMutexLocker locker(&_mutex);
        const QByteArray location = _urlReply->error() == QNetworkReply::NoError
                                        ? _urlReply->rawHeader("Location")
                                        : QByteArray();
        _urlText = QString::fromLatin1(location);
        // A relative Location names a place on the web service itself.
        _url = location.isEmpty() ? QUrl() : _urlReply->url().resolved(QUrl::fromEncoded(location));
        qDebug() << "[DownloadUpdate] Url : " << _url;
        _urlArrived = true;
    }
    QTimer::singleShot(1, this, &DialogDownloadUpdate::download);
}

void DialogDownloadUpdate::onChecksumDownloaded()
{
    {
        QMutexLocker locker(&_mutex);
        if (_checksumReply->error() == QNetworkReply::NoError)
            _checksum = parseChecksum(_checksumReply->read(MaxAnswerLength + 1));
        _checksumArrived = true;
    }
    QTimer::singleShot(1, this, &DialogDownloadUpdate::download);
}

void DialogDownloadUpdate::download()
{
    {
        QMutexLocker locker(&_mutex);
        if (!_versionArrived || !_urlArrived || !_checksumArrived || _downloadStarted)
            return;
        _downloadStarted = true;
    }

    const QString extension = _urlText.right(3);
    _filename = QStringLiteral("updateFiles.") + extension;
    qDebug() << "[DownloadUpdate] request download " << _url << " in " << _filename;
    if (!isSafeExtension(extension)) {
        qDebug() << "[DownloadUpdate] Refused : " << _filename << "is no file name";
        return;
    }
    const QString target = ConfigManager::Instance.dataLocation() + QLatin1Char('/') + _filename;
    if (QFile::exists(target)) {
        emit done();
        return;
    }
    // An empty address is asked all the same: its failure is reported like any other.
    if (!_url.isEmpty() && !WebService::isAllowedRedirect(_url)) {
        qDebug() << "[DownloadUpdate] Refused : " << _url << "is not an https address";
        return;
    }
    if (_checksum.isEmpty()) {
        qDebug() << "[DownloadUpdate] Refused : no SHA-256 published for the update files";
        return;
    }
    _redirects = 0;
    requestDownload(_url);
}

void DialogDownloadUpdate::requestDownload(const QUrl &url)
{
    _downloadReply = _networkAccessManager.get(WebService::request(url));
    connect(_downloadReply, &QNetworkReply::downloadProgress, this,
            &DialogDownloadUpdate::onDownloadProgress);
    connect(_downloadReply, &QNetworkReply::finished, this,
            &DialogDownloadUpdate::onDataDownloaded);
    connect(_downloadReply, &QNetworkReply::errorOccurred, this, &DialogDownloadUpdate::onError);
}

void DialogDownloadUpdate::onDownloadProgress(qint64 received, qint64 total)
{
    qDebug() << "[DownloadUpdate] " << received << "/" << total;
    if (total != 0)
        emit downloadProgress(static_cast<int>(received * 100 / total));
}

void DialogDownloadUpdate::onError(QNetworkReply::NetworkError code)
{
    qDebug() << "[DownloadUpdate] Error : " << static_cast<int>(code);
    qDebug() << (_downloadReply ? _downloadReply->errorString() : QString());
}

void DialogDownloadUpdate::onDataDownloaded()
{
    QNetworkReply *reply = _downloadReply;
    if (!reply || !reply->isFinished())
        return;

    // A failed reply is not redirected.
    const WebService::Redirect redirect = reply->error() == QNetworkReply::NoError
                                              ? WebService::checkRedirect(*reply, _redirects)
                                              : WebService::Redirect();
    if (redirect.outcome != WebService::Redirect::None) {
        const QUrl url = redirect.target;
        reply->deleteLater();
        _downloadReply = nullptr;
        qDebug() << "[DownloadUpdate] Redirect : " << url;
        if (redirect.outcome == WebService::Redirect::NotAllowed) {
            qDebug() << "[DownloadUpdate] Refused : " << url << "is not an https address";
            return;
        }
        if (redirect.outcome == WebService::Redirect::TooMany) {
            qDebug() << "[DownloadUpdate] Refused : more than" << WebService::MaxRedirects
                     << "redirects";
            return;
        }
        requestDownload(url);
        return;
    }

    qDebug() << "[DownloadUpdate] Finished";
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "[DownloadUpdate] With Error";
        return;
    }
    const QByteArray body = reply->readAll();
    // Checked before anything reaches the name the start-up looks for.
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != _checksum) {
        qDebug() << "[DownloadUpdate] Refused : the update files do not match the published "
                    "SHA-256";
        return;
    }
    // Written to a private temporary file beside the target, then renamed over it whole.
    const QString path = ConfigManager::Instance.dataLocation() + QLatin1Char('/') + _filename;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(body) != body.size() || !file.commit())
        return;
    qDebug() << "[DownloadUpdate] Saved : " << path;
    emit done();
}

void DialogDownloadUpdate::onDownloaded()
{
    ui->pushButtonInstallAndRestart->setEnabled(true);
    ui->label_3->show();
}

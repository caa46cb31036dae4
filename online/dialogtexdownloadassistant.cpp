#include "dialogtexdownloadassistant.h"
#include "ui_dialogtexdownloadassistant.h"

#include "restartapplication.h"
#include "webservice.h"

#include <platform/fileurl.h>
#include <platform/installercheck.h>

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegExp>
#include <QStandardPaths>
#include <QTemporaryDir>

DialogTexDownloadAssistant::DialogTexDownloadAssistant(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogTexDownloadAssistant)
    , _installerCheck(&Platform::isTrustedInstaller)
{
    ui->setupUi(this);
    // The file name comes from the server's redirects.
    ui->label_filename->setTextFormat(Qt::PlainText);
    ui->stackedWidget->setCurrentIndex(0);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(ui->radioButton_ignore, &QRadioButton::clicked, this,
            &DialogTexDownloadAssistant::enableOk);
    connect(ui->radioButton_setPath, &QRadioButton::clicked, this,
            &DialogTexDownloadAssistant::enableOk);
    connect(ui->radioButton_download, &QRadioButton::clicked, this,
            &DialogTexDownloadAssistant::enableOk);
    connect(ui->pushButton_reboot, &QPushButton::clicked, this,
            &DialogTexDownloadAssistant::rebootApplication);
}

DialogTexDownloadAssistant::~DialogTexDownloadAssistant()
{
    // The replies must not reach this half-destroyed dialog while the children are freed.
    if (_networkManager) {
        for (QNetworkReply *reply : _networkManager->findChildren<QNetworkReply *>())
            reply->disconnect(this);
        delete _networkManager;
    }
    if (_step != 3)
        discardInstaller();
    delete _file;
    delete _folder;
    delete ui;
}

bool DialogTexDownloadAssistant::isInstallerAddress(const QString &text)
{
    static const QRegExp address(
        QStringLiteral(
            "^(https?:\\/\\/)?([\\da-zA-Z\\.-]+)\\.([a-zA-Z\\.]{2,6})([\\/\\w\\.-]*)*\\/?$"),
        Qt::CaseSensitive, QRegExp::RegExp);
    return text.size() <= MaxAddressLength && address.exactMatch(text);
}

void DialogTexDownloadAssistant::setInstallerCheck(std::function<bool(const QString &)> check)
{
    _installerCheck = std::move(check);
}

QString DialogTexDownloadAssistant::installerFileName() const
{
    return _file ? _file->fileName() : QString();
}

void DialogTexDownloadAssistant::accept()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    if (ui->radioButton_ignore->isChecked()) {
        qDebug().noquote() << QStringLiteral("ignore ");
        QDialog::accept();
        return;
    }
    if (ui->radioButton_setPath->isChecked()) {
        qDebug().noquote() << QStringLiteral("set path ");
        QDialog::accept();
        return;
    }
    if (!ui->radioButton_download->isChecked())
        return;

    // A folder of our own, made exclusively, so no other user can plant or swap the installer.
    if (!_folder) {
        _folder =
            new QTemporaryDir(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                  .filePath(QStringLiteral("vellumora-XXXXXX")));
        _folder->setAutoRemove(false);
        if (!_folder->isValid()) {
            qDebug().noquote() << QStringLiteral("unable to create tmp file ") +
                                      _folder->errorString();
            delete _folder;
            _folder = nullptr;
            return;
        }
    }
    delete _file;
    _file = new QFile(_folder->filePath(QStringLiteral("vellumoratmp-latex-installer.exe")));
    if (!_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug().noquote() << QStringLiteral("unable to create tmp file ") + _file->errorString();
        return;
    }

    _step = 1;
    if (!_networkManager)
        _networkManager = new QNetworkAccessManager(this);
    get(WebService::url(QStringLiteral("/links/latex/win")));
    ui->progressBar->setValue(0);
    ui->stackedWidget->setCurrentIndex(1);
}

void DialogTexDownloadAssistant::get(const QUrl &url)
{
    _reply = _networkManager->get(WebService::request(url));
    connect(_reply, &QNetworkReply::errorOccurred, this, &DialogTexDownloadAssistant::onError);
    connect(_reply, &QNetworkReply::downloadProgress, this,
            &DialogTexDownloadAssistant::onDownloadProgress);
    connect(_reply, &QNetworkReply::finished, this, &DialogTexDownloadAssistant::onDownloaded);
}

void DialogTexDownloadAssistant::onDownloaded()
{
    QNetworkReply *reply = _reply;
    if (!reply || !reply->isFinished())
        return;
    reply->deleteLater();
    _reply = nullptr;

    const WebService::Redirect redirect = WebService::checkRedirect(*reply, _redirects);
    if (redirect.outcome != WebService::Redirect::None) {
        const QUrl &url = redirect.target;
        qDebug().noquote() << QStringLiteral("redirect to ") + url.toString();
        if (redirect.outcome == WebService::Redirect::NotAllowed) {
            qDebug().noquote() << url.toString() +
                                      QStringLiteral(" is not an https address: not followed");
            return;
        }
        if (redirect.outcome == WebService::Redirect::TooMany) {
            qDebug().noquote() << QStringLiteral("more than %1 redirects: not followed")
                                      .arg(WebService::MaxRedirects);
            return;
        }
        get(url);
        ui->label_filename->setText(
            tr("Téléchargement de %1")
                .arg(QLatin1Char('"') + url.fileName(QUrl::FullyDecoded) + QLatin1Char('"')));
        return;
    }

    if (_step == 1) {
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QByteArray body = reply->read(MaxAddressLength + 1);
        if (body.size() > MaxAddressLength) {
            qDebug().noquote() << QStringLiteral("the installer address is longer than %1 bytes")
                                      .arg(MaxAddressLength);
            return;
        }
        const int end = body.indexOf('\0');
        requestInstaller(QString::fromLatin1(end < 0 ? body : body.left(end)));
    } else if (_step == 2) {
        saveInstaller(reply);
    }
}

void DialogTexDownloadAssistant::requestInstaller(const QString &address)
{
    qDebug().noquote() << QStringLiteral("URL ") + address;
    if (!isInstallerAddress(address)) {
        qDebug().noquote() << address + QStringLiteral(" is not an URL");
        return;
    }
    // An address without scheme is reached over https; a plain http one is not downloaded.
    const QUrl url(address.contains(QLatin1String("://")) ? address
                                                          : QStringLiteral("https://") + address);
    if (url.scheme() != QLatin1String("https")) {
        qDebug().noquote() << address + QStringLiteral(" is not an https address: not downloaded");
        return;
    }
    _step = 2;
    _redirects = 0;
    get(url);
}

void DialogTexDownloadAssistant::saveInstaller(QNetworkReply *reply)
{
    qDebug().noquote() << QStringLiteral("file downloaded");
    if (!_file->isOpen()) {
        qDebug().noquote() << _file->fileName() + QStringLiteral(" is no longueur open");
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        _file->close();
        qDebug().noquote() << _file->fileName() +
                                  QStringLiteral(" did not arrive whole: not started");
        discardInstaller();
        return;
    }
    const QByteArray body = reply->readAll();
    const bool written = _file->write(body) == body.size();
    _file->close();
    if (!written) {
        qDebug().noquote() << QStringLiteral("unable to write ") + _file->fileName() +
                                  QLatin1Char(' ') + _file->errorString();
        discardInstaller();
        return;
    }
    if (!_installerCheck(_file->fileName())) {
        qDebug().noquote() << _file->fileName() +
                                  QStringLiteral(" failed the installer check: not started");
        discardInstaller();
        return;
    }
    qDebug().noquote() << QStringLiteral("start ") + _file->fileName();
    QDesktopServices::openUrl(Platform::localFileUrl(_file->fileName()));
    ui->buttonBox->hide();
    ui->stackedWidget->setCurrentIndex(2);
    _step = 3;
}

// An installer that is not started leaves nothing behind.
void DialogTexDownloadAssistant::discardInstaller()
{
    if (_file) {
        _file->close();
        _file->remove();
    }
    if (_folder) {
        _folder->remove();
        delete _folder;
        _folder = nullptr;
    }
}

void DialogTexDownloadAssistant::onDownloadProgress(qint64 recieved, qint64 total)
{
    if (total > 10000)
        ui->progressBar->setValue(static_cast<int>(static_cast<double>(recieved) * 100 / total));
}

void DialogTexDownloadAssistant::rebootApplication()
{
    restartApplication();
}

void DialogTexDownloadAssistant::onError(QNetworkReply::NetworkError code)
{
    qDebug().noquote() << QStringLiteral("Error ") + QString::number(static_cast<int>(code));
}

void DialogTexDownloadAssistant::enableOk()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

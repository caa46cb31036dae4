#pragma once

#include <QDialog>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace Ui {
class DialogDownloadUpdate;
}

// Fetches the update files of the running version from the web service and stores them in the
// data folder as "updateFiles." and the address's last three characters; the editor hands them
// to the upgrader at its next start. A file is stored only when its SHA-256 is the one the web
// service publishes for these update files.
class DialogDownloadUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDownloadUpdate(QWidget *parent = nullptr);
    ~DialogDownloadUpdate() override;

    // The published SHA-256 from the checksum answer (its first word, 64 hexadecimal digits),
    // as 32 bytes; empty when the answer holds none.
    static QByteArray parseChecksum(const QByteArray &answer);

    // Whether the last three characters of the address may end a file name in the data folder.
    static bool isSafeExtension(const QString &extension);

    // The answers of the web service are read up to this many bytes.
    static constexpr int MaxAnswerLength = 4096;

    // The stored name, relative to the data folder; empty before the download was decided.
    QString filename() const { return _filename; }

signals:
    void versionDownloaded(QString version);
    void downloadProgress(int percent);
    void done();

public slots:
    void onVersionDownloaded();
    void onUrlDownloaded();
    void onChecksumDownloaded();
    void onDownloadProgress(qint64 received, qint64 total);
    void onError(QNetworkReply::NetworkError code);
    void onDataDownloaded();
    void onDownloaded();

private slots:
    void download();

private:
    void requestDownload(const QUrl &url);

    Ui::DialogDownloadUpdate *ui;
    QNetworkAccessManager _networkAccessManager;
    QNetworkReply *_versionReply = nullptr;
    QNetworkReply *_urlReply = nullptr;
    QNetworkReply *_downloadReply = nullptr;
    QUrl _url;
    QString _urlText;
    QString _version;
    bool _downloadStarted = false;
    bool _versionArrived = false;
    bool _urlArrived = false;
    QString _filename;
    QMutex _mutex;

    QNetworkReply *_checksumReply = nullptr;
    bool _checksumArrived = false;
    QByteArray _checksum;
    int _redirects = 0;
};

#pragma once

#include <QDialog>
#include <QNetworkReply>

#include <functional>

class QFile;
class QNetworkAccessManager;
class QTemporaryDir;

namespace Ui {
class DialogTexDownloadAssistant;
}

// Offered when no LaTeX starts: ignore, set the folder later, or download a LaTeX installer
// from the web service, start it and restart the editor.
class DialogTexDownloadAssistant : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTexDownloadAssistant(QWidget *parent = nullptr);
    ~DialogTexDownloadAssistant() override;

    // Whether the web service's answer is a bare installer address: no blanks, port, query or
    // escapes.
    static bool isInstallerAddress(const QString &text);

    // The answer holding the address is read up to this many bytes; a longer one is refused.
    static constexpr int MaxAddressLength = 2048;

    // Decides whether the downloaded installer may be started (the platform's check by
    // default); replaced where that check cannot pass.
    void setInstallerCheck(std::function<bool(const QString &)> check);

    // The downloaded installer's path; empty before the download choice.
    QString installerFileName() const;

public slots:
    void accept() override;

private slots:
    void enableOk();
    void onDownloaded();
    // Spelling kept: the documented signature.
    void onDownloadProgress(qint64 recieved, qint64 total);
    void rebootApplication();
    void onError(QNetworkReply::NetworkError code);

private:
    void get(const QUrl &url);
    void requestInstaller(const QString &address);
    void saveInstaller(QNetworkReply *reply);
    void discardInstaller();

    Ui::DialogTexDownloadAssistant *ui;
    QNetworkAccessManager *_networkManager = nullptr;
    QNetworkReply *_reply = nullptr;
    int _step = 0;
    QFile *_file = nullptr;
    QTemporaryDir *_folder = nullptr;
    int _redirects = 0;
    std::function<bool(const QString &)> _installerCheck;
};

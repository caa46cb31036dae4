#include "updatechecker.h"

#include "dialogdownloadupdate.h"
#include "webservice.h"

#include <config/configmanager.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegExp>
#include <QSettings>
#include <QTimer>

QString UpdateChecker::latestVersion;

namespace {
void showInformation(QWidget *parent, const QString &title, const QString &text,
                     Qt::TextFormat format)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(format);
    box.exec();
}

// The first three "." parts as numbers; empty when there are fewer than three.
QList<int> versionNumbers(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return {};
    return {parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10),
            parts.at(2).toInt(nullptr, 10)};
}
} // namespace

UpdateChecker::UpdateChecker(QWidget *parent)
    : QNetworkAccessManager(nullptr)
    , _parent(parent)
{
    connect(this, &QNetworkAccessManager::finished, this, &UpdateChecker::onFinished);
    get(versionRequest());
}

QNetworkRequest UpdateChecker::versionRequest()
{
    QNetworkRequest request =
        WebService::request(WebService::url(QStringLiteral("/downloads/latest_version/win")));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Vellumora " CURRENT_VERSION));
    QByteArray softId = QSettings().value(QStringLiteral("softId")).toString().toLatin1();
    // A null value would drop the header; a missing identifier is sent empty.
    if (softId.isNull())
        softId = QByteArray("");
    request.setRawHeader("vellumora-soft-id", softId);
    return request;
}

bool UpdateChecker::isNotLowerThanCurrent(const QString &version)
{
    const QList<int> published = versionNumbers(version);
    if (published.isEmpty())
        return false;
    const QList<int> running = versionNumbers(QStringLiteral(CURRENT_VERSION));
    for (int i = 0; i < 3; ++i) {
        if (published.at(i) != running.at(i))
            return published.at(i) > running.at(i);
    }
    return true;
}

QString UpdateChecker::serviceMessage(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // Without a second part the whole text is the message.
    if (parts.size() < 2)
        return text;
    if (!parts.at(1).contains(QRegExp(QStringLiteral("%L?\\d"))))
        return parts.at(1);
    return parts.at(1).arg(parts.at(0));
}

void UpdateChecker::onFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QByteArray answer = reply->read(MaxAnswerLength + 1);
    int end = answer.indexOf('\n');
    if (end < 0) {
        if (answer.size() > MaxAnswerLength) {
            latestVersion.clear();
            qDebug().noquote() << QStringLiteral("The version answer is longer than %1 bytes")
                                      .arg(MaxAnswerLength);
            return;
        }
        end = answer.size();
    }
    QByteArray line = answer.left(end);
    const int nul = line.indexOf('\0');
    if (nul >= 0)
        line.truncate(nul);
    latestVersion = QString::fromUtf8(line).trimmed();
    const QString text = latestVersion;

    if (reply->error() != QNetworkReply::NoError || text.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Unable to find the last version : ") +
                                  reply->errorString();
        return;
    }
    if (text == QLatin1String(CURRENT_VERSION))
        return;
    if (text.contains(QLatin1String("http://"))) {
        // The service's words are shown as they are, never as markup.
        showInformation(_parent, tr("Nouvelle version"), serviceMessage(text), Qt::PlainText);
        return;
    }
    if (!isNotLowerThanCurrent(text))
        return;

    qDebug().noquote() << QStringLiteral("New version is available : ") + text;
    QTimer::singleShot(1000, &ConfigManager::Instance, SLOT(signalVersionIsOutdated()));

    const QString dataFolder = ConfigManager::Instance.dataLocation();
    QDir backup(dataFolder + QStringLiteral("/old"));
    if (backup.exists())
        backup.removeRecursively();

    const QString log = dataFolder + QStringLiteral("/vellumora_upgrade.log");
    if (QFile::exists(log)) {
        QFile::remove(log);
        const QString site =
            WebService::url(QStringLiteral("/downloads/latest/win")).toString().toHtmlEscaped();
        showInformation(
            _parent, tr("Erreur pendant la mise à jour?"),
            tr("Si une mise à jour ne s'est pas correctement déroulée, il est conseillé de "
               "telecharger la dernière version de Vellumora directement sur le "
               "<a href=\"%1\">site officiel</a>.")
                .arg(site),
            Qt::RichText);
        return;
    }
    if (ConfigManager::Instance.lastDetectedUpdateDiffers(text))
        proposeUpdate(_parent);
}

void UpdateChecker::proposeUpdate(QWidget *parent)
{
    const QString home = WebService::url(QStringLiteral("/")).toString().toHtmlEscaped();
    // The version comes from the network: it is shown as text inside the markup.
    const QString text = tr("Un nouvelle version est disponnible.") +
                         QStringLiteral(" [<a href=\"%1\">?</a>]<br><br>").arg(home) +
                         tr("Votre version: ") + QStringLiteral(CURRENT_VERSION "<br>") +
                         tr("Nouvelle version:") + latestVersion.toHtmlEscaped();

    QMessageBox box(parent);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(tr("Nouvelle version"));
    box.setTextFormat(Qt::RichText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(tr("La prochaine fois"));
    box.button(QMessageBox::No)->setText(tr("Ne plus me prevenir de cette mise à jour"));
    box.button(QMessageBox::Cancel)->setText(tr("Mettre à jour"));
    box.setEscapeButton(QMessageBox::Yes);
    box.setDefaultButton(QMessageBox::Cancel);

    switch (box.exec()) {
    case QMessageBox::No:
        ConfigManager::Instance.setLastDetectedUpdate(latestVersion);
        break;
    case QMessageBox::Cancel: {
        // Shown without waiting and kept: closing it only hides it.
        auto *dialog = new DialogDownloadUpdate(nullptr);
        dialog->show();
        break;
    }
    default:
        break;
    }
}

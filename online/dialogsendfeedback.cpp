#include "dialogsendfeedback.h"
#include "ui_dialogsendfeedback.h"

#include "webservice.h"

#include <config/configmanager.h>

#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QUrl>

DialogSendFeedback::DialogSendFeedback(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSendFeedback)
{
    ui->setupUi(this);
    connect(&_networkManager, &QNetworkAccessManager::finished, this,
            &DialogSendFeedback::replyFinished);
}

DialogSendFeedback::~DialogSendFeedback()
{
    // A reply freed with the network manager must not reach this half-destroyed dialog.
    _networkManager.disconnect(this);
    delete ui;
}

DialogSendFeedback::FormItems DialogSendFeedback::formItems() const
{
    return {
        {QStringLiteral("data[Feedback][email]"), ui->lineEdit->text()},
        {QStringLiteral("data[Feedback][message]"), ui->plainTextEdit->toPlainText()},
        {QStringLiteral("data[Feedback][soft_id]"),
         QSettings().value(QStringLiteral("softId")).toString()},
        {QStringLiteral("data[Feedback][system_info]"), ConfigManager::Instance.systemInfo()},
        {QStringLiteral("data[Feedback][version]"), QStringLiteral(CURRENT_VERSION)},
    };
}

QByteArray DialogSendFeedback::encodeForm(const FormItems &items)
{
    QByteArray form;
    for (const QPair<QString, QString> &item : items) {
        if (!form.isEmpty())
            form += '&';
        form += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return form;
}

void DialogSendFeedback::accept()
{
    _form = encodeForm(formItems());
    QUrl url = WebService::url(QStringLiteral("/feedbacks/create"));
    url.setQuery(QString::fromLatin1(_form), QUrl::StrictMode);
    send(url, true);
    QDialog::accept();
}

void DialogSendFeedback::send(const QUrl &url, bool post)
{
    // Redirects are followed here, one checked request at a time.
    QNetworkRequest request = WebService::request(url);
    QNetworkReply *reply;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = _networkManager.post(request, _form);
    } else {
        reply = _networkManager.get(request);
    }
    // The answer's body is not used: drop it as it arrives so a long one takes no memory.
    connect(reply, &QNetworkReply::readyRead, reply,
            [reply] { reply->skip(reply->bytesAvailable()); });
}

void DialogSendFeedback::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    QString error;
    if (reply->error() != QNetworkReply::NoError) {
        // Qt names the whole address, whose query holds the message: it is shown without it.
        error = reply->errorString();
        const QUrl url = reply->url();
        for (const QUrl::ComponentFormattingOptions format :
             {QUrl::ComponentFormattingOptions(QUrl::PrettyDecoded),
              QUrl::ComponentFormattingOptions(QUrl::FullyEncoded),
              QUrl::ComponentFormattingOptions(QUrl::FullyDecoded)})
            error.replace(url.toString(format), url.toString(QUrl::RemoveQuery));
    } else {
        const WebService::Redirect redirect = WebService::checkRedirect(*reply, _redirects);
        switch (redirect.outcome) {
        case WebService::Redirect::None:
            showOutcome(tr("Merci"), tr("Merci pour votre message."));
            return;
        case WebService::Redirect::NotAllowed:
            error =
                tr("redirection refusée vers %1").arg(redirect.target.toString(QUrl::RemoveQuery));
            break;
        case WebService::Redirect::TooMany:
            error = tr("plus de %1 redirections").arg(WebService::MaxRedirects);
            break;
        case WebService::Redirect::Follow: {
            // 307 and 308 repeat the post; the others lead to a page that is read.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            send(redirect.target, status == 307 || status == 308);
            return;
        }
        }
    }
    showOutcome(tr("Erreur"), tr("Erreur: ") + error);
}

void DialogSendFeedback::showOutcome(const QString &title, const QString &text)
{
    // The box runs its own event loop, in which the main window (and this dialog) may go.
    const QPointer<DialogSendFeedback> self(this);
    QMessageBox::information(this, title, text, QMessageBox::Ok);
    if (self)
        deleteLater();
}

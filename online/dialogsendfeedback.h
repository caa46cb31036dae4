#pragma once

#include <QDialog>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>

class QNetworkReply;

namespace Ui {
class DialogSendFeedback;
}

// Sends the user's message, with an optional e-mail address, to the web service's feedback
// form; closes at once and tells the outcome when the service has answered.
class DialogSendFeedback : public QDialog
{
    Q_OBJECT
public:
    using FormItems = QList<QPair<QString, QString>>;

    explicit DialogSendFeedback(QWidget *parent = nullptr);
    ~DialogSendFeedback() override;

    // application/x-www-form-urlencoded text in UTF-8: every byte of keys and values outside
    // the unreserved characters is percent-encoded, so "&", "=", "+" and "%" arrive unchanged.
    static QByteArray encodeForm(const FormItems &items);

public slots:
    void accept() override;
    void replyFinished(QNetworkReply *reply);

private:
    // The form's items, in the order they are sent.
    FormItems formItems() const;
    void send(const QUrl &url, bool post);
    void showOutcome(const QString &title, const QString &text);

    Ui::DialogSendFeedback *ui;
    QNetworkAccessManager _networkManager;
    QByteArray _form;
    int _redirects = 0;
};

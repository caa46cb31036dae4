#pragma once

#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>

class QNetworkReply;
class QWidget;

// Asks the web service for the latest published version once, when made, and acts on the
// answer: a message of the service, the update entry of the main window, the report of a failed
// upgrade or the update proposal.
class UpdateChecker : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The widget is only the parent of the message boxes.
    explicit UpdateChecker(QWidget *parent);

    // Shows the update proposal modally and acts on the user's choice.
    static void proposeUpdate(QWidget *parent);

    // The version request: path, User-Agent and the installation's identifier.
    static QNetworkRequest versionRequest();

    // Whether a published version text is not lower than the running version. Texts with fewer
    // than three parts do not count; a part that is no number reads as 0.
    static bool isNotLowerThanCurrent(const QString &version);

    // What a message of the service shows: its second ";" part with the first in place of "%1".
    static QString serviceMessage(const QString &text);

    // The version text of the last answer; the proposal shows it.
    static QString latestVersion;

    // Only this many bytes of the answer's first line are read; a longer line is refused.
    static constexpr int MaxAnswerLength = 4096;

private slots:
    void onFinished(QNetworkReply *reply);

private:
    QPointer<QWidget> _parent;
};

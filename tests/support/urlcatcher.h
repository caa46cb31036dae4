#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Receives the URLs that the desktop services would open, for the given schemes, while it lives.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList &schemes);
    ~UrlCatcher() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);

private:
    QStringList _schemes;
};

#include "webservice.h"

#include <QSettings>

QString WebService::defaultBaseAddress()
{
    return QStringLiteral("https://vellumora.org");
}

QString WebService::baseAddress()
{
    return QSettings()
        .value(QStringLiteral("webService/baseAddress"), defaultBaseAddress())
        .toString();
}

QUrl WebService::url(const QString &path)
{
    const QUrl base(baseAddress());
    QUrl url;
    url.setScheme(base.scheme());
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath(path);
    return url;
}

bool WebService::isAllowedRedirect(const QUrl &target)
{
    return target.isValid() && target.scheme() == QLatin1String("https") &&
           !target.host().isEmpty();
}

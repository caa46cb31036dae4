/*
 * Builds addresses and requests for the web service from one configurable base address, and judges
 * redirects once a reply has finished. Requests leave with automatic redirects off, so a caller
 * passes each finished reply to the redirect check and asks for the returned target itself,
 * keeping one counter through the whole chain.
 */
#include "webservice.h"

#include <QNetworkReply>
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
    // Only scheme, host and port come from the setting; a path or query written there has no
    // effect.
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

QNetworkRequest WebService::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

WebService::Redirect WebService::checkRedirect(const QNetworkReply &reply, int &redirects)
{
    Redirect redirect;
    const QVariant target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!target.isValid())
        return redirect;
    // A relative target such as "/b" becomes absolute here, before the check for https and a host.
    redirect.target = reply.url().resolved(target.toUrl());
    if (!isAllowedRedirect(redirect.target))
        redirect.outcome = Redirect::NotAllowed;
    else if (++redirects > MaxRedirects)
        redirect.outcome = Redirect::TooMany;
    else
        redirect.outcome = Redirect::Follow;
    return redirect;
}

#pragma once

#include <QString>
#include <QUrl>

// The product's web service. Every online request starts from one base address (scheme, host
// and optional port), kept in the setting "webService/baseAddress".
class WebService
{
public:
    static QString defaultBaseAddress();
    static QString baseAddress();

    // The address of a path of the web service, such as "/links/latex/win".
    static QUrl url(const QString &path);

    // Redirects are followed only to https addresses, and only this many in a row.
    static constexpr int MaxRedirects = 10;
    static bool isAllowedRedirect(const QUrl &target);
};

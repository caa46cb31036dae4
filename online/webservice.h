#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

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

    // A request whose redirects are not followed by the network manager but left to the caller,
    // which checks each one with checkRedirect().
    static QNetworkRequest request(const QUrl &url);

    struct Redirect
    {
        enum Outcome
        {
            None,       // the reply asks for no redirect
            Follow,     // the target may be asked for
            NotAllowed, // the target is not an allowed address
            TooMany,    // one more than MaxRedirects in a row
        };
        Outcome outcome = None;
        QUrl target; // resolved against the reply's address; empty with None
    };

    // What to do with the redirect a finished reply may ask for. `redirects` counts the redirects
    // followed so far in a row; it grows by one for each allowed target.
    static Redirect checkRedirect(const QNetworkReply &reply, int &redirects);
};

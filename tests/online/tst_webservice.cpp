/*
 * Checks how WebService builds addresses, prepares requests and judges redirects, without using a
 * network. The address tests go through QSettings, which is shared state and is emptied before
 * each run. The redirect tests cover the bare check of a target and then checkRedirect(), which is
 * given a hand-made finished reply and a running count that it updates in place.
 */
#include <online/webservice.h>

#include <QNetworkReply>
#include <QSettings>
#include <QtTest>

namespace {
// A finished reply from `url` that asks for a redirect to `target`, when that is valid.
class RedirectReply : public QNetworkReply
{
public:
    // The setters used here are protected in QNetworkReply, so building a reply without a network
    // manager takes a subclass.
    RedirectReply(const QUrl &url, const QVariant &target)
    {
        setUrl(url);
        if (target.isValid())
            setAttribute(QNetworkRequest::RedirectionTargetAttribute, target);
        setFinished(true);
    }
    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};
} // namespace

class TestWebService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void url_data();
    void url();
    void redirect_data();
    void redirect();
    void request();
    void checkRedirect_data();
    void checkRedirect();
};

void TestWebService::init()
{
    // QtTest calls init() before each data row too. Without the clearing, an address stored by one
    // row or by an earlier run would still be set when "default" expects the built-in one.
    QSettings().clear();
}

void TestWebService::url_data()
{
    QTest::addColumn<QVariant>("base");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << QVariant() << "https://vellumora.org/links/latex/win";
    QTest::newRow("with port") << QVariant("https://127.0.0.1:8443")
                               << "https://127.0.0.1:8443/links/latex/win";
    QTest::newRow("only scheme and host kept")
        << QVariant("https://service.test/old/path?query=1#part")
        << "https://service.test/links/latex/win";
}

void TestWebService::url()
{
    QFETCH(QVariant, base);
    QFETCH(QString, expected);
    // An invalid base leaves the key unset, which is how the "default" row reaches the built-in
    // address.
    if (base.isValid())
        QSettings().setValue("webService/baseAddress", base);
    QCOMPARE(WebService::url("/links/latex/win").toString(), expected);
}

void TestWebService::redirect_data()
{
    QTest::addColumn<QUrl>("target");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << QUrl("https://mirror.test/setup.exe") << true;
    QTest::newRow("http") << QUrl("http://mirror.test/setup.exe") << false;
    QTest::newRow("file") << QUrl("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QUrl("ftp://mirror.test/setup.exe") << false;
    // Without a scheme the target fails here, while checkRedirect() accepts such a target because
    // it resolves it first.
    QTest::newRow("relative, unresolved") << QUrl("/setup.exe") << false;
}

void TestWebService::redirect()
{
    QFETCH(QUrl, target);
    QFETCH(bool, allowed);
    QCOMPARE(WebService::isAllowedRedirect(target), allowed);
}

void TestWebService::request()
{
    const QUrl url("https://service.test/links/latex/win");
    const QNetworkRequest request = WebService::request(url);
    QCOMPARE(request.url(), url);
    // Under the manual policy Qt hands back the redirect reply instead of following it, which
    // leaves the decision to the caller.
    QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
             int(QNetworkRequest::ManualRedirectPolicy));
}

void TestWebService::checkRedirect_data()
{
    QTest::addColumn<QVariant>("target");
    QTest::addColumn<int>("before");
    // Outcomes travel as int, so the enum needs no metatype declaration.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QUrl>("resolved");
    QTest::addColumn<int>("after");
    const QUrl mirror("https://mirror.test/setup.exe");
    const QUrl plain("http://mirror.test/setup.exe");
    const int max = WebService::MaxRedirects;
    QTest::newRow("no redirect") << QVariant() << 0 << int(WebService::Redirect::None) << QUrl()
                                 << 0;
    QTest::newRow("https followed")
        << QVariant(mirror) << 0 << int(WebService::Redirect::Follow) << mirror << 1;
    QTest::newRow("relative, resolved against the reply")
        << QVariant(QUrl("/other/setup.exe")) << 3 << int(WebService::Redirect::Follow)
        << QUrl("https://service.test/other/setup.exe") << 4;
    QTest::newRow("http refused, not counted")
        << QVariant(plain) << 2 << int(WebService::Redirect::NotAllowed) << plain << 2;
    // The limit is inclusive: a count of max - 1 rises to max and is followed, max rises to max +
    // 1 and is TooMany.
    QTest::newRow("the last one allowed")
        << QVariant(mirror) << max - 1 << int(WebService::Redirect::Follow) << mirror << max;
    QTest::newRow("one too many") << QVariant(mirror) << max << int(WebService::Redirect::TooMany)
                                  << mirror << max + 1;
    // Both grounds for refusal apply here; NotAllowed wins and the count stays at max.
    QTest::newRow("refused before counted")
        << QVariant(plain) << max << int(WebService::Redirect::NotAllowed) << plain << max;
}

void TestWebService::checkRedirect()
{
    QFETCH(QVariant, target);
    QFETCH(int, before);
    QFETCH(int, outcome);
    QFETCH(QUrl, resolved);
    QFETCH(int, after);
    const RedirectReply reply(QUrl("https://service.test/links/latex/win"), target);
    int redirects = before;
    const WebService::Redirect redirect = WebService::checkRedirect(reply, redirects);
    QCOMPARE(int(redirect.outcome), outcome);
    QCOMPARE(redirect.target, resolved);
    QCOMPARE(redirects, after);
}

QTEST_MAIN(TestWebService)
#include "tst_webservice.moc"

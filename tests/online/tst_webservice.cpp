#include <online/webservice.h>

#include <QSettings>
#include <QtTest>

class TestWebService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void url_data();
    void url();
    void redirect_data();
    void redirect();
};

void TestWebService::init()
{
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
    QTest::newRow("relative, unresolved") << QUrl("/setup.exe") << false;
}

void TestWebService::redirect()
{
    QFETCH(QUrl, target);
    QFETCH(bool, allowed);
    QCOMPARE(WebService::isAllowedRedirect(target), allowed);
}

QTEST_MAIN(TestWebService)
#include "tst_webservice.moc"

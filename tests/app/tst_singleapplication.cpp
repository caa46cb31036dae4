#include <app/singleapplication.h>

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

static const char TestId[] = "VellumoraSingleTest";

class TestSingleApplication : public QObject
{
    Q_OBJECT
private slots:
    void firstInstanceIsNotRunning();
    void secondInstanceForwards_data();
    void secondInstanceForwards();
    void oversizedMessageIsDropped();

private:
    int runChild(const QString &message);
};

int TestSingleApplication::runChild(const QString &message)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--send"), message});
    if (!child.waitForFinished(20000))
        return -1;
    return child.exitCode();
}

void TestSingleApplication::firstInstanceIsNotRunning()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QVERIFY(app);
    QVERIFY(!app->isRunning());
}

void TestSingleApplication::secondInstanceForwards_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("program path only") << "/usr/bin/vellumora";
    QTest::newRow("two files") << "/usr/bin/vellumora#!#/tmp/a.tex#!#/tmp/b.tex";
    QTest::newRow("non-ASCII") << "/usr/bin/vellumora#!#/tmp/thèse été.tex";
    QTest::newRow("empty parts kept") << "/usr/bin/vellumora#!##!#";
}

void TestSingleApplication::secondInstanceForwards()
{
    QFETCH(QString, message);
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QSignalSpy received(app, &SingleApplication::messageReceived);
    // The child finds this instance running, sends and exits 0; the message arrives here
    // once the event loop runs.
    QCOMPARE(runChild(message), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), message);
}

void TestSingleApplication::oversizedMessageIsDropped()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QSignalSpy received(app, &SingleApplication::messageReceived);
    QVERIFY(!app->sendMessage(QString(SingleApplication::MaximumMessageSize + 1, QLatin1Char('x')), 100));

    // A peer announcing a huge message is cut off without a signal.
    QLocalSocket socket;
    socket.connectToServer(app->serverName());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(QByteArray::fromHex("7fffffff") + "abc");
    QVERIFY(socket.waitForBytesWritten(2000));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(received.count(), 0);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--send") == 0) {
        SingleApplication app(QString::fromLatin1(TestId), argc, argv);
        if (!app.isRunning())
            return 3;
        return app.sendMessage(QString::fromUtf8(argv[2]), 5000) ? 0 : 4;
    }
    SingleApplication app(QString::fromLatin1(TestId), argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"

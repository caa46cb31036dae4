#include <app/singleapplication.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <cstring>

static const char TestId[] = "VellumoraSingleTest";

// Exit codes of the child modes.
enum ChildResult
{
    Listening = 0,
    FoundRunning = 3,
    NotListening = 4,
    NotRunning = 5,
    Crashed = 7
};

class TestSingleApplication : public QObject
{
    Q_OBJECT
private slots:
    void firstInstanceIsNotRunning();
    void secondInstanceForwards_data();
    void secondInstanceForwards();
    void oversizedMessageIsDropped();
    void serverIsPrivate();
    void oneInstancePerUser_data();
    void oneInstancePerUser();
    void crashedInstanceIsReplaced();
    void lockNamingNoProcessIsStale();
    void messagesWaitForAReceiver();
    void receiverMayRunAnEventLoop();
    void startsWithoutALockFolder();

private:
    int runChild(const QString &message);
    int runChild(const QStringList &arguments, const QProcessEnvironment &environment,
                 QString *output = nullptr);
};

int TestSingleApplication::runChild(const QString &message)
{
    return runChild({QStringLiteral("--send"), message}, QProcessEnvironment::systemEnvironment());
}

int TestSingleApplication::runChild(const QStringList &arguments,
                                    const QProcessEnvironment &environment, QString *output)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(20000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(child.readAllStandardOutput());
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
    QVERIFY(!app->sendMessage(QString(SingleApplication::MaximumMessageSize + 1, QLatin1Char('x')),
                              100));

    // A peer announcing a huge message is cut off without a signal.
    QLocalSocket socket;
    socket.connectToServer(app->serverName());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(QByteArray::fromHex("7fffffff") + "abc");
    QVERIFY(socket.waitForBytesWritten(2000));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(received.count(), 0);
}

void TestSingleApplication::serverIsPrivate()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QLocalSocket socket;
    socket.connectToServer(app->serverName());
    QVERIFY(socket.waitForConnected(2000));
    // Only the owner may connect: no one else can read or write the socket.
    const QFile::Permissions permissions = QFileInfo(socket.fullServerName()).permissions();
    QVERIFY2(QFileInfo(socket.fullServerName()).exists(), qPrintable(socket.fullServerName()));
    QVERIFY(permissions & QFileDevice::WriteOwner);
    QCOMPARE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFile::Permissions());
    // Its folder, where the lock lies too, is the user's own: no one else can plant either.
    const QFileInfo folder(QFileInfo(socket.fullServerName()).absolutePath());
    QVERIFY(folder.isDir());
    QCOMPARE(folder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFile::Permissions());
    QCOMPARE(QFileInfo(app->serverName()).absolutePath(), folder.absoluteFilePath());
}

void TestSingleApplication::oneInstancePerUser_data()
{
    QTest::addColumn<bool>("sameUser");
    QTest::newRow("same user") << true;
    QTest::newRow("another user") << false;
}

void TestSingleApplication::oneInstancePerUser()
{
    QFETCH(bool, sameUser);
    // Users share the temporary folder; each has a home folder of their own.
    QTemporaryDir otherHome;
    QVERIFY(otherHome.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!sameUser)
        environment.insert(QStringLiteral("HOME"), otherHome.path());
    QString name;
    const int result =
        runChild({QStringLiteral("--start"), QString::fromLatin1(TestId)}, environment, &name);
    auto *app = qobject_cast<SingleApplication *>(qApp);
    if (sameUser) {
        QCOMPARE(result, int(FoundRunning));
        QCOMPARE(name, app->serverName());
    } else {
        QCOMPARE(result, int(Listening));
        QVERIFY(name != app->serverName());
    }
}

void TestSingleApplication::crashedInstanceIsReplaced()
{
    const QString id = QStringLiteral("VellumoraCrashTest");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString name;
    QCOMPARE(runChild({QStringLiteral("--crash"), id}, environment, &name), int(Crashed));
    // The crashed instance left its lock and its socket behind.
    QVERIFY(!name.isEmpty());
    QVERIFY(QFileInfo::exists(name + QStringLiteral(".lock")));
    QLocalSocket stale;
    stale.connectToServer(name);
    QVERIFY(!stale.waitForConnected(1000));

    // The next start takes over and listens again.
    QCOMPARE(runChild({QStringLiteral("--start"), id}, environment), int(Listening));
    QCOMPARE(runChild({QStringLiteral("--start"), id}, environment), int(Listening));
}

void TestSingleApplication::lockNamingNoProcessIsStale()
{
    // An empty lock file (its writer was cut off) keeps no later start from running.
    const QString id = QStringLiteral("VellumoraEmptyLockTest");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString name;
    QCOMPARE(runChild({QStringLiteral("--start"), id}, environment, &name), int(Listening));
    QFile lock(name + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    QCOMPARE(runChild({QStringLiteral("--start"), id}, environment), int(Listening));
}

void TestSingleApplication::messagesWaitForAReceiver()
{
    // Nothing listens to the signal yet (the window is still being made): the message waits.
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QCOMPARE(runChild(QStringLiteral("/usr/bin/vellumora#!#/tmp/early.tex")), 0);
    QTest::qWait(300);
    QSignalSpy received(app, &SingleApplication::messageReceived);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(),
             QStringLiteral("/usr/bin/vellumora#!#/tmp/early.tex"));
}

void TestSingleApplication::receiverMayRunAnEventLoop()
{
    // A receiver that shows a dialog runs an event loop, in which the sender's socket goes.
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QStringList messages;
    const QMetaObject::Connection connection =
        connect(app, &SingleApplication::messageReceived, this, [&messages](const QString &text) {
            QEventLoop loop;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            loop.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            messages << text;
        });
    QCOMPARE(runChild(QStringLiteral("first")), 0);
    QCOMPARE(runChild(QStringLiteral("second")), 0);
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(messages, QStringList({"first", "second"}));
    disconnect(connection);
}

void TestSingleApplication::startsWithoutALockFolder()
{
    // Folders in which no file can be made, whatever the user's rights: neither lock nor
    // socket can be made there. The instance runs on its own, without a server, instead of
    // taking the failure for a running instance.
    QVERIFY(QFileInfo(QStringLiteral("/proc")).isDir());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/proc"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/proc"));
    QCOMPARE(
        runChild({QStringLiteral("--start"), QStringLiteral("VellumoraNoLockTest")}, environment),
        int(NotListening));
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--send") == 0) {
        SingleApplication app(QString::fromLatin1(TestId), argc, argv);
        if (!app.isRunning())
            return NotRunning;
        return app.sendMessage(QString::fromUtf8(argv[2]), 5000) ? 0 : NotListening;
    }
    // Starts as an instance of the identifier; tells whether it found one running or listens.
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0) {
        SingleApplication app(QString::fromLatin1(argv[2]), argc, argv);
        QTextStream(stdout) << app.serverName() << Qt::flush;
        if (app.isRunning())
            return FoundRunning;
        QLocalSocket socket;
        socket.connectToServer(app.serverName());
        return socket.waitForConnected(2000) ? Listening : NotListening;
    }
    // Ends without any clean-up while it holds the lock and listens.
    if (argc == 3 && std::strcmp(argv[1], "--crash") == 0) {
        SingleApplication app(QString::fromLatin1(argv[2]), argc, argv);
        QTextStream(stdout) << app.serverName() << Qt::flush;
        if (app.isRunning())
            return FoundRunning;
        std::_Exit(Crashed);
    }
    SingleApplication app(QString::fromLatin1(TestId), argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"

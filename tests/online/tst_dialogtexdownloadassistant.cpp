/*
 * Drives the download assistant from the first choice to the opened installer, with a
 * WebServiceFixture as the network and OpenedUrls in place of the desktop. The dialog first
 * requests AddressUrl, whose answer is the installer's address, then fetches that address into a
 * private folder, checks the file and opens it. The tests follow this through the stacked page,
 * the list of requests and the collected debug lines, and where a refusal changes none of these
 * they wait a fixed time. The same program also plays two roles of the restart test, chosen by
 * environment variables before any test runs.
 */
#include "webservicefixture.h"

#include <online/dialogtexdownloadassistant.h>
#include <online/restartapplication.h>
#include <online/webservice.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <cstdlib>
#include <optional>

// Holds the path of the file in which the restarted instance reports. With RestartChild also set
// the program presses the button; with this one alone it writes the report.
static const char RestartMarker[] = "VELLUMORA_TEST_RESTART_MARKER";
static const char RestartChild[] = "VELLUMORA_TEST_RESTART_CHILD";

// Receives what the dialog asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls the handler by name, so this has to stay a slot named "open" that
    // takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

class TestDialogTexDownloadAssistant : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN builds the application object before this one, so a dialog can be created here.
    // In either restart role the constructor does not return, and no test runs in that process.
    TestDialogTexDownloadAssistant()
    {
        // The restart test runs this program twice more: as the child that presses the restart
        // button, and as the new instance that it starts, which reports its arguments.
        const QByteArray marker = qgetenv(RestartMarker);
        if (marker.isEmpty())
            return;
        if (!qgetenv(RestartChild).isEmpty()) {
            // The instance started by the button inherits this environment. Were the variable
            // still set, that instance would press the button too and start yet another, without
            // end.
            qunsetenv(RestartChild);
            DialogTexDownloadAssistant dialog;
            dialog.findChild<QPushButton *>(QStringLiteral("pushButton_reboot"))->click();
            // Reached when the click returns instead of ending the process. The code differs from
            // the 12 that the parent test expects.
            std::_Exit(1);
        }
        QFile file(QString::fromLocal8Bit(marker));
        // Drops the program name from the arguments: from the list "program", "-n" the file
        // receives "-n".
        if (file.open(QIODevice::WriteOnly))
            file.write(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toUtf8());
        // _Exit() runs no destructors, so the file has to be closed here for its buffer to reach
        // the disk.
        file.close();
        std::_Exit(0);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void okEnabledByAChoice();
    void closingChoices_data();
    void closingChoices();
    void installerAddress_data();
    void installerAddress();
    void downloadStartsCheckedInstaller();
    void platformCheckRefusesInstaller();
    void redirectsShowTargetName();
    void redirectLimits_data();
    void redirectLimits();
    void refusedAnswers_data();
    void refusedAnswers();
    void failedReplies_data();
    void failedReplies();
    void progress_data();
    void progress();
    void privateFolderIgnoresPlantedFile();
    void unwritableTemporaryFolder();
    void closingDuringDownload();
    void restartEndsWithTwelve();

private:
    void chooseDownload(DialogTexDownloadAssistant &dialog);
    void startTrustedDownload(DialogTexDownloadAssistant &dialog);
    void serveInstaller(const QByteArray &installer);
    int page(DialogTexDownloadAssistant &dialog);

    std::unique_ptr<WebServiceFixture> _service;
    OpenedUrls _opened;
    // The value of TMPDIR from before the tests, which some of them replace.
    QByteArray _tmpdir;
    // Built anew for each run. Several tests compare debugLines as a whole, so lines left by
    // another test would make them fail.
    std::optional<DebugCollector> _debug;
};

static const QString AddressUrl = QStringLiteral("https://service.test/links/latex/win");
static const QString InstallerUrl = QStringLiteral("https://download.test/latex/installer.exe");

void TestDialogTexDownloadAssistant::initTestCase()
{
    // Saved before any test runs, because cleanup() writes it back after each one.
    _tmpdir = qgetenv("TMPDIR");
    // The installer is opened through a file address. Without this handler the tests would hand
    // the downloaded bytes to the real desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &_opened, "open");
}

void TestDialogTexDownloadAssistant::init()
{
    _service = WebServiceFixture::start();
    QVERIFY(_service);
    _opened.urls.clear();
    _debug.emplace();
}

void TestDialogTexDownloadAssistant::cleanup()
{
    _debug.reset();
    _service.reset();
    // Done here rather than in the tests, since a failed check leaves a test early while cleanup()
    // still runs. A variable that was unset comes back empty.
    qputenv("TMPDIR", _tmpdir);
}

void TestDialogTexDownloadAssistant::chooseDownload(DialogTexDownloadAssistant &dialog)
{
    // The choice comes first: OK is disabled until one is made, and click() on a disabled button
    // does nothing.
    dialog.findChild<QRadioButton *>(QStringLiteral("radioButton_download"))->click();
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Ok)
        ->click();
}

// Shows the dialog and starts the download with an installer check that lets the file pass.
void TestDialogTexDownloadAssistant::startTrustedDownload(DialogTexDownloadAssistant &dialog)
{
    // Set before the download starts. Without it the dialog's own check applies, which refuses
    // such made-up files, as platformCheckRefusesInstaller() shows.
    dialog.setInstallerCheck([](const QString &) { return true; });
    dialog.show();
    chooseDownload(dialog);
}

// Routes both steps of a plain download: the first answer's body is the address of the second
// request.
void TestDialogTexDownloadAssistant::serveInstaller(const QByteArray &installer)
{
    _service->answer(AddressUrl, InstallerUrl.toLatin1());
    _service->answer(InstallerUrl, installer);
}

// The page index tells how far the dialog has come: 0 is the choice, 1 the download, and 2 is
// reached once the installer has been opened.
int TestDialogTexDownloadAssistant::page(DialogTexDownloadAssistant &dialog)
{
    return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex();
}

void TestDialogTexDownloadAssistant::okEnabledByAChoice()
{
    DialogTexDownloadAssistant dialog;
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                          ->button(QDialogButtonBox::Ok);
    QCOMPARE(page(dialog), 0);
    QVERIFY(!ok->isEnabled());
    dialog.findChild<QRadioButton *>(QStringLiteral("radioButton_setPath"))->click();
    QVERIFY(ok->isEnabled());
}

void TestDialogTexDownloadAssistant::closingChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("line");
    QTest::newRow("ignore") << "radioButton_ignore"
                            << "ignore ";
    QTest::newRow("set path later") << "radioButton_setPath"
                                    << "set path ";
}

void TestDialogTexDownloadAssistant::closingChoices()
{
    QFETCH(QString, choice);
    QFETCH(QString, line);
    DialogTexDownloadAssistant dialog;
    dialog.show();
    dialog.findChild<QRadioButton *>(choice)->click();
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Ok)
        ->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The file name is set when a download begins, so after the other choices it stays empty.
    QVERIFY(dialog.installerFileName().isEmpty());
    QCOMPARE(_service->requests(), QStringList());
    QCOMPARE(debugLines, QStringList(line));
}

void TestDialogTexDownloadAssistant::installerAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https address") << "https://download.test/latex/installer.exe" << true;
    // Passing this check does not mean the address is fetched: refusedAnswers() expects a plain
    // http address to be turned down later.
    QTest::newRow("http address") << "http://mirror.example.org/tex/setup.exe" << true;
    QTest::newRow("without scheme") << "mirror.example.org/setup.exe" << true;
    // A pattern that ends in "$" would let this through, since "$" also matches before a final
    // line break.
    QTest::newRow("trailing line break") << "https://download.test/setup.exe\n" << false;
    QTest::newRow("trailing space") << "https://download.test/setup.exe " << false;
    QTest::newRow("query") << "https://download.test/setup.exe?v=2" << false;
    QTest::newRow("port") << "https://download.test:8443/setup.exe" << false;
    // Refused in the service's answer, although a redirect may lead to such an address, as
    // redirectsShowTargetName() does.
    QTest::newRow("escape") << "https://download.test/tex%20setup.exe" << false;
    QTest::newRow("no domain") << "https://localhost/setup.exe" << false;
    // The part before the letters has 22 characters, so the address is 22 over the limit and
    // otherwise well formed.
    QTest::newRow("too long") << "https://download.test/" +
                                     QString(DialogTexDownloadAssistant::MaxAddressLength, 'a')
                              << false;
}

void TestDialogTexDownloadAssistant::installerAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(DialogTexDownloadAssistant::isInstallerAddress(text), accepted);
}

void TestDialogTexDownloadAssistant::downloadStartsCheckedInstaller()
{
    const QByteArray installer(50000, 'x');
    serveInstaller(installer);
    // Declared before the dialog, whose check refers to it, so that it outlives the dialog.
    QStringList checked;
    DialogTexDownloadAssistant dialog;
    dialog.setInstallerCheck([&checked](const QString &path) {
        checked << path;
        return true;
    });
    dialog.show();
    chooseDownload(dialog);
    // The page changes within the click itself; no event has been processed since.
    QCOMPARE(page(dialog), 1);
    QVERIFY(!dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                 ->button(QDialogButtonBox::Ok)
                 ->isEnabled());

    QTRY_COMPARE(page(dialog), 2);
    QCOMPARE(_service->requests(), QStringList({AddressUrl, InstallerUrl}));
    const QString path = dialog.installerFileName();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("vellumoratmp-latex-installer.exe"));
    // The check ran once, and on the very path that is opened in the next comparison.
    QCOMPARE(checked, QStringList(path));
    QCOMPARE(_opened.urls, QList<QUrl>({QUrl::fromLocalFile(path)}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), installer);

    // The installer lies in a folder of its own under the temporary folder, closed to others.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // absolutePath() of the folder gives its parent. Both sides are made canonical because the
    // temporary path may contain links.
    QCOMPARE(QFileInfo(folder.absolutePath()).canonicalFilePath(),
             QFileInfo(QString::fromLocal8Bit(_tmpdir.isEmpty() ? "/tmp" : _tmpdir.constData()))
                 .canonicalFilePath());
    // The mask picks the read and write bits of group and others, and none may be set.
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                     QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());

    QVERIFY(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->isHidden());
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("label_filename"))->text().isEmpty());
    QVERIFY(dialog.isVisible());
    QCOMPARE(debugLines,
             QStringList({QStringLiteral("URL ") + InstallerUrl, QStringLiteral("file downloaded"),
                          QStringLiteral("start ") + path}));
}

void TestDialogTexDownloadAssistant::platformCheckRefusesInstaller()
{
    // No check is set in this test, so the dialog's own one has to recognise that these bytes are
    // no acceptable installer.
    serveInstaller(QByteArray(20000, 'x'));
    DialogTexDownloadAssistant dialog;
    dialog.show();
    chooseDownload(dialog);
    QTRY_COMPARE(_service->requests().size(), 2);
    const QString refused =
        dialog.installerFileName() + QStringLiteral(" failed the installer check: not started");
    // The page stays at 1 after a refusal, so the debug line is the event to wait for.
    QTRY_VERIFY2(debugLines.contains(refused), qPrintable(debugLines.join(QLatin1Char('|'))));
    QCOMPARE(page(dialog), 1);
    QCOMPARE(_opened.urls, QList<QUrl>());
    // The refused installer and its private folder are gone.
    QVERIFY(!QFile::exists(dialog.installerFileName()));
    QVERIFY(!QFileInfo::exists(QFileInfo(dialog.installerFileName()).path()));
}

void TestDialogTexDownloadAssistant::redirectsShowTargetName()
{
    const QString mirrorAddress = QStringLiteral("https://mirror.test/links/latex/win");
    const QString mirrorInstaller = QStringLiteral("https://mirror.test/files/tex%20setup.exe");
    // The chain has three redirects in five requests: one for the address, then a relative and an
    // absolute one for the installer.
    _service->redirect(AddressUrl, mirrorAddress);
    _service->answer(mirrorAddress, InstallerUrl.toLatin1());
    // A relative target, to be resolved against download.test, the host that sent it.
    _service->redirect(InstallerUrl, QStringLiteral("/files/tex%20setup.exe"), 301);
    _service->redirect(QStringLiteral("https://download.test/files/tex%20setup.exe"),
                       mirrorInstaller);
    _service->answer(mirrorInstaller, QByteArray(30000, 'y'));

    DialogTexDownloadAssistant dialog;
    startTrustedDownload(dialog);
    QTRY_COMPARE(page(dialog), 2);
    QCOMPARE(_service->requests(),
             QStringList({AddressUrl, mirrorAddress, InstallerUrl,
                          QStringLiteral("https://download.test/files/tex%20setup.exe"),
                          mirrorInstaller}));
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("label_filename"));
    // The label shows the last part of the target's path, decoded: "tex%20setup.exe" becomes "tex
    // setup.exe".
    QCOMPARE(label->text(), QStringLiteral("Téléchargement de \"tex setup.exe\""));
    // The server names the file: its name is never read as markup.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(QFileInfo(dialog.installerFileName()).size(), qint64(30000));
    QCOMPARE(debugLines.mid(0, 2), QStringList({QStringLiteral("redirect to ") + mirrorAddress,
                                                QStringLiteral("URL ") + InstallerUrl}));
    // The debug line shows the address in readable form, with a blank for "%20", while the request
    // list above keeps it encoded.
    QCOMPARE(debugLines.at(2),
             QStringLiteral("redirect to https://download.test/files/tex setup.exe"));
}

void TestDialogTexDownloadAssistant::redirectLimits_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("plainHttp");
    QTest::addColumn<int>("expectedRequests");
    QTest::addColumn<bool>("started");
    // Twelve requests are one for the address, one for the installer and ten hops. With eleven
    // hops the count is the same, because the last target is refused. The plain http row stops
    // after the first two.
    QTest::newRow("ten redirects followed") << 10 << false << 12 << true;
    QTest::newRow("eleventh refused") << 11 << false << 12 << false;
    QTest::newRow("plain http refused") << 1 << true << 2 << false;
}

void TestDialogTexDownloadAssistant::redirectLimits()
{
    QFETCH(int, hops);
    QFETCH(bool, plainHttp);
    QFETCH(int, expectedRequests);
    QFETCH(bool, started);

    _service->answer(AddressUrl, InstallerUrl.toLatin1());
    QString from = InstallerUrl;
    // Each hop redirects to the next, and "from" ends as the last target, which is given a real
    // answer. A redirect followed by mistake would therefore show as an extra request or as page
    // 2.
    for (int hop = 1; hop <= hops; ++hop) {
        const QString to =
            QStringLiteral("%1://mirror.test/hop%2.exe").arg(plainHttp ? "http" : "https").arg(hop);
        _service->redirect(from, to);
        from = to;
    }
    _service->answer(from, QByteArray(100, 'z'));

    DialogTexDownloadAssistant dialog;
    startTrustedDownload(dialog);
    QTRY_COMPARE(_service->requests().size(), expectedRequests);
    if (started) {
        QTRY_COMPARE(page(dialog), 2);
    } else {
        // A refusal gives no page change to wait for, so a wrongly sent request gets this time to
        // arrive.
        QTest::qWait(200);
        QCOMPARE(_service->requests().size(), expectedRequests);
        QCOMPARE(page(dialog), 1);
        QCOMPARE(_opened.urls, QList<QUrl>());
    }
}

void TestDialogTexDownloadAssistant::refusedAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Selects the rows whose debug lines are compared; the others are checked by requests and page
    // alone.
    QTest::addColumn<bool>("notAnUrl");
    QTest::newRow("trailing line break") << QByteArray(InstallerUrl.toLatin1() + "\n") << true;
    // Well formed but without https: the address may be recognised, yet the installer must not be
    // requested from it.
    QTest::newRow("plain http address")
        << QByteArray("http://download.test/latex/installer.exe") << false;
    QTest::newRow("overlong answer")
        << QByteArray("https://download.test/" +
                      QByteArray(DialogTexDownloadAssistant::MaxAddressLength, 'a'))
        << false;
    // Leaves the debug lines "URL " and " is not an URL", with nothing in place of the address.
    QTest::newRow("empty answer") << QByteArray() << true;
}

void TestDialogTexDownloadAssistant::refusedAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, notAnUrl);
    _service->answer(AddressUrl, answer);
    DialogTexDownloadAssistant dialog;
    startTrustedDownload(dialog);
    QTRY_COMPARE(_service->requests().size(), 1);
    QTest::qWait(200);
    QCOMPARE(_service->requests(), QStringList(AddressUrl));
    QCOMPARE(page(dialog), 1);
    if (notAnUrl) {
        const QString text = QString::fromLatin1(answer);
        QCOMPARE(debugLines, QStringList({QStringLiteral("URL ") + text,
                                          text + QStringLiteral(" is not an URL")}));
    }
}

void TestDialogTexDownloadAssistant::failedReplies_data()
{
    QTest::addColumn<int>("addressStatus");
    QTest::addColumn<int>("installerStatus");
    QTest::addColumn<int>("expectedRequests");
    QTest::addColumn<QString>("errorLine");
    // The debug lines carry QNetworkReply error codes, not HTTP statuses: 404 becomes
    // ContentNotFoundError, which is 203, and 500 becomes InternalServerError, which is 401.
    QTest::newRow("address not found") << 404 << 200 << 1 << "Error 203";
    QTest::newRow("installer server error") << 200 << 500 << 2 << "Error 401";
}

void TestDialogTexDownloadAssistant::failedReplies()
{
    QFETCH(int, addressStatus);
    QFETCH(int, installerStatus);
    QFETCH(int, expectedRequests);
    QFETCH(QString, errorLine);
    // Even the failing answer carries a valid address as its body, so a dialog that ignored the
    // status would be caught by a second request.
    _service->answer(AddressUrl, InstallerUrl.toLatin1(), addressStatus);
    _service->answer(InstallerUrl, QByteArray(20000, 'e'), installerStatus);
    int checks = 0;
    // Held by pointer so that the test can destroy the dialog and then look at the disk.
    auto owned = std::make_unique<DialogTexDownloadAssistant>();
    DialogTexDownloadAssistant &dialog = *owned;
    // Counts its calls and would let the file pass, so nothing but the failed reply can keep the
    // installer from being opened.
    dialog.setInstallerCheck([&checks](const QString &) { return ++checks > 0; });
    dialog.show();
    chooseDownload(dialog);
    QTRY_COMPARE(_service->requests().size(), expectedRequests);
    QTest::qWait(200);
    QCOMPARE(_service->requests().size(), expectedRequests);
    QCOMPARE(checks, 0);
    QCOMPARE(page(dialog), 1);
    QCOMPARE(_opened.urls, QList<QUrl>());
    QVERIFY2(debugLines.contains(errorLine), qPrintable(debugLines.join(QLatin1Char('|'))));
    // Closing the assistant leaves no installer file behind.
    const QString installer = dialog.installerFileName();
    // The name is set even when the address request fails, since the file is prepared before the
    // first answer. It is read before the dialog goes.
    QVERIFY(!installer.isEmpty());
    owned.reset();
    QVERIFY(!QFileInfo::exists(QFileInfo(installer).path()));
}

void TestDialogTexDownloadAssistant::progress_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("finalValue");
    // The boundary lies between the rows: a download of 10000 bytes leaves the bar at 0, and one
    // byte more takes it to 100.
    QTest::newRow("10000 bytes leave the bar alone") << 10000 << 0;
    QTest::newRow("larger download fills it") << 10001 << 100;
}

void TestDialogTexDownloadAssistant::progress()
{
    QFETCH(int, size);
    QFETCH(int, finalValue);
    serveInstaller(QByteArray(size, 'p'));
    DialogTexDownloadAssistant dialog;
    startTrustedDownload(dialog);
    QTRY_COMPARE(page(dialog), 2);
    QCOMPARE(dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), finalValue);
}

void TestDialogTexDownloadAssistant::privateFolderIgnoresPlantedFile()
{
    // A link planted under the shared name must not lead the download into another file.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString victim = temporary.filePath(QStringLiteral("victim"));
    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("keep");
    victimFile.close();
    // The link has the installer's file name but lies directly in the temporary folder. Writing
    // there would replace "keep" in the victim.
    QVERIFY(QFile::link(victim,
                        temporary.filePath(QStringLiteral("vellumoratmp-latex-installer.exe"))));

    serveInstaller(QByteArray(500, 'i'));
    DialogTexDownloadAssistant dialog;
    startTrustedDownload(dialog);
    QTRY_COMPARE(page(dialog), 2);
    QVERIFY(victimFile.open(QIODevice::ReadOnly));
    QCOMPARE(victimFile.readAll(), QByteArray("keep"));
    QVERIFY(dialog.installerFileName().startsWith(temporary.path() + "/vellumora-"));
}

void TestDialogTexDownloadAssistant::unwritableTemporaryFolder()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString notAFolder = temporary.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A regular file as temporary folder makes creating a folder inside it fail for any user, even
    // one whom permission bits would not stop.
    qputenv("TMPDIR", QFile::encodeName(notAFolder));

    DialogTexDownloadAssistant dialog;
    dialog.show();
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                          ->button(QDialogButtonBox::Ok);
    chooseDownload(dialog);
    // The failure shows within the click: the dialog returns to the choice with OK disabled, and
    // no request is sent.
    QCOMPARE(page(dialog), 0);
    QVERIFY(!ok->isEnabled());
    QVERIFY(dialog.isVisible());
    QTest::qWait(100);
    QCOMPARE(_service->requests(), QStringList());
    // Clicking the same choice again has to enable OK, so the user can retry without reopening the
    // dialog.
    dialog.findChild<QRadioButton *>(QStringLiteral("radioButton_download"))->click();
    QVERIFY(ok->isEnabled());
}

void TestDialogTexDownloadAssistant::closingDuringDownload()
{
    _service->answer(AddressUrl, InstallerUrl.toLatin1());
    // The installer request stays unanswered, so the dialog is closed in the middle of the second
    // step.
    _service->hold(InstallerUrl);
    auto *dialog = new DialogTexDownloadAssistant;
    dialog->show();
    chooseDownload(*dialog);
    QTRY_COMPARE(_service->requests().size(), 2);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    const QString path = dialog->installerFileName();
    // Rejecting the dialog leaves the file in place; it is the destruction below that removes file
    // and folder.
    QVERIFY(QFileInfo::exists(path));
    delete dialog;
    QTest::qWait(100);
    // Nothing was started: the partial installer and its folder are gone.
    QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
    QCOMPARE(_opened.urls, QList<QUrl>());
}

void TestDialogTexDownloadAssistant::restartEndsWithTwelve()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString marker = temporary.filePath(QStringLiteral("restarted"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(RestartMarker), marker);
    environment.insert(QString::fromLatin1(RestartChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Started without arguments, so the "-n" reported later can only have come from the restart.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Tells the restart exit from the 1 with which the child ends if the button returns.
    QCOMPARE(child.exitCode(), 12);
    // The new instance, started detached with "-n", reports its arguments.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 20000);
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("-n"));
}

QTEST_MAIN(TestDialogTexDownloadAssistant)
#include "tst_dialogtexdownloadassistant.moc"

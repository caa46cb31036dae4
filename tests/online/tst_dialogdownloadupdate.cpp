/*
 * Drives DialogDownloadUpdate against a scripted web service and checks the outcome from four
 * sides: the requests that arrive, the debug lines, the widgets and the files in the data folder.
 * A test scripts its answers on _service before it creates a dialog, then waits for the done
 * signal, a request count or a log line. init() gives each data row a new service, an empty data
 * folder and a new collector, so a row can't pass on what an earlier one left. Many checks compare
 * log text exactly, so rewording a message in the dialog means changing it here too.
 */
#include "webservicefixture.h"

#include <config/configmanager.h>
#include <online/dialogdownloadupdate.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <optional>

namespace {
// Requests are matched as whole strings, so these must equal what the dialog asks for to the
// character. The two update addresses carry 0.21.4, while serve() answers 0.22.0 as the latest
// version.
const QString VersionUrl = QStringLiteral("https://service.test/downloads/latest_version/win");
const QString FilesUrl = QStringLiteral("https://service.test/downloads/update_files/win/0.21.4");
const QString ChecksumUrl =
    QStringLiteral("https://service.test/downloads/update_files_sha256/win/0.21.4");
// On another host than the service, so a request for it shows that the redirect location was used.
const QString ZipUrl = QStringLiteral("https://download.test/releases/vellumora-0.22.0.zip");

// Gives 64 lower-case hex digits. The parser rows build on that length, for example left(63) for a
// digest one digit short.
QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Keeps the order of debugLines, and an empty result means that no such line was logged. The waits
// below poll it until a line turns up.
QStringList linesStartingWith(const QString &start)
{
    QStringList lines;
    // qAsConst keeps the range loop from detaching, and so copying, the shared list.
    for (const QString &line : qAsConst(debugLines)) {
        if (line.startsWith(start))
            lines << line;
    }
    return lines;
}
} // namespace

// QTest::addColumn and QFETCH need the type known to the meta-object system, and the macro has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(WebServiceFixture::Response)

class TestDialogDownloadUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void formGeometry_data();
    void formGeometry();
    void parseChecksum_data();
    void parseChecksum();
    void safeExtension_data();
    void safeExtension();
    void storesVerifiedFile_data();
    void storesVerifiedFile();
    void existingFileTakenAsDone();
    void waitsForEveryAnswer_data();
    void waitsForEveryAnswer();
    void refused_data();
    void refused();
    void failedRequests_data();
    void failedRequests();
    void downloadRedirects_data();
    void downloadRedirects();
    void progress_data();
    void progress();
    void unwritableTarget();
    void okOnlyCloses();
    void freedDuringDownload();

private:
    // Serves the three answers of the web service and the update files behind `location`.
    void serve(const QString &location, const QByteArray &files);
    std::unique_ptr<DialogDownloadUpdate> startAndWait();
    QPushButton *okButton(DialogDownloadUpdate &dialog);
    QStringList dataFiles() const;
    int downloads(const QString &url) const;

    std::unique_ptr<WebServiceFixture> _service;
    // Set once in initTestCase(); init() deletes this folder with all it holds before each row.
    QString _data;
    // Optional so that a collector lives for one row only instead of as long as the test object.
    std::optional<DebugCollector> _debug;
};

void TestDialogDownloadUpdate::initTestCase()
{
    _data = ConfigManager::Instance.dataLocation();
    // Guards the recursive delete in init(). When this check fails, Qt Test runs none of the test
    // functions, so a folder with another ending is not wiped.
    QVERIFY(_data.endsWith("/Vellumora/Vellumora"));
}

void TestDialogDownloadUpdate::init()
{
    _service = WebServiceFixture::start();
    QVERIFY(_service);
    // A leftover updateFiles.zip would make the dialog report done without a download, and any
    // leftover would break the dataFiles() comparisons.
    QDir(_data).removeRecursively();
    // The folder has to exist beforehand: unwritableTarget() shows that the dialog does not create
    // it.
    QVERIFY(QDir().mkpath(_data));
    _debug.emplace();
}

void TestDialogDownloadUpdate::cleanup()
{
    // Runs after failed rows as well, so the next init() starts without the old collector and
    // service.
    _debug.reset();
    _service.reset();
}

// Here `files` only supplies the published hash. A caller that expects a download scripts the
// answer of the download address itself, which lets it pick another status or further redirects.
void TestDialogDownloadUpdate::serve(const QString &location, const QByteArray &files)
{
    _service->answer(VersionUrl, "0.22.0");
    _service->redirect(FilesUrl, location);
    // Hash, two blanks, file name and line break, so the tests that use this answer also depend on
    // parseChecksum() dropping what follows the hash.
    _service->answer(ChecksumUrl, sha256Hex(files) + "  vellumora-0.22.0.zip\n");
}

// A dialog whose three service requests and, when it starts one, its download are over.
std::unique_ptr<DialogDownloadUpdate> TestDialogDownloadUpdate::startAndWait()
{
    auto dialog = std::make_unique<DialogDownloadUpdate>();
    dialog->show();
    QTest::qWait(0);
    // One deadline covers both loops. When it expires the dialog is returned all the same, and the
    // caller's comparisons report what is missing.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() &&
           linesStartingWith("[DownloadUpdate] request download ").isEmpty())
        QTest::qWait(10);
    // The download, when one starts, ends with "Finished" or a refused redirect.
    QTest::qWait(300);
    // More than three requests means that a download has left. With three there is nothing to wait
    // for, so a refusal before the download doesn't use up the ten seconds.
    while (!deadline.hasExpired() && _service->requests().size() > 3 &&
           linesStartingWith("[DownloadUpdate] Finished").isEmpty() &&
           linesStartingWith("[DownloadUpdate] Refused").isEmpty())
        QTest::qWait(10);
    return dialog;
}

// Looks the button up by object name, so renaming it in the form needs the same change here and in
// formGeometry_data().
QPushButton *TestDialogDownloadUpdate::okButton(DialogDownloadUpdate &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("pushButtonInstallAndRestart"));
}

// Hidden entries count too, so a temporary or partial file left in the folder shows up. Sorting by
// name gives the comparisons a fixed order.
QStringList TestDialogDownloadUpdate::dataFiles() const
{
    return QDir(_data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDir::Name);
}

int TestDialogDownloadUpdate::downloads(const QString &url) const
{
    return _service->requests().count(url);
}

void TestDialogDownloadUpdate::form()
{
    // With one answer held back no download can start, so the dialog stays in its first state
    // while it is examined.
    _service->hold(VersionUrl);
    DialogDownloadUpdate dialog;
    dialog.show();
    QCOMPARE(dialog.size(), QSize(371, 81));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    // Children of a window that isn't shown report isVisible() as false, so these checks mean
    // something only after show().
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("label"))->isVisible());
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("label_3"))->isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_3"))->text(),
             QStringLiteral("La mise à jour s'effectuera au prochain démarrage."));
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->isVisible());
    QCOMPARE(dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 0);
    QCOMPARE(okButton(dialog)->text(), QStringLiteral("Ok"));
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(!dialog.isModal());
    // The three requests leave at once; they may arrive in any order.
    QTRY_COMPARE(_service->requests().size(), 3);
    QStringList requests = _service->requests();
    // Sorting removes the arrival order. The expected list is in sorted order as well:
    // latest_version comes first, and update_files/ precedes update_files_sha256 because '/' sorts
    // before '_'.
    requests.sort();
    QCOMPARE(requests, QStringList({VersionUrl, FilesUrl, ChecksumUrl}));
}

void TestDialogDownloadUpdate::formGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // This rectangle overlaps those of label_2 and progressBar, which goes unseen because form()
    // and storesVerifiedFile() expect the label to be hidden.
    QTest::newRow("label") << "label" << QRect(10, 10, 141, 31);
    QTest::newRow("progressBar") << "progressBar" << QRect(80, 10, 281, 16);
    QTest::newRow("pushButtonInstallAndRestart")
        << "pushButtonInstallAndRestart" << QRect(290, 40, 71, 31);
    QTest::newRow("label_2") << "label_2" << QRect(10, 10, 51, 61);
    QTest::newRow("label_3") << "label_3" << QRect(80, 40, 201, 31);
}

void TestDialogDownloadUpdate::formGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    _service->hold(VersionUrl);
    DialogDownloadUpdate dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogDownloadUpdate"));
    QVERIFY(!dialog.windowIcon().isNull());
    // Looked up as a plain QWidget so that one test serves all rows. The casts below give null for
    // other widget types, which limits the extra checks to the rows they suit.
    QWidget *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (name == QLatin1String("label_2")) {
            // The program icon, scaled to the label, without text.
            QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
            QVERIFY(label->hasScaledContents());
            QCOMPARE(label->text(), QString());
        }
        if (name == QLatin1String("label_3"))
            QVERIFY(label->wordWrap());
    }
    if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
    }
}

void TestDialogDownloadUpdate::parseChecksum_data()
{
    // The expected value is the digest as 32 raw bytes, not as hex text; an empty array stands for
    // an answer without a usable digest.
    const QByteArray hex = sha256Hex("update");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("bare") << hex << QByteArray::fromHex(hex);
    QTest::newRow("with file name and line break")
        << QByteArray(hex + "  updateFiles.zip\n") << QByteArray::fromHex(hex);
    QTest::newRow("upper case") << hex.toUpper() << QByteArray::fromHex(hex);
    QTest::newRow("leading blanks") << QByteArray("\n  " + hex) << QByteArray::fromHex(hex);
    QTest::newRow("too short") << hex.left(63) << QByteArray();
    // 65 digits must be turned down, not cut to the first 64.
    QTest::newRow("too long") << QByteArray(hex + "0") << QByteArray();
    QTest::newRow("not hexadecimal") << QByteArray(hex.left(63) + "g") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Begins with a valid digest and a blank, yet is refused: 64 + 1 + MaxAnswerLength bytes
    // exceed the limit, which applies to the whole answer and not just to its first word.
    QTest::newRow("overlong answer")
        << QByteArray(hex + " " + QByteArray(DialogDownloadUpdate::MaxAnswerLength, 'x'))
        << QByteArray();
}

void TestDialogDownloadUpdate::parseChecksum()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, expected);
    QCOMPARE(DialogDownloadUpdate::parseChecksum(answer), expected);
}

void TestDialogDownloadUpdate::safeExtension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("safe");
    QTest::newRow("zip") << "zip" << true;
    QTest::newRow("exe") << "EXE" << true;
    // A dot is allowed because a two-letter extension arrives with it, as in the "updateFiles..7z"
    // row further down.
    QTest::newRow("dot and two letters") << ".7z" << true;
    // An empty extension passes and leads to the name "updateFiles.", which failedRequests()
    // expects when no address came.
    QTest::newRow("none") << "" << true;
    QTest::newRow("parent folder") << "/.." << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("drive or stream") << "a:b" << false;
    QTest::newRow("query") << "?=1" << false;
    // The two bytes decode to é, a letter by Unicode rules, so the row fails if the check accepts
    // letters beyond ASCII.
    QTest::newRow("letter outside ASCII") << QString::fromUtf8("zi\xc3\xa9") << false;
}

void TestDialogDownloadUpdate::safeExtension()
{
    QFETCH(QString, extension);
    QFETCH(bool, safe);
    QCOMPARE(DialogDownloadUpdate::isSafeExtension(extension), safe);
}

// The stored names fit "updateFiles." plus the last three characters of the address:
// "setup-0.22.0.exe" gives "exe", while "update.7z" gives ".7z" and so a double dot.
void TestDialogDownloadUpdate::storesVerifiedFile_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("downloaded");
    QTest::addColumn<QString>("stored");
    QTest::newRow("zip archive") << ZipUrl << ZipUrl << "updateFiles.zip";
    QTest::newRow("installer") << "https://download.test/setup-0.22.0.exe"
                               << "https://download.test/setup-0.22.0.exe"
                               << "updateFiles.exe";
    QTest::newRow("other extension, kept as it is") << "https://download.test/update.7z"
                                                    << "https://download.test/update.7z"
                                                    << "updateFiles..7z";
    // The location has no host, so it must be resolved against the service address before the
    // download is requested.
    QTest::newRow("relative location, on the web service")
        << "/files/update.zip"
        << "https://service.test/files/update.zip"
        << "updateFiles.zip";
}

void TestDialogDownloadUpdate::storesVerifiedFile()
{
    QFETCH(QString, location);
    QFETCH(QString, downloaded);
    QFETCH(QString, stored);
    const QByteArray files(200000, 'u');
    serve(location, files);
    // Answers the resolved address, which differs from `location` in the relative row.
    _service->answer(downloaded, files);

    auto dialog = std::make_unique<DialogDownloadUpdate>();
    // Connected before wait() runs the event loop, so the signal can't slip by.
    QSignalSpy done(dialog.get(), &DialogDownloadUpdate::done);
    dialog->show();
    QVERIFY(done.wait(10000));
    QCOMPARE(dialog->filename(), stored);
    QCOMPARE(downloads(downloaded), 1);
    // Three service requests and one download.
    QCOMPARE(_service->requests().size(), 4);
    QCOMPARE(dataFiles(), QStringList(stored));
    QFile file(_data + "/" + stored);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), files);

    QVERIFY(okButton(*dialog)->isEnabled());
    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("label_3"))->isVisible());
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("label"))->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Vellumora 0.22.0"));
    QCOMPARE(dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 100);
    // The message ends in a blank and qDebug adds another before the next value, hence two blanks
    // in the expected line. It also puts the QString in quotes.
    QCOMPARE(linesStartingWith("[DownloadUpdate] Saved : "),
             QStringList("[DownloadUpdate] Saved :  \"" + _data + "/" + stored + "\""));
    QCOMPARE(linesStartingWith("[DownloadUpdate] Version : "),
             QStringList("[DownloadUpdate] Version :  \"0.22.0\""));

    // Calls posted later find the download started and do nothing.
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "download"));
    // The call above runs at once, as the dialog lives in this thread; this one is queued and runs
    // during the wait below. Both need `download` to stay invokable by name.
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "download", Qt::QueuedConnection));
    QTest::qWait(100);
    QCOMPARE(_service->requests().size(), 4);
    QCOMPARE(done.count(), 1);
}

// A file that already bears the target name ends the job: done is emitted, the zip is not
// requested and the bytes on disk stay as they were.
void TestDialogDownloadUpdate::existingFileTakenAsDone()
{
    const QByteArray files(1000, 'n');
    serve(ZipUrl, files);
    _service->answer(ZipUrl, files);
    QFile existing(_data + "/updateFiles.zip");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("earlier download");
    // Closing flushes the bytes to disk before the dialog looks, and lets the same QFile be
    // reopened for reading at the end.
    existing.close();

    DialogDownloadUpdate dialog;
    QSignalSpy done(&dialog, &DialogDownloadUpdate::done);
    dialog.show();
    QVERIFY(done.wait(10000));
    QVERIFY(okButton(dialog)->isEnabled());
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("label_3"))->isVisible());
    QTest::qWait(100);
    QCOMPARE(downloads(ZipUrl), 0);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("earlier download"));
}

void TestDialogDownloadUpdate::waitsForEveryAnswer_data()
{
    // Must be the same bytes as in waitsForEveryAnswer(), otherwise the late checksum would not
    // match the download.
    const QByteArray files(100, 'w');
    WebServiceFixture::Response version;
    version.body = "0.22.0";
    WebServiceFixture::Response address;
    // The files address is delivered as a redirect, so this answer needs a status and a location
    // where the other two only need a body.
    address.status = 302;
    address.location = ZipUrl.toUtf8();
    WebServiceFixture::Response checksum;
    checksum.body = sha256Hex(files);
    QTest::addColumn<QString>("held");
    QTest::addColumn<WebServiceFixture::Response>("late");
    QTest::newRow("version not in") << VersionUrl << version;
    QTest::newRow("update files address not in") << FilesUrl << address;
    QTest::newRow("checksum not in") << ChecksumUrl << checksum;
}

void TestDialogDownloadUpdate::waitsForEveryAnswer()
{
    QFETCH(QString, held);
    QFETCH(WebServiceFixture::Response, late);
    const QByteArray files(100, 'w');
    serve(ZipUrl, files);
    _service->answer(ZipUrl, files);
    // Comes after serve(), which has scripted an answer for this address too.
    _service->hold(held);
    DialogDownloadUpdate dialog;
    QSignalSpy done(&dialog, &DialogDownloadUpdate::done);
    dialog.show();
    QTRY_COMPARE(_service->requests().size(), 3);
    // Gives the two answers that are not held time to be handled, so the call below meets a dialog
    // that lacks just one.
    QTest::qWait(300);
    // Even a direct call must not start the download early: the request count stays at three and
    // the file name stays empty.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "download"));
    QTest::qWait(100);
    QCOMPARE(_service->requests().size(), 3);
    QVERIFY(dialog.filename().isEmpty());
    QVERIFY(!okButton(dialog)->isEnabled());

    // The last answer, however late, starts the one download.
    _service->release(late);
    QVERIFY(done.wait(10000));
    QTest::qWait(100);
    QCOMPARE(downloads(ZipUrl), 1);
    QCOMPARE(_service->requests().size(), 4);
    QCOMPARE(done.count(), 1);
    QCOMPARE(dataFiles(), QStringList("updateFiles.zip"));
}

// An empty `downloaded` marks the rows that must be refused before a fourth request leaves.
void TestDialogDownloadUpdate::refused_data()
{
    const QByteArray files(5000, 'r');
    QTest::addColumn<QString>("location");
    QTest::addColumn<QByteArray>("checksumAnswer");
    QTest::addColumn<int>("checksumStatus");
    QTest::addColumn<QString>("downloaded");
    QTest::addColumn<QString>("refusal");

    // The digest is well formed but belongs to other data, so the mismatch can only be found after
    // the download.
    QTest::newRow("other bytes than published")
        << ZipUrl << QByteArray(sha256Hex("something else")) << 200 << ZipUrl
        << "[DownloadUpdate] Refused : the update files do not match the published SHA-256";
    // The body holds the right digest, but with status 404 it must not count as published.
    QTest::newRow("no checksum published")
        << ZipUrl << QByteArray(sha256Hex(files)) << 404 << QString()
        << "[DownloadUpdate] Refused : no SHA-256 published for the update files";
    QTest::newRow("checksum answer holds none")
        << ZipUrl << QByteArray("<html>moved</html>") << 200 << QString()
        << "[DownloadUpdate] Refused : no SHA-256 published for the update files";
    QTest::newRow("plain http address")
        << "http://download.test/update.zip" << QByteArray(sha256Hex(files)) << 200 << QString()
        << "[DownloadUpdate] Refused :  QUrl(\"http://download.test/update.zip\") is not an https "
           "address";
    QTest::newRow("file address")
        << "file:///tmp/update.zip" << QByteArray(sha256Hex(files)) << 200 << QString()
        << "[DownloadUpdate] Refused :  QUrl(\"file:///tmp/update.zip\") is not an https address";
    // The last three characters are "/..", which makes the name "updateFiles./.."; it has to be
    // refused before it is used as a path.
    QTest::newRow("address ending in a folder step")
        << "https://download.test/x/.." << QByteArray(sha256Hex(files)) << 200 << QString()
        << "[DownloadUpdate] Refused :  \"updateFiles./..\" is no file name";
}

void TestDialogDownloadUpdate::refused()
{
    QFETCH(QString, location);
    QFETCH(QByteArray, checksumAnswer);
    QFETCH(int, checksumStatus);
    QFETCH(QString, downloaded);
    QFETCH(QString, refusal);
    const QByteArray files(5000, 'r');
    serve(location, files);
    // Replaces the checksum answer that serve() has just set.
    _service->answer(ChecksumUrl, checksumAnswer, checksumStatus);
    if (!downloaded.isEmpty())
        _service->answer(downloaded, files);

    auto dialog = startAndWait();
    QTest::qWait(100);
    QCOMPARE(_service->requests().size(), downloaded.isEmpty() ? 3 : 4);
    if (!downloaded.isEmpty())
        QCOMPARE(downloads(downloaded), 1);
    // Comparing the whole list also proves that the refusal is logged once.
    QCOMPARE(linesStartingWith("[DownloadUpdate] Refused"), QStringList(refusal));
    QCOMPARE(dataFiles(), QStringList());
    QVERIFY(!okButton(*dialog)->isEnabled());
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("label_3"))->isVisible());
}

void TestDialogDownloadUpdate::failedRequests_data()
{
    QTest::addColumn<int>("filesStatus");
    QTest::addColumn<int>("downloadStatus");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<int>("errorCode");
    QTest::newRow("download server error")
        << 302 << 500 << "updateFiles.zip" << int(QNetworkReply::InternalServerError);
    QTest::newRow("download not found")
        << 302 << 404 << "updateFiles.zip" << int(QNetworkReply::ContentNotFoundError);
    // Without an address there is no HTTP status to report; the expected code is Qt's error for an
    // unknown protocol. The download status of 200 has no effect in this row.
    QTest::newRow("no update files address")
        << 404 << 200 << "updateFiles." << int(QNetworkReply::ProtocolUnknownError);
}

void TestDialogDownloadUpdate::failedRequests()
{
    QFETCH(int, filesStatus);
    QFETCH(int, downloadStatus);
    QFETCH(QString, filename);
    QFETCH(int, errorCode);
    const QByteArray files(3000, 'f');
    serve(ZipUrl, files);
    if (filesStatus != 302)
        _service->answer(FilesUrl, "not found", filesStatus);
    _service->answer(ZipUrl, files, downloadStatus);

    auto dialog = startAndWait();
    // startAndWait() may return while only three requests are recorded, so the end of the failed
    // download is awaited here.
    QTRY_VERIFY(!linesStartingWith("[DownloadUpdate] With Error").isEmpty());
    QCOMPARE(dialog->filename(), filename);
    // Collects the closing lines in the order they were logged: error code, quoted error text,
    // "Finished", "With Error". Other debug lines are left out.
    QStringList ends;
    for (const QString &line : qAsConst(debugLines)) {
        if (line.startsWith("[DownloadUpdate] Error") || line.startsWith("[DownloadUpdate] Fin") ||
            line.startsWith("[DownloadUpdate] With") || line.startsWith("\""))
            ends << line;
    }
    QCOMPARE(ends.size(), 4);
    QCOMPARE(ends.at(0), "[DownloadUpdate] Error :  " + QString::number(errorCode));
    // Only the opening quote is checked, as the text differs from one error to the next.
    QVERIFY(ends.at(1).startsWith('"'));
    QCOMPARE(ends.mid(2),
             QStringList({"[DownloadUpdate] Finished", "[DownloadUpdate] With Error"}));
    QCOMPARE(dataFiles(), QStringList());
    QVERIFY(!okButton(*dialog)->isEnabled());
}

void TestDialogDownloadUpdate::downloadRedirects_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("plainHttp");
    QTest::addColumn<bool>("stored");
    QTest::newRow("ten redirects followed") << 10 << false << true;
    QTest::newRow("eleventh refused") << 11 << false << false;
    QTest::newRow("plain http refused") << 1 << true << false;
}

void TestDialogDownloadUpdate::downloadRedirects()
{
    QFETCH(int, hops);
    QFETCH(bool, plainHttp);
    QFETCH(bool, stored);
    const QByteArray files(7000, 'h');
    serve(ZipUrl, files);
    QString from = ZipUrl;
    // Builds a chain: with two hops ZipUrl leads to hop1.zip and that to hop2.zip. Afterwards
    // `from` is the last address, the only one that serves the file.
    for (int hop = 1; hop <= hops; ++hop) {
        const QString to =
            QStringLiteral("%1://mirror.test/hop%2.zip").arg(plainHttp ? "http" : "https").arg(hop);
        _service->redirect(from, to);
        from = to;
    }
    _service->answer(from, files);

    auto dialog = startAndWait();
    QTest::qWait(100);
    if (stored) {
        QTRY_COMPARE(dataFiles(), QStringList("updateFiles.zip"));
        // For ten hops that is 3 + 1 + 10 = 14 requests.
        QCOMPARE(_service->requests().size(), 3 + 1 + hops);
        QVERIFY(okButton(*dialog)->isEnabled());
    } else {
        // With eleven hops the count is 14 again, since the eleventh target is never requested. A
        // plain http target is refused before its first request, which leaves 4.
        QCOMPARE(_service->requests().size(), 3 + 1 + (plainHttp ? 0 : 10));
        QCOMPARE(dataFiles(), QStringList());
        QCOMPARE(linesStartingWith("[DownloadUpdate] Refused").size(), 1);
        QVERIFY(!okButton(*dialog)->isEnabled());
        // The refused reply is gone; a late call finds no download to finish.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialog->onDataDownloaded();
        QVERIFY(linesStartingWith("[DownloadUpdate] Finished").isEmpty());
        QCOMPARE(dataFiles(), QStringList());
    }
}

void TestDialogDownloadUpdate::progress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("emissions");
    QTest::addColumn<int>("bar");
    QTest::newRow("a quarter") << qint64(250000) << qint64(1000000) << 1 << 25;
    // 999 of 1000 is 99.9 percent; the bar must show 99, so that it doesn't claim completion too
    // early.
    QTest::newRow("truncated") << qint64(999) << qint64(1000) << 1 << 99;
    // The qint64 factor comes first so that the whole product is computed in 64 bits. 3 GiB is
    // 3221225472, more than a signed 32-bit integer holds.
    QTest::newRow("beyond 32 bits")
        << qint64(3) * 1024 * 1024 * 1024 << qint64(6) * 1024 * 1024 * 1024 << 1 << 50;
    // Qt reports an unknown total as -1. The signal still goes out, but no percentage can be
    // derived.
    QTest::newRow("size unknown leaves the bar") << qint64(500) << qint64(-1) << 1 << 0;
    // A total of zero would mean dividing by zero; here not even the signal is expected.
    QTest::newRow("nothing to download") << qint64(0) << qint64(0) << 0 << 0;
}

void TestDialogDownloadUpdate::progress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, emissions);
    QFETCH(int, bar);
    _service->hold(VersionUrl);
    DialogDownloadUpdate dialog;
    QSignalSpy spy(&dialog, &DialogDownloadUpdate::downloadProgress);
    // Called directly, so signal and bar can be checked at once without running the event loop.
    dialog.onDownloadProgress(received, total);
    QCOMPARE(spy.count(), emissions);
    QCOMPARE(dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), bar);
}

void TestDialogDownloadUpdate::unwritableTarget()
{
    const QByteArray files(4000, 'm');
    serve(ZipUrl, files);
    _service->answer(ZipUrl, files);
    // Removes the folder that init() created, so the target file can't be opened.
    QVERIFY(QDir(_data).removeRecursively());

    DialogDownloadUpdate dialog;
    QSignalSpy done(&dialog, &DialogDownloadUpdate::done);
    dialog.show();
    // The download itself succeeds and is logged as finished, while neither done nor a "Saved"
    // line follows.
    QTRY_VERIFY(!linesStartingWith("[DownloadUpdate] Finished").isEmpty());
    QTest::qWait(100);
    QCOMPARE(downloads(ZipUrl), 1);
    QCOMPARE(done.count(), 0);
    QVERIFY(!QFileInfo::exists(_data));
    QVERIFY(linesStartingWith("[DownloadUpdate] Saved").isEmpty());
    QVERIFY(!okButton(dialog)->isEnabled());
}

void TestDialogDownloadUpdate::okOnlyCloses()
{
    const QByteArray files(100, 'o');
    serve(ZipUrl, files);
    _service->answer(ZipUrl, files);
    // QPointer turns null when the dialog is deleted, which is how the check after the click
    // notices it.
    QPointer<DialogDownloadUpdate> dialog = new DialogDownloadUpdate;
    QSignalSpy done(dialog.data(), &DialogDownloadUpdate::done);
    dialog->show();
    QVERIFY(done.wait(10000));
    const int requests = _service->requests().size();
    QTest::mouseClick(okButton(*dialog), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Delivers any pending deleteLater(), so a dialog that deletes itself on closing would be gone
    // before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QTest::qWait(100);
    QCOMPARE(_service->requests().size(), requests);
    QCOMPARE(dataFiles(), QStringList("updateFiles.zip"));
    // Closing leaves the dialog alive, so the test that created it has to free it.
    delete dialog;
}

void TestDialogDownloadUpdate::freedDuringDownload()
{
    // The body only feeds the checksum; the zip address is held and never answers.
    serve(ZipUrl, "never");
    _service->hold(ZipUrl);
    auto *dialog = new DialogDownloadUpdate;
    dialog->show();
    // The dialog must be deleted while its download is under way, so the test first waits until
    // that request has arrived.
    QTRY_COMPARE(downloads(ZipUrl), 1);
    delete dialog;
    // The replies go with the dialog's network manager and reach nothing.
    QTest::qWait(100);
    QCOMPARE(dataFiles(), QStringList());
    QVERIFY(linesStartingWith("[DownloadUpdate] Finished").isEmpty());
}

// Supplies main() with the application object that the widgets need. The include below brings in
// the moc output, necessary because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDialogDownloadUpdate)
#include "tst_dialogdownloadupdate.moc"

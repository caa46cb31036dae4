/*
 * Runs the update check against a fake web service and verifies what the user sees, what is stored
 * and which signals follow. Each test sets a canned answer on the fixture or fills
 * UpdateChecker::latestVersion directly, then lets a timer-driven helper click through the modal
 * boxes while the code under test blocks in them. The tests share process-wide state: QSettings,
 * the data directory, the static latest version and the ConfigManager singleton, so init() resets
 * what one test could leave for the next. Expected texts are in French, and the version tables are
 * built around a running version of 0.21.4, so both must change together with the program.
 */
#include "webservicefixture.h"

#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <macros/macroengine.h>
#include <online/dialogdownloadupdate.h>
#include <online/updatechecker.h>
#include <support/testfiles.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {
const QString VersionUrl = QStringLiteral("https://service.test/downloads/latest_version/win");

// Snapshot of a message box taken by value, because the box may already be destroyed when the test
// examines it. The parent is kept as a bare pointer and serves only for identity comparisons.
struct SeenBox
{
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *parent = nullptr;
    QStringList buttons;
    // Keyed by the numeric StandardButton value. QMap sorts its keys, so comparing keys() or the
    // whole map does not depend on button layout.
    QMap<int, QString> standardButtons; // text of each standard button
    QString defaultButton;
    QString escapeButton;
};

// Answers every modal message box that appears with the next button of its list (OK when the
// list is empty, or a key press when the entry is Qt::Key_Escape) and records what it showed.
class BoxAnswerer : public QObject
{
public:
    // A modal box blocks the test function in a nested event loop, but timers still fire there.
    // Polling every 10 ms is what lets the answer arrive from inside that loop. The object must
    // therefore exist before the call that opens the box.
    explicit BoxAnswerer(QList<int> answers = {})
        : _answers(std::move(answers))
    {
        connect(&_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        _timer.start(10);
    }

    // Boxes in the order they appeared; its size is how tests assert that no box, or no further
    // box, was shown.
    QList<SeenBox> seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The same box can still be the active modal widget at the next tick, so one already
        // answered is skipped; otherwise it would be recorded twice and use up the next answer.
        if (!box || !box->isVisible() || box == _answered)
            return;
        // Marked before the click, since handling the click can run further code that opens
        // another box.
        _answered = box;
        SeenBox record;
        record.title = box->windowTitle();
        record.text = box->text();
        record.format = box->textFormat();
        record.icon = box->icon();
        record.parent = box->parentWidget();
        for (QAbstractButton *button : box->buttons()) {
            record.buttons << button->text();
            record.standardButtons.insert(int(box->standardButton(button)), button->text());
        }
        // Sorted so that expected lists can be written alphabetically, whatever order the box
        // returns its buttons in.
        std::sort(record.buttons.begin(), record.buttons.end());
        if (box->defaultButton())
            record.defaultButton = box->defaultButton()->text();
        if (box->escapeButton())
            record.escapeButton = box->escapeButton()->text();
        seen << record;

        // Answers are consumed one per box. With the list {Ok, Yes} the first box gets Ok, the
        // second Yes, and a third falls back to Ok.
        const int answer = _answers.isEmpty() ? int(QMessageBox::Ok) : _answers.takeFirst();
        QAbstractButton *button = box->button(QMessageBox::StandardButton(answer));
        // Escape is also the way out when the box lacks the requested button, so an unexpected box
        // closes instead of blocking the test. Qt::Key_Escape has the same number as
        // QMessageBox::Help, so a Help button cannot be chosen through this list.
        if (answer == Qt::Key_Escape || !button)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            button->click();
    }

    QTimer _timer;
    QList<int> _answers;
    // A QPointer becomes null when the box is destroyed, so a later box allocated at the same
    // address is not mistaken for the answered one.
    QPointer<QMessageBox> _answered;
};

// Finds open download dialogs through the application's top-level widgets, as proposeUpdate() is
// called without handing one back to the tests. The pointers are valid only until the dialogs are
// deleted, which cleanup() does.
QList<DialogDownloadUpdate *> downloadDialogs()
{
    QList<DialogDownloadUpdate *> dialogs;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *dialog = qobject_cast<DialogDownloadUpdate *>(widget))
            dialogs << dialog;
    }
    return dialogs;
}

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionRequest_data();
    void versionRequest();
    void notLowerThanCurrent_data();
    void notLowerThanCurrent();
    void serviceMessage_data();
    void serviceMessage();
    void answers_data();
    void answers();
    void serviceMessageShownAsText();
    void failedUpgradeReportedOnce();
    void declinedVersionNotProposedAgain();
    void proposalText();
    void proposalChoices_data();
    void proposalChoices();
    void updateEntryOpensProposal();

private:
    // Makes a checker against the fixture and waits until its answer has been handled; the
    // answerers alive meanwhile deal with its boxes.
    void check();

    std::unique_ptr<WebServiceFixture> _service;
    // Never shown; it exists so that tests can check which parent the boxes receive.
    QWidget _parent;
    // Data directory, known once initTestCase() has initialised ConfigManager. init() empties it
    // before each test.
    QString _data;
    // Optional so that its lifetime can run from init() to cleanup() rather than that of the whole
    // test object.
    std::optional<DebugCollector> _debug;
};

void TestUpdateChecker::initTestCase()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    // The settings above are written first, so they are already in place when the managers
    // initialise.
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
    _data = ConfigManager::Instance.dataLocation();
}

void TestUpdateChecker::init()
{
    _service = WebServiceFixture::start();
    QVERIFY(_service);
    // A version stored here by a declined proposal would silence the proposal in a later test.
    QSettings().remove(QStringLiteral("lastDetectedUpdate"));
    // Removes any "old" backup or upgrade log left by an earlier test, as both change what a check
    // does, then recreates the directory empty.
    QDir(_data).removeRecursively();
    QVERIFY(QDir().mkpath(_data));
    // A static member, so it would otherwise carry its value over from the previous test.
    UpdateChecker::latestVersion.clear();
    _debug.emplace();
}

void TestUpdateChecker::cleanup()
{
    _debug.reset();
    // Dialogs left open would be counted by the next test. They go before the fixture because they
    // send requests to it.
    qDeleteAll(downloadDialogs());
    _service.reset();
}

// The checker lives only for this call, while the outdated signal comes later; callers therefore
// wait for that signal after check() has returned.
void TestUpdateChecker::check()
{
    UpdateChecker checker(&_parent);
    QSignalSpy finished(&checker, &QNetworkAccessManager::finished);
    // The spy is connected after the checker's own handler: it fires once that has returned.
    const int asked = _service->requests().size();
    // Waiting runs the event loop, which delivers the reply and drives the answerers' timers. A
    // failure here returns from check() only, not from the test that called it.
    QVERIFY(finished.wait(10000));
    // Looks only at requests made since the checker was created, so the test can call check()
    // repeatedly. Exactly one request is expected each time.
    QCOMPARE(_service->requests().mid(asked), QStringList(VersionUrl));
}

void TestUpdateChecker::versionRequest_data()
{
    QTest::addColumn<QVariant>("softId");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("identifier sent")
        << QVariant("Vellumora_0.21.4_WIN_20260101_1200_1a2b3c4d-5e6f-7a8b_0c1d2e3f")
        << QByteArray("Vellumora_0.21.4_WIN_20260101_1200_1a2b3c4d-5e6f-7a8b_0c1d2e3f");
    // An invalid QVariant stands for a missing settings key; the header is then expected to be
    // present but empty.
    QTest::newRow("missing identifier sent empty") << QVariant() << QByteArray("");
}

void TestUpdateChecker::versionRequest()
{
    QFETCH(QVariant, softId);
    QFETCH(QByteArray, header);
    // Kept so the setting can be put back. That happens before the comparisons, since a failing
    // QCOMPARE leaves the function at once.
    const QVariant stored = QSettings().value(QStringLiteral("softId"));
    if (softId.isValid())
        QSettings().setValue(QStringLiteral("softId"), softId);
    else
        QSettings().remove(QStringLiteral("softId"));

    const QNetworkRequest request = UpdateChecker::versionRequest();
    QSettings().setValue(QStringLiteral("softId"), stored);
    QCOMPARE(request.url().toString(), VersionUrl);
    QCOMPARE(request.rawHeader("User-Agent"), QByteArray("Vellumora 0.21.4"));
    // rawHeader() returns an empty array for an absent header too, so only this check tells "sent
    // empty" from "not sent".
    QVERIFY(request.hasRawHeader("vellumora-soft-id"));
    QCOMPARE(request.rawHeader("vellumora-soft-id"), header);
    QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
             int(QNetworkRequest::ManualRedirectPolicy));
}

// Versions are judged part by part as numbers, the first differing part deciding: 0.20.9 is lower
// than 0.21.4 because 20 < 21, although 9 > 4.
void TestUpdateChecker::notLowerThanCurrent_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("counts");
    QTest::newRow("same") << "0.21.4" << true;
    QTest::newRow("patch above") << "0.21.5" << true;
    QTest::newRow("minor above") << "0.22.0" << true;
    QTest::newRow("major above") << "1.0.0" << true;
    // "04" reads as 4, so this equals the current version numerically although the text differs.
    QTest::newRow("leading zero") << "0.21.04" << true;
    QTest::newRow("fourth part") << "0.21.4.1" << true;
    // 1 > 0 settles it at the major part, so the unreadable remainder does not matter.
    QTest::newRow("major above, rest no numbers") << "1.y.z" << true;
    QTest::newRow("patch below") << "0.21.3" << false;
    QTest::newRow("minor below, patch above") << "0.20.9" << false;
    // Fewer than three parts never counts, even though 22 > 21.
    QTest::newRow("two parts") << "0.22" << false;
    QTest::newRow("no numbers") << "x.y.z" << false;
    QTest::newRow("empty parts") << ".." << false;
    QTest::newRow("negative major") << "-1.99.99" << false;
}

void TestUpdateChecker::notLowerThanCurrent()
{
    QFETCH(QString, version);
    QFETCH(bool, counts);
    QCOMPARE(UpdateChecker::isNotLowerThanCurrent(version), counts);
}

// The text before the first semicolon is an address to be inserted into the second part; without a
// semicolon the whole text is displayed unchanged.
void TestUpdateChecker::serviceMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first part in place of %1") << "http://vellumora.test/dl;Voir %1 pour la suite"
                                               << "Voir http://vellumora.test/dl pour la suite";
    // Follows QString::arg(), which replaces the lowest-numbered marker: %2 is filled in and %3
    // stays.
    QTest::newRow("lowest marker replaced") << "http://a.test;x %3 y %2"
                                            << "x %3 y http://a.test";
    QTest::newRow("later parts ignored") << "http://a.test;%1;z"
                                         << "http://a.test";
    QTest::newRow("empty second part") << "http://a.test;"
                                       << "";
    QTest::newRow("no marker") << "http://a.test;rien"
                               << "rien";
    QTest::newRow("no second part") << "voir http://a.test"
                                    << "voir http://a.test";
}

void TestUpdateChecker::serviceMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(UpdateChecker::serviceMessage(text), shown);
}

// "latest" is what latestVersion holds afterwards, "outdated" whether an update is proposed and
// announced, and "debugStart" the beginning of the single expected debug line, empty when there
// must be none.
void TestUpdateChecker::answers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("outdated");
    QTest::addColumn<QString>("debugStart");

    QTest::newRow("same version") << QByteArray("0.21.4") << 200 << "0.21.4" << false << "";
    QTest::newRow("same version, line break")
        << QByteArray("0.21.4\r\n") << 200 << "0.21.4" << false << "";
    QTest::newRow("newer patch") << QByteArray("0.21.5\n") << 200 << "0.21.5" << true
                                 << "New version is available : 0.21.5";
    // Not lower than 0.21.4 and not the same text, which together make it count as a new version.
    QTest::newRow("same numbers, other text") << QByteArray("0.21.04") << 200 << "0.21.04" << true
                                              << "New version is available : 0.21.04";
    // The answer is remembered even when it leads to no proposal.
    QTest::newRow("older") << QByteArray("0.21.3") << 200 << "0.21.3" << false << "";
    QTest::newRow("two parts") << QByteArray("0.22") << 200 << "0.22" << false << "";
    QTest::newRow("only the first line counts")
        << QByteArray("0.21.4\n1.0.0\n") << 200 << "0.21.4" << false << "";
    // The explicit length of 12 (6 + 1 + 5 bytes) keeps the NUL and what follows it; without it
    // the array would end at the NUL and the case would test nothing.
    QTest::newRow("text ends at a NUL byte") << QByteArray("0.22.0\0 junk", 12) << 200 << "0.22.0"
                                             << true << "New version is available : 0.22.0";
    // The body of an error reply still ends up in latestVersion, but proposes nothing.
    QTest::newRow("not found") << QByteArray("0.22.0") << 404 << "0.22.0" << false
                               << "Unable to find the last version : ";
    QTest::newRow("empty answer") << QByteArray() << 200 << "" << false
                                  << "Unable to find the last version : ";
    // The first line trims to nothing, and the version on the second line is not used in its
    // place.
    QTest::newRow("blank answer") << QByteArray(" \n0.22.0") << 200 << "" << false
                                  << "Unable to find the last version : ";
    // 5 + 4096 = 4101 bytes without a line break, just over the limit. Nothing of it is kept, so
    // latestVersion stays empty.
    QTest::newRow("overlong line")
        << QByteArray("0.22." + QByteArray(UpdateChecker::MaxAnswerLength, '1')) << 200 << ""
        << false << "The version answer is longer than 4096 bytes";
}

void TestUpdateChecker::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, latest);
    QFETCH(bool, outdated);
    QFETCH(QString, debugStart);

    _service->answer(VersionUrl, answer, status);
    // Stands in for the backup of a previous upgrade, whose removal is checked below.
    writeFile(_data + "/old/bin/vel.exe", "x");
    QSignalSpy outdatedSpy(&ConfigManager::Instance, &ConfigManager::versionIsOutdated);
    // Yes is the button labelled "La prochaine fois", so the proposal closes without storing or
    // downloading anything.
    BoxAnswerer answerer({QMessageBox::Yes});
    check();
    QElapsedTimer elapsed;
    // Started after check() returns, hence slightly late; the 900 ms bound below leaves room for
    // that.
    elapsed.start();

    QCOMPARE(UpdateChecker::latestVersion, latest);
    // The signal must not come during the check itself, only after a delay.
    QCOMPARE(outdatedSpy.count(), 0);
    // A newer version is proposed at once; the backup of the last upgrade goes.
    QCOMPARE(answerer.seen.size(), outdated ? 1 : 0);
    QCOMPARE(QFileInfo::exists(_data + "/old"), !outdated);
    if (debugStart.isEmpty()) {
        QCOMPARE(debugLines, QStringList());
    } else {
        QCOMPARE(debugLines.size(), 1);
        QVERIFY2(debugLines.first().startsWith(debugStart), qPrintable(debugLines.first()));
    }
    if (outdated) {
        QCOMPARE(answerer.seen.first().title, QStringLiteral("Nouvelle version"));
        QCOMPARE(answerer.seen.first().parent, &_parent);
        QVERIFY(answerer.seen.first().text.endsWith("Nouvelle version:" + latest));
        QVERIFY(outdatedSpy.wait(3000));
        QVERIFY2(elapsed.elapsed() >= 900, qPrintable(QString::number(elapsed.elapsed())));
        // Leaves time for a wrongly repeated signal to show up before the final count.
        QTest::qWait(100);
        QCOMPARE(outdatedSpy.count(), 1);
    } else {
        // Longer than the delay seen in the other branch, so a signal sent by mistake would have
        // arrived.
        QTest::qWait(1200);
        QCOMPARE(outdatedSpy.count(), 0);
    }
    // "La prochaine fois" stores nothing.
    QCOMPARE(QSettings().value(QStringLiteral("lastDetectedUpdate")), QVariant());
}

// An answer containing a semicolon is a message to display, not a version. Its markup must appear
// literally, and neither a proposal nor the outdated signal may follow.
void TestUpdateChecker::serviceMessageShownAsText()
{
    _service->answer(VersionUrl, "http://vellumora.test/news;<b>Voir</b> %1\n");
    QSignalSpy outdatedSpy(&ConfigManager::Instance, &ConfigManager::versionIsOutdated);
    BoxAnswerer answerer;
    check();
    QCOMPARE(answerer.seen.size(), 1);
    const SeenBox box = answerer.seen.first();
    QCOMPARE(box.title, QStringLiteral("Nouvelle version"));
    QCOMPARE(box.text, QStringLiteral("<b>Voir</b> http://vellumora.test/news"));
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QStringList("OK"));
    QCOMPARE(box.standardButtons.keys(), QList<int>{int(QMessageBox::Ok)});
    QCOMPARE(box.parent, &_parent);
    QTest::qWait(1200);
    QCOMPARE(outdatedSpy.count(), 0);
}

void TestUpdateChecker::failedUpgradeReportedOnce()
{
    _service->answer(VersionUrl, "0.22.0");
    // The presence of this log is what makes the check report a failed upgrade.
    writeFile(_data + "/vellumora_upgrade.log", "x");
    writeFile(_data + "/old/me.exe", "x");
    QSignalSpy outdatedSpy(&ConfigManager::Instance, &ConfigManager::versionIsOutdated);
    {
        // The Yes is a spare: were a proposal to follow the report, it would be answered and the
        // size check below would fail instead of the test hanging. The block ends this answerer
        // before the next one starts, so two never compete for a box.
        BoxAnswerer answerer({QMessageBox::Ok, QMessageBox::Yes});
        check();
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox box = answerer.seen.first();
        QCOMPARE(box.title, QStringLiteral("Erreur pendant la mise à jour?"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.standardButtons.keys(), QList<int>{int(QMessageBox::Ok)});
        QCOMPARE(box.format, Qt::RichText);
        QCOMPARE(box.parent, &_parent);
        QCOMPARE(box.text,
                 QStringLiteral("Si une mise à jour ne s'est pas correctement déroulée, il est "
                                "conseillé de telecharger la dernière version de Vellumora "
                                "directement sur le <a "
                                "href=\"https://service.test/downloads/latest/win\">site "
                                "officiel</a>."));
        // Deleting the log is what limits the report to one start.
        QVERIFY(!QFileInfo::exists(_data + "/vellumora_upgrade.log"));
        QVERIFY(!QFileInfo::exists(_data + "/old"));
        // Even when the report replaces the proposal, the new version is still announced.
        QVERIFY(outdatedSpy.wait(3000));
    }
    // The next start proposes the update.
    BoxAnswerer answerer({QMessageBox::Yes});
    check();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("Nouvelle version"));
    // The spy covers both checks, one signal from each.
    QTRY_COMPARE_WITH_TIMEOUT(outdatedSpy.count(), 2, 3000);
}

void TestUpdateChecker::declinedVersionNotProposedAgain()
{
    _service->answer(VersionUrl, "0.22.0");
    QSignalSpy outdatedSpy(&ConfigManager::Instance, &ConfigManager::versionIsOutdated);
    {
        // No is "Ne plus me prevenir de cette mise à jour", which stores the version as declined.
        BoxAnswerer answerer({QMessageBox::No});
        check();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(QSettings().value(QStringLiteral("lastDetectedUpdate")).toString(),
                 QStringLiteral("0.22.0"));
    }
    {
        writeFile(_data + "/old/vel.exe", "x");
        BoxAnswerer answerer;
        check();
        QCOMPARE(answerer.seen.size(), 0);
        // The entry is still added and the backup still removed.
        QVERIFY(!QFileInfo::exists(_data + "/old"));
        // The first check's delayed signal was not awaited in its own block, so the total of 2
        // covers both checks.
        QTRY_COMPARE_WITH_TIMEOUT(outdatedSpy.count(), 2, 3000);
    }
    // Only the declined version is silenced: 0.23.0 differs from the stored 0.22.0 and is proposed
    // again.
    _service->answer(VersionUrl, "0.23.0");
    BoxAnswerer answerer({QMessageBox::Yes});
    check();
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(answerer.seen.first().text.endsWith("Nouvelle version:0.23.0"));
    QTRY_COMPARE_WITH_TIMEOUT(outdatedSpy.count(), 3, 3000);
}

void TestUpdateChecker::proposalText()
{
    // The version comes from the network and is shown as text, not as markup.
    UpdateChecker::latestVersion = QStringLiteral("1.0.0<img src=\"x\">");
    BoxAnswerer answerer({QMessageBox::Yes});
    // Returns only after the box has been answered, so the record can be read straight away.
    UpdateChecker::proposeUpdate(&_parent);
    QCOMPARE(answerer.seen.size(), 1);
    const SeenBox box = answerer.seen.first();
    QCOMPARE(box.title, QStringLiteral("Nouvelle version"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.format, Qt::RichText);
    QCOMPARE(box.parent, &_parent);
    QCOMPARE(box.text, QStringLiteral("Un nouvelle version est disponnible. [<a "
                                      "href=\"https://service.test/\">?</a>]<br><br>Votre "
                                      "version: 0.21.4<br>Nouvelle version:1.0.0&lt;img "
                                      "src=&quot;x&quot;&gt;"));
    QStringList buttons(
        {"La prochaine fois", "Mettre à jour", "Ne plus me prevenir de cette mise à jour"});
    QCOMPARE(box.buttons, buttons);
    // Each choice sits on its own standard button, which decides what happens.
    const QMap<int, QString> standardButtons{
        {int(QMessageBox::Yes), QStringLiteral("La prochaine fois")},
        {int(QMessageBox::No), QStringLiteral("Ne plus me prevenir de cette mise à jour")},
        {int(QMessageBox::Cancel), QStringLiteral("Mettre à jour")},
    };
    QCOMPARE(box.standardButtons, standardButtons);
    // Enter starts the update while Escape merely postpones it, so the default and escape buttons
    // must stay different.
    QCOMPARE(box.defaultButton, QStringLiteral("Mettre à jour"));
    QCOMPARE(box.escapeButton, QStringLiteral("La prochaine fois"));
}

void TestUpdateChecker::proposalChoices_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("download");
    QTest::newRow("next time") << int(QMessageBox::Yes) << QVariant() << false;
    QTest::newRow("escape is next time") << int(Qt::Key_Escape) << QVariant() << false;
    QTest::newRow("never for this version") << int(QMessageBox::No) << QVariant("0.22.1") << false;
    // Cancel carries the update choice here, so the button's usual meaning must not be assumed
    // when changing this mapping.
    QTest::newRow("update") << int(QMessageBox::Cancel) << QVariant() << true;
}

void TestUpdateChecker::proposalChoices()
{
    QFETCH(int, answer);
    QFETCH(QVariant, stored);
    QFETCH(bool, download);
    UpdateChecker::latestVersion = QStringLiteral("0.22.1");
    BoxAnswerer answerer({answer});
    UpdateChecker::proposeUpdate(&_parent);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("lastDetectedUpdate")), stored);
    const QList<DialogDownloadUpdate *> dialogs = downloadDialogs();
    QCOMPARE(dialogs.size(), download ? 1 : 0);
    if (download) {
        QVERIFY(dialogs.first()->isVisible());
        // The dialog must leave the rest of the program usable and, having no parent, is not
        // deleted along with any window; cleanup() removes it.
        QVERIFY(!dialogs.first()->isModal());
        QCOMPARE(dialogs.first()->parentWidget(), nullptr);
        // It asks the web service at once.
        QTRY_COMPARE(_service->requests().size(), 3);
    } else {
        // Gives a request started by mistake time to reach the fixture.
        QTest::qWait(50);
        QCOMPARE(_service->requests(), QStringList());
    }
}

void TestUpdateChecker::updateEntryOpensProposal()
{
    MainWindow window;
    // Triggers the menu entry directly, without a network check or its delay.
    ConfigManager::Instance.signalVersionIsOutdated();
    QAction *entry = nullptr;
    const QList<QAction *> actions = window.menuBar()->actions();
    for (QAction *action : actions) {
        if (action->text() == QStringLiteral("Mettre à jour Vellumora"))
            entry = action;
    }
    QVERIFY(entry);
    UpdateChecker::latestVersion = QStringLiteral("0.22.0");
    // Serves only the first box. The second finds the list empty and is given Ok, which this box
    // does not have, so it is closed with Escape, meaning "La prochaine fois".
    BoxAnswerer answerer({QMessageBox::Yes});
    // Blocks until the proposal has been answered, so the box is already recorded on the next
    // line.
    entry->trigger();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().parent, &window);
    QVERIFY(answerer.seen.first().text.endsWith("Nouvelle version:0.22.0"));
    // Scripts reach the same proposal.
    QVERIFY(QMetaObject::invokeMethod(&window, "proposeUpdateDialog"));
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen.last().parent, &window);
}

// Creates the application object before the test object, which the QWidget member requires. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"

/*
 * Runs the feedback dialog against addresses routed on a WebServiceFixture, then checks the
 * requests received and the message box that followed. A typical test routes its answers, creates
 * a BoxCatcher, calls send() and waits until its QPointer to the dialog turns null. That moment
 * marks the end of the exchange: the box has been shown and closed by then, so requests and boxes
 * can be compared without further waiting. init() and cleanup() give each run its own fixture and
 * settings. The catcher has to exist before the dialog sends, because an open box would otherwise
 * wait for a user.
 */
#include "webservicefixture.h"

#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <macros/macroengine.h>
#include <online/dialogsendfeedback.h>
#include <online/webservice.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using FormItems = DialogSendFeedback::FormItems;
Q_DECLARE_METATYPE(FormItems)

namespace {

// The body is the same for each answer, so the tests can vary only status and reason. The reason
// matters: outcome() expects the error box to contain it, such as "Not Found" for status 404.
WebServiceFixture::Response answer(int status, const QByteArray &reason)
{
    WebServiceFixture::Response response;
    response.status = status;
    response.reason = reason;
    response.body = "answer";
    return response;
}

// The target is sent exactly as given, so a relative one such as "/feedbacks/thanks" reaches the
// client unresolved.
WebServiceFixture::Response redirect(int status, const QString &target)
{
    WebServiceFixture::Response response = answer(status, "Redirect");
    response.location = target.toUtf8();
    return response;
}

// application/x-www-form-urlencoded decoding as a web service does it ("+" is a space).
FormItems decodeForm(const QByteArray &text)
{
    FormItems items;
    // Splitting an empty array yields one empty piece, which would come back as a pair of empty
    // strings instead of no items.
    if (text.isEmpty())
        return items;
    for (QByteArray pair : text.split('&')) {
        // Plus signs are replaced before percent decoding. In the other order an encoded plus
        // would be lost: "1+%2B+1" first becomes "1 %2B 1" and then "1 + 1".
        pair.replace('+', ' ');
        // The first equals sign separates key and value, so later ones stay in the value. A piece
        // without one is a key with an empty value.
        const int equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Decoding comes after both splits, so an encoded "&" or "=" inside a value is never taken
        // for a delimiter.
        items.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    return items;
}

// What a message box showed, copied because the box is gone when the tests look. The pointers may
// dangle by then: the tests compare the parent's address and count the buttons, but do not use the
// objects behind them.
struct Box
{
    QString title;
    QString text;
    QWidget *parent;
    QList<QAbstractButton *> buttons;
};

// Records each modal message box that shows and closes it with its OK button.
class BoxCatcher : public QObject
{
public:
    BoxCatcher()
    {
        // Polling with a timer works even while a modal box runs its own event loop, since the
        // timer fires in that loop too.
        connect(&_timer, &QTimer::timeout, this, [this] {
            // The cast gives null for another modal widget, such as the feedback dialog itself
            // during exec(), which is therefore left alone.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The entry is taken before the click, because closing the box may free it.
            boxes.append({box->windowTitle(), box->text(), box->parentWidget(), box->buttons()});
            // Relies on the box having an OK button; button() returns null for one that is
            // missing.
            box->button(QMessageBox::Ok)->click();
        });
        _timer.start(5);
    }
    QList<Box> boxes;

private:
    // Runs as long as the catcher lives, so a box is answered within a few milliseconds anywhere
    // in the catcher's scope.
    QTimer _timer;
};

// Written without a query. Received requests carry the form as one, so the tests strip it before
// comparing addresses.
const QString FeedbackUrl = QStringLiteral("https://service.test/feedbacks/create");
const QString Thanked = QStringLiteral("Merci pour votre message.");
// A fixed identifier that init() stores in the settings, which makes the soft_id item of the form
// predictable.
const QString SoftId = QStringLiteral("Vellumora_0.21.4_LNX_20260101_1200_test-id_0123abcd");

} // namespace

// Data rows carry whole responses, and addColumn() and QFETCH pass them through QVariant, which
// needs this declaration. The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(WebServiceFixture::Response)

namespace QTest {
// Gives Qt Test a readable text for a form: the items (a, 1) and (b, 2) become "a = 1 | b = 2". Qt
// Test releases the returned array with delete[], hence qstrdup().
template <> char *toString(const FormItems &items)
{
    QStringList pairs;
    for (const QPair<QString, QString> &item : items)
        pairs << item.first + QLatin1String(" = ") + item.second;
    return qstrdup(pairs.join(QLatin1String(" | ")).toUtf8().constData());
}
} // namespace QTest

// Qt Test runs init() and cleanup() around each data row, not just around each function, so no row
// sees the requests or settings of the row before.
class TestDialogSendFeedback : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void form_data();
    void form();
    void request_data();
    void request();
    void outcome_data();
    void outcome();
    void redirects_data();
    void redirects();
    void redirectLimit_data();
    void redirectLimit();
    void boxOnlyAfterTheAnswer();
    void cancelSendsNothing();
    void hugeAnswerIsNotKept();
    void mainWindowAction();

private:
    DialogSendFeedback *send(const QString &email, const QString &message);
    // Finds the box by its object name, which form() also checks. The callers use the result
    // unchecked, so renaming the widget breaks them.
    QDialogButtonBox *buttonBox(DialogSendFeedback *dialog) const
    {
        return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    }

    std::unique_ptr<WebServiceFixture> _service;
};

void TestDialogSendFeedback::init()
{
    // Clearing has to come before softId is stored. It also drops what single tests write, such as
    // webService/baseAddress and language, so that the order of the tests does not matter.
    QSettings().clear();
    QSettings().setValue(QStringLiteral("softId"), SoftId);
    _service = WebServiceFixture::start();
    // When a check in init() fails, Qt Test skips the test function, so no test body meets a null
    // fixture.
    QVERIFY(_service);
}

void TestDialogSendFeedback::cleanup()
{
    _service.reset();
}

// Shows a new dialog, fills it and presses OK; the dialog frees itself after the answer.
DialogSendFeedback *TestDialogSendFeedback::send(const QString &email, const QString &message)
{
    auto *dialog = new DialogSendFeedback;
    dialog->show();
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(email);
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"))->setPlainText(message);
    // click() runs the connected slots before it returns, but the answer needs the event loop.
    // Callers put the pointer into a QPointer at once and wait for it to turn null.
    buttonBox(dialog)->button(QDialogButtonBox::Ok)->click();
    return dialog;
}

void TestDialogSendFeedback::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Compared for the labels alone; the rows of the other widgets leave it empty.
    QTest::addColumn<QString>("text");
    QTest::newRow("label") << "label" << QRect(20, 10, 261, 19) << "Email (facultatif):";
    QTest::newRow("lineEdit") << "lineEdit" << QRect(40, 40, 331, 21) << "";
    QTest::newRow("label_2") << "label_2" << QRect(20, 70, 261, 19) << "Message:";
    QTest::newRow("plainTextEdit") << "plainTextEdit" << QRect(40, 100, 331, 211) << "";
    QTest::newRow("buttonBox") << "buttonBox" << QRect(30, 320, 341, 32) << "";
}

void TestDialogSendFeedback::form()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // Never shown, so the sizes compared are those set during construction, before a window system
    // could change them.
    DialogSendFeedback dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogSendFeedback"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(400, 361));
    QWidget *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *box = qobject_cast<QDialogButtonBox *>(widget)) {
        QCOMPARE(box->orientation(), Qt::Horizontal);
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }
}

void TestDialogSendFeedback::request_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message");
    // A QVariant can tell "no identifier stored" (invalid) from a stored string, which a QString
    // column could not.
    QTest::addColumn<QVariant>("softId");
    QTest::newRow("both fields empty") << ""
                                       << "" << QVariant(SoftId);
    QTest::newRow("plain") << "someone@example.org"
                           << "The outline is great." << QVariant(SoftId);
    // Holds the characters that structure a form or an address. An unencoded "&" in the message,
    // for instance, would split it and add an item to the decoded list.
    QTest::newRow("form delimiters") << "a+b@example.org"
                                     << "1 + 1 = 2 & 50% of a=b;c#d?e/f [x]" << QVariant(SoftId);
    // The percent sign must itself be encoded: "%41" has to travel as "%2541", or the service
    // would read "A". The sequence "%zz" is no valid escape and has to survive as text.
    QTest::newRow("encoded-looking text") << ""
                                          << "%41%2B%26 stays %zz" << QVariant(SoftId);
    // These characters travel as percent-encoded UTF-8 bytes, "é" as %C3%A9, and decodeForm()
    // reads them back as UTF-8.
    QTest::newRow("outside ASCII")
        << "élève@exemple.fr" << QString::fromUtf8("Très bien ! Ω ≠ ∞, 中文, 😀")
        << QVariant(SoftId);
    // The line feed must arrive alone, not as the carriage return and line feed pair that browsers
    // post for a form.
    QTest::newRow("several lines") << ""
                                   << "first line\nsecond\tline\n"
                                   << QVariant(SoftId);
    QTest::newRow("no installation identifier") << ""
                                                << "hello" << QVariant();
}

void TestDialogSendFeedback::request()
{
    QFETCH(QString, email);
    QFETCH(QString, message);
    QFETCH(QVariant, softId);
    // init() has already stored an identifier, so the row without one has to remove it again.
    if (!softId.isValid())
        QSettings().remove(QStringLiteral("softId"));
    _service->route(FeedbackUrl, answer(200, "OK"));
    BoxCatcher boxes;

    QPointer<DialogSendFeedback> dialog = send(email, message);
    QTRY_VERIFY(dialog.isNull());

    const QString systemInfo = ConfigManager::Instance.systemInfo();
    // Guards the comparison below: if both sides were empty, it would pass without showing that
    // the information was sent.
    QVERIFY(!systemInfo.isEmpty());
    // The lists are compared in order, so the sequence of the items counts too. Without an
    // identifier softId.toString() is empty, yet the item itself is still expected.
    const FormItems expected = {
        {"data[Feedback][email]", email},
        {"data[Feedback][message]", message},
        {"data[Feedback][soft_id]", softId.toString()},
        {"data[Feedback][system_info]", systemInfo},
        {"data[Feedback][version]", "0.21.4"},
    };
    QCOMPARE(_service->received().size(), 1);
    const WebServiceFixture::Request request = _service->received().first();
    QCOMPARE(request.method, QByteArray("POST"));
    const QUrl url(request.url);
    QCOMPARE(url.adjusted(QUrl::RemoveQuery).toString(), FeedbackUrl);
    QCOMPARE(request.headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(decodeForm(request.body), expected);
    // The same items travel as the address's query.
    QCOMPARE(decodeForm(url.query(QUrl::FullyEncoded).toLatin1()), expected);
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestDialogSendFeedback::outcome_data()
{
    QTest::addColumn<WebServiceFixture::Response>("response");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    WebServiceFixture::Response dropped;
    // This row has no status or reason of its own. Its expected text is empty because the wording
    // then comes from the network layer, and outcome() merely asks that there is some.
    dropped.drop = true;
    QTest::newRow("answered") << answer(200, "OK") << "Merci" << Thanked;
    QTest::newRow("not found") << answer(404, "Not Found") << "Erreur"
                               << "Not Found";
    QTest::newRow("server error") << answer(500, "Internal Server Error") << "Erreur"
                                  << "Internal Server Error";
    QTest::newRow("connection cut") << dropped << "Erreur"
                                    << "";
}

void TestDialogSendFeedback::outcome()
{
    QFETCH(WebServiceFixture::Response, response);
    QFETCH(QString, title);
    QFETCH(QString, text);
    _service->route(FeedbackUrl, response);
    BoxCatcher boxes;

    QPointer<DialogSendFeedback> dialog = send(QString(), QStringLiteral("message"));
    // The plain address is saved while the dialog lives, since the QPointer is null by the time
    // the box's parent is compared. It must not be dereferenced afterwards.
    QWidget *sender = dialog;
    QTRY_VERIFY(dialog.isNull());

    QCOMPARE(boxes.boxes.size(), 1);
    const Box box = boxes.boxes.first();
    QCOMPARE(box.title, title);
    QCOMPARE(box.parent, sender);
    QCOMPARE(box.buttons.size(), 1);
    if (title == QLatin1String("Merci")) {
        QCOMPARE(box.text, text);
    } else {
        QVERIFY2(box.text.startsWith(QLatin1String("Erreur: ")), qPrintable(box.text));
        // "Erreur: " is 8 characters long, so a longer text proves that a reason follows. For the
        // cut connection contains() is true of the empty text, and this length is the real check.
        QVERIFY2(box.text.size() > 8 && box.text.contains(text), qPrintable(box.text));
        // The address is named without its query, which holds the message.
        QVERIFY2(!box.text.contains(QLatin1String("Feedback")) &&
                     !box.text.contains(QLatin1String("message")),
                 qPrintable(box.text));
    }
}

void TestDialogSendFeedback::redirects_data()
{
    QTest::addColumn<WebServiceFixture::Response>("response");
    // The lists urls and methods run in parallel: entry i of both describes the i-th request
    // expected.
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QByteArrayList>("methods");
    QTest::addColumn<QString>("text");
    const QString thanks = QStringLiteral("https://service.test/feedbacks/thanks");
    const QString mirror = QStringLiteral("https://mirror.test/feedbacks/create");
    // After 303, and after 302 in the next row, the post turns into a GET, while 307 and 308
    // repeat the method and the body.
    QTest::newRow("303 to an https page")
        << redirect(303, thanks) << QStringList{FeedbackUrl, thanks}
        << QByteArrayList{"POST", "GET"} << Thanked;
    QTest::newRow("relative target")
        << redirect(302, "/feedbacks/thanks") << QStringList{FeedbackUrl, thanks}
        << QByteArrayList{"POST", "GET"} << Thanked;
    QTest::newRow("307 posts again") << redirect(307, mirror) << QStringList{FeedbackUrl, mirror}
                                     << QByteArrayList{"POST", "POST"} << Thanked;
    QTest::newRow("308 posts again") << redirect(308, mirror) << QStringList{FeedbackUrl, mirror}
                                     << QByteArrayList{"POST", "POST"} << Thanked;
    // A refused target is never requested, so one address remains. The message names the target
    // without its query: "?a=b" is missing from the expected text.
    QTest::newRow("302 to http refused")
        << redirect(302, "http://service.test/feedbacks/thanks?a=b") << QStringList{FeedbackUrl}
        << QByteArrayList{"POST"}
        << "Erreur: redirection refusée vers http://service.test/feedbacks/thanks";
    QTest::newRow("307 to ftp refused")
        << redirect(307, "ftp://mirror.test/feedbacks/create") << QStringList{FeedbackUrl}
        << QByteArrayList{"POST"}
        << "Erreur: redirection refusée vers ftp://mirror.test/feedbacks/create";
}

void TestDialogSendFeedback::redirects()
{
    QFETCH(WebServiceFixture::Response, response);
    QFETCH(QStringList, urls);
    QFETCH(QByteArrayList, methods);
    QFETCH(QString, text);
    _service->route(FeedbackUrl, response);
    // Both https targets answer in each row, so an unexpected hop shows up in the recorded lists
    // rather than as a missing route.
    _service->route(QStringLiteral("https://service.test/feedbacks/thanks"), answer(200, "OK"));
    _service->route(QStringLiteral("https://mirror.test/feedbacks/create"), answer(200, "OK"));
    BoxCatcher boxes;

    QPointer<DialogSendFeedback> dialog = send(QStringLiteral("me@example.org"), "a & b");
    QTRY_VERIFY(dialog.isNull());

    QStringList seenUrls;
    QByteArrayList seenMethods;
    for (const WebServiceFixture::Request &request : _service->received()) {
        seenUrls << QUrl(request.url).adjusted(QUrl::RemoveQuery).toString();
        seenMethods << request.method;
        // A repeated post carries the whole form again.
        if (request.method == "POST")
            QCOMPARE(request.body, _service->received().first().body);
    }
    QCOMPARE(seenUrls, urls);
    QCOMPARE(seenMethods, methods);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, text);
    QCOMPARE(boxes.boxes.first().title, QLatin1String(text == Thanked ? "Merci" : "Erreur"));
}

void TestDialogSendFeedback::redirectLimit_data()
{
    QTest::addColumn<int>("redirects");
    QTest::addColumn<QString>("text");
    QTest::newRow("at the limit") << WebService::MaxRedirects << Thanked;
    // The 10 in the message is written out and has to be changed together with MaxRedirects.
    QTest::newRow("one more") << WebService::MaxRedirects + 1 << "Erreur: plus de 10 redirections";
}

void TestDialogSendFeedback::redirectLimit()
{
    QFETCH(int, redirects);
    QFETCH(QString, text);
    auto hop = [](int n) { return QStringLiteral("https://service.test/hop/%1").arg(n); };
    // The feedback address is itself the first redirect, so the loop adds one less. With redirects
    // = 3 the chain is feedback, hop/1, hop/2, hop/3, and hop/3 answers.
    _service->route(FeedbackUrl, redirect(307, hop(1)));
    for (int n = 1; n < redirects; ++n)
        _service->route(hop(n), redirect(307, hop(n + 1)));
    _service->route(hop(redirects), answer(200, "OK"));
    BoxCatcher boxes;

    QPointer<DialogSendFeedback> dialog = send(QString(), QStringLiteral("hops"));
    QTRY_VERIFY(dialog.isNull());

    // The first post plus the redirects followed. With a limit of 10 both rows give 11 requests:
    // the eleventh redirect is received but its target is not asked for.
    QCOMPARE(_service->received().size(), qMin(redirects, WebService::MaxRedirects) + 1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, text);
}

void TestDialogSendFeedback::boxOnlyAfterTheAnswer()
{
    WebServiceFixture::Response held;
    held.hold = true;
    _service->route(FeedbackUrl, held);
    BoxCatcher boxes;

    // The modal run ends at OK, before the service has answered.
    QPointer<DialogSendFeedback> dialog = new DialogSendFeedback;
    // Queued before exec(), which blocks until the dialog closes; the timer then fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, dialog, [this, dialog] {
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"))
            ->setPlainText(QStringLiteral("waiting"));
        buttonBox(dialog)->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QTRY_COMPARE(_service->received().size(), 1);

    // Gives the catcher, which looks every 5 ms, about ten chances to see a box that comes too
    // early.
    QTest::qWait(50);
    // The accepted dialog has to outlive its modal run, hidden, until the answer arrives.
    QVERIFY(!dialog.isNull());
    QVERIFY(!dialog->isVisible());
    QVERIFY(boxes.boxes.isEmpty());

    _service->release();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Merci"));
}

void TestDialogSendFeedback::cancelSendsNothing()
{
    _service->route(FeedbackUrl, answer(200, "OK"));
    _service->route(QStringLiteral("https://service.test/probe"), answer(200, "OK"));
    BoxCatcher boxes;

    QPointer<DialogSendFeedback> dialog = new DialogSendFeedback;
    dialog->show();
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"))
        ->setPlainText(QStringLiteral("never sent"));
    buttonBox(dialog)->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));

    // A request of our own marks the moment by which a post would have arrived.
    QNetworkAccessManager manager;
    QNetworkReply *probe = manager.get(QNetworkRequest(QUrl("https://service.test/probe")));
    QTRY_VERIFY(probe->isFinished());
    QCOMPARE(probe->error(), QNetworkReply::NoError);
    // The one request is the probe itself; a post from the cancelled dialog would make it two.
    QCOMPARE(_service->received().size(), 1);
    QCOMPARE(_service->received().first().url, QStringLiteral("https://service.test/probe"));
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!dialog.isNull()); // freed only with its parent
    delete dialog;
}

// The resident memory of this process in KiB, or -1 where the system does not tell it.
static qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmRSS:   5120 kB" mid(6) drops the label, trimmed() the blanks, and the first
        // piece gives 5120.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void TestDialogSendFeedback::hugeAnswerIsNotKept()
{
    if (residentKiB() < 0)
        QSKIP("the resident memory cannot be read here");
    // A plain local server that streams an answer far longer than any page, in pieces.
    QTcpServer server;
    // Port 0 lets the system pick a free port, which the base address below then names.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QSettings().setValue(QStringLiteral("webService/baseAddress"),
                         QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    // The first factor is widened so that the whole product is computed in 64 bits.
    const qint64 total = qint64(256) * 1024 * 1024;
    QPointer<QTcpSocket> peer;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        // The header goes out without waiting for the request to be read; this server has one
        // answer for whatever comes.
        peer = server.nextPendingConnection();
        peer->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(total) +
                    "\r\nConnection: close\r\n\r\n");
    });
    BoxCatcher boxes;

    QPointer<DialogSendFeedback> dialog = send(QString(), QStringLiteral("big answer"));
    QTRY_VERIFY(peer);
    // Measured once the connection stands, so the cost of the dialog and the sockets is not
    // counted as growth.
    const qint64 before = residentKiB();
    const QByteArray chunk(1024 * 1024, 'x');
    qint64 sent = 0;
    qint64 highest = before;
    while (sent < total && peer) {
        // The server shares this process, so its own unsent data counts as resident memory. A new
        // piece is added below 4 MiB pending, which keeps the buffer under 5 MiB.
        if (peer->bytesToWrite() < 4 * chunk.size()) {
            peer->write(chunk);
            sent += chunk.size();
        }
        // Client and server both live on this thread, so nothing moves unless the loop processes
        // events itself.
        QCoreApplication::processEvents();
        // The peak is kept, because memory freed before the end would hide an answer that had been
        // held whole.
        highest = qMax(highest, residentKiB());
    }
    QCOMPARE(sent, total);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Merci"));
    // Kept whole, the answer alone would take 256 MiB.
    QVERIFY2(highest - before < 64 * 1024,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(highest - before)));
}

void TestDialogSendFeedback::mainWindowAction()
{
    // The interface's source texts are French: the French catalogue shows them unchanged.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    // The settings above are stored first, so that they are in place when the managers start and
    // the window is built.
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
    MainWindow window;
    QAction *action = window.findChild<QAction *>(QStringLiteral("actionSendFeedback"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Envoyer votre avis"));

    // Each use runs a new dialog of the window modally; a cancelled one stays with the window.
    for (int use = 1; use <= 2; ++use) {
        QPointer<DialogSendFeedback> shown;
        bool modal = false;
        // Queued before trigger(), which does not return while the dialog runs modally. The lambda
        // fires in that inner loop and cancels the dialog, which lets trigger() return.
        QTimer::singleShot(0, &window, [&] {
            shown = qobject_cast<DialogSendFeedback *>(QApplication::activeModalWidget());
            modal = shown && shown->isModal();
            if (shown)
                buttonBox(shown)->button(QDialogButtonBox::Cancel)->click();
        });
        action->trigger();
        QVERIFY(shown);
        QVERIFY(modal);
        QCOMPARE(shown->parentWidget(), &window);
        // One dialog after the first use and two after the second, as a cancelled one remains a
        // child of the window.
        QCOMPARE(window.findChildren<DialogSendFeedback *>().size(), use);
    }
    QCOMPARE(_service->received().size(), 0);
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestDialogSendFeedback)
#include "tst_dialogsendfeedback.moc"

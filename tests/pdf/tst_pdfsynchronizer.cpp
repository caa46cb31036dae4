/*
 * Runs PdfSynchronizer, the worker thread that turns a source line into a page and a box in the
 * PDF, on documents compiled by initTestCase. The tests share one open scanner and one Receiver,
 * so those that look at answers clear the list first and then make a worker of their own. Answers
 * are counted and told apart by their page, and they are read only after the event loop has had
 * time to run. The last tests check that the thread ends after stop() and that pause() returns
 * once it has ended.
 */
#include <pdf/pdfsynchronizer.h>
#include <pdf/synctexscanner.h>

#include "latexfixture.h"

#include <QtTest>

#include <memory>

// Records the answers of the worker.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Pages count from 0; the rectangle is in the page's own points, the same measure as wordBox.
    // Answers are appended and not overwritten, so that a test can also see one too many.
    QList<QPair<int, QRectF>> answers;

public slots:
    // request() names this slot in a string, so a rename here must be made there as well; the
    // compiler does not notice a mismatch.
    void onSyncReady(int page, QRectF rect) { answers.append({page, rect}); }
};

// A worker of its own for each test, always stopped and waited for.
struct Worker
{
    PdfSynchronizer thread;
    ~Worker()
    {
        // The order matters: wait() without stop() would block for as long as the thread runs, and
        // Qt aborts the program when a running QThread is destroyed. As this is a destructor, it
        // also runs when a failed check leaves the test early.
        thread.stop();
        thread.wait();
    }
};

class TestPdfSynchronizer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answersSourceLine_data();
    void answersSourceLine();
    void unknownFileOrLineGivesNoAnswer_data();
    void unknownFileOrLineGivesNoAnswer();
    void burstGivesOneAnswer();
    void withdrawnRequestGivesNone();
    void pauseKeepsRequestOfAnotherScanner();
    void stopIdleEnds();
    void stopWhileBusyEnds();
    void pauseAfterStopReturns();

private:
    void request(PdfSynchronizer &thread, const QString &file, int line, SyncTexScanner *scanner);

    QTemporaryDir _folder;
    QString _tex;
    // Declared after the folder, so the scanner is closed before the folder is deleted.
    std::unique_ptr<SyncTexScanner> _scanner;
    Receiver _receiver;
};

// The sources must all be in the folder before the compile, since doc.tex draws on the others.
// When a check fails here, Qt Test runs none of the tests.
void TestPdfSynchronizer::initTestCase()
{
    QVERIFY(_folder.isValid());
    QVERIFY(copyFixture(QStringLiteral("doc.tex"), _folder.path()));
    QVERIFY(copyFixture(QStringLiteral("sub.tex"), _folder.path()));
    QVERIFY(copyFixture(QStringLiteral("defs.tex"), _folder.path()));
    QVERIFY(compileFixture(_folder.path(), QStringLiteral("doc.tex")));
    _tex = _folder.filePath(QStringLiteral("doc.tex"));
    // The scanner is opened by the path without any suffix, not by the name of the SyncTeX file.
    _scanner = SyncTexScanner::open(_folder.filePath(QStringLiteral("doc")));
    QVERIFY(_scanner);
}

void TestPdfSynchronizer::request(PdfSynchronizer &thread, const QString &file, int line,
                                  SyncTexScanner *scanner)
{
    thread.requestSync(file, line, scanner, &_receiver, QStringLiteral("onSyncReady"));
}

void TestPdfSynchronizer::answersSourceLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");

    QTest::newRow("first page") << "doc.tex" << 6 << 0 << "Alphaword";
    QTest::newRow("second page") << "doc.tex" << 10 << 1 << "Bravoword";
    QTest::newRow("last page") << "doc.tex" << 14 << 2 << "Charlieword";
    // The compiler records inputs with "./" parts; the name given here has none.
    QTest::newRow("included file") << "sub.tex" << 1 << 1 << "Deltaword";
}

void TestPdfSynchronizer::answersSourceLine()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, page);
    QFETCH(QString, word);
    _receiver.answers.clear();
    Worker worker;
    worker.thread.start();
    request(worker.thread, _folder.filePath(file), line, _scanner.get());
    // Polls while running the event loop, until the answer is there or the macro's time is over.
    QTRY_COMPARE(_receiver.answers.size(), 1);
    QCOMPARE(_receiver.answers.first().first, page);
    const QRectF rect = _receiver.answers.first().second;
    const QRectF word_ = wordBox(_folder.filePath(QStringLiteral("doc.pdf")), page, word);
    // An empty box would have a meaningless centre, so a word that was not found must fail here
    // and not in the comparison below.
    QVERIFY(!word_.isEmpty());
    // The answer is the line's box: it holds the word and is about one line high.
    QVERIFY2(rect.adjusted(-1, -1, 1, 1).contains(word_.center()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(rect.width())
                            .arg(rect.height())));
    // In points; an upper limit is needed because a box as large as the page would hold the word
    // as well.
    QVERIFY(rect.height() > 5 && rect.height() < 20);
}

void TestPdfSynchronizer::unknownFileOrLineGivesNoAnswer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");

    QTest::newRow("file not among the inputs") << "doc.log" << 6;
    QTest::newRow("file that does not exist") << "missing.tex" << 6;
    // The library answers a line past the end with the nearest one; a file that typesets
    // nothing has no box at all.
    QTest::newRow("file without a box") << "defs.tex" << 2;
}

void TestPdfSynchronizer::unknownFileOrLineGivesNoAnswer()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    _receiver.answers.clear();
    Worker worker;
    worker.thread.start();
    request(worker.thread, _folder.filePath(file), line, _scanner.get());
    // That no answer comes can only be seen by giving it time to arrive.
    QTest::qWait(200);
    QCOMPARE(_receiver.answers.size(), 0);
    // The worker goes on: a later request is answered, and alone.
    request(worker.thread, _tex, 14, _scanner.get());
    QTRY_COMPARE(_receiver.answers.size(), 1);
    QCOMPARE(_receiver.answers.first().first, 2);
    QTest::qWait(100);
    QCOMPARE(_receiver.answers.size(), 1);
}

void TestPdfSynchronizer::burstGivesOneAnswer()
{
    _receiver.answers.clear();
    Worker worker;
    for (int i = 0; i < 9; ++i)
        request(worker.thread, _tex, i % 2 ? 6 : 10, _scanner.get());
    request(worker.thread, _tex, 14, _scanner.get());
    worker.thread.start();
    QTRY_COMPARE(_receiver.answers.size(), 1);
    QTest::qWait(200);
    QCOMPARE(_receiver.answers.size(), 1);
    QCOMPARE(_receiver.answers.first().first, 2);
}

void TestPdfSynchronizer::withdrawnRequestGivesNone()
{
    _receiver.answers.clear();
    Worker worker;
    request(worker.thread, _tex, 6, _scanner.get());
    // Pausing for a scanner drops the waiting request that uses it. This happens before start(),
    // so the worker cannot have taken the request already, and resume() must follow or the later
    // request would be held.
    worker.thread.pause(_scanner.get());
    worker.thread.resume();
    worker.thread.start();
    QTest::qWait(200);
    QCOMPARE(_receiver.answers.size(), 0);
    // The worker is alive: the next request is the first to be answered.
    request(worker.thread, _tex, 14, _scanner.get());
    QTRY_COMPARE(_receiver.answers.size(), 1);
    QCOMPARE(_receiver.answers.first().first, 2);
}

void TestPdfSynchronizer::pauseKeepsRequestOfAnotherScanner()
{
    _receiver.answers.clear();
    // A second scanner on the same files: only its identity differs from the shared one. It is
    // declared before the worker and so outlives the thread.
    std::unique_ptr<SyncTexScanner> other = SyncTexScanner::open(_folder.filePath("doc"));
    QVERIFY(other);
    Worker worker;
    worker.thread.start();
    worker.thread.pause(other.get());
    request(worker.thread, _tex, 6, _scanner.get());
    QTest::qWait(100);
    QCOMPARE(_receiver.answers.size(), 0); // held while paused
    worker.thread.resume();
    QTRY_COMPARE(_receiver.answers.size(), 1);
    QCOMPARE(_receiver.answers.first().first, 0);
}

void TestPdfSynchronizer::stopIdleEnds()
{
    PdfSynchronizer thread;
    thread.start();
    QTRY_VERIFY(thread.isRunning());
    // Gives the thread time to reach its idle wait, from which stop() has to wake it.
    QTest::qWait(50);
    thread.stop();
    QVERIFY(thread.wait(10000));
}

void TestPdfSynchronizer::stopWhileBusyEnds()
{
    // Stops land before, during and after the query; each must end the thread.
    for (int round = 0; round < 40; ++round) {
        PdfSynchronizer thread;
        thread.start();
        request(thread, _tex, 10, _scanner.get());
        if (round % 4)
            QThread::usleep(50 * round);
        thread.stop();
        QVERIFY2(thread.wait(10000), qPrintable(QString::number(round)));
        // Also when the worker ended in the middle of a round, a view freeing its scanner at
        // exit is not held up.
        thread.pause(_scanner.get());
        thread.resume();
    }
}

void TestPdfSynchronizer::pauseAfterStopReturns()
{
    PdfSynchronizer thread;
    thread.start();
    request(thread, _tex, 10, _scanner.get());
    thread.stop();
    QVERIFY(thread.wait(10000));
    QElapsedTimer timer;
    timer.start();
    // The thread has ended and can no longer react to the pause, so the call must return without
    // waiting for it; the timer would show a wait that only a timeout ends.
    thread.pause(_scanner.get());
    thread.resume();
    QVERIFY(timer.elapsed() < 1000);
}

QTEST_MAIN(TestPdfSynchronizer)
#include "tst_pdfsynchronizer.moc"

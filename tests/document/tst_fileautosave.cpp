/*
 * Exercises the autosave copy that File keeps beside a modified document, with real files and real
 * timers. init() gives each test a fresh folder and a short interval in QSettings; the test writes
 * its files, opens the document and types. Typing sets the modified flag, which Document passes on
 * to the File, and the copy appears while the event loop runs, so the tests wait for it with the
 * QTRY macros or with qWait() where no copy may appear. Recovery starts from a copy written before
 * open(), with AskingDocument answering the question. The last test drives the real message box
 * instead.
 */
#include "tst_file_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// In milliseconds, both as the setting given to File and as the unit of the waits: 3 * Interval
// waits 300 ms, long enough for a running timer to fire.
const int Interval = 100;

// A document whose recovery question records what it was asked.
struct AskingDocument : Document
{
    explicit AskingDocument(bool loadAutosave = false)
    {
        // The function keeps a pointer to this object, so an AskingDocument has to stay where it
        // was built and must not be moved.
        file()->setRecoveryQuestion([this, loadAutosave](const QString &name) {
            questions << name;
            return loadAutosave;
        });
    }
    // Gets one entry for each call, so an empty list shows that nothing was asked, and two entries
    // would show a repeated question.
    QStringList questions;
};

// The modal dialog on screen, once it is shown.
QMessageBox *shownMessageBox()
{
    // Null both when no modal widget is open and when the open one is not a message box.
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

} // namespace

class TestFileAutosave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void autosaveFilename();
    void autosavesWhileModified();
    void saveAsRemovesTheFormerCopy();
    void firstShotAfterTheInterval();
    void unmodifiedDocumentWritesNoCopy();
    void durationReadAtEachChangeOfTheFlag();
    void autosaveUsesTheDocumentCodec();
    void copyKeepsWhatTheCodecCannotHold();
    void plantedLinkIsNotFollowed();
    void failedWriteIsRetried();
    void unnamedDocumentHasNoAutosave();
    void closingDeletesTheCopy();
    void recovery_data();
    void recovery();
    void recoveryAskedOnceWhenReadTwice();
    void recoveryKeepsTheDocumentEncoding_data();
    void recoveryKeepsTheDocumentEncoding();
    void autosaveContinuesAfterRecovery();
    void noQuestionWithoutCopy();
    void recoveryQuestionBox_data();
    void recoveryQuestionBox();

private:
    std::unique_ptr<QTemporaryDir> _dir;
    QString _name;
    // Spelled out in init() instead of being taken from File::autosaveFilename(), so a change of
    // the naming scheme makes the tests fail.
    QString _autosave;
};

void TestFileAutosave::init()
{
    // Replacing the pointer destroys the former folder with its contents, so a copy left by one
    // test cannot raise a recovery question in the next.
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _name = _dir->path() + "/thesis.tex";
    _autosave = _dir->path() + "/~thesis.tex_autosave";
    // Written before each test, because some tests store another duration or remove the key.
    QSettings().setValue("autoSaveDuration", Interval);
}

void TestFileAutosave::autosaveFilename()
{
    // The mark goes before the base name and the suffix after the extension, while the folder
    // stays the same.
    QCOMPARE(File::autosaveFilename("/d/thesis.tex"), QString("/d/~thesis.tex_autosave"));
    QCOMPARE(File::autosaveFilename("/d/notes"), QString("/d/~notes_autosave"));
}

void TestFileAutosave::autosavesWhileModified()
{
    writeBytes(_name, "disk\n");
    // Qt reports the rights of a file's owner under both the Owner and the User flags when that
    // owner runs the test, so the comparison with the copy's permissions needs both.
    const QFile::Permissions privateFile =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QVERIFY(QFile::setPermissions(_name, privateFile));
    AskingDocument document;
    QVERIFY(document.file()->open(_name));

    document.append(" one");
    // The line end at the end of the file is not part of the loaded text, so "disk\n" plus " one"
    // gives "disk one" and not two lines.
    QTRY_COMPARE(readBytes(_autosave), QByteArray("disk one"));
    QCOMPARE(QFileInfo(_autosave).permissions(), privateFile);
    // Each shot rewrites the copy with the current text.
    document.append(" two");
    QTRY_COMPARE(readBytes(_autosave), QByteArray("disk one two"));
    QCOMPARE(readBytes(_name), QByteArray("disk\n"));

    QVERIFY(document.file()->save(false));
    // Checked without returning to the event loop, so the removal has to happen inside save()
    // itself.
    QVERIFY(!QFileInfo::exists(_autosave));
    QCOMPARE(readBytes(_name), QByteArray("disk one two"));
    // The save stopped the timer: no copy of the unmodified text appears.
    QTest::qWait(3 * Interval);
    QVERIFY(!QFileInfo::exists(_autosave));
}

void TestFileAutosave::saveAsRemovesTheFormerCopy()
{
    writeBytes(_name, "disk");
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    document.append("!");
    QTRY_VERIFY(QFileInfo::exists(_autosave));

    const QString other = _dir->path() + "/copy.tex";
    QVERIFY(document.file()->save(other, false));
    QVERIFY(!QFileInfo::exists(_autosave));
    // The document is unmodified after the save, so the new name starts without a copy.
    QVERIFY(!QFileInfo::exists(File::autosaveFilename(other)));
    QCOMPARE(readBytes(_name), QByteArray("disk"));
    QCOMPARE(readBytes(other), QByteArray("disk!"));
}

void TestFileAutosave::firstShotAfterTheInterval()
{
    // Eight times the 50 ms step of the loop below. If each keystroke restarted the timer, it
    // would not get to fire, and the loop would run to its limit of 8000 ms.
    const int interval = 400;
    QSettings().setValue("autoSaveDuration", interval);
    writeBytes(_name, "disk");
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    // Started before the first change, so the measured time cannot be shorter than the timer's own
    // run. With 400 ms and the 5% allowance, the check at the end asks for at least 380 ms.
    QElapsedTimer elapsed;
    elapsed.start();
    // Typing on in an already modified document, or setting the flag it already has, leaves the
    // running timer alone.
    while (!QFileInfo::exists(_autosave) && elapsed.elapsed() < 20 * interval) {
        document.append("x");
        document.file()->setModified(true);
        QTest::qWait(interval / 8);
    }
    QVERIFY2(QFileInfo::exists(_autosave), qPrintable(QString::number(elapsed.elapsed())));
    // A coarse timer may fire up to 5% early.
    QVERIFY2(elapsed.elapsed() >= interval * 95 / 100,
             qPrintable(QString::number(elapsed.elapsed())));
}

void TestFileAutosave::unmodifiedDocumentWritesNoCopy()
{
    writeBytes(_name, "disk");
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    document.append("!");
    QTRY_COMPARE(readBytes(_autosave), QByteArray("disk!"));

    // Undoing back to the saved text clears the flag; the shots then leave the old copy alone.
    document.editor->undo();
    // The undo returns QTextDocument to its clean state, and the link in Document carries the
    // cleared flag to the File.
    QCOMPARE(document.file()->isModified(), false);
    QCOMPARE(document.editor->toPlainText(), QString("disk"));
    QTest::qWait(3 * Interval);
    QCOMPARE(readBytes(_autosave), QByteArray("disk!"));
    // A save then writes the text on screen, not the one of the last shot.
    QVERIFY(document.file()->save(false));
    QCOMPARE(readBytes(_name), QByteArray("disk"));
    QVERIFY(!QFileInfo::exists(_autosave));
}

void TestFileAutosave::durationReadAtEachChangeOfTheFlag()
{
    writeBytes(_name, "disk");
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    document.append("!");
    QTRY_VERIFY(QFileInfo::exists(_autosave));
    // Clears the flag, so that the next append() is a change of the flag and makes File read the
    // setting again.
    QVERIFY(document.file()->save(false));

    // A longer duration applies from the next change of the flag; so does the default.
    for (const QVariant &duration : {QVariant(60000), QVariant()}) {
        // The invalid QVariant stands for a missing key, where File has to use its own default.
        if (duration.isValid())
            QSettings().setValue("autoSaveDuration", duration);
        else
            QSettings().remove("autoSaveDuration");
        document.append("?");
        QCOMPARE(document.file()->isModified(), true);
        // Waits 400 ms: a timer still using the former 100 ms would have written the copy by then.
        QTest::qWait(4 * Interval);
        QVERIFY(!QFileInfo::exists(_autosave));
        QVERIFY(document.file()->save(false));
    }
}

void TestFileAutosave::autosaveUsesTheDocumentCodec()
{
    writeBytes(_name, "%!TEX encoding = Windows-1252\n\x80");
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    document.append(QString::fromUtf8("é"));
    // In Windows-1252 the euro sign is the byte 80 and é the byte e9. A copy in UTF-8 would hold
    // c3 a9 for the é.
    QTRY_COMPARE(readBytes(_autosave), QByteArray("%!TEX encoding = Windows-1252\n\x80\xe9"));
}

void TestFileAutosave::copyKeepsWhatTheCodecCannotHold()
{
    // Latin-1 has no euro sign: the copy is UTF-8 with a byte order mark, and comes back whole.
    writeBytes(_name, "%!TEX encoding = ISO-8859-1\ncaf\xe9");
    {
        AskingDocument document;
        QVERIFY(document.file()->open(_name));
        document.append(QString::fromUtf8(" 5 € αβ"));
        QTRY_VERIFY(QFileInfo::exists(_autosave));
        QCOMPARE(readBytes(_autosave),
                 QByteArray("\xef\xbb\xbf%!TEX encoding = ISO-8859-1\ncaf\xc3\xa9 5 \xe2\x82\xac "
                            "\xce\xb1\xce\xb2"));
        // Destroying the document deletes its copy. The bytes are therefore kept under another
        // name and put back after the block, which leaves the folder as an interrupted session
        // would.
        QVERIFY(QFile::copy(_autosave, _autosave + ".kept"));
    }
    QVERIFY(QFile::rename(_autosave + ".kept", _autosave));
    AskingDocument recovering(true);
    QVERIFY(recovering.file()->open(_name));
    QCOMPARE(recovering.editor->toPlainText(),
             QString::fromUtf8("%!TEX encoding = ISO-8859-1\ncafé 5 € αβ"));
}

void TestFileAutosave::plantedLinkIsNotFollowed()
{
    const QString victim = _dir->path() + "/victim.txt";
    writeBytes(victim, "precious");
    writeBytes(_name, "disk");
    // The first argument is the target: the copy's name becomes a link that points to the victim.
    QVERIFY(QFile::link(victim, _autosave));
    AskingDocument document(false);
    QVERIFY(document.file()->open(_name));
    document.append(" typed");
    QTRY_COMPARE(readBytes(_autosave), QByteArray("disk typed"));
    // Reading through a link would give the same bytes as a real copy, so this check is needed to
    // show that the link was replaced by a file.
    QVERIFY(!QFileInfo(_autosave).isSymLink());
    QCOMPARE(readBytes(victim), QByteArray("precious"));
}

void TestFileAutosave::failedWriteIsRetried()
{
    writeBytes(_name, "disk");
    // A folder under the copy's name makes the write fail even for a privileged user, whom
    // permission bits would not stop.
    QVERIFY(QDir().mkdir(_autosave));
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    document.append("!");
    QTest::qWait(2 * Interval);
    QVERIFY(QFileInfo(_autosave).isDir());
    QVERIFY(QDir().rmdir(_autosave));
    // Nothing is typed after the folder is gone, so the copy can come only from a timer that kept
    // running after the failure.
    QTRY_COMPARE(readBytes(_autosave), QByteArray("disk!"));
}

void TestFileAutosave::unnamedDocumentHasNoAutosave()
{
    const QString current = QDir::currentPath();
    // A name without a folder is resolved against the current folder, so a stray copy of the
    // unnamed document would land here, where the listing below finds it.
    QVERIFY(QDir::setCurrent(_dir->path()));
    // A copy that an unnamed document might take for its own.
    writeBytes(_dir->path() + "/~_autosave", "someone else's");
    {
        AskingDocument document;
        document.append("unsaved text");
        QCOMPARE(document.file()->isModified(), true);
        QTest::qWait(3 * Interval);
        document.file()->removeAutosaveFile();
    }
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"~_autosave"});
    QCOMPARE(readBytes(_dir->path() + "/~_autosave"), QByteArray("someone else's"));
    // The next init() deletes the temporary folder, so the process must have left it by then.
    QDir::setCurrent(current);
}

void TestFileAutosave::closingDeletesTheCopy()
{
    writeBytes(_name, "disk");
    AskingDocument document;
    QVERIFY(document.file()->open(_name));
    document.append("!");
    QTRY_VERIFY(QFileInfo::exists(_autosave));
    // From here on document.file() must not be called, since it goes through the editor that is
    // destroyed here.
    document.editor.reset();
    QVERIFY(!QFileInfo::exists(_autosave));
    QCOMPARE(readBytes(_name), QByteArray("disk"));
}

void TestFileAutosave::recovery_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("text");
    QTest::newRow("load the autosave") << true << "recovered";
    QTest::newRow("ignore") << false << "disk";
}

void TestFileAutosave::recovery()
{
    QFETCH(bool, load);
    QFETCH(QString, text);
    writeBytes(_name, "disk\n");
    writeBytes(_autosave, "recovered\n");
    AskingDocument document(load);
    // Attached before open(), because the signals of interest are sent while the file is being
    // loaded.
    QSignalSpy modified(document.file(), &File::modified);

    QVERIFY(document.file()->open(_name));
    QCOMPARE(document.questions, QStringList{"thesis.tex"});
    QCOMPARE(document.editor->toPlainText(), text);
    QCOMPARE(document.file()->getFilename(), _name);
    // A loaded copy differs from the file on disk, so the document counts as modified; after
    // "Ignore" it matches the file and does not.
    QCOMPARE(document.file()->isModified(), load);
    QCOMPARE(document.editor->document()->isModified(), load);
    // Replacing the editor's text may pass through a modified state; what counts is the last.
    if (load)
        QVERIFY(!modified.isEmpty());
    if (!modified.isEmpty())
        QCOMPARE(modified.last().first().toBool(), load);
    // Both files stay as they are until the document is saved.
    QCOMPARE(readBytes(_name), QByteArray("disk\n"));
    QCOMPARE(readBytes(_autosave), QByteArray("recovered\n"));

    QVERIFY(document.file()->save(false));
    QVERIFY(!QFileInfo::exists(_autosave));
    // The final line end was dropped on loading, so the save writes "recovered" or "disk" without
    // it.
    QCOMPARE(readBytes(_name), text.toUtf8());
}

void TestFileAutosave::recoveryAskedOnceWhenReadTwice()
{
    writeBytes(_name, "%!TEX encoding = Windows-1252\ndisk");
    // The directive naming the codec is itself part of the text, so the question must come once,
    // however often the file is read to apply it. The byte 80 shows as a euro sign only if the
    // copy is decoded as Windows-1252.
    writeBytes(_autosave, "%!TEX encoding = Windows-1252\n\x80");
    AskingDocument document(true);
    QVERIFY(document.file()->open(_name));
    QCOMPARE(document.questions.size(), 1);
    QCOMPARE(document.editor->toPlainText(), QString::fromUtf8("%!TEX encoding = Windows-1252\n€"));
    QCOMPARE(document.file()->getCodec(), QString("windows-1252"));
}

void TestFileAutosave::recoveryKeepsTheDocumentEncoding_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QString>("codec");
    // What the save writes; empty when the save is refused.
    QTest::addColumn<QByteArray>("saved");
    // Held as QByteArray, like the mark below, so that the rows can join them to literals with the
    // plus operator.
    const QByteArray latin = "%!TEX encoding = ISO-8859-1\n";
    const QByteArray mark = "\xef\xbb\xbf";
    // The copy of a text that Latin-1 cannot hold is in UTF-8 with a byte order mark.
    QTest::newRow("euro sign in a Latin-1 document")
        << latin + "caf\xe9" << mark + latin + "caf\xc3\xa9 5 \xe2\x82\xac"
        << "ISO-8859-1" << QByteArray();
    QTest::newRow("Latin-1 copy") << latin + "caf\xe9" << latin + "caf\xe9 typed"
                                  << "ISO-8859-1" << latin + "caf\xe9 typed";
    QTest::newRow("UTF-8 document with a byte order mark")
        << mark + "caf\xc3\xa9" << mark + "caf\xc3\xa9!"
        << "UTF-8" << mark + "caf\xc3\xa9!";
    // The mark belongs to the copy alone. The copy starts with ef bb bf, but the save has to write
    // the text without it, as the document had none.
    QTest::newRow("UTF-8 document without a byte order mark")
        << QByteArray("caf\xc3\xa9") << mark + "caf\xc3\xa9!"
        << "UTF-8" << QByteArray("caf\xc3\xa9!");
}

void TestFileAutosave::recoveryKeepsTheDocumentEncoding()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, copy);
    QFETCH(QString, codec);
    QFETCH(QByteArray, saved);
    writeBytes(_name, onDisk);
    writeBytes(_autosave, copy);
    AskingDocument document(true);
    File *file = document.file();
    QVERIFY(file->open(_name));
    QCOMPARE(file->getCodec(), codec);
    QCOMPARE(file->isModified(), true);

    // An empty expected result doubles as the sign that save() must return false.
    QCOMPARE(file->save(false), !saved.isEmpty());
    if (saved.isEmpty()) {
        // Refused with the message of any save that the encoding cannot hold; nothing is lost.
        QCOMPARE(file->errorString(),
                 QString("Certains caractères du texte ne peuvent pas être écrits avec l'encodage "
                         "ISO-8859-1 ; enregistrez le document en UTF-8 pour les garder."));
        QCOMPARE(readBytes(_name), onDisk);
        QCOMPARE(readBytes(_autosave), copy);
        QCOMPARE(file->isModified(), true);
    } else {
        QCOMPARE(readBytes(_name), saved);
        QVERIFY(!QFileInfo::exists(_autosave));
    }
}

void TestFileAutosave::autosaveContinuesAfterRecovery()
{
    writeBytes(_name, "disk");
    writeBytes(_autosave, "recovered");
    AskingDocument document(true);
    QVERIFY(document.file()->open(_name));
    // Edits made after the recovery reach the copy too, without another change of the flag.
    document.append(" and more");
    // The recovery has already set the flag, so typing does not change it; the timer must be
    // running since the recovery.
    QTRY_COMPARE(readBytes(_autosave), QByteArray("recovered and more"));
}

void TestFileAutosave::noQuestionWithoutCopy()
{
    writeBytes(_name, "disk");
    AskingDocument document(true);
    QVERIFY(document.file()->open(_name));
    QCOMPARE(document.questions, QStringList());
    QCOMPARE(document.file()->isModified(), false);
}

void TestFileAutosave::recoveryQuestionBox_data()
{
    QTest::addColumn<bool>("pressEnter");
    QTest::newRow("Enter picks the default button") << true;
    QTest::newRow("Ignore button") << false;
}

void TestFileAutosave::recoveryQuestionBox()
{
    QFETCH(bool, pressEnter);
    QString title, text;
    QStringList buttons;
    QString defaultButton;
    bool parentless = false, warning = false, stillShownAfterEscape = false;
    // askRecoveryQuestion() returns only when the dialog is closed, so the dialog has to be
    // inspected and answered from a timer that runs in its event loop.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QMessageBox *box = shownMessageBox();
        if (!box || !box->isVisible())
            return;
        // Stopped before any key is sent, so the dialog is inspected and answered once.
        poll.stop();
        // The values are stored and compared after the dialog has closed. A failing QCOMPARE in
        // here would return from the lambda alone and leave the dialog waiting for an answer.
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        parentless = box->parentWidget() == nullptr;
        warning = box->icon() == QMessageBox::Warning;
        // Escape must not count as an answer, so the box has to be still visible before the real
        // answer is given.
        QTest::keyClick(box, Qt::Key_Escape);
        stillShownAfterEscape = box->isVisible();
        if (pressEnter) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == "Ignore")
                    button->click();
            }
        }
    });
    // Must come before the call below, which blocks until the timer's function has closed the
    // dialog.
    poll.start();

    const bool answer = File::askRecoveryQuestion("thesis.tex");
    QCOMPARE(answer, pressEnter);
    QCOMPARE(title, QString("auto savefile exists"));
    QCOMPARE(text, QString("An autosave file of thesis.tex exists (maybe caused by a wrong "
                           "shutdown of Vellumora). Do you want to load the autosave?"));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(buttons, (QStringList{"Load the autosave", "Ignore"}));
    QCOMPARE(defaultButton, QString("Load the autosave"));
    QVERIFY(parentless);
    QVERIFY(warning);
    QVERIFY(stillShownAfterEscape);
}

QTEST_MAIN(TestFileAutosave)
#include "tst_fileautosave.moc"

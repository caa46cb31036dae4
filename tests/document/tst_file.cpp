/*
 * Checks how File reads and writes documents: the encoding it settles on, the text that reaches
 * the editor, and the bytes that end up on disk. A typical test puts raw bytes into a temporary
 * folder, drives open() or save() through a Document, then compares the editor text, codec,
 * modified state and file content. Functions ending in _data supply the rows for the test of the
 * same name. The failure tests compare state from before and after the call, because a refused
 * open or save must leave the document as it was.
 */
#include "tst_file_support.h"

#include <memory>

namespace {

// Flattens a map to text so that one comparison covers all its entries and a failure prints them.
// QMap iterates in ascending key order, so the result is stable: {0: 0, 1: 2} gives "0>0 1>2", and
// an empty map gives an empty string.
QString describe(const QMap<int, int> &map)
{
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << QString("%1>%2").arg(it.key()).arg(it.value());
    return entries.join(' ');
}

} // namespace

class TestFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void load_data();
    void load();
    void reloadKeepsFileTypeOfOtherSuffix();
    void reloadFindsAChangedEncoding();
    void unreadableFileOpensNothing_data();
    void unreadableFileOpensNothing();
    void specialFileRefused_data();
    void specialFileRefused();
    void lineNumberMap_data();
    void lineNumberMap();
    void save_data();
    void save();
    void saveUnencodableCharacter();
    void saveFailureKeepsFile_data();
    void saveFailureKeepsFile();
    void recursiveSaveVisitsEachFileOnce();
    void recursiveSaveReportsFailedChild();
    void unnamedDocument();
    void setFilename();

private:
    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir removes its
    // folder and the files in it.
    std::unique_ptr<QTemporaryDir> _dir;
};

// Qt Test calls this before each test function and each data row, so files left by one row, such
// as doc.tex or an autosave copy, cannot influence the next.
void TestFile::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
}

// The columns run from input to expectation: file content, suffix, codec set before opening (empty
// for none), then the expected text, codec name and file type.
void TestFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("presetCodec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("fileType");

    // The enum travels as int, a type that QTest can store and print without a meta-type for
    // FileType.
    const int tex = int(FileType::Tex), none = int(FileType::None);
    // Depends on the machine running the test, so the expected name is looked up rather than
    // written out.
    const QString locale = QTextCodec::codecForLocale()->name();
    // A single final line end is removed on load, so the editor does not show an empty last line.
    // The next row shows that no more than one goes: "a\n\n" becomes "a\n".
    QTest::newRow("final line end dropped") << QByteArray("a\nb\n") << "tex"
                                            << ""
                                            << "a\nb"
                                            << "UTF-8" << tex;
    QTest::newRow("two final line ends keep one") << QByteArray("a\n\n") << "tex"
                                                  << ""
                                                  << "a\n"
                                                  << "UTF-8" << tex;
    QTest::newRow("CR LF line ends") << QByteArray("a\r\nb\r\n") << "tex"
                                     << ""
                                     << "a\nb"
                                     << "UTF-8" << tex;
    QTest::newRow("empty file") << QByteArray() << "tex"
                                << ""
                                << ""
                                << "UTF-8" << tex;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << "tex"
                           << "" << QString::fromUtf8("café €") << "UTF-8" << tex;
    // A lone 0xe9 is not valid UTF-8, so decoding it that way yields a replacement character. The
    // file is then read as ISO-8859-1, where the byte is é.
    QTest::newRow("Latin-1 re-read after replacement characters")
        << QByteArray("caf\xe9\n") << "tex"
        << "" << QString::fromUtf8("café") << "ISO-8859-1" << tex;
    // Byte 0x80 tells the two fallbacks apart: it is € in Windows-1252 but a control character in
    // ISO-8859-1, so the expected text needs the directive to be followed.
    QTest::newRow("encoding directive re-read")
        << QByteArray("%!TEX encoding = Windows-1252\n\x80\n") << "tex"
        << "" << QString::fromUtf8("%!TEX encoding = Windows-1252\n€") << "windows-1252" << tex;
    // An explicit UTF-8 directive rules out the Latin-1 fallback: the stray 0xe9 stays a
    // replacement character (ef bf bd). The name is accepted with a space in place of the hyphen.
    QTest::newRow("UTF-8 directive keeps invalid bytes")
        << QByteArray("%!TEX encoding = UTF 8\ncaf\xe9") << "tex"
        << "" << QString::fromUtf8("%!TEX encoding = UTF 8\ncaf\xef\xbf\xbd") << "UTF-8" << tex;
    // Both encodings decode 0xe9 as é, so the text alone would not show which one was used; the
    // expected codec name does.
    QTest::newRow("directive on the last line is not read")
        << QByteArray("caf\xe9\n%!TEX encoding = Windows-1252\n") << "tex"
        << "" << QString::fromUtf8("café\n%!TEX encoding = Windows-1252") << "ISO-8859-1" << tex;
    QTest::newRow("unknown encoding name uses the locale codec")
        << QByteArray("%!TEX encoding = no-such-codec\nabc") << "tex"
        << ""
        << "%!TEX encoding = no-such-codec\nabc" << locale << tex;
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow: "\xbfcaf" would be read as one oversized escape. The mark itself must not appear in
    // the text.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                         "caf\xc3\xa9\n")
                                           << "tex"
                                           << "" << QString::fromUtf8("café") << "UTF-8" << tex;
    // The length is passed because the data contains zero bytes, at which the constructor would
    // otherwise stop: two bytes of mark and four characters of two bytes make 10.
    QTest::newRow("UTF-16 byte-order mark") << QByteArray("\xff\xfe"
                                                          "c\0a\0f\0\xe9\0",
                                                          10)
                                            << "tex"
                                            << "" << QString::fromUtf8("café") << "UTF-16LE" << tex;
    // A codec set beforehand normally wins, but not over a mark: the codec reported afterwards is
    // UTF-8, not the ISO 8859-1 that was set.
    QTest::newRow("byte-order mark decides over the set codec")
        << QByteArray("\xef\xbb\xbf"
                      "caf\xc3\xa9")
        << "tex"
        << "ISO 8859-1" << QString::fromUtf8("café") << "UTF-8" << tex;
    // With Windows-1252 set, 0x80 must come out as €; following the directive would give a control
    // character.
    QTest::newRow("set codec ignores the directive")
        << QByteArray("%!TEX encoding = ISO-8859-1\n\x80") << "tex"
        << "Windows-1252" << QString::fromUtf8("%!TEX encoding = ISO-8859-1\n€") << "windows-1252"
        << tex;
    // Same bytes as a Latin-1 file, yet the result keeps the replacement character: the fallback
    // applies to a guessed encoding, not to one that was set.
    QTest::newRow("set codec is not re-read on invalid bytes")
        << QByteArray("caf\xe9") << "tex"
        << "UTF-8" << QString::fromUtf8("caf\xef\xbf\xbd") << "UTF-8" << tex;
    QTest::newRow("bib suffix") << QByteArray("@book{a,}\n") << "bib"
                                << ""
                                << "@book{a,}"
                                << "UTF-8" << int(FileType::Bibtex);
    // The suffix is compared with regard to case, so "TEX" is not taken for "tex" and the type
    // stays None.
    QTest::newRow("upper-case TEX suffix") << QByteArray("x") << "TEX"
                                           << ""
                                           << "x"
                                           << "UTF-8" << none;
    QTest::newRow("other suffix") << QByteArray("x") << "sty"
                                  << ""
                                  << "x"
                                  << "UTF-8" << none;
}

// Opens one file per row in a fresh Document and compares everything that open() sets.
void TestFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(QString, presetCodec);
    QFETCH(QString, text);
    QFETCH(QString, codec);
    QFETCH(int, fileType);

    const QString name = _dir->path() + "/doc." + suffix;
    writeBytes(name, bytes);
    Document document;
    File *file = document.file();
    // Has to precede open(), which takes the set codec into account while decoding. An empty name
    // leaves the choice to detection.
    file->setCodec(presetCodec);
    QSignalSpy modified(file, &File::modified);

    QVERIFY(file->open(name));
    QCOMPARE(document.editor->toPlainText(), text);
    QCOMPARE(file->getCodec(), codec);
    QCOMPARE(int(file->getFileType()), fileType);
    QCOMPARE(file->getFilename(), name);
    QCOMPARE(file->isModified(), false);
    // Replacing the editor's text may pass through a modified state; it must not end there.
    QVERIFY(modified.isEmpty() || !modified.last().first().toBool());
    QCOMPARE(file->getLastModified(), QFileInfo(name).lastModified());
    // The map holds one entry per editor block. An empty file still has one block, and "a\n" has
    // two.
    QCOMPARE(file->getLineNumberMap().size(), document.editor->document()->blockCount());
    // Opening must not rewrite the file, even where the final line end or a mark was dropped from
    // the text.
    QCOMPARE(readBytes(name), bytes);
}

// A suffix that matches no known type leaves the current type alone. After refs.bib the type is
// Bibtex, and Upper.TEX does not change it; the None rows of load_data() come from a File that had
// no type before.
void TestFile::reloadKeepsFileTypeOfOtherSuffix()
{
    writeBytes(_dir->path() + "/refs.bib", "@book{a,}");
    writeBytes(_dir->path() + "/Upper.TEX", "text");
    Document document;
    QVERIFY(document.file()->open(_dir->path() + "/refs.bib"));
    QVERIFY(document.file()->open(_dir->path() + "/Upper.TEX"));
    QCOMPARE(document.file()->getFileType(), FileType::Bibtex);
    QCOMPARE(document.editor->toPlainText(), QString("text"));
}

void TestFile::reloadFindsAChangedEncoding()
{
    // Converted to Latin-1 outside the editor: read with the encoding of the last load, the
    // text would hold replacement characters, and a save would destroy the bytes.
    const QString name = _dir->path() + "/converted.tex";
    writeBytes(name, "caf\xc3\xa9\n");
    Document document;
    QVERIFY(document.file()->open(name));
    QCOMPARE(document.file()->getCodec(), QString("UTF-8"));
    // The UTF-8 found by the first load must not count as a codec that was set, or the invalid
    // bytes would be kept as replacement characters, as in the "set codec is not re-read" row of
    // load_data().
    writeBytes(name, "caf\xe9 na\xefve\n");
    QVERIFY(document.file()->open(name));
    QCOMPARE(document.editor->toPlainText(), QString::fromUtf8("café naïve"));
    QCOMPARE(document.file()->getCodec(), QString("ISO-8859-1"));
    // Saving uses the newly detected codec, so é and ï go back as the single bytes e9 and ef. The
    // final line end dropped on load is not restored.
    QVERIFY(document.file()->save(false));
    QCOMPARE(readBytes(name), QByteArray("caf\xe9 na\xefve"));
}

// An empty name stands for a reload: the test then moves the document's file away and calls open()
// with a null name.
void TestFile::unreadableFileOpensNothing_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("missing file") << "missing.tex";
    QTest::newRow("folder") << "folder.tex";
    QTest::newRow("reload of a deleted file") << "";
}

// A failed open must leave the name, text and modification time of the loaded document in place;
// otherwise a later save could write the old text into the wrong file.
void TestFile::unreadableFileOpensNothing()
{
    QFETCH(QString, other);
    const QString name = _dir->path() + "/doc.tex";
    writeBytes(name, "original\n");
    QDir(_dir->path()).mkdir("folder.tex");
    Document document;
    File *file = document.file();
    QVERIFY(file->open(name));
    const QDateTime lastModified = file->getLastModified();

    if (other.isEmpty())
        QVERIFY(QFile::rename(name, name + ".moved"));
    // The path expected in the error message. For a reload it is the document's own name, although
    // open() is given none.
    const QString target = other.isEmpty() ? name : _dir->path() + '/' + other;
    QVERIFY(!file->open(other.isEmpty() ? QString() : target));
    // The caller is told which file could not be read.
    QVERIFY2(file->errorString().contains(target), qPrintable(file->errorString()));
    QCOMPARE(file->getFilename(), name);
    QCOMPARE(document.editor->toPlainText(), QString("original"));
    QCOMPARE(file->getLastModified(), lastModified);
    // The reload row ends here, as its file has been moved away.
    if (other.isEmpty())
        return;
    // A later save writes the document's own text under its own name, nothing elsewhere.
    document.replaceText("changed");
    QVERIFY(file->save(false));
    QCOMPARE(readBytes(name), QByteArray("changed"));
    QVERIFY(!QFileInfo(_dir->path() + "/missing.tex").exists());
}

void TestFile::specialFileRefused_data()
{
    // Which name stands for a named pipe, and whether the recovery question loads the copy.
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<bool>("loadCopy");
    QTest::addColumn<bool>("opened");
    QTest::newRow("document") << "document" << false << false;
    QTest::newRow("link to a pipe as document") << "link" << false << false;
    QTest::newRow("autosave copy loaded") << "copy" << true << false;
    // The document itself is a regular file: it opens.
    QTest::newRow("autosave copy ignored") << "copy" << false << true;
    QTest::newRow("document on reload") << "reload" << false << false;
    // The test matches this row twice: by the "copy" prefix, which means the question is asked,
    // and by its full name, which creates a folder instead of a pipe.
    QTest::newRow("folder as autosave copy") << "copy folder" << true << false;
}

// Reading a named pipe can block until a writer appears, and its content is no document. This sets
// up a pipe or folder in each place open() may look, then checks that it is refused and that the
// document shown before is untouched.
void TestFile::specialFileRefused()
{
    QFETCH(QString, pipe);
    QFETCH(bool, loadCopy);
    QFETCH(bool, opened);
    const QString name = _dir->path() + "/doc.tex";
    const QString copy = File::autosaveFilename(name);
    const QString before = _dir->path() + "/before.tex";
    writeBytes(before, "before\n");
    Document document;
    File *file = document.file();
    QStringList questions;
    // Records the names it is asked about, so that the number of questions can be checked, and
    // answers with the row's choice.
    file->setRecoveryQuestion([&questions, loadCopy](const QString &documentName) {
        questions << documentName;
        return loadCopy;
    });
    // What the editor shows until the open: a reload keeps the document's own text.
    QVERIFY(file->open(before));
    // By default the path opened is also the one the error must name; the branches below change
    // one or the other where they differ.
    QString refused = name;
    QString opening = name;
    // The file is loaded as a regular one first and then replaced by a pipe under the same name.
    // The cleared path makes the later open() a reload.
    if (pipe == "reload") {
        writeBytes(name, "on disk\n");
        QVERIFY(file->open(name));
        QVERIFY(QFile::remove(name));
        QVERIFY(makePipe(name));
        opening.clear();
    } else if (pipe == "link") {
        // The error is expected to name the link, so refused keeps the document's path rather than
        // the pipe's.
        QVERIFY(makePipe(_dir->path() + "/pipe"));
        QVERIFY(QFile::link(_dir->path() + "/pipe", name));
    } else if (pipe == "document") {
        QVERIFY(makePipe(name));
    } else {
        writeBytes(name, "on disk\n");
        if (pipe == "copy folder")
            QVERIFY(QDir().mkdir(copy));
        else
            QVERIFY(makePipe(copy));
        // Here the document is readable and the copy is at fault, so the error must name the copy.
        refused = copy;
    }
    // Taken right before the open under test: "before" in most rows, but "on disk" for a reload.
    const QString shown = document.editor->toPlainText();
    const bool modified = file->isModified();
    const QString filename = file->getFilename();
    // Were the pipe read, it would hold this text.
    PipeWriter writer(pipe == "link" ? _dir->path() + "/pipe" : refused, "planted\n");

    QCOMPARE(file->open(opening), opened);
    QCOMPARE(writer.written(), 0);
    // One question as soon as something exists under the autosave name, whatever the answer; none
    // for the other rows, including the earlier open of before.tex.
    QCOMPARE(questions.size(), pipe.startsWith("copy") ? 1 : 0);
    if (opened) {
        QCOMPARE(document.editor->toPlainText(), QString("on disk"));
        QCOMPARE(file->isModified(), false);
        return;
    }
    // Compares the whole message, so a change to its wording in File has to be made here too.
    QCOMPARE(file->errorString(),
             QString("Le fichier %1 ne peut pas être lu : ce n'est pas un fichier ordinaire")
                 .arg(refused));
    QCOMPARE(document.editor->toPlainText(), shown);
    QCOMPARE(file->isModified(), modified);
    QCOMPARE(file->getFilename(), filename);
}

// Keys are block numbers after the change, values the numbers they had before. From the changed
// block on, the value is key minus delta, and the map grows or shrinks by delta. With one line
// added in block 2, key 3 maps to 3 - 1 = 2. Values are not clamped: two lines added in block 0
// give 0>-2. A block past the end lengthens the map without shifting anything.
void TestFile::lineNumberMap_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no change") << 1 << 0 << "0>0 1>1 2>2 3>3";
    QTest::newRow("one line added in block 2") << 2 << 1 << "0>0 1>1 2>1 3>2 4>3";
    QTest::newRow("one line removed in block 1") << 1 << -1 << "0>0 1>2 2>3";
    QTest::newRow("two lines added in block 0") << 0 << 2 << "0>-2 1>-1 2>0 3>1 4>2 5>3";
    QTest::newRow("block past the end") << 6 << 1 << "0>0 1>1 2>2 3>3 4>4";
}

void TestFile::lineNumberMap()
{
    QFETCH(int, block);
    QFETCH(int, delta);
    QFETCH(QString, expected);
    Document document;
    document.editor->setText("a\nb\nc\nd");
    File *file = document.file();
    QCOMPARE(describe(file->getLineNumberMap()), QString("0>0 1>1 2>2 3>3"));
    // Changes the map but not the editor, which still has four blocks. That is why the reset below
    // returns to four entries even after lines were added or removed.
    file->shiftLineNumbers(block, delta);
    QCOMPARE(describe(file->getLineNumberMap()), expected);
    file->resetLineNumberMap();
    QCOMPARE(describe(file->getLineNumberMap()), QString("0>0 1>1 2>2 3>3"));
}

// A null edit means that the text is left unmodified, which the test tells apart with isNull().
void TestFile::save_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("unmodified rewrites the loaded text")
        << QByteArray("a\nb\n") << QString() << QByteArray("a\nb");
    QTest::newRow("modified writes the editor text")
        << QByteArray("a\n") << "x\ny" << QByteArray("x\ny");
    // The codec detected on load is kept for saving: é returns as the single byte e9, not as
    // UTF-8.
    QTest::newRow("Latin-1 written back as Latin-1")
        << QByteArray("caf\xe9\n") << QString::fromUtf8("café!") << QByteArray("caf\xe9!");
    // The mark is absent from the editor text, so File has to remember it from the load and put it
    // back in front.
    QTest::newRow("UTF-8 byte-order mark written back")
        << QByteArray("\xef\xbb\xbf"
                      "a")
        << QString::fromUtf8("é") << QByteArray("\xef\xbb\xbf\xc3\xa9");
    // Lengths are given because of the zero bytes: 4 for the mark and one character, 6 for the
    // mark and two.
    QTest::newRow("UTF-16 byte-order mark written back") << QByteArray("\xff\xfe"
                                                                       "a\0",
                                                                       4)
                                                         << "bc"
                                                         << QByteArray("\xff\xfe"
                                                                       "b\0c\0",
                                                                       6);
    QTest::newRow("UTF-16BE byte-order mark written back")
        << QByteArray("\xfe\xff\0a", 4) << "b" << QByteArray("\xfe\xff\0b", 4);
    // The UTF-32LE mark begins with ff fe, which is the whole UTF-16LE mark. The two zero bytes
    // after it decide, so a check for the shorter mark alone would misread this file.
    QTest::newRow("UTF-32LE byte-order mark written back")
        << QByteArray("\xff\xfe\0\0a\0\0\0", 8) << "b" << QByteArray("\xff\xfe\0\0b\0\0\0", 8);
    QTest::newRow("no byte-order mark added")
        << QByteArray("a") << QString::fromUtf8("é") << QByteArray("\xc3\xa9");
    // A zero-width no-break space that begins the text is text, not a mark read back away.
    QTest::newRow("text beginning with U+FEFF") << QByteArray("a") << QString(QChar(0xfeff)) + "b"
                                                << QByteArray("\xef\xbb\xbf"
                                                              "b");
}

// Beyond the bytes written, a successful save must clear the modified state, remove the autosave
// copy, take over the new modification time and keep the file's permissions.
void TestFile::save()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, edit);
    QFETCH(QByteArray, written);

    const QString name = _dir->path() + "/doc.tex";
    writeBytes(name, bytes);
    // On Unix, Qt reports the owner's rights under the Owner flags and the current user's under
    // the User flags. Both are set so that the exact comparison at the end can match.
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(name, permissions));
    const QString autosave = File::autosaveFilename(name);
    writeBytes(autosave, "old copy");
    Document document;
    File *file = document.file();
    // The autosave copy written above triggers the question; answering false loads the document
    // itself instead of "old copy".
    file->setRecoveryQuestion([](const QString &) { return false; });
    QVERIFY(file->open(name));
    if (!edit.isNull())
        document.replaceText(edit);
    QCOMPARE(file->isModified(), !edit.isNull());
    // Created after the edit, so it counts signals from save() alone: one when the state goes from
    // modified to unmodified, none when it was unmodified already.
    QSignalSpy modified(file, &File::modified);

    QVERIFY(file->save(false));
    QCOMPARE(readBytes(name), written);
    QCOMPARE(file->isModified(), false);
    QCOMPARE(modified.count(), edit.isNull() ? 0 : 1);
    QVERIFY(!QFileInfo::exists(autosave));
    QCOMPARE(file->getLastModified(), QFileInfo(name).lastModified());
    QCOMPARE(QFileInfo(name).permissions(), permissions);
    QVERIFY(file->errorString().isEmpty());
}

// The euro sign does not exist in ISO-8859-1. Saving must fail and name the codec instead of
// writing a substitute character.
void TestFile::saveUnencodableCharacter()
{
    const QString name = _dir->path() + "/latin.tex";
    writeBytes(name, "caf\xe9\n");
    Document document;
    File *file = document.file();
    QVERIFY(file->open(name));
    QCOMPARE(file->getCodec(), QString("ISO-8859-1"));
    document.replaceText(QString::fromUtf8("5 €"));

    QVERIFY(!file->save(false));
    QVERIFY(file->errorString().contains("ISO-8859-1"));
    // The final line end is still there, which shows that the file was not rewritten: the loaded
    // text no longer had it.
    QCOMPARE(readBytes(name), QByteArray("caf\xe9\n"));
    QCOMPARE(file->isModified(), true);

    // Switching the document to UTF-8 keeps the text.
    file->setCodec("UTF-8");
    QVERIFY(file->save(false));
    QCOMPARE(readBytes(name), QByteArray("5 \xe2\x82\xac"));
    QCOMPARE(file->isModified(), false);
}

// An empty target saves under the document's own name; the others are paths inside the temporary
// folder for a save under a new name.
void TestFile::saveFailureKeepsFile_data()
{
    QTest::addColumn<QString>("target");
    // The file cannot be written in place either.
    QTest::newRow("read-only file in a read-only folder") << QString();
    QTest::newRow("save as into a missing folder") << "missing/doc.tex";
    QTest::newRow("save as onto a folder") << "folder.tex";
}

// After a failed save the user must still have everything: the edited text marked as modified, the
// old file, the autosave copy and the document's name. A failed save under a new name must not
// adopt that name.
void TestFile::saveFailureKeepsFile()
{
    QFETCH(QString, target);
    // The document gets a subfolder of its own, so that it can be made read-only while the rest of
    // the temporary folder stays writable.
    QDir(_dir->path()).mkpath("ro");
    QDir(_dir->path()).mkpath("folder.tex");
    const QString name = _dir->path() + "/ro/doc.tex";
    writeBytes(name, "on disk\n");
    const QString autosave = File::autosaveFilename(name);
    writeBytes(autosave, "copy");
    Document document;
    File *file = document.file();
    file->setRecoveryQuestion([](const QString &) { return false; });
    QVERIFY(file->open(name));
    document.replaceText("edited");
    QSignalSpy modified(file, &File::modified);

    std::unique_ptr<ReadOnlyPath> readOnly;
    std::unique_ptr<ReadOnlyPath> readOnlyFile;
    if (target.isEmpty()) {
        readOnlyFile = std::make_unique<ReadOnlyPath>(name);
        readOnly = std::make_unique<ReadOnlyPath>(_dir->path() + "/ro");
        // Permission bits do not hold back a user such as root; the save would then succeed, so
        // the row is skipped.
        if (readOnly->writable() || readOnlyFile->writable())
            QSKIP("the folder and the file cannot be made read-only for this user");
    }
    QVERIFY(!file->save(target.isEmpty() ? QString() : _dir->path() + '/' + target, false));
    QVERIFY(!file->errorString().isEmpty());
    QCOMPARE(file->getFilename(), name);
    QCOMPARE(file->getRootFilename(), name);
    QCOMPARE(file->isModified(), true);
    QCOMPARE(modified.count(), 0);
    QCOMPARE(readBytes(name), QByteArray("on disk\n"));
    QCOMPARE(document.editor->toPlainText(), QString("edited"));
    QCOMPARE(readBytes(autosave), QByteArray("copy"));
    readOnly.reset();
    readOnlyFile.reset();
    // Lists exactly the two files created above: a failed save must leave no partial or temporary
    // file in the folder.
    QCOMPARE(QDir(_dir->path() + "/ro").entryList(QDir::Files),
             (QStringList{"doc.tex", "~doc.tex_autosave"}));
}

// The links form cycles, master to child and back, child to grandChild and back. A recursive save
// that followed links without noting the files it had visited would not end.
void TestFile::recursiveSaveVisitsEachFileOnce()
{
    Document master, child, grandChild;
    const QStringList names{_dir->path() + "/master.tex", _dir->path() + "/child.tex",
                            _dir->path() + "/grand.tex"};
    Document *documents[] = {&master, &child, &grandChild};
    for (int i = 0; i < 3; ++i) {
        writeBytes(names[i], "old");
        QVERIFY(documents[i]->file()->open(names[i]));
        documents[i]->replaceText(QString("new %1").arg(i));
    }
    // Documents that include each other are linked both ways.
    master.file()->addChild(child.file());
    child.file()->addChild(master.file());
    child.file()->addChild(grandChild.file());
    grandChild.file()->addChild(child.file());

    // grandChild is not linked to master directly, so its new content shows that the save goes
    // down through child.
    QVERIFY(master.file()->save(true));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(readBytes(names[i]), QString("new %1").arg(i).toUtf8());
        QCOMPARE(documents[i]->file()->isModified(), false);
    }

    // A plain save leaves the children alone.
    child.replaceText("newer");
    QVERIFY(master.file()->save(false));
    QCOMPARE(child.file()->isModified(), true);
}

// A failure in a child must reach the caller through the master: save() returns false and the
// master's errorString() is filled, while the child stays modified and its file keeps its bytes.
void TestFile::recursiveSaveReportsFailedChild()
{
    Document master, child;
    writeBytes(_dir->path() + "/master.tex", "m");
    // The lone 0xe9 makes the child load as ISO-8859-1, which cannot hold the euro sign put into
    // it below.
    writeBytes(_dir->path() + "/child.tex", "caf\xe9");
    QVERIFY(master.file()->open(_dir->path() + "/master.tex"));
    QVERIFY(child.file()->open(_dir->path() + "/child.tex"));
    child.replaceText(QString::fromUtf8("€"));
    master.file()->addChild(child.file());

    QVERIFY(!master.file()->save(true));
    QVERIFY(!master.file()->errorString().isEmpty());
    QCOMPARE(master.file()->isModified(), false);
    QCOMPARE(child.file()->isModified(), true);
    QCOMPARE(readBytes(_dir->path() + "/child.tex"), QByteArray("caf\xe9"));
}

void TestFile::unnamedDocument()
{
    // A file written under an empty or relative name would land in the current folder; moving
    // there lets the listing below catch it.
    QVERIFY(QDir::setCurrent(_dir->path()));
    Document document;
    File *file = document.file();
    document.replaceText("new text");
    // Without a name there is nothing to reload, so both calls fail and the typed text has to
    // survive them.
    QVERIFY(!file->open());
    QVERIFY(!file->save(false));
    QVERIFY(!file->errorString().isEmpty());
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(document.editor->toPlainText(), QString("new text"));

    // Saved under a name it becomes its own master.
    QVERIFY(file->save(_dir->path() + "/named.tex", false));
    QCOMPARE(file->getFilename(), _dir->path() + "/named.tex");
    QCOMPARE(file->getRootFilename(), _dir->path() + "/named.tex");
    QCOMPARE(readBytes(_dir->path() + "/named.tex"), QByteArray("new text"));
    QCOMPARE(file->getCodec(), QString("UTF-8"));

    QSignalSpy modified(file, &File::modified);
    document.replaceText("more");
    // Drops the signals caused by the edit. What is counted afterwards comes from create(), which
    // clears the name and the modified state without emitting modified().
    modified.clear();
    file->create();
    QCOMPARE(file->getFilename(), QString());
    QCOMPARE(file->isModified(), false);
    QCOMPARE(modified.count(), 0);
    // Leaves the temporary folder before it is deleted; some systems refuse to remove the current
    // folder of a process.
    QDir::setCurrent(QDir::tempPath());
}

// A name can be given while the document has none. A second call logs a warning and keeps the
// first name.
void TestFile::setFilename()
{
    Document document;
    File *file = document.file();
    file->setFilename(_dir->path() + "/first.tex");
    QCOMPARE(file->getFilename(), _dir->path() + "/first.tex");
    // Must come before the call that warns. The test also fails if the message does not appear, so
    // this checks the warning as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg,
                         "you cannot set a filename for an existing file with the function "
                         "setFilename");
    file->setFilename(_dir->path() + "/second.tex");
    QCOMPARE(file->getFilename(), _dir->path() + "/first.tex");
}

// The test class is declared in this source file, so its moc code is included below, where the
// class is already known.
QTEST_MAIN(TestFile)
#include "tst_file.moc"

// Input names as the compiler records them in SyncTeX files, against the name under which the
// worker looks for the edited file.
#include <platform/synctexname.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// A recorded name and an edited file's name belong together when syncTexInputPath and
// syncTexSourceName give equal strings. The tests build a small folder tree with a symbolic link
// and compare the two results for names written in different ways.
class TestSyncTexName : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordedNameMatchesSource_data();
    void recordedNameMatchesSource();
    void missingInputKeepsCleanedPath();

private:
    QString expand(QString text) const;

    QTemporaryDir _dir;
};

// The files stay empty, but they must exist: canonicalFilePath() gives an empty string for a path
// that does not. mkpath() also creates docs on the way to docs/chapters.
void TestSyncTexName::initTestCase()
{
    QVERIFY(_dir.isValid());
    QVERIFY(QDir(_dir.path()).mkpath(QStringLiteral("docs/chapters")));
    for (const char *name : {"docs/main.tex", "docs/chapters/one.tex", "docs/other.tex"}) {
        QFile file(_dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(
        QFile::link(_dir.filePath(QStringLiteral("docs")), _dir.filePath(QStringLiteral("link"))));
}

// %F is the documents' folder, %L a symbolic link to it.
QString TestSyncTexName::expand(QString text) const
{
    // The text is taken by value because replace() changes it in place. Text without a
    // placeholder, such as a relative name, comes back as it was.
    return text.replace(QStringLiteral("%F"), _dir.filePath(QStringLiteral("docs")))
        .replace(QStringLiteral("%L"), _dir.filePath(QStringLiteral("link")));
}

void TestSyncTexName::recordedNameMatchesSource_data()
{
    // The name as the SyncTeX file holds it; a relative one counts from syncTexFolder, the next
    // column.
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("syncTexFolder");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("matches");

    QTest::newRow("absolute with a ./ part")
        << QStringLiteral("%F/./main.tex") << QStringLiteral("%F") << QStringLiteral("%F/main.tex")
        << true;
    QTest::newRow("relative with a ./ part")
        << QStringLiteral("./chapters/one.tex") << QStringLiteral("%F")
        << QStringLiteral("%F/chapters/one.tex") << true;
    QTest::newRow("relative") << QStringLiteral("chapters/one.tex") << QStringLiteral("%F")
                              << QStringLiteral("%F/chapters/one.tex") << true;
    // The parent part cancels chapters, which leaves docs/other.tex.
    QTest::newRow("parent parts") << QStringLiteral("./chapters/../other.tex")
                                  << QStringLiteral("%F") << QStringLiteral("%F/other.tex") << true;
    // The link leads to docs, so both names are equal only once the link is resolved.
    QTest::newRow("SyncTeX folder through a link")
        << QStringLiteral("./main.tex") << QStringLiteral("%L") << QStringLiteral("%F/main.tex")
        << true;
    QTest::newRow("source through a link")
        << QStringLiteral("%F/./main.tex") << QStringLiteral("%F") << QStringLiteral("%L/main.tex")
        << true;
    QTest::newRow("another input") << QStringLiteral("./other.tex") << QStringLiteral("%F")
                                   << QStringLiteral("%F/main.tex") << false;
    // Here the recorded name means docs/chapters/main.tex, which does not exist. Its path must
    // stay different from docs/main.tex, although the file names agree.
    QTest::newRow("same name in another folder")
        << QStringLiteral("./main.tex") << QStringLiteral("%F/chapters")
        << QStringLiteral("%F/main.tex") << false;
}

void TestSyncTexName::recordedNameMatchesSource()
{
    QFETCH(QString, recorded);
    QFETCH(QString, syncTexFolder);
    QFETCH(QString, source);
    QFETCH(bool, matches);
    // The worker looks for the canonical path of the edited file.
    const QString looked =
        Platform::syncTexSourceName(QFileInfo(expand(source)).canonicalFilePath());
    // Without this check a missing source file could let the rows that expect no match pass for
    // the wrong reason.
    QVERIFY(!looked.isEmpty());
    const QString input = Platform::syncTexInputPath(expand(recorded), expand(syncTexFolder));
    // Compares the outcome with the expected one, so rows that must differ are tested as strictly
    // as rows that must agree.
    QCOMPARE(input == looked, matches);
}

void TestSyncTexName::missingInputKeepsCleanedPath()
{
    // An input deleted since the build cannot be made canonical; its name is still resolved.
    const QString folder = expand(QStringLiteral("%F"));
    // The expected path is built from the folder as given, without resolving links:
    // ./chapters/../gone.tex becomes docs/gone.tex.
    QCOMPARE(Platform::syncTexInputPath(QStringLiteral("./chapters/../gone.tex"), folder),
             QDir::cleanPath(folder + QStringLiteral("/gone.tex")));
    // An empty name stays empty; joined to the folder it would name the folder itself.
    QCOMPARE(Platform::syncTexInputPath(QString(), folder), QString());
}

QTEST_MAIN(TestSyncTexName)
#include "tst_synctexname.moc"

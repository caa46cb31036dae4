// Runs the real program under a real X server on a .tex file given on the command line: compiles
// it from the "Compiler" menu, looks at the PDF view and jumps from a source line to its page.
// The preloaded driver (scenario "compile") acts as the user and reports what the view showed.
#include <support/testfiles.h>
#include <support/testprofile.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString Program = QStringLiteral(VELLUMORA_BIN_DIR "/Vellumora");

QRectF rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

QPoint pointOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QPoint(a.at(0).toInt(), a.at(1).toInt());
}

double share(const QJsonObject &pixels, const char *kind)
{
    const int all = pixels.value("pixels").toInt();
    return all > 0 ? pixels.value(QLatin1String(kind)).toDouble() / all : 0.0;
}

// Keeps a screenshot of the run in the working folder, for a person to look at.
void keepShot(const QString &shot, const QString &name)
{
    const QString kept = QDir::current().filePath(name);
    QFile::remove(kept);
    if (QFile::copy(shot, kept))
        qInfo("screenshot: %s", qPrintable(kept));
}

// The program's environment in a private profile: French interface, no session, no network.
bool prepareProfile(const TestProfile &profile, QProcessEnvironment *environment)
{
    if (!profile.isValid())
        return false;
    *environment = profile.environment();
    environment->remove(QStringLiteral("QT_QPA_PLATFORM"));
    QSettings settings(profile.settingsFile(), QSettings::IniFormat);
    settings.setValue("language", "fr");
    settings.setValue("openLastSessionAtStartup", false);
    // The version check at start-up goes to a closed local port, never to the network.
    settings.setValue("webService/baseAddress", "https://127.0.0.1:9");
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Runs the program with the driver on files; false when it does not end by itself.
bool runDriven(QProcessEnvironment environment, const QString &mode, const QString &report,
               const QStringList &files, QProcess *program)
{
    environment.insert("LD_PRELOAD", VELLUMORA_TEST_DRIVER);
    environment.insert("VELLUMORA_DRIVER_MODE", mode);
    environment.insert("VELLUMORA_DRIVER_REPORT", report);
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->setStandardOutputFile(QProcess::nullDevice());
    program->start(Program, files);
    if (program->waitForFinished(300000))
        return true;
    program->kill();
    program->waitForFinished();
    return false;
}
// Runs the program with the driver in mode on files and reads its report: a failure of the running
// test when the program does not end by itself, ends badly or writes no report.
void runScenario(const QProcessEnvironment &environment, const QString &mode,
                 const QString &reportFile, const QStringList &files, QJsonObject *report)
{
    QProcess program;
    QVERIFY2(runDriven(environment, mode, reportFile, files, &program), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QFile file(reportFile);
    QVERIFY2(file.open(QIODevice::ReadOnly), "no report");
    *report = QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void compileViewAndJump();
    void buildFromTheMaster();
    void buildFromANewChild();
};

void TestEndToEnd::initTestCase()
{
    QVERIFY2(QFile::exists(Program), qPrintable(Program));
    QVERIFY(QFile::exists(QStringLiteral(VELLUMORA_TEST_DRIVER)));
    QVERIFY2(!QStandardPaths::findExecutable("pdflatex").isEmpty(), "pdflatex is not installed");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server");
}

void TestEndToEnd::compileViewAndJump()
{
    TestProfile dir;
    QProcessEnvironment environment;
    QVERIFY(prepareProfile(dir, &environment));
    QVERIFY(QDir().mkpath(dir.filePath("docs")));
    const QString source = dir.filePath("docs/pages.tex");
    QVERIFY(QFile::copy(VELLUMORA_TEST_DATA "/endtoend/pages.tex", source));
    QVERIFY(QFile(source).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const QString reportFile = dir.filePath("report.json");
    environment.insert("VELLUMORA_DRIVER_BUILD_WORD", "aardvark");
    environment.insert("VELLUMORA_DRIVER_JUMP_WORD", "zebrafish");
    QJsonObject report;
    runScenario(environment, "compile", reportFile, {source}, &report);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(report.value("file").toString(), source);
    QVERIFY(report.value("pdfVisible").toBool());

    // The default command from the "Compiler" menu builds the PDF and its SyncTeX file.
    const QJsonObject compile = report.value("compile").toObject();
    QCOMPARE(compile.value("menu").toString(), QString("Compiler"));
    QCOMPARE(compile.value("text").toString(), QString("PdfLatex"));
    QCOMPARE(compile.value("shortcut").toString(), QString("Ctrl+B"));
    QVERIFY(compile.value("menuOpened").toBool());
    QCOMPARE(compile.value("triggered").toInt(), 1);
    const QJsonObject build = report.value("build").toObject();
    QVERIFY2(build.value("success").toBool(), qPrintable(build.value("log").toString()));
    QVERIFY(!build.value("error").toBool());
    QCOMPARE(build.value("pdfChanged").toInt(), 1);
    QVERIFY(build.value("pdf").toBool());
    QVERIFY(build.value("synctex").toBool());
    QVERIFY(!build.value("modified").toBool());
    QCOMPARE(report.value("pageSizes").toArray().count(), 4);

    // The freshly loaded view answers for the cursor line and shows the first page: paper over
    // all of the page's visible area, with printed text on it.
    const QJsonObject loaded = report.value("loaded").toObject();
    keepShot(loaded.value("shot").toString(), "tst_endtoend-compiled.png");
    QVERIFY(loaded.value("answered").toBool());
    QVERIFY(loaded.value("undimmed").toBool());
    QCOMPARE(pointOf(loaded.value("offset")).y(), 0);
    QVERIFY2(loaded.value("pixels").toInt() > 100000, "the first page is hardly visible");
    QCOMPARE(loaded.value("background").toInt(), 0);
    QVERIFY2(share(loaded, "white") > 0.9, "the page area is not paper");
    QVERIFY2(loaded.value("dark").toInt() > 300, "no text on the page");

    // "Voir le pdf" on the line of the word scrolls the view to the word's page, the line in the
    // middle of the view, and dims everything around the line for a moment.
    const QJsonObject jump = report.value("jump").toObject();
    keepShot(jump.value("shot").toString(), "tst_endtoend-synced.png");
    const QJsonObject action = jump.value("action").toObject();
    QCOMPARE(action.value("menu").toString(), QString("Compiler"));
    QCOMPARE(action.value("text").toString(), QString("Voir le pdf"));
    QCOMPARE(action.value("triggered").toInt(), 1);
    QCOMPARE(jump.value("line").toInt(), 20);
    QCOMPARE(jump.value("wordPage").toInt(), 1);
    QVERIFY(jump.value("answered").toBool());

    const QPoint offset = pointOf(jump.value("offset"));
    QCOMPARE(pointOf(jump.value("offsetBefore")), QPoint(0, 0));
    QCOMPARE(jump.value("scrollValue").toInt(), -offset.y());
    const int viewHeight = report.value("viewSize").toArray().at(1).toInt();
    const QRectF page = rectOf(jump.value("page"));
    QVERIFY2(page.top() < viewHeight / 2 && page.bottom() > viewHeight / 2,
             "the middle of the view is not on the word's page");
    const QRectF word = rectOf(jump.value("word"));
    QVERIFY2(qAbs(word.center().y() - viewHeight / 2) < 20,
             qPrintable(
                 QString("word at %1, view middle %2").arg(word.center().y()).arg(viewHeight / 2)));

    const QJsonObject highlighted = jump.value("highlighted").toObject();
    const QJsonObject faded = jump.value("faded").toObject();
    QVERIFY(jump.value("undimmed").toBool());
    QVERIFY2(share(highlighted, "white") < 0.1, "the page is not dimmed");
    QVERIFY(share(faded, "white") > 0.9);
    // What stays bright is the line's box around the word.
    const QRectF bright = rectOf(highlighted.value("whiteBounds"));
    QVERIFY2(bright.contains(word.center()), "the bright box misses the word");
    QVERIFY2(bright.height() < 40, "the bright box is more than a line");

    // The build saved the document: the window closes without a prompt.
    QVERIFY(!report.value("modifiedBeforeClose").toBool());
    QCOMPARE(report.value("prompts").toArray().count(), 0);
    QVERIFY(!report.value("visibleAfterClose").toBool());
}

// Built from the master, the edit of an unsaved input reaches the PDF; on the way, a long path
// in the status bar leaves the window as narrow as it was made, and a theme switch leaves the
// position of the current document's cursor shown.
void TestEndToEnd::buildFromTheMaster()
{
    TestProfile dir;
    QProcessEnvironment environment;
    QVERIFY(prepareProfile(dir, &environment));
    const QString folder = dir.filePath(QStringLiteral("a-folder-with-a-rather-long-name/") +
                                        QString(60, QLatin1Char('n')));
    QVERIFY(QDir().mkpath(folder));
    const QString master = folder + QStringLiteral("/main.tex");
    const QString chapter = folder + QStringLiteral("/chap.tex");
    QVERIFY(writeFile(master, "\\documentclass{article}\n\\begin{document}\nThe master.\n"
                              "\\input{chap}\n\\end{document}\n"));
    QVERIFY(writeFile(chapter, "The chapter.\n"));
    QVERIFY(master.size() > 130);

    const QString reportFile = dir.filePath("report.json");
    environment.insert("VELLUMORA_DRIVER_FORWARD", chapter);
    QJsonObject report;
    runScenario(environment, "master", reportFile, {master}, &report);
    if (QTest::currentTestFailed())
        return;

    // The path of the forwarded file is elided to the bar, whole in the tooltip.
    const QJsonObject narrowed = report.value("narrowed").toObject();
    QCOMPARE(narrowed.value("width").toInt(), 800);
    const QJsonObject forwarded = report.value("forwarded").toObject();
    QCOMPARE(forwarded.value("width").toInt(), 800);
    QVERIFY(forwarded.value("minimumWidth").toInt() <= 800);
    QCOMPARE(forwarded.value("messageTip").toString(), chapter);
    QVERIFY2(forwarded.value("message").toString().endsWith(QChar(0x2026)),
             qPrintable(forwarded.value("message").toString()));

    QVERIFY(report.value("linked").toBool());
    QVERIFY(report.value("chapterModified").toBool());
    const QString position = report.value("beforeTheme").toObject().value("position").toString();
    QCOMPARE(position, QString("<span>Ligne 4, Colonne 13</span>"));
    QVERIFY(!report.value("theme").toString().isEmpty());
    QCOMPARE(report.value("afterTheme").toObject().value("position").toString(), position);

    const QJsonObject compile = report.value("compile").toObject();
    QCOMPARE(compile.value("text").toString(), QString("PdfLatex"));
    QCOMPARE(compile.value("triggered").toInt(), 1);
    const QJsonObject build = report.value("build").toObject();
    QVERIFY2(build.value("success").toBool(), qPrintable(build.value("log").toString()));
    QVERIFY(!build.value("chapterModified").toBool());
    QCOMPARE(build.value("chapterOnDisk").toString(), QString("Platypus The chapter."));
    QCOMPARE(build.value("wordPage").toInt(), 0);
    QCOMPARE(report.value("built").toObject().value("width").toInt(), 800);

    QCOMPARE(report.value("prompts").toArray().count(), 0);
    QVERIFY(!report.value("visibleAfterClose").toBool());
}

// A child made by Ctrl+click on an input that names no file compiles its master and shows the
// master's PDF beside it.
void TestEndToEnd::buildFromANewChild()
{
    TestProfile dir;
    QProcessEnvironment environment;
    QVERIFY(prepareProfile(dir, &environment));
    const QString book = dir.filePath("docs/book.tex");
    QVERIFY(writeFile(book, "\\documentclass{article}\n\\begin{document}\nThe book.\n"
                            "\\input{newpart}\n\\end{document}\n"));

    const QString reportFile = dir.filePath("report.json");
    QJsonObject report;
    runScenario(environment, "child", reportFile, {book}, &report);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(report.value("created").toString(), dir.filePath("docs/newpart.tex"));
    QVERIFY(report.value("linked").toBool());
    QCOMPARE(report.value("compile").toObject().value("triggered").toInt(), 1);
    const QJsonObject build = report.value("build").toObject();
    QVERIFY2(build.value("success").toBool(), qPrintable(build.value("log").toString()));
    QVERIFY(!build.value("partModified").toBool());
    QVERIFY(QFileInfo::exists(dir.filePath("docs/book.pdf")));
    QVERIFY(!QFileInfo::exists(dir.filePath("docs/newpart.pdf")));
    const QJsonObject view = report.value("view").toObject();
    QVERIFY(view.value("visible").toBool());
    QVERIFY2(view.value("page").toBool(), "the child's view shows no PDF");
    QCOMPARE(report.value("prompts").toArray().count(), 0);
    QVERIFY(!report.value("visibleAfterClose").toBool());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

/*
 * Checks how ConfigManager turns theme files into text formats, and how the stored theme name,
 * point size and font family act on them. Tests place files in the themes folder with writeTheme()
 * or installBuiltInThemes(), load one with loadTheme() and read formats back with
 * getTextCharFormat(). Short-lived ConfigManager objects share state through QSettings and the
 * themes folder, and init() empties both before each test and data row. Loaded formats stay with
 * the object that loaded them, so loading and lookup have to go through the same one.
 */
#include <app/fonts.h>
#include <config/configmanager.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <support/testfiles.h>
#include <support/urlcatcher.h>

namespace {

QStringList debugLines;

void collectDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        debugLines << message;
}

// Tells an unset brush from black: no brush gives none, while QColor(0, 0, 0) gives 0,0,0. Alpha
// is not part of the text, so a difference there goes unnoticed.
QString colorText(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return QStringLiteral("none");
    const QColor color = brush.color();
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Base format for the stringToFormat() rows. Where a row still expects 13, 75 or 1,2,3, that
// property was inherited and not set by a token; the background is left unset and therefore reads
// none.
QTextCharFormat consolasBase()
{
    QTextCharFormat base;
    QFont font(QStringLiteral("Consolas"));
    font.setPointSize(13);
    font.setWeight(QFont::Bold);
    base.setFont(font);
    base.setForeground(QColor(1, 2, 3));
    return base;
}

} // namespace

class TestThemes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void stringToFormat_data();
    void stringToFormat();
    void builtInThemes_data();
    void builtInThemes();
    void storedPointSizeWinsOverTheTheme();
    void lookupsFallBackToNormal();
    void bibtexFormatsComeFromTheirSection();
    void anotherThemeKeepsFormatsItLacks();
    void themeWithoutNormalChangesNothing();
    void themeList();
    void pointSizes();
    void fontFamilyReplacement();
    void consolasResolvesToTheShippedFont();
    void themeFolderOpensInTheFileBrowser();

private:
    void writeTheme(const QString &name, const QByteArray &content);
    void installBuiltInThemes();
};

// Has to come before init(), which removes the themes folder recursively, since test mode moves
// the QStandardPaths locations away from the user's own.
void TestThemes::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestThemes::init()
{
    QSettings().clear();
    QDir(ConfigManager().themesLocation()).removeRecursively();
    // QFile::copy() in installBuiltInThemes() creates no folders, so the removed one has to be put
    // back.
    QDir().mkpath(ConfigManager().themesLocation());
    debugLines.clear();
}

// Takes the theme's name without its suffix. The name is appended directly to themesLocation(),
// which therefore has to end in a slash.
void TestThemes::writeTheme(const QString &name, const QByteArray &content)
{
    writeFile(ConfigManager().themesLocation() + name + QStringLiteral(".vellumora-theme"),
              content);
}

// Relies on the empty folder left by init(): QFile::copy() does not overwrite, so a second call
// within one test fails. A failing QVERIFY returns from this helper only; the calling test is
// marked as failed but goes on.
void TestThemes::installBuiltInThemes()
{
    for (const char *theme : {"dark", "light"}) {
        const QString name = QLatin1String(theme) + QStringLiteral(".vellumora-theme");
        QVERIFY(QFile::copy(QStringLiteral(":/themes/") + name,
                            ConfigManager().themesLocation() + name));
    }
}

void TestThemes::stringToFormat_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    // On this scale 75 is QFont::Bold and 50 is QFont::Normal.
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("debugLine");

    // The base is Consolas, 13 points, bold, foreground 1,2,3, no background.
    QTest::newRow("family and size") << "font(\"Courier\" 9 )"
                                     << "Courier" << 9 << 75 << "1,2,3"
                                     << "none" << false;
    QTest::newRow("size needs a character after it") << "font(\"Courier\" 9)"
                                                     << "Courier" << 13 << 75 << "1,2,3"
                                                     << "none" << false;
    // The base is bold, so 50 proves that the word was read. Its capital letter does no harm,
    // unlike a capital at the start of the token itself, which a later row covers.
    QTest::newRow("normal weight") << "font(Normal)"
                                   << "Consolas" << 13 << 50 << "1,2,3"
                                   << "none" << false;
    QTest::newRow("bold wins over normal") << "font(normal bold )"
                                           << "Consolas" << 13 << 75 << "1,2,3"
                                           << "none" << false;
    // Spaces around the numbers are accepted, 00 reads as 0 and a fourth part is ignored, so 4, 5,
    // 6 and 7 give 4,5,6.
    QTest::newRow("colours") << "foreground(10, 10, 00) background( 4 ,5,6, 7)"
                             << "Consolas" << 13 << 75 << "10,10,0"
                             << "4,5,6" << false;
    // The other two parts are kept and nothing is logged, in contrast to the next row, where a
    // part is missing.
    QTest::newRow("a part that is no number reads 0") << "background(x, 20, 30)"
                                                      << "Consolas" << 13 << 75 << "1,2,3"
                                                      << "0,20,30" << false;
    // The incomplete foreground is logged and skipped as a whole, so 1,2,3 comes from the base and
    // is not 1, 2 filled up. Parsing goes on, and the background still takes effect.
    QTest::newRow("too few colour parts") << "foreground(1, 2) background(7, 8, 9)"
                                          << "Consolas" << 13 << 75 << "1,2,3"
                                          << "7,8,9" << true;
    // Treated like plain text: the colour is not applied, and no debug line is written either.
    QTest::newRow("capital initial is ignored") << "Foreground(4, 5, 6)"
                                                << "Consolas" << 13 << 75 << "1,2,3"
                                                << "none" << false;
    QTest::newRow("unknown token") << "colour(4, 5, 6)"
                                   << "Consolas" << 13 << 75 << "1,2,3"
                                   << "none" << false;
    QTest::newRow("no token") << "nothing"
                              << "Consolas" << 13 << 75 << "1,2,3"
                              << "none" << false;
    QTest::newRow("empty") << ""
                           << "Consolas" << 13 << 75 << "1,2,3"
                           << "none" << false;
    // Text before, between and after the tokens is passed over, and both tokens act on the same
    // format.
    QTest::newRow("text between tokens") << "x font(\"Mono\" 11 ) y foreground(9, 9, 9) z"
                                         << "Mono" << 11 << 75 << "9,9,9"
                                         << "none" << false;
}

void TestThemes::stringToFormat()
{
    QFETCH(QString, value);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(int, weight);
    QFETCH(QString, foreground);
    QFETCH(QString, background);
    QFETCH(bool, debugLine);

    // The old handler is put back before the first comparison, because a failing QCOMPARE returns
    // at once and would leave collectDebug() installed. ConfigManager is also constructed while
    // messages are collected, so debug output from its constructor would count as well.
    QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    const QTextCharFormat format = ConfigManager().stringToFormat(value, consolasBase());
    qInstallMessageHandler(previous);

    QCOMPARE(format.font().family(), family);
    QCOMPARE(format.font().pointSize(), pointSize);
    QCOMPARE(format.font().weight(), weight);
    QCOMPARE(colorText(format.foreground()), foreground);
    QCOMPARE(colorText(format.background()), background);
    // The message ends with the whole value, not just the token that could not be read. The
    // comparison is exact, so rewording the message in the parser means changing it here.
    const QStringList expected =
        debugLine ? QStringList{QStringLiteral("Erreur lors de la lecture du fichier Theme près de "
                                               "la ligne : ") +
                                value}
                  : QStringList();
    QCOMPARE(debugLines, expected);
}

// Turns each table entry into two rows, one per theme. The entry math becomes "dark math" with
// 118,227,75 and no bold, and "light math" with 38,133,0 in bold.
void TestThemes::builtInThemes_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("bold");

    struct Row
    {
        const char *name;
        const char *darkFg;
        const char *darkBg;
        bool darkBold;
        const char *lightFg;
        const char *lightBg;
        bool lightBold;
    };
    // The expected colours are written out, so a change to a shipped theme file has to be repeated
    // here. Names starting with bibtex/ are looked up in the theme's bibtex section.
    static const Row rows[] = {
        {"normal", "248,248,242", "39,40,34", false, "53,52,41", "250,250,250", false},
        {"command", "249,39,114", "39,40,34", false, "229,30,104", "250,250,250", false},
        {"command-in-math-mode", "180,180,114", "39,40,34", false, "110,100,40", "250,250,250",
         false},
        {"option", "240,210,110", "39,40,34", false, "243,137,0", "250,250,250", false},
        {"comment", "117,113,94", "39,40,34", false, "117,113,94", "250,250,250", false},
        {"math", "118,227,75", "39,40,34", false, "38,133,0", "250,250,250", true},
        {"other", "218,205,217", "39,40,34", false, "163,81,81", "250,250,250", false},
        {"line-number", "128,128,115", "39,40,34", false, "160,155,145", "250,250,250", false},
        {"current-line-number", "178,178,170", "59,48,54", false, "105,100,87", "240,240,250",
         false},
        {"highlighted-linenumber", "248,248,10", "39,40,34", false, "148,148,10", "250,250,250",
         false},
        {"selected-line", "14,16,15", "48,50,44", false, "200,200,200", "230,230,230", false},
        {"synced-line", "14,16,15", "68,70,64", false, "200,200,200", "220,220,220", false},
        {"textedit-border", "14,16,15", "58,60,50", false, "200,200,200", "220,220,220", false},
        {"matched", "242,230,100", "100,111,242", true, "242,230,100", "100,111,242", true},
        {"selection", "248,248,242", "80,86,76", false, "53,52,41", "200,200,200", false},
        {"tab-text", "153,153,137", "39,40,34", false, "230,230,230", "250,250,250", false},
        {"tab-active-text", "178,178,160", "39,40,34", false, "130,125,125", "250,250,250", false},
        {"argument", "89,90,84", "248,248,242", false, "250,250,250", "83,82,81", false},
        {"argument:selected", "248,248,242", "89,90,84", false, "83,82,81", "230,230,230", false},
        {"argument-border", "10,10,0", "39,40,34", false, "200,200,200", "250,250,250", false},
        {"argument-border:selected", "200,200,200", "39,40,34", false, "20,20,20", "250,250,250",
         false},
        {"bibtex/command", "249,39,114", "39,40,34", false, "243,137,0", "250,250,250", false},
        {"bibtex/keyword", "128,128,115", "39,40,34", false, "117,113,94", "250,250,250", false},
        {"bibtex/string", "248,248,242", "39,40,34", false, "53,52,41", "250,250,250", false},
        {"bibtex/quote", "118,227,75", "39,40,34", false, "163,81,81", "250,250,250", false},
    };
    for (const Row &row : rows) {
        QTest::addRow("dark %s", row.name)
            << "dark" << row.name << row.darkFg << row.darkBg << row.darkBold;
        QTest::addRow("light %s", row.name)
            << "light" << row.name << row.lightFg << row.lightBg << row.lightBold;
    }
}

// Consolas at 13 points holds for both themes only while no size or family is stored, which init()
// ensures. Later tests cover the cases where those settings win.
void TestThemes::builtInThemes()
{
    QFETCH(QString, theme);
    QFETCH(QString, name);
    QFETCH(QString, foreground);
    QFETCH(QString, background);
    QFETCH(bool, bold);

    installBuiltInThemes();
    ConfigManager config;
    QVERIFY(config.loadTheme(theme));
    QCOMPARE(config.currentTheme(), theme);
    const QTextCharFormat format = config.getTextCharFormat(name);
    QCOMPARE(colorText(format.foreground()), foreground);
    QCOMPARE(colorText(format.background()), background);
    QCOMPARE(format.font().bold(), bold);
    QCOMPARE(format.font().family(), QStringLiteral("Consolas"));
    QCOMPARE(format.font().pointSize(), 13);
}

// loadTheme() is called without a name, so the theme itself is also taken from the settings. The
// theme files give 13 points, yet the formats checked have 11, the one from the bibtex section
// included.
void TestThemes::storedPointSizeWinsOverTheTheme()
{
    installBuiltInThemes();
    QSettings().setValue(QStringLiteral("theme/theme"), QStringLiteral("light"));
    QSettings().setValue(QStringLiteral("theme/pointSize"), 11);
    ConfigManager config;
    QVERIFY(config.loadTheme());
    QCOMPARE(config.currentTheme(), QStringLiteral("light"));
    for (const char *name : {"normal", "math", "matched", "bibtex/quote"})
        QCOMPARE(config.getTextCharFormat(QLatin1String(name)).font().pointSize(), 11);
}

// Before a theme is loaded even normal is an empty format. Afterwards a name missing from the
// theme, an entry with an empty value and one without a token, like other=word, all give normal
// itself.
void TestThemes::lookupsFallBackToNormal()
{
    ConfigManager config;
    QCOMPARE(config.getTextCharFormat(QStringLiteral("normal")), QTextCharFormat());
    QCOMPARE(config.getTextCharFormat(QStringLiteral("command")), QTextCharFormat());

    writeTheme(QStringLiteral("plain"), "[General]\nnormal=\"foreground(1, 2, 3)\"\n"
                                        "command=\"\"\nother=word\n");
    QVERIFY(config.loadTheme(QStringLiteral("plain")));
    const QTextCharFormat normal = config.getTextCharFormat(QStringLiteral("normal"));
    QCOMPARE(colorText(normal.foreground()), QStringLiteral("1,2,3"));
    QCOMPARE(config.getTextCharFormat(QStringLiteral("no-such-format")), normal);
    QCOMPARE(config.getTextCharFormat(QStringLiteral("command")), normal);
    QCOMPARE(config.getTextCharFormat(QStringLiteral("other")), normal);
    // Loading by name also stores the name, so a later loadTheme() without one picks the same
    // theme.
    QCOMPARE(QSettings().value(QStringLiteral("theme/theme")).toString(), QStringLiteral("plain"));
}

// keyword is defined only in General and string only in bibtex. bibtex/keyword therefore gives the
// 1,1,1 of normal, not 2,2,2: a lookup goes from its own section straight to normal and does not
// try the same name in the other section.
void TestThemes::bibtexFormatsComeFromTheirSection()
{
    writeTheme(QStringLiteral("mixed"), "[General]\nnormal=\"foreground(1, 1, 1)\"\n"
                                        "keyword=\"foreground(2, 2, 2)\"\n"
                                        "[bibtex]\nstring=\"foreground(3, 3, 3)\"\n");
    ConfigManager config;
    QVERIFY(config.loadTheme(QStringLiteral("mixed")));
    QCOMPARE(colorText(config.getTextCharFormat(QStringLiteral("bibtex/string")).foreground()),
             QStringLiteral("3,3,3"));
    QCOMPARE(colorText(config.getTextCharFormat(QStringLiteral("string")).foreground()),
             QStringLiteral("1,1,1"));
    QCOMPARE(colorText(config.getTextCharFormat(QStringLiteral("bibtex/keyword")).foreground()),
             QStringLiteral("1,1,1"));
    QCOMPARE(colorText(config.getTextCharFormat(QStringLiteral("bibtex/command")).foreground()),
             QStringLiteral("1,1,1"));
}

// Loading does not start from an empty set. small replaces normal, but matched, which it lacks,
// stays as dark defined it, so the formats can depend on which themes were loaded before.
void TestThemes::anotherThemeKeepsFormatsItLacks()
{
    installBuiltInThemes();
    writeTheme(QStringLiteral("small"), "[General]\nnormal=\"foreground(5, 5, 5)\"\n");
    ConfigManager config;
    QVERIFY(config.loadTheme(QStringLiteral("dark")));
    QVERIFY(config.loadTheme(QStringLiteral("small")));
    QCOMPARE(colorText(config.getTextCharFormat(QStringLiteral("normal")).foreground()),
             QStringLiteral("5,5,5"));
    QCOMPARE(colorText(config.getTextCharFormat(QStringLiteral("matched")).background()),
             QStringLiteral("100,111,242"));
}

// A theme has to define normal. Without it loadTheme() returns false and the formats of dark
// remain, even though the file has a command entry. The requested name is taken over all the same,
// in currentTheme() and in the settings, so neither tells whether loading worked. A theme without
// a file behaves alike.
void TestThemes::themeWithoutNormalChangesNothing()
{
    installBuiltInThemes();
    writeTheme(QStringLiteral("broken"), "[General]\ncommand=\"foreground(9, 9, 9)\"\n");
    ConfigManager config;
    QVERIFY(config.loadTheme(QStringLiteral("dark")));
    const QTextCharFormat command = config.getTextCharFormat(QStringLiteral("command"));

    QVERIFY(!config.loadTheme(QStringLiteral("broken")));
    QCOMPARE(config.currentTheme(), QStringLiteral("broken"));
    QCOMPARE(config.getTextCharFormat(QStringLiteral("command")), command);
    QVERIFY(!config.loadTheme(QStringLiteral("missing")));
    QCOMPARE(config.currentTheme(), QStringLiteral("missing"));
    QCOMPARE(QSettings().value(QStringLiteral("theme/theme")).toString(),
             QStringLiteral("missing"));
    QCOMPARE(config.getTextCharFormat(QStringLiteral("command")), command);
}

// The suffix is taken off once, so the file old.vellumora-theme.vellumora-theme is listed as
// old.vellumora-theme. Files with something after the suffix and folders are left out. The content
// plays no part: zebra is listed although it lacks the normal entry that loading needs. Names are
// expected in alphabetical order.
void TestThemes::themeList()
{
    installBuiltInThemes();
    writeTheme(QStringLiteral("zebra"), "[General]\n");
    writeTheme(QStringLiteral("old.vellumora-theme"), "[General]\n");
    QFile other(ConfigManager().themesLocation() + QStringLiteral("notes.vellumora-theme.bak"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QDir().mkpath(ConfigManager().themesLocation() + QStringLiteral("folder.vellumora-theme"));

    QCOMPARE(ConfigManager().themeList(),
             QStringList({QStringLiteral("dark"), QStringLiteral("light"),
                          QStringLiteral("old.vellumora-theme"), QStringLiteral("zebra")}));
}

void TestThemes::pointSizes()
{
    installBuiltInThemes();
    ConfigManager config;
    QVERIFY(config.loadTheme(QStringLiteral("dark")));

    // Nothing stored yet: the first step starts from the theme's 13 points.
    config.changePointSize(1);
    QCOMPARE(QSettings().value(QStringLiteral("theme/pointSize")).toInt(), 14);
    QCOMPARE(config.getTextCharFormat(QStringLiteral("comment")).font().pointSize(), 14);
    // The sign gives the direction, and the step is one point whatever the amount: -3 takes 14 to
    // 13, not to 11.
    config.changePointSize(-3);
    QCOMPARE(QSettings().value(QStringLiteral("theme/pointSize")).toInt(), 13);

    // Stepping down stops at one point: from 2 the two calls lead to 1 and then to 1 again.
    config.setPointSize(2);
    config.changePointSize(-1);
    config.changePointSize(-1);
    QCOMPARE(QSettings().value(QStringLiteral("theme/pointSize")).toInt(), 1);
    QCOMPARE(config.getTextCharFormat(QStringLiteral("normal")).font().pointSize(), 1);

    // A size below one point is stored but leaves the fonts alone.
    config.setPointSize(0);
    QCOMPARE(QSettings().value(QStringLiteral("theme/pointSize")).toInt(), 0);
    QCOMPARE(config.getTextCharFormat(QStringLiteral("normal")).font().pointSize(), 1);
    // Counts from the 1 point the fonts still have, giving 2; counting from the stored 0 would
    // give 1.
    config.changePointSize(1);
    QCOMPARE(QSettings().value(QStringLiteral("theme/pointSize")).toInt(), 2);
}

// The replacement is switched on before the theme is loaded, and loadTheme() honours it.
// setFontFamily() also changes the formats already loaded, so no reload is needed before the
// checks that follow it.
void TestThemes::fontFamilyReplacement()
{
    installBuiltInThemes();
    ConfigManager config;
    config.setReplaceDefaultFont(true);
    QCOMPARE(QSettings().value(QStringLiteral("theme/replaceDefaultFont")).toBool(), true);
    QVERIFY(config.loadTheme(QStringLiteral("dark")));
    // Replacement on, but no family stored: the family is emptied, as stored.
    QCOMPARE(config.getTextCharFormat(QStringLiteral("normal")).font().family(), QString());

    config.setFontFamily(QStringLiteral("Courier"));
    QCOMPARE(QSettings().value(QStringLiteral("theme/fontFamily")).toString(),
             QStringLiteral("Courier"));
    for (const char *name : {"normal", "math", "bibtex/string"})
        QCOMPARE(config.getTextCharFormat(QLatin1String(name)).font().family(),
                 QStringLiteral("Courier"));

    // The chosen family survives a change of theme. Once replacement is off, the theme is loaded
    // again before its own Consolas is expected.
    QVERIFY(config.loadTheme(QStringLiteral("light")));
    QCOMPARE(config.getTextCharFormat(QStringLiteral("math")).font().family(),
             QStringLiteral("Courier"));
    config.setReplaceDefaultFont(false);
    QVERIFY(config.loadTheme(QStringLiteral("light")));
    QCOMPARE(config.getTextCharFormat(QStringLiteral("math")).font().family(),
             QStringLiteral("Consolas"));
}

// QFont::family() would just return the name asked for, whereas QFontInfo reports the font that
// was matched. Registration has to come first, as it makes the shipped font available under the
// name the themes use.
void TestThemes::consolasResolvesToTheShippedFont()
{
    Fonts::registerApplicationFonts();
    QFont consolas(QStringLiteral("Consolas"));
    QCOMPARE(QFontInfo(consolas).family(), QStringLiteral("DejaVu Sans Mono"));
    // The bold face is matched separately, so the fixed pitch is checked on it as well; formats
    // such as matched use it.
    consolas.setBold(true);
    QVERIFY(QFontInfo(consolas).bold());
    QVERIFY(QFontInfo(consolas).fixedPitch());
}

// The catcher is created before the call, so that it is in place when the folder is opened, and
// exactly one URL is expected. Paths are compared as text, so a trailing slash counts.
void TestThemes::themeFolderOpensInTheFileBrowser()
{
    UrlCatcher catcher({QStringLiteral("file")});
    ConfigManager().openThemeFolder();

    QCOMPARE(catcher.urls.size(), 1);
    QVERIFY(catcher.urls.first().isLocalFile());
    QCOMPARE(catcher.urls.first().toLocalFile(), ConfigManager().themesLocation());
}

// QFont and QFontInfo need the GUI application object that QTEST_MAIN creates here; a plain
// QCoreApplication would not do.
QTEST_MAIN(TestThemes)
#include "tst_themes.moc"

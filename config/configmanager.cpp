/*
 * Defines the process-wide configuration object and brings the settings into a usable state at
 * start-up. The constructor runs during static initialization and only sets the identity by which
 * later QSettings objects find their file. init() then needs the application path, runs the
 * migration, adds the keys that are missing without touching those present, and loads the theme
 * and the translation. The small getters and setters open QSettings at each call instead of
 * caching, so a changed value is seen at the next call.
 */
#include "configmanager.h"

#include <platform/texsearch.h>

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QSettings>

// Every static of the class is defined here, in the order it must be built: the instance
// first, then the texts and the lists, none reading another in its constructor.
ConfigManager ConfigManager::Instance;
// This text is a value as well as a label: dictionaryList() appends it, and addUserWord() and
// userWords() compare names with it.
QString ConfigManager::NoDictionaryEntry = QObject::tr("No Dictionnary");
QString ConfigManager::FileDialogFilter = QObject::tr("Latex (*.tex *.latex);;BibTex(*.bib)");
QString ConfigManager::MacroExtension = QStringLiteral(".vellumora-macro");

// Names and commands belong together by position: "Latexmk" is third here and its command line is
// third in DefaultLatexCommands. An entry added to, removed from or moved in one list needs the
// same change in the other.
QStringList ConfigManager::DefaultLatexCommandNames = QStringLiteral("PdfLatex\n"
                                                                     "XeLatex\n"
                                                                     "Latexmk\n"
                                                                     "Latex + dvipdfm\n"
                                                                     "Latex + dvips + ps2pdf\n"
                                                                     "MakeIndex")
                                                          .split(QLatin1Char('\n'));

// Unrestricted shell escape is left out of the PdfLatex line: any downloaded document could run
// commands. Users who need it add "-shell-escape" in the settings.
QStringList ConfigManager::DefaultLatexCommands =
    QStringLiteral(
        "pdflatex -synctex=1 -interaction=nonstopmode %1\n"
        "xelatex -synctex=1 -interaction=nonstopmode %1\n"
        "latexmk -e \"$pdflatex=q/pdflatex -synctex=1 -interaction=nonstopmode/\" -pdf %1\n"
        "latex -interaction=nonstopmode %1 ; dvipdfm %1.dvi\n"
        "latex -interaction=nonstopmode %1 ; dvips %1.dvi ; ps2pdf %1.ps\n"
        "makeindex %1.idx")
        .split(QLatin1Char('\n'));

// The ":/" paths are Qt resources built into the program, so these files do not depend on the
// installation folder.
QStringList ConfigManager::DefaultCompletionFiles =
    QStringLiteral(":/completion/tex.cwl\n"
                   ":/completion/latex-document.cwl\n"
                   ":/completion/latex-mathsymbols.cwl\n"
                   ":/completion/amsmath.cwl")
        .split(QLatin1Char('\n'));

// Menu entries: "" a separator, "Title/Name" opens the submenu Title, "-/Name" adds to it.
QStringList ConfigManager::Encodings =
    QStringLiteral(
        "UTF-8\n"
        "\n"
        "Apple Roman\nBig5\nBig5-HKSCS\nCP949\nEUC-JP\nEUC-KR\nGB18030-0\n"
        "IBM 850\nIBM 866\nIBM 874\nISO 2022-JP\n"
        "ISO 8859-*/ISO 8859-1\n-/ISO 8859-2\n-/ISO 8859-3\n-/ISO 8859-4\n-/ISO 8859-5\n"
        "-/ISO 8859-6\n-/ISO 8859-7\n-/ISO 8859-8\n-/ISO 8859-9\n-/ISO 8859-10\n"
        "-/ISO 8859-13\n-/ISO 8859-14\n-/ISO 8859-15\n-/ISO 8859-16\n"
        "Iscii-*/Iscii-Bng\n-/Iscii-Dev\n-/Iscii-Gjr\n-/Iscii-Knd\n-/Iscii-Mlm\n-/Iscii-Ori\n"
        "-/Iscii-Pnj\n-/Iscii-Tlg\n-/Iscii-Tml\n"
        "JIS X 0201\nJIS X 0208\nKOI8-R\nKOI8-U\nShift-JIS\nTIS-620\nTSCII\n"
        "UTF-8\nUTF-16\nUTF-16BE\nUTF-16LE\nUTF-32\nUTF-32BE\nUTF-32LE\n"
        "Windows-*/Windows-1250\n-/Windows-1251\n-/Windows-1252\n-/Windows-1253\n"
        "-/Windows-1254\n-/Windows-1255\n-/Windows-1256\n-/Windows-1257\n-/Windows-1258\n"
        "")
        .split(QLatin1Char('\n'));

ConfigManager::ConfigManager()
{
    // These setters are static and work before an application object exists. Together with the
    // default format they decide which file a plain QSettings opens, on Linux
    // Vellumora/Vellumora.ini in the configuration folder; with another name or format the users'
    // stored settings would no longer be found.
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumora"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vellumora.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Vellumora"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

void ConfigManager::init(QString applicationPath)
{
    // The path must be set before dictionaryList() is called below, since the dictionary folder is
    // derived from it. The migration comes before any default is written, so the contains() checks
    // see the settings as it leaves them.
    _applicationPath = applicationPath;
    migrateSettings();

    QSettings settings;
    if (!settings.contains(QStringLiteral("softId")))
        settings.setValue(QStringLiteral("softId"), generateSoftId());

    // With the system locale "fr_FR" the dictionary is "fr_FR" if fr_FR.dic is installed and
    // "en_GB" otherwise, while the language becomes "fr". Both are stored on the first start only,
    // so a later change of the system locale has no effect on them.
    const QString localeName = QLocale::system().name();
    if (!settings.contains(QStringLiteral("defaultDictionary"))) {
        settings.setValue(QStringLiteral("defaultDictionary"), dictionaryList().contains(localeName)
                                                                   ? localeName
                                                                   : QStringLiteral("en_GB"));
    }
    if (!settings.contains(QStringLiteral("language")))
        settings.setValue(QStringLiteral("language"), localeName.section(QLatin1Char('_'), 0, 0));

    settings.beginGroup(QStringLiteral("builder"));
    if (!settings.contains(QStringLiteral("bibtex")))
        settings.setValue(QStringLiteral("bibtex"), QStringLiteral("bibtex \"%1\""));
    // The one key stands for all three: the lists are written only while defaultLatex is absent. A
    // change to the default lists therefore does not reach settings that already have it through
    // this step.
    if (!settings.contains(QStringLiteral("defaultLatex"))) {
        settings.setValue(QStringLiteral("defaultLatex"), QStringLiteral("PdfLatex"));
        settings.setValue(QStringLiteral("latexCommandNames"), DefaultLatexCommandNames);
        settings.setValue(QStringLiteral("latexCommands"), DefaultLatexCommands);
    }
    // Each group has to be closed before the next keys are used; otherwise "theme/pointSize" or
    // "svn/diff" would be looked up below "builder/".
    settings.endGroup();

    settings.beginGroup(QStringLiteral("theme"));
    if (!settings.contains(QStringLiteral("theme")))
        settings.setValue(QStringLiteral("theme"), QStringLiteral("dark"));
    settings.endGroup();
    // The theme key was stored just above, and QSettings objects on the same file in one process
    // see each other's changes at once. If loading fails, a plain "normal" format is put in, with
    // the stored point size or 12.
    if (!loadTheme()) {
        QTextCharFormat normal;
        normal.setFontFamily(QStringLiteral("Consolas"));
        normal.setFontPointSize(settings.value(QStringLiteral("theme/pointSize"), 12).toInt());
        normal.setForeground(QColor(53, 52, 41));
        normal.setBackground(QColor(250, 250, 250));
        _textCharFormats.insert(QStringLiteral("normal"), normal);
    }

    if (!settings.contains(QStringLiteral("svn/diff"))) {
        settings.setValue(
            QStringLiteral("svn/diff"),
            QStringLiteral("svn diff %1 --diff-cmd=diff  -x \"--strip-trailing-cr\""));
    }
    // Writes the defaults to disk now instead of leaving that to the event loop.
    settings.sync();

    // Reads the "language" key, so it has to come after the default for that key.
    applyTranslation();

    // A missing key converts to false, so the detection runs at each start until latexFound is
    // stored as true.
    if (!settings.value(QStringLiteral("latexFound")).toBool())
        findLatex();
    qDebug().noquote() << Platform::programFilesFolder();
}

void ConfigManager::setMainWindow(MainWindow *mainWindow)
{
    _mainWindow = mainWindow;
}

QString ConfigManager::indentationString() const
{
    QSettings settings;
    // Without stored values the result is four spaces. A negative tabWidth is raised to 0 and
    // gives an empty string, as does a text that is not a number.
    if (settings.value(QStringLiteral("spaceIndentation"), true).toBool())
        return QString(qMax(0, settings.value(QStringLiteral("tabWidth"), 4).toInt()),
                       QLatin1Char(' '));
    return QStringLiteral("\t");
}

bool ConfigManager::isDollarAuto() const
{
    return QSettings().value(QStringLiteral("dollarAuto"), true).toBool();
}

bool ConfigManager::isUsingSpaceIndentation() const
{
    // The default has to match the one in indentationString(), or the two would disagree while the
    // key is unset.
    return QSettings().value(QStringLiteral("spaceIndentation"), true).toBool();
}

QList<QKeySequence> ConfigManager::keySequences(const QStringList &texts)
{
    QList<QKeySequence> sequences;
    for (const QString &text : texts) {
        // The texts are parsed in the platform's own notation, so whatever stores them has to use
        // NativeText as well. The order is kept: "Ctrl+S" followed by an empty text gives one
        // sequence.
        const QKeySequence sequence(text, QKeySequence::NativeText);
        if (!sequence.isEmpty())
            sequences.append(sequence);
    }
    return sequences;
}

QString ConfigManager::colorToString(const QColor &color)
{
    // Alpha is dropped: QColor(53, 52, 41) gives "rgb(53,52,41)" whatever its opacity.
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

void ConfigManager::signalVersionIsOutdated()
{
    // Nothing is remembered here, so a receiver that connects after this call does not learn of
    // it.
    emit versionIsOutdated();
}

void ConfigManager::setPdfSynchronized(bool synchronized)
{
    // Only stores the choice. Neither this nor the next setter emits changed(), so a view that
    // must follow at once has to be told by the caller.
    QSettings().setValue(QStringLiteral("pdfSynchronized"), synchronized);
}

void ConfigManager::setPdfViewerInItsOwnWidget(bool ownWidget)
{
    QSettings().setValue(QStringLiteral("pdfViewerItsOwnWidget"), ownWidget);
}

// Renders the pictures of the command table from the commands database, with pdflatex and
// pdftocairo, into <data folder>/commands/ and lists them in <data folder>/commands.qrc:
//   vellumora_commandpictures <commands.sqlite> <data folder>
// Run by hand (target command_pictures_update) when the commands change; the pictures are kept
// in the repository so that building needs no TeX installation.
#include <editor/commandpicture.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <cstdio>

namespace {

// The page is a square of this size; the symbol is centred on it and shrunk to fit.
const char *const PageSource = R"(\documentclass{article}
\usepackage{amssymb}
\usepackage{graphicx}
\hoffset=-1in
\voffset=-1in
\paperwidth=24pt
\paperheight=24pt
\begin{document}
\setbox0\hbox{\LARGE %1}
\ifdim\wd0>22pt \setbox0\hbox{\resizebox{22pt}{!}{\box0}}\fi
\ifdim\dimexpr\ht0+\dp0\relax>22pt \setbox0\hbox{\resizebox{!}{22pt}{\box0}}\fi
\shipout\vbox to 24pt{\vss\hbox to 24pt{\hss\box0\hss}\vss}
\end{document}
)";

// Width and height of each PNG in pixels. render() passes it for both axes, and as the page is
// square the symbol keeps its proportions.
const int PictureSize = 32;

void report(const QString &message)
{
    std::fprintf(stderr, "vellumora_commandpictures: %s\n", qPrintable(message));
}

// Runs a tool inside folder and waits up to 60 seconds for it. Success means that it ended in
// time, did not crash and returned 0. A program that cannot be started counts as a failure too,
// because waitForFinished() then returns false.
bool run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // Both output channels were merged above, so this is the tail of everything the tool
        // printed. The last 2000 bytes are enough to show the error at which pdflatex stopped.
        report(QStringLiteral("%1 failed:\n%2")
                   .arg(program, QString::fromLocal8Bit(process.readAll().right(2000))));
        return false;
    }
    return true;
}

// Distinct commands in table order, each with its mode (true for math mode).
QList<QPair<QString, bool>> readCommands(const QString &path, bool *ok)
{
    QList<QPair<QString, bool>> commands;
    *ok = false;
    {
        // The handle and the query live in this inner block so that both are destroyed before
        // removeDatabase() below, which would otherwise find the connection still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pictures"));
        db.setDatabaseName(path);
        // SQLite creates a missing file when opening it, so existence is tested first; a mistyped
        // path would otherwise leave an empty database behind.
        if (!QFileInfo::exists(path) || !db.open()) {
            report(QStringLiteral("cannot open %1").arg(path));
        } else {
            // Constructing the query with its text runs it at once, so isActive() tells whether
            // the SELECT worked.
            QSqlQuery query(QStringLiteral("SELECT command, math_environment FROM commands"), db);
            *ok = query.isActive();
            if (!*ok)
                report(query.lastError().text());
            QStringList seen;
            while (query.next()) {
                const QString command = query.value(0).toString().trimmed();
                // The first occurrence wins, including its mode: rows \cup, \rightarrow, \cap,
                // \rightarrow give three entries. Without this the same picture would be rendered
                // twice.
                if (command.isEmpty() || seen.contains(command))
                    continue;
                seen << command;
                commands << qMakePair(command, query.value(1).toInt() != 0);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pictures"));
    return commands;
}

// Typesets one command to PDF, converts that to PNG and puts the result at target. The
// intermediate files have fixed names in work, so calls sharing a folder must run one after
// another.
bool render(const QString &command, bool math, const QString &work, const QString &target,
            const QString &pdflatex, const QString &pdftocairo)
{
    QFile source(work + QStringLiteral("/symbol.tex"));
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // With math set, \cup becomes $\cup$; text commands such as \textuparrow go in unchanged.
    const QString symbol = math ? QStringLiteral("$") + command + QStringLiteral("$") : command;
    source.write(QString::fromLatin1(PageSource).arg(symbol).toUtf8());
    source.close();
    // The PDF of the previous command has the same name; removing it keeps it from being converted
    // again under this command's name.
    QFile::remove(work + QStringLiteral("/symbol.pdf"));
    if (!run(pdflatex,
             {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
              QStringLiteral("symbol.tex")},
             work))
        return false;
    const QString size = QString::number(PictureSize);
    if (!run(pdftocairo,
             {QStringLiteral("-png"), QStringLiteral("-transp"), QStringLiteral("-singlefile"),
              QStringLiteral("-scale-to-x"), size, QStringLiteral("-scale-to-y"), size,
              QStringLiteral("symbol.pdf"), QStringLiteral("symbol")},
             work))
        return false;
    // QFile::copy() refuses to overwrite, so the old picture has to go first. It is removed only
    // after both tools succeeded, which is what preserves it on a failed rendering.
    QFile::remove(target);
    return QFile::copy(work + QStringLiteral("/symbol.png"), target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program name counts as the first argument, hence three for two parameters. Wrong usage
    // returns 2, other failures return 1.
    if (arguments.size() != 3) {
        report(QStringLiteral("usage: vellumora_commandpictures <commands.sqlite> <data folder>"));
        return 2;
    }
    const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
    const QString pdftocairo = QStandardPaths::findExecutable(QStringLiteral("pdftocairo"));
    if (pdflatex.isEmpty() || pdftocairo.isEmpty()) {
        report(QStringLiteral("pdflatex and pdftocairo (poppler-utils) are needed"));
        return 1;
    }
    bool ok = false;
    const QList<QPair<QString, bool>> commands = readCommands(arguments.at(1), &ok);
    if (!ok)
        return 1;

    const QDir data(arguments.at(2));
    const QString folder = data.filePath(QStringLiteral("commands"));
    QDir().mkpath(folder);
    // Deleted with its contents when main() returns.
    QTemporaryDir work;
    if (!work.isValid()) {
        report(QStringLiteral("no temporary folder"));
        return 1;
    }

    // Names are collected first so that a picture that fails to render keeps its old file and
    // its entry in the resource list.
    QMap<QString, QString> names;
    int failures = 0;
    for (const auto &entry : commands) {
        const QString name = commandPictureName(entry.first) + QStringLiteral(".png");
        // Entered before rendering, whatever the outcome. The map sorts by file name, so the
        // resource list does not depend on the order of the database rows.
        names.insert(name, entry.first);
        if (!render(entry.first, entry.second, work.path(), folder + QLatin1Char('/') + name,
                    pdflatex, pdftocairo)) {
            report(QStringLiteral("no picture for %1").arg(entry.first));
            ++failures;
        }
    }

    QFile qrc(data.filePath(QStringLiteral("commands.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        report(QStringLiteral("cannot write %1").arg(qrc.fileName()));
        return 1;
    }
    QTextStream out(&qrc);
    out << "<RCC>\n    <qresource prefix=\"/data\">\n";
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // A command that failed and has no earlier picture is left out, since the resource
        // compiler stops at a missing file. Pictures on disk whose command is gone from the
        // database are not listed either.
        if (QFileInfo::exists(folder + QLatin1Char('/') + it.key()))
            out << "        <file>commands/" << it.key() << "</file>\n";
    }
    out << "    </qresource>\n</RCC>\n";
    // One failed picture does not stop the run: the others and the list are still written, and the
    // exit code reports the failure.
    return failures == 0 ? 0 : 1;
}

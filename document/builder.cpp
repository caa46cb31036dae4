/*
 * Runs a chain of external programs on a document's master file, one after another in a single
 * QProcess. builTex splits the command at each ";", starts the first piece and leaves the rest in
 * _commands; onFinished judges the log and then starts the next piece, reports an error or reports
 * success. bibtex takes the same path with an empty list. Output arrives in onStandartOutputReady,
 * passes through the mender and the decoder and gathers in _output, which the verdict reads.
 */
#include "builder.h"

#include <document/file.h>

#include <config/configmanager.h>
#include <platform/hiddenfile.h>
#include <platform/pathlist.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QRegExp>
#include <QSettings>
#include <QTextCodec>

namespace {

const char AuxDirectory[] = ".vellumora";
const char CommandSeparator[] = "\n----------------------------------\n";
const int CancelWaitMs = 30000;

bool hideAuxFiles()
{
    return QSettings().value(QStringLiteral("builder/hideAuxFiles"), true).toBool();
}

void showWarningBox(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

} // namespace

Builder::Builder(File *file)
    : _file(file)
    , _process(new QProcess(this))
{
    connect(_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &Builder::onFinished);
    connect(_process, &QProcess::errorOccurred, this, &Builder::onError);
    connect(_process, &QProcess::readyReadStandardOutput, this, &Builder::onStandartOutputReady);
    connect(_process, &QProcess::readyReadStandardError, this, &Builder::onStandartOutputReady);
    setupPathEnvironment(_process);
    connect(&ConfigManager::Instance, &ConfigManager::changed, this,
            QOverload<>::of(&Builder::setupPathEnvironment));
}

Builder::~Builder()
{
    // A command still running is ended with its builder; its end must not reach the slots.
    _process->disconnect(this);
    if (_process->state() != QProcess::NotRunning) {
        _process->kill();
        _process->waitForFinished(CancelWaitMs);
    }
}

void Builder::setFile(File *file)
{
    _file = file;
}

void Builder::setErrorReporter(ErrorReporter reporter)
{
    _errorReporter = std::move(reporter);
}

QString Builder::masterFilename() const
{
    const QString root = _file->getRootFilename();
    return root.isEmpty() ? _file->getFilename() : root;
}

QString Builder::masterFolder() const
{
    return QFileInfo(masterFilename()).absolutePath();
}

// "pdflatex %1.tex;bibtex %1" becomes "pdflatex -aux-directory=.vellumora %1.tex;bibtex %1". The
// engine name must stand at the very start or right after ";" and be followed by a space; other
// programs stay as they are.
QString Builder::insertAuxDirectoryOption(const QString &command)
{
    static const QRegExp atStart(QStringLiteral("^((pdf|xe){0,1}(la){0,1}tex(mk){0,1}) "));
    static const QRegExp afterSeparator(QStringLiteral(";((pdf|xe){0,1}(la){0,1}tex(mk){0,1}) "));
    QString text = command;
    text.replace(atStart, QStringLiteral("\\1 -aux-directory=.vellumora "));
    text.replace(afterSeparator, QStringLiteral(";\\1 -aux-directory=.vellumora "));
    return text;
}

Builder::Command Builder::parseCommand(const QString &piece, const QString &basename)
{
    static const QRegExp fileArgument(QStringLiteral("(%1(\\.[a-zA-Z0-9]+){0,1})"));
    const QString percentOne = QStringLiteral("%1");

    Command command;
    QString shown = piece;
    // The quotes go in while "%1" is still there to be found. With the base name my thesis, the
    // piece pdflatex %1.tex is shown as pdflatex "my thesis.tex", while the argument itself
    // carries no quotes.
    shown.replace(fileArgument, QStringLiteral("\"\\1\""));
    shown.replace(percentOne, basename);
    command.displayLine = shown.trimmed();

    // The base name goes into arguments after splitting, so no file name can add a program
    // or an argument of its own. A name that begins with "-" would still be read as an option
    // where it starts an argument, so it is given there as a path in the working folder.
    const QString startingName =
        basename.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + basename : basename;
    QStringList words = QProcess::splitCommand(piece.trimmed());
    if (!words.isEmpty())
        command.program = words.takeFirst();
    for (QString &word : words) {
        // Noted before the replacement removes the marker. For the base name "-x", "%1.tex" ends
        // as "./-x.tex", but "-jobname=%1" as "-jobname=-x".
        const bool atStart = word.startsWith(percentOne);
        word.replace(percentOne, basename);
        if (atStart)
            word.replace(0, basename.size(), startingName);
    }
    command.arguments = words;
    return command;
}

bool Builder::outputPasses(const QString &output)
{
    // BibTeX names its databases with this text; such a log passes without a look at "!".
    if (output.contains(QLatin1String("Database file ")))
        return true;
    // TeX puts "!" at the beginning of the line that reports an error. The first line has no break
    // before it and needs its own test.
    if (output.startsWith(QLatin1Char('!')))
        return false;
    return !output.contains(QLatin1String("\n!"));
}

bool Builder::cancelRunning()
{
    if (_process->state() == QProcess::NotRunning)
        return false;
    // waitForFinished delivers the finished signal inside this call; the flag makes onFinished
    // drop it, so a killed command neither fails the run nor starts the next piece.
    _cancelling = true;
    _process->kill();
    _process->waitForFinished(CancelWaitMs);
    _cancelling = false;
    return true;
}

void Builder::startCommand(const Command &command)
{
    // A partial character left by the previous program must not merge with this one's output.
    _decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
    _mender.reset();
    _process->start(command.program, command.arguments);
    // Without input, a program waiting at a prompt reads end of file and ends.
    _process->closeWriteChannel();
}

QFileInfo Builder::beginRun(bool bibtexRun)
{
    _bibtexRun = bibtexRun;
    // The master file and base name are fixed here for the whole chain, so later pieces use the
    // same name even if setFile is called meanwhile. For "thesis.v2.tex" the base name is
    // "thesis.v2".
    _compiledFilename = masterFilename();
    const QFileInfo master(_compiledFilename);
    _basename = master.completeBaseName();
    _process->setWorkingDirectory(master.absolutePath());
    return master;
}

void Builder::builTex(QString command)
{
    if (!_file || _file->getFilename().isEmpty())
        return;
    emit started();
    _output.clear();
    // A request during a run only stops that run: the command it brings is not started, and a
    // further request is needed for it.
    if (cancelRunning()) {
        emit outputUpdated(tr("Canceled"));
        return;
    }
    _commands.clear();
    const QFileInfo master = beginRun(false);

    if (hideAuxFiles()) {
        // The option names the folder relative to the working directory, so it is created beside
        // the master file before the start; for an existing folder mkdir merely returns false.
        QDir(master.absolutePath()).mkdir(QLatin1String(AuxDirectory));
        command = insertAuxDirectoryOption(command);
    }

    // split returns at least one piece, even for an empty command, so takeFirst has something to
    // take.
    QStringList pieces = command.split(QLatin1Char(';'));
    const Command first = parseCommand(pieces.takeFirst(), _basename);
    _commands = pieces;

    qDebug().noquote() << first.displayLine;
    _output += first.displayLine + QLatin1String("\n\n");
    startCommand(first);
}

void Builder::bibtex()
{
    if (!_file || _file->getFilename().isEmpty())
        return;
    emit started();
    _output.clear();
    if (cancelRunning())
        return;
    // What remains of an earlier chain does not belong to this run.
    _commands.clear();
    beginRun(true);

    const QString text = QSettings().value(QStringLiteral("builder/bibtex")).toString();
    qDebug().noquote() << QString(text).replace(QLatin1String("%1"), _basename);
    startCommand(parseCommand(text, _basename));
}

void Builder::clean()
{
    if (!_file || _file->getFilename().isEmpty())
        return;
    const QFileInfo master(masterFilename());
    const QString stem = master.absolutePath() + QLatin1Char('/') + master.completeBaseName();
    // Only files beside the master file are removed; a missing one is ignored.
    for (const char *suffix : {".aux", ".log", ".synctex.gz"})
        QFile::remove(stem + QLatin1String(suffix));
}

void Builder::onStandartOutputReady()
{
    const QByteArray bytes = _process->readAllStandardOutput();
    if (!bytes.isEmpty()) {
        // A read can end inside a multi-byte character; the decoder keeps the partial bytes and
        // completes the character with the next read.
        QString text = _decoder->toUnicode(_mender.feed(bytes));
        text.remove(QChar(0));
        _output += text;
    }
    emit outputUpdated(_output);
}

void Builder::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (_cancelling || exitStatus == QProcess::CrashExit)
        return;
    // What is still unread must join the log before it is judged, since the last lines may hold
    // the error. The bytes held by the mender then go through the decoder, and only after that can
    // the decoder tell whether a character is incomplete.
    if (_process->bytesAvailable() > 0)
        onStandartOutputReady();
    const QByteArray heldBreak = _mender.finish();
    if (!heldBreak.isEmpty())
        _output += _decoder->toUnicode(heldBreak);
    // A character cut off by the end of the program still shows, as one replacement character.
    if (_decoder && _decoder->needsMoreData())
        _output += QChar(QChar::ReplacementCharacter);
    if (_file)
        _file->resetLineNumberMap();

    // BibTeX ends with a non-zero code on errors only (a missing .aux file among them); its
    // warnings leave it at 0.
    if (!outputPasses(_output) || (_bibtexRun && exitCode != 0)) {
        emit error();
        emit statusChanged(QStringLiteral("Terminé avec des erreurs"));
        return;
    }
    // For a compile chain the log alone decides whether to go on, not the exit code; success is
    // reported only once no piece is left.
    if (!_commands.isEmpty()) {
        const Command next = parseCommand(_commands.takeFirst(), _basename);
        qDebug().noquote() << next.displayLine;
        _output += QLatin1String(CommandSeparator) + next.displayLine + QLatin1String("\n\n");
        startCommand(next);
        return;
    }
    emit statusChanged(QStringLiteral("Terminé avec succés"));
    emit success();
    emit pdfChanged();
    if (hideAuxFiles())
        hideAuxiliaryFiles();
}

void Builder::hideAuxiliaryFiles()
{
    if (!_file || _file->getFilename().isEmpty())
        return;
    const QString folder = masterFolder() + QLatin1Char('/');
    Platform::hideFile(folder + QLatin1String(AuxDirectory));
    Platform::hideFile(folder + _basename + QLatin1String(".synctex.gz"));
}

void Builder::onError(QProcess::ProcessError error)
{
    qDebug().noquote() << _process->errorString();
    // A killed or crashed program gets no message, and onFinished ignores it too. A program that
    // cannot be started emits no finished signal, so the message below is the only report of it.
    if (error == QProcess::Crashed)
        return;
    const QString title = tr("Erreur");
    const QString text = tr("Erreur") + QLatin1Char(' ') + QString::number(int(error)) +
                         QLatin1String(" : ") + tr("La compilation n'a pas pu démarrer.");
    if (_errorReporter)
        _errorReporter(title, text);
    else
        showWarningBox(title, text);
}

void Builder::setupPathEnvironment()
{
    setupPathEnvironment(_process);
}

void Builder::setupPathEnvironment(QProcess *process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString folder =
        QSettings().value(QStringLiteral("builder/latexPath"), QString()).toString();
    // With an empty setting the process keeps the environment it had. A new environment counts
    // from the next start; a program already running keeps its own.
    if (!folder.isEmpty()) {
        const QString path = environment.value(QStringLiteral("PATH"));
        environment.insert(QStringLiteral("PATH"), Platform::appendToPathList(path, folder));
        process->setProcessEnvironment(environment);
    }
    Platform::appendToProcessPath(folder);
}

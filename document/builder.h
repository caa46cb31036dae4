#pragma once

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextDecoder>

#include "texoutputmender.h"

#include <functional>
#include <memory>

class File;

// Runs the command lines of one compile command (or BibTeX) on the master file of a File,
// collects their output into one log and reports start, output, success, failure and a new PDF.
class Builder : public QObject
{
    Q_OBJECT
public:
    // One program of a chain: what is started, and the line the log shows for it.
    struct Command
    {
        QString program;
        QStringList arguments;
        QString displayLine;
    };

    // Shows a failure to the user; replaceable so that tests and batch runs need no dialog.
    using ErrorReporter = std::function<void(const QString &title, const QString &text)>;

    explicit Builder(File *file);
    ~Builder() override;

    void setFile(File *file);
    File *getFile() const { return _file; }
    const QString &getOutput() const { return _output; }
    // The master file of the last run, the one its log speaks of.
    const QString &compiledFilename() const { return _compiledFilename; }

    // An empty reporter restores the warning message box.
    void setErrorReporter(ErrorReporter reporter);

    // Extends the PATH of the process (and of this program) with the configured LaTeX folder.
    static void setupPathEnvironment(QProcess *process);

    // The command text of one chain piece turned into a program, its arguments and its log line.
    // "%1" stands for the base name; it is put inside arguments, never parsed as command text.
    static Command parseCommand(const QString &piece, const QString &basename);
    // Inserts the auxiliary-folder option after the engine name of every piece of a chain.
    static QString insertAuxDirectoryOption(const QString &command);
    // Whether the log of a run lets the chain go on.
    static bool outputPasses(const QString &output);

signals:
    void statusChanged(QString status);
    void outputUpdated(QString output);
    void pdfChanged();
    void error();
    void success();
    void started();

public slots:
    // Spelling kept (builTex, onStandartOutputReady): names of the documented interface.
    void builTex(QString command);
    void bibtex();
    void clean();
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onError(QProcess::ProcessError error);
    void onStandartOutputReady();
    void setupPathEnvironment();

private:
    bool cancelRunning();
    void startCommand(const Command &command);
    void hideAuxiliaryFiles();
    QString masterFilename() const;
    // A run of the compiler or of BibTeX starts on the master file, in its folder; returns that
    // file.
    QFileInfo beginRun(bool bibtexRun);
    QString masterFolder() const;

    File *_file;
    QString _basename;
    QProcess *_process;
    QString _output;
    QStringList _commands;
    std::unique_ptr<QTextDecoder> _decoder;
    TexOutputMender _mender;
    QString _compiledFilename;
    // The program killed by a new request ends inside that request: its end is not a result.
    bool _cancelling = false;
    bool _bibtexRun = false;
    ErrorReporter _errorReporter;
};

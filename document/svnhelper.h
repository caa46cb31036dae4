#pragma once

#include <QList>
#include <QObject>
#include <QProcess>

// Runs the Subversion client's diff of one file against its base revision and reports, once,
// the lines of the working file that are added or changed; then it deletes itself. Nothing is
// reported when the client is missing or the file is not under version control.
class SvnHelper : public QObject
{
    Q_OBJECT
public:
    explicit SvnHelper(QString filename);

    // The argument list of the client for a file; the name always comes after "--".
    static QStringList diffArguments(const QString &filename);

    // The 1-based numbers of the added lines of a unified diff of one file, in file order.
    // Returns false when the text is not a unified diff.
    static bool parseUnifiedDiff(const QByteArray &output, QList<int> *lines);

signals:
    void uncommittedLines(QList<int> lines);

private slots:
    void parseUnified(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void onError(QProcess::ProcessError error);

    QProcess _process;
    QList<int> _uncommittedLines;
};

#include "svnhelper.h"

#include <platform/executable.h>
#include <platform/pathlist.h>

#include <QDebug>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

#include <limits>

namespace {

// "Index:", the separator line, "---" and "+++".
const int DiffHeaderLines = 4;

} // namespace

SvnHelper::SvnHelper(QString filename)
{
    // Without a file name the client would compare its whole working folder.
    if (filename.isEmpty()) {
        deleteLater();
        return;
    }
    const QStringList arguments = diffArguments(filename);

    const QString folder = QSettings().value(QStringLiteral("svn/path"), QString()).toString();
    if (!folder.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString path = environment.value(QStringLiteral("PATH"));
        environment.insert(QStringLiteral("PATH"), Platform::appendToPathList(path, folder));
        _process.setProcessEnvironment(environment);
    }
    // The program is looked up in this process's own PATH.
    Platform::appendToProcessPath(folder);

    qDebug() << arguments;
    connect(&_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &SvnHelper::parseUnified);
    connect(&_process, &QProcess::errorOccurred, this, &SvnHelper::onError);
    _process.start(Platform::executableName(QStringLiteral("svn")), arguments,
                   QIODevice::ReadWrite);
    // The client never reads its input; a closed channel keeps it from waiting on it.
    _process.closeWriteChannel();
}

QStringList SvnHelper::diffArguments(const QString &filename)
{
    // The built-in diff: a diff-cmd of the user's configuration would run some other program
    // and print no unified diff.
    return {QStringLiteral("diff"),
            QStringLiteral("--internal-diff"),
            QStringLiteral("-x"),
            QStringLiteral("--ignore-eol-style"),
            QStringLiteral("-r"),
            QStringLiteral("BASE"),
            QStringLiteral("--non-interactive"),
            QStringLiteral("--"),
            filename};
}

bool SvnHelper::parseUnifiedDiff(const QByteArray &output, QList<int> *lines)
{
    static const QRegularExpression hunkHeader(
        QStringLiteral("^@@ -(\\d+)(?:,(\\d+))? \\+(\\d+)(?:,(\\d+))? @@"));

    // Lines end as the editor's blocks do: at CR LF, LF or a lone CR (a body line keeps the
    // file's own line end).
    QList<QByteArray> rows;
    int start = 0;
    for (int i = 0; i < output.size(); ++i) {
        const char c = output.at(i);
        if (c != '\n' && c != '\r')
            continue;
        rows.append(output.mid(start, i - start));
        if (c == '\r' && i + 1 < output.size() && output.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < output.size())
        rows.append(output.mid(start));

    int index = DiffHeaderLines;
    while (index < rows.size()) {
        const QByteArray header = rows.at(index++);
        // A backslash line ends the diff; an empty line comes before the property changes.
        if (header.isEmpty() || header.startsWith('\\'))
            break;
        const QRegularExpressionMatch match = hunkHeader.match(QString::fromLatin1(header));
        if (!match.hasMatch()) {
            qDebug().noquote() << QString::fromLocal8Bit(header);
            qWarning("Wrong diff output. Expecting unified format");
            return false;
        }
        // A range written without its count holds one line. The numbers are counted wide: a
        // hunk near the largest line number must not wrap round.
        auto count = [&match](int group) {
            const QString text = match.captured(group);
            return text.isEmpty() ? qint64(1) : text.toLongLong();
        };
        qint64 removed = count(2);
        qint64 added = count(4);
        qint64 current = match.captured(3).toLongLong();
        while ((removed > 0 || added > 0) && index < rows.size()) {
            const QByteArray row = rows.at(index++);
            const char first = row.isEmpty() ? ' ' : row.at(0);
            if (first == ' ') {
                --removed;
                --added;
                ++current;
            } else if (first == '+') {
                // No document holds a line past the largest int.
                if (current <= std::numeric_limits<int>::max())
                    lines->append(int(current));
                --added;
                ++current;
            } else if (first == '-') {
                --removed;
            }
        }
    }
    return true;
}

void SvnHelper::parseUnified(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The client ends with 1 on an error (no working copy, unversioned file); a crash or any
    // other code leaves an output that cannot be trusted either.
    if (exitStatus != QProcess::NormalExit || exitCode != 0) {
        qDebug().noquote() << "svn error: " +
                                  QString::fromLocal8Bit(_process.readAllStandardError()).trimmed();
        deleteLater();
        return;
    }
    if (!parseUnifiedDiff(_process.readAllStandardOutput(), &_uncommittedLines)) {
        deleteLater();
        return;
    }
    emit uncommittedLines(_uncommittedLines);
    deleteLater();
}

void SvnHelper::onError(QProcess::ProcessError error)
{
    // Only a client that never started sends no finished() signal.
    if (error != QProcess::FailedToStart)
        return;
    qDebug().noquote() << "svn error: " + _process.errorString();
    deleteLater();
}

#include "configmanager.h"

#include <online/dialogtexdownloadassistant.h>
#include <platform/executable.h>
#include <platform/pathlist.h>
#include <platform/texsearch.h>

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QSettings>

// A pdflatex that does not answer "--version" in this time is killed, so start-up goes on.
static const int LatexVersionTimeoutMs = 30000;

QString ConfigManager::latexCommand(QString name) const
{
    QSettings settings;
    if (name.isEmpty())
        name = settings.value(QStringLiteral("builder/defaultLatex")).toString();
    const int index =
        settings.value(QStringLiteral("builder/latexCommandNames")).toStringList().indexOf(name);
    const QStringList commands =
        settings.value(QStringLiteral("builder/latexCommands")).toStringList();
    if (index < 0 || index >= commands.size())
        return QString();
    return commands.at(index);
}

QStringList ConfigManager::latexCommandNames() const
{
    return QSettings().value(QStringLiteral("builder/latexCommandNames")).toStringList();
}

void ConfigManager::setLatexInstallerPrompt(std::function<void()> prompt)
{
    _latexInstallerPrompt = std::move(prompt);
}

void ConfigManager::findLatex()
{
    QSettings settings;
    const QString latexPathKey = QStringLiteral("builder/latexPath");

    if (Platform::searchesProgramFiles()) {
        const QString found = Platform::findMiktexInProgramFiles(Platform::programFilesFolder());
        if (!found.isEmpty())
            settings.setValue(latexPathKey, found);
    }

    const QString stored = Platform::searchStoredTexFolder(settings.value(latexPathKey).toString());
    if (!stored.isEmpty())
        settings.setValue(latexPathKey, stored);

    Platform::appendToProcessPath(settings.value(latexPathKey).toString());

    QProcess pdflatex;
    pdflatex.start(Platform::executableName(QStringLiteral("pdflatex")),
                   {QStringLiteral("--version")});
    if (!pdflatex.waitForStarted()) {
        qDebug().noquote() << QStringLiteral("latex not found ask for a the path ") +
                                  settings.value(latexPathKey).toString();
        if (_latexInstallerPrompt) {
            _latexInstallerPrompt();
        } else {
            DialogTexDownloadAssistant assistant(nullptr);
            assistant.exec();
        }
        return;
    }
    if (!pdflatex.waitForFinished(LatexVersionTimeoutMs)) {
        qWarning().noquote() << QStringLiteral("pdflatex --version did not end in time; stopped");
        pdflatex.kill();
        pdflatex.waitForFinished();
    }
    settings.setValue(QStringLiteral("latexFound"), true);
    qDebug().noquote() << QStringLiteral("latex found");
}

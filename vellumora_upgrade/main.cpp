#include "upgrader.h"

#include <platform/executable.h>
#include <platform/installercheck.h>
#include <platform/programfolder.h>
#include <platform/systemmessage.h>

#include <QFile>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    // Without an application object the standard location carries no application names.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::DataLocation) +
                               QStringLiteral("/Vellumora/Vellumora");
    const QString programFolder = Platform::programFolder(argv[0]);

    UpgradeSetup setup;
    setup.programFolder = programFolder;
    setup.logFile = dataFolder + QStringLiteral("/vellumora_upgrade.log");
    setup.backupFolder = argc > 2 ? QString::fromUtf8(argv[2]) + QLatin1Char('/')
                                  : dataFolder + QStringLiteral("/old/");
    setup.editorProgram =
        programFolder + QLatin1Char('/') + Platform::executableName(QStringLiteral("Vellumora"));
    setup.upgraderProgram = programFolder + QLatin1Char('/') +
                            Platform::executableName(QStringLiteral("vellumora_upgrade"));
    setup.isTrustedInstaller = Platform::isTrustedInstaller;
    setup.showMessage = Platform::showSystemMessage;

    if (argc < 2) {
        QFile::remove(setup.logFile);
        return 1;
    }
    // The editor hands the path over in the system's own encoding.
    return Upgrader(setup).run(QFile::decodeName(argv[1]));
}

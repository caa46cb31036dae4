#include <app/application.h>
#include <app/fonts.h>
#include <app/launch.h>
#include <config/configmanager.h>
#include <platform/librarypaths.h>

#include <QDebug>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    qputenv("QT_LOGGING_RULES", "qt.network.ssl.warning=false");
    Platform::setProgramLibraryPaths(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath());

    Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (app.isRunning() && !arguments.contains(QStringLiteral("-n")) &&
        !arguments.contains(QStringLiteral("--new-window"))) {
        app.sendMessage(arguments.join(QStringLiteral("#!#")), 5000);
        return 0;
    }

    Fonts::registerApplicationFonts();
    qDebug() << "Start "
             << "Vellumora"
             << " version " << CURRENT_VERSION;
    // The folder of the program file itself, wherever it was started from.
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());

    if (!ConfigManager::Instance.pendingUpdateFile().isEmpty()) {
        launch();
        return 0;
    }
    return 0;
}

#include <app/application.h>
#include <app/filemanager.h>
#include <app/fonts.h>
#include <app/launch.h>
#include <app/mainwindow.h>
#include <config/configmanager.h>
#include <document/tracelog.h>
#include <macros/macroengine.h>
#include <online/updatechecker.h>
#include <pdf/pdfsynchronizer.h>
#include <platform/librarypaths.h>
#include <platform/programfolder.h>

#include <QDebug>
#include <QFileInfo>
#include <QPoint>

#include <memory>

namespace {
// A relative file name names a file of this process's working folder, whether or not it exists
// there; the instance that opens it, maybe another process started elsewhere, gets the full path.
QString absoluteFileName(const QString &argument)
{
    const QFileInfo info(argument);
    return info.isRelative() ? info.absoluteFilePath() : argument;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_LOGGING_RULES", "qt.network.ssl.warning=false");
    Platform::setProgramLibraryPaths(Platform::programFolder(argv[0]));
    // Nothing is drawn with OpenGL: without this the X11 plug-in prepares every window for it and
    // loads the whole GL stack.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);

    Application app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (app.isRunning() && !arguments.contains(QStringLiteral("-n")) &&
        !arguments.contains(QStringLiteral("--new-window"))) {
        for (int i = 1; i < arguments.count(); ++i)
            arguments[i] = absoluteFileName(arguments.at(i));
        app.sendMessage(arguments.join(QStringLiteral("#!#")), 5000);
        return 0;
    }

    Fonts::registerApplicationFonts();
    qDebug().noquote() << QStringLiteral("Start Vellumora version " CURRENT_VERSION);
    // The folder of the program file itself, wherever it was started from.
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());

    if (!ConfigManager::Instance.pendingUpdateFile().isEmpty()) {
        if (launch())
            return 0;
        // Without its upgrader the update waits; the editor itself still starts.
        qWarning("The upgrader could not be started");
    }

    traceLog(QStringLiteral("FileManager init"));
    FileManager::Instance.init();
    traceLog(QStringLiteral("MacroEngine init"));
    MacroEngine::Instance.init();
    traceLog(QStringLiteral("Create MainWindow"));
    auto window = std::make_unique<MainWindow>();
    traceLog(QStringLiteral("Show MainWindow"));
    window->show();
    QObject::connect(&app, &Application::messageReceived, window.get(),
                     &MainWindow::onOtherInstanceMessage);
    // The application object has taken its own options out of argv.
    if (argc > 1)
        window->open(absoluteFileName(QString::fromLocal8Bit(argv[1])));
    // Sends the version request now; kept, idle after its answer, until the program ends.
    UpdateChecker updateChecker(window.get());

    PdfSynchronizer::Instance.start(QThread::InheritPriority);
    const int exitCode = app.exec();
    // The documents whose SyncTeX data the worker reads go with the window, after the worker.
    PdfSynchronizer::Instance.stop();
    PdfSynchronizer::Instance.wait();
    // Documents closed with the window are still waiting for their deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    return exitCode;
}

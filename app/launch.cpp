/*
 * Starts the upgrader as a process that outlives this one; main exits when that succeeds and
 * otherwise goes on to start the editor.
 */
#include "launch.h"

#include <config/configmanager.h>
#include <platform/upgraderlaunch.h>

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

bool launch()
{
    const Platform::ProgramLaunch upgrader = Platform::upgraderLaunch(
        QCoreApplication::applicationDirPath(), ConfigManager::Instance.pendingUpdateFile());
    qDebug() << upgrader.program << upgrader.arguments;
    return QProcess::startDetached(upgrader.program, upgrader.arguments);
}

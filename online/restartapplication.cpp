#include "restartapplication.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

void restartApplication()
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("-n")});
    std::fflush(nullptr);
    std::_Exit(12);
}

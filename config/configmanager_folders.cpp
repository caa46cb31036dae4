#include "configmanager.h"

#include <platform/fileurl.h>

#include <QDesktopServices>
#include <QStandardPaths>

QString ConfigManager::dataLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation);
}

QString ConfigManager::completionLocation() const
{
    return dataLocation() + QStringLiteral("/completion/");
}

QString ConfigManager::macrosLocation() const
{
    return dataLocation() + QStringLiteral("/macros/");
}

QString ConfigManager::themesLocation() const
{
    return dataLocation() + QStringLiteral("/themes/");
}

void ConfigManager::openThemeFolder()
{
    QDesktopServices::openUrl(Platform::localFileUrl(themesLocation()));
}

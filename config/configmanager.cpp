#include "configmanager.h"

#include <QCoreApplication>
#include <QSettings>

ConfigManager ConfigManager::Instance;

ConfigManager::ConfigManager()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumora"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vellumora.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Vellumora"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

void ConfigManager::init(QString applicationPath)
{
    _applicationPath = applicationPath;
}

void ConfigManager::setMainWindow(MainWindow *mainWindow)
{
    _mainWindow = mainWindow;
}

QString ConfigManager::indentationString() const
{
    QSettings settings;
    if (settings.value(QStringLiteral("spaceIndentation"), true).toBool())
        return QString(qMax(0, settings.value(QStringLiteral("tabWidth"), 4).toInt()), QLatin1Char(' '));
    return QStringLiteral("\t");
}

bool ConfigManager::isDollarAuto() const
{
    return QSettings().value(QStringLiteral("dollarAuto"), true).toBool();
}

bool ConfigManager::isUsingSpaceIndentation() const
{
    return QSettings().value(QStringLiteral("spaceIndentation"), true).toBool();
}

QString ConfigManager::colorToString(const QColor &color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

void ConfigManager::signalVersionIsOutdated()
{
    emit versionIsOutdated();
}

void ConfigManager::setPdfSynchronized(bool synchronized)
{
    QSettings().setValue(QStringLiteral("pdfSynchronized"), synchronized);
}

void ConfigManager::setPdfViewerInItsOwnWidget(bool ownWidget)
{
    QSettings().setValue(QStringLiteral("pdfViewerItsOwnWidget"), ownWidget);
}

#include "configmanager.h"

#include "settingsmigration.h"

#include <platform/fileurl.h>

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Files copied out of the resources are read-only; the user gets read and write, nobody else:
// macro files are scripts that the editor runs.
const QFileDevice::Permissions CopiedFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser;

const QStringList DefaultThemes = {QStringLiteral("dark"), QStringLiteral("light")};

} // namespace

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

QStringList ConfigManager::completionFiles() const
{
    QStringList files =
        QSettings().value(QStringLiteral("completionFiles"), DefaultCompletionFiles).toStringList();
    const QString folder = completionLocation();
    const QStringList userFiles =
        QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Unsorted);
    for (const QString &file : userFiles)
        files << folder + QLatin1Char('/') + file;
    return files;
}

void ConfigManager::migrateSettings()
{
    QSettings settings;
    const int storedVersion = settings.value(QStringLiteral("version_hex"), 0).toInt();
    const QList<SettingsMigration::Step> steps = SettingsMigration::steps(storedVersion);
    for (SettingsMigration::Step step : steps) {
        switch (step) {
        case SettingsMigration::FirstLaunch: {
            qDebug() << "First launch of Vellumora";
            if (settings.contains(QStringLiteral("lastFolder")))
                settings.setValue(
                    QStringLiteral("lastFolder"),
                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
            QDir().mkpath(dataLocation());
            const QString database =
                dataLocation() + QDir::separator() + QStringLiteral("commands.sqlite");
            QFile::copy(QStringLiteral(":/data/commands.sqlite"), database);
            QFile::setPermissions(database, CopiedFilePermissions);
            settings.setValue(QStringLiteral("commandDatabaseFilename"), database);
            qDebug() << "vellumora =>0.6.0";
            break;
        }
        case SettingsMigration::CompileCommandAdded:
            qDebug() << "vellumora 0.8.x => 0.9.0";
            if (settings.contains(QStringLiteral("builder/latexCommandNames"))) {
                QStringList names =
                    settings.value(QStringLiteral("builder/latexCommandNames")).toStringList();
                QStringList commands =
                    settings.value(QStringLiteral("builder/latexCommands")).toStringList();
                names << QStringLiteral("Latex + dvips + ps2pdf");
                commands << QStringLiteral(
                    "latex -interaction=nonstopmode %1 ; dvips %1.dvi ; ps2pdf %1.ps");
                settings.setValue(QStringLiteral("builder/latexCommandNames"), names);
                settings.setValue(QStringLiteral("builder/latexCommands"), commands);
            }
            break;
        case SettingsMigration::ShortcutsReset:
            settings.beginGroup(QStringLiteral("shortcuts"));
            for (const char *key : {"Cancel", "Copy", "Paste", "Cut", "Redo"})
                settings.setValue(QLatin1String(key), QString());
            settings.endGroup();
            break;
        case SettingsMigration::DefaultMacros:
            qDebug() << "vellumora => 0.13.2";
            copyFolder(QStringLiteral(":/data/macros"), macrosLocation(), CopiedFilePermissions);
            break;
        case SettingsMigration::OldProgramFilesRemoved: {
            const QString settingsFolder = QFileInfo(settings.fileName()).absolutePath();
            const QStringList oldFiles = SettingsMigration::oldProgramFiles();
            for (const QString &name : oldFiles) {
                const QString path = settingsFolder + QLatin1Char('/') + name;
                if (QFile::exists(path))
                    QFile::remove(path);
            }
            break;
        }
        case SettingsMigration::CompletionFolderAndThemes:
            QDir().mkpath(completionLocation());
            copyDefaultThemes();
            break;
        case SettingsMigration::Final: {
            qDebug() << "Thank you for the update, I feel better now.";
            QStringList history =
                settings.value(QStringLiteral("versions_history"), QStringList()).toStringList();
            history << QStringLiteral(CURRENT_VERSION);
            settings.setValue(QStringLiteral("versions_history"), history);
            settings.setValue(QStringLiteral("version_hex"), CURRENT_VERSION_HEX);
            break;
        }
        }
    }
}

void ConfigManager::copyFolder(const QString &source, const QString &destination,
                               QFileDevice::Permissions permissions)
{
    QDir().mkdir(destination);
    const QDir sourceDir(source);
    const QStringList files = sourceDir.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : files) {
        const QString target = destination + QLatin1Char('/') + name;
        if (QFile::exists(target))
            QFile::remove(target);
        QFile::copy(source + QLatin1Char('/') + name, target);
        QFile::setPermissions(target, permissions);
    }
    const QStringList folders = sourceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders)
        copyFolder(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name,
                   permissions);
}

void ConfigManager::copyDefaultThemes()
{
    QDir().mkpath(themesLocation());
    for (const QString &theme : DefaultThemes) {
        const QString target = themesLocation() + theme + QStringLiteral(".vellumora-theme");
        QFile::setPermissions(target, CopiedFilePermissions);
        QFile::remove(target);
    }
    for (const QString &theme : DefaultThemes) {
        const QString target = themesLocation() + theme + QStringLiteral(".vellumora-theme");
        QFile::copy(QStringLiteral(":/themes/") + theme + QStringLiteral(".vellumora-theme"),
                    target);
        QFile::setPermissions(target, CopiedFilePermissions);
    }
}

#include "configmanager.h"

#include <platform/systeminfo.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QUuid>

#include <poppler-version.h>

QString ConfigManager::generateSoftId()
{
    // Program, version and platform, the UTC minute, a slice of a random UUID, then a short
    // SHA-1 of all that: 62 characters.
    QString id = QStringLiteral("Vellumora_") + QStringLiteral(CURRENT_VERSION) + QLatin1Char('_') +
                 Platform::systemTag() + QLatin1Char('_');
    // In ASCII digits whatever the user's locale: the id travels in Latin-1 headers.
    id += QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("yyyyMMdd_hhmm_"));
    id += QUuid::createUuid().toString().left(19).right(18);
    id += QLatin1Char('_');
    const QByteArray digest = QCryptographicHash::hash(id.toLatin1(), QCryptographicHash::Sha1);
    id += QString::fromLatin1(digest.toHex().left(8));
    return id;
}

QString ConfigManager::systemInfo() const
{
    return Platform::systemInfo();
}

QString ConfigManager::popplerVersion() const
{
    return QStringLiteral(POPPLER_VERSION);
}

bool ConfigManager::lastDetectedUpdateDiffers(const QString &version) const
{
    return QSettings()
               .value(QStringLiteral("lastDetectedUpdate"), QStringLiteral(CURRENT_VERSION))
               .toString() != version;
}

void ConfigManager::setLastDetectedUpdate(const QString &version)
{
    QSettings().setValue(QStringLiteral("lastDetectedUpdate"), version);
}

QString ConfigManager::pendingUpdateFile() const
{
    // A log left behind marks a failed upgrade: never retry it on our own.
    const QString folder = dataLocation() + QLatin1Char('/');
    if (QFile::exists(folder + QStringLiteral("vellumora_upgrade.log")))
        return QString();
    for (const char *name : {"updateFiles.zip", "updateFiles.exe"}) {
        if (QFile::exists(folder + QLatin1String(name)))
            return folder + QLatin1String(name);
    }
    return QString();
}

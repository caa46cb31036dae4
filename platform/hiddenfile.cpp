/*
 * Hides a path through the attrib tool on Windows, and elsewhere only reports whether its name
 * starts with a dot.
 */
#include "hiddenfile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Platform {

bool hideFile(const QString &path, int timeoutMs)
{
#ifdef Q_OS_WIN
    QProcess attrib;
    attrib.start(QStringLiteral("attrib"), {QStringLiteral("+h"), QDir::toNativeSeparators(path)});
    if (!attrib.waitForFinished(timeoutMs)) {
        // Also reached when attrib could not start; a running one must end before its QProcess is
        // destroyed.
        attrib.kill();
        attrib.waitForFinished(1000);
        return false;
    }
    return attrib.exitCode() == 0;
#else
    Q_UNUSED(timeoutMs)
    return QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
#endif
}

} // namespace Platform

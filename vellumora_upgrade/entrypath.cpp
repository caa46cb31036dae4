#include "entrypath.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool isInside(const QString &path, const QString &root)
{
    return path == root ||
           path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// Windows drops trailing dots and blanks from a path part, so "..." or ".. " mean "..".
bool isParentReference(const QString &part)
{
    if (part == QLatin1String("."))
        return false;
    for (const QChar c : part) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

bool isConfinedEntryPath(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(0).isLetter() && name.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts =
        name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    bool namesSomething = false;
    for (const QString &part : parts) {
        if (isParentReference(part))
            return false;
        namesSomething = namesSomething || part != QLatin1String(".");
    }
    if (!namesSomething)
        return false;

    // A folder that does not exist yet holds no link to follow.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return true;
    QString path = folder;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // A junction is a link too, though not reported as one.
        if (info.isSymLink() || info.isJunction()) {
            // A dangling link would be followed when the file is written.
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !isInside(target, root))
                return false;
        } else if (!info.exists()) {
            break;
        }
    }
    return true;
}

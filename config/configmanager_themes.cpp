#include "configmanager.h"

#include <QColor>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QRegExp>
#include <QSettings>

namespace {

const QString ThemeExtension = QStringLiteral(".vellumora-theme");

QString themeFile(const QString &themesLocation, const QString &name)
{
    return themesLocation + name + ThemeExtension;
}

QColor colorFromParts(const QStringList &parts)
{
    return QColor(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(),
                  parts.at(2).trimmed().toInt());
}

} // namespace

bool ConfigManager::loadTheme(QString name)
{
    QSettings settings;
    if (name.isEmpty())
        name = settings.value(QStringLiteral("theme/theme")).toString();
    else
        settings.setValue(QStringLiteral("theme/theme"), name);
    _currentTheme = name;

    QSettings theme(themeFile(themesLocation(), name), QSettings::IniFormat);
    if (!theme.contains(QStringLiteral("normal")))
        return false;

    QTextCharFormat normal =
        stringToFormat(theme.value(QStringLiteral("normal")).toString(), QTextCharFormat());
    const int pointSize = settings.value(QStringLiteral("theme/pointSize")).toInt();
    if (pointSize >= 1) {
        QFont font = normal.font();
        font.setPointSize(pointSize);
        normal.setFont(font);
    }
    _textCharFormats.insert(QStringLiteral("normal"), normal);

    const QStringList keys = theme.allKeys();
    for (const QString &key : keys) {
        if (key == QLatin1String("normal"))
            continue;
        _textCharFormats.insert(key, stringToFormat(theme.value(key).toString(), normal));
    }

    if (settings.value(QStringLiteral("theme/replaceDefaultFont")).toBool())
        applyFontFamily();
    return true;
}

QTextCharFormat ConfigManager::getTextCharFormat(const QString &name) const
{
    const QTextCharFormat normal = _textCharFormats.value(QStringLiteral("normal"));
    return _textCharFormats.value(name, normal);
}

QStringList ConfigManager::themeList() const
{
    static const QRegExp suffix(QStringLiteral("\\.vellumora-theme$"), Qt::CaseSensitive);
    QStringList themes =
        QDir(themesLocation()).entryList(QDir::Files | QDir::Readable, QDir::Name).filter(suffix);
    themes.replaceInStrings(suffix, QString());
    return themes;
}

void ConfigManager::setPointSize(int size)
{
    QSettings().setValue(QStringLiteral("theme/pointSize"), size);
    if (size < 1)
        return;
    for (auto it = _textCharFormats.begin(); it != _textCharFormats.end(); ++it) {
        QFont font = it->font();
        font.setPointSize(size);
        it->setFont(font);
    }
}

void ConfigManager::changePointSize(int delta)
{
    // Without a stored size the step starts from what the editor shows, never below one point.
    const QVariant stored = QSettings().value(QStringLiteral("theme/pointSize"));
    int size = stored.isValid() ? stored.toInt() : 0;
    if (size < 1)
        size = getTextCharFormat(QStringLiteral("normal")).font().pointSize();
    if (size < 1)
        size = QFont().pointSize();
    size += delta > 0 ? 1 : -1;
    setPointSize(qMax(1, size));
}

void ConfigManager::setFontFamily(const QString &family)
{
    QSettings().setValue(QStringLiteral("theme/fontFamily"), family);
    applyFontFamily();
}

void ConfigManager::setReplaceDefaultFont(bool replace)
{
    QSettings().setValue(QStringLiteral("theme/replaceDefaultFont"), replace);
}

void ConfigManager::applyFontFamily()
{
    const QString family = QSettings().value(QStringLiteral("theme/fontFamily")).toString();
    for (auto it = _textCharFormats.begin(); it != _textCharFormats.end(); ++it) {
        QFont font = it->font();
        font.setFamily(family);
        it->setFont(font);
    }
}

QTextCharFormat ConfigManager::stringToFormat(QString value, QTextCharFormat base) const
{
    static const QRegExp token(QStringLiteral("([a-z]*)\\(([^\\)]*)\\)"), Qt::CaseSensitive);
    static const QRegExp family(QStringLiteral("\\\"([^\\\"]*)\\\""), Qt::CaseSensitive);
    static const QRegExp size(QStringLiteral("[^0-9]([0-9]+)[^0-9]"), Qt::CaseSensitive);

    QTextCharFormat format = base;
    int position = 0;
    while ((position = token.indexIn(value, position)) >= 0) {
        const QString name = token.cap(1);
        const QString arguments = token.cap(2);
        position += token.matchedLength();
        if (name == QLatin1String("foreground") || name == QLatin1String("background")) {
            const QStringList parts = arguments.split(QLatin1Char(','));
            if (parts.size() > 2) {
                const QBrush brush(colorFromParts(parts));
                if (name == QLatin1String("foreground"))
                    format.setForeground(brush);
                else
                    format.setBackground(brush);
            } else {
                qDebug().noquote()
                    << QStringLiteral("Erreur lors de la lecture du fichier Theme près de la "
                                      "ligne : ") +
                           value;
            }
        } else if (name == QLatin1String("font")) {
            QFont font = format.font();
            if (arguments.contains(QLatin1String("bold"), Qt::CaseInsensitive))
                font.setWeight(QFont::Bold);
            else if (arguments.contains(QLatin1String("normal"), Qt::CaseInsensitive))
                font.setWeight(QFont::Normal);
            if (family.indexIn(arguments) >= 0)
                font.setFamily(family.cap(1));
            if (size.indexIn(arguments) >= 0 && size.cap(1).toInt() >= 1)
                font.setPointSize(size.cap(1).toInt());
            format.setFont(font);
        }
    }
    return format;
}

#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

void registerApplicationFonts()
{
    const QStringList files = {
        QStringLiteral(":/data/fonts/consola.ttf"), QStringLiteral(":/data/fonts/consolab.ttf"),
        QStringLiteral(":/data/fonts/consolai.ttf"), QStringLiteral(":/data/fonts/consolaz.ttf")};
    QStringList families;
    for (const QString &file : files)
        families << QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
    // The files hold a free font of another family; the themes keep naming Consolas.
    QFont::insertSubstitution(QStringLiteral("Consolas"),
                              families.value(0, QStringLiteral("DejaVu Sans Mono")));
}

} // namespace Fonts

/*
 * Maps the version found in the settings to the migration steps still to be run, and lists files
 * left by old versions. A table gives each step the versions that enter the chain there; steps
 * walks it once and, from the first match on, adds every remaining step. The order of the table is
 * therefore the order of the result.
 */
#include "settingsmigration.h"

#include "configmanager.h"

namespace {

// Both ends are included, so {0x700, 0x700} matches a single version.
struct VersionRange
{
    int first;
    int last;
};

struct Entry
{
    SettingsMigration::Step step;
    QList<VersionRange> versions;
};

// Versions use two hexadecimal digits per part: 0.13.2 is 0x1302.
const QList<Entry> &entries()
{
    static const QList<Entry> table = {
        {SettingsMigration::FirstLaunch, {{0, 0}}},
        {SettingsMigration::CompileCommandAdded, {{0x600, 0x603}, {0x700, 0x700}, {0x800, 0x804}}},
        {SettingsMigration::ShortcutsReset, {{0x900, 0x902}, {0x1000, 0x1001}, {0x1100, 0x1103}}},
        {SettingsMigration::DefaultMacros, {{0x1200, 0x1203}, {0x1300, 0x1301}}},
        {SettingsMigration::OldProgramFilesRemoved, {{0x1302, 0x1304}, {0x1400, 0x1400}}},
        {SettingsMigration::CompletionFolderAndThemes,
         {{0x1500, 0x1500},
          {0x1600, 0x1603},
          {0x1700, 0x1702},
          {0x1800, 0x1802},
          {0x1900, 0x1901},
          {0x2000, 0x2001},
          {0x2100, 0x2102}}},
    };
    return table;
}

} // namespace

QList<SettingsMigration::Step> SettingsMigration::steps(int storedVersion)
{
    QList<Step> result;
    for (const Entry &entry : entries()) {
        // Once a step is in the result, the later ones follow without a version match. A stored
        // 0x1301 fits the second range of DefaultMacros, which also brings in
        // OldProgramFilesRemoved and CompletionFolderAndThemes; 0x902 starts earlier, at
        // ShortcutsReset.
        bool entered = !result.isEmpty();
        for (const VersionRange &range : entry.versions)
            entered = entered || (storedVersion >= range.first && storedVersion <= range.last);
        if (entered)
            result << entry.step;
    }
    // Depends only on the version being different from the current one, so a stored version that
    // no range covers still gets this step.
    if (storedVersion != CURRENT_VERSION_HEX)
        result << Final;
    return result;
}

QStringList SettingsMigration::oldProgramFiles()
{
    // "Vellumora.exe" is listed twice; removing a missing file is harmless.
    return QStringLiteral("Vellumora.exe\nLocateVellumora.exe\nelevate.exe\nvellumora_upgrade.exe\n"
                          "Vellumora.exe\nicudt51.dll\nicuin51.dll\nicuuc51.dll\nlibbz2-1.dll\n"
                          "libcurl-4.dll\nlibeay32.dll\nlibfreetype-6.dll\nlibgcc_s_dw2-1.dll\n"
                          "libiconv-2.dll\nlibintl-8.dll\nlibjbig-2.dll\nlibjpeg-8.dll\n"
                          "liblcms2-2.dll\nliblzma-5.dll\nlibpcre-1.dll\nlibpcre16-0.dll\n"
                          "libpng16-16.dll\nlibpoppler-43.dll\nlibpoppler-qt5-1.dll\n"
                          "libssh2-1.dll\nlibstdc++-6.dll\nlibtiff-5.dll\nlibwinpthread-1.dll\n"
                          "Qt5Core.dll\nQt5Gui.dll\nQt5Network.dll\nQt5Quick.dll\nQt5Script.dll\n"
                          "Qt5Sql.dll\nQt5Widgets.dll\nQt5Xml.dll\nssleay32.dll\nzlib1.dll")
        .split(QLatin1Char('\n'));
}

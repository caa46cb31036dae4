// Temporary placeholders so the tree links while the configuration object is being written.
// Each definition here is removed as soon as its real one exists; this file is deleted then.
#include "configmanager.h"

bool ConfigManager::loadTheme(QString) { return false; }
QTextCharFormat ConfigManager::getTextCharFormat(const QString &) const { return {}; }
QStringList ConfigManager::themeList() const { return {}; }
void ConfigManager::setPointSize(int) {}
void ConfigManager::changePointSize(int) {}
void ConfigManager::setFontFamily(const QString &) {}
void ConfigManager::setReplaceDefaultFont(bool) {}
void ConfigManager::applyFontFamily() {}
QTextCharFormat ConfigManager::stringToFormat(QString, QTextCharFormat base) const { return base; }
QStringList ConfigManager::completionFiles() const { return {}; }
QString ConfigManager::latexCommand(QString) const { return {}; }
QStringList ConfigManager::latexCommandNames() const { return {}; }
QString ConfigManager::dictionaryPath() const { return {}; }
QStringList ConfigManager::dictionaryList() const { return {}; }
bool ConfigManager::addUserWord(const QString &, const QString &) { return false; }
QStringList ConfigManager::userWords(const QString &) const { return {}; }
QStringList ConfigManager::languagesList() const { return {}; }
void ConfigManager::applyTranslation() {}
QString ConfigManager::generateSoftId() { return {}; }
QString ConfigManager::systemInfo() const { return {}; }
QString ConfigManager::popplerVersion() const { return {}; }
bool ConfigManager::lastDetectedUpdateDiffers(const QString &) const { return false; }
void ConfigManager::setLastDetectedUpdate(const QString &) {}
QString ConfigManager::pendingUpdateFile() const { return {}; }
void ConfigManager::migrateSettings() {}
void ConfigManager::copyFolder(const QString &, const QString &, QFileDevice::Permissions) {}
void ConfigManager::copyDefaultThemes() {}
void ConfigManager::findLatex() {}
QStringList ConfigManager::DefaultLatexCommands;
QStringList ConfigManager::DefaultLatexCommandNames;
QStringList ConfigManager::DefaultCompletionFiles;
QStringList ConfigManager::Encodings;
QString ConfigManager::NoDictionaryEntry;
QString ConfigManager::FileDialogFilter;
QString ConfigManager::MacroExtension;

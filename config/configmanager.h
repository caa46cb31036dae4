#pragma once

#include <QFileDevice>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <functional>

class MainWindow;
class QTranslator;

#define CURRENT_VERSION "0.21.4"
#define CURRENT_VERSION_HEX 8452

// The process-wide configuration object: settings identity, start-up sequence, theme formats,
// per-user folders, compile commands, dictionaries and translations.
class ConfigManager : public QObject
{
    Q_OBJECT
public:
    ConfigManager();

    // Start-up and lifetime (configmanager.cpp)
    void init(QString applicationPath);
    void setMainWindow(MainWindow *mainWindow);
    QString applicationPath() const { return _applicationPath; }

    // Small getters, reading the settings at each call (configmanager.cpp)
    QString indentationString() const;
    bool isDollarAuto() const;
    bool isUsingSpaceIndentation() const;
    static QString colorToString(const QColor &color);
    // The shortcuts of a stored list; an empty text (how an empty list may come back from the
    // settings file) is no shortcut.
    static QList<QKeySequence> keySequences(const QStringList &texts);
    QString currentTheme() const { return _currentTheme; }

    // Themes and text formats (configmanager_themes.cpp)
    bool loadTheme(QString name = QString());
    QTextCharFormat getTextCharFormat(const QString &name) const;
    QStringList themeList() const;
    void setPointSize(int size);
    void changePointSize(int delta);
    void setFontFamily(const QString &family);
    void setReplaceDefaultFont(bool replace);
    void applyFontFamily();
    QTextCharFormat stringToFormat(QString value, QTextCharFormat base) const;

    // User folders and first launch (configmanager_folders.cpp)
    QString dataLocation() const;
    QString completionLocation() const;
    QString macrosLocation() const;
    QString themesLocation() const;
    QStringList completionFiles() const;

    // Compile commands and LaTeX detection (configmanager_latex.cpp)
    QString latexCommand(QString name) const;
    QStringList latexCommandNames() const;
    // Replaces how the detection offers the LaTeX installer when no LaTeX starts (the modal
    // assistant by default); an empty function restores the default.
    void setLatexInstallerPrompt(std::function<void()> prompt);

    // Dictionaries and translations (configmanager_dictionaries.cpp)
    QString dictionaryPath() const;
    QStringList dictionaryList() const;
    bool addUserWord(const QString &dictionary, const QString &word);
    QStringList userWords(const QString &dictionary) const;
    QStringList languagesList() const;
    void applyTranslation();

    // Installation identity and update state (configmanager_identity.cpp)
    static QString generateSoftId();
    QString systemInfo() const;
    QString popplerVersion() const;
    bool lastDetectedUpdateDiffers(const QString &version) const;
    void setLastDetectedUpdate(const QString &version);
    QString pendingUpdateFile() const;

    static ConfigManager Instance;
    static QStringList DefaultLatexCommands;
    static QStringList DefaultLatexCommandNames;
    static QStringList DefaultCompletionFiles;
    static QStringList Encodings;
    static QString NoDictionaryEntry;
    static QString FileDialogFilter;
    static QString MacroExtension;

public slots:
    void signalVersionIsOutdated();
    void setPdfSynchronized(bool synchronized);
    void setPdfViewerInItsOwnWidget(bool ownWidget);
    void openThemeFolder();

signals:
    void versionIsOutdated();
    void changed();
    void tabWidthChanged();

private:
    // The tests run the migration chain alone and point the program folder at fixtures.
    friend class TestMigration;
    friend class TestDictionaries;

    void migrateSettings();
    void copyFolder(const QString &source, const QString &destination,
                    QFileDevice::Permissions permissions);
    void copyDefaultThemes();
    void findLatex();

    QString _applicationPath;
    QMap<QString, QTextCharFormat> _textCharFormats;
    QString _currentTheme;
    MainWindow *_mainWindow = nullptr;
    QTranslator *_translator = nullptr;
    std::function<void()> _latexInstallerPrompt;
};

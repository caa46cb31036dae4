/*
 * Puts the stored settings into a known state, builds a main window for each test and finds the
 * settings dialog inside it. The shared managers are initialised once per test class, whereas
 * settings, window and dialog are renewed before every test. Free helpers turn settings, table
 * columns and combo boxes into plain values that a test can compare.
 */
#include "dialogconfigfixture.h"

#include <app/filemanager.h>
#include <app/fonts.h>
#include <config/configmanager.h>
#include <macros/macroengine.h>

#include <QComboBox>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

QMap<QString, QVariant> settingsSnapshot()
{
    QSettings settings;
    QMap<QString, QVariant> values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    return values;
}

QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    // A cell without an item gives an empty string instead of being skipped, so a position in the
    // list is still the row number; shortcutRow() relies on this.
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

void DialogConfigFixture::initTestCase()
{
    // Written before the managers are initialised, so whatever they read from the settings already
    // has these values.
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    QSettings().setValue(QStringLiteral("openLastSessionAtStartup"), false);
    Fonts::registerApplicationFonts();
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();
    MacroEngine::Instance.init();
}

void DialogConfigFixture::init()
{
    // Settings outlive a test, so changes made by the previous one are undone here, before the new
    // window is built.
    QSettings settings;
    settings.remove(QStringLiteral("shortcuts"));
    settings.setValue(QStringLiteral("language"), QStringLiteral("fr"));
    settings.setValue(QStringLiteral("openLastSessionAtStartup"), false);
    settings.setValue(QStringLiteral("theme/replaceDefaultFont"), false);
    settings.remove(QStringLiteral("theme/fontFamily"));
    settings.remove(QStringLiteral("theme/pointSize"));
    settings.remove(QStringLiteral("completionFiles"));
    setCommands(ConfigManager::DefaultLatexCommandNames, ConfigManager::DefaultLatexCommands,
                QStringLiteral("PdfLatex"));
    ConfigManager::Instance.loadTheme(QStringLiteral("dark"));
    _window = std::make_unique<MainWindow>();
    _dialog = _window->findChild<DialogConfig *>();
    // If the dialog is missing, init() fails and Qt Test does not run the test function.
    QVERIFY(_dialog);
}

void DialogConfigFixture::cleanup()
{
    // The window owns the dialog, so the pointer is cleared before it would dangle.
    _dialog = nullptr;
    _window.reset();
    // Objects released with deleteLater() are destroyed now, not during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DialogConfigFixture::setCommands(const QStringList &names, const QStringList &commands,
                                      const QString &defaultName)
{
    // Changes only the stored settings and refreshes no existing dialog; init() calls it before
    // creating the window.
    QSettings settings;
    settings.setValue(QStringLiteral("builder/latexCommandNames"), names);
    settings.setValue(QStringLiteral("builder/latexCommands"), commands);
    settings.setValue(QStringLiteral("builder/defaultLatex"), defaultName);
}

int DialogConfigFixture::shortcutRow(const QString &text) const
{
    // Matches the whole text of the first column and gives -1 when no row has it.
    return columnTexts(child<QTableWidget>("tableWidget_keyBinding"), 0).indexOf(text);
}

#pragma once

#include "macro.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QXmlSimpleReader>

#include <memory>

class DialogMacros;
class MacroXmlHandler;
class QAction;
class QMenu;
class QShortcut;
class QWidget;

// The SAX reader is deprecated in Qt 5.15 but remains the reader of macro files.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// The process-wide macro store: reads the macro folder (and one level of subfolders), fills the
// macro menus, makes the window shortcuts and applies a triggered macro to the current document.
class MacroEngine : public QObject
{
    Q_OBJECT
public:
    MacroEngine();
    ~MacroEngine() override;

    void init();
    // The macro editor made by init; null before init and without a widget application.
    DialogMacros *dialogMacros() const;
    void loadMacros();
    void loadMacro(const QString &name);

    Macro macro(const QString &name) const;
    QList<Macro> orderedMacros() const;
    QList<Macro> tabMacros() const;

    QMenu *createMacrosMenu(QMenu *menu);
    void createShortcuts(QWidget *parent);

    void saveMacro(const QString &name, const QString &description, const QString &keys,
                   const QString &leftWord, const QString &content);
    bool renameMacro(const QString &oldName, const QString &newName);
    bool renameFolder(const QString &oldName, const QString &newName);
    bool deleteMacro(const QString &name);

    // A macro name is one file name, optionally after one folder name and "/"; a folder name is
    // one file name. Neither may hold "\" or be "." or "..".
    static bool isValidMacroName(const QString &name);
    static bool isValidFolderName(const QString &name);

    static MacroEngine Instance;

signals:
    void changed();

public slots:
    void forceMacroTriggered();
    void onMacroTriggered();
    void onMacroTriggeredAmbiguously();

private:
    QAction *createAction(const Macro &macro, QObject *parent);
    bool applyMacro(const Macro &macro, bool force);
    void triggerFromSender(bool force);
    void insertMacro(const Macro &macro);
    QString macrosPath();
    QString macroFilePath(const QString &name);
    bool isInsideMacrosFolder(const QString &path);

    std::unique_ptr<MacroXmlHandler> _xmlHandler;
    QXmlSimpleReader _xmlReader;
    QString _macrosPath;
    QPointer<DialogMacros> _dialogMacros;
    QMap<QString, Macro> _macros;
    QStringList _tabMacros;
    QList<QPointer<QShortcut>> _shortcuts;
};

QT_WARNING_POP

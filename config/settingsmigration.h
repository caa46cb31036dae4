#pragma once

#include <QList>
#include <QStringList>

// The chain of first-launch and version-migration steps: the stored version selects the first
// step to run, and every later step runs too, in order.
class SettingsMigration
{
public:
    enum Step
    {
        FirstLaunch,
        CompileCommandAdded,
        ShortcutsReset,
        DefaultMacros,
        OldProgramFilesRemoved,
        CompletionFolderAndThemes,
        Final
    };

    // The steps to run for the stored version (0 on a first launch), in order.
    static QList<Step> steps(int storedVersion);

    // The program and library files that old versions left in the settings folder.
    static QStringList oldProgramFiles();
};

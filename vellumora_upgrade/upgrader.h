#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <functional>

class ZipArchive;

// Where one upgrader run works and how it reaches the system.
struct UpgradeSetup
{
    QString programFolder;
    QString logFile;
    // Ends with "/"; entry names are appended to it directly.
    QString backupFolder;
    QString editorProgram;
    QString upgraderProgram;
    // Whether a downloaded installer may be started; nothing is started without it.
    std::function<bool(const QString &path)> isTrustedInstaller;
    std::function<void(const QString &text)> showMessage;
};

// Installs one update file: a zip archive over the program folder, with a backup of every file
// it replaces (put back when the update fails), or a downloaded installer. The run's log stays
// behind only when the update failed.
class Upgrader
{
public:
    explicit Upgrader(const UpgradeSetup &setup);

    // Returns the program's exit code.
    int run(const QString &updateFile);

private:
    static QString pathKey(const QString &path);
    enum class State
    {
        Untouched,
        Moved,
        Absent,
        Failed
    };
    struct Entry
    {
        int index = 0;
        QString name;
        QString current;
        QString backup;
        // A link or a special file: refused, whatever its name.
        bool special = false;
        State state = State::Untouched;
        // The rights of the file it replaces, read before that file moves away.
        QFileDevice::Permissions rights;
        bool written = false;
    };

    int startInstaller(const QString &updateFile);
    int installArchive(const QString &updateFile);
    bool refuseUnsafeEntries();
    bool backUp();
    bool install(const ZipArchive &archive);
    void restore();
    void makeFolder(const QString &folder);
    int fail(const QString &message);
    void write(const QString &text);
    void removeLog();

    UpgradeSetup _setup;
    QFile _logFile;
    QTextStream _log;
    QVector<Entry> _entries;
    QStringList _createdFolders;
};

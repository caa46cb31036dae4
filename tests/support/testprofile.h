#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private user profile for a program that a test starts: HOME, the XDG folders and TMPDIR in
// one temporary folder (owner-only, as a runtime folder must be), and the program's settings file.
class TestProfile
{
public:
    TestProfile();

    bool isValid() const { return _valid; }
    // A path inside the profile's folder.
    QString filePath(const QString &name) const { return _dir.filePath(name); }
    // The system environment with the profile's folders in place of the user's.
    QProcessEnvironment environment() const { return _environment; }
    QString settingsFile() const;
    // The program's per-user data folder.
    QString dataFolder() const;

private:
    QTemporaryDir _dir;
    QProcessEnvironment _environment = QProcessEnvironment::systemEnvironment();
    bool _valid = false;
};

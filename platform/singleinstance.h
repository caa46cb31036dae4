#pragma once

#include <QString>

namespace Platform {

// Where the one running instance of a user is reached and locked.
struct SingleInstancePlaces
{
    // The folder that holds the lock (reported when no lock can be made there).
    QString folder;
    QString serverName;
    QString lockFile;
};

// On Windows the server name is the bare name (a pipe name, not a file) and the lock lies in the
// temporary folder. Elsewhere both lie in a folder that only the user can write, the runtime
// folder (the temporary one when there is none): the shared temporary folder would let anyone
// plant the lock or take the socket's name first.
SingleInstancePlaces singleInstancePlacesFor(const QString &name, const QString &runtimeFolder,
                                             const QString &temporaryFolder, bool windows);

// The same for this system and user.
SingleInstancePlaces singleInstancePlaces(const QString &name);

} // namespace Platform

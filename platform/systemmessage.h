#pragma once

#include <QString>

namespace Platform {

// Tells the user something from a program that has no application object and no window: on
// Windows a system message box (no owner, default caption, an OK button) that waits for the
// user; elsewhere a line on the standard error output.
void showSystemMessage(const QString &text);

} // namespace Platform

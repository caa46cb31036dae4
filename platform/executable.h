#pragma once

#include <QString>

namespace Platform {

// The file name of a program: "pdflatex" becomes "pdflatex.exe" on Windows and stays as it is
// elsewhere. A name that already carries the suffix is returned unchanged.
QString executableName(const QString &baseName);

// The same rule with the platform given, so both branches can be tested anywhere.
QString executableNameFor(const QString &baseName, bool windows);

} // namespace Platform

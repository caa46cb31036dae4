#pragma once

#include <QString>

namespace Platform {

// The text with the platform's line ends for a text file: "\r\n" on Windows, "\n" elsewhere.
// Applied before encoding, so that no byte of a UTF-16 or UTF-32 text is split by a line end.
QString nativeLineEnds(const QString &text);

// The same rule with the platform given, so both branches can be tested anywhere.
QString nativeLineEndsFor(const QString &text, bool windows);

} // namespace Platform

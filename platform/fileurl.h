#pragma once

#include <QString>
#include <QUrl>

namespace Platform {

// A URL for a local file or folder; never built by string concatenation.
QUrl localFileUrl(const QString &path);

} // namespace Platform

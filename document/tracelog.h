#pragma once

#include <QString>

// Step trace of the shell and the PDF view; it keeps nothing.
void traceLog(const QString &message);

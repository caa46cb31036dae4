/*
 * Accepts each trace message and discards it, so a call has no effect.
 */
#include "tracelog.h"

void traceLog(const QString &message)
{
    Q_UNUSED(message)
}

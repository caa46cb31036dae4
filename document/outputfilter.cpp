#include "outputfilter.h"

#include <QFileInfo>

OutputFilter::OutputFilter() = default;

void OutputFilter::setSourceFile(const QString &path)
{
    _source = path;
    _sourceFolder = QFileInfo(path).path();
}

bool OutputFilter::filterLog(const QString &log)
{
    // Lines end at LF or CR LF; a final line break leaves an empty last line. The lines are cut
    // as they are handled, so a large log is never held twice.
    _lineCounter = log.count(QLatin1Char('\n')) + 1;
    short state = 0;
    int start = 0;
    const int length = log.length();
    while (true) {
        int end = log.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last)
            end = length;
        int lineEnd = end;
        if (!last && lineEnd > start && log.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        state = handleLine(log.mid(start, lineEnd - start), state);
        ++_lineCounter;
        if (last)
            break;
        start = end + 1;
    }
    return endOfLog();
}

short OutputFilter::handleLine(const QString &line, short state)
{
    Q_UNUSED(line)
    Q_UNUSED(state)
    return 0;
}

bool OutputFilter::endOfLog()
{
    return true;
}

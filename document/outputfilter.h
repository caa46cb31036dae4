#pragma once

#include <QObject>
#include <QString>

// Cuts a compiler's output into lines and hands them, one by one, to a per-line state machine.
class OutputFilter : public QObject
{
    Q_OBJECT
public:
    OutputFilter();

    // The file that was compiled; names in the log are resolved against its folder.
    void setSourceFile(const QString &path);
    const QString &source() const { return _source; }

    virtual bool filterLog(const QString &log);
    // Handles one line in the given state and returns the state for the next line.
    virtual short handleLine(const QString &line, short state);
    virtual bool endOfLog();

protected:
    // Starts at the number of lines of the log; only its differences are meaningful.
    int _lineCounter = 0;
    QString _source;
    QString _sourceFolder;
};

#pragma once

#include <document/logitem.h>
#include <document/outputfilter.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

// Turns the output of a LaTeX run into errors, warnings and bad boxes, each attributed to the
// file that TeX was reading when it reported it.
class LatexOutputFilter : public OutputFilter
{
    Q_OBJECT
public:
    // The states passed from line to line.
    enum State : short
    {
        Start = 0,
        FileNamePending = 1,
        ErrorText = 3,
        ErrorBox = 4,
        ErrorBoxEnded = 5,
        WarningText = 6,
        WarningBox = 7,
        BadBoxText = 8,
        BadBoxDone = 9,
        ErrorLineNumber = 10,
        AfterParenthesis = 100,
        FileName = 101,
        QuotedFileName = 102,
    };

    LatexOutputFilter();

    bool filterLog(const QString &log) override;
    short handleLine(const QString &line, short state) override;
    bool endOfLog() override;

    const QList<LogItem> &getItems() const { return _items; }

    // A line's length as TeX counts it to wrap: UTF-8 bytes.
    static int texLineLength(const QString &line);
    static bool lacksPathPrefix(const QString &name, QChar end);
    static bool looksLikeFileName(const QString &name);

private:
    struct LogFileEntry
    {
        QString name;
        bool reliable = false;
    };

    void followInputFiles(const QString &line, short &state);
    void scanParentheses(const QString &line, short &state);
    void pushFile(const QString &name, bool reliable);
    void popUnreliableFile();

    bool matchBadBox(const QString &line, short &state);
    bool matchWarning(const QString &line, short &state);
    bool matchError(const QString &line, short &state);
    bool extractBadBoxLine(QString &text, short &state, int lineLength);
    bool extractWarningLine(QString &text, short &state, int lineLength);
    bool endsWithoutLineNumber(short &state, bool ended, int window);
    void checkErrorLineNumber(const QString &line, short &state);
    int linesSinceItemStart() const;
    void completeSimplifiedItem();
    void completeItem();

    QString resolvePath(const QString &name);
    bool resolvesToFile(const QString &name);

    QVector<LogFileEntry> _fileStack;
    LogItem _currentItem;
    QHash<QString, QString> _resolvedNames;
    QList<LogItem> _items;
    QString _pendingName;
    QString _scanName;
};

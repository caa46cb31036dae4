#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

struct synctex_scanner_t;

// One parsed SyncTeX file. Not thread-safe: one thread at a time may query it.
class SyncTexScanner
{
public:
    // A box of a display query: 1-based page and rectangle in page points, origin top-left.
    struct Box
    {
        int page = 0;
        QRectF rect;
    };

    ~SyncTexScanner();
    SyncTexScanner(const SyncTexScanner &) = delete;
    SyncTexScanner &operator=(const SyncTexScanner &) = delete;

    // Opens the SyncTeX data of an output given without suffix (folder, "/", stem): the path is
    // tried encoded in UTF-8, then in Latin-1. Null when neither works.
    static std::unique_ptr<SyncTexScanner> open(const QString &outputWithoutSuffix);

    // The name that the compiler recorded for the first input whose path equals sourceName (as
    // Platform::syncTexSourceName gives it), empty when none does.
    QByteArray recordedInputName(const QString &sourceName) const;

    QVector<Box> displayQuery(const QByteArray &recordedName, int line) const;

    // The source file (a path comparable with the inputs) and 1-based line of the first node at a
    // point of a 1-based page; false when there is none.
    bool editQuery(int page, float x, float y, QString *file, int *line) const;

private:
    SyncTexScanner(synctex_scanner_t *scanner, const QString &folder);
    QString inputPath(int tag) const;

    synctex_scanner_t *_scanner;
    QString _folder;
};

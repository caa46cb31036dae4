// Writes the benchmark documents: bench_generate [folder] writes large.tex (26,000 lines) and
// small.tex (2,600 lines) into the folder (the current one by default).
#include "documentgenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Builds each document in memory, writes it and prints its size, stopping with exit code 1 at the
// first folder or file that fails; a file written before the failure stays on disk.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create the folder %s\n", qPrintable(folder));
        return 1;
    }
    const DocumentGenerator generator;
    const std::pair<const char *, int> documents[] = {
        {"large.tex", DocumentGenerator::LargeLineCount},
        {"small.tex", DocumentGenerator::SmallLineCount}};
    for (const auto &document : documents) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(document.first));
        // The newline ends the last line. Encoding comes before the write, so that the size
        // compared and printed counts UTF-8 bytes, not characters.
        const QByteArray bytes = (generator.document(document.second) + '\n').toUtf8();
        QFile file(path);
        // A short write counts as a failure just like a failed open, which skips the write
        // altogether.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s: %d lines, %d bytes\n", qPrintable(path), document.second,
                    int(bytes.size()));
    }
    return 0;
}

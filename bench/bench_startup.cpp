// Starts the real program with a generated document on its command line, in a fresh temporary
// profile, and measures it until it is idle: CPU time, wall time and peak memory.
//
// Usage: bench_startup [--program PATH] [--runs N] [--env NAME=VALUE ...] [document.tex ...]
// Without documents it measures a start without any document, then the generated 2,600-line and
// 26,000-line documents. It needs an X display (run it under xvfb-run).
//
// Idle means: the program's CPU time (all its threads, from /proc/<pid>/stat) grew by no more
// than one clock tick during one second. By then the file is read, highlighted, its outline
// built and the window painted, since all of that runs in the GUI thread without pause. The
// figures are those of the moment at which that quiet second began.
#include "documentgenerator.h"
#include "profiledprogram.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int TimeoutMs = 120000;

struct Figures
{
    double cpuMs = -1;
    double wallMs = -1;
    double peakMiB = -1;
    double residentMiB = -1;
};

Figures measure(const QString &program, const QString &document, const QStringList &extra)
{
    ProfiledProgram process(extra);
    if (!process.start(program, document.isEmpty() ? QStringList() : QStringList(document)))
        return Figures();
    const ProfiledProgram::Idle idle = process.waitUntilIdle(TimeoutMs);
    if (!idle.reached) {
        std::fprintf(stderr, "the program ended or never became idle\n");
        return Figures();
    }
    return {idle.cpuMs, double(idle.wallMs), process.peakMiB(), process.residentMiB()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Vellumora");
    int runs = 3;
    QStringList documents;
    QStringList extra;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--program") && i + 1 < arguments.size())
            program = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = qMax(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--env") && i + 1 < arguments.size())
            extra << arguments.at(++i);
        else
            documents << QFileInfo(arguments.at(i)).absoluteFilePath();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X display: run this program under xvfb-run\n");
        return 1;
    }

    QTemporaryDir folder;
    if (documents.isEmpty()) {
        const DocumentGenerator generator;
        documents << QString();
        for (int lines : {DocumentGenerator::SmallLineCount, DocumentGenerator::LargeLineCount}) {
            const QString path = folder.filePath(QStringLiteral("document-%1.tex").arg(lines));
            writeFile(path, (generator.document(lines) + '\n').toUtf8());
            documents << path;
        }
    }

    bool allIdle = true;
    for (const QString &document : qAsConst(documents)) {
        std::vector<double> cpu, wall, peak, resident;
        for (int run = 0; run < runs; ++run) {
            const Figures figures = measure(program, document, extra);
            if (figures.cpuMs < 0) {
                allIdle = false;
                continue;
            }
            cpu.push_back(figures.cpuMs);
            wall.push_back(figures.wallMs);
            peak.push_back(figures.peakMiB);
            resident.push_back(figures.residentMiB);
        }
        QString label = QStringLiteral("no document");
        if (!document.isEmpty()) {
            QFile file(document);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            label = QStringLiteral("%1 lines, %2 MB")
                        .arg(bytes.count('\n'))
                        .arg(bytes.size() / 1e6, 0, 'f', 2);
        }
        std::printf("start until idle, %-22s CPU %6.0f ms   wall %6.0f ms   peak memory %6.1f "
                    "MiB (resident %.1f MiB)   median of %d\n",
                    qPrintable(label), median(cpu), median(wall), median(peak), median(resident),
                    int(cpu.size()));
        std::fflush(stdout);
    }
    return allIdle ? 0 : 2;
}

// Scrolls the real PDF view from the first page of a long PDF to the last at zoom 2 and prints
// peak memory (VmHWM) and CPU per newly shown page, beside plain poppler-qt5 rendering the same
// pages at the same resolution with the same hints. Each side runs in a process of its own
// (this program started again with --view or --poppler), so that each has its own peak.
//
// Usage: bench_pdfscroll [--zoom Z] [--width W] [--height H] [file.pdf]
// Without a file it writes the generator's 26,000-line document into a temporary folder and
// compiles it with pdflatex (about 650 pages). It runs on QT_QPA_PLATFORM=offscreen.
#include "documentgenerator.h"

#include <document/file.h>
#include <pdf/pdflayout.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

#include <poppler-qt5.h>

namespace {

// A run stops here rather than let the machine run out of memory.
const double MemoryLimitMiB = 12 * 1024;

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

struct Options
{
    double zoom = 2.0;
    int width = 1400;
    int height = 1000;
};

// One line that the parent reads: pages shown, load CPU, scroll CPU, peak and last resident.
void printResult(int pages, double loadMs, double scrollMs, const char *note)
{
    std::printf("result %d %.1f %.1f %.1f %.1f %s\n", pages, loadMs, scrollMs, statusMiB("VmHWM:"),
                statusMiB("VmRSS:"), note);
    std::fflush(stdout);
}

// The real view in its container, scrolled by half a view height at a time, each step painted.
int runView(const QString &pdf, const Options &options)
{
    const QString tex = QFileInfo(pdf).absolutePath() + QLatin1Char('/') +
                        QFileInfo(pdf).completeBaseName() + QStringLiteral(".tex");
    File file(nullptr, nullptr, tex);
    file.setRootFilename(tex);
    WidgetPdfViewer viewer;
    WidgetPdfDocument *view = viewer.widgetPdfDocument();
    viewer.resize(options.width, options.height);
    viewer.show();
    // The window is exposed in the event loop; until then repaint() paints nothing.
    QCoreApplication::processEvents();
    view->setFile(&file);
    view->setZoom(options.zoom);

    const double start = cpuMilliseconds();
    view->initDocument();
    view->clampOffsets();
    view->repaint();
    const double loaded = cpuMilliseconds();

    QScrollBar *scrollBar = view->findChild<QScrollBar *>();
    const int step = qMax(1, options.height / 2);
    const char *note = "whole";
    for (int value = 0; value < scrollBar->maximum();) {
        value = qMin(value + step, scrollBar->maximum());
        scrollBar->setValue(value);
        view->repaint();
        if (statusMiB("VmRSS:") > MemoryLimitMiB) {
            note = "stopped-at-memory-limit";
            break;
        }
    }
    const double scrolled = cpuMilliseconds();
    // The pages whose top came into the view; read after the figures' time.
    const int lastShownY = scrollBar->value() + options.height;
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(pdf));
    QVector<QSize> sizes;
    for (int i = 0; document && i < document->numPages(); ++i)
        sizes.append(std::unique_ptr<Poppler::Page>(document->page(i))->pageSize());
    int shown = 0;
    while (shown < sizes.size() && PdfLayout::pageTop(sizes, shown, options.zoom) < lastShownY)
        ++shown;
    printResult(shown, loaded - start, scrolled - loaded, note);
    return 0;
}

// Plain poppler: the same data, hints and resolution; each page rendered once, then dropped.
int runPoppler(const QString &pdf, const Options &options, int pages)
{
    QFile input(pdf);
    if (!input.open(QIODevice::ReadOnly))
        return 1;
    const double start = cpuMilliseconds();
    std::unique_ptr<Poppler::Document> document(
        Poppler::Document::loadFromData(input.readAll(), QByteArray(), QByteArray()));
    if (!document)
        return 1;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const double loaded = cpuMilliseconds();
    const double dpi = 72 * qApp->devicePixelRatio() * options.zoom;
    pages = pages < 0 ? document->numPages() : qMin(pages, document->numPages());
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<Poppler::Page> page(document->page(i));
        const QImage image = page ? page->renderToImage(dpi, dpi) : QImage();
        if (image.isNull())
            return 1;
    }
    printResult(pages, loaded - start, cpuMilliseconds() - loaded, "whole");
    return 0;
}

struct Result
{
    bool valid = false;
    int pages = 0;
    double loadMs = 0;
    double scrollMs = 0;
    double peakMiB = 0;
    double residentMiB = 0;
    QString note;
};

Result runChild(const QString &mode, const QString &pdf, const Options &options, int pages)
{
    QStringList arguments{mode,
                          pdf,
                          QStringLiteral("--zoom"),
                          QString::number(options.zoom),
                          QStringLiteral("--width"),
                          QString::number(options.width),
                          QStringLiteral("--height"),
                          QString::number(options.height)};
    if (pages >= 0)
        arguments << QStringLiteral("--pages") << QString::number(pages);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    Result result;
    if (!child.waitForFinished(-1))
        return result;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 7 || fields.first() != "result")
            continue;
        result.valid = true;
        result.pages = fields.at(1).toInt();
        result.loadMs = fields.at(2).toDouble();
        result.scrollMs = fields.at(3).toDouble();
        result.peakMiB = fields.at(4).toDouble();
        result.residentMiB = fields.at(5).toDouble();
        result.note = QString::fromLatin1(fields.at(6));
    }
    return result;
}

// The generated 26,000-line document, compiled once without SyncTeX data.
QString compileLongPdf(const QString &folder)
{
    const QString tex = QDir(folder).filePath(QStringLiteral("large.tex"));
    QFile file(tex);
    const QByteArray bytes =
        (DocumentGenerator().document(DocumentGenerator::LargeLineCount) + '\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    file.close();
    QProcess latex;
    latex.setWorkingDirectory(folder);
    latex.start(QStringLiteral("pdflatex"),
                {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("large.tex")});
    if (!latex.waitForFinished(600000))
        return QString();
    const QString pdf = QDir(folder).filePath(QStringLiteral("large.pdf"));
    return QFileInfo::exists(pdf) ? pdf : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    Options options;
    QString mode;
    QString pdf;
    int pages = -1;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--zoom") && hasValue)
            options.zoom = arguments.at(++i).toDouble();
        else if (argument == QLatin1String("--width") && hasValue)
            options.width = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--height") && hasValue)
            options.height = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--pages") && hasValue)
            pages = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--view") || argument == QLatin1String("--poppler"))
            mode = argument;
        else
            pdf = QFileInfo(argument).absoluteFilePath();
    }
    if (mode == QLatin1String("--view"))
        return runView(pdf, options);
    if (mode == QLatin1String("--poppler"))
        return runPoppler(pdf, options, pages);

    QTemporaryDir folder;
    if (pdf.isEmpty()) {
        pdf = compileLongPdf(folder.path());
        if (pdf.isEmpty()) {
            std::fprintf(stderr, "pdflatex did not make the long PDF\n");
            return 1;
        }
    }
    std::printf("%s, zoom %g, view %d x %d, scrolled by %d px a step\n",
                qPrintable(QFileInfo(pdf).fileName()), options.zoom, options.width, options.height,
                options.height / 2);
    const Result view = runChild(QStringLiteral("--view"), pdf, options, -1);
    if (!view.valid) {
        std::fprintf(stderr, "the view's run gave no figures\n");
        return 1;
    }
    const Result plain = runChild(QStringLiteral("--poppler"), pdf, options, view.pages);
    if (!plain.valid) {
        std::fprintf(stderr, "the poppler run gave no figures\n");
        return 1;
    }
    std::printf("%-18s %6s %10s %14s %12s %12s\n", "", "pages", "load CPU", "CPU per page",
                "peak (HWM)", "resident");
    for (const auto &row :
         {std::make_pair("WidgetPdfDocument", &view), std::make_pair("plain poppler", &plain)}) {
        const Result &r = *row.second;
        std::printf("%-18s %6d %7.0f ms %11.1f ms %8.1f MiB %8.1f MiB%s\n", row.first, r.pages,
                    r.loadMs, r.scrollMs / qMax(1, r.pages), r.peakMiB, r.residentMiB,
                    r.note == QLatin1String("whole") ? "" : "  (stopped at the memory limit)");
    }
    std::printf("ratio: CPU per page %.2fx, peak memory %.2fx\n",
                (view.scrollMs / qMax(1, view.pages)) / (plain.scrollMs / qMax(1, plain.pages)),
                view.peakMiB / plain.peakMiB);
    return 0;
}

// The SyncTeX side of the PDF view: the scanner it owns and the jumps between source and PDF.

#include "widgetpdfdocument.h"

#include "pdflayout.h"
#include "pdfsynchronizer.h"
#include "synctexscanner.h"

#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QDebug>
#include <QFileInfo>

void WidgetPdfDocument::setEditors(WidgetTextEdit *main, WidgetTextEdit *second)
{
    _mainEditor = main;
    _secondEditor = second;
}

WidgetTextEdit *WidgetPdfDocument::mainEditor() const
{
    return _mainEditor;
}

WidgetTextEdit *WidgetPdfDocument::secondEditor() const
{
    return _secondEditor;
}

void WidgetPdfDocument::openSyncTex()
{
    const QFileInfo root(_file->getRootFilename());
    const QString output = root.absolutePath() + QLatin1Char('/') + root.completeBaseName();
    const QString syncFile = output + QStringLiteral(".synctex.gz");
    if (!QFileInfo::exists(syncFile)) {
        qDebug() << "Sync file does not exists : " << syncFile;
        updateScrollBar();
        return;
    }
    releaseScanner();
    _scanner = SyncTexScanner::open(output).release();
    if (!_scanner)
        qDebug().nospace().noquote() << "scanner is NULL, cannot open " << syncFile
                                     << " -> Maybe some special character that make it fails?";
    _offsetGivenAfterLoad = false;
    requestSourceSync(-1, QStringLiteral("onLoadSyncReady"));
    update();
    updateScrollBar();
}

void WidgetPdfDocument::releaseScanner()
{
    if (!_scanner)
        return;
    // The worker may be querying this scanner, or hold a request that carries it.
    PdfSynchronizer::Instance.pause(_scanner);
    delete _scanner;
    _scanner = nullptr;
    PdfSynchronizer::Instance.resume();
}

void WidgetPdfDocument::jumpToPdfFromSource(int line)
{
    requestSourceSync(line, QStringLiteral("onSyncReady"));
}

void WidgetPdfDocument::requestSourceSync(int line, const QString &answerSlot)
{
    if (!_file)
        return;
    WidgetTextEdit *editor = mainEditor();
    if (!editor)
        return;
    if (line == -1) {
        WidgetTextEdit *second = secondEditor();
        line = (second && second->hasFocus() ? second : editor)->textCursor().blockNumber();
    }
    if (!_scanner)
        return;
    editor->highlightSyncedLine(line);
    const QMap<int, int> lineNumbers = _file->getLineNumberMap();
    line = lineNumbers.value(line, line);
    if (line >= 0 && line < editor->document()->blockCount())
        PdfSynchronizer::Instance.requestSync(_file->getFilename(), line + 1, _scanner, this,
                                              answerSlot);
}

void WidgetPdfDocument::jumpToPdfFromSourceView(int)
{
    WidgetTextEdit *editor = mainEditor();
    if (!editor)
        return;
    if (!_file || editor->isCursorVisible()) {
        editor->highlightSyncedLine(-1);
        return;
    }
    jumpToPdfFromSource(editor->centerBlockNumber());
}

void WidgetPdfDocument::onSyncReady(int page, QRectF rect)
{
    scrollToRect(page, int(rect.y()), int(rect.height()));
    startHighlight(page, rect);
}

void WidgetPdfDocument::onLoadSyncReady(int page, QRectF rect)
{
    // The answer may come after an offset was restored for the freshly loaded document.
    if (_offsetGivenAfterLoad)
        return;
    onSyncReady(page, rect);
}

void WidgetPdfDocument::sourcePositionAt(QPoint pos)
{
    if (!_document || _pageSizes.isEmpty())
        return;
    int page = 0;
    QPoint point;
    if (PdfLayout::sourcePosition(pos, _offset, _pageSizes.first().height(), _zoom, &page, &point))
        jumpToSourceFromPdf(page, point);
}

void WidgetPdfDocument::jumpToSourceFromPdf(int page, QPoint pos)
{
    if (!_scanner)
        return;
    QString file;
    int line = 0;
    PdfSynchronizer::Instance.pause();
    const bool found = _scanner->editQuery(page + 1, pos.x(), pos.y(), &file, &line);
    PdfSynchronizer::Instance.resume();
    if (!found)
        return;
    const QString path = QFileInfo(file).canonicalFilePath();
    // A source file deleted since the build has no path, and no editor shows its lines.
    if (path.isEmpty())
        return;
    // The line goes to the editor of the document that shows the file (under any name), else to
    // this document's.
    MainWindow *mainWindow = _widgetFile ? _widgetFile->mainWindow() : nullptr;
    if (!FileManager::Instance.openAt(mainWindow, path, line) && mainEditor())
        mainEditor()->goToLine(line, QString());
}

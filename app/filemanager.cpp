/*
 * Keeps the list of open documents with an index for the current one, and passes menu commands on
 * to that document. Opening a file first appends an empty document and makes it current, then
 * reads the file into it and links it with open documents that include it or that it includes.
 * Closing undoes the links before the document leaves the list. The index is -1 or a position in
 * the list, so code that changes the list must adjust the index too. Signals of the documents are
 * relayed as signals of this object, and one separate window can hold the current document's PDF
 * viewer.
 */
#include "filemanager.h"

#include "mainwindow.h"
#include "widgetfile.h"
#include "widgettab.h"

#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <document/tracelog.h>
#include <editor/syntaxhighlighter.h>
#include <editor/widgettextedit.h>
#include <macros/macro.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>
#include <platform/fileurl.h>

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

// Constructed before main runs, so the constructor reads no settings; init does that once the
// application object exists.
FileManager FileManager::Instance;

FileManager::FileManager() = default;

FileManager::~FileManager() = default;

void FileManager::init()
{
    _pdfSynchronized = QSettings().value(QStringLiteral("pdfSynchronized"), true).toBool();
    connect(&ConfigManager::Instance, &ConfigManager::changed, this,
            &FileManager::updateLineWrapMode);
}

void FileManager::setMainWindow(MainWindow *mainWindow)
{
    _mainWindow = mainWindow;
}

// Returns null for the index -1, which means that no document is open. The command slots test for
// this and then do nothing.
WidgetFile *FileManager::currentWidgetFile() const
{
    if (_currentWidgetFileId < 0 || _currentWidgetFileId >= _widgetFiles.count())
        return nullptr;
    return _widgetFiles.at(_currentWidgetFileId);
}

bool FileManager::newFile(MainWindow *mainWindow)
{
    auto *widget = new WidgetFile(mainWindow);
    widget->initTheme();
    _widgetFiles.append(widget);
    // The new document is current from here on; open relies on this to fetch it with
    // currentWidgetFile.
    _currentWidgetFileId = _widgetFiles.count() - 1;
    traceLog(QStringLiteral("FileManager::newFile: set _currentWidgetFileId to ") +
             QString::number(_currentWidgetFileId));

    // New documents take the present setting here, because setPdfSynchronized only rewires those
    // already in the list.
    if (_pdfSynchronized)
        connectPdfSynchronization(widget, true);
    WidgetTextEdit *editor = widget->widgetTextEdit();
    // Re-highlighting every document moves every cursor: only the current one is shown.
    connect(editor, &WidgetTextEdit::cursorPositionChanged, this, [this, widget](int x, int y) {
        if (widget == currentWidgetFile())
            sendCursorPositionChanged(x, y);
    });
    Builder *builder = widget->file()->getBuilder();
    connect(builder, &Builder::statusChanged, this, &FileManager::sendMessageFromCurrentFile);
    connect(widget->file(), &File::modified, this, &FileManager::sendCurrentFileModified);
    connect(builder, &Builder::pdfChanged, this, &FileManager::ensurePdfViewerIsVisible);
    return true;
}

// Ties the editor's scroll bar to its own document's PDF. The unique connection keeps a repeated
// call from making the PDF jump twice for one scroll step.
void FileManager::connectPdfSynchronization(WidgetFile *widget, bool connected)
{
    QScrollBar *scrollBar = widget->widgetTextEdit()->verticalScrollBar();
    WidgetPdfDocument *pdf = widget->widgetPdfViewer()->widgetPdfDocument();
    if (connected)
        connect(scrollBar, &QScrollBar::valueChanged, pdf,
                &WidgetPdfDocument::jumpToPdfFromSourceView, Qt::UniqueConnection);
    else
        disconnect(scrollBar, &QScrollBar::valueChanged, pdf,
                   &WidgetPdfDocument::jumpToPdfFromSourceView);
}

// True when following the masters from `from` reaches `to`.
bool FileManager::linksTo(WidgetFile *from, WidgetFile *to) const
{
    // The list of visited documents ends the walk even if the links formed a ring. With A's master
    // B and B's master C, linksTo(A, C) compares A, B, then C and returns true. A document also
    // reaches itself, on the first comparison.
    QList<WidgetFile *> seen;
    for (WidgetFile *w = from; w && !seen.contains(w); w = w->masterWidgetFile()) {
        if (w == to)
            return true;
        seen.append(w);
    }
    return false;
}

bool FileManager::open(QString filename, MainWindow *mainWindow)
{
    traceLog(QStringLiteral("FileManager::open: this->newFile()"));
    // Kept for a failed read. With three documents and index 0, newFile sets the index to 3 and
    // close lowers it to 2; putting back 0 returns the user to the document shown before.
    const int previousCurrent = _currentWidgetFileId;
    const bool result = newFile(mainWindow);
    WidgetFile *opened = currentWidgetFile();
    traceLog(QStringLiteral("FileManager::open: this->currentWidgetFile()->open()"));
    // An unreadable file opens nothing: an empty document in its place could later be saved
    // over it.
    if (!opened->open(filename)) {
        // Taken before close, which schedules the document and its file object for deletion. The
        // warning comes last, when list and index are consistent again, because its event loop can
        // run other slots.
        const QString error = opened->file()->errorString();
        close(opened);
        _currentWidgetFileId = previousCurrent;
        QMessageBox::warning(mainWindow, tr("Erreur"), error);
        return false;
    }
    traceLog(QStringLiteral("FileManager::open: associate files"));

    // Looks for a master among the documents already open. The first one that lists this file wins
    // and ends the search, since a document has at most one master.
    for (WidgetFile *candidate : qAsConst(_widgetFiles)) {
        if (candidate == opened)
            continue;
        const FileAssociation association = candidate->file()->getAssociation(filename);
        if (association.filename.isEmpty())
            continue;
        if (linksTo(candidate, opened))
            break;
        // A `root` directive in the opened file takes precedence over the root implied by the
        // document that includes it.
        if (association.type == FileType::Tex &&
            !opened->file()->getTexDirectives().contains(QStringLiteral("root"))) {
            opened->file()->setRootFilename(candidate->file()->getFilename());
            opened->widgetPdfViewer()->widgetPdfDocument()->updatePdf();
        }
        associate(opened, candidate, int(association.type));
        break;
    }

    // The other direction: the opened file may include documents that are already open. If
    // chapter.tex was opened first and main.tex, which includes it, comes second, chapter.tex now
    // gets main.tex as its root and master.
    const QList<FileAssociation> associations = opened->file()->getAssociatedFiles();
    for (const FileAssociation &association : associations) {
        WidgetFile *child = widgetFileByFilename(association.filename);
        // A document keeps its one master, and no link may close a cycle.
        if (!child || child == opened || child->masterWidgetFile() || linksTo(opened, child))
            continue;
        if (association.type == FileType::Tex &&
            !child->file()->getTexDirectives().contains(QStringLiteral("root"))) {
            child->file()->setRootFilename(opened->file()->getFilename());
            child->widgetPdfViewer()->widgetPdfDocument()->updatePdf();
        }
        associate(child, opened, int(association.type));
    }
    return result;
}

// Links two documents, or returns without a change when one is null, both are the same, the child
// already has a master, or the link would close a cycle. If A's master is B, a call with child B
// and master A finds that A reaches B and stops.
void FileManager::associate(WidgetFile *child, WidgetFile *master, int kind)
{
    Q_UNUSED(kind)
    if (!child || !master || child == master || child->masterWidgetFile() == master)
        return;
    if (child->masterWidgetFile() || linksTo(master, child))
        return;
    master->file()->addChild(child->file());
    // The PDF views are refreshed both ways: a build started from the master updates the child's
    // view, and the connection below does the same for the master when the child's builder reports
    // a new PDF.
    connect(master->file()->getBuilder(), &Builder::pdfChanged,
            child->widgetPdfViewer()->widgetPdfDocument(), &WidgetPdfDocument::updatePdf);
    child->setMasterWidgetFile(master);
    // From now on the child's builder works on the master's file; dissociate sets it back to the
    // child's own.
    child->file()->getBuilder()->setFile(master->file());
    connect(child->file()->getBuilder(), &Builder::pdfChanged,
            master->widgetPdfViewer()->widgetPdfDocument(), &WidgetPdfDocument::updatePdf);
}

// Removes the links in both roles, as the child of a master and as the master of others, and gives
// each builder its own file back. Must run while the document and its file object still exist.
void FileManager::dissociate(WidgetFile *widget)
{
    if (WidgetFile *master = widget->masterWidgetFile()) {
        master->file()->removeChild(widget->file());
        disconnect(master->file()->getBuilder(), &Builder::pdfChanged,
                   widget->widgetPdfViewer()->widgetPdfDocument(), &WidgetPdfDocument::updatePdf);
        widget->setMasterWidgetFile(nullptr);
        widget->file()->getBuilder()->setFile(widget->file());
    }
    // Iterates over a copy, because removeChild changes the document's own list during the loop.
    const QList<File *> children = widget->file()->getChildren();
    for (File *child : children) {
        child->getBuilder()->setFile(child);
        widget->file()->removeChild(child);
    }
    // Every document linked to this one forgets it, whichever list recorded the link.
    for (WidgetFile *other : qAsConst(_widgetFiles)) {
        if (other != widget && other->masterWidgetFile() == widget) {
            other->setMasterWidgetFile(nullptr);
            other->file()->getBuilder()->setFile(other->file());
        }
    }
}

// Takes the document out of the list and schedules its deletion. Null is ignored; a widget that
// isn't in the list is hidden but not deleted.
void FileManager::close(WidgetFile *widget)
{
    if (!widget)
        return;
    widget->hide();
    const int position = _widgetFiles.indexOf(widget);
    if (position < 0)
        return;
    dissociate(widget);
    widget->embedPdfViewer();
    // Keeps the index on the same document when an earlier one goes: with index 2, closing
    // position 1 gives index 1. Closing the current document selects the one before it, or, at
    // position 0, the one that moves into its place.
    if (_currentWidgetFileId >= position && _currentWidgetFileId != 0)
        --_currentWidgetFileId;
    _widgetFiles.removeAt(position);
    if (_widgetFiles.isEmpty())
        _currentWidgetFileId = -1;
    // Deferred, so that a slot or event handler of this widget that led here can still return
    // through it.
    widget->deleteLater();
}

// Compares the names as plain strings, so another spelling of the same path isn't found here;
// widgetFileOfFile covers that case.
WidgetFile *FileManager::widgetFileByFilename(const QString &filename) const
{
    for (WidgetFile *widget : _widgetFiles) {
        if (widget->file()->getFilename() == filename)
            return widget;
    }
    return nullptr;
}

WidgetFile *FileManager::widgetFileOfFile(const QString &filename) const
{
    if (WidgetFile *widget = widgetFileByFilename(filename))
        return widget;
    // Qt returns an empty canonical path for a file that doesn't exist. Without the test below,
    // two different missing files would compare as equal.
    const QString canonical = QFileInfo(filename).canonicalFilePath();
    if (canonical.isEmpty())
        return nullptr;
    for (WidgetFile *widget : _widgetFiles) {
        const QString name = widget->file()->getFilename();
        if (!name.isEmpty() && QFileInfo(name).canonicalFilePath() == canonical)
            return widget;
    }
    return nullptr;
}

WidgetFile *FileManager::showFile(MainWindow *mainWindow, const QString &filename)
{
    WidgetFile *document = widgetFileOfFile(filename);
    if (document && !QFileInfo(document->file()->getFilename()).isFile()) {
        // A document named but not on the disk (yet) has no file for the window to open.
        MainWindow *window = document->mainWindow() ? document->mainWindow() : mainWindow;
        const int tab = window ? window->widgetTab()->indexOf(document->file()->getFilename()) : -1;
        if (tab >= 0)
            window->widgetTab()->setCurrentIndex(tab);
        return document;
    }
    // The window gets the name the document is already open under, not the spelling passed in,
    // which may go through a link.
    if (mainWindow)
        mainWindow->open(document ? document->file()->getFilename() : filename);
    // Searched again when no document was open before, because the window may have failed to open
    // the file; the result is then null.
    return document ? document : widgetFileOfFile(filename);
}

WidgetFile *FileManager::openAt(MainWindow *mainWindow, const QString &filename, int line,
                                const QString &selected)
{
    WidgetFile *document = showFile(mainWindow, filename);
    if (document)
        document->widgetTextEdit()->goToLine(line, selected);
    return document;
}

bool FileManager::handleMimeData(const QMimeData *data)
{
    return _mainWindow && _mainWindow->handleMimeData(data);
}

bool FileManager::applyMacro(const Macro &macro, bool force)
{
    WidgetFile *current = currentWidgetFile();
    if (!current)
        return false;
    // The split view's editor when the user works there.
    WidgetTextEdit *editor = current->widgetTextEdit2()->hasFocus() ? current->widgetTextEdit2()
                                                                    : current->widgetTextEdit();
    return editor->applyMacro(macro, force);
}

void FileManager::setEncoding(const QString &codec)
{
    if (WidgetFile *current = currentWidgetFile())
        current->file()->setCodec(codec);
}

// Reads the file again with another encoding. A document with unsaved changes is left alone, since
// reading it again would replace them.
void FileManager::reopenWithEncoding(const QString &codec)
{
    WidgetFile *current = currentWidgetFile();
    if (!current || current->file()->isModified())
        return;
    const QString previous = current->file()->getCodec();
    // Set before the reload so that the text is decoded with the new codec.
    current->file()->setCodec(codec);
    // A file that could not be read again keeps the encoding its text was read with.
    if (!current->reload())
        current->file()->setCodec(previous);
}

void FileManager::initTheme()
{
    for (WidgetFile *widget : qAsConst(_widgetFiles))
        widget->initTheme();
}

// Works only as a slot of a QAction: sender() is null on a direct call, and nothing happens. The
// file name travels in the action's dynamic property "filename".
void FileManager::openAssociatedFile()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString filename = action->property("filename").toString();
    if (!filename.isEmpty())
        emit requestOpenFile(filename);
}

// The action's data, when set, takes precedence over its visible text, so a menu entry can show a
// label that differs from the section's name.
void FileManager::goToSection()
{
    auto *action = qobject_cast<QAction *>(sender());
    WidgetFile *current = currentWidgetFile();
    if (action && current)
        current->widgetTextEdit()->goToSection(
            (action->data().isValid() ? action->data().toString() : action->text()).trimmed());
}

void FileManager::updateLineWrapMode()
{
    for (WidgetFile *widget : qAsConst(_widgetFiles))
        widget->widgetTextEdit()->updateLineWrapMode();
}

void FileManager::splitEditor(bool split)
{
    if (WidgetFile *current = currentWidgetFile())
        current->splitEditor(split);
}

void FileManager::save()
{
    if (WidgetFile *current = currentWidgetFile())
        current->save();
}

void FileManager::saveAs()
{
    if (WidgetFile *current = currentWidgetFile())
        current->saveAs(QString());
}

void FileManager::builTex()
{
    auto *action = qobject_cast<QAction *>(sender());
    WidgetFile *current = currentWidgetFile();
    if (!action || !current)
        return;
    // The command name comes from the action's data, or from its label when the data is empty.
    QString name = action->data().toString();
    if (name.isEmpty())
        name = action->text();
    // The exact name is tried first. If "PDFLaTeX" isn't configured but "pdflatex" is, the loop
    // below finds the latter; with no match at all, nothing is built.
    QString command = ConfigManager::Instance.latexCommand(name);
    if (command.isEmpty()) {
        // A `program` directive may spell a configured command in another letter case.
        const QStringList names = ConfigManager::Instance.latexCommandNames();
        for (const QString &configured : names) {
            if (configured.compare(name, Qt::CaseInsensitive) == 0) {
                command = ConfigManager::Instance.latexCommand(configured);
                break;
            }
        }
    }
    if (!command.isEmpty())
        current->build(command);
}

void FileManager::bibtex()
{
    if (WidgetFile *current = currentWidgetFile())
        current->bibtex();
}

void FileManager::clean()
{
    if (WidgetFile *current = currentWidgetFile())
        current->clean();
}

void FileManager::openFindReplaceWidget()
{
    if (WidgetFile *current = currentWidgetFile())
        current->openFindReplaceWidget();
}

void FileManager::undo()
{
    forCurrentEditor(&WidgetTextEdit::undo);
}

void FileManager::redo()
{
    forCurrentEditor(&WidgetTextEdit::redo);
}

void FileManager::copy()
{
    forCurrentEditor(&WidgetTextEdit::copy);
}

void FileManager::cut()
{
    forCurrentEditor(&WidgetTextEdit::cut);
}

void FileManager::paste()
{
    forCurrentEditor(&WidgetTextEdit::paste);
}

void FileManager::comment()
{
    forCurrentEditor(&WidgetTextEdit::comment);
}

void FileManager::uncomment()
{
    forCurrentEditor(&WidgetTextEdit::uncomment);
}

void FileManager::toggleComment()
{
    forCurrentEditor(&WidgetTextEdit::toggleComment);
}

// Takes a pointer to a member function, so that the null test on the current document stands in
// one place for the editing slots above.
void FileManager::forCurrentEditor(void (WidgetTextEdit::*operation)())
{
    if (WidgetFile *current = currentWidgetFile())
        (current->widgetTextEdit()->*operation)();
}

// Connects or disconnects the documents already open and keeps the value for newFile. The setting
// itself isn't written to QSettings here.
void FileManager::setPdfSynchronized(bool pdfSynchronized)
{
    if (pdfSynchronized == _pdfSynchronized)
        return;
    for (WidgetFile *widget : qAsConst(_widgetFiles))
        connectPdfSynchronization(widget, pdfSynchronized);
    _pdfSynchronized = pdfSynchronized;
}

void FileManager::jumpToPdfFromSource()
{
    if (WidgetFile *current = currentWidgetFile())
        current->widgetPdfViewer()->widgetPdfDocument()->jumpToPdfFromSource(-1);
}

void FileManager::rehighlight()
{
    for (WidgetFile *widget : qAsConst(_widgetFiles)) {
        // The flag is saved and put back around the two calls, so that refreshing the colours
        // can't change whether a document counts as modified.
        const bool modified = widget->file()->isModified();
        widget->syntaxHighlighter()->rehighlight();
        widget->widgetTextEdit()->onCursorPositionChange();
        widget->file()->setModified(modified);
    }
}

// A widget that isn't in the list gives indexOf's -1, which, like null, leaves no current
// document.
void FileManager::setCurrent(WidgetFile *widget)
{
    setCurrent(widget ? int(_widgetFiles.indexOf(widget)) : -1);
}

void FileManager::setCurrent(int index)
{
    // An index below -1 also means no document: the index stays -1 or valid.
    if (index >= 0 && index < _widgetFiles.count()) {
        _currentWidgetFileId = index;
        // Makes the separate PDF window, if there is one, follow the change of document.
        setCurrentPdfToPdfViewer();
    } else {
        _currentWidgetFileId = -1;
    }
}

void FileManager::setDictionaryFromAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    WidgetFile *current = currentWidgetFile();
    if (action && current)
        current->setDictionary(action->text());
}

// Example: the text was read at 10:00 and the disk says 10:05, so the user is asked. After
// "ignore", 10:05 is remembered and the next check stays silent; a further write at 10:07 differs
// from it and brings the question back.
void FileManager::checkCurrentFileSystemChanges()
{
    WidgetFile *current = currentWidgetFile();
    if (!current || current->file()->getFilename().isEmpty())
        return;
    const QString name = current->file()->getFilename();
    const QDateTime onDisk = QFileInfo(name).lastModified();
    // A change the user ignored is not asked about again: closing the question gives the
    // window back its focus, which comes here.
    if (onDisk > current->file()->getLastModified() && onDisk != _ignoredDiskTimes.value(name))
        onFileSystemChanged(current);
}

void FileManager::onFileSystemChanged(WidgetFile *widget)
{
    if (!_reloadMessageBox) {
        // Built on first use and then kept. The main window owns the box, and the QPointer turns
        // null if the window deletes it, so a later call builds a new one.
        _reloadMessageBox =
            new QMessageBox(QMessageBox::Warning, tr("Un fichier à été modifié."), QString(),
                            QMessageBox::Yes | QMessageBox::No, _mainWindow, Qt::Sheet);
        _reloadMessageBox->setDefaultButton(QMessageBox::Yes);
        _reloadMessageBox->button(QMessageBox::Yes)->setText(tr("Charger à nouveau"));
        _reloadMessageBox->button(QMessageBox::No)->setText(tr("Ignorer"));
    }
    _reloadMessageBox->setText(
        tr("Le fichier %1 à été modifié en dehors de %2. Voulez-vous le charger à nouveau ?")
            .arg(QFileInfo(widget->file()->getFilename()).fileName(), QStringLiteral("Vellumora")));
    // exec below runs an event loop in which another change can lead here again on the same
    // thread. A blocking lock would then wait for itself forever; tryLock returns at once and the
    // second question is dropped.
    if (!_reloadMutex.tryLock(0))
        return;
    // The document may be closed and deleted while the question is open; the QPointer is null then
    // and the reload is skipped.
    const QPointer<WidgetFile> guarded(widget);
    const QString name = widget->file()->getFilename();
    // Read before the question is shown, so a write that happens while it is open has another time
    // and isn't covered by an "ignore".
    const QDateTime onDisk = QFileInfo(name).lastModified();
    if (_reloadMessageBox->exec() == QMessageBox::Yes) {
        _ignoredDiskTimes.remove(name);
        if (guarded)
            guarded->reload();
    } else {
        _ignoredDiskTimes.insert(name, onDisk);
    }
    // Every path after the successful tryLock must come through here, otherwise no later change
    // would be asked about.
    _reloadMutex.unlock();
}

void FileManager::createPdfViewerWrapper()
{
    _pdfViewerWrapper = new QWidget();
    auto *layout = new QVBoxLayout(_pdfViewerWrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    _pdfViewerWrapper->setMinimumHeight(50);
    _pdfViewerWrapper->setMinimumWidth(50);
    // Without a stored geometry the window opens at (200, 100) with a size of 800 by 600.
    _pdfViewerWrapper->setGeometry(
        QSettings()
            .value(QStringLiteral("pdfViewerWrapper/geometry"), QRect(200, 100, 800, 600))
            .toRect());
    _pdfViewerWrapper->show();
}

// Replaces the content of the separate window with the current document's viewer. Does nothing
// without that window or without a document.
void FileManager::setCurrentPdfToPdfViewer()
{
    WidgetFile *current = currentWidgetFile();
    if (!_pdfViewerWrapper || !current)
        return;
    QLayout *layout = _pdfViewerWrapper->layout();
    // takeAt hands the layout item over to the caller, hence the delete. That frees only the item:
    // the viewer belongs to its document and is merely detached from the window.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->setParent(nullptr);
        delete item;
    }
    layout->addWidget(current->widgetPdfViewer());
    // Qt hides a widget when its parent changes, so a viewer that was detached earlier must be
    // shown explicitly.
    current->widgetPdfViewer()->show();
}

// Runs when a document's builder reports a new PDF. The separate window is created at the first
// such report if the setting asks for one; otherwise the call has no effect.
void FileManager::ensurePdfViewerIsVisible()
{
    if (!QSettings().value(QStringLiteral("pdfViewerItsOwnWidget"), false).toBool())
        return;
    if (!_pdfViewerWrapper) {
        createPdfViewerWrapper();
        setCurrentPdfToPdfViewer();
    }
    if (_pdfViewerWrapper->isHidden())
        _pdfViewerWrapper->show();
    _pdfViewerWrapper->raise();
}

void FileManager::setPdfViewerInItsOwnWidget(bool ownWidget)
{
    if (ownWidget) {
        if (!_pdfViewerWrapper)
            createPdfViewerWrapper();
        // Called with the unchanged index for its side effect, which moves the current viewer into
        // the window.
        setCurrent(_currentWidgetFileId);
        return;
    }
    // Must come before the window is deleted: Qt deletes child widgets with their parent, and the
    // viewer on display is a child of that window.
    for (WidgetFile *widget : qAsConst(_widgetFiles))
        widget->embedPdfViewer();
    if (_pdfViewerWrapper) {
        _pdfViewerWrapper->close();
        _pdfViewerWrapper->deleteLater();
    }
    // deleteLater leaves the object alive for a while, so the pointer is cleared by hand; a call
    // before the deletion then creates a new window instead of using the dying one.
    _pdfViewerWrapper = nullptr;
}

// Only the last suffix is replaced: "a.b.tex" gives "a.b.pdf". "notes" has none and gives an empty
// string, as does "v1.2/notes", because the slash after the dot prevents a match at the end.
QString FileManager::pdfFilenameOf(const QString &rootFilename)
{
    static const QRegExp suffix(QStringLiteral("\\.[a-zA-Z0-9]+$"));
    if (suffix.indexIn(rootFilename) < 0)
        return QString();
    QString pdf = rootFilename;
    pdf.replace(suffix, QStringLiteral(".pdf"));
    return pdf;
}

// Starts from the root file, so for an included chapter the master's PDF is opened. Nothing
// happens if that PDF doesn't exist yet.
void FileManager::openCurrentPdf()
{
    WidgetFile *current = currentWidgetFile();
    if (!current)
        return;
    const QString pdf = pdfFilenameOf(current->file()->getRootFilename());
    if (!pdf.isEmpty() && QFileInfo::exists(pdf))
        QDesktopServices::openUrl(Platform::localFileUrl(QFileInfo(pdf).absoluteFilePath()));
}

void FileManager::sendCursorPositionChanged(int x, int y)
{
    emit cursorPositionChanged(x, y);
}

void FileManager::sendMessageFromCurrentFile(QString message)
{
    emit messageFromCurrentFile(message);
}

// Emits both overloads, so receivers can connect with or without the flag.
void FileManager::sendCurrentFileModified(bool modified)
{
    emit currentFileModified(modified);
    emit currentFileModified();
}

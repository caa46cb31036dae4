// Opening and creating documents, the recent files, closing with the save prompt, and the
// session that the window writes when it closes and reads at start-up.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "filemanager.h"
#include "widgetfile.h"
#include "widgetstatusbar.h"
#include "widgettab.h"

#include <config/configmanager.h>
#include <document/file.h>
#include <document/tracelog.h>
#include <editor/widgettextedit.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {
// Tests none of the steps for null: the document must have its PDF viewer, and the viewer its
// document widget.
WidgetPdfDocument *pdfDocument(WidgetFile *widgetFile)
{
    return widgetFile->widgetPdfViewer()->widgetPdfDocument();
}
} // namespace

// The dialog starts in the folder of the file last added to the recent list. Cancelling gives an
// empty name, and nothing is opened.
void MainWindow::open()
{
    const QString folder = QSettings().value(QStringLiteral("lastFolder")).toString();
    const QString filename = QFileDialog::getOpenFileName(this, tr("Ouvrir un fichier"), folder,
                                                          ConfigManager::FileDialogFilter);
    if (!filename.isEmpty())
        open(filename);
}

// Opens a file in a new tab, or goes to its tab if it is already open; in that case the cursor and
// PDF arguments are not applied. The name is brought to one form before any comparison:
// backslashes become slashes, and cleanPath() later turns "/a/b/../c.tex" into "/a/c.tex".
void MainWindow::open(QString filename, int cursorPosition, QPoint pdfPosition, double pdfZoom)
{
    activateWindow();
    raise();
    filename.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A missing file opens nothing; a pipe, a device or a folder is refused with a message.
    if (filename.isEmpty() || !QFileInfo::exists(filename))
        return;
    QString refusal;
    if (File::isSpecialFile(filename, &refusal)) {
        QMessageBox::warning(this, tr("Erreur"), refusal);
        return;
    }
    traceLog(QStringLiteral("MainWindow::open: addFilenameToLastOpened()"));
    filename = QDir::cleanPath(filename);
    addFilenameToLastOpened(filename);
    // Looks for a tab by name first, and only then asks FileManager whether an open document is
    // the same file.
    int existing = _widgetTab->indexOf(filename);
    // The same file under another name (through a link, say) is the open document too: two
    // documents on one file would overwrite each other's changes.
    if (existing < 0) {
        if (WidgetFile *document = FileManager::Instance.widgetFileOfFile(filename))
            existing = _widgetTab->indexOf(document->file()->getFilename());
    }
    if (existing >= 0) {
        _widgetTab->setCurrentIndex(existing);
        return;
    }
    traceLog(QStringLiteral("MainWindow::open: FileManager::Instance.open()"));
    if (!FileManager::Instance.open(filename, this))
        return;
    traceLog(QStringLiteral("MainWindow::open:get current widget"));
    // FileManager has just made the new document the current one, which is how it is obtained
    // here; nothing that could change the current document may come in between.
    WidgetFile *widget = FileManager::Instance.currentWidgetFile();
    _widgetTab->addTab(widget, QFileInfo(filename).fileName());
    _widgetTab->setCurrentIndex(_widgetTab->count() - 1);

    // An unknown compiler only brings a warning. The document stays open, and
    // updateDefaultCommandAction() falls back on the stored default.
    const QMap<QString, QString> directives = widget->file()->getTexDirectives();
    const QString program = directives.value(QStringLiteral("program"));
    if (directives.contains(QStringLiteral("program")) &&
        !ConfigManager::Instance.latexCommandNames().contains(program, Qt::CaseInsensitive))
        QMessageBox::warning(
            this, tr("Attention"),
            tr("Le compilateur %1 n'est pas définie, veuillez le créer dans les options.")
                .arg(program),
            QMessageBox::Ok);
    widget->widgetTextEdit()->setCursorPosition(cursorPosition);
    pdfDocument(widget)->setOffset(pdfPosition);
    pdfDocument(widget)->setZoom(pdfZoom);
    // Focus is set again from the event loop, after the pending events of the tab change. The
    // editor is the receiver, so the call is dropped if it has been deleted by then.
    QTimer::singleShot(1, widget->widgetTextEdit(), SLOT(setFocus()));
    _statusBar->showTemporaryMessage(filename);
    _statusBar->setEncoding(widget->file()->getCodec());
}

WidgetFile *MainWindow::newFile()
{
    FileManager::Instance.newFile(this);
    _widgetTab->addTab(FileManager::Instance.currentWidgetFile(), QStringLiteral("untitled"));
    _widgetTab->setCurrentIndex(_widgetTab->count() - 1);
    return FileManager::Instance.currentWidgetFile();
}

void MainWindow::openLast()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // open() rebuilds the recent-files menu, which can delete the very entry that sent this
    // signal. The key is copied into a string before that, and action must not be used after this
    // call.
    open(actionKey(action));
}

// The message is a list separated by "#!#": "/bin/app#!#/a/x.tex#!#/a/y.tex" opens two files.
// Keeping empty parts guarantees at least one element, so removeFirst() is valid even for an empty
// message, and open() ignores an empty name.
void MainWindow::onOtherInstanceMessage(const QString &message)
{
    QStringList parts = message.split(QStringLiteral("#!#"), Qt::KeepEmptyParts);
    // The first part is the sending program's path.
    parts.removeFirst();
    for (const QString &part : qAsConst(parts))
        open(part);
}

void MainWindow::addFilenameToLastOpened(QString filename)
{
    filename.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QSettings settings;
    settings.setValue(QStringLiteral("lastFolder"), QFileInfo(filename).path());
    QStringList lastFiles = settings.value(QStringLiteral("lastFiles")).toStringList();
    // Prepending before removing duplicates moves a known file to the top, since the first
    // occurrence is the one kept: adding c to a, b, c gives c, a, b. The list is then cut to ten
    // names.
    lastFiles.prepend(filename);
    lastFiles.removeDuplicates();
    while (lastFiles.count() > 10)
        lastFiles.removeLast();
    settings.setValue(QStringLiteral("lastFiles"), lastFiles);
    createLastOpenedFilesMenu();
}

void MainWindow::createLastOpenedFilesMenu()
{
    QMenu *menu = ui->menuOuvrir_R_cent;
    QAction *clear = ui->actionDeleteLastOpenFiles;
    // clear() deletes the file entries, which have the menu as parent. The clear action belongs to
    // the form, so it survives and can be added back as the anchor that files are inserted before.
    menu->clear();
    menu->addAction(clear);
    const QStringList lastFiles = QSettings().value(QStringLiteral("lastFiles")).toStringList();
    for (const QString &filename : lastFiles) {
        // A file that is missing now is only left out of the menu. It stays in the stored list and
        // shows up again once it exists, for instance on a drive that was not mounted.
        if (!QFileInfo::exists(filename))
            continue;
        auto *action = new QAction(filename, menu);
        action->setData(filename);
        action->setPriority(QAction::LowPriority);
        menu->insertAction(clear, action);
        connect(action, &QAction::triggered, this, &MainWindow::openLast);
    }
    menu->insertSeparator(clear);
}

void MainWindow::clearLastOpened()
{
    QSettings().setValue(QStringLiteral("lastFiles"), QStringList());
    ui->menuOuvrir_R_cent->clear();
    ui->menuOuvrir_R_cent->addAction(ui->actionDeleteLastOpenFiles);
}

// True means that the caller may go on, not that the changes were saved: after "No" the document
// is still modified. A null or unmodified document passes without a question.
bool MainWindow::widgetFileCanBeClosed(WidgetFile *widgetFile)
{
    if (!widgetFile || !widgetFile->file()->isModified())
        return true;
    const QString filename = widgetFile->file()->getFilename();
    QString namePart;
    // The name brings its own leading space, so the sentence reads well with and without it: "Le
    // fichier "intro" a été modifié." or "Le fichier a été modifié."
    if (!filename.isEmpty())
        namePart = QStringLiteral(" \"") + QFileInfo(filename).baseName() + QLatin1Char('"');

    // The box is made once and reused, so its text and button labels are set again on each call to
    // suit the document at hand.
    if (!_saveChangesMessageBox) {
        _saveChangesMessageBox = new QMessageBox(
            QMessageBox::Warning, tr("Continuer?"), QString(),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this, Qt::Sheet);
        _saveChangesMessageBox->setDefaultButton(QMessageBox::Yes);
        _saveChangesMessageBox->setEscapeButton(QMessageBox::Cancel);
    }
    QMessageBox *box = _saveChangesMessageBox;
    box->setText(tr("Le fichier%1 a été modifié.").arg(namePart) + QLatin1Char('\n') +
                 tr("Voullez-vous sauvegarder les changements?"));
    box->button(QMessageBox::Yes)
        ->setText(tr("Sauvegarder") + (filename.isEmpty() ? QStringLiteral("...") : QString()));
    box->button(QMessageBox::No)->setText(tr("Ne pas sauvegarder"));
    box->button(QMessageBox::Cancel)->setText(tr("Annuler", "cancel the close"));

    switch (box->exec()) {
    case QMessageBox::No:
        return true;
    case QMessageBox::Yes:
        break;
    // Covers Cancel, and with it the Escape key, which is bound to that button.
    default:
        return false;
    }
    // A save that failed keeps the document open; the document told the user why.
    widgetFile->save();
    return !widgetFile->file()->isModified();
}

// Returns false for an index out of range or when the user keeps the document open. If filename is
// given and the document has a name, it receives a new string that the caller must delete;
// otherwise it is left untouched, so the caller should set it to null first.
bool MainWindow::closeTab(int index, QString **filename)
{
    if (index < 0 || index >= _widgetTab->count())
        return false;
    WidgetFile *widget = _widgetTab->widgetFile(index);
    if (!widgetFileCanBeClosed(widget))
        return false;
    const QString name = widget->file()->getFilename();
    if (filename && !name.isEmpty())
        *filename = new QString(name);
    // The widget leaves the layout before FileManager closes the document. After close() the
    // widget must not be used any more, which is why the name was copied earlier.
    if (widget == FileManager::Instance.currentWidgetFile())
        detachCentralWidget();
    FileManager::Instance.close(widget);
    _widgetTab->removeTab(index);
    if (_widgetTab->count() == 0)
        onCurrentFileChanged(nullptr);
    return true;
}

// Closes the tabs one by one and collects what openLastSession() needs. The settings are written
// only after the last tab has closed, so a cancelled close leaves the stored session as it was.
void MainWindow::closeEvent(QCloseEvent *event)
{
    QStringList files;
    QStringList cursorPositions;
    QVariantList pdfPositions;
    QVariantList pdfZooms;
    // The current tab is stored among the documents that the session keeps.
    const int currentIndex = _widgetTab->currentIndex();
    int savedCurrentIndex = -1;
    // Tab 0 is closed each time, so tab counts the closed ones and equals the original position of
    // the one being handled. currentIndex was read before the loop because closing changes it.
    for (int tab = 0; _widgetTab->count() > 0; ++tab) {
        WidgetFile *widget = _widgetTab->widgetFile(0);
        // The positions are read before closeTab(), since the document may be gone afterwards.
        const int cursorPosition = widget->widgetTextEdit()->textCursor().position();
        const QPoint pdfPosition = pdfDocument(widget)->getOffset();
        const double pdfZoom = pdfDocument(widget)->getZoom();
        QString *closedName = nullptr;
        if (!closeTab(0, &closedName)) {
            event->ignore();
            return;
        }
        const std::unique_ptr<QString> name(closedName);
        if (!name)
            continue;
        // Unnamed documents are not stored, so the index is counted in the stored list. With tabs
        // a, untitled and b, where b is current at 2, only a is stored when b is reached and the
        // index saved is 1. If the current tab is unnamed, it stays -1.
        if (tab == currentIndex)
            savedCurrentIndex = files.count();
        // The four lists grow together, so that entry i in each describes the same document.
        files.append(*name);
        cursorPositions.append(QString::number(cursorPosition));
        pdfPositions.append(pdfPosition);
        pdfZooms.append(pdfZoom);
    }
    QSettings settings;
    settings.setValue(QStringLiteral("openTabIndexWhenClosing"), savedCurrentIndex);
    settings.setValue(QStringLiteral("openFilesWhenClosing"), files);
    settings.setValue(QStringLiteral("openFileCursorPositionsWhenClosing"), cursorPositions);
    settings.setValue(QStringLiteral("openFilesWhenClosingPdfPosition"), pdfPositions);
    settings.setValue(QStringLiteral("openFilesWhenClosingPdfZoom"), pdfZooms);
    if (QWidget *pdfWindow = FileManager::Instance.pdfViewerWrapper())
        pdfWindow->close();
    event->accept();
}

void MainWindow::openLastSession()
{
    QSettings settings;
    traceLog(QStringLiteral("MainWindow::openLastSession: load files"));
    const QStringList files = settings.value(QStringLiteral("openFilesWhenClosing")).toStringList();
    traceLog(QStringLiteral("MainWindow::openLastSession: load cursor position"));
    const QStringList cursorPositions =
        settings.value(QStringLiteral("openFileCursorPositionsWhenClosing")).toStringList();
    const QVariantList pdfZooms =
        settings.value(QStringLiteral("openFilesWhenClosingPdfZoom")).toList();
    const QVariantList pdfPositions =
        settings.value(QStringLiteral("openFilesWhenClosingPdfPosition")).toList();
    // A file needs a cursor position to be restored, so the shorter list sets the count. Missing
    // PDF values fall back on no offset and a zoom of 1.0.
    const int count = qMin(files.count(), cursorPositions.count());
    for (int i = 0; i < count; ++i) {
        traceLog(QStringLiteral("MainWindow::openLastSession: open ") + files.at(i));
        const QPoint pdfPosition =
            i < pdfPositions.count() ? pdfPositions.at(i).toPoint() : QPoint();
        const double pdfZoom = i < pdfZooms.count() ? pdfZooms.at(i).toDouble() : 1.0;
        open(files.at(i), cursorPositions.at(i).toInt(), pdfPosition, pdfZoom);
    }
    traceLog(QStringLiteral("MainWindow::openLastSession: create tabs"));
    // The index counts the stored documents; one that could not be opened selects nothing.
    const int index = settings.value(QStringLiteral("openTabIndexWhenClosing"), 0).toInt();
    if (index < 0 || index >= count)
        return;
    QString current = files.at(index);
    current.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The tab is looked up by name because files that no longer exist shift the positions: with a,
    // b and c stored and b deleted, index 2 means c, which now sits in tab 1. The slashes are
    // changed first, as open() does.
    const int tab = _widgetTab->indexOf(current);
    if (tab >= 0)
        _widgetTab->setCurrentIndex(tab);
}

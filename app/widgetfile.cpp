/*
 * Builds one document's view and drives its life cycle: loading, saving, building, spell checking
 * and the layout of its parts. Two editors show the same text document, and the File object they
 * work on is reached through the main editor, so file() is usable only once that editor exists.
 * Builds, bibliography runs and plain saves converge on the File, with failures reported in a
 * message box. The constructor's order matters: signals are connected before the file is created,
 * and the modified flag is cleared after the initial edits. Panes are shown one at a time, with
 * _openPane and the pane's checkable action kept in step.
 */
#include "widgetfile.h"

#include "filemanager.h"
#include "mainwindow.h"
#include "minisplitter.h"
#include "taskwindow.h"
#include "widgetconsole.h"

#include <config/configmanager.h>
#include <document/builder.h>
#include <document/file.h>
#include <document/svnhelper.h>
#include <document/tracelog.h>
#include <editor/spellchecker.h>
#include <editor/syntaxhighlighter.h>
#include <editor/textdocument.h>
#include <editor/textdocumentlayout.h>
#include <editor/widgetfindreplace.h>
#include <editor/widgetlinenumber.h>
#include <editor/widgettextedit.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QAbstractButton>
#include <QAction>
#include <QDebug>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>
#include <QSettings>
#include <QTextCodec>

namespace {
// Scripts and queued signals carry documents.
const int widgetFileMetaType = qRegisterMetaType<WidgetFile *>("WidgetFile*");

// Puts a gutter to the left of its editor in a new widget. The layout makes both children of the
// container, whatever parent they had before; the container itself has no parent until the caller
// adds it to a splitter.
QWidget *editorContainer(WidgetLineNumber *gutter, WidgetTextEdit *editor)
{
    auto *container = new QWidget;
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gutter);
    layout->addWidget(editor);
    return container;
}

QColor formatColor(const QString &name, bool foreground)
{
    const QTextCharFormat format = ConfigManager::Instance.getTextCharFormat(name);
    return foreground ? format.foreground().color() : format.background().color();
}
} // namespace

// The file name stays empty until open() or a save gives one, and save() and saveForBuild() take
// an empty name as the cue to ask the user.
WidgetFile::WidgetFile(MainWindow *mainWindow)
    : QWidget(nullptr)
    , _mainWindow(mainWindow)
{
    _textDocument = new TextDocument();
    _textDocument->setDocumentLayout(new TextDocumentLayout(_textDocument));

    _widgetTextEdit = new WidgetTextEdit(this);
    _widgetTextEdit->setDocument(_textDocument);
    // The highlighter gets this object as its HighlighterContext, through which the file and the
    // current spell checker can be asked for. It is created after the main editor because file()
    // goes through that editor.
    _syntaxHighlighter = new SyntaxHighlighter(this, _textDocument);
    _widgetTextEdit->setSyntaxHighlighter(_syntaxHighlighter);

    _widgetPdfViewer = new WidgetPdfViewer();
    _widgetPdfViewer->widgetPdfDocument()->setWidgetFile(this);

    _widgetFindReplace = new WidgetFindReplace(_widgetTextEdit);
    // The bar starts squeezed to zero height rather than hidden; openFindReplaceWidget() gives it
    // its height back.
    closeFindReplaceWidget();

    _widgetLineNumber = new WidgetLineNumber(this);
    _widgetLineNumber->setWidgetTextEdit(_widgetTextEdit);
    _widgetTextEdit->setWidgetLineNumber(_widgetLineNumber);
    connect(_widgetTextEdit, SIGNAL(updateRequest(QRect, int)), _widgetTextEdit,
            SLOT(updateLineNumber(QRect, int)));

    // Both panes are of the same class and differ in the categories they accept; the error pane is
    // also set to open on an error.
    _errorPane = new TaskWindow(_widgetTextEdit);
    _errorPane->setAcceptedCategories({QStringLiteral("error")});
    _errorPane->setOpenOnError(true);
    _errorPane->setTitle(tr("Erreurs"));
    _warningPane = new TaskWindow(_widgetTextEdit);
    _warningPane->setAcceptedCategories({QStringLiteral("warning"), QStringLiteral("notice")});
    _warningPane->setTitle(tr("Warning"));
    // Prepending reverses the order of creation: the list ends up as console, errors, warnings.
    // The splitter below and the status bar's buttons both follow that order.
    _panes.prepend(_warningPane);
    _panes.prepend(_errorPane);
    _console = new WidgetConsole(this);
    _panes.prepend(_console);

    _horizontalSplitter = new MiniSplitter(Qt::Horizontal);
    _verticalSplitter = new MiniSplitter(Qt::Vertical);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, 40);
    grid->addWidget(_horizontalSplitter, 0, 0);
    setContentsMargins(0, 8, 0, 0);

    _horizontalSplitter->addWidget(_verticalSplitter);
    // With the viewer in a window of its own it is not added here and keeps no parent, which the
    // destructor checks. embedPdfViewer() can add it later.
    if (!QSettings().value(QStringLiteral("pdfViewerItsOwnWidget"), false).toBool())
        _horizontalSplitter->addWidget(_widgetPdfViewer);
    _horizontalSplitter->setSizes({width() / 2, width() / 2});

    // The second editor shares the text document and the highlighter with the first, so an edit in
    // one appears in the other; it has its own gutter, cursor and scroll position.
    _widgetTextEdit2 = new WidgetTextEdit(this);
    _widgetTextEdit2->setDocument(_textDocument);
    _widgetLineNumber2 = new WidgetLineNumber(this);
    _widgetLineNumber2->setWidgetTextEdit(_widgetTextEdit2);
    _widgetTextEdit2->setSyntaxHighlighter(_syntaxHighlighter);
    _widgetTextEdit2->setWidgetLineNumber(_widgetLineNumber2);
    connect(_widgetTextEdit2, SIGNAL(updateRequest(QRect, int)), _widgetTextEdit2,
            SLOT(updateLineNumber(QRect, int)));
    _widgetPdfViewer->widgetPdfDocument()->setEditors(_widgetTextEdit, _widgetTextEdit2);

    _editorSplitter = new MiniSplitter(Qt::Vertical);
    _editorSplitter->setHandleWidth(4);
    // The second editor goes in first and is therefore the upper one, at index 0. splitEditor()
    // and isEditorSplited() rely on this: index 0 is the part that collapses, index 1 the main
    // editor.
    _editorSplitter->addWidget(editorContainer(_widgetLineNumber2, _widgetTextEdit2));
    _editorSplitter->addWidget(editorContainer(_widgetLineNumber, _widgetTextEdit));

    _horizontalSplitter->setHandleWidth(1);
    _horizontalSplitter->setHandleColor(handleColor());
    _editorSplitter->setHandleColor(handleColor());

    _verticalSplitter->addWidget(_editorSplitter);
    for (IPane *pane : qAsConst(_panes)) {
        _verticalSplitter->addWidget(pane->widget());
        // A hidden widget takes no room in the splitter; openPane() shows it when asked.
        pane->widget()->hide();
    }
    _verticalSplitter->addWidget(_widgetFindReplace);
    connect(_verticalSplitter, &QSplitter::splitterMoved, this,
            &WidgetFile::verticalSplitterChanged);

    File *mainFile = file();
    connect(_widgetFindReplace->closeButton(), &QAbstractButton::clicked, this,
            &WidgetFile::closeFindReplaceWidget);
    connect(_widgetTextEdit, &QPlainTextEdit::textChanged, _widgetLineNumber,
            QOverload<>::of(&QWidget::update));
    connect(mainFile->getBuilder(), &Builder::pdfChanged, _widgetPdfViewer->widgetPdfDocument(),
            &WidgetPdfDocument::updatePdf);
    // The modified flag is mirrored both ways between the text document and the File. This does
    // not loop, because QTextDocument emits modificationChanged only when its flag really changes.
    connect(_textDocument, &QTextDocument::modificationChanged, mainFile, &File::setModified);
    connect(_textDocument, &QTextDocument::modificationChanged, _widgetLineNumber,
            QOverload<>::of(&QWidget::update));
    connect(mainFile, &File::modified, _textDocument, &QTextDocument::setModified);
    auto *layout = _textDocument->documentLayout();
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, _widgetTextEdit,
            &WidgetTextEdit::adjustScrollbar);
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, _widgetTextEdit2,
            &WidgetTextEdit::adjustScrollbar);

    mainFile->create();

    const QString defaultDictionary =
        QSettings().value(QStringLiteral("defaultDictionary")).toString();
    // A missing setting, or a default dictionary that is no longer installed, means no spell
    // checking.
    setDictionary(ConfigManager::Instance.dictionaryList().contains(defaultDictionary)
                      ? defaultDictionary
                      : ConfigManager::NoDictionaryEntry);

    // An empty document has no text to carry a format. A space is inserted, selected, given the
    // "normal" format at block level and removed again, which leaves an empty first block with
    // that format for the text typed next.
    _widgetTextEdit->setText(QStringLiteral(" "));
    _widgetPdfViewer->widgetPdfDocument()->setFile(mainFile);
    _widgetPdfViewer->widgetPdfDocument()->initDocument();

    _errorPane->setBuilder(mainFile->getBuilder());
    _warningPane->setBuilder(mainFile->getBuilder());

    _widgetTextEdit->selectAll();
    QTextCursor cursor = _widgetTextEdit->textCursor();
    cursor.setBlockCharFormat(ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")));
    cursor.removeSelectedText();
    _widgetTextEdit->setTextCursor(cursor);

    // The insertion and removal above count as edits; without this a new, untouched document would
    // show as modified.
    mainFile->setModified(false);
    splitEditor(false);
}

WidgetFile::~WidgetFile()
{
    // The pane objects, the spell checker and the text document have no owner; the editors go
    // before the document they show, and the pane widgets with this widget's tree.
    delete _console;
    delete _errorPane;
    delete _warningPane;
    delete _widgetTextEdit2;
    delete _widgetTextEdit;
    delete _spellChecker;
    // A parent means the viewer sits in the horizontal splitter and is destroyed with it; a viewer
    // in its own window has to be deleted here.
    if (!_widgetPdfViewer->parent())
        delete _widgetPdfViewer;
    delete _textDocument;
}

File *WidgetFile::file() const
{
    return _widgetTextEdit->getCurrentFile();
}

// Returns a null string while no dictionary is loaded.
QString WidgetFile::spellCheckerEncoding() const
{
    return _spellChecker ? _spellChecker->encoding() : QString();
}

QColor WidgetFile::handleColor() const
{
    return formatColor(QStringLiteral("line-number"), true);
}

QString WidgetFile::lastPathComponent(const QString &filename)
{
    // The greedy prefix runs to the last separator, and the rest must be at least one character
    // long: "C:\docs/main.tex" gives "main.tex". A name without a separator, or one ending in a
    // separator, does not match and comes back unchanged.
    static const QRegExp lastComponent(QStringLiteral("^.*[\\\\//]([^\\\\//]+)$"));
    QString name = filename;
    name.replace(lastComponent, QStringLiteral("\\1"));
    return name;
}

// Loads a file into this document and refreshes what depends on it: the PDF, the line revisions,
// the dictionary and the actions that open related files. When the file cannot be opened it
// returns false before touching any of these and without a message; reload() adds one.
bool WidgetFile::open(QString filename)
{
    traceLog(QStringLiteral("WidgetFile::open: _widgetTextEdit->getCurrentFile()->open()"));
    if (!file()->open(filename))
        return false;
    traceLog(QStringLiteral("WidgetFile::open: _widgetPdfViewer->widgetPdfDocument()->setFile()"));
    _widgetPdfViewer->widgetPdfDocument()->setFile(file());
    _widgetPdfViewer->widgetPdfDocument()->initDocument();
    _textDocument->resetRevisions();
    if (QSettings().value(QStringLiteral("svn/enable"), true).toBool()) {
        // The helper deletes itself once the client has answered.
        auto *svn = new SvnHelper(filename);
        connect(svn, &SvnHelper::uncommittedLines, _textDocument,
                &TextDocument::setUncommittedLines);
    }

    traceLog(QStringLiteral("WidgetFile::open: resolve tex directives"));
    const QMap<QString, QString> directives = file()->getTexDirectives();
    if (directives.contains(QStringLiteral("spellcheck")))
        setDictionary(directives.value(QStringLiteral("spellcheck")));

    // The widget's own actions are the links to related files. They are rebuilt on each successful
    // load, or a reload would add them a second time.
    const QList<QAction *> previous = actions();
    for (QAction *action : previous) {
        removeAction(action);
        // Deletion waits for the event loop, so an action whose triggered signal is still being
        // delivered is not destroyed during that call.
        action->deleteLater();
    }
    auto addOpenAction = [this](const QString &target) {
        auto *action = new QAction(tr("Ouvrir ") + lastPathComponent(target), this);
        // The label shows only the last path component, so the full name travels with the action
        // as a property.
        action->setProperty("filename", target);
        connect(action, &QAction::triggered, &FileManager::Instance,
                &FileManager::openAssociatedFile);
        addAction(action);
    };
    if (directives.contains(QStringLiteral("root")))
        addOpenAction(file()->getRootFilename());
    const QList<FileAssociation> associations = file()->getAssociatedFiles();
    for (const FileAssociation &association : associations)
        addOpenAction(association.filename);
    emit opened();
    return true;
}

bool WidgetFile::reload()
{
    if (file()->getFilename().isEmpty())
        return false;
    if (open(file()->getFilename()))
        return true;
    QMessageBox::warning(this, tr("Erreur"), file()->errorString());
    return false;
}

void WidgetFile::save()
{
    if (file()->getFilename().isEmpty())
        saveAs(QString());
    else if (!file()->save(false))
        reportSaveFailure();
}

void WidgetFile::reportSaveFailure()
{
    QMessageBox::warning(this, tr("Erreur"),
                         tr("Le fichier n'a pas été sauvegardé.") + QLatin1Char('\n') +
                             file()->errorString());
}

// An empty name opens a file dialog, and cancelling it changes nothing. A name passed by the
// caller is used as it is, without the extension being completed.
void WidgetFile::saveAs(QString filename)
{
    if (filename.isEmpty()) {
        filename =
            QFileDialog::getSaveFileName(this, tr("Enregistrer un fichier"),
                                         QSettings().value(QStringLiteral("lastFolder")).toString(),
                                         ConfigManager::FileDialogFilter);
        if (filename.isEmpty())
            return;
        // A name typed without extension gets the document's: the PDF is named after it.
        if (QFileInfo(filename).suffix().isEmpty())
            filename += file()->getFileType() == FileType::Bibtex ? QStringLiteral(".bib")
                                                                  : QStringLiteral(".tex");
    }
    // Read before saving, since the save can change the File's name; the comparison at the end
    // tells whether the rename has to be announced.
    const QString previous = file()->getFilename();
    // Two documents on one file would overwrite each other's text and autosave copy.
    WidgetFile *other = FileManager::Instance.widgetFileOfFile(filename);
    if (other && other != this) {
        QMessageBox::warning(this, tr("Erreur"),
                             tr("Le fichier n'a pas été sauvegardé.") + QLatin1Char('\n') +
                                 tr("%1 est déjà ouvert.").arg(filename));
        return;
    }
    if (!file()->save(filename, false)) {
        reportSaveFailure();
        return;
    }
    if (filename != previous) {
        emit FileManager::Instance.filenameChanged(this, filename);
        emit FileManager::Instance.filenameChanged(filename);
    }
}

// With a master, the save goes through the master's File and a failure is reported by the master.
// Without one, an unnamed document first goes through saveAs().
bool WidgetFile::saveForBuild()
{
    if (_masterWidgetFile) {
        if (_masterWidgetFile->file()->save(true))
            return true;
        _masterWidgetFile->reportSaveFailure();
        return false;
    }
    if (file()->getFilename().isEmpty()) {
        saveAs(QString());
        // A name that is still empty means the dialog was cancelled or the save did not go
        // through. saveAs() has already reported any failure, so no second message is shown.
        return !file()->getFilename().isEmpty();
    }
    // A master saves its linked children with it, or the PDF would miss their edits.
    if (file()->save(true))
        return true;
    reportSaveFailure();
    return false;
}

void WidgetFile::build(QString commandLine)
{
    if (saveForBuild())
        file()->getBuilder()->builTex(commandLine);
}

void WidgetFile::bibtex()
{
    if (saveForBuild())
        file()->getBuilder()->bibtex();
}

void WidgetFile::clean()
{
    file()->getBuilder()->clean();
}

// Replaces the spell checker, or removes it for NoDictionaryEntry, then rehighlights the text with
// the new one. The pointer is set to null right after the delete, so spellChecker() never returns
// the destroyed object.
void WidgetFile::setDictionary(QString name)
{
    // Only an installed dictionary is loaded: the name can come from a document's directive.
    if (name != ConfigManager::NoDictionaryEntry &&
        !ConfigManager::Instance.dictionaryList().contains(name))
        name = ConfigManager::NoDictionaryEntry;
    _dictionary = name;
    delete _spellChecker;
    _spellChecker = nullptr;
    if (name != ConfigManager::NoDictionaryEntry) {
        // For the name "fr_FR" the files are the dictionary path followed by "fr_FR.aff" and
        // "fr_FR.dic". Nothing is put in between, so the path has to end with its separator.
        const QString base = ConfigManager::Instance.dictionaryPath() + name;
        _spellChecker =
            new SpellChecker(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
        // The user's words must reach the checker in the dictionary's own encoding, which is known
        // only once the checker exists. If Qt has no codec for it, the words are left out.
        QTextCodec *codec = QTextCodec::codecForName(spellCheckerEncoding().toLatin1());
        if (codec) {
            const QStringList words = ConfigManager::Instance.userWords(name);
            for (const QString &word : words)
                _spellChecker->add(codec->fromUnicode(word));
        }
    }
    // A change of dictionary is not an edit: the flag is put back to what it was before the
    // highlighter went over the text.
    const bool modified = file()->isModified();
    _syntaxHighlighter->rehighlight();
    file()->setModified(modified);
    _widgetTextEdit->onCursorPositionChange();
}

// Shows or collapses the upper editor. The menu action is set first, so it matches the request
// even when the layout needs no change.
void WidgetFile::splitEditor(bool split)
{
    QAction *action =
        _mainWindow ? _mainWindow->actionByRole(QStringLiteral("splitEditor")) : nullptr;
    if (action)
        action->setChecked(split);
    else
        qDebug() << "action not found";

    // Real heights are used only when the splitter has a height and the main editor is visible in
    // it. Otherwise, as before the first layout or with the main editor dragged shut, the relative
    // sizes at the end are used.
    const int height = _editorSplitter->height();
    const QList<int> sizes = _editorSplitter->sizes();
    if (height != 0 && sizes.value(1) != 0) {
        // With sizes {0, 600}, a request for no split returns here, while a request for a split
        // goes on and sets {300, 300}.
        if ((sizes.value(0) != 0) == split)
            return;
        if (!split) {
            _editorSplitter->setHandleColor(QColor(0, 0, 0, 0));
            _editorSplitter->setHandleWidth(0);
            _editorSplitter->setCollapsible(0, true);
            _editorSplitter->setSizes({0, height});
        } else {
            _editorSplitter->setHandleColor(handleColor());
            _editorSplitter->setHandleWidth(4);
            _editorSplitter->setSizes({height / 2, height / 2});
            // Once open, the upper editor can be made smaller by dragging but no longer dragged
            // shut.
            _editorSplitter->setCollapsible(0, false);
        }
        return;
    }
    // Collapsible first: a non-collapsible part would not shrink to 0.
    _editorSplitter->setCollapsible(0, !split);
    _editorSplitter->setSizes(split ? QList<int>{1, 1} : QList<int>{0, 1});
    _editorSplitter->setHandleColor(split ? handleColor() : QColor(0, 0, 0, 0));
}

bool WidgetFile::isEditorSplited()
{
    return _editorSplitter->sizes().value(0) != 0;
}

void WidgetFile::closeCurrentPane()
{
    if (_openPane)
        closePane(_openPane);
}

// Closes the open pane first, so at most one is open through this path. _openPane is set before
// the action is toggled, so code reacting to the toggle already gets the right answer from
// isPaneOpen().
void WidgetFile::openPane(IPane *pane)
{
    if (_openPane)
        closePane(_openPane);
    pane->widget()->show();
    _openPane = pane;
    if (!pane->action()->isChecked())
        pane->action()->toggle();
}

void WidgetFile::closePane(IPane *pane)
{
    pane->widget()->hide();
    _openPane = nullptr;
    // The check keeps an action that already has the right state from being flipped to the wrong
    // one, for instance when the action itself started the change.
    if (pane->action()->isChecked())
        pane->action()->toggle();
}

void WidgetFile::togglePane(IPane *pane)
{
    if (pane == _openPane)
        closePane(pane);
    else
        openPane(pane);
}

bool WidgetFile::isPaneOpen(IPane *pane)
{
    return pane == _openPane;
}

void WidgetFile::openFindReplaceWidget()
{
    // Equal minimum and maximum heights fix the bar at 110 pixels, so the splitter cannot stretch
    // it.
    _widgetFindReplace->setMinimumHeight(110);
    _widgetFindReplace->setMaximumHeight(110);
    _widgetFindReplace->open();
}

void WidgetFile::closeFindReplaceWidget()
{
    _widgetFindReplace->setMinimumHeight(0);
    _widgetFindReplace->setMaximumHeight(0);
}

void WidgetFile::initTheme()
{
    const QBrush background =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("line-number")).background();
    for (QWidget *widget :
         {static_cast<QWidget *>(this), static_cast<QWidget *>(_widgetLineNumber)}) {
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::Window, background);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    _widgetFindReplace->initTheme();
    _widgetTextEdit->initTheme();
    _widgetTextEdit2->initTheme();
    _horizontalSplitter->setHandleColor(handleColor());
    // While the editors are not split their handle is transparent; colouring it then would draw a
    // line above the main editor. splitEditor() fetches the current colour when it splits.
    if (isEditorSplited())
        _editorSplitter->setHandleColor(handleColor());
}

// Moves the viewer into the horizontal splitter, which becomes its parent and so takes over its
// deletion. The widths are then shared equally, as in the constructor.
void WidgetFile::embedPdfViewer()
{
    _horizontalSplitter->addWidget(_widgetPdfViewer);
    // Added again, the viewer gets a new handle, which is drawn like the first.
    _horizontalSplitter->setHandleColor(handleColor());
    _widgetPdfViewer->show();
    _horizontalSplitter->setSizes({width() / 2, width() / 2});
}

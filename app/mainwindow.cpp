#include "mainwindow.h"

#include "filemanager.h"
#include "widgetempty.h"
#include "widgetfile.h"
#include "widgettab.h"

#include <config/configmanager.h>
#include <document/file.h>
#include <document/tracelog.h>
#include <editor/widgettextedit.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , _widgetTab(new WidgetTab)
    , _widgetEmpty(new WidgetEmpty)
{
    setWindowTitle(QStringLiteral("Vellumora"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    setCentralWidget(central);
    ConfigManager::Instance.setMainWindow(this);
    FileManager::Instance.setMainWindow(this);
    connect(_widgetTab, &WidgetTab::currentChanged, this, &MainWindow::onCurrentFileChanged);
    connect(_widgetTab, &WidgetTab::newTabRequested, this, &MainWindow::newFile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_widgetTab);
    layout->addWidget(_widgetEmpty);
    connect(_widgetEmpty, &WidgetEmpty::mouseDoubleClick, this, &MainWindow::newFile);
    connect(&FileManager::Instance, &FileManager::requestOpenFile, this,
            [this](const QString &filename) { open(filename); });
    setAcceptDrops(true);
}

MainWindow::~MainWindow()
{
    if (!_widgetEmpty->parent())
        delete _widgetEmpty;
}

bool MainWindow::isLatexFile(const QString &filename)
{
    const QString suffix = QFileInfo(filename).suffix();
    return suffix == QLatin1String("tex") || suffix == QLatin1String("bib");
}

bool MainWindow::isImageFile(const QString &filename)
{
    const QString suffix = QFileInfo(filename).suffix().toLower();
    return suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpg")
           || suffix == QLatin1String("png");
}

QAction *MainWindow::actionByRole(const QString &role) const
{
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->property("role").toString() == role)
            return action;
    }
    return nullptr;
}

bool MainWindow::handleMimeData(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    QStringList latexFiles;
    QStringList images;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (isLatexFile(path))
            latexFiles.append(path);
        else if (isImageFile(path))
            images.append(path);
    }
    if (!latexFiles.isEmpty()) {
        for (const QString &path : qAsConst(latexFiles))
            open(path, 0, QPoint(), 1.0);
        return true;
    }
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (images.isEmpty() || !current)
        return false;
    for (const QString &path : qAsConst(images))
        current->widgetTextEdit()->insertFile(path);
    return true;
}

void MainWindow::detachCentralWidget()
{
    QLayout *layout = centralWidget()->layout();
    if (layout->count() < 2)
        return;
    QLayoutItem *item = layout->itemAt(1);
    QWidget *widget = item->widget();
    layout->removeItem(item);
    delete item;
    if (widget)
        widget->setParent(nullptr);
}

WidgetFile *MainWindow::newFile()
{
    FileManager::Instance.newFile(this);
    _widgetTab->addTab(FileManager::Instance.currentWidgetFile(), QStringLiteral("untitled"));
    _widgetTab->setCurrentIndex(_widgetTab->count() - 1);
    return FileManager::Instance.currentWidgetFile();
}

void MainWindow::open(QString filename, int cursorPosition, QPoint pdfPosition, double pdfZoom)
{
    activateWindow();
    raise();
    filename.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only regular files are opened: a folder name opens nothing.
    if (filename.isEmpty() || !QFileInfo(filename).isFile())
        return;
    const int existing = _widgetTab->indexOf(filename);
    if (existing >= 0) {
        _widgetTab->setCurrentIndex(existing);
        return;
    }
    traceLog(QStringLiteral("MainWindow::open: FileManager::Instance.open()"));
    FileManager::Instance.open(filename, this);
    traceLog(QStringLiteral("MainWindow::open:get current widget"));
    WidgetFile *widget = FileManager::Instance.currentWidgetFile();
    _widgetTab->addTab(widget, QFileInfo(filename).fileName());
    _widgetTab->setCurrentIndex(_widgetTab->count() - 1);

    const QString program = widget->file()->getTexDirectives().value(QStringLiteral("program"));
    if (!program.isEmpty()
        && !ConfigManager::Instance.latexCommandNames().contains(program, Qt::CaseInsensitive))
        QMessageBox::warning(
            this, tr("Attention"),
            tr("Le compilateur %1 n'est pas définie, veuillez le créer dans les options.").arg(program),
            QMessageBox::Ok);
    widget->widgetTextEdit()->setCursorPosition(cursorPosition);
    widget->widgetPdfViewer()->widgetPdfDocument()->setOffset(pdfPosition);
    widget->widgetPdfViewer()->widgetPdfDocument()->setZoom(pdfZoom);
    QTimer::singleShot(1, widget->widgetTextEdit(), SLOT(setFocus()));
}

void MainWindow::onCurrentFileChanged(WidgetFile *widgetFile)
{
    detachCentralWidget();
    FileManager::Instance.setCurrent(widgetFile);
    QLayout *layout = centralWidget()->layout();
    if (!widgetFile) {
        layout->addWidget(_widgetEmpty);
        return;
    }
    layout->addWidget(widgetFile);
    widgetFile->show();
    widgetFile->widgetTextEdit()->setFocus();
    setWindowFilePath(widgetFile->file()->getFilename());
    FileManager::Instance.checkCurrentFileSystemChanges();
}

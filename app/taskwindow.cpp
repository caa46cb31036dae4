/*
 * Turns a builder's log into a list of tasks and takes the user from a task to its place in the
 * source. The start of a build clears the list; its end, good or bad, runs onError(), which parses
 * the output and hands tasks of the accepted categories to addTask(). From there the model's
 * insertion reaches the filter model, whose row signals refresh the badge. The open-on-error flag
 * is read in setBuilder() and the categories at the end of a build, so both must be set before
 * then.
 */
#include "taskwindow.h"

#include "filemanager.h"
#include "mainwindow.h"
#include "taskdelegate.h"
#include "taskfiltermodel.h"
#include "taskmodel.h"
#include "taskview.h"
#include "widgetfile.h"

#include <document/builder.h>
#include <document/file.h>
#include <document/latexoutputfilter.h>
#include <editor/widgettextedit.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QSettings>
#include <QStyle>

TaskWindow::TaskWindow(WidgetTextEdit *widgetTextEdit)
    : _widgetTextEdit(widgetTextEdit)
    , _action(new QAction(QString(), nullptr))
{
    _action->setCheckable(true);
    _model = new TaskModel(this);
    _filterModel = new TaskFilterModel(_model);
    _view = new TaskView;
    _view->setModel(_filterModel);
    _view->setFrameStyle(QFrame::NoFrame);
    _view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *delegate = new TaskDelegate(this);
    _view->setItemDelegate(delegate);
    _view->setContextMenuPolicy(Qt::ActionsContextMenu);

    // setModel() creates the selection model, so these connections have to follow it.
    connect(_view->selectionModel(), &QItemSelectionModel::currentChanged, delegate,
            &TaskDelegate::currentChanged);
    // Read once here; a changed setting reaches only panes created later.
    if (QSettings().value(QStringLiteral("doubleClickToGoToError"), false).toBool())
        connect(_view.data(), &QAbstractItemView::activated, this,
                &TaskWindow::triggerDefaultHandler);
    else {
        connect(_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TaskWindow::triggerDefaultHandler);
        // A click on the task already chosen leads to it again, once the user has moved away.
        connect(_view.data(), &QAbstractItemView::clicked, this,
                &TaskWindow::triggerDefaultHandler);
    }

    connect(_filterModel, &QAbstractItemModel::rowsRemoved, this, &TaskWindow::emitBadgeNumber);
    connect(_filterModel, &QAbstractItemModel::rowsInserted, this, &TaskWindow::emitBadgeNumber);
    connect(_filterModel, &QAbstractItemModel::modelReset, this, &TaskWindow::emitBadgeNumber);
}

TaskWindow::~TaskWindow()
{
    // The view belongs to the document's widget tree once placed; free it only when it does not.
    if (_view && !_view->parent())
        delete _view;
    // Created without a parent, so deleted by hand, and before the TaskModel it reads, which goes
    // with this object's children.
    delete _filterModel;
    delete _action;
}

QWidget *TaskWindow::widget()
{
    return _view;
}

void TaskWindow::setTitle(const QString &title)
{
    _title = title;
}

void TaskWindow::setBuilder(Builder *builder)
{
    _builder = builder;
    if (!builder)
        return;
    // Call this once per builder: connections add up, and a second call with the same one would
    // list each problem twice. Success is parsed too, since such a build may still have warnings.
    connect(builder, &Builder::error, this, &TaskWindow::onError);
    connect(builder, &Builder::success, this, &TaskWindow::onError);
    connect(builder, &Builder::started, this, &TaskWindow::clearContents);
    // Connected after onError(), so the list is filled when the pane opens.
    if (_openOnError)
        connect(builder, &Builder::error, this, &TaskWindow::openMyPane);
}

void TaskWindow::clearContents()
{
    _model->clearTasks();
}

void TaskWindow::onError()
{
    if (!_builder)
        return;
    LatexOutputFilter filter;
    const QString compiled = _builder->compiledFilename();
    filter.setSourceFile(compiled.isEmpty() ? _builder->getFile()->getFilename() : compiled);
    filter.filterLog(_builder->getOutput());
    const QList<LogItem> items = filter.getItems();
    for (const LogItem &item : items) {
        // An error is kept even without text; other blank items are dropped.
        if (item.message.trimmed().isEmpty() && item.type != LogItem::Error)
            continue;
        // Takes an id even if the task is rejected below, so a pane's ids may have gaps but still
        // rise.
        Task task(Task::Unknown, item.message, item.sourceFile, item.sourceLine,
                  QStringLiteral("latex"));
        switch (item.type) {
        case LogItem::Error:
            task.type = Task::Error;
            task.icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
            task.category = QStringLiteral("error");
            break;
        case LogItem::Warning:
            task.type = Task::Warning;
            task.icon = QIcon(QPixmap(QStringLiteral(":/data/img/warning.png")));
            task.category = QStringLiteral("warning");
            break;
        case LogItem::BadBox:
            task.type = Task::Unknown;
            task.category = QStringLiteral("notice");
            break;
        default:
            break;
        }
        // An empty set accepts nothing. Item types without a case above keep the category latex.
        if (_acceptedCategories.contains(task.category))
            addTask(task);
    }
}

void TaskWindow::openMyPane()
{
    // Each pane opens itself in its own document, whichever document is current.
    if (WidgetFile *widgetFile = _widgetTextEdit->widgetFile())
        widgetFile->openPane(this);
}

void TaskWindow::addTask(Task task)
{
    _model->addTask(task);
    emit tasksChanged();
    emit navigateStateUpdate();
    if (task.type == Task::Error && _filterModel->acceptsTask(task))
        emit flashButton();
}

void TaskWindow::emitBadgeNumber()
{
    emit setBadgeNumber(_filterModel->rowCount());
}

void TaskWindow::triggerDefaultHandler(const QModelIndex &index)
{
    // currentChanged also arrives with an invalid index when no row is left to be current.
    if (!index.isValid())
        return;
    const Task task = _model->task(_model->index(index.row(), 0));
    if (task.isNull() || task.file.trimmed().isEmpty())
        return;
    File *file = _widgetTextEdit->getCurrentFile();
    // Only the document's own file and its associated files are opened, matched by exact name; a
    // task that names another file does nothing.
    bool known = task.file == file->getFilename();
    const QList<FileAssociation> associations = file->getAssociatedFiles();
    for (const FileAssociation &association : associations)
        known = known || association.filename == task.file;
    if (!known)
        return;
    WidgetFile *widgetFile = _widgetTextEdit->widgetFile();
    MainWindow *mainWindow = widgetFile ? widgetFile->mainWindow() : nullptr;
    if (!FileManager::Instance.openAt(mainWindow, task.file, task.movedLine))
        qDebug().noquote() << QStringLiteral("widgetFile \"%1\" not found").arg(task.file);
}

/*
 * Filters a TaskModel through a list of accepted source rows, held in ascending order. The
 * constructor fills the list once; afterwards the source's row signals keep it current, and data()
 * reaches the source through mapToSource(). Each handler changes the list between the begin and
 * end calls, so that views learn of the change in step with the row count.
 */
#include "taskfiltermodel.h"

#include "taskmodel.h"

#include <algorithm>

TaskFilterModel::TaskFilterModel(TaskModel *taskModel, QObject *parent)
    : QAbstractItemModel(parent)
    , _taskModel(taskModel)
{
    // Set before updateMapping(), which consults them; the header's defaults of false would hide
    // the three known types.
    _includeUnknowns = _includeWarnings = _includeErrors = true;
    updateMapping();
    connect(_taskModel, &QAbstractItemModel::rowsInserted, this, &TaskFilterModel::handleNewRows);
    connect(_taskModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TaskFilterModel::handleRowsAboutToBeRemoved);
}

QModelIndex TaskFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TaskFilterModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TaskFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _mapping.count();
}

int TaskFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _taskModel->columnCount();
}

QVariant TaskFilterModel::data(const QModelIndex &index, int role) const
{
    // A row outside the mapping becomes an invalid index, for which the source returns an empty
    // value.
    return _taskModel->data(mapToSource(index), role);
}

QModelIndex TaskFilterModel::mapToSource(const QModelIndex &index) const
{
    const int row = index.row();
    if (row < 0 || row >= _mapping.count())
        return QModelIndex();
    return _taskModel->index(_mapping.at(row), index.column(), index.parent());
}

bool TaskFilterModel::acceptsTask(const Task &task) const
{
    bool accepted = true;
    switch (task.type) {
    case Task::Unknown:
        accepted = _includeUnknowns;
        break;
    case Task::Warning:
        accepted = _includeWarnings;
        break;
    case Task::Error:
        accepted = _includeErrors;
        break;
    // Types other than these three pass unfiltered.
    default:
        break;
    }
    return accepted;
}

void TaskFilterModel::updateMapping()
{
    _mapping.clear();
    for (int row = 0; row < _taskModel->rowCount(); ++row) {
        if (acceptsTask(_taskModel->task(_taskModel->index(row, 0))))
            _mapping.append(row);
    }
}

// The binary searches need the ascending order. With a mapping of 0, 2, 5, source rows 2 to 4 give
// (1, 1); rows 3 to 4 give (2, 1), where first above second means that none of them is shown.
QPair<int, int> TaskFilterModel::filteredRange(int first, int last) const
{
    const auto from = std::lower_bound(_mapping.constBegin(), _mapping.constEnd(), first);
    const auto to = std::upper_bound(from, _mapping.constEnd(), last);
    return qMakePair(int(from - _mapping.constBegin()), int(to - _mapping.constBegin()) - 1);
}

void TaskFilterModel::handleNewRows(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    QList<int> accepted;
    for (int row = first; row <= last; ++row) {
        if (acceptsTask(_taskModel->task(_taskModel->index(row, 0))))
            accepted.append(row);
    }
    if (accepted.isEmpty())
        return;
    // Appending keeps the order as long as new source rows come after the mapped ones, as tasks
    // with rising ids do.
    const int start = _mapping.count();
    beginInsertRows(QModelIndex(), start, start + accepted.count() - 1);
    _mapping.append(accepted);
    endInsertRows();
}

void TaskFilterModel::handleRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const QPair<int, int> range = filteredRange(first, last);
    if (range.first > range.second)
        return;
    beginRemoveRows(QModelIndex(), range.first, range.second);
    _mapping.erase(_mapping.begin() + range.first, _mapping.begin() + range.second + 1);
    // Later source rows move up: removing rows 2 to 4 from a mapping of 0, 2, 5 drops the 2 and
    // turns the 5 into 2.
    const int removed = last - first + 1;
    for (int i = range.first; i < _mapping.count(); ++i)
        _mapping[i] -= removed;
    endRemoveRows();
}

/*
 * Holds the tasks as a one-column list ordered by id and announces each change to attached models
 * and views. data() and task() answer a bad index with an empty value or a null task. The width
 * functions cache what they measure, because the delegate asks for both widths whenever it lays
 * out a row.
 */
#include "taskmodel.h"

#include <QFontMetrics>

#include <algorithm>

TaskModel::TaskModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

QModelIndex TaskModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TaskModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TaskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _tasks.count();
}

int TaskModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TaskModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _tasks.count() || index.column() != 0)
        return QVariant();
    const Task &task = _tasks.at(index.row());
    switch (role) {
    case FileRole:
        return task.file;
    case LineRole:
        return task.line;
    case MovedLineRole:
        return task.movedLine;
    case DescriptionRole:
        return task.description;
    case TypeRole:
        return task.type;
    case CategoryRole:
        return task.category;
    case IconRole:
        return task.icon;
    case TaskRole:
        return QVariant::fromValue(task);
    // The display role and the other standard ones end here with an empty value; the delegate
    // reads the roles above instead.
    default:
        return QVariant();
    }
}

Task TaskModel::task(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _tasks.count())
        return Task();
    return _tasks.at(index.row());
}

void TaskModel::addTask(const Task &task)
{
    // With ids 1, 2 and 5 in the list, a task with id 3 goes to row 2; a freshly numbered one goes
    // last.
    const auto position =
        std::lower_bound(_tasks.begin(), _tasks.end(), task,
                         [](const Task &a, const Task &b) { return a.taskId < b.taskId; });
    const int row = int(position - _tasks.begin());
    beginInsertRows(QModelIndex(), row, row);
    _tasks.insert(row, task);
    endInsertRows();
}

void TaskModel::clearTasks()
{
    // An empty list would give the range 0 to -1, which beginRemoveRows() does not accept.
    if (_tasks.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, _tasks.count() - 1);
    _tasks.clear();
    endRemoveRows();
    _maxFileNameWidth = 0;
    _lastMeasuredRow = 0;
}

int TaskModel::maxFileNameWidth(const QFont &font)
{
    const int count = _tasks.count();
    if (count == 0)
        return 0;
    if (_maxFileNameWidth > 0 && font == _fileNameFont && _lastMeasuredRow == count - 1)
        return _maxFileNameWidth;
    _fileNameFont = font;
    const QFontMetrics metrics(font);
    // Resumes at the last row measured: with three rows done and two added, rows 2 to 4 are
    // measured. The maximum only grows until clearTasks() resets it.
    for (int row = _lastMeasuredRow; row < count; ++row) {
        const QString &file = _tasks.at(row).file;
        const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
        _maxFileNameWidth = qMax(_maxFileNameWidth, metrics.horizontalAdvance(name));
    }
    _lastMeasuredRow = count - 1;
    return _maxFileNameWidth;
}

int TaskModel::lineNumberWidth(const QFont &font)
{
    // A cached 0 means not measured yet; the width leaves room for five digits.
    if (_lineNumberWidth == 0 || font != _lineNumberFont) {
        _lineNumberFont = font;
        _lineNumberWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("88888"));
    }
    return _lineNumberWidth;
}

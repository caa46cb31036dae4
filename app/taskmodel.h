#pragma once

#include "task.h"

#include <QAbstractItemModel>
#include <QFont>

// The flat list of the tasks of one issues pane, sorted by id, with the width caches that the
// delegate lays its columns out with.
class TaskModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles
    {
        FileRole = Qt::UserRole,
        LineRole,
        MovedLineRole,
        DescriptionRole,
        TypeRole = Qt::UserRole + 5,
        CategoryRole,
        IconRole,
        TaskRole
    };

    explicit TaskModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    Task task(const QModelIndex &index) const;
    void addTask(const Task &task);
    void clearTasks();

    int maxFileNameWidth(const QFont &font);
    int lineNumberWidth(const QFont &font);

private:
    QList<Task> _tasks;
    int _maxFileNameWidth = 0;
    int _lastMeasuredRow = 0;
    QFont _fileNameFont;
    int _lineNumberWidth = 0;
    QFont _lineNumberFont;
};

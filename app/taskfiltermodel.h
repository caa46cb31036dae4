/*
 * Declares a flat model that stores no tasks of its own: it keeps source row numbers and fetches
 * the data from the TaskModel on request.
 */
#pragma once

#include "task.h"

#include <QAbstractItemModel>

class TaskModel;

// Shows the tasks of one TaskModel that pass its type and category filter, in the same order.
class TaskFilterModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TaskFilterModel(TaskModel *taskModel, QObject *parent = nullptr);

    TaskModel *taskModel() const { return _taskModel; }

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QModelIndex mapToSource(const QModelIndex &index) const;
    // Looks only at the type; TaskWindow also asks it whether a new error should flash the button.
    bool acceptsTask(const Task &task) const;

private slots:
    void handleNewRows(const QModelIndex &parent, int first, int last);
    void handleRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);

private:
    void updateMapping();
    QPair<int, int> filteredRange(int first, int last) const;

    bool _includeUnknowns = false;
    bool _includeWarnings = false;
    bool _includeErrors = false;
    // Source row of each shown row, ascending and without duplicates; filteredRange() searches it.
    QList<int> _mapping;
    // Not owned, and has to outlive this model.
    TaskModel *_taskModel;
};

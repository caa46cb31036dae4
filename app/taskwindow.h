/*
 * Ties a builder, a task model, its filter and a list view into one pane object. Callers set the
 * categories and the open-on-error flag first, then the builder, whose signals drive the slots.
 */
#pragma once

#include "ipane.h"
#include "task.h"
#include "taskview.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class Builder;
class QAction;
class TaskDelegate;
class TaskFilterModel;
class TaskModel;
class WidgetTextEdit;

// An issues pane: the errors or the warnings of the document's last build, each leading back to
// its file and line.
class TaskWindow : public QObject, public IPane
{
    Q_OBJECT
public:
    explicit TaskWindow(WidgetTextEdit *widgetTextEdit);
    ~TaskWindow() override;

    QString title() override { return _title; }
    QWidget *widget() override;
    QObject *object() override { return this; }
    QAction *action() override { return _action; }

    // With null, onError() does nothing until a builder is set.
    void setBuilder(Builder *builder);
    void setTitle(const QString &title);
    void setAcceptedCategories(const QSet<QString> &categories)
    {
        _acceptedCategories = categories;
    }
    void setOpenOnError(bool openOnError) { _openOnError = openOnError; }
    TaskModel *model() const { return _model; }
    TaskView *view() const { return _view; }

public slots:
    void clearContents();
    void onError();
    void openMyPane();
    void addTask(Task task);
    void emitBadgeNumber();
    void triggerDefaultHandler(const QModelIndex &index);

signals:
    void tasksChanged();
    void navigateStateUpdate();
    void flashButton();
    void setBadgeNumber(int count);

private:
    WidgetTextEdit *_widgetTextEdit;
    // Becomes null by itself when the builder is destroyed; onError() checks it.
    QPointer<Builder> _builder;
    TaskModel *_model;
    TaskFilterModel *_filterModel;
    // Guarded because the widget tree may delete the view before this pane.
    QPointer<TaskView> _view;
    bool _openOnError = false;
    QAction *_action;
    QString _title;
    // onError() drops tasks of other categories before they reach the model.
    QSet<QString> _acceptedCategories;
};

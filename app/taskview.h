#pragma once

#include <QListView>

// The list of an issues pane; the delegate draws every row itself.
class TaskView : public QListView
{
    Q_OBJECT
public:
    explicit TaskView(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

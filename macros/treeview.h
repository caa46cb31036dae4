#pragma once

#include <QTreeView>

// A tree view in which moving the current item with the keyboard acts like pressing it.
class TreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

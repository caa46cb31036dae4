#pragma once

#include <QWidget>

// What the main window shows under the tab bar while no document is open.
class WidgetEmpty : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetEmpty(QWidget *parent = nullptr);

signals:
    void mouseDoubleClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

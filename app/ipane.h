#pragma once

#include <QString>

class QAction;
class QObject;
class QWidget;

// A bottom pane of a document (console, errors, warnings) that the document can open, close and
// toggle and the status bar makes a button for.
class IPane
{
public:
    virtual QString title() = 0;
    virtual QWidget *widget() = 0;
    virtual QObject *object() = 0;
    virtual QAction *action() = 0;
};

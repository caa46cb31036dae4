#pragma once

#include <editor/abstracttextaction.h>

// The argument of an \input: opens the included file, or creates it as a new document.
class InputTextAction : public AbstractTextAction
{
    Q_OBJECT
public:
    bool execute(QTextCursor cursor, WidgetFile *widgetFile,
                 Qt::KeyboardModifiers modifiers) override;
    QTextCursor linkAt(QTextCursor cursor, WidgetFile *widgetFile) override;
};

#pragma once

#include <editor/abstracttextaction.h>

// A command defined with \newcommand: jumps to its definition.
class CustomCommandTextAction : public AbstractTextAction
{
    Q_OBJECT
public:
    bool execute(QTextCursor cursor, WidgetFile *widgetFile,
                 Qt::KeyboardModifiers modifiers) override;
    QTextCursor linkAt(QTextCursor cursor, WidgetFile *widgetFile) override;
};

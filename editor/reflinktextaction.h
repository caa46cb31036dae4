#pragma once

#include <editor/abstracttextaction.h>

// The key of a \ref: jumps to its \label in the same document.
class RefLinkTextAction : public AbstractTextAction
{
    Q_OBJECT
public:
    bool execute(QTextCursor cursor, WidgetFile *widgetFile,
                 Qt::KeyboardModifiers modifiers) override;
    QTextCursor linkAt(QTextCursor cursor, WidgetFile *widgetFile) override;
};

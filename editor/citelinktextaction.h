#pragma once

#include <editor/abstracttextaction.h>

// A key of a \cite: opens the bibliography file that defines it at the entry.
class CiteLinkTextAction : public AbstractTextAction
{
    Q_OBJECT
public:
    bool execute(QTextCursor cursor, WidgetFile *widgetFile,
                 Qt::KeyboardModifiers modifiers) override;
    QTextCursor linkAt(QTextCursor cursor, WidgetFile *widgetFile) override;
};

/*
 * Shows read-only text in a small panel whose mouse and wheel handlers first let QTextEdit act, so
 * that clicks and scrolling still work, and then pass the focus to the completion engine.
 */
#include "widgettooltip.h"

#include "completionengine.h"

WidgetTooltip::WidgetTooltip(QWidget *parent, CompletionEngine *engine)
    : QTextEdit(parent)
    , _engine(engine)
{
    setReadOnly(true);
    setStyleSheet(QStringLiteral("QWidget{ background-color:#dddddd; }"));
    setGeometry(0, 0, 350, 120);
}

void WidgetTooltip::moveTo(int x, int y)
{
    setGeometry(x, y, width(), height());
}

void WidgetTooltip::setText(const QString &text)
{
    // The qualified name matters: a plain setText would call this method again without end.
    QTextEdit::setText(text);
}

void WidgetTooltip::giveFocusBack()
{
    _engine->setFocus(Qt::OtherFocusReason);
}

void WidgetTooltip::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    giveFocusBack();
}

void WidgetTooltip::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    giveFocusBack();
}

void WidgetTooltip::wheelEvent(QWheelEvent *event)
{
    QTextEdit::wheelEvent(event);
    giveFocusBack();
}

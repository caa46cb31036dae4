#pragma once

#include <QTextEdit>

class CompletionEngine;

// The HTML panel beside the completion popup; clicking or scrolling in it gives the keyboard
// focus back to the popup.
class WidgetTooltip : public QTextEdit
{
    Q_OBJECT
public:
    WidgetTooltip(QWidget *parent, CompletionEngine *engine);

    void moveTo(int x, int y);

public slots:
    void setText(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void giveFocusBack();

    CompletionEngine *_engine;
};

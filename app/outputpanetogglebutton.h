#pragma once

#include <QToolButton>

// A checkable button with the title of one bottom pane; it paints only its title and, when
// checked, a flat background in the theme's colours.
class OutputPaneToggleButton : public QToolButton
{
    Q_OBJECT
public:
    explicit OutputPaneToggleButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

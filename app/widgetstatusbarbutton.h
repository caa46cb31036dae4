#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QPixmap;

// A small status-bar button: an icon switch bound to a checkable action, or a text button that
// pops up the menu of its actions above itself.
class WidgetStatusBarButton : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetStatusBarButton(QWidget *parent = nullptr);
    ~WidgetStatusBarButton() override;

    void setAction(QAction *action);
    void updateWidth();
    void clearActions();

    void setLeftClickOpensMenu(bool opens) { _leftClickOpensMenu = opens; }
    void setCheckable(bool checkable) { _checkable = checkable; }
    bool isChecked() const { return _checked; }
    QLabel *label() const { return _label; }
    // The button takes ownership of the pixmaps.
    void setPixmaps(QPixmap *checked, QPixmap *checkedHover, QPixmap *unchecked,
                    QPixmap *uncheckedHover);

public slots:
    void setChecked(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void toggleCheckedWithoutTriggeringAction();

private:
    void showPixmap(QPixmap *pixmap);

    QAction *_action = nullptr;
    bool _leftClickOpensMenu = false;
    bool _checkable = false;
    bool _checked = false;
    QPixmap *_checkedHoverPixmap = nullptr;
    QPixmap *_checkedPixmap = nullptr;
    QPixmap *_uncheckedHoverPixmap = nullptr;
    QPixmap *_uncheckedPixmap = nullptr;
    QLabel *_label;
};

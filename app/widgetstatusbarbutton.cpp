/*
 * Lets a widget act as a two-state icon or as a pop-up menu whose last choice becomes its text. In
 * the first role the bound action holds the state: a click toggles the action, and its toggled
 * signal comes back to change the picture. In the second role the entries are the widget's own
 * actions, read afresh at each press.
 */
#include "widgetstatusbarbutton.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

WidgetStatusBarButton::WidgetStatusBarButton(QWidget *parent)
    : QWidget(parent)
    , _label(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(20, 20);
    setContextMenuPolicy(Qt::NoContextMenu);
}

WidgetStatusBarButton::~WidgetStatusBarButton()
{
    delete _checkedHoverPixmap;
    delete _checkedPixmap;
    delete _uncheckedHoverPixmap;
    delete _uncheckedPixmap;
}

void WidgetStatusBarButton::setPixmaps(QPixmap *checked, QPixmap *checkedHover, QPixmap *unchecked,
                                       QPixmap *uncheckedHover)
{
    // QLabel holds its own copy of the picture shown, so the old pixmaps can go first. Pointers
    // that are not null must differ from each other and from those held, or one would be deleted
    // twice or used after deletion.
    delete _checkedPixmap;
    delete _checkedHoverPixmap;
    delete _uncheckedPixmap;
    delete _uncheckedHoverPixmap;
    _checkedPixmap = checked;
    _checkedHoverPixmap = checkedHover;
    _uncheckedPixmap = unchecked;
    _uncheckedHoverPixmap = uncheckedHover;
    showPixmap(_checked ? _checkedPixmap : _uncheckedPixmap);
}

void WidgetStatusBarButton::setAction(QAction *action)
{
    _action = action;
    _checkable = action->isCheckable();
    if (_checkable) {
        setChecked(action->isChecked());
        connect(action, &QAction::toggled, this, &WidgetStatusBarButton::setChecked);
    }
}

void WidgetStatusBarButton::updateWidth()
{
    QFont font(_label->font().family(), 12, QFont::Normal, false);
    const int width = QFontMetrics(font).horizontalAdvance(_label->text()) + 10;
    _label->setMinimumWidth(width);
    _label->setMaximumWidth(width);
    setMinimumWidth(width);
    setMaximumWidth(width);
    updateGeometry();
}

void WidgetStatusBarButton::clearActions()
{
    const QList<QAction *> all = actions();
    for (QAction *action : all)
        removeAction(action);
}

void WidgetStatusBarButton::setChecked(bool checked)
{
    // With an action bound, only the action is toggled; its signal calls this slot again, now with
    // equal states, and that call changes the picture.
    if (_action && _action->isChecked() != checked) {
        _action->toggle();
        return;
    }
    if (checked != _checked)
        toggleCheckedWithoutTriggeringAction();
}

void WidgetStatusBarButton::toggleCheckedWithoutTriggeringAction()
{
    _checked = !_checked;
    showPixmap(_checked ? _checkedPixmap : _uncheckedPixmap);
}

void WidgetStatusBarButton::showPixmap(QPixmap *pixmap)
{
    // A missing pixmap leaves the picture as it is: without a hover pixmap the plain one stays up.
    if (!pixmap)
        return;
    _label->setPixmap(*pixmap);
    _label->resize(pixmap->size());
}

void WidgetStatusBarButton::enterEvent(QEvent *)
{
    showPixmap(_checked ? _checkedHoverPixmap : _uncheckedHoverPixmap);
}

void WidgetStatusBarButton::leaveEvent(QEvent *)
{
    showPixmap(_checked ? _checkedPixmap : _uncheckedPixmap);
}

void WidgetStatusBarButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    if (_checkable && _action) {
        _action->toggle();
        return;
    }
    if (!(event->button() == Qt::RightButton ||
          (event->button() == Qt::LeftButton && _leftClickOpensMenu)))
        return;
    const QList<QAction *> all = actions();
    if (all.isEmpty())
        return;
    QMenu menu(this);
    menu.addActions(all);
    const QRect last = menu.actionGeometry(all.last());
    // Placed so that the last entry ends 6 pixels above the button: if its bottom is at 79, the
    // menu starts at y -85.
    QAction *chosen = menu.exec(mapToGlobal(QPoint(0, -6 - last.bottom())));
    if (!chosen)
        return;
    _label->setText(chosen->text());
    updateWidth();
    for (QAction *action : all)
        action->setChecked(false);
    // An entry must be checkable before it can show as checked.
    chosen->setCheckable(true);
    chosen->setChecked(true);
}

/*
 * Draws the tabs and answers the mouse by hand, without child widgets. Painting works out the
 * width and position of the tabs, and the mouse handlers test the pointer against those stored
 * positions, so hits follow the last painted layout. A click selects a tab, opens its menu or
 * emits a close request; closing the document is left to the receivers. A new current index is
 * mostly announced later, from the event loop.
 */
#include "widgettab.h"

#include "filemanager.h"
#include "tablayout.h"
#include "widgetfile.h"

#include <config/configmanager.h>
#include <document/file.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegExp>
#include <QTimer>

WidgetTab::WidgetTab(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(30);
    setMaximumHeight(30);
    setAttribute(Qt::WA_MouseTracking);
    // With this policy Qt does not deliver context menu events here; mouseReleaseEvent calls
    // contextMenuEvent itself when the arrow is clicked.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(&FileManager::Instance,
            QOverload<WidgetFile *, QString>::of(&FileManager::filenameChanged), this,
            QOverload<WidgetFile *, QString>::of(&WidgetTab::setTabText));
    connect(&FileManager::Instance, QOverload<>::of(&FileManager::currentFileModified), this,
            QOverload<>::of(&QWidget::update));
}

void WidgetTab::addTab(WidgetFile *widgetFile, QString text)
{
    _widgetFiles.append(widgetFile);
    _tabsText.append(text);
    if (_currentIndex == -1)
        setCurrentIndex(0);
    update();
}

void WidgetTab::removeTab(int index)
{
    if (index < 0 || index >= _widgetFiles.count())
        return;
    _widgetFiles.removeAt(index);
    _tabsText.removeAt(index);
    // The index is moved to keep designating the same document: with tab 2 current, removing tab 0
    // makes it 1. If the current tab itself goes, its left neighbour takes over. For tab 0 the
    // index stays equal, so setCurrentIndex would return early and the signal is emitted directly.
    const int current = _currentIndex;
    if (index > current) {
        update();
    } else if (index < current) {
        setCurrentIndex(current - 1);
    } else if (_widgetFiles.isEmpty()) {
        setCurrentIndex(-1);
    } else if (index > 0) {
        setCurrentIndex(index - 1);
    } else {
        // Index 0 now designates the next document.
        emit currentChanged(_widgetFiles.at(0));
        update();
    }
}

void WidgetTab::setCurrentIndex(int index)
{
    if (index == _currentIndex)
        return;
    _currentIndex = index;
    // Several changes before the event loop runs give one signal: going to tab 1 and then 2
    // announces only tab 2, as sendCurrentChanged reads the index when it runs.
    if (!_currentChangedPending) {
        _currentChangedPending = true;
        QTimer::singleShot(0, this, SLOT(sendCurrentChanged()));
    }
    update();
}

void WidgetTab::sendCurrentChanged()
{
    WidgetFile *current = _currentIndex >= 0 && _currentIndex < _widgetFiles.count()
                              ? _widgetFiles.at(_currentIndex)
                              : nullptr;
    emit currentChanged(current);
    _currentChangedPending = false;
    update();
}

int WidgetTab::indexOf(const QString &filename) const
{
    for (int i = 0; i < _widgetFiles.count(); ++i) {
        if (_widgetFiles.at(i)->file()->getFilename() == filename)
            return i;
    }
    return -1;
}

QString WidgetTab::currentText() const
{
    return _tabsText.value(_currentIndex);
}

void WidgetTab::setTabText(int index, QString text)
{
    // The overload for a document relies on this check: a document without a tab gives index -1
    // and is ignored.
    if (index < 0 || index >= _tabsText.count())
        return;
    _tabsText[index] = text;
    update();
}

void WidgetTab::setTabText(WidgetFile *widgetFile, QString text)
{
    // Keeps what follows the last slash or backslash: docs/thesis.tex becomes thesis.tex, and a
    // name without either stays whole.
    static const QRegExp lastComponent(QStringLiteral("^.*[\\\\\\/]([^\\\\\\/]*)$"));
    text.replace(lastComponent, QStringLiteral("\\1"));
    setTabText(_widgetFiles.indexOf(widgetFile), text);
}

bool WidgetTab::hasMenu(int tab) const
{
    return !_widgetFiles.at(tab)->actions().isEmpty();
}

int WidgetTab::naturalWidth(int tab) const
{
    // A text 80 pixels wide gives 80 + 20 + 7 + 5 = 112, and 124 with the menu arrow. paintEvent
    // advances by the same amounts, so both must change together.
    int width = fontMetrics().horizontalAdvance(_tabsText.at(tab)) + 2 * _padding + _closeSpacing +
                _closeSize;
    if (hasMenu(tab))
        width += _menuSize + _menuSpacing;
    return width;
}

void WidgetTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background =
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("line-number"))
            .background()
            .color();
    const bool light = background.value() > 149;
    const QBrush otherBrush(light ? background.darker(160) : background.lighter(130));
    const QBrush currentBrush(background);
    const QBrush barBrush(background.darker(200));
    const QPen textPen(
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("tab-text")).foreground().color());
    const QPen activeTextPen(
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("tab-active-text"))
            .foreground()
            .color());
    const QColor grey100(100, 100, 100);
    const QColor grey130(130, 130, 130);
    const QColor grey160(160, 160, 160);

    painter.setBrush(barBrush);
    painter.drawRect(QRect(QPoint(-1, -1), QPoint(width(), height())));

    painter.translate(10, 0);
    _tabsWidth.clear();
    for (int i = 0; i < _tabsText.count(); ++i)
        _tabsWidth.append(naturalWidth(i));
    _tabsWidthOffset = TabLayout::widthOffsets(_tabsWidth, width());
    // Starts at the painter's shift of 10 and ends with one entry more than there are tabs, so
    // that the right limit of a tab is the next entry.
    _tabsPosition = {10};

    for (int i = 0; i < _tabsText.count(); ++i) {
        const bool current = i == _currentIndex;
        const int tabWidth = _tabsWidth.at(i) + _tabsWidthOffset.at(i);
        const int textWidth = fontMetrics().horizontalAdvance(_tabsText.at(i));
        painter.save();
        painter.setBrush(current ? currentBrush : otherBrush);
        painter.setPen(QPen(Qt::black));
        // The rectangle ends at y 35, below the widget's 30 pixels, so only the upper corners look
        // rounded.
        painter.drawRoundedRect(QRectF(0, 5, tabWidth, 30), 5, 5);
        painter.translate(_padding, 0);
        if (hasMenu(i)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(i == _menuHoveredIndex ? grey160 : current ? grey130 : grey100);
            const QPointF arrow[3] = {QPointF(0, 15), QPointF(2.5, 20), QPointF(5, 15)};
            painter.drawPolygon(arrow, 3);
            painter.translate(_menuSpacing + _menuSize, 0);
        }
        painter.setPen(current ? activeTextPen : textPen);
        // The offset changes only the room for the text, so the arrow and the close mark keep
        // their distance from the tab's edges.
        painter.drawText(QRect(0, 10, textWidth + _tabsWidthOffset.at(i), 30),
                         Qt::TextSingleLine | Qt::AlignTop | Qt::AlignLeft, _tabsText.at(i));
        painter.translate(textWidth + _tabsWidthOffset.at(i), 0);
        painter.setPen(QPen(i == _closeHoveredIndex ? grey160 : current ? grey130 : grey100, 2));
        painter.translate(_closeSpacing, 0);
        // The dot replaces the cross only to the eye; a click on it still requests closing.
        if (_widgetFiles.at(i)->file()->isModified()) {
            const QColor dot(249, 39, 114);
            painter.setPen(dot);
            painter.setBrush(dot);
            painter.drawEllipse(QRect(1, 16, 5, 5));
        } else {
            painter.drawLine(0, 15, 5, 20);
            painter.drawLine(0, 20, 5, 15);
        }
        painter.restore();
        painter.translate(tabWidth + _tabSpacing, 0);
        _tabsPosition.append(_tabsPosition.last() + tabWidth + _tabSpacing);
    }
}

int WidgetTab::tabAt(const QPoint &position) const
{
    const int x = position.x();
    // Until the repaint after a tab is added or removed, the positions and the documents can
    // differ in number, so both bounds are needed. The gap after a tab counts as part of it.
    for (int i = 0; i + 1 < _tabsPosition.count() && i < _widgetFiles.count(); ++i) {
        if (_tabsPosition.at(i) <= x && x < _tabsPosition.at(i + 1))
            return i;
    }
    return -1;
}

bool WidgetTab::overCloseMark(int tab, const QPoint &position) const
{
    // This limit includes the 5 pixel gap, so the mark spans right - 20 to right - 15 and takes
    // clicks 2 pixels further out. For a tab at 10 that is 112 wide, right is 127 and x from 105
    // to 114 hits.
    const int right = _tabsPosition.at(tab + 1);
    return position.x() >= right - 22 && position.x() <= right - 13 && position.y() >= 13 &&
           position.y() <= 22;
}

bool WidgetTab::overMenuArrow(int tab, const QPoint &position) const
{
    if (!hasMenu(tab))
        return false;
    const int left = _tabsPosition.at(tab);
    return position.x() >= left + 8 && position.x() <= left + 17 && position.y() >= 13 &&
           position.y() <= 22;
}

void WidgetTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    _closePressedIndex = -1;
    const int tab = tabAt(event->pos());
    if (tab < 0 || overMenuArrow(tab, event->pos()))
        return;
    // Only remembered here: closing is requested on release, and only over the mark of the same
    // tab.
    if (overCloseMark(tab, event->pos()))
        _closePressedIndex = tab;
}

void WidgetTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const int tab = tabAt(event->pos());
    if (tab < 0)
        return;
    if (overMenuArrow(tab, event->pos())) {
        // contextMenuEvent takes the tab from this index, not from the event it is given.
        _menuHoveredIndex = tab;
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, event->pos(), event->globalPos());
        contextMenuEvent(&menuEvent);
    } else if (overCloseMark(tab, event->pos()) && _closePressedIndex == tab) {
        _closeHoveredIndex = tab;
        emit tabCloseRequested(tab);
        update();
    } else {
        setCurrentIndex(tab);
    }
}

void WidgetTab::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click comes only here: its release must not close the tab
    // that the first click's close moved under the pointer.
    _closePressedIndex = -1;
    // The last position is the end of the last tab plus its gap, so only the empty bar beyond it
    // counts.
    if (_widgetFiles.isEmpty() ||
        (!_tabsPosition.isEmpty() && event->pos().x() > _tabsPosition.last()))
        emit newTabRequested();
}

void WidgetTab::mouseMoveEvent(QMouseEvent *event)
{
    _closeHoveredIndex = -1;
    _menuHoveredIndex = -1;
    setCursor(Qt::ArrowCursor);
    const int tab = tabAt(event->pos());
    if (tab >= 0) {
        if (overMenuArrow(tab, event->pos())) {
            setCursor(Qt::PointingHandCursor);
            _menuHoveredIndex = tab;
        } else if (overCloseMark(tab, event->pos())) {
            setCursor(Qt::PointingHandCursor);
            _closeHoveredIndex = tab;
        }
    }
    update();
}

void WidgetTab::contextMenuEvent(QContextMenuEvent *)
{
    if (_menuHoveredIndex < 0 || _menuHoveredIndex >= _widgetFiles.count())
        return;
    const int tab = _menuHoveredIndex;
    auto *menu = new QMenu(this);
    menu->addActions(_widgetFiles.at(tab)->actions());
    // exec blocks until the menu closes, so the index is reset first and a repaint meanwhile draws
    // the arrow unlit.
    _menuHoveredIndex = -1;
    menu->exec(mapToGlobal(QPoint(_tabsPosition.value(tab), 30)));
    // The menu only borrowed the document's actions; they outlive it.
    delete menu;
}

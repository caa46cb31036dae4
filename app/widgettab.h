/*
 * Keeps documents and their titles in two lists that share one index, with -1 for no current tab.
 * Indexes shift when an earlier tab is removed. The layout lists are written while painting and
 * read by the mouse handling, so they are empty before the first paint.
 */
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class WidgetFile;

// The row of document tabs above the editing area, drawn by the widget itself.
class WidgetTab : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetTab(QWidget *parent = nullptr);

    void addTab(WidgetFile *widgetFile, QString text);
    void removeTab(int index);
    void setCurrentIndex(int index);
    int indexOf(const QString &filename) const;
    int count() const { return _widgetFiles.count(); }
    int currentIndex() const { return _currentIndex; }
    QString currentText() const;
    // Needs a valid index, unlike tabText, which gives an empty string for a bad one.
    WidgetFile *widgetFile(int index) const { return _widgetFiles.at(index); }
    QString tabText(int index) const { return _tabsText.value(index); }
    QList<int> tabsPosition() const { return _tabsPosition; }
    void initTheme() {}

signals:
    void currentChanged(WidgetFile *widgetFile);
    void tabCloseRequested(int index);
    void newTabRequested();

public slots:
    void setTabText(int index, QString text);
    void setTabText(WidgetFile *widgetFile, QString text);

private slots:
    void sendCurrentChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int tabAt(const QPoint &position) const;
    bool overCloseMark(int tab, const QPoint &position) const;
    bool overMenuArrow(int tab, const QPoint &position) const;
    bool hasMenu(int tab) const;
    int naturalWidth(int tab) const;

    QStringList _tabsText;
    QList<WidgetFile *> _widgetFiles;
    // Left edge of each painted tab, then the end of the row as one more entry.
    QList<int> _tabsPosition;
    QList<int> _tabsWidth;
    QList<int> _tabsWidthOffset;
    // True while a delayed sendCurrentChanged is due, so that no second one is queued.
    bool _currentChangedPending = false;
    int _currentIndex = -1;
    int _closeHoveredIndex = -1;
    int _menuHoveredIndex = -1;
    int _closePressedIndex = -1;
    // These sizes are also worked into the fixed numbers in overCloseMark and overMenuArrow, which
    // must follow a change here.
    const int _padding = 10;
    const int _tabSpacing = 5;
    const int _closeSpacing = 7;
    const int _menuSpacing = 7;
    const int _closeSize = 5;
    const int _menuSize = 5;
};

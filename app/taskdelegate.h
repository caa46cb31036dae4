#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class QTextLayout;

// Draws a task row: icon, first description line, file name and line number; the current row
// is expanded to the whole wrapped description and the full path.
class TaskDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TaskDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

public slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous);

private:
    struct Geometry;
    Geometry geometry(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    static bool isCurrent(const QStyleOptionViewItem &option, const QModelIndex &index);
    static int layoutDescription(QTextLayout &layout, const QModelIndex &index, const QFont &font,
                                 int width);

    mutable int _cachedHeight = 0;
    mutable QFont _cachedFont;
};

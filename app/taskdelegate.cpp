/*
 * Sizes and paints the rows of the issues list. sizeHint() and paint() both start from isCurrent()
 * and geometry(), so a row is drawn with the columns it was measured with. For the current row
 * both also run layoutDescription(), which must get the same font and width each time or the path
 * would miss its place. Column widths come from the TaskModel behind the index, which measures
 * them for the whole list.
 */
#include "taskdelegate.h"

#include "taskfiltermodel.h"
#include "taskmodel.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

namespace {
const int IconSize = 16;
const int Margin = 2;
const int Spacing = 4;
const int GradientWidth = 16;
const int MinimumHeight = IconSize + 2 * Margin;
const int TextLeft = Margin + IconSize + Spacing;

// Finds the TaskModel under the filter, or takes the index's own model when it is unfiltered; the
// result is null for a model of another kind. The const is cast away because the width getters
// update their caches.
TaskModel *taskModelOf(const QModelIndex &index)
{
    auto *filter = qobject_cast<const TaskFilterModel *>(index.model());
    if (filter)
        return filter->taskModel();
    return qobject_cast<TaskModel *>(const_cast<QAbstractItemModel *>(index.model()));
}

// Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name.
// TaskModel::maxFileNameWidth() cuts names the same way, and the two must agree for the column to
// fit.
QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

struct TaskDelegate::Geometry
{
    int width = 0;
    int top = 0;
    int firstLineHeight = 0;
    int right = 0;
    QRect lineColumn;
    QRect fileColumn;
    QRect textColumn;
};

TaskDelegate::TaskDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Without a view or a selection model no row counts as current, and the row is handled as
// collapsed.
bool TaskDelegate::isCurrent(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view && view->selectionModel() && view->selectionModel()->currentIndex() == index;
}

// Columns are laid out from the right: with a width of 400, a line column of 40 and a longest name
// of 100, the line column starts at 358, the file column spans 254 to 354 and the text gets 22 to
// 250, which is 228 wide.
TaskDelegate::Geometry TaskDelegate::geometry(const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    Geometry g;
    const QFontMetrics metrics(option.font);
    g.width = option.rect.width();
    g.top = option.rect.top() + Margin;
    g.firstLineHeight = metrics.height() + 1;
    g.right = g.width - Margin;
    TaskModel *model = taskModelOf(index);
    const int lineWidth = model ? model->lineNumberWidth(option.font) : 0;
    const int lineLeft = g.right - lineWidth;
    g.lineColumn = QRect(lineLeft, g.top, lineWidth, g.firstLineHeight);
    // File names may take at most half of the space left of the line numbers, so the description
    // keeps room; with the line column at 358 the limit is (358 - 26) / 2 = 166.
    const int fileWidth = qMin(model ? model->maxFileNameWidth(option.font) : 0,
                               (lineLeft - (TextLeft + Spacing)) / 2);
    const int fileRight = lineLeft - Spacing;
    g.fileColumn = QRect(fileRight - fileWidth, g.top, fileWidth, g.firstLineHeight);
    const int textRight = g.fileColumn.left() - Spacing;
    g.textColumn = QRect(TextLeft, g.top, textRight - TextLeft, g.firstLineHeight);
    return g;
}

int TaskDelegate::layoutDescription(QTextLayout &layout, const QModelIndex &index,
                                    const QFont &font, int width)
{
    QString description = index.data(TaskModel::DescriptionRole).toString();
    // QTextLayout breaks lines at the separator, not at a newline. One character replaces one, so
    // the positions in task.formats still match.
    description.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const Task task = index.data(TaskModel::TaskRole).value<Task>();
    layout.setText(description);
    layout.setFont(font);
    layout.setFormats(task.formats.toVector());
    const QFontMetrics metrics(font);
    int height = 0;
    layout.beginLayout();
    // The leading goes above each line: with a leading of 2 and two lines of 15, they sit at 2 and
    // 19 and the height returned is 34.
    forever
    {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        height += metrics.leading();
        line.setPosition(QPointF(0, height));
        height += int(line.height());
    }
    layout.endLayout();
    return height;
}

QSize TaskDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool current = isCurrent(opt, index);
    // Collapsed rows share one height per font, so one cached value serves them; the current row
    // is measured anew, as its height depends on its text and width.
    if (!current && opt.font == _cachedFont && _cachedHeight > 0)
        return QSize(opt.rect.width(), _cachedHeight);
    const Geometry g = geometry(opt, index);
    const QFontMetrics metrics(opt.font);
    int height;
    if (current) {
        QTextLayout layout;
        const int h = layoutDescription(layout, index, opt.font, g.textColumn.width());
        // Room for the description, the path line below it, the top margin of 2 and the separator
        // line of 1.
        height = qMax(h + metrics.leading() + metrics.height() + 3, MinimumHeight);
    } else {
        height = qMax(metrics.height() + 3, MinimumHeight);
        _cachedHeight = height;
        _cachedFont = opt.font;
    }
    return QSize(g.width, height);
}

void TaskDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    const bool current = isCurrent(opt, index);
    const QColor background =
        current ? opt.palette.highlight().color() : opt.palette.window().color();
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawRect(opt.rect);
    const QColor textColor =
        current ? opt.palette.highlightedText().color() : opt.palette.text().color();
    painter->setPen(textColor);

    const Geometry g = geometry(opt, index);
    const QFontMetrics metrics(opt.font);
    const int baseline = g.top + metrics.ascent();

    const QIcon icon = index.data(TaskModel::IconRole).value<QIcon>();
    if (!icon.isNull())
        painter->drawPixmap(Margin, g.top,
                            icon.pixmap(IconSize, IconSize, QIcon::Normal, QIcon::Off));

    const QString description = index.data(TaskModel::DescriptionRole).toString();
    if (!current) {
        const QString firstLine = description.section(QLatin1Char('\n'), 0, 0);
        painter->setClipRect(g.textColumn);
        painter->drawText(TextLeft, baseline, firstLine);
        painter->setClipping(false);
        // Text that runs past its column fades into the background at the right edge instead of
        // ending in a hard cut.
        if (metrics.horizontalAdvance(firstLine) > g.textColumn.width()) {
            const int right = g.textColumn.left() + g.textColumn.width();
            QLinearGradient gradient(right - 15, 0, right + 1, 0);
            gradient.setColorAt(0, Qt::transparent);
            gradient.setColorAt(1, background);
            painter->fillRect(QRect(right - 15, g.top, GradientWidth, g.firstLineHeight), gradient);
        }
    } else {
        QTextLayout layout;
        const int h = layoutDescription(layout, index, opt.font, g.textColumn.width());
        layout.draw(painter, QPointF(TextLeft, g.top));
        const QColor dimmed(int(0.7 * textColor.red() + 0.3 * background.red()),
                            int(0.7 * textColor.green() + 0.3 * background.green()),
                            int(0.7 * textColor.blue() + 0.3 * background.blue()));
        painter->setPen(dimmed);
        const QString path = QDir::toNativeSeparators(index.data(TaskModel::FileRole).toString());
        painter->drawText(TextLeft, baseline + h + metrics.leading(), path);
    }
    painter->setPen(textColor);

    const QString file = baseName(index.data(TaskModel::FileRole).toString());
    const int fileNameWidth = metrics.horizontalAdvance(file);
    const int fileRight = g.fileColumn.left() + g.fileColumn.width();
    painter->setClipRect(g.fileColumn);
    // A name that fits starts at the column's left edge; a wider one is shifted left so that its
    // end stays visible. In a column from 254 to 354, a name of 130 starts at 224 and loses its
    // first 30 pixels to the clip.
    painter->drawText(qMin(g.fileColumn.left(), fileRight - fileNameWidth), baseline, file);
    painter->setClipping(false);
    if (fileNameWidth > g.fileColumn.width()) {
        QLinearGradient gradient(g.fileColumn.left() + 15, 0, g.fileColumn.left() - 1, 0);
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(1, background);
        painter->fillRect(QRect(g.fileColumn.left() - 1, g.top, GradientWidth, g.firstLineHeight),
                          gradient);
    }

    const int line = index.data(TaskModel::LineRole).toInt();
    const QString lineText = line == -1 ? QString() : QString::number(line);
    painter->setClipRect(g.lineColumn);
    painter->drawText(g.right - metrics.horizontalAdvance(lineText), baseline, lineText);

    // Replaces the line column's clip, which would cut the separator.
    painter->setClipRect(opt.rect);
    painter->setPen(QColor(150, 150, 150));
    painter->drawLine(0, opt.rect.bottom(), opt.rect.right(), opt.rect.bottom());
    painter->restore();
}

void TaskDelegate::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    emit sizeHintChanged(current);
    emit sizeHintChanged(previous);
}

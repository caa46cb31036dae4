#pragma once

#include <QColor>
#include <QSplitter>
#include <QSplitterHandle>

// A splitter with narrow flat handles in a colour of the owner's choice (transparent until set)
// and children that dragging cannot collapse.
class MiniSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit MiniSplitter(Qt::Orientation orientation);

    void setHandleColor(const QColor &color);

protected:
    QSplitterHandle *createHandle() override;
};

class MiniSplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent);

    void setColor(const QColor &color) { _color = color; }
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor _color;
};

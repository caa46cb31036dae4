#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

class WidgetTextEdit;

// The strip left of an editor: line numbers, change markers and the folding marks.
class WidgetLineNumber : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetLineNumber(QWidget *parent = nullptr);
    ~WidgetLineNumber() override;

    void setWidgetTextEdit(WidgetTextEdit *widgetTextEdit);
    WidgetTextEdit *widgetTextEdit() const { return _widgetTextEdit; }
    void setCurrentBlock(int block) { _currentBlock = block; }
    int currentBlock() const { return _currentBlock; }
    // Set by the find bar after a successful search, cleared by the editor's next cursor move.
    void setHighlightCurrentLine(bool highlight) { _highlightCurrentLine = highlight; }
    bool highlightCurrentLine() const { return _highlightCurrentLine; }
    QRect foldMarkerRect() const { return _foldMarkerRect; }
    bool isFoldMarkerHovered() const { return _foldMarkerHovered; }
    // The clickable squares of the plus signs drawn by the last paint, by first block.
    QList<QPair<int, QRect>> foldedMarks() const;

public slots:
    void updateWidth(int lineCount);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct FoldedMark
    {
        int block;
        QRect rect;
        bool hovered;
    };

    void drawEnvironmentMark(QPainter &painter, int x, int y, int size, bool open) const;
    void clearFoldedMarks();

    WidgetTextEdit *_widgetTextEdit = nullptr;
    int _contentOffset = 0;
    int _firstVisibleBlock = 0;
    int _currentBlock = -1;
    int _digitWidth = 0;
    int _environmentFirstBlock = 0;
    int _environmentLastBlock = 0;
    bool _highlightCurrentLine = false;
    bool _foldMarkerHovered = false;
    QRect _foldMarkerRect;
    QPoint _mousePosition{0, 0};
    QList<FoldedMark *> _foldedMarks;
};

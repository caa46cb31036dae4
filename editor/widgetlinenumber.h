#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSettings>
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
    // After a cursor move: the whole strip is repainted only when what it shows beyond the rows
    // of the blocks left and entered (which the editor's own update requests repaint) changed.
    void cursorMoved();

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
    // Kept for the paints: a settings object reads the values that any other one in the
    // program writes, and making one costs more than the painting.
    QSettings _settings;
    int _contentOffset = 0;
    int _firstVisibleBlock = 0;
    int _currentBlock = -1;
    int _digitWidth = 0;
    int _environmentFirstBlock = 0;
    int _environmentLastBlock = 0;
    bool _highlightCurrentLine = false;
    bool _foldMarkerHovered = false;
    QRect _foldMarkerRect;
    // The innermost environment at the cursor (first and last block, whether it is a real one,
    // whether it is the document), the saved revision and the highlight at the last cursor move.
    struct Shown
    {
        int firstBlock = -1;
        int lastBlock = -1;
        bool environment = false;
        bool document = false;
        int savedRevision = -1;
        bool highlight = false;
        bool operator==(const Shown &other) const
        {
            return firstBlock == other.firstBlock && lastBlock == other.lastBlock &&
                   environment == other.environment && document == other.document &&
                   savedRevision == other.savedRevision && highlight == other.highlight;
        }
    };
    Shown shown() const;
    Shown _shown;
    bool _shownKnown = false;
    QPoint _mousePosition{0, 0};
    QList<FoldedMark *> _foldedMarks;
};

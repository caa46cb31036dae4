#pragma once

#include <QLabel>
#include <QTextDocument>

// The status bar's cursor position: a rich-text label (its text stays the rich text given) that
// lays its text out once per new text in a document of its own, set up as the label's own text
// control sets its document up, instead of the several layouts that a stock label runs for its
// size hints and on every paint. Its size hints and pixels are those of a stock label.
class PositionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PositionLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the label would keep its size hints with this text instead of its own.
    bool keepsSizeHints(const QString &text) const;
    // Whether it draws its text itself, and what its paint event then draws, on any painter.
    bool drawsItself() const { return ownLayout(text()); }
    void drawContents(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool ownLayout(const QString &text) const;
    // The document holding the text, laid out at no width as for the size hints.
    const QTextDocument &document(const QString &text) const;
    QSize hintFor(const QString &text) const;

    mutable QTextDocument _document;
    mutable QString _documentText;
};

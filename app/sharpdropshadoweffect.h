#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPixmap>

#include <functional>

// A drop shadow without blur, drawn as the source's own pixels in the shadow colour: the same
// picture as the general effect, which blurs through two further images on every repaint.
class SharpDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

    // Draws the source's pixels on a painter set at its origin, as its paint event does, or
    // answers false. A widget's source is otherwise rendered through the widget, which first
    // walks its whole window.
    void setSourceDrawer(std::function<bool(QPainter &)> drawer)
    {
        _drawSource = std::move(drawer);
    }

protected:
    void draw(QPainter *painter) override;

private:
    std::function<bool(QPainter &)> _drawSource;
    QPixmap _shadow;
    QImage _shadowSource;
    QColor _shadowColor;
    QPointF _shadowOffset;
};

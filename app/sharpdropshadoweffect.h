#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPixmap>

// A drop shadow without blur, drawn as the source's own pixels in the shadow colour: the same
// picture as the general effect, which blurs through two further images on every repaint.
class SharpDropShadowEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

protected:
    void draw(QPainter *painter) override;

private:
    QPixmap _shadow;
    QImage _shadowSource;
    QColor _shadowColor;
    QPointF _shadowOffset;
};

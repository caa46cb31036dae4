#include "sharpdropshadoweffect.h"

#include <QPainter>

namespace {
// Each channel of a premultiplied colour times alpha / 255, rounded as the raster painter does.
QRgb multiplied(QRgb color, uint alpha)
{
    const auto channel = [alpha](uint value) {
        const uint product = value * alpha;
        return (product + (product >> 8) + 0x80) >> 8;
    };
    return qRgba(int(channel(uint(qRed(color)))), int(channel(uint(qGreen(color)))),
                 int(channel(uint(qBlue(color)))), int(channel(uint(qAlpha(color)))));
}
} // namespace

void SharpDropShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() > 0) {
        QGraphicsDropShadowEffect::draw(painter);
        return;
    }
    QPoint position;
    const QPixmap source =
        sourcePixmap(Qt::DeviceCoordinates, &position, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    // The shadow stays while the source's pixels and the shadow's settings do. A widget's
    // source is drawn anew on every repaint: its pixels, not the pixmap, are compared.
    const QImage sourceImage = source.toImage();
    if (sourceImage != _shadowSource ||
        sourceImage.devicePixelRatio() != _shadowSource.devicePixelRatio() ||
        _shadowColor != color() || _shadowOffset != offset()) {
        QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(source.devicePixelRatioF());
        shadow.fill(0);
        QPainter shadowPainter(&shadow);
        shadowPainter.setCompositionMode(QPainter::CompositionMode_Source);
        shadowPainter.drawPixmap(offset() / source.devicePixelRatioF(), source);
        shadowPainter.end();
        // Each pixel takes the shadow colour with its own alpha, as a "source in" fill of
        // that colour gives it, without the painter's general path.
        const QRgb premultiplied = qPremultiply(color().rgba());
        const int width = shadow.width();
        for (int y = 0; y < shadow.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const uint alpha = qAlpha(line[x]);
                line[x] = alpha == 255 ? premultiplied
                          : alpha == 0 ? 0
                                       : multiplied(premultiplied, alpha);
            }
        }
        _shadow = QPixmap::fromImage(shadow);
        _shadowSource = sourceImage;
        _shadowColor = color();
        _shadowOffset = offset();
    }
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(position, _shadow);
    painter->drawPixmap(position, source);
    painter->setWorldTransform(transform);
}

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
    QImage sourceImage;
    const QTransform transform = painter->worldTransform();
    if (_drawSource && transform.type() <= QTransform::TxTranslate) {
        // The picture that the source's pixmap holds: the source drawn on a transparent image
        // of the effect's bounds in device coordinates.
        const QRect sourceRect = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();
        const QRect bounds = boundingRectFor(sourceRect).toAlignedRect();
        const qreal ratio = painter->device()->devicePixelRatioF();
        sourceImage = QImage(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        sourceImage.setDevicePixelRatio(ratio);
        sourceImage.fill(0);
        QPainter sourcePainter(&sourceImage);
        sourcePainter.translate(transform.map(QPointF(0, 0)) - QPointF(bounds.topLeft()));
        if (_drawSource(sourcePainter))
            position = bounds.topLeft();
        else
            sourceImage = QImage();
    }
    if (sourceImage.isNull()) {
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &position,
                                            QGraphicsEffect::PadToEffectiveBoundingRect);
        if (source.isNull())
            return;
        sourceImage = source.toImage();
    }
    // The shadow stays while the source's pixels and the shadow's settings do. A widget's
    // source is drawn anew on every repaint: its pixels, not the pixmap, are compared.
    if (sourceImage != _shadowSource ||
        sourceImage.devicePixelRatio() != _shadowSource.devicePixelRatio() ||
        _shadowColor != color() || _shadowOffset != offset()) {
        QImage shadow(sourceImage.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(sourceImage.devicePixelRatioF());
        shadow.fill(0);
        QPainter shadowPainter(&shadow);
        shadowPainter.setCompositionMode(QPainter::CompositionMode_Source);
        shadowPainter.drawImage(offset() / sourceImage.devicePixelRatioF(), sourceImage);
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
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(position, _shadow);
    painter->drawImage(position, sourceImage);
    painter->setWorldTransform(transform);
}

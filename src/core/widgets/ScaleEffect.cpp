/*
 * Renders the source widget to a pixmap and paints that scaled, except at scale 1, where the
 * source is drawn directly.
 */
#include "core/widgets/ScaleEffect.h"

#include <QPainter>

void ScaleEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, scale_))
        return;
    scale_ = scale;
    update();
}

void ScaleEffect::draw(QPainter* painter)
{
    if (qFuzzyCompare(scale_, 1.0)) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    const QRectF bounds(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Shifting the centre to the origin and back keeps it fixed: at 0.5, a picture from 0 to 100
    // covers 25 to 75.
    painter->translate(bounds.center());
    painter->scale(scale_, scale_);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

/*
 * Computes where a picture lands in a box: first its size from the fit, then its position from the
 * alignment. The result may reach beyond the box; clipping is left to the caller.
 */
#include "core/widgets/ImageFit.h"

#include <Qt>

QRectF fittedRect(ImageFit fit, const QSizeF& source, const QRectF& box, int alignment)
{
    // Also keeps the divisions below from dividing by zero.
    if (source.isEmpty() || box.isEmpty())
        return box;
    // A 200 x 100 picture in a 100 x 100 box has factors 0.5 and 1: contain gives 100 x 50, cover
    // 200 x 100.
    const qreal sx = box.width() / source.width();
    const qreal sy = box.height() / source.height();
    QSizeF size = source;
    switch (fit) {
    case ImageFit::contain: size = source * qMin(sx, sy); break;
    case ImageFit::cover: size = source * qMax(sx, sy); break;
    case ImageFit::fill: size = box.size(); break;
    case ImageFit::fitWidth: size = source * sx; break;
    case ImageFit::fitHeight: size = source * sy; break;
    case ImageFit::none: break;
    case ImageFit::scaleDown: size = source * qMin(1.0, qMin(sx, sy)); break;
    }
    // Centred unless a flag says otherwise, on each axis separately. For that cover x is -50,
    // cropping both sides equally.
    qreal x = box.left() + (box.width() - size.width()) / 2;
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft)
        x = box.left();
    else if (alignment & Qt::AlignRight)
        x = box.right() - size.width();
    if (alignment & Qt::AlignTop)
        y = box.top();
    else if (alignment & Qt::AlignBottom)
        y = box.bottom() - size.height();
    return QRectF(QPointF(x, y), size);
}

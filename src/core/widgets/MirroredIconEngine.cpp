/*
 * Wraps an icon and flips it horizontally, either in the painter's coordinates or in a finished
 * pixmap. Nothing is cached, so each call asks the wrapped icon afresh.
 */
#include "core/widgets/MirroredIconEngine.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

MirroredIconEngine::MirroredIconEngine(const QIcon& icon) : icon_(icon) {}

void MirroredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    painter->save();
    // With the flip below, x lands on left + right + 1 - x, which maps the rectangle onto itself.
    // For left 10 and width 24, right is 33 and the shift 44, so edge 10 goes to 34 and 34 to 10.
    painter->translate(rect.left() + rect.right() + 1, 0);
    painter->scale(-1, 1);
    icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
    painter->restore();
}

QPixmap MirroredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap drawn = icon_.pixmap(size, 1.0, mode, state);
    return drawn.transformed(QTransform::fromScale(-1, 1));
}

QSize MirroredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon_.actualSize(size, mode, state);
}

QIconEngine* MirroredIconEngine::clone() const
{
    return new MirroredIconEngine(icon_);
}

QString MirroredIconEngine::key() const
{
    return QStringLiteral("MirroredIconEngine");
}

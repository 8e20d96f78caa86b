/*
 * Turns a ring with a timer of its own: showing the widget starts the timer, hiding it stops it,
 * so a hidden spinner causes no ticks. The widget and the still pixmap share paintRing() and so
 * look alike.
 */
#include "core/services/sync/widgets/SyncSpinner.h"

#include <QPainter>

SyncSpinner::SyncSpinner(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter)
{
    setFixedSize(diameter, diameter);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // At 8 degrees every 16 ms a full turn takes 45 ticks, about 0.72 s; 352 + 8 wraps to 0.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void SyncSpinner::setColor(const QColor& colour)
{
    colour_ = colour;
    update();
}

void SyncSpinner::paintRing(QPainter& painter, const QRectF& area, const QColor& colour, int angle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen lies half on each side of the arc's line, so the ring is drawn half a stroke inside
    // the area or its edge would be cut off. A 12 px ring has a 1.5 px stroke and a 0.75 px inset.
    const qreal stroke = qMax(1.5, area.width() / 8.0);
    QPen pen(colour, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring = area.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // A three-quarter arc that turns; angles in 1/16 degree, counter-clockwise from three o'clock.
    painter.drawArc(ring, -angle * 16, 270 * 16);
}

QPixmap SyncSpinner::ringPixmap(int diameter, const QColor& colour, int angle)
{
    // Twice the pixels at a ratio of 2: painting still uses 0 to `diameter`, but with finer
    // detail.
    QPixmap pixmap(diameter * 2, diameter * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintRing(painter, QRectF(0, 0, diameter, diameter), colour, angle);
    return pixmap;
}

void SyncSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRing(painter, QRectF(rect()), colour_, angle_);
}

void SyncSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start();
}

void SyncSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

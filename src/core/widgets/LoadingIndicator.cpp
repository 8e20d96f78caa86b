/*
 * Draws a three-quarter ring and turns it with a timer that runs while the widget is visible. Each
 * tick advances the angle and asks for a repaint, and paintEvent() hands the current angle to the
 * static paintRing(), which keeps no state and so can serve other widgets too.
 */
#include "core/widgets/LoadingIndicator.h"

#include "core/widgets/CurrentTheme.h"

#include <QPainter>

LoadingIndicator::LoadingIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingIndicator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // 16 ms is about 60 frames a second; at 8 degrees a frame, a full turn takes 45 frames or 720
    // ms.
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = nextAngle(angle_);
        update();
    });
}

void LoadingIndicator::paintRing(QPainter& painter, const QRectF& area, const QColor& colour, qreal stroke, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the path moves in by half the stroke; otherwise the
    // ring's outer edge would be cut off at the area's border.
    const QRectF ring = area.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // Angles in 1/16 degree, counter-clockwise from three o'clock: a negative start turns it clockwise.
    painter.drawArc(ring, -angle * 16, 270 * 16);
    painter.restore();
}

void LoadingIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area(QPointF(width() / 2.0 - diameter_ / 2.0, height() / 2.0 - diameter_ / 2.0),
                      QSizeF(diameter_, diameter_));
    paintRing(painter, area, colour_.isValid() ? colour_ : currentTheme().colorScheme().primary, stroke_, angle_);
}

void LoadingIndicator::setDiameter(int diameter, qreal stroke)
{
    diameter_ = diameter;
    stroke_ = stroke;
    updateGeometry();
    update();
}

void LoadingIndicator::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void LoadingIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start();
}

void LoadingIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden ring costs no wake-ups; the angle is kept, so the next show carries on from it.
    timer_.stop();
}

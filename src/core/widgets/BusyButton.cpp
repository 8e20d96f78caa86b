/*
 * Swaps a button's text for a turning ring while it is busy. setBusy saves the text, disables the
 * button and starts the timer; each tick advances the angle and asks for a repaint, and paintEvent
 * draws the ring over the button that the base class has just painted without text.
 */
#include "core/widgets/BusyButton.h"

#include "core/widgets/LoadingIndicator.h"

#include <QPainter>

BusyButton::BusyButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = LoadingIndicator::nextAngle(angle_);
        update();
    });
}

void BusyButton::setBusy(bool busy)
{
    // A repeated setBusy(true) would otherwise save the already emptied text and lose the label.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        // The width stays as it was, so the row of buttons does not jump.
        setMinimumWidth(width());
        idleText_ = text();
        setText(QString());
        timer_.start();
    } else {
        timer_.stop();
        setText(idleText_);
        setMinimumWidth(0);
    }
    setEnabled(!busy);
}

void BusyButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!busy_)
        return;
    QPainter painter(this);
    const QRectF ring(QPointF((width() - ringDiameter) / 2.0, (height() - ringDiameter) / 2.0),
                      QSizeF(ringDiameter, ringDiameter));
    const QColor colour = ringColour_.isValid() ? ringColour_ : palette().color(QPalette::ButtonText);
    LoadingIndicator::paintRing(painter, ring, colour, ringStroke, angle_);
}

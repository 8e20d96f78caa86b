/*
 * Turns mouse and key input into taps and shows a held press by scaling and shading. The mouse
 * handlers go through setPressed(), which starts the animation that drives the ScaleEffect; a
 * release inside the widget, or a key, ends in tap(), which runs the callback first and then emits
 * tapped().
 */
#include "core/widgets/TappableScale.h"

#include "core/widgets/ScaleEffect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

TappableScale::TappableScale(QWidget* content, std::function<void()> onTap, qreal pressedScale, int radius,
                             QWidget* parent)
    : QWidget(parent), content_(content), onTap_(std::move(onTap)), pressedScale_(pressedScale), radius_(radius)
{
    setObjectName(QStringLiteral("tappableScale"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (content_)
        column->addWidget(content_);

    effect_ = new ScaleEffect(this);
    setGraphicsEffect(effect_);
    animation_.setDuration(animationMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { effect_->setScale(value.toReal()); });
}

qreal TappableScale::currentScale() const { return effect_->scale(); }

void TappableScale::setPressed(bool pressed)
{
    // Repeated calls with the same state stop here, so pressChanges_ counts real changes and a
    // running animation is not restarted.
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    ++pressChanges_;
    animation_.stop();
    // Starts from the scale on screen rather than from an end value: a release at 0.98 on the way
    // down to 0.97 runs from 0.98 back to 1.0 without a jump. pressed_ is already updated, which
    // targetScale() relies on.
    animation_.setStartValue(effect_->scale());
    animation_.setEndValue(targetScale());
    animation_.start();
    update();
}

void TappableScale::tap()
{
    // The callback may delete this widget, for example by closing its page, so the signal goes out
    // only if it still exists.
    QPointer<TappableScale> self(this);
    if (onTap_)
        onTap_();
    if (self)
        Q_EMIT tapped();
}

void TappableScale::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setPressed(true);
}

void TappableScale::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Read before setPressed(false) clears it. A press cancelled by dragging off gives false here,
    // so coming back and releasing inside does not tap.
    const bool wasPressed = pressed_;
    setPressed(false);
    if (wasPressed && rect().contains(event->position().toPoint()))
        tap();
}

void TappableScale::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging off the target cancels the press.
    if (pressed_ && !rect().contains(event->position().toPoint()))
        setPressed(false);
    QWidget::mouseMoveEvent(event);
}

void TappableScale::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TappableScale::paintEvent(QPaintEvent*)
{
    // The highlight belongs to this widget, so the content, being a child, is painted over it.
    if (!pressed_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), radius_, radius_);
    painter.fillPath(shape, QColor(0, 0, 0, 20));
}

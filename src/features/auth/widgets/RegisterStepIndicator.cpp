/*
 * Draws three rounded bars and cross-fades their colours when the step changes. setStep keeps the
 * old and the new step and restarts a 0 to 1 animation; its ticks request repaints, and paintEvent
 * asks barColor for the blend each bar shows at that moment.
 */
#include "features/auth/widgets/RegisterStepIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

RegisterStepIndicator::RegisterStepIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("registerStepIndicator"));
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fade_.setDuration(200);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void RegisterStepIndicator::setStep(int step)
{
    if (step == step_)
        return;
    // The old step must be saved before step_ is overwritten, because barColor fades from one to
    // the other.
    previousStep_ = step_;
    step_ = step;
    fade_.stop();
    fade_.start();
    update();
}

void RegisterStepIndicator::setColors(const QColor& reached, const QColor& ahead)
{
    reached_ = reached;
    ahead_ = ahead;
    update();
}

QColor RegisterStepIndicator::barColor(int index) const
{
    // Steps count from 0: with step_ at 1, bars 0 and 1 are reached and bar 2 is ahead.
    const QColor now = index <= step_ ? reached_ : ahead_;
    if (fade_.state() != QAbstractAnimation::Running)
        return now;
    // Going from step 0 to 1 changes only bar 1, so the other two blend a colour with itself and
    // stay still.
    const QColor before = index <= previousStep_ ? reached_ : ahead_;
    return mix(before, now, fade_.currentValue().toDouble());
}

void RegisterStepIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double gap = 6;
    // At a width of 240 each bar is (240 - 12) / 3 = 76 wide and they start at 0, 82 and 164.
    const double width = (this->width() - 2 * gap) / 3.0;
    const double h = height();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < 3; ++i) {
        // The first step on the page's leading side.
        const double x = (rightToLeft ? 2 - i : i) * (width + gap);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, 0, width, h), h / 2, h / 2);
        p.fillPath(bar, barColor(i));
    }
}

void RegisterStepIndicator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

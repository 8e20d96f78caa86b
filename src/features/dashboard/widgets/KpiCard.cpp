/*
 * Shows a title, a value and an optional subtitle in a rounded body that rises by two pixels and
 * gains a soft shadow while the mouse is over it. Enter and leave events both go to setHovered(),
 * which runs the one animation towards 1 or back to 0; its value drives the margins and the shadow
 * together.
 */
#include "features/dashboard/widgets/KpiCard.h"

#include "core/widgets/CurrentTheme.h"
#include "features/dashboard/widgets/DashboardParts.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

KpiCard::KpiCard(const QString& title, const QString& value, const std::optional<QString>& subtitle,
                 const std::optional<QColor>& valueColour, QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = currentTheme();
    setObjectName(QStringLiteral("kpiCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 0); // room to rise into
    body_ = DashboardParts::frame(QStringLiteral("kpiCardBody"), theme.surface(), theme.border(), 12, this);
    // frame() has just returned body_ as a QFrame, so the cast holds.
    QBoxLayout* c = DashboardParts::column(static_cast<QFrame*>(body_), 14, 0);
    c->addStretch(1);
    QLabel* t = DashboardParts::label(title, 12, QFont::Normal, theme.secondaryText(), body_, true);
    t->setObjectName(QStringLiteral("kpiTitle"));
    c->addWidget(t);
    c->addSpacing(4);
    value_ = DashboardParts::label(value, 18, QFont::Bold, valueColour.value_or(theme.strongText()), body_, true);
    value_->setObjectName(QStringLiteral("kpiValue"));
    value_->setProperty("coloured", valueColour.has_value());
    c->addWidget(value_);
    if (subtitle) {
        c->addSpacing(2);
        subtitle_ = DashboardParts::label(*subtitle, 11, QFont::Normal, theme.secondaryText(), body_, true);
        subtitle_->setObjectName(QStringLiteral("kpiSubtitle"));
        c->addWidget(subtitle_);
    }
    c->addStretch(1);
    outer->addWidget(body_);

    shadow_ = new QGraphicsDropShadowEffect(body_);
    shadow_->setBlurRadius(16);
    shadow_->setOffset(0, 6);
    shadow_->setColor(QColor(0, 0, 0, 0));
    // The body takes ownership of the effect. Its colour starts fully transparent, so a card at
    // rest shows no shadow.
    body_->setGraphicsEffect(shadow_);
    lift_ = new QVariantAnimation(this);
    lift_->setDuration(animationMs);
    lift_->setEasingCurve(QEasingCurve::OutCubic);
    // The two margins add up to 2 at rest and when raised, so the body moves without changing
    // size. Halfway, at 0.5, both are 1 and the shadow's alpha is 13 of 255.
    connect(lift_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        layout()->setContentsMargins(0, qRound(2 - 2 * t), 0, qRound(2 * t));
        shadow_->setColor(QColor(0, 0, 0, qRound(255 * 0.10 * t)));
    });
}

void KpiCard::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    lift_->stop();
    // Starts from where the last run stopped: leaving at 0.4 goes back from 0.4 without a jump.
    // Before the first run there is no current value, so the opposite end is used.
    lift_->setStartValue(lift_->currentValue().isValid() ? lift_->currentValue().toDouble() : (hovered ? 0.0 : 1.0));
    lift_->setEndValue(hovered ? 1.0 : 0.0);
    lift_->start();
}

void KpiCard::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    setHovered(true);
}

void KpiCard::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setHovered(false);
}

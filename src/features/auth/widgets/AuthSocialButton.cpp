#include "features/auth/widgets/AuthSocialButton.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

AuthSocialButton::AuthSocialButton(const QString& label, QWidget* leading, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , leading_(leading)
    , color_(color)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(buttonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    row->addStretch(1);
    if (leading_) {
        leading_->setParent(this);
        leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(leading_, 0, Qt::AlignVCenter);
    }
    label_ = new QLabel(label, this);
    label_->setObjectName(QStringLiteral("authSocialButtonText"));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setMinimumWidth(0);
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
    setEnabled(false);
    restyle();
}

void AuthSocialButton::setOnPressed(std::function<void()> onPressed)
{
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

QSize AuthSocialButton::sizeHint() const
{
    return {240, buttonHeight};
}

void AuthSocialButton::restyle()
{
    QFont font = label_->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    QColor text = color_;
    if (!isEnabled())
        text.setAlphaF(0.45f);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name(QColor::HexArgb)));
    if (leading_) {
        // The logo fades with the label when the button is disabled.
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(leading_->graphicsEffect());
        if (!fade) {
            fade = new QGraphicsOpacityEffect(leading_);
            leading_->setGraphicsEffect(fade);
        }
        fade->setOpacity(isEnabled() ? 1.0 : 0.45);
    }
    resizeEvent(nullptr);
    update();
}

void AuthSocialButton::resizeEvent(QResizeEvent*)
{
    // One line with an ellipsis when the label does not fit.
    const int room = width() - 32 - (leading_ ? leading_->width() + 10 : 0);
    const QString shown = label_->fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
    label_->setText(shown);
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(shown) + 1);
}

void AuthSocialButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        restyle();
}

void AuthSocialButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill(Qt::white);
    if (isEnabled() && (isDown() || underMouse()))
        fill = QColor(QRgb(0xFFF8FAFC));
    p.setBrush(fill);
    p.setPen(QPen(QColor(QRgb(hasFocus() ? 0xFF94A3B8 : 0xFFE2E8F0)), 1));
    p.drawRoundedRect(box, 14, 14);
}

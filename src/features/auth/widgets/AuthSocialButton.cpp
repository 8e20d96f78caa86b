#include "features/auth/widgets/AuthSocialButton.h"

#include "core/widgets/PlainLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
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

    // Placed by hand (see placeContent): a layout would let the label take the free width and push the
    // logo off the centre.
    if (leading_) {
        leading_->setParent(this);
        leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
        leading_->adjustSize();
    }
    label_ = new PlainLabel(label, this);
    label_->setObjectName(QStringLiteral("authSocialButtonText"));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAlignment(Qt::AlignCenter);
    // The label keeps its own reading order: a fixed English text on a right-to-left page still ends with
    // its own punctuation.
    label_->setLayoutDirection(label.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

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
    // What the whole label needs next to the logo; a narrower button elides the label.
    const int logo = leading_ ? logoSize().width() + spacing : 0;
    return {2 * sidePadding + logo + label_->fontMetrics().horizontalAdvance(text()) + 1, buttonHeight};
}

QSize AuthSocialButton::minimumSizeHint() const
{
    return {2 * sidePadding + (leading_ ? logoSize().width() + spacing : 0) + 40, buttonHeight};
}

QSize AuthSocialButton::logoSize() const
{
    if (!leading_)
        return {};
    // A logo of a fixed size gives no size hint.
    const QSize hint = leading_->sizeHint();
    return hint.isValid() ? hint : leading_->size();
}

bool AuthSocialButton::isLabelElided() const
{
    return label_->text() != text();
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
    placeContent();
    update();
}

void AuthSocialButton::resizeEvent(QResizeEvent*)
{
    placeContent();
}

void AuthSocialButton::placeContent()
{
    // The logo and the label form one group centred in the button; the label gets one line with an ellipsis
    // when the group does not fit. On a right-to-left page the logo sits after the label's end, on the right.
    const QSize logo = logoSize();
    const int logoRoom = leading_ ? logo.width() + spacing : 0;
    const int room = std::max(0, width() - 2 * sidePadding - logoRoom);
    const QString shown = label_->fontMetrics().elidedText(text(), Qt::ElideRight, room);
    label_->setText(shown);
    const int labelWidth = std::min(room, label_->fontMetrics().horizontalAdvance(shown) + 1);
    const int group = logoRoom + labelWidth;
    int x = std::max(sidePadding, (width() - group) / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int labelHeight = label_->sizeHint().height();
    const int labelX = rtl ? x : x + logoRoom;
    label_->setGeometry(labelX, (height() - labelHeight) / 2, labelWidth, labelHeight);
    if (leading_)
        leading_->setGeometry(rtl ? x + labelWidth + spacing : x, (height() - logo.height()) / 2, logo.width(),
                              logo.height());
}

void AuthSocialButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        restyle();
    else if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        placeContent();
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

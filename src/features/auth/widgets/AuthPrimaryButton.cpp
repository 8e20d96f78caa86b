/*
 * Paints a button by hand and keeps its enabled state, spinner timer and shadow in step with two
 * inputs: the callback and the loading flag. Changes to either go through refresh(), which derives
 * the rest. The fill colour is looked up again at each paint, while the shadow keeps a copy that
 * refresh() has to renew.
 */
#include "features/auth/widgets/AuthPrimaryButton.h"

#include "core/config/AppTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/ReadingOrder.h"
#include "features/auth/widgets/AuthScaffold.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

// Scales each colour channel by 1 - t and keeps the alpha: at t = 0.15 a channel of 200 becomes
// 170.
QColor towardBlack(const QColor& c, double t)
{
    return QColor::fromRgbF(static_cast<float>(c.redF() * (1 - t)), static_cast<float>(c.greenF() * (1 - t)),
                            static_cast<float>(c.blueF() * (1 - t)), c.alphaF());
}

} // namespace

AuthPrimaryButton::AuthPrimaryButton(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(buttonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    shadow_ = new QGraphicsDropShadowEffect(this);
    shadow_->setBlurRadius(22);
    shadow_->setOffset(0, 6);
    setGraphicsEffect(shadow_);
    spin_.setInterval(40);
    // A step of 30 degrees each 40 ms makes a full turn in 12 ticks, or 480 ms.
    connect(&spin_, &QTimer::timeout, this, [this] {
        spinAngle_ = (spinAngle_ + 30) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_ && !loading_)
            onPressed_();
    });
    refresh();
}

void AuthPrimaryButton::setOnPressed(std::function<void()> onPressed)
{
    onPressed_ = std::move(onPressed);
    refresh();
}

void AuthPrimaryButton::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    refresh();
}

void AuthPrimaryButton::setColor(std::optional<QColor> colour)
{
    color_ = std::move(colour);
    refresh();
}

void AuthPrimaryButton::setIconCode(char16_t codePoint)
{
    iconCode_ = codePoint;
    update();
}

QColor AuthPrimaryButton::baseColor() const
{
    return color_ ? *color_ : AuthScaffold::primaryColorFor(this);
}

QColor AuthPrimaryButton::contentColor() const
{
    return AppTheme::readableOn(baseColor());
}

QSize AuthPrimaryButton::sizeHint() const
{
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    // The label's width plus 69 px, but at least 240. The extra 1 leaves shownLabel() one pixel
    // more than the text needs, so at this width the label is not cut.
    return {std::max(240, 2 * sidePadding + label + iconGap + iconSize + 1), buttonHeight};
}

QSize AuthPrimaryButton::minimumSizeHint() const
{
    return {120, buttonHeight};
}

// Derives everything that depends on the callback, the loading flag and the colour. The glow is
// drawn by the graphics effect, not by paintEvent(), so its colour must be pushed here.
void AuthPrimaryButton::refresh()
{
    setEnabled(onPressed_ && !loading_);
    if (loading_)
        spin_.start();
    else
        spin_.stop();
    QColor glow = baseColor();
    glow.setAlphaF(0.35f);
    shadow_->setColor(glow);
    shadow_->setEnabled(isEnabled());
    update();
}

void AuthPrimaryButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Disabling a parent also disables the button without passing through refresh(), so the shadow
    // is matched to the effective state here.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange)
        shadow_->setEnabled(isEnabled());
}

void AuthPrimaryButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // Built before it was put in its frame, the glow took the application's colour.
    refresh();
}

void AuthPrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(drawnOpacity());

    const QColor base = baseColor();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, base);
    fill.setColorAt(1, towardBlack(base, 0.15));
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    p.fillPath(shape, fill);
    if (hasFocus()) {
        p.setPen(QPen(contentColor(), 1.5, Qt::DotLine));
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 11, 11);
    }

    const QColor content = contentColor();
    if (loading_) {
        const QRectF ring(width() / 2.0 - 11, buttonHeight / 2.0 - 11, 22, 22);
        p.setPen(QPen(content, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise. The negated start angle
        // therefore makes the three-quarter ring turn clockwise.
        p.drawArc(ring, -spinAngle_ * 16, 270 * 16);
        return;
    }

    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const QString label = shownLabel();
    const int labelWidth = metrics.horizontalAdvance(label);
    // Label, gap and icon are centred as one group. With a width of 300 and a label of 100 the
    // group is 128 wide and starts at 86: left to right, the label is at 86 and the icon at 194;
    // right to left, the icon is at 86 and the label at 114.
    const int total = labelWidth + iconGap + iconSize;
    const int x = (width() - total) / 2;
    // On a right-to-left page the arrow leads (on the left) and points the way that page reads.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int labelX = rtl ? x + iconSize + iconGap : x;
    const int iconX = rtl ? x : x + labelWidth + iconGap;
    const QPixmap icon = pointingAlong(MaterialIcon::pixmap(iconCode_, content, iconSize), layoutDirection());
    p.setFont(font);
    p.setPen(content);
    // The label is drawn in its own reading order, so a fixed English label keeps its punctuation.
    p.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    p.drawText(QRect(labelX, 0, labelWidth + 2, buttonHeight), Qt::AlignVCenter | Qt::AlignHCenter, label);
    p.drawPixmap(iconX, (buttonHeight - iconSize) / 2, icon);
}

QFont AuthPrimaryButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

QString AuthPrimaryButton::shownLabel() const
{
    const QFontMetrics metrics(labelFont());
    // Clamped at zero, because a very narrow button would give a negative width.
    const int room = std::max(0, width() - 2 * sidePadding - iconSize - iconGap);
    return metrics.elidedText(text(), Qt::ElideRight, room);
}

bool AuthPrimaryButton::isLabelElided() const
{
    // While loading no label is drawn, so none counts as cut.
    return !loading_ && shownLabel() != text();
}

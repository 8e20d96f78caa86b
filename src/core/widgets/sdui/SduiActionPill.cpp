/*
 * Paints a pill-shaped button by hand and blends it between a plain and a selected look. The
 * colours follow progress_, which setSelected animates between 0 and 1, while the label's weight,
 * and with it the width, follows selected_ at once. sizeHint and paintEvent add up the same
 * paddings, gaps and text widths, so a change to one needs the same change in the other.
 */
#include "core/widgets/sdui/SduiActionPill.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

namespace {
constexpr int kIcon = 16;
constexpr int kGap = 6;
constexpr int kPadX = 12;
constexpr int kPadY = 8;

// Blends each channel in a straight line, alpha included: t = 0 gives from, 1 gives to, and alphas
// of 0.5 and 0.12 meet at 0.31 halfway.
QColor mixed(const QColor& from, const QColor& to, qreal t)
{
    auto step = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(step(from.redF(), to.redF()), step(from.greenF(), to.greenF()), step(from.blueF(), to.blueF()),
                            step(from.alphaF(), to.alphaF()));
}
} // namespace

// progress_ starts at its final value, so a new pill appears in its state without animating.
SduiActionPill::SduiActionPill(const QString& label, char16_t icon, bool selected, std::optional<int> badgeCount,
                               const QColor& colour, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), selected_(selected), badge_(badgeCount), colour_(colour),
      progress_(selected ? 1.0 : 0.0)
{
    setObjectName(QStringLiteral("sduiActionPill"));
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty function is not connected, since calling it would throw.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

void SduiActionPill::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    updateGeometry(); // the label's weight changes its width
    if (!change_) {
        change_ = new QVariantAnimation(this);
        change_->setDuration(kChangeMs);
        connect(change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toReal();
            update();
        });
    }
    // Restarts from the colours now on screen, so a reversal does not jump: turned back at 0.4, it
    // runs from 0.4 to 0, again over the full duration.
    change_->stop();
    change_->setStartValue(progress_);
    change_->setEndValue(selected ? 1.0 : 0.0);
    change_->start();
}

QFont SduiActionPill::labelFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    return f;
}

QFont SduiActionPill::badgeFont() const
{
    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    return f;
}

int SduiActionPill::badgeWidth() const
{
    if (!showsBadge())
        return 0;
    // At least as wide as the bubble is high: a digit 6 px wide would need 16 and gets 18.
    return std::max(18, QFontMetrics(badgeFont()).horizontalAdvance(badgeText()) + 10);
}

QSize SduiActionPill::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    int width = kPadX + kIcon + kGap + metrics.horizontalAdvance(text()) + kPadX;
    if (showsBadge())
        width += kGap + badgeWidth();
    // The taller of icon and text counts: a text height of 15 gives 16 + 16 = 32.
    return QSize(width, std::max(kIcon, metrics.height()) + 2 * kPadY);
}

void SduiActionPill::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // Qt caps the radius at half the box, so a pill 32 px high gets fully round ends.
    path.addRoundedRect(box, 20, 20);
    QColor plainFill = theme.colorScheme().surfaceVariant;
    plainFill.setAlphaF(0.5f);
    QColor plainBorder = theme.border();
    plainBorder.setAlphaF(0.5f);
    QColor selectedFill = colour_;
    selectedFill.setAlphaF(0.12f);
    QColor fill = mixed(plainFill, selectedFill, progress_);
    const QColor border = mixed(plainBorder, colour_, progress_);
    const QColor iconColour = mixed(theme.secondaryText(), colour_, progress_);
    const QColor textColour = mixed(theme.strongText(), colour_, progress_);
    // Pressed wins over hovered, with the stronger darkening.
    if (isDown() || underMouse())
        fill = fill.darker(isDown() ? 115 : 105);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Positions are counted from the left and mirrored here for right-to-left: in a pill 100 px
    // wide the icon's slot at x = 12 moves to 72.
    auto place = [&](int x, int w) { return QStyle::visualRect(rtl ? Qt::RightToLeft : Qt::LeftToRight, rect(), QRect(x, 0, w, height())); };
    int x = kPadX;
    painter.drawPixmap(place(x, kIcon).adjusted(0, (height() - kIcon) / 2, 0, -(height() - kIcon) / 2).topLeft(),
                       MaterialIcon::pixmap(icon_, iconColour, kIcon));
    x += kIcon + kGap;
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    painter.setFont(labelFont());
    painter.setPen(textColour);
    painter.drawText(place(x, textWidth), Qt::AlignCenter, text());
    x += textWidth;
    if (showsBadge()) {
        x += kGap;
        // Trims the full-height slot to the bubble: at a height of 32 it loses 7 px above and
        // below, leaving 18.
        const QRect bubble = place(x, badgeWidth()).adjusted(0, (height() - 18) / 2, 0, -(height() - 18) / 2);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(bubble), 10, 10);
        painter.fillPath(pill, colour_);
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(bubble, Qt::AlignCenter, badgeText());
    }
}

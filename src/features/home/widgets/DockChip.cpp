/*
 * Draws a navigation chip by hand, an icon centred over a short label, and turns a left click or
 * an activation key into clicked(). Icon, label, selection and maximum width are set once in the
 * constructor, so a changed selection needs a new chip. sizeHint() measures the label, and
 * paintEvent() elides it if the layout gives less room.
 */
#include "features/home/widgets/DockChip.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

DockChip::DockChip(const SduiIconRegistry::Icon& icon, const QString& label, bool selected, int maxWidth, QWidget* parent)
    : QWidget(parent), icon_(icon), label_(label), selected_(selected), maxWidth_(maxWidth)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
}

QSize DockChip::sizeHint() const
{
    QFont font = this->font();
    font.setPixelSize(10);
    // Measured in bold although only a selected chip is painted bold, so the hint does not change
    // with the selection. 50 px of text asks for 70 px, while 20 px is raised to 56. std::clamp
    // needs maxWidth_ to be at least 56.
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(label_);
    return QSize(std::clamp(text + 20, 56, maxWidth_), 52);
}

void DockChip::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    const QColor primary = theme.colorScheme().primary;
    const double tint = selected_ ? 0.10 : 0.05;
    // The brand colour marks the chosen one where it reads on its tinted bar; a light brand colour is taken
    // darker, a dark one lighter on the dark bar.
    const QColor surface = theme.surface();
    // The tint is painted translucent, so the colour that ends up behind the icon is worked out
    // here: a surface channel of 1.0 and a primary of 0.2 at tint 0.10 give 0.92.
    const QColor under = QColor::fromRgbF(static_cast<float>(surface.redF() + (primary.redF() - surface.redF()) * tint),
                                          static_cast<float>(surface.greenF() + (primary.greenF() - surface.greenF()) * tint),
                                          static_cast<float>(surface.blueF() + (primary.blueF() - surface.blueF()) * tint));
    const QColor colour = selected_ ? AppTheme::inkOn(primary, under) : theme.secondaryText();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_ || underMouse()) {
        QColor fill = primary;
        fill.setAlphaF(tint);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 3, -1, -3), 8, 8);
        painter.fillPath(path, fill);
    }
    // Icon, gap and text are centred as one block: at height 52 the top is (52 - 37) / 2 = 7 and
    // the label starts at 31. A lower chip keeps at least 4 px above the icon.
    const int top = std::max(4, (height() - 22 - 2 - 13) / 2);
    painter.drawPixmap(QRect((width() - 22) / 2, top, 22, 22), MaterialIcon::pixmap(icon_, colour, 22));
    QFont font = this->font();
    font.setPixelSize(10);
    font.setBold(selected_);
    painter.setFont(font);
    painter.setPen(colour);
    const QRect textRect(4, top + 24, width() - 8, 14);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(font).elidedText(label_, Qt::ElideRight, textRect.width()));
}

void DockChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void DockChip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

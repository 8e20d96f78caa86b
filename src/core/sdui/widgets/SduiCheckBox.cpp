/*
 * Paints a tick box over QAbstractButton, which supplies the toggling and signals. paintEvent()
 * reads the theme and the checked, enabled and focus states afresh on each paint, so no look is
 * stored.
 */
#include "core/sdui/widgets/SduiCheckBox.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QPainter>

SduiCheckBox::SduiCheckBox(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void SduiCheckBox::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves an 18 by 18 box within 24 by 24, clear of the focus ring drawn along the
    // outer edge.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    QColor edge = isChecked() ? theme.colorScheme().primary : theme.secondaryText();
    // Fades the fill too, since a checked box is filled with the edge colour.
    if (!isEnabled())
        edge.setAlphaF(0.4);
    painter.setPen(QPen(edge, 2));
    painter.setBrush(isChecked() ? edge : QColor(Qt::transparent));
    painter.drawRoundedRect(box, 3, 3);
    if (isChecked())
        painter.drawPixmap(box.toRect().adjusted(1, 1, -1, -1), MaterialIcon::pixmap(char16_t(0xe5ca), theme.colorScheme().onPrimary, 16));
    if (hasFocus()) {
        painter.setPen(QPen(theme.colorScheme().primary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
}

/*
 * Draws a fixed-size switch by hand on top of a checkable button. The base class keeps the checked
 * state and handles input; paintEvent reads that state, the enabled and focus flags and the
 * current theme anew on each paint.
 */
#include "core/sdui/widgets/SduiSwitch.h"

#include "core/widgets/CurrentTheme.h"

#include <QPainter>

SduiSwitch::SduiSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize SduiSwitch::sizeHint() const
{
    return QSize(48, 28);
}

void SduiSwitch::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset turns the 48 by 28 widget into a 46 by 22 track and leaves room for the focus
    // ring.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    QColor fill = isChecked() ? theme.colorScheme().primary : theme.colorScheme().surfaceVariant;
    QColor thumb = isChecked() ? theme.colorScheme().onPrimary : theme.colorScheme().outline;
    if (!isEnabled()) {
        fill.setAlphaF(0.4);
        thumb.setAlphaF(0.6);
    }
    painter.setPen(isChecked() ? Qt::NoPen : QPen(theme.colorScheme().outline, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // With a track height of 22 the thumb is 16 wide at x = 28 when on, and 12 wide at x = 6 when
    // off.
    const qreal d = isChecked() ? track.height() - 6 : track.height() - 10;
    const qreal x = isChecked() ? track.right() - 3 - d : track.left() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumb);
    painter.drawEllipse(QRectF(x, track.center().y() - d / 2, d, d));
    if (hasFocus()) {
        painter.setPen(QPen(theme.colorScheme().primary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1, track.height() / 2 + 1);
    }
}

/*
 * Keeps a fixed-size button pinned to the lower right corner of its host and paints it in the
 * theme's colours. The constructor places it once; after that it listens to the host's events and
 * places itself again. The theme is read on each paint, so a repaint is enough to pick up new
 * colours.
 */
#include "core/widgets/FloatingActionButton.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QEvent>
#include <QPainter>

FloatingActionButton::FloatingActionButton(char16_t icon, const QString& toolTip, QWidget* host)
    : QPushButton(host), icon_(icon)
{
    setFixedSize(diameter, diameter);
    setToolTip(plainToolTip(toolTip));
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // `host` is used without a check here, so it must not be null.
    host->installEventFilter(this);
    place();
    raise();
}

bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        place();
        // Siblings added to the host since then would otherwise cover the button.
        raise();
    }
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::place()
{
    // In a 400 x 600 host the button lands at (328, 528).
    if (QWidget* host = parentWidget())
        move(host->width() - diameter - margin, host->height() - diameter - margin);
}

void FloatingActionButton::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    const ColorScheme& scheme = theme.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = scheme.primaryContainer;
    if (isDown())
        fill = fill.darker(110);
    else if (underMouse())
        fill = fill.darker(104);
    // A soft shadow under the disc.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow reaches down to 56 and the disc to 53, so three pixels show below it.
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 4, -2, 0), 16, 16);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -3), 16, 16);
    p.setPen(scheme.onPrimaryContainer);
    p.setFont(MaterialIcon::font(24));
    p.drawText(QRectF(rect()).adjusted(0, 0, 0, -2), Qt::AlignCenter, MaterialIcon::text(icon_));
}

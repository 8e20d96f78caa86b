/*
 * Draws a clickable colour disc that holds its chosen state but never changes it on a click; the
 * owner does that through setChosen().
 */
#include "core/sdui/widgets/SduiColorSwatch.h"

#include "core/config/AppTheme.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/MaterialIcon.h"

#include <QPainter>

SduiColorSwatch::SduiColorSwatch(const QString& text, const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), text_(text), colour_(colour)
{
    setObjectName(QStringLiteral("sduiColorSwatch"));
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    setToolTip(plainToolTip(text));
}

void SduiColorSwatch::setChosen(bool chosen)
{
    chosen_ = chosen;
    update();
}

void SduiColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 2.5 pen, so the thick ring ends exactly at the widget's edge
    // instead of being clipped.
    const QRectF box = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    painter.setBrush(colour_);
    painter.setPen(chosen_ ? QPen(Qt::black, 2.5) : QPen(QColor(0, 0, 0, 30), 1));
    painter.drawEllipse(box);
    // A 20-pixel check at 6 is centred in 32; its colour follows the swatch's own.
    if (chosen_)
        painter.drawPixmap(QPoint(6, 6), MaterialIcon::pixmap(char16_t(0xe5ca), AppTheme::readableOn(colour_), 20));
}

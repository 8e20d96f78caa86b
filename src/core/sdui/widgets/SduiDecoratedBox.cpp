/*
 * Paints an optional rounded fill and outline behind its children, with an optional drop shadow.
 * The setters store a value and call update(); paintEvent() then draws from the stored values,
 * while the shadow is a graphics effect outside them.
 */
#include "core/sdui/widgets/SduiDecoratedBox.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

SduiDecoratedBox::SduiDecoratedBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void SduiDecoratedBox::setBackground(std::optional<QColor> colour)
{
    background_ = colour;
    update();
}

void SduiDecoratedBox::setBorder(std::optional<QColor> colour, double width)
{
    border_ = colour;
    borderWidth_ = width;
    update();
}

void SduiDecoratedBox::setRadius(double radius)
{
    radius_ = std::max(0.0, radius);
    update();
}

void SduiDecoratedBox::setElevation(double elevation)
{
    if (elevation <= 0) {
        setGraphicsEffect(nullptr);
        return;
    }
    // Qt deletes the effect installed before, so repeated calls do not stack shadows. Elevation 4
    // gives a blur of 12 and a drop of 4.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(elevation * 3);
    shadow->setOffset(0, elevation);
    shadow->setColor(QColor(0, 0, 0, 50));
    setGraphicsEffect(shadow);
}

void SduiDecoratedBox::paintEvent(QPaintEvent*)
{
    if (!background_ && !border_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path: a 2 px border needs an inset of 1 to stay unclipped.
    const double inset = border_ ? borderWidth_ / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, radius_, radius_);
    if (background_)
        painter.fillPath(path, *background_);
    if (border_ && borderWidth_ > 0) {
        painter.setPen(QPen(*border_, borderWidth_));
        painter.drawPath(path);
    }
}

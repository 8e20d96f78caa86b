/*
 * Draws a text pill at its natural size or shrunk as a whole to a given width. Natural size
 * follows from the label and the widget's font, scale from natural size and fit width, and both
 * the size hint and the painting use these two, so layout and drawing agree. Nothing is cached, so
 * a new font or fit width counts at the next call.
 */
#include "core/widgets/sdui/SduiStatusBadge.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <cmath>

namespace {

QFont badgeFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor withAlpha(QColor colour, double opacity)
{
    // Multiplies the colour's own alpha instead of replacing it: a half-transparent colour at 0.12
    // ends up at 0.06.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace

SduiStatusBadge::SduiStatusBadge(const QString& label, const QColor& colour, bool solid, QWidget* parent)
    : QWidget(parent), label_(label), colour_(colour), solid_(solid)
{
    setObjectName(QStringLiteral("sduiStatusBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QColor SduiStatusBadge::fillColour() const
{
    return solid_ ? colour_ : withAlpha(colour_, 0.12);
}

QColor SduiStatusBadge::textColour() const
{
    return solid_ ? QColor(Qt::white) : colour_;
}

std::optional<QColor> SduiStatusBadge::borderColour() const
{
    if (solid_)
        return std::nullopt;
    return withAlpha(colour_, 0.3);
}

void SduiStatusBadge::setFitWidth(std::optional<int> width)
{
    fitWidth_ = width;
    // The size hint depends on the fit width, so the layout has to ask for it again; update alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

QSize SduiStatusBadge::naturalSize() const
{
    const QFontMetrics metrics(badgeFont(font()));
    // The 16 and 8 are the padding of both sides together, 8 px left and right and 4 px above and
    // below.
    return QSize(metrics.horizontalAdvance(label_) + 16, metrics.height() + 8);
}

double SduiStatusBadge::scale() const
{
    const QSize natural = naturalSize();
    // A label 120 px wide with a fit width of 90 gets 90 / 120 = 0.75, while a fit width of 150
    // leaves it at 1. The test for 0 protects the division, and a negative fit width ends as 0
    // below.
    if (!fitWidth_ || natural.width() <= *fitWidth_ || natural.width() <= 0)
        return 1.0;
    return std::max(0.0, double(*fitWidth_) / natural.width());
}

QSize SduiStatusBadge::sizeHint() const
{
    const QSize natural = naturalSize();
    const double s = scale();
    // The height is rounded up so that the scaled pill is not cut off: 120 x 25 at 0.75 gives 90 x
    // 19, not 18.
    return QSize(int(std::lround(natural.width() * s)), int(std::ceil(natural.height() * s)));
}

void SduiStatusBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize natural = naturalSize();
    const double s = scale();
    // Placed at the end of the space it is given when it is scaled into it.
    const double left = layoutDirection() == Qt::RightToLeft ? 0 : width() - natural.width() * s;
    // The offset is set before scaling, so it counts in widget pixels, while everything after the
    // scale is drawn in natural-size units. It is kept at 0 or more so that a widget narrower than
    // the pill still shows the pill's left edge.
    painter.translate(std::max(0.0, left), (height() - natural.height() * s) / 2);
    painter.scale(s, s);
    // Inset by half a pixel so that the 1 px border lies fully inside the pill.
    const QRectF box(0.5, 0.5, natural.width() - 1, natural.height() - 1);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    painter.fillPath(path, fillColour());
    if (const std::optional<QColor> border = borderColour()) {
        painter.setPen(QPen(*border, 1));
        painter.drawPath(path);
    }
    painter.setFont(badgeFont(font()));
    painter.setPen(textColour());
    // The label keeps its own reading order ("3 orders waiting" stays so on a right-to-left page).
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(label_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QRectF(0, 0, natural.width(), natural.height()), label_, option);
}

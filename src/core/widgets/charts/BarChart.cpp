/*
 * Lays out groups of bars and paints them inside the axis frame that CartesianChart draws.
 * Painting and hit testing both take their geometry from barRect(), so the bars on screen and the
 * columns that react to the pointer stay aligned. The mouse handlers turn a point into a (group,
 * bar) pair and show that bar's text in place of the base class's tooltip.
 */
#include "core/widgets/charts/BarChart.h"

#include "core/utils/PlainToolTip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

BarChart::BarChart(QWidget* parent) : CartesianChart(parent) {}

void BarChart::setGroups(std::vector<std::vector<double>> groups, std::function<QColor(int, int)> colour)
{
    groups_ = std::move(groups);
    colour_ = std::move(colour);
    update();
}

void BarChart::setStyle(Style style)
{
    style_ = style;
    update();
}

// Centres each group in an equal slot of the plot: four groups over 200 px stand 25, 75, 125 and
// 175 px from its left edge. Counting at least one group keeps the division defined when there are
// none.
double BarChart::xFor(int index) const
{
    const QRectF plot = plotRect();
    const int n = std::max(1, count());
    return plot.left() + plot.width() * (index + 0.5) / n;
}

QRectF BarChart::barRect(int group, int bar) const
{
    if (group < 0 || group >= count() || bar < 0 || bar >= int(groups_[size_t(group)].size()))
        return {};
    const int bars = int(groups_[size_t(group)].size());
    // Three bars in the default style take 3 * 7 + 2 * 3 = 27 px, so the first starts 13.5 px left
    // of the group's centre and each next one 10 px further right.
    const double groupWidth = bars * style_.barWidth + (bars - 1) * style_.gap;
    const double left = xFor(group) - groupWidth / 2 + bar * (style_.barWidth + style_.gap);
    const double value = groups_[size_t(group)][size_t(bar)];
    const double top = yFor(value);
    const double bottom = plotRect().bottom();
    // yFor() clamps to the axis, so a value above its top ends at the top and a value of 0 or less
    // gets height 0.
    return QRectF(left, top, style_.barWidth, std::max(0.0, bottom - top));
}

std::pair<int, int> BarChart::barAt(const QPointF& point) const
{
    for (int g = 0; g < count(); ++g) {
        for (int b = 0; b < int(groups_[size_t(g)].size()); ++b) {
            QRectF r = barRect(g, b);
            r.setTop(plotRect().top()); // the whole column reacts, so low bars are easy to point at
            // Widening by 1.5 px on each side closes the default 3 px gap, so the tooltip doesn't
            // flicker off between bars of a group. Where widened columns meet, the lower index
            // wins.
            if (r.adjusted(-1.5, 0, 1.5, 0).contains(point))
                return {g, b};
        }
    }
    return {-1, -1};
}

QString BarChart::barTooltipAt(int group, int bar) const
{
    // The (-1, -1) from barAt() ends here as empty text, which hides the tooltip.
    if (group < 0 || group >= count() || bar < 0 || bar >= int(groups_[size_t(group)].size()))
        return {};
    // Once set, this callback decides alone: an empty text from it doesn't fall back to the
    // group's tooltip.
    if (barTooltip_)
        return barTooltip_(group, bar);
    return tooltipAt(group);
}

void BarChart::paintData(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (int g = 0; g < count(); ++g) {
        for (int b = 0; b < int(groups_[size_t(g)].size()); ++b) {
            const QRectF r = barRect(g, b);
            if (r.height() <= 0)
                continue;
            // A bar 2 px high gets a radius of 2 instead of 3; a larger one would start the corner
            // curves below the foot.
            const double radius = std::min({style_.radius, r.width() / 2, r.height()});
            QPainterPath path;
            if (style_.roundBottom) {
                path.addRoundedRect(r, radius, radius);
            } else {
                // Rounded top corners on a square foot.
                path.moveTo(r.left(), r.bottom());
                path.lineTo(r.left(), r.top() + radius);
                path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
                path.lineTo(r.right() - radius, r.top());
                path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
                path.lineTo(r.right(), r.bottom());
                path.closeSubpath();
            }
            p.fillPath(path, colour_ ? colour_(g, b) : QColor(0x25, 0x63, 0xEB));
        }
    }
}

void BarChart::showBarTooltip(QMouseEvent* event)
{
    const auto [group, bar] = barAt(event->position());
    const QString text = barTooltipAt(group, bar);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), plainToolTip(text), this);
}

void BarChart::mouseMoveEvent(QMouseEvent* event)
{
    showBarTooltip(event);
    // Goes to QWidget directly, because CartesianChart's handler would replace the bar's tooltip
    // with the one of the nearest position.
    QWidget::mouseMoveEvent(event);
}

void BarChart::mousePressEvent(QMouseEvent* event)
{
    showBarTooltip(event);
    QWidget::mousePressEvent(event);
}

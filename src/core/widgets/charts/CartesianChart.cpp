/*
 * Draws the axis frame around data that a subclass paints, and shows a tooltip for the position
 * nearest to the pointer. plotRect() derives the plot from the widget's size and the axis bands at
 * every call, and yFor() and the subclass's xFor() map into it, so a resize leaves nothing stale.
 * paintEvent() draws grid and labels first and calls paintData() last, which puts the data on top.
 */
#include "core/widgets/charts/CartesianChart.h"

#include "core/utils/PlainToolTip.h"
#include "core/utils/Rounding.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

CartesianChart::CartesianChart(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would show no
    // tooltip.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CartesianChart::setAxis(Axis axis)
{
    // The negated test also catches NaN. yFor() divides by the top and clamps against it, so it
    // must stay positive and finite.
    if (!(axis.top > 0) || !std::isfinite(axis.top))
        axis.top = 1;
    axis_ = std::move(axis);
    update();
}

void CartesianChart::setBottomLabels(std::vector<QString> labels)
{
    bottomLabels_ = std::move(labels);
    update();
}

void CartesianChart::setColours(const QColor& text, const QColor& grid)
{
    textColour_ = text;
    gridColour_ = grid;
    update();
}

QString CartesianChart::tooltipAt(int index) const
{
    if (!tooltip_ || index < 0 || index >= count())
        return {};
    return tooltip_(index);
}

// Takes the first candidate that is whole and not below a quarter of the top: 100 gives 25, while
// 9 asks for 2.25, skips 2.5 as not whole and gets 5.
double CartesianChart::roundStep(double top)
{
    const double raw = top / 4.0;
    if (!(raw > 1))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = m * power;
        if (step >= raw && step == std::floor(step))
            return step;
    }
    return 10 * power;
}

double CartesianChart::roundTop(double largest)
{
    // Adds a tenth of headroom, then rounds up to a whole number of steps: 100 becomes 110, whose
    // step is 50, so the top is 150.
    if (!(largest > 0))
        return 1;
    const double step = roundStep(largest * 1.1);
    return std::ceil(largest * 1.1 / step) * step;
}

std::vector<double> CartesianChart::gridValues() const
{
    const double step = axis_.interval > 0 ? axis_.interval : roundStep(axis_.top);
    std::vector<double> values;
    // The cap stops a tiny interval from producing endless lines. Multiplying avoids the drift of
    // repeated adding, and the small tolerance below keeps the line at the top: 3 * 0.1 comes out
    // slightly above 0.3.
    for (int i = 0; i <= 1000; ++i) {
        const double v = step * i;
        if (v > axis_.top + step * 1e-9)
            break;
        values.push_back(v);
    }
    return values;
}

QStringList CartesianChart::gridLabels() const
{
    QStringList labels;
    for (double v : gridValues())
        labels << (axis_.valueLabel ? axis_.valueLabel(v) : formatFixed(v, 0));
    return labels;
}

// Width and height stay at least 1 px, even when the bands need more room than the widget has.
QRectF CartesianChart::plotRect() const
{
    return QRectF(axis_.leftBand, axis_.topBand + 4, std::max(1, width() - axis_.leftBand - axis_.rightBand),
                  std::max(1, height() - axis_.topBand - 4 - axis_.bottomBand));
}

double CartesianChart::yFor(double value) const
{
    const QRectF plot = plotRect();
    const double clamped = std::clamp(value, 0.0, axis_.top);
    return plot.bottom() - clamped / axis_.top * plot.height();
}

// Compares horizontal distance only. On a tie the lower index wins, and without positions the
// result is -1, which tooltipAt() turns into empty text.
int CartesianChart::indexAt(const QPointF& point) const
{
    int best = -1;
    double distance = 1e18;
    for (int i = 0; i < count(); ++i) {
        const double d = std::fabs(xFor(i) - point.x());
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

void CartesianChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    QFont font = p.font();
    font.setPixelSize(axis_.labelPx);
    p.setFont(font);
    const std::vector<double> values = gridValues();
    const QStringList labels = gridLabels();
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        // The half pixel puts a 1 px line in the middle of a pixel row; on a row's edge,
        // antialiasing would spread it over two.
        const double y = std::round(yFor(v)) + 0.5;
        if (axis_.grid) {
            p.setPen(QPen(gridColour_, 1));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        p.setPen(textColour_);
        if (axis_.leftBand > 0)
            p.drawText(QRectF(0, y - 8, axis_.leftBand - 6, 16), Qt::AlignRight | Qt::AlignVCenter, labels.at(qsizetype(i)));
        if (axis_.rightBand > 0)
            p.drawText(QRectF(plot.right() + 6, y - 8, axis_.rightBand - 6, 16), Qt::AlignLeft | Qt::AlignVCenter,
                       labels.at(qsizetype(i)));
    }

    p.setPen(textColour_);
    const double labelTop = plot.bottom() + axis_.bottomGap;
    for (int i = 0; i < count() && i < int(bottomLabels_.size()); ++i) {
        if (bottomLabels_[size_t(i)].isEmpty())
            continue;
        // Centred under its position, but kept inside the chart at either end.
        const double x = xFor(i);
        const QString& label = bottomLabels_[size_t(i)];
        const double half = p.fontMetrics().horizontalAdvance(label) / 2.0 + 1;
        // In a chart 300 px wide, a label with a half width of 20 keeps its centre between 20 and
        // 280. The inner max keeps the bounds in order, as std::clamp requires, when the label is
        // wider than the chart.
        const double centre = std::clamp(x, half, std::max(half, width() - half));
        p.drawText(QRectF(centre - half, labelTop, 2 * half, axis_.labelPx + 6), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    paintData(p);
}

void CartesianChart::showTooltip(const QPointF& local, const QPoint& global)
{
    // The 4 px margin lets points drawn on the plot's edge still react.
    if (!plotRect().adjusted(-4, -4, 4, 4).contains(local)) {
        QToolTip::hideText();
        return;
    }
    const QString text = tooltipAt(indexAt(local));
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, plainToolTip(text), this);
}

void CartesianChart::mouseMoveEvent(QMouseEvent* event)
{
    showTooltip(event->position(), event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CartesianChart::mousePressEvent(QMouseEvent* event)
{
    showTooltip(event->position(), event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

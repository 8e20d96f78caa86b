/*
 * Paints each series as a line over x positions that all series share, inside the frame of
 * CartesianChart. The longest series sets count() and with it the spacing, so a shorter one ends
 * early instead of being stretched. Later series are painted over earlier ones.
 */
#include "core/widgets/charts/LineChart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

LineChart::LineChart(QWidget* parent) : CartesianChart(parent) {}

void LineChart::setSeries(std::vector<Series> series)
{
    series_ = std::move(series);
    update();
}

int LineChart::count() const
{
    size_t n = 0;
    for (const Series& s : series_)
        n = std::max(n, s.values.size());
    return int(n);
}

double LineChart::xFor(int index) const
{
    const QRectF plot = plotRect();
    const int n = count();
    // A single position sits in the middle, which also avoids dividing by n - 1 = 0 below.
    if (n <= 1)
        return plot.center().x();
    const double inset = 6; // room for a dot at either end
    // Three positions in a plot 212 px wide lie 6, 106 and 206 px from its left edge.
    return plot.left() + inset + (plot.width() - 2 * inset) * index / double(n - 1);
}

void LineChart::paintData(QPainter& p)
{
    const QRectF plot = plotRect();
    for (const Series& s : series_) {
        if (s.values.empty())
            continue;
        QPainterPath line;
        for (size_t i = 0; i < s.values.size(); ++i) {
            const QPointF point(xFor(int(i)), yFor(s.values[i]));
            if (i == 0)
                line.moveTo(point);
            else
                line.lineTo(point);
        }
        if (s.areaOpacity > 0 && s.values.size() > 1) {
            QPainterPath area = line;
            area.lineTo(xFor(int(s.values.size()) - 1), plot.bottom());
            area.lineTo(xFor(0), plot.bottom());
            area.closeSubpath();
            QColor top = s.colour;
            top.setAlphaF(s.areaOpacity);
            if (s.fade) {
                // The gradient spans the plot, not the line's own height, so the fill under a
                // point halfway up begins at half the opacity.
                QLinearGradient gradient(0, plot.top(), 0, plot.bottom());
                QColor bottom = s.colour;
                bottom.setAlphaF(0);
                gradient.setColorAt(0, top);
                gradient.setColorAt(1, bottom);
                p.fillPath(area, gradient);
            } else {
                p.fillPath(area, top);
            }
        }
        p.setPen(QPen(s.colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawPath() fills with the current brush, and the dots of an earlier series leave it
        // white.
        p.setBrush(Qt::NoBrush);
        // A path of one point has no segment to stroke, so the value is drawn as a round point.
        if (s.values.size() == 1)
            p.drawPoint(line.currentPosition());
        else
            p.drawPath(line);
        if (s.dots) {
            p.setPen(QPen(s.colour, 2));
            p.setBrush(Qt::white);
            for (size_t i = 0; i < s.values.size(); ++i)
                p.drawEllipse(QPointF(xFor(int(i)), yFor(s.values[i])), 3.5, 3.5);
        }
    }
}

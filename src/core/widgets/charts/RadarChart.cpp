/*
 * Paints a polygon per data set over a web of rings and spokes. Everything is placed by
 * pointFor(), which scales values against the largest one in all sets, so a change to one set can
 * rescale the others. The number of titles fixes the number of axes.
 */
#include "core/widgets/charts/RadarChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

RadarChart::RadarChart(QWidget* parent) : QWidget(parent) {}

void RadarChart::setTitles(std::vector<QString> titles)
{
    titles_ = std::move(titles);
    update();
}

void RadarChart::setDataSets(std::vector<DataSet> sets)
{
    sets_ = std::move(sets);
    update();
}

void RadarChart::setColours(const QColor& title, const QColor& grid)
{
    titleColour_ = title;
    gridColour_ = grid;
    update();
}

void RadarChart::setTitleOffset(double fraction)
{
    titleOffset_ = fraction;
    update();
}

double RadarChart::outlineValue() const
{
    // Starting from 0 ignores negative values, and the fallback of 1 keeps the division in
    // pointFor() defined.
    double m = 0;
    for (const DataSet& s : sets_) {
        for (double v : s.values)
            m = std::max(m, v);
    }
    return m > 0 ? m : 1;
}

// At 320 x 240 with the default offset, 200 / 2 / 1.12 gives about 89 px, which puts the title
// centres 100 px from the middle. A small widget still gets 10 px.
double RadarChart::radius() const
{
    // Room for the titles around the outline.
    return std::max(10.0, std::min(width() - 120, height() - 40) / 2.0 / (1 + titleOffset_));
}

QPointF RadarChart::pointFor(int axis, double value) const
{
    const int n = std::max(1, int(titles_.size()));
    // Screen y grows downwards, so -π/2 points up and the axes run clockwise: of four, the second
    // points right.
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * axis / n;
    // Negative values land on the centre. The upper limit is well above 1 because titles are
    // placed beyond the outline through this same method.
    const double r = radius() * std::clamp(value / outlineValue(), 0.0, 10.0);
    const QPointF centre(width() / 2.0, height() / 2.0);
    return centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
}

void RadarChart::paintEvent(QPaintEvent*)
{
    const int n = int(titles_.size());
    // Fewer than three axes enclose no area, so nothing is painted.
    if (n < 3)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = outlineValue();

    auto ring = [&](double fraction) {
        QPainterPath path;
        for (int i = 0; i < n; ++i) {
            const QPointF point = pointFor(i, top * fraction);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        return path;
    };
    p.setPen(QPen(gridColour_, 1));
    p.setBrush(Qt::NoBrush);
    for (double fraction : {0.25, 0.5, 0.75, 1.0})
        p.drawPath(ring(fraction));
    const QPointF centre(width() / 2.0, height() / 2.0);
    for (int i = 0; i < n; ++i)
        p.drawLine(centre, pointFor(i, top));

    for (const DataSet& s : sets_) {
        QPainterPath path;
        for (int i = 0; i < n; ++i) {
            // A set with too few values falls to the centre on the remaining axes. Surplus values
            // aren't drawn, yet they still count in outlineValue().
            const double v = i < int(s.values.size()) ? s.values[size_t(i)] : 0.0;
            if (i == 0)
                path.moveTo(pointFor(i, v));
            else
                path.lineTo(pointFor(i, v));
        }
        path.closeSubpath();
        p.fillPath(path, s.fill);
        p.setPen(QPen(s.line, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brush is still empty from the rings, so this strokes the edge without covering the
        // fill.
        p.drawPath(path);
    }

    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(titleColour_);
    for (int i = 0; i < n; ++i) {
        const QPointF at = pointFor(i, top * (1 + titleOffset_));
        p.drawText(QRectF(at.x() - 50, at.y() - 9, 100, 18), Qt::AlignCenter, titles_[size_t(i)]);
    }
}

/*
 * Paints one series as a line stretched to the widget's full size, from its own lowest to its
 * highest value. The scale is worked out again at each paint, so the height shows the shape of the
 * series, not its size.
 */
#include "core/widgets/charts/Sparkline.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// Mouse events pass through to the widget beneath, so a clickable parent still reacts here.
Sparkline::Sparkline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Sparkline::setValues(std::vector<double> values)
{
    values_ = std::move(values);
    update();
}

void Sparkline::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void Sparkline::setLineWidth(double width)
{
    width_ = width;
    update();
}

void Sparkline::setFillOpacity(double opacity)
{
    fill_ = opacity;
    update();
}

void Sparkline::paintEvent(QPaintEvent*)
{
    if (values_.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [lo, hi] = std::minmax_element(values_.begin(), values_.end());
    const double low = *lo;
    const double span = *hi - low;
    // Insetting by the line width keeps the stroke and its round caps from being cut off at the
    // edges.
    const QRectF box = QRectF(rect()).adjusted(width_, width_, -width_, -width_);
    const int n = int(values_.size());
    auto point = [&](int i) {
        const double x = n == 1 ? box.center().x() : box.left() + box.width() * i / double(n - 1);
        // Values 10, 30, 20 land at the bottom, top and middle. A flat series has no span to
        // divide by and runs through the middle.
        const double y = span > 0 ? box.bottom() - (values_[size_t(i)] - low) / span * box.height() : box.center().y();
        return QPointF(x, y);
    };
    QPainterPath line(point(0));
    for (int i = 1; i < n; ++i)
        line.lineTo(point(i));
    if (fill_ > 0 && n > 1) {
        QPainterPath area = line;
        // The fill reaches the widget's bottom edge, past the inset box, so some of it shows even
        // under the lowest point.
        area.lineTo(point(n - 1).x(), height());
        area.lineTo(point(0).x(), height());
        area.closeSubpath();
        QLinearGradient gradient(0, 0, 0, height());
        QColor top = colour_;
        top.setAlphaF(fill_);
        QColor bottom = colour_;
        bottom.setAlphaF(0);
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        p.fillPath(area, gradient);
    }
    p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
}

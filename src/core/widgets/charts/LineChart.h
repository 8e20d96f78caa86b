#pragma once
// A line chart of one or more series over the x positions 0, 1, 2, …: straight segments, optionally the
// area under a line filled (flat or fading downwards), optionally a dot on every point.

#include "core/widgets/charts/CartesianChart.h"

class LineChart : public CartesianChart {
    Q_OBJECT
public:
    struct Series {
        std::vector<double> values;
        QColor colour;
        double width = 2;
        // Opacity of the fill under the line at its top (0: no fill); with `fade` it falls to 0 at the axis.
        double areaOpacity = 0;
        bool fade = false;
        bool dots = false; // white dots ringed in the line colour
    };

    explicit LineChart(QWidget* parent = nullptr);

    void setSeries(std::vector<Series> series);
    const std::vector<Series>& series() const { return series_; }

    int count() const override;
    double xFor(int index) const override;

protected:
    void paintData(QPainter& painter) override;

private:
    std::vector<Series> series_;
};

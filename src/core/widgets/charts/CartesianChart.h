#pragma once
// The frame shared by the line and bar charts: a value axis from 0 to a top, horizontal grid lines, value
// labels at the left (and optionally the right), one label under each x position, and a tooltip for the
// position under the pointer. Subclasses place the x positions and paint the data.

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class CartesianChart : public QWidget {
    Q_OBJECT
public:
    struct Axis {
        double top = 1;         // the value axis runs from 0 to top
        bool grid = true;       // horizontal grid lines
        double interval = 0;    // between grid lines and left labels; 0: a round step of about a quarter of top
        int leftBand = 0;       // room for the value labels at the left (0: none)
        int rightBand = 0;      // room for value labels at the right (0: none)
        int topBand = 0;        // room above the plot
        int bottomBand = 22;    // room for the labels under the plot
        int bottomGap = 6;      // between the plot and the labels under it
        int labelPx = 10;       // label size
        std::function<QString(double)> valueLabel; // the left and right label of a value (whole number by default)
    };

    explicit CartesianChart(QWidget* parent = nullptr);

    void setAxis(Axis axis);
    const Axis& axis() const { return axis_; }
    // The label under each x position, by index; an empty text shows nothing there.
    void setBottomLabels(std::vector<QString> labels);
    const std::vector<QString>& bottomLabels() const { return bottomLabels_; }
    void setColours(const QColor& text, const QColor& grid);
    void setTooltip(std::function<QString(int index)> tooltip) { tooltip_ = std::move(tooltip); }

    // The number of x positions.
    virtual int count() const = 0;
    // The tooltip text of a position (empty when it has none).
    QString tooltipAt(int index) const;
    // The values of the grid lines.
    std::vector<double> gridValues() const;
    // The value labels of the grid lines, in the order of gridValues().
    QStringList gridLabels() const;
    // A round step near a quarter of `top` (1, 2, 2.5 or 5 times a power of ten), a whole number of at least
    // 1: the labels show whole numbers, and a finer step would label two lines alike (an axis of nothing
    // but zeros read 1, 1, 1, 0) or a line with a value it does not stand at (2.5 as 3).
    static double roundStep(double top);
    // A round top for data whose largest value is `largest` (1 when nothing is above 0).
    static double roundTop(double largest);

    QRectF plotRect() const;
    double yFor(double value) const;
    virtual double xFor(int index) const = 0;
    // The position nearest to a point, or -1.
    virtual int indexAt(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    virtual void paintData(QPainter& painter) = 0;

    QColor textColour_ = QColor(0x64, 0x74, 0x8B);
    QColor gridColour_ = QColor(0xE2, 0xE8, 0xF0);

private:
    void showTooltip(const QPointF& local, const QPoint& global);

    Axis axis_;
    std::vector<QString> bottomLabels_;
    std::function<QString(int)> tooltip_;
};

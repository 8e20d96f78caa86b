#pragma once
// A small line of a series (x = index, y = value between the series' own lowest and highest values),
// without axes, grid, dots or touch; optionally filled below, fading downwards. An empty series draws
// nothing.

#include <QColor>
#include <QWidget>

#include <vector>

class Sparkline : public QWidget {
    Q_OBJECT
public:
    explicit Sparkline(QWidget* parent = nullptr);

    void setValues(std::vector<double> values);
    void setColour(const QColor& colour);
    void setLineWidth(double width);
    // Opacity of the fill at the top (0: no fill).
    void setFillOpacity(double opacity);

    const std::vector<double>& values() const { return values_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    QColor colour_ = QColor(0x25, 0x63, 0xEB);
    double width_ = 2;
    double fill_ = 0;
};

#pragma once
// A radar chart: one axis per title around the centre, the first pointing up, and one closed polygon per
// data set; the outline and the rings between centre and outline are drawn in the grid colour, and each
// title sits a fraction of the radius beyond the outline.

#include <QColor>
#include <QWidget>

#include <vector>

class RadarChart : public QWidget {
    Q_OBJECT
public:
    struct DataSet {
        std::vector<double> values;
        QColor line;
        double width = 2;
        QColor fill;
    };

    explicit RadarChart(QWidget* parent = nullptr);

    void setTitles(std::vector<QString> titles);
    void setDataSets(std::vector<DataSet> sets);
    void setColours(const QColor& title, const QColor& grid);
    // Where titles sit beyond the outline, as a fraction of the radius.
    void setTitleOffset(double fraction);

    const std::vector<QString>& titles() const { return titles_; }
    const std::vector<DataSet>& dataSets() const { return sets_; }
    // The largest value of every set (the outline's value; 1 when nothing is above 0).
    double outlineValue() const;
    QPointF pointFor(int axis, double value) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius() const;

    std::vector<QString> titles_;
    std::vector<DataSet> sets_;
    QColor titleColour_ = QColor(0x8A, 0x8A, 0xA3);
    QColor gridColour_ = QColor(0x26, 0x26, 0x36);
    double titleOffset_ = 0.12;
};

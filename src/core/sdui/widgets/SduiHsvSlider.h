#pragma once
// One slider of the colour dialog: the label and a readout ("210°", or "45%" when the maximum is 1) above a
// rounded bar painted with the slider's gradient, and a thumb that the mouse or the arrow keys move from 0
// to the maximum. Its accessible description reads the label and the readout ("Hue 210°").

#include <QColor>
#include <QWidget>

#include <vector>

class SduiHsvSlider : public QWidget {
    Q_OBJECT
public:
    SduiHsvSlider(const QString& label, double value, double maximum, std::vector<QColor> track, QWidget* parent = nullptr);

    // What the readout shows for `value` against `maximum`.
    static QString readout(double value, double maximum);

    double value() const { return value_; }
    double maximum() const { return maximum_; }
    QString readoutText() const { return readout(value_, maximum_); }
    void setTrack(std::vector<QColor> track);
    // Moves the thumb as the user would (clamped), and reports the change.
    void moveTo(double value);
    // Shows `value` without reporting it.
    void setValue(double value);

    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF barRect() const;
    void moveToX(qreal x);

    QString label_;
    double value_;
    double maximum_;
    std::vector<QColor> track_;
};

#pragma once
#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;

// A circular progress ring in the centre of the space it is given, in the theme's primary colour; shown by
// screens while they load.
class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDiameter = 36;
    static constexpr qreal defaultStroke = 4;

    explicit LoadingIndicator(QWidget* parent = nullptr);

    // One frame of a turning three-quarter ring inside `area`, `stroke` thick. Shared by every element that
    // shows a small ring while a picture loads.
    static void paintRing(QPainter& painter, const QRectF& area, const QColor& colour, qreal stroke, int angle);
    // Degrees the ring turns per frame, at 60 frames a second.
    static int nextAngle(int angle) { return (angle + 8) % 360; }

    // A smaller ring, for a spinner inside a button.
    void setDiameter(int diameter, qreal stroke);
    // A ring of its own colour instead of the theme's primary one.
    void setColour(const QColor& colour);

    QSize sizeHint() const override { return QSize(diameter_ + 16, diameter_ + 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
    int diameter_ = defaultDiameter;
    qreal stroke_ = defaultStroke;
    QColor colour_;
};

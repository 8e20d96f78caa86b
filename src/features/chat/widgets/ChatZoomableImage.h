#pragma once
// A picture fitted inside its box that the user can drag and scale between half and four times its fitted
// size (mouse wheel or pinch; a double click fits it again).

#include <QImage>
#include <QPointF>
#include <QWidget>

class ChatZoomableImage : public QWidget {
    Q_OBJECT
public:
    static constexpr double minScale = 0.5;
    static constexpr double maxScale = 4.0;

    explicit ChatZoomableImage(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    double scale() const { return scale_; }
    QPointF offset() const { return offset_; }
    // Scales by `factor` around `anchor` (a point of this widget that stays where it is), within the limits.
    void zoomBy(double factor, const QPointF& anchor);
    void reset();
    // Where the picture is drawn now.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF fittedRect() const;

    QImage image_;
    double scale_ = 1.0;
    QPointF offset_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

/*
 * Draws an image fitted to the widget, then scaled by scale_ and shifted by offset_. Wheel and
 * pinch go through zoomBy, dragging adds to offset_, and a double click or a new image resets
 * both. Because offset_ is measured from the centre of the fitted picture, the picture keeps its
 * relative place when the widget is resized.
 */
#include "features/chat/widgets/ChatZoomableImage.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ChatZoomableImage::ChatZoomableImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatZoomableImage"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
}

void ChatZoomableImage::setImage(const QImage& image)
{
    image_ = image;
    reset();
}

void ChatZoomableImage::reset()
{
    scale_ = 1.0;
    offset_ = {};
    update();
}

QRectF ChatZoomableImage::fittedRect() const
{
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return {};
    // An image of 2000 by 1000 in a box of 800 by 600 becomes 800 by 400, placed at (0, 100).
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QRectF ChatZoomableImage::pictureRect() const
{
    const QRectF fitted = fittedRect();
    const QPointF centre = fitted.center() + offset_;
    const QSizeF size = fitted.size() * scale_;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void ChatZoomableImage::zoomBy(double factor, const QPointF& anchor)
{
    const double next = std::clamp(scale_ * factor, minScale, maxScale);
    // At a limit the clamped scale equals the old one, and returning here keeps the picture from
    // shifting.
    if (next == scale_ || image_.isNull())
        return;
    // Keep the point under the anchor where it is: the centre moves away from the anchor by the ratio.
    const QPointF centre = fittedRect().center() + offset_;
    // Taken from the clamped scale, not from factor: a step of 1.15 at scale 3.8 stops at 4.0, a
    // ratio of about 1.05.
    const double ratio = next / scale_;
    // With the centre at x 400, the anchor at 500 and a ratio of 2, the new centre is 300; a point
    // once 100 right of the centre is now 200 right of it, still at 500.
    const QPointF newCentre = anchor + (centre - anchor) * ratio;
    offset_ = newCentre - fittedRect().center();
    scale_ = next;
    update();
}

void ChatZoomableImage::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), image_);
}

void ChatZoomableImage::wheelEvent(QWheelEvent* event)
{
    // An ordinary wheel notch is 120 units, so one notch up scales by 1.15 and one down by about
    // 0.87; finer devices give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.15, steps), event->position());
    event->accept();
}

bool ChatZoomableImage::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change relative to the current scale: 0.1 means a factor of
            // 1.1.
            zoomBy(1.0 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

void ChatZoomableImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void ChatZoomableImage::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    offset_ += event->position() - dragFrom_;
    // Moved along with the pointer, so the next event adds just its own step.
    dragFrom_ = event->position();
    update();
}

void ChatZoomableImage::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

// The second press of a double click arrives here instead of in mousePressEvent, so it starts no
// drag.
void ChatZoomableImage::mouseDoubleClickEvent(QMouseEvent*) { reset(); }

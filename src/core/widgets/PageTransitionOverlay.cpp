/*
 * Drives two page pictures from one number. The animation runs from 0 to 1 in both directions, a
 * curve turns its value into the progress, and each repaint derives offset, scale and opacity of
 * both pages from that. cover() can put up the first frame early and start() sets it moving;
 * finish() cuts either phase short. The overlay does not hide itself at the end, so whoever
 * receives finished() has to remove it.
 */
#include "core/widgets/PageTransitionOverlay.h"

#include <QPainter>

#include <utility>

namespace {
double lerp(double from, double to, double t) { return from + (to - from) * t; }
} // namespace

PageTransitionOverlay::PageTransitionOverlay(const PageTransitionSpec& spec, QImage lower, QImage upper, bool back,
                                             QWidget* parent)
    : QWidget(parent), spec_(spec), lower_(std::move(lower)), upper_(std::move(upper)), back_(back)
{
    setObjectName(QStringLiteral("pageTransitionOverlay"));
    // Qt then does not clear the widget before painting, which is what lets paintEvent() return
    // early and leave the earlier window contents visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    progress_ = back_ ? 1.0 : 0.0;
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(spec_.durationMs);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Going back runs the same motion in reverse, on the reverse curve.
        const double elapsed = value.toDouble();
        // Going back, an elapsed 0.25 reads the reverse curve at 0.75, so the progress falls from
        // 1 to 0 and the upper page leaves the way it would have come.
        progress_ = back_ ? spec_.reverseCurve.valueForProgress(1.0 - elapsed)
                          : spec_.forwardCurve.valueForProgress(elapsed);
        update();
    });
    connect(&animation_, &QVariantAnimation::finished, this, &PageTransitionOverlay::finished);
}

void PageTransitionOverlay::cover()
{
    setGeometry(parentWidget()->rect());
    raise();
    show();
    waiting_ = true;
}

void PageTransitionOverlay::start()
{
    // An overlay already covering keeps its geometry and place; otherwise it is sized to the
    // parent and raised first.
    if (!waiting_)
        cover();
    waiting_ = false;
    animation_.start();
}

void PageTransitionOverlay::setLower(QImage lower)
{
    lower_ = std::move(lower);
    update();
}

void PageTransitionOverlay::setUpper(QImage upper)
{
    upper_ = std::move(upper);
    update();
}

void PageTransitionOverlay::finish()
{
    // The animation has not started in this phase and would never report its end, so the final
    // progress and the signal are set off by hand.
    if (waiting_) {
        waiting_ = false;
        progress_ = back_ ? 0.0 : 1.0;
        Q_EMIT finished();
    } else if (animation_.state() == QAbstractAnimation::Running) {
        // Jumping to the full duration lets the animation end normally: it delivers the last value
        // and then its own finished signal, which is passed on.
        animation_.setCurrentTime(animation_.duration());
    }
}

void PageTransitionOverlay::paintEvent(QPaintEvent*)
{
    if (lower_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), palette().window());
    const double t = progress_;
    if (spec_.animatesUnderneath) {
        drawPage(painter, lower_, lerp(0.0, spec_.underneathToOffsetX, t), lerp(1.0, spec_.underneathToScale, t),
                 lerp(1.0, spec_.underneathToOpacity, t));
    } else {
        drawPage(painter, lower_, 0.0, 1.0, 1.0);
    }
    // The entering values fade out as t grows: with an enterFromOffsetX of 0.25, t at 0.5 and a
    // width of 800, the offset is 0.125 and the page stands 100 pixels to the side.
    drawPage(painter, upper_, lerp(spec_.enterFromOffsetX, 0.0, t), lerp(spec_.enterFromScale, 1.0, t),
             lerp(spec_.enterFromOpacity, 1.0, t));
}

void PageTransitionOverlay::drawPage(QPainter& painter, const QImage& page, double offsetX, double scale,
                                     double opacity) const
{
    if (opacity <= 0.0 || page.isNull())
        return;
    painter.save();
    painter.setOpacity(opacity);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(offsetX * width(), 0.0);
    // Moving the centre to the origin and back makes the page scale about its middle instead of
    // its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawImage(QPointF(0.0, 0.0), page);
    painter.restore();
}

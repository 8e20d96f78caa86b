/*
 * Resolves an address to a picture and paints one of three states: ring, picture or fallback icon.
 * The constructor and setPath both end in start(), which settles at once for a blank address or a
 * cached picture and otherwise waits for the loader. Every outcome passes through setState(),
 * which keeps the ring timer, the repaint and settled() in step with the state. The show and hide
 * events run that timer only while the widget is visible.
 */
#include "core/widgets/AppNetworkImage.h"

#include "core/services/ImageLoader.h"
#include "core/utils/ImageUrl.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"

#include <QPainter>

AppNetworkImage::AppNetworkImage(const QString& path, const QString& baseUrl, std::optional<int> width,
                                 std::optional<int> height, ImageFit fit, char16_t fallbackIcon,
                                 Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), width_(width), height_(height), fit_(fit), fallbackIcon_(fallbackIcon), alignment_(alignment)
{
    setObjectName(QStringLiteral("appNetworkImage"));
    if (width_)
        setFixedWidth(*width_);
    if (height_)
        setFixedHeight(*height_);
    ringTimer_.setInterval(16);
    connect(&ringTimer_, &QTimer::timeout, this, [this] {
        ringAngle_ = LoadingIndicator::nextAngle(ringAngle_);
        update();
    });
    // A blank address or a cached picture settles inside this call, before a caller can connect to
    // settled(); such a caller has to read state() after construction.
    setPath(path, baseUrl);
}

void AppNetworkImage::setPath(const QString& path, const QString& baseUrl)
{
    path_ = path;
    baseUrl_ = baseUrl;
    start();
}

void AppNetworkImage::start()
{
    // Each start takes a new number, even when it ends in the fallback or a cache hit, so an
    // answer still under way for the former address no longer matches and is dropped.
    const quint64 generation = ++generation_;
    image_ = QImage();
    url_ = resolveImageUrl(path_, baseUrl_);
    if (!url_ || url_->trimmed().isEmpty()) {
        url_.reset();
        setState(State::fallback);
        return;
    }
    ImageLoader& loader = ImageLoader::shared();
    if (std::optional<QImage> hit = loader.cached(*url_)) {
        image_ = *hit;
        setState(State::loaded);
        return;
    }
    setState(State::loading);
    QCoro::connect(loader.load(*url_), this, [this, generation](std::optional<QImage> picture) {
        if (generation != generation_)
            return; // another address was given meanwhile
        if (picture) {
            image_ = std::move(*picture);
            setState(State::loaded);
        } else {
            setState(State::fallback);
        }
    });
}

void AppNetworkImage::setState(State state)
{
    state_ = state;
    // A widget that is still hidden gets no timer here; showEvent starts it if loading is still
    // going on by then.
    if (state_ == State::loading && isVisible())
        ringTimer_.start();
    else if (state_ != State::loading)
        ringTimer_.stop();
    update();
    if (state_ != State::loading)
        Q_EMIT settled();
}

// A given width of 39 yields 20, while 40 or no given width yields 28.
int AppNetworkImage::fallbackIconSize() const { return width_ && *width_ < 40 ? 20 : 28; }

QSize AppNetworkImage::sizeHint() const
{
    return QSize(width_.value_or(image_.isNull() ? 48 : image_.width()),
                 height_.value_or(image_.isNull() ? 48 : image_.height()));
}

void AppNetworkImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    switch (state_) {
    case State::loaded: {
        // The fitted rectangle can reach beyond the box, so the clip keeps the picture inside it.
        painter.setClipRect(box);
        painter.drawImage(fittedRect(fit_, image_.size(), box, int(alignment_)), image_);
        break;
    }
    case State::loading: {
        painter.fillRect(box, boxColor());
        // Half of 18 is taken off the centre: in a 48 by 48 box the ring spans 15 to 33 both ways.
        const QRectF ring(box.center() - QPointF(9, 9), QSizeF(18, 18));
        LoadingIndicator::paintRing(painter, ring, ringColor(), 2, ringAngle_);
        break;
    }
    case State::fallback: {
        painter.fillRect(box, boxColor());
        const int size = fallbackIconSize();
        painter.setFont(MaterialIcon::font(size));
        painter.setPen(iconColor());
        painter.drawText(box, Qt::AlignCenter, QString(QChar(fallbackIcon_)));
        break;
    }
    }
}

void AppNetworkImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (state_ == State::loading)
        ringTimer_.start();
}

void AppNetworkImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ringTimer_.stop();
}

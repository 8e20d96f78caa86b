/*
 * Shows a product picture in a fixed square built from two layers: the square paints the
 * background, a photo or the placeholder icon itself, while an address is left to a child image
 * widget laid over it. display() picks the source and records it in showing_, which
 * setGenerating() and paintEvent() read later. While generating is on, a timer advances the ring's
 * angle and repaints. The discard button only emits a signal; nothing changes here until display()
 * or setDiscardable() is called.
 */
#include "features/inventory/widgets/ProductImagePreview.h"

#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
constexpr char16_t kCancel = 0xe5c9;
} // namespace

ProductImagePreview::ProductImagePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productImagePreview"));
    setFixedSize(side, side);
    network_ = new AppNetworkImage(QString(), QString(), side, side, ImageFit::cover, glyph::inventory2, Qt::AlignCenter, this);
    network_->setObjectName(QStringLiteral("productImageNetwork"));
    network_->setGeometry(0, 0, side, side);
    network_->hide();
    discard_ = new QToolButton(this);
    discard_->setObjectName(QStringLiteral("productImageDiscard"));
    discard_->setToolTip(QStringLiteral("Discard new image"));
    discard_->setAutoRaise(true);
    discard_->setIcon(MaterialIcon::icon(kCancel, QColor(0xE5, 0x39, 0x35), 22));
    discard_->setIconSize(QSize(22, 22));
    // With side = 96 the button starts at x = 70 and covers 70 to 93, which leaves 2 px free at
    // the right as at the top. The 12 px radius below is half its size, which makes it round.
    discard_->setGeometry(side - 26, 2, 24, 24);
    discard_->setStyleSheet(QStringLiteral("QToolButton { background: white; border-radius: 12px; border: none; }"));
    discard_->hide();
    connect(discard_, &QToolButton::clicked, this, &ProductImagePreview::discardRequested);
    // About 60 steps a second, but only between setGenerating(true) and setGenerating(false).
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = LoadingIndicator::nextAngle(angle_);
        update();
    });
}

void ProductImagePreview::display(const std::optional<QImage>& photo, const std::optional<QString>& address,
                               const QString& baseUrl)
{
    if (photo && !photo->isNull()) {
        photo_ = *photo;
        showing_ = QStringLiteral("photo");
        network_->hide();
    } else if (address && !address->isEmpty()) {
        photo_ = QImage();
        showing_ = QStringLiteral("image");
        network_->setPath(*address, baseUrl);
        network_->show();
    } else {
        photo_ = QImage();
        showing_ = QStringLiteral("empty");
        network_->hide();
    }
    discard_->raise();
    update();
}

void ProductImagePreview::setGenerating(bool on)
{
    generating_ = on;
    // The ring is painted by the square itself, so a picture shown on top of it steps aside meanwhile.
    network_->setVisible(!on && showing_ == u"image");
    if (on)
        timer_.start();
    else
        timer_.stop();
    update();
}

void ProductImagePreview::setDiscardable(bool on)
{
    discard_->setVisible(on);
    discard_->raise();
}

void ProductImagePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 12, 12);
    p.setClipPath(clip);
    p.fillRect(rect(), QColor(0xF5, 0xF5, 0xF5));
    if (showing_ == u"photo") {
        // Expanding fills the square and crops instead of distorting: a 400 x 200 photo becomes
        // 192 x 96 and is drawn at x = (96 - 192) / 2 = -48, losing 48 px on both sides.
        const QImage scaled = photo_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    } else if (showing_ == u"empty") {
        p.setPen(QColor(0xBD, 0xBD, 0xBD));
        p.setFont(MaterialIcon::font(36));
        p.drawText(rect(), Qt::AlignCenter, MaterialIcon::text(glyph::inventory2));
    }
    if (generating_) {
        // The translucent veil must come after the picture and before the ring, so that it dims
        // only the picture.
        p.fillRect(rect(), QColor(255, 255, 255, 150));
        LoadingIndicator::paintRing(p, QRectF(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32), palette().color(QPalette::Highlight),
                                    3, angle_);
    }
}

/*
 * Fills a panel with either a downloaded banner or a drawn scene of a cashier at a counter. A new
 * banner address drops the old picture and starts a request on the API client's network manager;
 * when that ends, the result is stored and the panel repainted. While banner_ is null, be it
 * during loading or after a failure, paintEvent falls back to the scene. reply_ names the one
 * request whose result still counts.
 */
#include "features/auth/widgets/AuthIllustration.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/services/UrlLauncher.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kSceneMargin = 44;
// A banner picture is decoration: a slow or huge one must not hold the page.
constexpr int kBannerTimeoutMs = 15000;
constexpr qint64 kBannerMaxBytes = 8 * 1024 * 1024;

// Blends linearly from base at t = 0 to over at t = 1. With white as base, a channel of 0 in over
// and t = 0.16, the result is 1 + (0 - 1) * 0.16 = 0.84. Alpha is not carried over, so the result
// is opaque.
QColor mixed(const QColor& over, const QColor& base, double t)
{
    return QColor::fromRgbF(static_cast<float>(base.redF() + (over.redF() - base.redF()) * t),
                            static_cast<float>(base.greenF() + (over.greenF() - base.greenF()) * t),
                            static_cast<float>(base.blueF() + (over.blueF() - base.blueF()) * t));
}

} // namespace

AuthIllustration::AuthIllustration(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("authIllustration"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumWidth(0);
}

AuthIllustration::~AuthIllustration()
{
    // The reply was created by the shared network manager, not by this widget, so an unfinished
    // download has to be stopped here.
    if (reply_)
        reply_->abort();
}

void AuthIllustration::setBannerUrl(const std::optional<QString>& bannerUrl)
{
    if (bannerUrl_ == bannerUrl)
        return;
    bannerUrl_ = bannerUrl;
    banner_ = QPixmap();
    loadBanner();
    update();
}

void AuthIllustration::setAccent(const QColor& accent)
{
    // Only a change of the accent repaints the scene.
    if (accent_ == accent)
        return;
    accent_ = accent;
    update();
}

void AuthIllustration::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void AuthIllustration::setReservedTop(int pixels)
{
    if (reservedTop_ == pixels)
        return;
    reservedTop_ = pixels;
    update();
}

void AuthIllustration::loadBanner()
{
    if (reply_) {
        // Aborting makes the reply emit finished, so the handler below also runs for a cancelled
        // request and schedules its deletion.
        reply_->abort();
        reply_ = nullptr;
    }
    // Having no address is a normal state: the scene stays and bannerSettled is not sent.
    if (!bannerUrl_ || bannerUrl_->trimmed().isEmpty())
        return;
    AppProviders* providers = AppProviders::current();
    const QUrl url(bannerUrl_->trimmed());
    // An address that cannot be fetched settles at once, before setBannerUrl returns.
    if (!providers || !providers->api() || !UrlLauncher::isWebAddress(url)) {
        Q_EMIT bannerSettled();
        return;
    }
    QNetworkRequest request(url);
    // This limits how long the transfer may stall without data, not its total time.
    request.setTransferTimeout(kBannerTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = providers->api()->network().get(request);
    reply_ = reply;
    // Counts the bytes received, since the announced total may be unknown. Exactly 8 MiB still
    // passes; one byte more aborts, and the finished handler then sees an error and does not
    // decode the partial data.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kBannerMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply that is no longer the current one must not replace the picture or clear reply_
        // for its successor.
        if (reply_ != reply)
            return;
        reply_ = nullptr;
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError)
            picture.loadFromData(reply->readAll());
        // Also assigned when the download failed or could not be decoded; the null picture keeps
        // the scene on show.
        banner_ = picture;
        update();
        Q_EMIT bannerSettled();
    });
}

void AuthIllustration::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath clip;
    if (cornerRadius_ > 0) {
        // Square on the left (the form half meets it), rounded on the right like the card.
        clip.addRoundedRect(area, cornerRadius_, cornerRadius_);
        // Square on the side that meets the form: the left, or the right on a right-to-left page.
        const qreal inner = layoutDirection() == Qt::RightToLeft ? area.right() - cornerRadius_ : area.left();
        // A full-height strip covers the two rounded corners on that side. For a width of 400 and
        // a radius of 20 it spans 0 to 20, or 380 to 400 on a right-to-left page.
        clip.addRect(QRectF(inner, area.top(), cornerRadius_, area.height()));
        // The path fills by the odd-even rule, so without merging, the overlap of strip and
        // rounded rectangle would be cut out.
        clip = clip.simplified();
    } else {
        clip.addRect(area);
    }
    p.setClipPath(clip);

    if (!banner_.isNull()) {
        p.fillRect(area, QColor(QRgb(0xFFF8FAFC)));
        const QRectF inner = area.adjusted(24, reservedTop_ > 0 ? reservedTop_ + 16 : 24, -24, -24);
        QSizeF size = banner_.size() / banner_.devicePixelRatio();
        // Fits the picture inside without distortion, enlarging small ones too: 800 by 400 in a
        // 400 by 400 space becomes 400 by 200.
        size.scale(inner.size(), Qt::KeepAspectRatio);
        const QRectF target(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2,
                            size.width(), size.height());
        QPainterPath rounded;
        rounded.addRoundedRect(target, 16, 16);
        p.save();
        // Intersecting keeps the panel's own rounded clip in force as well.
        p.setClipPath(rounded, Qt::IntersectClip);
        p.drawPixmap(target, banner_, QRectF(banner_.rect()));
        p.restore();
        return;
    }
    p.fillRect(area, Qt::white);
    const qreal sceneTop = reservedTop_ > 0 ? reservedTop_ + 24 : kSceneMargin;
    const QRectF scene = area.adjusted(kSceneMargin, sceneTop, -kSceneMargin, -kSceneMargin);
    if (scene.width() > 0 && scene.height() > 0)
        paintScene(p, scene, accent_);
}

void AuthIllustration::paintScene(QPainter& p, const QRectF& a, const QColor& accent)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Work in a square centred in the area, so the scene keeps its proportions.
    const qreal side = std::min(a.width(), a.height());
    // Coordinates below are fractions of this square. An area 400 wide and 300 high gives a side
    // of 300 starting 50 from the left, so X(0.5) is 50 + 150 = 200. Shapes are painted back to
    // front, so their order decides what covers what.
    const QRectF s(a.center().x() - side / 2, a.center().y() - side / 2, side, side);
    auto X = [&](qreal f) { return s.left() + f * side; };
    auto Y = [&](qreal f) { return s.top() + f * side; };
    auto R = [&](qreal x, qreal y, qreal w, qreal h) { return QRectF(X(x), Y(y), w * side, h * side); };

    const QColor dark(QRgb(0xFF1E293B));
    const QColor skin(QRgb(0xFFF2C4A0));
    const QColor hair(QRgb(0xFF2B2118));

    // Two overlapping pale blue circles behind everything.
    p.setBrush(QColor(QRgb(0xFFE9F1FF)));
    p.drawEllipse(R(0.08, 0.06, 0.62, 0.62));
    p.setBrush(QColor(QRgb(0xFFCFE1FF)));
    p.drawEllipse(R(0.40, 0.18, 0.52, 0.52));

    // The cashier behind the counter: torso and arm in the accent, a white collar, head, hand and hair.
    p.setBrush(accent);
    p.drawRoundedRect(R(0.52, 0.42, 0.26, 0.34), 0.06 * side, 0.06 * side);
    p.save();
    p.translate(X(0.56), Y(0.50));
    // Positive angles turn clockwise, which swings the hanging arm to the lower left, its end near
    // (0.47, 0.68), where the hand is drawn.
    p.rotate(28);
    p.drawRoundedRect(QRectF(-0.03 * side, 0, 0.07 * side, 0.20 * side), 0.03 * side, 0.03 * side);
    p.restore();
    p.setBrush(Qt::white);
    QPolygonF collar;
    collar << QPointF(X(0.59), Y(0.42)) << QPointF(X(0.71), Y(0.42)) << QPointF(X(0.65), Y(0.49));
    p.drawPolygon(collar);
    p.setBrush(skin);
    p.drawRoundedRect(R(0.625, 0.37, 0.05, 0.06), 0.01 * side, 0.01 * side); // neck
    p.drawEllipse(R(0.585, 0.22, 0.13, 0.16));                                // head
    p.drawEllipse(R(0.455, 0.655, 0.055, 0.045));                            // hand
    p.setBrush(hair);
    QPainterPath hairPath;
    hairPath.moveTo(X(0.58), Y(0.30));
    hairPath.cubicTo(X(0.57), Y(0.19), X(0.73), Y(0.17), X(0.72), Y(0.30));
    hairPath.cubicTo(X(0.69), Y(0.25), X(0.62), Y(0.24), X(0.58), Y(0.30));
    p.drawPath(hairPath);

    // The monitor on its stand: dark frame, white screen tinted with the accent.
    p.setBrush(dark);
    p.drawRoundedRect(R(0.24, 0.40, 0.24, 0.17), 0.015 * side, 0.015 * side);
    p.setBrush(mixed(accent, Qt::white, 0.16));
    p.drawRect(R(0.255, 0.415, 0.21, 0.14));
    p.setBrush(dark);
    p.drawRect(R(0.345, 0.57, 0.03, 0.08));
    // The foot ends at 0.64 + 0.02 = 0.66, exactly the top edge of the counter.
    p.drawRoundedRect(R(0.30, 0.64, 0.12, 0.02), 0.008 * side, 0.008 * side);
    // A few rows on the screen.
    p.setBrush(mixed(accent, Qt::white, 0.45));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(R(0.275, 0.44 + i * 0.035, 0.12 - i * 0.02, 0.015), 0.006 * side, 0.006 * side);

    // The counter along the bottom.
    p.setBrush(QColor(QRgb(0xFFF0C9A6)));
    p.drawRoundedRect(R(0.02, 0.66, 0.96, 0.26), 0.025 * side, 0.025 * side);
    p.setBrush(QColor(QRgb(0xFFE3B58E)));
    p.drawRect(R(0.02, 0.66, 0.96, 0.03));

    // At the left: a payment card with chip and stripe, and a barcode label.
    p.save();
    p.translate(X(0.10), Y(0.50));
    p.rotate(-12);
    const qreal cw = 0.18 * side, ch = 0.115 * side;
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(0, 0, cw, ch), 0.015 * side, 0.015 * side);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0, ch * 0.18, cw, ch * 0.14));
    p.drawRoundedRect(QRectF(cw * 0.1, ch * 0.48, cw * 0.2, ch * 0.28), 0.004 * side, 0.004 * side);
    p.restore();

    p.setBrush(Qt::white);
    const QRectF label = R(0.08, 0.73, 0.20, 0.11);
    p.drawRoundedRect(label, 0.01 * side, 0.01 * side);
    p.setBrush(dark);
    const qreal barTop = label.top() + label.height() * 0.18, barHeight = label.height() * 0.64;
    const qreal widths[] = {1, 2, 1, 3, 1, 1, 2, 1, 3, 1, 2, 1};
    qreal x = label.left() + label.width() * 0.1;
    // The bars add up to 19 units and the 11 gaps between them to 16.5. These 35.5 units, starting
    // at 0.1 of the label's width, end at about 0.94 of it, inside the label.
    const qreal unit = label.width() * 0.8 / 34;
    for (int i = 0; i < 12; ++i) {
        p.drawRect(QRectF(x, barTop, widths[i] * unit, barHeight));
        x += (widths[i] + 1.5) * unit;
    }
    p.restore();
}

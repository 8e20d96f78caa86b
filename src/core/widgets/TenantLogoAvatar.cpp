/*
 * Picks one logo address, loads the picture and paints one of three states. The constructor does
 * the choosing: no usable address gives the initial, a cached picture shows at once, and otherwise
 * a ring turns until the loader answers. Each change goes through setState(), which runs the ring
 * timer only while loading and emits settled() for the two final states; paintEvent() then draws
 * from the stored state.
 */
#include "core/widgets/TenantLogoAvatar.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/services/ImageLoader.h"
#include "core/utils/ImageUrl.h"
#include "core/widgets/ImageFit.h"
#include "core/widgets/LoadingIndicator.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRingMargin = 2.5;
}

TenantLogoAvatar::TenantLogoAvatar(std::optional<QString> logoUrl, std::optional<QString> fallbackUrl,
                                   std::optional<QString> name, int size, qreal radius, QWidget* parent)
    : QWidget(parent), size_(size), radius_(radius), initial_(extractInitial(name))
{
    setObjectName(QStringLiteral("tenantLogoAvatar"));
    setFixedSize(size, size);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 36));
    setGraphicsEffect(shadow);

    ringTimer_.setInterval(16);
    connect(&ringTimer_, &QTimer::timeout, this, [this] {
        ringAngle_ = LoadingIndicator::nextAngle(ringAngle_);
        update();
    });

    const AppProviders* providers = AppProviders::current();
    const ApiClient* api = providers ? providers->api() : nullptr;
    // fallbackUrl counts only when logoUrl is absent. A logoUrl that is present but empty still
    // wins, and a logo that fails to load leads to the initial, not to the fallback.
    address_ = normalizeHttps(logoUrl ? logoUrl : fallbackUrl, api ? api->baseUrl : QString());
    if (!address_) {
        setState(State::initial);
        return;
    }
    ImageLoader& loader = ImageLoader::shared();
    // A cached picture settles the avatar inside the constructor, before a caller can connect to
    // settled(), so callers should look at state() first.
    if (std::optional<QImage> hit = loader.cached(*address_)) {
        logo_ = *hit;
        setState(State::logo);
        return;
    }
    setState(State::loading);
    // `this` is the context of the callback, so it is not run if the avatar is destroyed before
    // the picture arrives.
    QCoro::connect(loader.load(*address_), this, [this](std::optional<QImage> picture) {
        if (picture) {
            logo_ = std::move(*picture);
            setState(State::logo);
        } else {
            setState(State::initial);
        }
    });
}

QString TenantLogoAvatar::extractInitial(const std::optional<QString>& name)
{
    const QString trimmed = name ? name->trimmed() : QString();
    if (trimmed.isEmpty())
        return QStringLiteral("T");
    // A character outside the basic plane takes two UTF-16 units, and cutting after one would
    // leave half of it. " acme" gives "A".
    const qsizetype units = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(units).toUpper();
}

std::optional<QString> TenantLogoAvatar::normalizeHttps(const std::optional<QString>& address,
                                                        const QString& configuredServer)
{
    if (!address)
        return std::nullopt;
    // This has to come before the rewriting below, which would turn the address into https on a
    // server that is configured for plain http.
    if (!configuredServer.isEmpty() && isOnPlainHttpServer(*address, configuredServer))
        return address->trimmed();
    const std::optional<QString> resolved = resolveImageUrl(*address);
    if (!resolved || resolved->isEmpty())
        return std::nullopt;
    QString url = resolved->trimmed();
    if (url.startsWith(QLatin1String("http://")))
        url = QStringLiteral("https://") + url.mid(7);
    else if (url.startsWith(QLatin1String("//")))
        url.prepend(QStringLiteral("https:"));
    return url;
}

void TenantLogoAvatar::setState(State state)
{
    state_ = state;
    if (state_ == State::loading)
        ringTimer_.start();
    else
        ringTimer_.stop();
    update();
    if (state_ != State::loading)
        Q_EMIT settled();
}

void TenantLogoAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square = rect();
    QPainterPath outline;
    outline.addRoundedRect(square, radius_, radius_);

    switch (state_) {
    case State::logo: {
        painter.fillPath(outline, Qt::white);
        // With the default size 40 and radius 10 the logo gets a 35 px square inside the white
        // ring, with corners of radius 8. The lower bound keeps a radius under 2 from going
        // negative.
        const QRectF inner = square.adjusted(kRingMargin, kRingMargin, -kRingMargin, -kRingMargin);
        const qreal innerRadius = qBound<qreal>(0, radius_ - 2, 100);
        QPainterPath clip;
        clip.addRoundedRect(inner, innerRadius, innerRadius);
        painter.setClipPath(clip);
        painter.drawImage(fittedRect(ImageFit::contain, logo_.size(), inner, Qt::AlignCenter), logo_);
        break;
    }
    case State::loading: {
        painter.fillPath(outline, loadingColor());
        // A 40 px avatar gets a 14 px ring whose top left corner is at (13, 13).
        const qreal ring = size_ * 0.35;
        LoadingIndicator::paintRing(painter, QRectF(square.center() - QPointF(ring / 2, ring / 2), QSizeF(ring, ring)),
                                    QColor(0x9E, 0x9E, 0x9E), 2, ringAngle_);
        break;
    }
    case State::initial: {
        painter.fillPath(outline, emerald());
        QFont font = this->font();
        font.setBold(true);
        // Size 40 gives 17.6, rounded to 18 px. The minimum of 1 is there because Qt rejects a
        // pixel size of zero.
        font.setPixelSize(qMax(1, qRound(size_ * 0.44)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(square, Qt::AlignCenter, initial_);
        break;
    }
    }
}

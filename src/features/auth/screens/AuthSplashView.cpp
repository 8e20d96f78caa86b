/*
 * Lays out the splash column once in the constructor and fills it in render(), which runs again
 * whenever the branding or the runtime texts change. render() first settles the background and the
 * foreground derived from it, since the style sheet, the spinner, the icon and paintEvent() take
 * their colours from those two. The logo slot holds one widget at a time, a network image or an
 * icon label, and showLogo() and showIcon() swap them through the shared logo_ pointer.
 */
#include "features/auth/screens/AuthSplashView.h"

#include "core/config/AppTheme.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/config/PlatformBrandingProvider.h"
#include "core/services/DynamicStringService.h"
#include "core/services/sync/widgets/SyncSpinner.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr char16_t storefrontIcon = 0xea12;
constexpr int iconSize = 64;
constexpr int logoHeight = 72;
// The logo keeps its proportions inside this box; wide word marks fit whole.
constexpr int logoBoxWidth = 280;
constexpr int headlineSmallPx = 24;
constexpr int spinnerDiameter = 36;

// Writes a colour the way a style sheet reads it, with the opacity as a fraction of three
// decimals: white at 70 % becomes "rgba(255, 255, 255, 0.700)".
QString rgba(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}
} // namespace

// These three texts stay untranslated here: render() passes them through
// DynamicStringService::t(), so a text that arrives later can still replace them.
const QString AuthSplashView::fallbackTitle = QStringLiteral("Merka Sales CRM & Inventory");
const QString AuthSplashView::subtitleText = QStringLiteral("Point of Sale & Business Operations");
const QString AuthSplashView::loadingText = QStringLiteral("Loading workspace & syncing database...");

AuthSplashView::AuthSplashView(PlatformBrandingProvider* branding, QWidget* parent)
    : QWidget(parent), branding_(branding)
{
    setObjectName(QStringLiteral("authSplash"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the equal one at the end of the column keep the content centred vertically.
    column->addStretch(1);

    // A layout of its own keeps the logo's place in the column, so the widget in it can be
    // replaced without finding its position again.
    logoSlot_ = new QVBoxLayout;
    logoSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(logoSlot_);
    column->addSpacing(16);

    title_ = new PlainLabel(this);
    title_->setObjectName(QStringLiteral("splashTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    column->addSpacing(6);

    subtitle_ = new PlainLabel(this);
    subtitle_->setObjectName(QStringLiteral("splashSubtitle"));
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    column->addWidget(subtitle_);
    column->addSpacing(24);

    spinner_ = new SyncSpinner(spinnerDiameter, this);
    spinner_->setObjectName(QStringLiteral("splashSpinner"));
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    loading_ = new PlainLabel(this);
    loading_->setObjectName(QStringLiteral("splashLoading"));
    loading_->setAlignment(Qt::AlignCenter);
    loading_->setWordWrap(true);
    column->addWidget(loading_);
    column->addStretch(1);

    if (branding_)
        connect(branding_, &PlatformBrandingProvider::changed, this, &AuthSplashView::render);
    connect(&DynamicStringService::instance(), &DynamicStringService::changed, this, &AuthSplashView::render);
    // Comes last because render() writes to the labels and the spinner made above.
    render();
}

QColor AuthSplashView::foregroundFor(const QColor& background)
{
    // A luminance of exactly 0.5 counts as light. Black has 0 and gets white text; white has 1 and
    // gets the slate.
    return AppTheme::relativeLuminance(background) >= 0.5 ? QColor(QRgb(0xFF0F172A)) : QColor(Qt::white);
}

QColor AuthSplashView::secondaryForeground() const
{
    // Works on a copy, so foreground_ itself stays opaque for the title and the spinner.
    QColor colour = foreground_;
    colour.setAlphaF(0.7);
    return colour;
}

void AuthSplashView::render()
{
    // branding_ turns null by itself when the provider is destroyed, so a later render() falls
    // back to the built-in colour instead of reading a dead object.
    background_ = branding_ ? branding_->splashBg() : PlatformBrandingProvider::defaultSplashBg();
    foreground_ = foregroundFor(background_);

    // The splash's own colours win over the application's text colours.
    setStyleSheet(QStringLiteral("QLabel { background: transparent; color: %1; }\n"
                                 "QLabel#splashTitle { font-size: %2px; font-weight: bold; }\n"
                                 "QLabel#splashSubtitle { font-size: 13px; color: %3; }\n"
                                 "QLabel#splashLoading { font-size: 12px; color: %3; }\n")
                      .arg(rgba(foreground_))
                      .arg(headlineSmallPx)
                      .arg(rgba(secondaryForeground())));

    const QString name = branding_ ? branding_->name() : QString();
    // The fallback title is looked up for a runtime text, while a name from the branding is shown
    // as it is.
    title_->setText(name.isEmpty() ? DynamicStringService::t(fallbackTitle) : name);
    subtitle_->setText(DynamicStringService::t(subtitleText));
    loading_->setText(DynamicStringService::t(loadingText));
    spinner_->setColor(foreground_);

    // Has to follow the colour steps: the icon is drawn in foreground_.
    showLogo();
    // The style sheet covers the labels alone; the background is painted in paintEvent(), so a new
    // colour needs a repaint.
    update();
}

void AuthSplashView::showLogo()
{
    // Once a logo has failed, later calls go straight to the icon and do not load again.
    const bool hasLogo = branding_ && branding_->hasLogo() && !logoFailed_;
    if (!hasLogo) {
        showIcon();
        return;
    }
    const QString url = *branding_->logoUrl();
    // The same address keeps its image, so a change of text or colour does not start the load
    // over. On the first call logo_ is null, the cast gives null and an image is made.
    if (auto* image = qobject_cast<AppNetworkImage*>(logo_); image && shownLogoUrl_ == url)
        return;
    // Deleting a widget also takes it out of its layout, which leaves the slot free for the next
    // one; deleting null does nothing.
    delete logo_;
    shownLogoUrl_ = url;
    auto* image = new AppNetworkImage(url, QString(), logoBoxWidth, logoHeight, ImageFit::contain,
                                      storefrontIcon, Qt::AlignCenter, this);
    image->setObjectName(QStringLiteral("splashLogo"));
    logoSlot_->addWidget(image, 0, Qt::AlignHCenter);
    logo_ = image;
    // A logo that cannot be had gives way to the storefront icon in the splash's own colour.
    connect(image, &AppNetworkImage::settled, this, [this, image] {
        if (image->state() == AppNetworkImage::State::fallback) {
            logoFailed_ = true;
            showIcon();
        }
    });
}

void AuthSplashView::showIcon()
{
    // A label already in the slot is kept and gets a new pixmap; anything else there is deleted
    // first.
    auto* icon = qobject_cast<QLabel*>(logo_);
    if (!icon) {
        delete logo_;
        icon = new PlainLabel(this);
        icon->setObjectName(QStringLiteral("splashIcon"));
        icon->setAlignment(Qt::AlignCenter);
        logoSlot_->addWidget(icon, 0, Qt::AlignHCenter);
        logo_ = icon;
    }
    // The colour is part of the pixmap, so it is drawn again on each call to follow a changed
    // foreground.
    icon->setPixmap(MaterialIcon::pixmap(storefrontIcon, foreground_, iconSize));
    icon->setFixedSize(iconSize, iconSize);
}

void AuthSplashView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

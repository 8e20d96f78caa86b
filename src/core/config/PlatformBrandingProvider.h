#pragma once
// The identity of the platform that runs the server: name, logo, tagline and texts of the sign-in pages,
// support contacts, app-version text and five colours. Built-in defaults, overlaid by the stored values,
// refreshed once per start from the server's public branding and stored when anything changed. Its primary
// colour seeds the theme while no brand colour has been chosen.
//
// Failures are swallowed: an unreachable server, an odd answer or a failed write leave the values as they were.

#include "core/json/Json.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;
class AppPreferences;
class ThemeProvider;

class PlatformBrandingProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* defaultName = "Merka-POS";
    static constexpr const char* defaultTagline = "Online inventory management system";
    static constexpr const char* defaultAppVersion = "Merka-POS v1.0.6";
    static QColor defaultPrimaryColor() { return QColor(QRgb(0xFFF95700)); }
    static QColor defaultSecondaryColor() { return QColor(QRgb(0xFF0F172A)); }
    static QColor defaultAccentColor() { return QColor(QRgb(0xFFFF7A00)); }
    static QColor defaultSplashBg() { return QColor(QRgb(0xFF0F172A)); }
    static QColor defaultAuthBg() { return QColor(QRgb(0xFFF8FAFC)); }

    // "merka_pos.platform_" followed by the suffix ("name", "logo_url", ...).
    static QString key(const char* suffix);

    explicit PlatformBrandingProvider(AppPreferences& preferences, QObject* parent = nullptr);

    const QString& name() const { return name_; }
    const std::optional<QString>& logoUrl() const { return logoUrl_; }
    const std::optional<QString>& faviconUrl() const { return faviconUrl_; }
    const QString& tagline() const { return tagline_; }
    const QString& headline() const { return headline_; }
    const QString& description() const { return description_; }
    const QString& supportPhone() const { return supportPhone_; }
    const QString& supportEmail() const { return supportEmail_; }
    const std::optional<QString>& authBannerUrl() const { return authBannerUrl_; }
    bool showAuthBanner() const { return showAuthBanner_; }
    bool landingEnabled() const { return landingEnabled_; }
    bool showAppVersion() const { return showAppVersion_; }
    // Empty whenever showAppVersion is false.
    const QString& appVersion() const { return appVersion_; }
    bool headerInline() const { return headerInline_; }
    bool showTagline() const { return showTagline_; }
    QColor primaryColor() const { return primaryColor_; }
    QColor secondaryColor() const { return secondaryColor_; }
    QColor accentColor() const { return accentColor_; }
    QColor splashBg() const { return splashBg_; }
    QColor authBg() const { return authBg_; }
    bool hasLogo() const { return logoUrl_ && !logoUrl_->isEmpty(); }

    // Overlays the stored values on the current ones, then notifies.
    void load();
    // GET "/auth/branding" and merge the answer. Never fails.
    QCoro::Task<void> refresh(ApiClient& api);
    // Merges one branding answer (the object the API client returns); when anything changed, notifies and
    // then stores every field. Returns whether anything changed.
    bool merge(const json::Object& answer);
    void updateBrandColor(const QColor& colour);

    // Seeds the theme with the primary colour now and after every change of this provider.
    void seedTheme(ThemeProvider& theme);

Q_SIGNALS:
    void changed();

private:
    void store();
    bool writeText(const char* suffix, const QString& value);
    bool writeFlag(const char* suffix, bool value);
    bool writeColor(const char* suffix, const QColor& value);
    bool writeOrRemove(const char* suffix, const std::optional<QString>& value);

    AppPreferences& preferences_;
    QString name_;
    std::optional<QString> logoUrl_;
    std::optional<QString> faviconUrl_;
    QString tagline_;
    QString headline_;
    QString description_;
    QString supportPhone_;
    QString supportEmail_;
    std::optional<QString> authBannerUrl_;
    bool showAuthBanner_ = false;
    bool landingEnabled_ = true;
    bool showAppVersion_ = true;
    QString appVersion_;
    bool headerInline_ = true;
    bool showTagline_ = false;
    QColor primaryColor_ = defaultPrimaryColor();
    QColor secondaryColor_ = defaultSecondaryColor();
    QColor accentColor_ = defaultAccentColor();
    QColor splashBg_ = defaultSplashBg();
    QColor authBg_ = defaultAuthBg();
};

#pragma once
// The user's theme mode and the colours of the interface. Colour changes arrive from four sources: the
// user's choice, the tenant's theme in the bootstrap, the tenant's settings profile and the platform
// branding. The last three are ranked: the platform branding only seeds the primary colour while nothing
// else has chosen one, and it is never stored, so each start seeds it anew.
//
// Every change is made in memory and announced before it is stored; a failed write is only logged.

#include "core/config/AppPageTransition.h"
#include "core/config/AppTheme.h"
#include "core/config/ThemeMode.h"

#include <QColor>
#include <QPalette>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class AppPreferences;
class ProfileColorSource;

class ThemeProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* primaryColorKey = "merka_pos.primary_color";
    static constexpr const char* brandColorKey = "merka_pos.brand_color";
    static constexpr const char* accentColorKey = "merka_pos.accent_color";
    static constexpr const char* drawerBgKey = "merka_pos.drawer_bg";
    static constexpr const char* drawerBgOverrideKey = "merka_pos.drawer_bg_override";
    static constexpr const char* drawerTextKey = "merka_pos.drawer_text";
    static constexpr const char* activeLinkKey = "merka_pos.active_link";
    static constexpr const char* canvasBgKey = "merka_pos.canvas_bg";
    static constexpr const char* themeModeKey = "merka_pos.theme_mode";

    static QColor defaultPrimaryColor() { return QColor(QRgb(0xFF7CC518)); }

    explicit ThemeProvider(AppPreferences& preferences, QObject* parent = nullptr);
    ~ThemeProvider() override;

    // The one theme holder of the run, for services that live outside the screen tree (the bootstrap cache,
    // the server-driven dispatcher). None until start-up records it after loading.
    static ThemeProvider* current();
    static void setCurrent(ThemeProvider* provider);

    QColor primaryColor() const { return primaryColor_; }
    std::optional<QColor> accentColor() const { return accentColor_; }
    bool hasBrandColor() const { return hasBrandColor_; }
    std::optional<QColor> drawerBg() const { return drawerBg_; }
    bool drawerBgOverridden() const { return drawerBgOverridden_; }
    std::optional<QColor> drawerTextColor() const { return drawerTextColor_; }
    std::optional<QColor> activeLinkColor() const { return activeLinkColor_; }
    std::optional<QColor> canvasColor() const { return canvasColor_; }
    ThemeMode themeMode() const { return themeMode_; }
    // Whether the chosen mode shows the dark theme: "system" follows the platform's palette as it was before
    // the application set its own. The window and every sheet that asks for the current theme use this one
    // rule, so a shared sheet is dark on a dark desktop too.
    bool prefersDark() const { return prefersDark(themeMode_); }
    static bool prefersDark(ThemeMode mode);
    // The platform's own palette, recorded at start-up before the application replaces it; none: light.
    static void setPlatformPalette(const std::optional<QPalette>& palette);

    // Both themes from the current colours.
    AppTheme lightTheme(AppPageTransition transition) const;
    AppTheme darkTheme(AppPageTransition transition) const;

    void load();
    void setThemeMode(ThemeMode mode);
    // The user's pick: chosen, and stored under both the primary and the older brand-colour key.
    void setColor(const QColor& colour);
    // The platform branding's colour, taken only while nothing has chosen the primary colour; not stored.
    void applyPlatformSeed(const QColor& colour);
    // The tenant's server theme (parsed colours; none where the theme has none or it does not parse).
    void syncFromBootstrap(const std::optional<QColor>& primary, const std::optional<QColor>& accent,
                           const std::optional<QColor>& drawerBg);
    // The settings profile's primary colour (the settings repository reads it), when it is valid and
    // differs. Never fails.
    QCoro::Task<void> refreshFromServer(ProfileColorSource& repository);

    void setCanvasColor(std::optional<QColor> colour);
    void setActiveLinkColor(std::optional<QColor> colour);
    void setDrawerTextColor(std::optional<QColor> colour);
    // The user's drawer colour; none gives the drawer back to the tenant's colour.
    void setDrawerBgOrNull(std::optional<QColor> colour);
    void resetSurfaceOverrides();

Q_SIGNALS:
    void changed();

private:
    void setOverride(const char* key, std::optional<QColor>& field, std::optional<QColor> colour);
    std::optional<QColor> readColor(const char* key);
    bool writeColor(const char* key, const QColor& colour);
    bool removeKey(const char* key);
    static void logError(const QString& method, const QString& error);

    AppPreferences& preferences_;
    QColor primaryColor_ = defaultPrimaryColor();
    std::optional<QColor> accentColor_;
    bool hasBrandColor_ = false;
    std::optional<QColor> drawerBg_;
    bool drawerBgOverridden_ = false;
    std::optional<QColor> drawerTextColor_;
    std::optional<QColor> activeLinkColor_;
    std::optional<QColor> canvasColor_;
    ThemeMode themeMode_ = ThemeMode::system;
};

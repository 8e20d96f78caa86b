/*
 * Holds the interface colours and theme mode in memory, mirrors them to the preferences and emits
 * changed() so that listeners can rebuild their themes. load() fills the fields from storage;
 * afterwards the setters, the bootstrap sync and the profile refresh update them. Two flags
 * arbitrate between sources: hasBrandColor_ shuts out the platform seed, and drawerBgOverridden_
 * shuts out the tenant's drawer colour. The tenant's and the user's drawer colours have separate
 * keys, so dropping the user's brings the tenant's back from storage.
 */
#include "core/config/ThemeProvider.h"

#include "core/config/ProfileColorSource.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/ColorHex.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

// The slot does not own the provider. QPointer turns null when the provider is destroyed, so
// current() then returns null instead of a dangling pointer.
QPointer<ThemeProvider>& currentSlot()
{
    static QPointer<ThemeProvider> slot;
    return slot;
}

// Two unset colours are equal, and an unset one differs from a set one. Comparing rgba() ignores
// the colour model, which QColor's own operator== would treat as a difference.
bool sameColor(const std::optional<QColor>& a, const std::optional<QColor>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->rgba() == b->rgba();
}

QString writeFailure(const char* key)
{
    return QStringLiteral("could not write %1").arg(QLatin1String(key));
}

QString removeFailure(const char* key)
{
    return QStringLiteral("could not remove %1").arg(QLatin1String(key));
}

} // namespace

// The preferences are held by reference, so they must outlive the provider.
ThemeProvider::ThemeProvider(AppPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences)
{
}

ThemeProvider::~ThemeProvider() = default;

namespace {
std::optional<QPalette>& platformPaletteSlot()
{
    static std::optional<QPalette> palette;
    return palette;
}
} // namespace

void ThemeProvider::setPlatformPalette(const std::optional<QPalette>& palette) { platformPaletteSlot() = palette; }

bool ThemeProvider::prefersDark(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    case ThemeMode::system: break;
    }
    // A palette counts as dark when its window background is darker than its text: lightness 40
    // behind 220 is dark, 240 behind 20 is light. Equal values or no recorded palette give light.
    const std::optional<QPalette>& palette = platformPaletteSlot();
    return palette && palette->color(QPalette::Window).lightness() < palette->color(QPalette::WindowText).lightness();
}

ThemeProvider* ThemeProvider::current()
{
    return currentSlot().data();
}

void ThemeProvider::setCurrent(ThemeProvider* provider)
{
    currentSlot() = provider;
}

void ThemeProvider::logError(const QString& method, const QString& error)
{
    qDebug().noquote() << QStringLiteral("ThemeProvider.%1 error: %2").arg(method, error);
}

std::optional<QColor> ThemeProvider::readColor(const char* key)
{
    const auto text = preferences_.readText(QString::fromLatin1(key), "readText");
    if (!text)
        return std::nullopt;
    return parseHexColor(*text);
}

bool ThemeProvider::writeColor(const char* key, const QColor& colour)
{
    return preferences_.writeText(QString::fromLatin1(key), toHexColor(colour), "writeText");
}

bool ThemeProvider::removeKey(const char* key)
{
    return preferences_.remove(QString::fromLatin1(key), "remove");
}

AppTheme ThemeProvider::lightTheme(AppPageTransition transition) const
{
    return AppTheme::light(accentColor_, canvasColor_, drawerBg_, transition, primaryColor_);
}

AppTheme ThemeProvider::darkTheme(AppPageTransition transition) const
{
    return AppTheme::dark(accentColor_, canvasColor_, drawerBg_, transition, primaryColor_);
}

void ThemeProvider::load()
{
    try {
        std::optional<QColor> primary;
        // Presence of the newer key decides, not whether its text parses; the older brand key is
        // read when the newer one is absent.
        if (preferences_.contains(QString::fromLatin1(primaryColorKey)))
            primary = readColor(primaryColorKey);
        else
            primary = readColor(brandColorKey);
        // With no readable colour the default stays and hasBrandColor_ remains false, which leaves
        // room for applyPlatformSeed.
        if (primary) {
            primaryColor_ = *primary;
            hasBrandColor_ = true;
        }
        if (auto accent = readColor(accentColorKey))
            accentColor_ = accent;

        // The user's drawer colour wins; an unreadable one counts as absent.
        if (auto drawerOverride = readColor(drawerBgOverrideKey)) {
            drawerBg_ = drawerOverride;
            drawerBgOverridden_ = true;
        } else if (auto tenantDrawer = readColor(drawerBgKey)) {
            // The override flag stays untouched here, so a later bootstrap may still replace this
            // colour.
            drawerBg_ = tenantDrawer;
        }
        if (auto c = readColor(drawerTextKey))
            drawerTextColor_ = c;
        if (auto c = readColor(activeLinkKey))
            activeLinkColor_ = c;
        if (auto c = readColor(canvasBgKey))
            canvasColor_ = c;
        if (auto mode = preferences_.readText(QString::fromLatin1(themeModeKey), "readText"))
            themeMode_ = themeModeFromName(*mode);
    } catch (const std::exception& e) {
        logError(QStringLiteral("load"), QString::fromUtf8(e.what()));
    }
    // Emitted after a failure too, since fields read before the exception keep their new values.
    Q_EMIT changed();
}

void ThemeProvider::setThemeMode(ThemeMode mode)
{
    if (mode == themeMode_)
        return;
    themeMode_ = mode;
    Q_EMIT changed();
    if (!preferences_.writeText(QString::fromLatin1(themeModeKey), nameOf(mode), "writeText"))
        logError(QStringLiteral("setThemeMode"), writeFailure(themeModeKey));
}

void ThemeProvider::setColor(const QColor& colour)
{
    primaryColor_ = colour;
    hasBrandColor_ = true;
    Q_EMIT changed();
    // load() prefers the primary key, so it is written first; if that fails, the brand key is left
    // as it was.
    if (!writeColor(primaryColorKey, colour)) {
        logError(QStringLiteral("setColor"), writeFailure(primaryColorKey));
        return;
    }
    if (!writeColor(brandColorKey, colour))
        logError(QStringLiteral("setColor"), writeFailure(brandColorKey));
}

void ThemeProvider::applyPlatformSeed(const QColor& colour)
{
    // Leaves hasBrandColor_ false, so a later seed may replace this one, while a user or tenant
    // choice ends seeding.
    if (hasBrandColor_ || colour.rgba() == primaryColor_.rgba())
        return;
    primaryColor_ = colour;
    Q_EMIT changed();
}

void ThemeProvider::syncFromBootstrap(const std::optional<QColor>& primary, const std::optional<QColor>& accent,
                                      const std::optional<QColor>& drawerBg)
{
    bool changedAny = false;
    // Tracked apart from changedAny so that the drawer key is written only when this call changed
    // the drawer, not when just the primary or accent did.
    bool drawerChanged = false;
    if (primary) {
        // The tenant has chosen, even when its colour is the one already shown.
        hasBrandColor_ = true;
        if (primary->rgba() != primaryColor_.rgba()) {
            primaryColor_ = *primary;
            changedAny = true;
        }
    }
    if (accent && !sameColor(accent, accentColor_)) {
        accentColor_ = accent;
        changedAny = true;
    }
    // While the user's drawer colour is in force, the tenant's is neither shown nor stored.
    if (!drawerBgOverridden_ && drawerBg && !sameColor(drawerBg, drawerBg_)) {
        drawerBg_ = drawerBg;
        changedAny = true;
        drawerChanged = true;
    }
    if (!changedAny)
        return;
    Q_EMIT changed();
    const QString method = QStringLiteral("syncFromBootstrap");
    // Only a chosen primary colour is stored: a stored one counts as chosen at the next start, and a
    // platform seed that was stored would shut out every later branding colour.
    if (hasBrandColor_ && !writeColor(primaryColorKey, primaryColor_)) {
        logError(method, writeFailure(primaryColorKey));
        return;
    }
    if (accentColor_ && !writeColor(accentColorKey, *accentColor_)) {
        logError(method, writeFailure(accentColorKey));
        return;
    }
    if (drawerChanged && drawerBg_ && !writeColor(drawerBgKey, *drawerBg_))
        logError(method, writeFailure(drawerBgKey));
}

QCoro::Task<void> ThemeProvider::refreshFromServer(ProfileColorSource& repository)
{
    // The provider may be destroyed while the fetch is suspended. The coroutine must check this
    // pointer after resuming, before it touches a member, and the exception handler does the same.
    QPointer<ThemeProvider> self(this);
    try {
        const std::optional<QString> profileColor = co_await repository.fetchProfilePrimaryColor();
        if (!self)
            co_return;
        if (!profileColor)
            co_return;
        const auto colour = parseHexColor(*profileColor);
        // Goes through setColor, so a profile colour is announced, marked as chosen and stored
        // under both primary keys, just like the user's pick.
        if (colour && colour->rgba() != primaryColor_.rgba())
            setColor(*colour);
    } catch (const std::exception& e) {
        if (self)
            logError(QStringLiteral("refreshFromServer"), QString::fromUtf8(e.what()));
    }
}

// Shared path of the surface colour setters. The field is a reference to one of this object's
// members and must belong to the given key. An unset colour clears the field and removes the key,
// so the next load() finds nothing to restore.
void ThemeProvider::setOverride(const char* key, std::optional<QColor>& field, std::optional<QColor> colour)
{
    field = colour;
    Q_EMIT changed();
    const bool ok = colour ? writeColor(key, *colour) : removeKey(key);
    if (!ok)
        logError(QStringLiteral("_setOverride(%1)").arg(QLatin1String(key)),
                 colour ? writeFailure(key) : removeFailure(key));
}

void ThemeProvider::setCanvasColor(std::optional<QColor> colour)
{
    setOverride(canvasBgKey, canvasColor_, colour);
}

void ThemeProvider::setActiveLinkColor(std::optional<QColor> colour)
{
    setOverride(activeLinkKey, activeLinkColor_, colour);
}

void ThemeProvider::setDrawerTextColor(std::optional<QColor> colour)
{
    setOverride(drawerTextKey, drawerTextColor_, colour);
}

void ThemeProvider::setDrawerBgOrNull(std::optional<QColor> colour)
{
    // Set before the announcement, so listeners that react to changed() see the flag and the
    // colour agree.
    drawerBgOverridden_ = colour.has_value();
    if (colour) {
        setOverride(drawerBgOverrideKey, drawerBg_, colour);
        return;
    }
    if (removeKey(drawerBgOverrideKey)) {
        // With a tenant colour of blue and a user colour of red, removing the user's key makes the
        // drawer blue again; without a stored tenant colour it becomes unset.
        drawerBg_ = readColor(drawerBgKey);
    } else {
        logError(QStringLiteral("setDrawerBgOrNull(null)"), removeFailure(drawerBgOverrideKey));
        drawerBg_.reset();
    }
    Q_EMIT changed();
}

void ThemeProvider::resetSurfaceOverrides()
{
    canvasColor_.reset();
    activeLinkColor_.reset();
    drawerTextColor_.reset();
    drawerBgOverridden_ = false;
    Q_EMIT changed();
    // The tenant's key is not among those removed below, so its colour survives the reset. The
    // first signal announced the cleared fields; the one at the end covers this drawer colour.
    drawerBg_ = readColor(drawerBgKey);
    for (const char* key : {drawerBgOverrideKey, drawerTextKey, activeLinkKey, canvasBgKey}) {
        if (!removeKey(key)) {
            logError(QStringLiteral("resetSurfaceOverrides"), removeFailure(key));
            // The first failed removal ends the loop, leaving the remaining keys in storage.
            break;
        }
    }
    Q_EMIT changed();
}

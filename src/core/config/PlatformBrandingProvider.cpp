/*
 * Keeps the platform's branding in memory, filled from three layers: built-in defaults in the
 * constructor, stored texts in load(), and the server's answer in refresh(). The answer goes
 * through merge(), which first picks a value for each field from several possible keys, then
 * assigns the fields while noting whether anything differed, and only then signals and stores. The
 * theme follows through the changed signal. load() is meant to run before refresh(), since it
 * would otherwise lay stored values over fresher ones when a write had failed.
 */
#include "core/config/PlatformBrandingProvider.h"

#include "BuildSettings.h"
#include "core/api/ApiClient.h"
#include "core/config/ThemeProvider.h"
#include "core/storage/AppPreferences.h"
#include "core/utils/ColorHex.h"

#include <QPointer>

#include <initializer_list>
#include <string_view>

namespace {

// One place a branding value may come from: a member of the answer's root, its "platform" or its "theme".
struct Source {
    // Null when the answer has no such object; member() then treats the source as absent, so
    // callers can list it without checking.
    const json::Object* object;
    std::string_view key;
};

const json::Value* member(const Source& s)
{
    return s.object ? s.object->if_contains(s.key) : nullptr;
}

// Texts: the first source's value; while that is absent or blank, the next one's. The last value taken,
// trimmed, or none when it is absent or empty.
std::optional<QString> pickText(std::initializer_list<Source> sources)
{
    std::optional<QString> taken;
    for (const Source& s : sources) {
        // With "platform.name" blank, "platform_name" and "platform_title" absent and "app_name"
        // holding " Shop ", the loop passes the first three and the result is "Shop".
        if (taken && !taken->trimmed().isEmpty())
            break;
        const json::Value* v = member(s);
        taken = v ? json::textOf(*v) : std::nullopt;
    }
    if (!taken)
        return std::nullopt;
    const QString trimmed = taken->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Numbers count as true when they are not zero, so 2 is true, but the text "2" is none of the
// known words and gives the fallback. Text is trimmed and lowercased first, so " Yes " is true.
// Null, arrays and objects give the fallback.
bool asBool(const json::Value& value, bool fallback)
{
    if (value.is_bool())
        return value.get_bool();
    if (value.is_int64())
        return value.get_int64() != 0;
    if (value.is_uint64())
        return value.get_uint64() != 0;
    if (value.is_double())
        return value.get_double() != 0.0;
    if (!value.is_string())
        return fallback;
    const QString text = json::toQString(value.get_string()).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no"))
        return false;
    return fallback;
}

// Flags: the first source that is present at all decides, even when its value is unusable (then the
// current value stays).
bool pickFlag(std::initializer_list<Source> sources, bool current)
{
    for (const Source& s : sources) {
        // A null member still counts as present: if the first source holds null and the second
        // true, the current value stays and the second is not looked at. pickColor differs here,
        // as it passes over nulls.
        if (const json::Value* v = member(s))
            return asBool(*v, current);
    }
    return current;
}

// Colours: the first source that is not null decides; when it does not parse, the current colour stays,
// whatever later sources hold.
QColor pickColor(std::initializer_list<Source> sources, const QColor& current)
{
    for (const Source& s : sources) {
        const json::Value* v = member(s);
        if (!v || v->is_null())
            continue;
        const auto text = json::textOf(*v);
        const auto parsed = text ? parseHexColor(*text) : std::nullopt;
        return parsed ? *parsed : current;
    }
    return current;
}

// Raises the flag but never lowers it, so one flag can be passed through a whole series of
// assignments and tells at the end whether any of them changed something.
template <typename T>
void assign(T& field, const T& value, bool& changed)
{
    if (field != value) {
        field = value;
        changed = true;
    }
}

// Compares the 32-bit values, alpha included, because QColor's own comparison also looks at the
// colour model and at finer components. Two colours that look the same at eight bits per channel
// therefore cause no signal and no write.
void assignColor(QColor& field, const QColor& value, bool& changed)
{
    if (field.rgba() != value.rgba()) {
        field = value;
        changed = true;
    }
}

} // namespace

// Reading, writing and removing all build their keys here. Changing the prefix would leave
// everything stored under the old one unread.
QString PlatformBrandingProvider::key(const char* suffix)
{
    return QStringLiteral("merka_pos.platform_") + QLatin1String(suffix);
}

// Reads nothing from the preferences; until load() runs the provider shows the defaults. The
// headline and description start empty, and the support contacts come from the build settings.
PlatformBrandingProvider::PlatformBrandingProvider(AppPreferences& preferences, QObject* parent)
    : QObject(parent),
      preferences_(preferences),
      name_(QString::fromLatin1(defaultName)),
      tagline_(QString::fromLatin1(defaultTagline)),
      supportPhone_(QString::fromUtf8(build::supportPhone)),
      supportEmail_(QString::fromUtf8(build::supportEmail)),
      appVersion_(QString::fromLatin1(defaultAppVersion))
{
}

void PlatformBrandingProvider::load()
{
    // Blank stored text counts as nothing stored, so an empty entry written by store() leaves the
    // field's current value in place instead of clearing it.
    auto storedText = [this](const char* suffix) -> std::optional<QString> {
        const auto text = preferences_.readText(key(suffix), "readText");
        if (!text || text->trimmed().isEmpty())
            return std::nullopt;
        return text->trimmed();
    };
    auto overlayText = [&](const char* suffix, QString& field) {
        if (auto t = storedText(suffix))
            field = *t;
    };
    auto overlayOptText = [&](const char* suffix, std::optional<QString>& field) {
        if (auto t = storedText(suffix))
            field = *t;
    };
    // Text that does not parse as a colour is passed over, and the reading goes on with the next
    // colour; the flags further down are stricter.
    auto overlayColor = [&](const char* suffix, QColor& field) {
        if (const auto text = preferences_.readText(key(suffix), "readText")) {
            if (const auto c = parseHexColor(*text))
                field = *c;
        }
    };

    overlayText("name", name_);
    overlayOptText("logo_url", logoUrl_);
    overlayOptText("favicon_url", faviconUrl_);
    overlayText("tagline", tagline_);
    overlayText("headline", headline_);
    overlayText("description", description_);
    overlayText("support_phone", supportPhone_);
    overlayText("support_email", supportEmail_);
    overlayOptText("auth_banner_url", authBannerUrl_);

    overlayColor("primary_color", primaryColor_);
    overlayColor("secondary_color", secondaryColor_);
    overlayColor("accent_color", accentColor_);
    overlayColor("splash_bg", splashBg_);
    overlayColor("auth_bg", authBg_);

    // A stored flag that is not a flag stops the reading there: the flags after it and the version text
    // keep what they had.
    struct Flag {
        // The suffix names the stored key, and whenEmpty is the value taken when the key exists
        // but its text is empty. A missing key leaves the field alone.
        const char* suffix;
        bool* field;
        bool whenEmpty;
    };
    // The order matters because an unusable text ends the loop. If "landing_enabled" holds "yes",
    // show_auth_banner has already been applied, while the other four flags and the version text
    // keep what they had. Only the exact words "true" and "false" are accepted here, the two that
    // writeFlag() produces.
    const Flag flags[] = {{"show_auth_banner", &showAuthBanner_, false},
                          {"landing_enabled", &landingEnabled_, true},
                          {"show_app_version", &showAppVersion_, true},
                          {"header_inline", &headerInline_, true},
                          {"show_tagline", &showTagline_, false}};
    bool intact = true;
    for (const Flag& f : flags) {
        const auto text = preferences_.readText(key(f.suffix), "readText");
        if (!text)
            continue;
        if (text->isEmpty())
            *f.field = f.whenEmpty;
        else if (*text == QLatin1String("true"))
            *f.field = true;
        else if (*text == QLatin1String("false"))
            *f.field = false;
        else {
            intact = false;
            break;
        }
    }
    // Has to come after the flags, since the value used when no version is stored depends on
    // showAppVersion_.
    if (intact) {
        if (auto v = storedText("app_version"))
            appVersion_ = *v;
        else
            appVersion_ = showAppVersion_ ? QString::fromLatin1(defaultAppVersion) : QString();
    }
    // Keeps the rule that a hidden version is empty even when the loop stopped early. With
    // "show_app_version" stored as "false" and "header_inline" unusable, the block above is
    // skipped and the default text from the constructor would otherwise remain.
    if (!showAppVersion_)
        appVersion_.clear();
    Q_EMIT changed();
}

QCoro::Task<void> PlatformBrandingProvider::refresh(ApiClient& api)
{
    // The request can outlive the provider, so self is checked before merge() touches any member.
    QPointer<PlatformBrandingProvider> self(this);
    // Covers merge() as well as the request, so an exception raised while reading an odd answer
    // does not leave this coroutine either.
    try {
        const json::Object answer = co_await api.get(QStringLiteral("/auth/branding"));
        if (!self)
            co_return;
        merge(answer);
    } catch (...) {
        // The stored branding stays until the next start tries again.
    }
}

// All picking is done into locals before the first field is assigned, so an exception while
// reading the answer leaves the fields as they were. The current flags and colours go in as
// fallbacks, which makes a value missing from the answer compare equal later and count as no
// change.
bool PlatformBrandingProvider::merge(const json::Object& root)
{
    // Either pointer may be null; the sources built from it are then skipped and the root's keys
    // decide.
    const json::Object* p = json::asObject(root.if_contains("platform"));
    const json::Object* t = json::asObject(root.if_contains("theme"));
    const json::Object* r = &root;

    const auto newName = pickText({{p, "name"}, {r, "platform_name"}, {r, "platform_title"}, {r, "app_name"}});
    const auto newLogo = pickText({{p, "logo_url"}, {r, "brand_logo_url"}});
    const auto newFavicon = pickText({{p, "favicon_url"}, {r, "favicon_url"}});
    const auto newHeadline = pickText({{p, "headline"}, {r, "platform_headline"}});
    const auto newDescription = pickText({{p, "description"}, {r, "platform_description"}});
    // The tagline and the two flags below are looked up in the root alone, so the same names
    // inside "platform" have no effect.
    const auto newTagline = pickText({{r, "platform_tagline"}});
    const bool newHeaderInline = pickFlag({{r, "header_inline"}}, headerInline_);
    const bool newShowTagline = pickFlag({{r, "show_tagline"}}, showTagline_);
    const auto newPhone = pickText({{p, "support_phone"}, {r, "support_whatsapp"}, {r, "phone"}});
    const auto newEmail = pickText({{p, "support_email"}, {r, "email"}});
    const auto newBanner = pickText({{p, "auth_banner_image_url"}, {r, "banner_url"}, {r, "auth_banner_url"}});
    const bool newShowBanner = pickFlag({{r, "show_auth_banner"}, {p, "show_auth_banner"}}, showAuthBanner_);
    // The key decides before the place: both places are tried for the first key, then both for the
    // second. With "landing_page_enabled" true in the root and "daxel_landing_page_enabled" 0 in
    // "platform", the second source is the first one present and the result is false.
    const bool newLanding = pickFlag({{r, "daxel_landing_page_enabled"},
                                      {p, "daxel_landing_page_enabled"},
                                      {r, "landing_page_enabled"},
                                      {p, "landing_page_enabled"}},
                                     landingEnabled_);
    const bool newShowVersion = pickFlag({{r, "show_app_version"}, {p, "show_app_version"}}, showAppVersion_);
    const auto foundVersion = pickText({{p, "app_version"}, {r, "app_version"}, {r, "build_version"}, {r, "version"}});
    // Here too the order is the priority. A "primary" in the theme that does not parse keeps the
    // current colour, even if the root has a good "brand_color".
    const QColor newPrimary = pickColor({{t, "daxel_app_brand_color"},
                                         {r, "daxel_app_brand_color"},
                                         {t, "primary"},
                                         {t, "primary_color"},
                                         {r, "brand_color"},
                                         {r, "primary_color"}},
                                        primaryColor_);
    const QColor newSecondary = pickColor({{t, "secondary_color"}, {t, "secondary"}}, secondaryColor_);
    const QColor newAccent = pickColor({{t, "accent_color"}, {t, "accent"}}, accentColor_);
    const QColor newSplash = pickColor({{t, "splash_bg_color"}}, splashBg_);
    const QColor newAuthBg = pickColor({{t, "auth_bg_color"}}, authBg_);

    bool changedAny = false;
    if (newName)
        assign(name_, *newName, changedAny);
    // Logo, favicon and banner are assigned even when nothing was found, so an answer without them
    // removes the current ones. The other texts are assigned only when found, so an answer without
    // a name keeps the old name.
    assign(logoUrl_, newLogo, changedAny);
    assign(faviconUrl_, newFavicon, changedAny);
    if (newTagline)
        assign(tagline_, *newTagline, changedAny);
    if (newHeadline)
        assign(headline_, *newHeadline, changedAny);
    if (newDescription)
        assign(description_, *newDescription, changedAny);
    if (newPhone)
        assign(supportPhone_, *newPhone, changedAny);
    if (newEmail)
        assign(supportEmail_, *newEmail, changedAny);
    assign(authBannerUrl_, newBanner, changedAny);
    assign(showAuthBanner_, newShowBanner, changedAny);
    assign(landingEnabled_, newLanding, changedAny);
    assign(showAppVersion_, newShowVersion, changedAny);
    // Reads the flag assigned just above, so the new setting applies at once: hiding the version
    // clears the text, whatever version the answer carries.
    if (!showAppVersion_)
        assign(appVersion_, QString(), changedAny);
    else if (foundVersion)
        assign(appVersion_, *foundVersion, changedAny);
    assign(headerInline_, newHeaderInline, changedAny);
    assign(showTagline_, newShowTagline, changedAny);
    assignColor(primaryColor_, newPrimary, changedAny);
    assignColor(secondaryColor_, newSecondary, changedAny);
    assignColor(accentColor_, newAccent, changedAny);
    assignColor(splashBg_, newSplash, changedAny);
    assignColor(authBg_, newAuthBg, changedAny);

    // An answer that matches the current values ends here, so it neither signals nor writes to the
    // preferences.
    if (!changedAny)
        return false;
    Q_EMIT changed();
    store();
    return true;
}

// Signals and writes without comparing, so setting the same colour again repeats both. Only the
// colour's own key is written, not the full set as in store(). A later merge() can replace the
// colour when the answer carries one.
void PlatformBrandingProvider::updateBrandColor(const QColor& colour)
{
    primaryColor_ = colour;
    Q_EMIT changed();
    writeColor("primary_color", colour);
}

// Seeds the theme once directly, because a changed signal sent before this call would have been
// missed. Each call adds another connection, so one call per theme is enough.
void PlatformBrandingProvider::seedTheme(ThemeProvider& theme)
{
    theme.applyPlatformSeed(primaryColor_);
    QPointer<ThemeProvider> target(&theme);
    // The theme is the context object, so Qt drops the connection when either side is destroyed.
    // The signal does not say what changed, so the seed is applied again after a change of text or
    // flag too.
    connect(this, &PlatformBrandingProvider::changed, &theme, [this, target] {
        if (target)
            target->applyPlatformSeed(primaryColor_);
    });
}

bool PlatformBrandingProvider::writeText(const char* suffix, const QString& value)
{
    return preferences_.writeText(key(suffix), value, "writeText");
}

// Writes the exact words that load() compares against; any other spelling would stop its reading
// of the flags.
bool PlatformBrandingProvider::writeFlag(const char* suffix, bool value)
{
    return preferences_.writeText(key(suffix), value ? QStringLiteral("true") : QStringLiteral("false"), "writeText");
}

bool PlatformBrandingProvider::writeColor(const char* suffix, const QColor& value)
{
    return preferences_.writeText(key(suffix), toHexColor(value), "writeText");
}

// Removes the key when there is no value, so a logo the server has withdrawn does not come back
// from the preferences at the next load().
bool PlatformBrandingProvider::writeOrRemove(const char* suffix, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        return writeText(suffix, *value);
    return preferences_.remove(key(suffix), "remove");
}

// The && chain runs from left to right and stops at the first failure. If "secondary_color" cannot
// be written, the four texts, two flags and the primary colour before it have been handled, and
// every later key keeps its earlier entry. A new field needs an entry here and one in load() to
// survive a restart.
void PlatformBrandingProvider::store()
{
    // Each write on its own rewrites and syncs the whole preferences file: twenty of them held the window
    // still for tens of milliseconds when the server's branding arrived, just as the sign-in page first shows.
    const AppPreferences::WritesTogether together(preferences_);
    // A failed write ends the storing; what was written stays, and the next start's refresh tries again.
    const bool ok = writeText("name", name_) && writeText("tagline", tagline_) && writeText("headline", headline_) &&
                    writeText("description", description_) && writeFlag("header_inline", headerInline_) &&
                    writeFlag("show_tagline", showTagline_) && writeColor("primary_color", primaryColor_) &&
                    writeColor("secondary_color", secondaryColor_) && writeColor("accent_color", accentColor_) &&
                    writeColor("splash_bg", splashBg_) && writeColor("auth_bg", authBg_) &&
                    writeText("support_phone", supportPhone_) && writeText("support_email", supportEmail_) &&
                    writeFlag("show_auth_banner", showAuthBanner_) && writeFlag("landing_enabled", landingEnabled_) &&
                    writeFlag("show_app_version", showAppVersion_) && writeText("app_version", appVersion_) &&
                    writeOrRemove("logo_url", logoUrl_) && writeOrRemove("favicon_url", faviconUrl_) &&
                    writeOrRemove("auth_banner_url", authBannerUrl_);
    Q_UNUSED(ok);
}

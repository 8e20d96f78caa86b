/*
 * Holds the server's start-up configuration (company, modules, menu, theme, labels and more) in
 * memory and mirrors it in the preferences. hydrate loads the stored copy, drops it if the client
 * belongs to another company, and calls refresh when forced or when no menu sections are held.
 * refresh fetches the payload and applyPayload replaces it part by part, so a part that is missing
 * from the answer or cannot be parsed keeps its earlier value. Screens read through the queries
 * near the end, several of which have built-in fallbacks, and changed() tells them to read again.
 */
#include "core/config/BootstrapCache.h"

#include "core/api/ApiClient.h"
#include "core/config/ThemeProvider.h"
#include "core/models/SduiJson.h"
#include "core/services/DynamicStringService.h"
#include "core/storage/AppPreferences.h"
#include "l10n/AppLocale.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>

#include <exception>
#include <stdexcept>

const QString BootstrapCache::refreshFailedMessage =
    QStringLiteral("Navigation could not be loaded. Check your connection and retry.");
const QString BootstrapCache::noValidSectionsMessage =
    QStringLiteral("The server returned no valid navigation sections. Please retry.");
const QString BootstrapCache::noCachedNavigationMessage = QStringLiteral("No cached navigation is available.");
const QString BootstrapCache::unreadableCachedNavigationMessage =
    QStringLiteral("The cached navigation could not be read.");

namespace {

// The keys forgetParts removes. A newly stored part has to be added here, or its text would
// outlive a change of company. companyKey is left out because adoptCompany overwrites it itself.
const char* const kAllKeys[] = {
    BootstrapCache::tenantKey,          BootstrapCache::tenantProfileKey,
    BootstrapCache::modulesKey,         BootstrapCache::menuKey,
    BootstrapCache::navigationLabelsKey, BootstrapCache::formFieldCustomizationsKey,
    BootstrapCache::uiSchemaKey,        BootstrapCache::navKey,
    BootstrapCache::bottomNavKey,       BootstrapCache::configKey,
    BootstrapCache::localizationKey,    BootstrapCache::themeKey,
    BootstrapCache::loyaltySettingsKey,
};

void log(const QString& line) { qDebug().noquote() << line; }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

void logParsingFailure(const QString& label, const QString& error)
{
    log(QStringLiteral("Bootstrap parsing failed for %1: %2").arg(label, error));
}

// Runs one part; a failure is logged under the part's label and the caller goes on with the next part.
template <typename F>
bool guarded(const QString& label, F&& step)
{
    try {
        step();
        // Means only that nothing was thrown: a step that found no value or returned early also
        // ends here. readStoredParts relies on that for the menu.
        return true;
    } catch (const std::exception& e) {
        logParsingFailure(label, errorText(e));
    } catch (...) {
        logParsingFailure(label, QStringLiteral("unknown error"));
    }
    return false;
}

// A navigation override sent as a bare list is the tree and the sections at once.
json::Value navFromList(const json::Array& list)
{
    return json::Object{{"tree", list}, {"sections", list}};
}

// Keys and values as texts. A null value gives the empty text, which every reader treats as "no label".
QMap<QString, QString> textMap(const json::Object& object)
{
    QMap<QString, QString> out;
    for (const auto& kv : object)
        out.insert(json::toQString(kv.key()), kv.value().is_null() ? QString() : json::textForm(kv.value()));
    return out;
}

// The way back from textMap, for storing labels. QMap runs through its keys in sorted order, so
// equal labels give equal text on disk.
json::Object textObject(const QMap<QString, QString>& map)
{
    json::Object out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out[json::toJsonString(it.key())] = json::str(it.value());
    return out;
}

// An empty optional stands for a key that json::find does not report. A value it does report is
// returned as text even when that text is empty, and callers with several sources then stop at it.
std::optional<QString> textOfKey(const json::Object& object, std::string_view key)
{
    const json::Value* v = json::find(object, key);
    return v ? std::optional<QString>(json::textForm(*v)) : std::nullopt;
}

// With no current ThemeProvider this does nothing; the colours still stay in theme_.
void syncTheme(const BootstrapTheme& theme)
{
    if (ThemeProvider* provider = ThemeProvider::current())
        provider->syncFromBootstrap(theme.primaryColorValue(), theme.accentColorValue(), theme.drawerBgValue());
}

// The component is set to the same text as the key. A null endpoint leaves targetEndpoint at its
// default. The texts are read as Latin-1, so they must not hold characters beyond it.
SduiNavItemSchema builtInItem(const char* key, const char* title, const char* icon, const char* permission,
                              const char* endpoint)
{
    SduiNavItemSchema item;
    item.key = QString::fromLatin1(key);
    item.title = QString::fromLatin1(title);
    item.icon = QString::fromLatin1(icon);
    item.component = item.key;
    item.permission = QString::fromLatin1(permission);
    if (endpoint)
        item.targetEndpoint = QString::fromLatin1(endpoint);
    return item;
}

SduiNavSectionSchema builtInSection(const char* key, const char* title, const char* colour,
                                    std::vector<SduiNavItemSchema> items)
{
    SduiNavSectionSchema section;
    section.key = QString::fromLatin1(key);
    section.title = QString::fromLatin1(title);
    section.color = QString::fromLatin1(colour);
    section.items = std::move(items);
    return section;
}

} // namespace

// ---- life ----------------------------------------------------------------------------------------------

BootstrapCache::BootstrapCache() = default;

// Keeps the address only, so the preferences passed in must outlive the cache.
BootstrapCache::BootstrapCache(AppPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(&preferences)
{
}

BootstrapCache::~BootstrapCache() = default;

// Created on first use and never deleted, so it can still be reached while other static objects
// are being destroyed at exit; its destructor does not run.
BootstrapCache& BootstrapCache::instance()
{
    static BootstrapCache* cache = new BootstrapCache();
    return *cache;
}

// Preferences given to the constructor win. Otherwise the cache makes and owns its own on first
// use, so merely constructing it opens nothing.
AppPreferences& BootstrapCache::preferences()
{
    if (preferences_)
        return *preferences_;
    if (!ownPreferences_)
        ownPreferences_ = std::make_unique<AppPreferences>();
    return *ownPreferences_;
}

// Throws when the write is refused. Inside guarded that costs one log line. applyPayload also
// calls it outside guarded, for example for modules, menu and config; from there the exception
// skips the parts that follow and ends in refresh's catch.
void BootstrapCache::store(const char* key, const json::Value& value)
{
    if (!preferences().writeText(QString::fromLatin1(key), json::writeString(value), "BootstrapCache.store"))
        throw std::runtime_error(std::string("the preferences refused ") + key);
}

// Compares exactly, case included, and returns the first match. The pointer leads into modules_,
// so it must not be kept past the next refresh, disk load or change of company.
const ModuleSchema* BootstrapCache::module(const QString& id) const
{
    for (const auto& [key, module] : modules_) {
        if (key == id)
            return &module;
    }
    return nullptr;
}

// ---- the company the parts belong to -------------------------------------------------------------------

void BootstrapCache::adoptCompany(const std::optional<QString>& companyId)
{
    // A missing or empty id says nothing about who owns the parts, so they stay. The same id
    // returns before anything is erased or announced.
    if (!companyId || companyId->isEmpty() || companyId == companyId_)
        return;
    // Parts whose company is unknown cannot be shown to anyone with certainty; they go too.
    if (companyId_)
        log(QStringLiteral("Bootstrap: dropping the stored configuration of company %1 for company %2")
                .arg(*companyId_, *companyId));
    // The parts go before the new id is recorded. The other way round, a stop in between would
    // leave the old company's parts on disk under the new company's id.
    forgetParts();
    companyId_ = companyId;
    preferences().writeText(QString::fromLatin1(companyKey), *companyId, "BootstrapCache.adoptCompany");
    Q_EMIT changed();
}

// Clears memory and disk together; with memory alone, the next start would load the parts again.
// companyId_ and diskLoaded_ are left as they are, so the cache does not go back to the disk.
void BootstrapCache::forgetParts()
{
    tenant_.reset();
    modules_.clear();
    sections_.clear();
    navigationLabels_.clear();
    formFieldCustomizations_ = {};
    uiSchema_ = {};
    nav_ = {};
    bottomNav_.reset();
    config_ = {};
    localization_ = {};
    theme_ = {};
    loyaltySettings_ = {};
    navigationError_.reset();
    AppPreferences& prefs = preferences();
    for (const char* key : kAllKeys)
        prefs.remove(QString::fromLatin1(key), "BootstrapCache.forgetParts");
}

// ---- disk ----------------------------------------------------------------------------------------------

QCoro::Task<void> BootstrapCache::loadFromDisk()
{
    // The disk is read once per cache. Later calls return here, so newer values received from the
    // server are not overwritten by stored ones.
    if (diskLoaded_)
        co_return;
    if (pendingDiskLoad_) {
        // A listener of the load itself asked again: wait for the same load to end.
        co_await qCoro(this, &BootstrapCache::diskLoadFinished);
        co_return;
    }
    // Set before reading, because the theme step of readStoredParts calls into ThemeProvider and a
    // reaction to that can lead back into this method.
    pendingDiskLoad_ = true;
    readStoredParts();
    // Both flags are final before the signals go out: a listener that calls loadFromDisk again
    // returns at once, and isNavigationLoading no longer counts the disk as pending.
    pendingDiskLoad_ = false;
    diskLoaded_ = true;
    Q_EMIT diskLoadFinished();
    Q_EMIT changed();
}

// Each part has its own guard, so one damaged text costs that part alone. A missing text or the
// wrong kind of JSON leaves the member as it was. The outer try is for what lies outside the
// guards, such as opening the preferences or reading the company id.
void BootstrapCache::readStoredParts()
{
    try {
        AppPreferences& prefs = preferences();
        // Nothing stored gives nullopt; whatever is thrown while parsing is left to the guard
        // around the caller.
        auto stored = [&prefs](const char* key) -> std::optional<json::Value> {
            const std::optional<QString> text = prefs.readText(QString::fromLatin1(key), "BootstrapCache.loadFromDisk");
            if (!text)
                return std::nullopt;
            return json::parse(*text);
        };

        guarded(QStringLiteral("cached nav configuration"), [&] {
            if (auto v = stored(navKey)) {
                if (v->is_object())
                    nav_ = NavConfig::fromJson(*v);
                else if (v->is_array())
                    nav_ = NavConfig::fromJson(navFromList(v->get_array()));
            }
        });
        guarded(QStringLiteral("cached app configuration"), [&] {
            if (auto v = stored(configKey); v && v->is_object())
                config_ = v->get_object();
        });
        // Failures here are swallowed without a log line, and localization_ keeps its value.
        try {
            if (auto v = stored(localizationKey); v && v->is_object())
                localization_ = v->get_object();
        } catch (...) {
        }
        guarded(QStringLiteral("cached tenant"), [&] {
            // applyPayload writes the same JSON under both keys. The second is asked only when the
            // first holds nothing, not when the first cannot be parsed.
            std::optional<json::Value> v = stored(tenantKey);
            if (!v)
                v = stored(tenantProfileKey);
            if (v && v->is_object())
                tenant_ = TenantSchema::fromJson(*v);
        });
        guarded(QStringLiteral("cached modules"), [&] {
            if (auto v = stored(modulesKey); v && v->is_object()) {
                Modules read = parseModules(v->get_object(), "disk cache");
                // If no module could be read, the modules already held stay in place.
                if (!read.empty())
                    modules_ = std::move(read);
            }
        });
        // Three endings are told apart: no stored menu leaves navigationError_ untouched, a stored
        // menu without a usable section sets the "no cached navigation" message, and an exception
        // makes menuRead false and sets the "could not be read" one.
        const bool menuRead = guarded(QStringLiteral("cached menu_structure"), [&] {
            if (auto v = stored(menuKey)) {
                std::vector<SduiNavSectionSchema> read = parseMenuStructure(*v, "disk cache");
                if (read.empty()) {
                    navigationError_ = noCachedNavigationMessage;
                } else {
                    sections_ = std::move(read);
                    navigationError_.reset();
                }
            }
        });
        if (!menuRead)
            navigationError_ = unreadableCachedNavigationMessage;
        guarded(QStringLiteral("cached UI schema"), [&] {
            if (auto v = stored(uiSchemaKey); v && v->is_object())
                uiSchema_ = SduiUiSchema::fromJson(*v);
        });
        guarded(QStringLiteral("cached theme"), [&] {
            if (auto v = stored(themeKey); v && v->is_object()) {
                // Assigned before syncTheme, so code that reacts to the provider and asks this
                // cache already finds the new theme.
                theme_ = BootstrapTheme::fromJson(*v);
                syncTheme(theme_);
            }
        });
        guarded(QStringLiteral("cached navigation labels"), [&] {
            if (auto v = stored(navigationLabelsKey); v && v->is_object())
                navigationLabels_ = textMap(v->get_object());
        });
        guarded(QStringLiteral("cached form field customizations"), [&] {
            if (auto v = stored(formFieldCustomizationsKey); v && v->is_object())
                formFieldCustomizations_ = v->get_object();
        });
        guarded(QStringLiteral("cached bottom_nav"), [&] {
            if (auto v = stored(bottomNavKey); v && v->is_object())
                bottomNav_ = BottomNavConfig::fromJson(*v);
        });
        guarded(QStringLiteral("cached loyalty_settings"), [&] {
            if (auto v = stored(loyaltySettingsKey); v && v->is_object())
                loyaltySettings_ = LoyaltySettings::fromJson(*v);
        });
        companyId_ = prefs.readText(QString::fromLatin1(companyKey), "BootstrapCache.loadFromDisk");
    } catch (const std::exception& e) {
        logParsingFailure(QStringLiteral("bootstrap disk cache"), errorText(e));
    } catch (...) {
        logParsingFailure(QStringLiteral("bootstrap disk cache"), QStringLiteral("unknown error"));
    }
}

// ---- parsing helpers -----------------------------------------------------------------------------------

std::vector<SduiNavSectionSchema> BootstrapCache::parseMenuStructure(const json::Value& raw, const char* source)
{
    const QString from = QString::fromLatin1(source);
    // Declared out here because list may still point at it after the block that fills it has
    // ended.
    json::Value values;
    const json::Value* list = &raw;
    if (const json::Object* o = raw.if_object()) {
        // Accepts a list, an object holding the list under one of these names, or a plain map of
        // sections. In the last case the values are taken in the object's order and their keys
        // dropped: {"a": A, "b": B} is read as [A, B].
        list = json::find(*o, {"sections", "navigation", "nav_v2", "menu_structure"});
        if (!list) {
            json::Array all;
            for (const auto& kv : *o)
                all.push_back(kv.value());
            values = std::move(all);
            list = &values;
        }
    }
    if (!list->is_array()) {
        log(QStringLiteral("Bootstrap %1: menu_structure must be an iterable, got %2.")
                .arg(from, QString::fromLatin1(SduiJson::kindName(*list))));
        return {};
    }

    std::vector<SduiNavSectionSchema> sections;
    int index = 0;
    for (const json::Value& element : list->get_array()) {
        // Counted before any element is skipped, so the logged index is the position in the
        // server's list. If the second of three elements is not an object, it is logged as 1 and
        // the third is still 2.
        const int i = index++;
        if (!element.is_object()) {
            log(QStringLiteral("Bootstrap %1: ignoring non-object section at index %2.").arg(from).arg(i));
            continue;
        }
        // Guarded one by one, so a section that throws is left out and the rest of the menu
        // survives.
        guarded(QStringLiteral("nav_v2 schema"), [&] {
            SduiNavSectionSchema section = SduiNavSectionSchema::fromJson(element);
            // A section needs a key and at least one item. The return below leaves only the
            // lambda; the loop goes on with the next section.
            if (section.key.isEmpty() || section.items.empty()) {
                const QString key = section.key.isEmpty() ? QStringLiteral("missing key") : section.key;
                log(QStringLiteral("Bootstrap %1: ignoring empty section at index %2 (%3).").arg(from).arg(i).arg(key));
                return;
            }
            sections.push_back(std::move(section));
        });
    }
    return sections;
}

// Keeps the object's order. Modules that are not objects or fail to parse are logged and left out,
// so the result may be shorter than the input or empty.
BootstrapCache::Modules BootstrapCache::parseModules(const json::Object& object, const char* source)
{
    const QString from = QString::fromLatin1(source);
    Modules modules;
    for (const auto& kv : object) {
        const QString key = json::toQString(kv.key());
        if (!kv.value().is_object()) {
            log(QStringLiteral("Bootstrap %1: ignoring non-object module %2.").arg(from, key));
            continue;
        }
        guarded(QStringLiteral("%1 module %2").arg(from, key),
                [&] { modules.emplace_back(key, ModuleSchema::fromJson(kv.value())); });
    }
    return modules;
}

// ---- refresh -------------------------------------------------------------------------------------------

QCoro::Task<void> BootstrapCache::refresh(QString locale, ApiClient& client)
{
    // The task can be suspended while the cache is destroyed. The pointer then turns null and is
    // tested after each wait, also in the catch blocks, before a member is touched. The client is
    // held by reference and has to outlive the task; the locale is a copy kept in the coroutine.
    QPointer<BootstrapCache> self(this);
    co_await loadFromDisk();
    if (!self)
        co_return;
    // Noted before the request goes out, to be compared with the client's company when the answer
    // arrives. Started for company 7 and finished while the client stands at 9, the answer is
    // dropped.
    const std::optional<QString> company = client.companyId;
    // Has to follow loadFromDisk. Before it, companyId_ is not read yet, and the load would
    // afterwards bring in parts that this check had not seen.
    adoptCompany(company);
    // A counter and not a flag, because refreshes can overlap: when the first of two ends it goes
    // from 2 to 1 and navigation still counts as loading.
    ++refreshesInFlight_;
    Q_EMIT changed();

    try {
        ApiClient::Query query{{QStringLiteral("locale"), locale}};
        const json::Object answer = co_await client.get(QStringLiteral("/app/bootstrap"), std::move(query));
        if (!self)
            co_return;
        if (company && client.companyId != company) {
            // Another company signed in while this answer travelled: it must not become theirs.
            log(QStringLiteral("Bootstrap refresh dropped: the answer belongs to company %1").arg(*company));
        } else {
            // Kept in a local because payload may point into it and must stay valid until
            // applyPayload returns. If unwrapData does not lead to an object, the answer itself is
            // taken as the payload.
            const json::Value whole(answer);
            const json::Object* payload = json::asObject(json::unwrapData(whole));
            applyPayload(payload ? *payload : answer, locale);
        }
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        // The message is set only when there is no menu to show. With sections already held, a
        // failed refresh is logged and the user keeps the earlier menu.
        if (sections_.empty())
            navigationError_ = refreshFailedMessage;
        log(QStringLiteral("Bootstrap refresh failed: %1").arg(errorText(e)));
    } catch (...) {
        if (!self)
            co_return;
        if (sections_.empty())
            navigationError_ = refreshFailedMessage;
        log(QStringLiteral("Bootstrap refresh failed: unknown error"));
    }
    // Success, a dropped answer and a failure all come through here while the cache lives, so each
    // increment above is matched by one decrement.
    --refreshesInFlight_;
    Q_EMIT changed();
}

void BootstrapCache::applyPayload(const json::Object& payload, const QString& locale)
{
    AppPreferences::WritesTogether together(preferences());
    // Labels, form fields and loyalty settings may sit inside the tenant instead of at the top.
    // Parts 10, 11 and 13 look in the payload first and use this object only if nothing is found
    // there.
    const json::Value* tenantHolder = payload.if_contains("tenant");
    const json::Object* tenantObject = tenantHolder ? tenantHolder->if_object() : nullptr;

    // 1. tenant profile
    guarded(QStringLiteral("server tenant"), [&] {
        if (const json::Value* v = json::find(payload, {"tenant", "company"}); v && v->is_object()) {
            TenantSchema tenant = TenantSchema::fromJson(*v);
            // The written form is made before the move, since tenant must not be read after it. If
            // this step throws, memory and disk both keep the old tenant. Memory is then set
            // before the disk, so a refused write still leaves the new value for the running
            // session. Parts 4, 6 and 12 follow the same order.
            const json::Value written = tenant.toJson();
            tenant_ = std::move(tenant);
            store(tenantKey, written);
            store(tenantProfileKey, written);
        }
    });

    // 2. modules (each module is guarded on its own)
    if (const json::Value* v = json::find(payload, "modules"); v && v->is_object()) {
        Modules read = parseModules(v->get_object(), "server bootstrap");
        // A usable answer replaces the whole set, so a module the server no longer sends
        // disappears. An empty result changes nothing. What is stored comes from the parsed
        // modules, without those that were rejected.
        if (!read.empty()) {
            json::Object written;
            for (const auto& [key, module] : read)
                written[json::toJsonString(key)] = module.toJson();
            modules_ = std::move(read);
            store(modulesKey, written);
        }
    }

    // 3. menu (each section is guarded on its own)
    {
        const json::Value* raw = json::find(payload, {"menu_structure", "navigation", "nav_v2", "sections"});
        QString shape = QStringLiteral("null");
        if (raw && raw->is_array())
            shape = QStringLiteral("%1 sections").arg(raw->get_array().size());
        else if (raw)
            shape = QString::fromLatin1(SduiJson::kindName(*raw));
        log(QStringLiteral("Bootstrap raw menu payload: ") + shape);
        // A payload without a menu is passed on as JSON null, which parseMenuStructure logs and
        // answers with an empty list.
        std::vector<SduiNavSectionSchema> read = parseMenuStructure(raw ? *raw : json::Value(), "server bootstrap");
        if (!read.empty()) {
            json::Array written;
            for (const SduiNavSectionSchema& section : read)
                written.push_back(section.toJson());
            sections_ = std::move(read);
            navigationError_.reset();
            store(menuKey, written);
        } else if (sections_.empty()) {
            // Set only when there is no earlier menu to fall back on; otherwise the held sections
            // stay and no error appears.
            navigationError_ = noValidSectionsMessage;
        }
    }

    // 4. UI settings
    guarded(QStringLiteral("server UI schema"), [&] {
        if (const json::Value* v = json::find(payload, "ui_schema"); v && v->is_object()) {
            SduiUiSchema schema = SduiUiSchema::fromJson(*v);
            const json::Value written = schema.toJson();
            uiSchema_ = std::move(schema);
            store(uiSchemaKey, written);
        }
    });

    // 5. server texts of the requested language
    if (const json::Value* v = json::find(payload, "translations"); v && v->is_object() && !v->get_object().empty()) {
        // The texts go to DynamicStringService under the locale that was asked for. This cache
        // keeps no copy and has no key for them. A null becomes an empty text.
        json::Object strings;
        for (const auto& kv : v->get_object())
            strings[kv.key()] = json::str(kv.value().is_null() ? QString() : json::textForm(kv.value()));
        std::optional<QString> version = textOfKey(payload, "translations_version");
        DynamicStringService::instance().applyFetched(locale, strings, version);
    }

    // 6. the tenant's menu overrides
    guarded(QStringLiteral("nav_v2 schema"), [&] {
        // nav_v2 is also among the names part 3 accepts for the menu, so one value in the payload
        // can feed both sections_ and nav_.
        const json::Value* v = json::find(payload, {"nav", "nav_v2"});
        if (!v || !(v->is_object() || v->is_array()))
            return;
        NavConfig nav = v->is_object() ? NavConfig::fromJson(*v) : NavConfig::fromJson(navFromList(v->get_array()));
        const json::Value written = nav.toJson();
        nav_ = std::move(nav);
        store(navKey, written);
    });

    // 7. free-form configuration
    if (const json::Value* v = json::find(payload, "config"); v && v->is_object()) {
        // Replaced as a whole and not merged: a key missing from the new config is gone, and
        // queries such as activeMode or logoUrl move on to their next source.
        config_ = v->get_object();
        store(configKey, config_);
    }

    // 8. localisation values
    if (const json::Value* v = json::find(payload, {"localization", "system_info"}); v && v->is_object()) {
        localization_ = v->get_object();
        store(localizationKey, localization_);
    }

    // 9. drawer and brand colours
    guarded(QStringLiteral("server theme"), [&] {
        // applyThemeJson emits changed() itself, so listeners can run at this point while parts 10
        // to 13 still hold old values. refresh emits it again once it is done.
        if (const json::Value* v = json::find(payload, "theme"); v && v->is_object())
            applyThemeJson(v->get_object(), &preferences());
    });

    // 10. navigation labels
    {
        const json::Value* v = json::find(payload, "navigation_labels");
        if (!v && tenantObject)
            v = json::find(*tenantObject, "navigation_labels");
        if (v && v->is_object()) {
            // Stored from the converted map and not from the raw value, so the disk copy reads
            // back as the same texts.
            navigationLabels_ = textMap(v->get_object());
            store(navigationLabelsKey, textObject(navigationLabels_));
        }
    }

    // 11. form-field customisations
    {
        const json::Value* v = json::find(payload, "form_field_customizations");
        if (!v && tenantObject)
            v = json::find(*tenantObject, "form_field_customizations");
        if (v && v->is_object()) {
            formFieldCustomizations_ = v->get_object();
            store(formFieldCustomizationsKey, formFieldCustomizations_);
        }
    }

    // 12. bottom bar
    guarded(QStringLiteral("server bottom_nav"), [&] {
        const json::Value* v = json::find(payload, {"bottom_nav_config", "bottom_nav_schema", "bottom_navigation"});
        if (v && v->is_object()) {
            BottomNavConfig bottom = BottomNavConfig::fromJson(*v);
            const json::Value written = bottom.toJson();
            bottomNav_ = std::move(bottom);
            store(bottomNavKey, written);
        }
    });

    // 13. loyalty settings
    guarded(QStringLiteral("server loyalty_settings"), [&] {
        const json::Value* v = json::find(payload, "loyalty_settings");
        if (!v && tenantObject)
            v = json::find(*tenantObject, "loyalty_settings");
        // Third and last place: the payload and the tenant come first, then the config object
        // inside the payload.
        if (!v) {
            if (const json::Value* c = payload.if_contains("config"); c && c->is_object())
                v = json::find(c->get_object(), "loyalty_settings");
        }
        if (v && v->is_object()) {
            LoyaltySettings settings = LoyaltySettings::fromJson(*v);
            loyaltySettings_ = settings;
            store(loyaltySettingsKey, settings.toJson());
        }
    });
}

// ---- hydration -----------------------------------------------------------------------------------------

QCoro::Task<QString> BootstrapCache::savedLanguage()
{
    // A saved text that AppLocale cannot parse gives English. Otherwise only its language() is
    // passed on as the locale of the request.
    const QString saved = co_await preferences().readLocale();
    const std::optional<AppLocale> locale = AppLocale::parse(saved);
    co_return locale ? locale->language() : QStringLiteral("en");
}

QCoro::Task<void> BootstrapCache::hydrate(ApiClient& client, bool force)
{
    QPointer<BootstrapCache> self(this);
    co_await loadFromDisk();
    if (!self)
        co_return;
    // This may empty sections_, in which case the test below finds no menu and fetches one even
    // without force.
    adoptCompany(client.companyId);
    if (!force && !sections_.empty())
        co_return;

    // Covers the time in which the saved language is read, before refresh raises its own counter.
    // Without it isNavigationLoading could be false in between, and the built-in menu would show
    // up briefly.
    isHydrating_ = true;
    Q_EMIT changed();
    try {
        // In the language the user reads, so the menu titles and server texts arrive in it.
        const QString language = co_await savedLanguage();
        if (self)
            co_await refresh(language, client);
    } catch (...) {
        // The refresh reports its own failures.
    }
    if (!self)
        co_return;
    isHydrating_ = false;
    Q_EMIT changed();
}

// ---- replacements from elsewhere -----------------------------------------------------------------------

void BootstrapCache::applyThemeJson(const json::Object& theme, AppPreferences* preferences)
{
    // The order is memory, disk, theme provider, signal. A refused write throws, and then neither
    // syncTheme nor changed() runs; applyPayload calls this inside a guard, and other callers have
    // to expect the exception.
    theme_ = BootstrapTheme::fromJson(theme);
    // Written with this-> because the parameter hides the method of the same name.
    AppPreferences& prefs = preferences ? *preferences : this->preferences();
    if (!prefs.writeText(QString::fromLatin1(themeKey), json::writeString(theme_.toJson()), "BootstrapCache.applyThemeJson"))
        throw std::runtime_error(std::string("the preferences refused ") + themeKey);
    syncTheme(theme_);
    Q_EMIT changed();
}

// Replaces the overrides in memory and on disk. store throws on a refused write, and changed() is
// then not sent.
void BootstrapCache::applyNav(const NavConfig& nav)
{
    nav_ = nav;
    store(navKey, nav_.toJson());
    Q_EMIT changed();
}

// ---- queries -------------------------------------------------------------------------------------------

namespace {

// "general" in any letter case counts as no mode at all. The text must be trimmed already, as a
// single space would pass for a mode.
bool usableMode(const QString& trimmed)
{
    return !trimmed.isEmpty() && trimmed.compare(QLatin1String("general"), Qt::CaseInsensitive) != 0;
}

} // namespace

// Asks the tenant's mode, then pos_mode of the config, then the tenant's business type, and ends
// at "retail". With the mode "General" and pos_mode " cafe " the result is "cafe"; without
// pos_mode, a business type "Grocery" gives "grocery". Only the business type is put in lower
// case, which matters because module() compares the case.
QString BootstrapCache::activeMode() const
{
    if (tenant_) {
        const QString mode = tenant_->activeMode.trimmed();
        if (usableMode(mode))
            return mode;
    }
    if (auto posMode = textOfKey(config_, "pos_mode")) {
        const QString mode = posMode->trimmed();
        if (usableMode(mode))
            return mode;
    }
    if (tenant_) {
        const QString type = tenant_->businessType.trimmed();
        if (usableMode(type))
            return type.toLower();
    }
    return QStringLiteral("retail");
}

// Returns a copy, so the result stays valid when a refresh replaces modules_. A mode the server
// sent no module for gets the built-in one.
ModuleSchema BootstrapCache::activeModule() const
{
    const QString mode = activeMode();
    if (const ModuleSchema* found = module(mode))
        return *found;
    return builtInModule(mode);
}

ModuleSchema BootstrapCache::builtInModule(const QString& activeMode)
{
    ModuleSchema module;
    module.id = activeMode;
    // Any other mode is shown under its own id, so "salon" is titled "salon".
    module.title = (activeMode.isEmpty() || activeMode == u"retail") ? QStringLiteral("Retail") : activeMode;
    module.layoutType = QStringLiteral("standard_grid");
    return module;
}

// The built-in menu appears only when loading has ended without sections. While loading the result
// is empty, so that the built-in entries are not shown first and then swapped for the real ones.
std::vector<SduiNavSectionSchema> BootstrapCache::effectiveSections() const
{
    if (!sections_.empty())
        return sections_;
    if (isNavigationLoading())
        return {};
    return builtInSections();
}

// False as soon as sections are held, even during a refresh, so a visible menu stays. It is true
// before the disk has been read, also when nobody has asked for that yet, so one of the loading
// methods must run before this can settle.
bool BootstrapCache::isNavigationLoading() const
{
    if (!sections_.empty())
        return false;
    if (!diskLoaded_ || refreshesInFlight_ > 0)
        return true;
    return isHydrating_;
}

// The permission is given apart from the key and may differ from it: quotations asks for "quotes"
// and inventory for "products". The two items with a null endpoint carry no target of their own.
std::vector<SduiNavSectionSchema> BootstrapCache::builtInSections()
{
    std::vector<SduiNavSectionSchema> sections;
    sections.push_back(builtInSection(
        "cashier_sales", "Cashier & Sales", "#1d4ed8",
        {builtInItem("pos", "Point of Sale", "point_of_sale", "pos", "/tenant/views/pos"),
         builtInItem("sales", "Sales & Invoices", "receipt_long", "sales", "/tenant/views/sales"),
         builtInItem("quotations", "Quotations & Proposals", "description", "quotes", "/tenant/views/quotations"),
         builtInItem("consignments", "Consignments", "local_shipping", "consignments", "/consignments"),
         builtInItem("customers", "Customers & CRM", "people", "customers", "/customers")}));
    sections.push_back(builtInSection("products_inventory", "Products & Inventory", "#b45309",
                                      {builtInItem("inventory", "All Products", "inventory_2", "products", nullptr)}));
    sections.push_back(builtInSection("administration", "Administration & Settings", "#475569",
                                      {builtInItem("settings", "Store Settings", "settings", "settings", nullptr)}));
    return sections;
}

QString BootstrapCache::resolveNavigationLabel(const QString& key, const QString& fallback) const
{
    if (navigationLabels_.isEmpty())
        return fallback;
    QString underscored = key;
    underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
    QString dashed = key;
    dashed.replace(QLatin1Char('_'), QLatin1Char('-'));
    // The key is tried as written, then with underscores only, then with dashes only, because
    // labels may be filed in either spelling. For gift-card_list the second is gift_card_list and
    // the third gift-card-list.
    for (const QString& candidate : {key, underscored, dashed}) {
        // A missing key yields an empty text here, so missing and blank labels are both passed
        // over and the next spelling is tried.
        const QString label = navigationLabels_.value(candidate).trimmed();
        if (!label.isEmpty())
            return label;
    }
    return fallback;
}

// Matches the code or the id without regard to case. The first method in the schema's order wins
// and is returned as a copy.
std::optional<SduiPaymentMethodSchema> BootstrapCache::paymentMethodFor(const QString& name) const
{
    for (const SduiPaymentMethodSchema& method : uiSchema_.paymentMethods) {
        if (method.code.compare(name, Qt::CaseInsensitive) == 0 || method.id.compare(name, Qt::CaseInsensitive) == 0)
            return method;
    }
    return std::nullopt;
}

// The localisation values come before the config. A value found there is returned as sent, without
// adding a plus sign.
QString BootstrapCache::defaultDialCode() const
{
    if (auto code = textOfKey(localization_, "default_country_code"))
        return *code;
    if (auto code = textOfKey(config_, "default_country_code"))
        return *code;
    return QStringLiteral("+91");
}

// Both config keys go before the tenant's own logo; with neither key nor tenant there is no logo.
std::optional<QString> BootstrapCache::logoUrl() const
{
    if (auto url = textOfKey(config_, "logo_url"))
        return url;
    if (auto url = textOfKey(config_, "logo"))
        return url;
    return tenant_ ? tenant_->logoUrl : std::nullopt;
}

std::optional<QString> BootstrapCache::drawerCoverUrl() const
{
    return textOfKey(config_, "drawer_cover_url");
}

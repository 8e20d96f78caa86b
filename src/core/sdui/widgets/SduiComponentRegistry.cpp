/*
 * Maps names to screens through two hash tables of builders, one for keys and one for names that
 * only resolveRoute() consults. resolve() returns a builder to run later, while resolveRoute()
 * creates the screen at once; both try the registered names first and then derive a server route
 * from the text. The constructor fills in the fixed rows on the first call of instance(), and
 * further rows have to be added before the names they cover are looked up. Lookups use a trimmed
 * lower-case form, while titles keep the spelling they were given.
 */
#include "core/sdui/widgets/SduiComponentRegistry.h"

#include "core/config/BootstrapCache.h"
#include "core/sdui/widgets/DynamicModuleScreen.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/SduiGenericListScreen.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/ComingSoonScreen.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QPointer>
#include <QVariant>

namespace {

using Builder = SduiComponentRegistry::ScreenBuilder;

// The strings are copied into the builder, which can run any number of times and makes a new
// screen on each run.
Builder page(const char* route, const char* title)
{
    return [route = QString::fromUtf8(route), title = QString::fromUtf8(title)](QWidget*) -> QWidget* {
        return new DynamicSchemaPage({.route = route, .title = title});
    };
}

Builder list(const char* route, const char* title)
{
    return [route = QString::fromUtf8(route), title = QString::fromUtf8(title)](QWidget*) {
        return SduiComponentRegistry::genericListScreen(route, title);
    };
}

// Expects lower-case text and matches anywhere in it, so "/api/tenant/loyalty/views/settings"
// counts because of "loyalty".
bool namesListView(const QString& lower)
{
    return lower.contains(QLatin1String("loyalty")) || lower.contains(QLatin1String("wallets"))
        || lower.contains(QLatin1String("tiers"));
}

QString removeLeadingSlashes(const QString& text)
{
    return AppRouter::withoutLeadingSlashes(text);
}

// The server page of a name no key matched, with the arguments the opener relies on.
Builder serverPage(const QString& route, const QString& title, const QString& id)
{
    return [route, title, id](QWidget*) -> QWidget* {
        // Built inside the lambda because the move below empties it; each run of the builder needs
        // a fresh set.
        json::Object arguments{{"id", json::str(id)}, {"title", json::str(title)}, {"route", json::str(route)}};
        return new DynamicSchemaPage({.route = route, .title = title, .arguments = std::move(arguments)});
    };
}

} // namespace

// The fixed server pages and lists; the native screens are added by the application.
SduiComponentRegistry::SduiComponentRegistry()
{
    add({"lead_management", "leads", "/tenant/views/leads", "/api/tenant/views/leads"},
        page("/api/tenant/views/leads", "Lead Management"));
    add({"new_prescription_intake", "pharmacy_rx_create", "pharmacy-rx-create"},
        page("/api/tenant/views/pharmacy-rx-create", "New Prescription Intake"));
    add({"prescriptions_queue", "pharmacy_prescriptions", "pharmacy-prescriptions"},
        page("/api/tenant/views/pharmacy-prescriptions", "Prescriptions & Patient Queue"));
    add({"batch_inventory", "pharmacy_batches"},
        page("/api/tenant/views/pharmacy-batches", "Drug Batches & Expiry Tracker"));
    // The endpoint is listed with and without its leading "/" because lookups may strip a slash
    // but do not add one: "api/tenant/chat/views/staff-notifications" would not find the row of
    // the slashed form.
    add({"send_staff_notification", "chat_tenant_announcements", "staff_notifications", "chat_notifications",
         "/api/tenant/chat/views/staff-notifications", "api/tenant/chat/views/staff-notifications"},
        page("/api/tenant/chat/views/staff-notifications", "Send Staff Notification"));
    add({"/api/tenant/chat/forms/tenant-broadcast", "api/tenant/chat/forms/tenant-broadcast"},
        page("/api/tenant/chat/forms/tenant-broadcast", "Send Staff Notification"));
    // resolve() tests only endpoints, not keys, for list views. Without this row the key
    // "loyalty/views/wallets" would open a server page under "/api/tenant/views/" instead of the
    // list.
    add({"loyalty_wallets", "loyalty/views/wallets", "/api/tenant/loyalty/views/wallets",
         "api/tenant/loyalty/views/wallets"},
        list("/api/tenant/loyalty/views/wallets", "Customer Balances & Top-up"));
    add({"loyalty_tiers", "loyalty/views/tiers", "/api/tenant/loyalty/views/tiers", "api/tenant/loyalty/views/tiers"},
        list("/api/tenant/loyalty/views/tiers", "VIP Membership Tiers"));
    add({"loyalty_settings", "loyalty/views/settings", "/api/tenant/loyalty/views/settings",
         "api/tenant/loyalty/views/settings"},
        list("/api/tenant/loyalty/views/settings", "Points Earning Rules"));
    add({"settings_coupons", "settings-coupons", "coupons"},
        page("/api/tenant/views/settings-coupons", "Coupons & Discounts"));
    add({"settings_faqs", "settings-faqs", "faqs"}, page("/api/tenant/views/settings-faqs", "Store FAQs & Help Center"));
    add({"settings_notifications", "settings-notifications", "verification_notifications"},
        page("/api/tenant/views/settings-notifications", "Verification & Notifications"));
    add({"settings_integrations", "integrations"},
        page("/api/tenant/views/settings-integrations", "API & Integrations"));
    add({"storefront_menus", "storefront-menus", "settings_storefront_menus", "settings-storefront-menus",
         "nav_storefront_menus", "/settings/storefront/menus", "/api/tenant/views/settings-storefront-menus"},
        page("/api/tenant/views/settings-storefront-menus", "Store Menus & CMS Pages"));
    // No route and no title: the page host fetches nothing.
    add({"dynamic_page"}, [](QWidget*) -> QWidget* { return new DynamicSchemaPage(DynamicSchemaPage::Inputs{}); });
}

// Created on first use, so the constructor's rows are in the table before a caller can add its
// own.
SduiComponentRegistry& SduiComponentRegistry::instance()
{
    static SduiComponentRegistry registry;
    return registry;
}

void SduiComponentRegistry::add(std::initializer_list<const char*> keys, const ScreenBuilder& builder)
{
    for (const char* key : keys) {
        const QString normalised = QString::fromUtf8(key).trimmed().toLower();
        // A repeated key stops a build with assertions enabled; without them, the insert below
        // replaces the earlier builder.
        Q_ASSERT_X(!builders_.contains(normalised), "SduiComponentRegistry", key);
        builders_.insert(normalised, builder);
    }
}

// These names stay invisible to has(), keys() and resolve(). A name may stand in both tables, and
// resolveRoute() then takes the builder from this one.
void SduiComponentRegistry::addRouteName(std::initializer_list<const char*> names, const ScreenBuilder& builder)
{
    for (const char* name : names) {
        const QString normalised = QString::fromUtf8(name).trimmed().toLower();
        Q_ASSERT_X(!routeNames_.contains(normalised), "SduiComponentRegistry", name);
        routeNames_.insert(normalised, builder);
    }
}

bool SduiComponentRegistry::has(const QString& key) const
{
    return find(key) != nullptr;
}

// Returns null for an unknown key. The pointer leads into the hash and may dangle after the next
// add(), so callers use or copy the builder at once.
const SduiComponentRegistry::ScreenBuilder* SduiComponentRegistry::find(const QString& key) const
{
    const auto it = builders_.constFind(key.trimmed().toLower());
    return it == builders_.constEnd() ? nullptr : &*it;
}

// Tries the key in the table, then the endpoint in the table, then the endpoint as a list or
// server page. Only without an endpoint does it go on to the coming-soon screen, a tenant module
// and finally a route made from the key.
SduiComponentRegistry::ScreenBuilder SduiComponentRegistry::resolve(const std::optional<QString>& key,
                                                                    const std::optional<QString>& targetEndpoint,
                                                                    const std::optional<QString>& title) const
{
    const QString given = key.value_or(QString());
    const QString normalised = given.toLower().trimmed();
    if (!normalised.isEmpty()) {
        if (const ScreenBuilder* builder = find(normalised))
            return *builder;
    }
    // Only an absent title is replaced by the key; one that is present but empty stays empty.
    const QString pageTitle = title.value_or(given);

    const QString endpoint = targetEndpoint.value_or(QString()).trimmed();
    if (!endpoint.isEmpty()) {
        // Lower case serves the lookups alone; the page or list is opened with the endpoint in its
        // original case.
        const QString lower = endpoint.toLower();
        if (const ScreenBuilder* builder = find(lower))
            return *builder;
        // A leading "/" is only ever removed, never added.
        if (const ScreenBuilder* builder = find(removeLeadingSlashes(lower)))
            return *builder;
        if (namesListView(lower))
            return [endpoint, pageTitle](QWidget*) { return genericListScreen(endpoint, pageTitle); };
        // The endpoint is used as the route unchanged, without the "/api/tenant/views/" prefix
        // that a bare key gets below.
        return serverPage(endpoint, pageTitle, given);
    }

    // Reached only when both key and endpoint are blank, since an endpoint has returned by now.
    if (normalised.isEmpty())
        return [](QWidget*) { return new ComingSoonScreen(QStringLiteral("Module"), glyph::apps); };

    // Module ids are kept as the server sent them: a key with capitals never finds one here.
    if (const ModuleSchema* module = BootstrapCache::instance().module(normalised)) {
        // The schema is copied into the builder, so running it later does not rely on the pointer
        // into the cache.
        return [schema = *module](QWidget*) -> QWidget* {
            auto* screen = new DynamicModuleScreen(schema);
            // The callback is handed to the very screen it refers to, so it holds a guarded
            // pointer and does nothing once the screen is gone.
            QPointer<DynamicModuleScreen> guard(screen);
            screen->setOnOpen([guard](const QString& opened) {
                if (!guard)
                    return;
                // Resolved when an entry is opened, not when the screen is built, and by key
                // alone, so the new page is titled with the key unless its row or module says
                // otherwise.
                const ScreenBuilder builder = instance().resolve(opened);
                // Without a navigator the builder is not run, so no ownerless screen is created.
                if (AppNavigator* navigator = AppNavigator::of(guard))
                    navigator->push(builder(guard));
            });
            return screen;
        };
    }

    // "Sales_Report" becomes "/api/tenant/views/sales-report", with "Sales_Report" as id and, if
    // none was given, as title. A key starting with "/api/" keeps its underscores. The copy is
    // needed because replace() changes the string in place.
    const QString route = normalised.startsWith(QLatin1String("/api/"))
                              ? normalised
                              : QStringLiteral("/api/tenant/views/") + QString(normalised).replace(u'_', u'-');
    return serverPage(route, pageTitle, given);
}

// Unlike resolve(), it does not look for tenant modules, and it runs builders with a null context,
// so they must cope without one.
QWidget* SduiComponentRegistry::resolveRoute(const QString& name, const std::optional<json::Object>& arguments)
{
    const QString trimmed = name.trimmed();
    const QString lower = trimmed.toLower();
    // Checked before both tables, so a row under either name has no effect here.
    if (lower == u"barcode_scanner" || lower == u"scanner")
        return new BarcodeScannerScreen;
    const SduiComponentRegistry& registry = instance();
    if (const auto it = registry.routeNames_.constFind(lower); it != registry.routeNames_.constEnd())
        return (*it)(nullptr);

    if (const ScreenBuilder* builder = registry.find(lower))
        return (*builder)(nullptr);
    // Second try without the leading slash: "/coupons" finds the row "coupons".
    if (const ScreenBuilder* builder = registry.find(removeLeadingSlashes(lower)))
        return (*builder)(nullptr);

    std::optional<QString> title;
    if (arguments) {
        if (const json::Value* given = json::find(*arguments, {"title", "label"}))
            title = json::textForm(*given);
    }
    // Comes after the tables, so registered loyalty views keep their fixed titles and only the
    // remaining ones take the title from the arguments.
    if (namesListView(lower))
        return genericListScreen(trimmed, title);

    // The route keeps the capitals of the name, unlike in resolve(): "Sales_Report" gives
    // "/api/tenant/views/Sales-Report".
    QString route = trimmed;
    if (!route.startsWith(QLatin1String("/api/"))) {
        route.replace(u'_', u'-');
        route.prepend(QStringLiteral("/api/tenant/views/"));
    }
    return new DynamicSchemaPage({.route = route, .title = title.value_or(QString()), .arguments = arguments});
}

QWidget* SduiComponentRegistry::genericListScreen(const QString& route, const std::optional<QString>& title)
{
    return new SduiGenericListScreen(route, title);
}

QWidget* SduiComponentRegistry::comingSoon(const char* screenClass, const QString& title, char16_t icon)
{
    auto* screen = new ComingSoonScreen(title, icon);
    screen->setProperty(placeholderClassProperty, QString::fromLatin1(screenClass));
    return screen;
}

// The context and title are taken by value because a coroutine can outlive its caller's variables.
// screenClass remains a bare pointer, read only when the sheet's content is built, so it should be
// a string literal.
QCoro::Task<void> SduiComponentRegistry::showComingSoonSheet(QPointer<QWidget> context, const char* screenClass,
                                                             QString title, char16_t icon)
{
    // A context that is already gone completes the task at once, with no sheet shown.
    if (!context)
        co_return;
    AdaptiveSheetBuilder builder = [screenClass, title, icon](QWidget*) { return comingSoon(screenClass, title, icon); };
    co_await showAdaptiveSheet(context, std::move(builder));
}

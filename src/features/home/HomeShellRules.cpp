/*
 * Picks the texts, addresses, glyphs and shortcuts of the home shell from a store, a company and
 * the bootstrap cache. Most functions walk a list of sources in a fixed order and return the first
 * usable value, so the order of the tests is the rule itself and a built-in default closes the
 * chain. No function keeps state between calls beyond constant lookup tables, so a result follows
 * from the arguments and the build settings. Configuration text is read through one helper that
 * turns a missing key into an empty string.
 */
#include "features/home/HomeShellRules.h"

#include "BuildSettings.h"
#include "core/config/BootstrapCache.h"
#include "core/stores/StoreBranch.h"
#include "l10n/AppLocalizations.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// A missing key and a value without a text form both give a null string, so callers need only one
// emptiness test before trying their next source.
QString configText(const BootstrapCache& cache, const char* key)
{
    const json::Value* value = cache.config().if_contains(key);
    return value ? json::textOf(*value).value_or(QString()) : QString();
}

SduiIconRegistry::Icon glyph(const char* name, SduiIconRegistry::Style style)
{
    return HomeShellRules::glyph(QString::fromLatin1(name), style);
}

QString platformHost() { return QString::fromUtf8(build::platformHost); }

} // namespace

SduiIconRegistry::Icon HomeShellRules::glyph(const QString& name, SduiIconRegistry::Style style)
{
    // The home screens' own glyphs, by their code points in the Material icon font.
    static const QHash<QString, qint64> codePoints{
        {QStringLiteral("home"), 0xe88a},          {QStringLiteral("receipt_long"), 0xef6e},
        {QStringLiteral("shopping_bag"), 0xf1cc},  {QStringLiteral("more_horiz"), 0xe5d3},
        {QStringLiteral("point_of_sale"), 0xf17e}, {QStringLiteral("add"), 0xe145},
        {QStringLiteral("restaurant_menu"), 0xe561}, {QStringLiteral("grid_view"), 0xe9b0},
        {QStringLiteral("warning_amber"), 0xf083}, {QStringLiteral("request_page"), 0xf22c},
        {QStringLiteral("person_add_alt_1"), 0xef65}, {QStringLiteral("lock_open"), 0xe898},
        {QStringLiteral("table_restaurant"), 0xeac6},
    };
    // The local table is asked first, then the registry by name, then the registry's fallback
    // icon, so an unknown name still gives a glyph.
    SduiIconRegistry::Icon icon;
    if (const auto it = codePoints.constFind(name); it != codePoints.constEnd())
        icon.codePoint = *it;
    else
        icon = SduiIconRegistry::named(name).value_or(SduiIconRegistry::fallbackIcon());
    // Set last because it has to replace whatever style the registry's icon came with.
    icon.style = style;
    return icon;
}

// From treeRailWidth up the 40 percent share exceeds 264, so the result is 264. Below it the base
// is 88 and the share matters only for windows under 220: 200 gives 80, and 150 would give 60 but
// is raised to 72. The lower bound must stay at or below both bases, because std::clamp requires
// ordered bounds.
double HomeShellRules::dockRailWidth(double windowWidth)
{
    const double base = windowWidth >= treeRailWidth ? 264.0 : 88.0;
    return std::clamp(std::min(base, 0.4 * windowWidth), 72.0, base);
}

QString HomeShellRules::storeLabel(const std::optional<StoreBranch>& store, const std::optional<CompanyModel>& company)
{
    QString label;
    if (store && !store->shortName.isEmpty())
        label = store->shortName;
    else if (store && !store->name.isEmpty())
        label = store->name;
    else if (company && !company->tradeName.isEmpty())
        label = company->tradeName;
    else if (company && !company->name.isEmpty())
        label = company->name;
    else
        label = QString::fromLatin1(fallbackName);
    // The length counts UTF-16 units. "Mart" stays whole, while "Depot" becomes "Depo".
    return label.size() >= 5 ? label.left(4) : label;
}

// Unlike storeLabel this starts from the store's full name, skips the short name and does not cut
// the text. Before the product name it also tries the tenant's business name and the configured
// "store_name".
QString HomeShellRules::headerTitle(const std::optional<StoreBranch>& store, const std::optional<CompanyModel>& company,
                                    const BootstrapCache& cache)
{
    if (store && !store->fullName.isEmpty())
        return store->fullName;
    if (store && !store->name.isEmpty())
        return store->name;
    if (company && !company->tradeName.isEmpty())
        return company->tradeName;
    if (company && !company->name.isEmpty())
        return company->name;
    if (cache.tenant() && !cache.tenant()->businessName.isEmpty())
        return cache.tenant()->businessName;
    if (const QString name = configText(cache, "store_name"); !name.isEmpty())
        return name;
    return QString::fromLatin1(fallbackName);
}

QString HomeShellRules::tenantBadge(const std::optional<CompanyModel>& company, const BootstrapCache& cache)
{
    // The order is the priority. All candidates are read before the loop starts, and a source that
    // is absent contributes an empty string, which the loop skips.
    const QString candidates[] = {
        company && company->businessTypeNamed ? company->businessType : QString(),
        cache.tenant() ? cache.tenant()->businessType : QString(),
        configText(cache, "business_type"),
        configText(cache, "store_type"),
        cache.activeModule().title,
        cache.activeMode(),
    };
    // A code ("AUTO_REPAIR", "pharmacy") shows as its label; a name the server wrote out, as written.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_-]+$"));
    for (const QString& candidate : candidates) {
        const QString trimmed = candidate.trimmed();
        // "General", in upper or lower case, says nothing about the business, so a later and more
        // telling source may still win.
        if (trimmed.isEmpty() || trimmed.toLower() == u"general")
            continue;
        // One plain word such as "Bakery" also matches the pattern and goes through the label
        // lookup; "Auto Repair" contains a space and is returned as written.
        return code.match(trimmed).hasMatch() ? AppLocalizations::current().businessMode(trimmed) : trimmed;
    }
    return {};
}

QString HomeShellRules::liveStoreUrl(const std::optional<QString>& url, const std::optional<CompanyModel>& company,
                                     const BootstrapCache& cache)
{
    const QString given = url.value_or(QString()).trimmed();
    if (!given.isEmpty()) {
        // The bare platform address, with or without the closing slash, names no particular store,
        // so it is treated as if no address had been given.
        bool isRoot = false;
        for (const char* scheme : {"https://", "http://"}) {
            const QString root = QString::fromLatin1(scheme) + platformHost();
            if (given == root || given == root + u'/')
                isRoot = true;
        }
        if (!isRoot)
            return given;
    }
    // A company ends the search here; the tenant and configuration sources below are reached only
    // without one.
    if (company)
        return company->resolveLiveStoreUrl();

    const std::optional<TenantSchema>& tenant = cache.tenant();
    QString domain = tenant && tenant->customDomain ? tenant->customDomain->trimmed() : QString();
    if (domain.isEmpty())
        domain = configText(cache, "custom_domain").trimmed();
    if (!domain.isEmpty())
        return domain.startsWith(QStringLiteral("http")) ? domain : QStringLiteral("https://") + domain;

    QString storefront = tenant && tenant->storefrontUrl ? tenant->storefrontUrl->trimmed() : QString();
    if (storefront.isEmpty())
        storefront = configText(cache, "storefront_url").trimmed();
    if (!storefront.isEmpty()) {
        // The stored address is dropped only when it is valid, has the platform's host and has no
        // path beyond "/". Text without a scheme parses as a path with an empty host, so it is
        // returned as written.
        const QUrl parsed(storefront, QUrl::StrictMode);
        const QString path = parsed.path();
        if (!parsed.isValid() || (!path.isEmpty() && path != u"/") || parsed.host() != platformHost())
            return storefront;
    }
    QString name;
    // Blank candidates are passed over, so a tenant with an empty subdomain still gets its slug
    // before the configuration is consulted.
    for (const QString& candidate : {tenant && tenant->subdomain ? *tenant->subdomain : QString(),
                                     tenant && tenant->slug ? *tenant->slug : QString(), configText(cache, "subdomain"),
                                     configText(cache, "slug")}) {
        if (!candidate.trimmed().isEmpty()) {
            name = candidate.trimmed();
            break;
        }
    }
    // Keeps the host below from starting with a dot when no source names the store.
    if (name.isEmpty())
        name = QStringLiteral("store");
    return QStringLiteral("https://%1.%2").arg(name, platformHost());
}

QString HomeShellRules::supportPhone(const BootstrapCache& cache, const QString& brandingPhone)
{
    QString phone;
    for (const char* key : {"support_whatsapp", "support_phone"}) {
        // The first key that is present and not null ends the search, even if its text turns out
        // to be blank; "support_phone" is then not read.
        if (const json::Value* value = cache.config().if_contains(key); value && !value->is_null()) {
            phone = json::textOf(*value).value_or(QString());
            break;
        }
    }
    // Tests for null, not for empty: a configured value that is empty but not null keeps the
    // branding number out, and the build's number is used below.
    if (phone.isNull())
        phone = brandingPhone;
    phone = phone.trimmed();
    return phone.isEmpty() ? QString::fromUtf8(build::supportPhone) : phone;
}

QString HomeShellRules::initials(const std::optional<QString>& name)
{
    const QStringList parts =
        name.value_or(QString()).trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString out;
    // Takes the first two words from the left, not the first and last: "ana maria lopez" gives
    // "AM", and a single word gives one letter.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i)
        out += parts[i].left(1);
    return out.isEmpty() ? QStringLiteral("U") : out.toUpper();
}

// Each source can only turn the answer on. A false "is_restaurant" does not overrule a mode that
// contains "cafe", and the flag counts only as a JSON boolean, not as the text "true".
bool HomeShellRules::isRestaurant(const BootstrapCache& cache, const std::optional<CompanyModel>& company)
{
    const QString mode = cache.activeMode().toLower();
    if (mode.contains(QStringLiteral("restaurant")) || mode.contains(QStringLiteral("cafe")))
        return true;
    if (const json::Value* flag = cache.config().if_contains("is_restaurant"); flag && flag->is_bool() && flag->get_bool())
        return true;
    const QString operating = configText(cache, "operating_mode").toLower();
    if (operating.contains(QStringLiteral("restaurant")) || operating.contains(QStringLiteral("cafe")))
        return true;
    return company && company->isRestaurantMode();
}

// Words are matched anywhere in the text and the first matching group wins, so the order of the
// tests matters: "sales_orders" gets the receipt because "sales" is tested before "orders", and
// "restaurant_menu" gets the dots because of "menu".
SduiIconRegistry::Icon HomeShellRules::navIcon(const QString& text)
{
    using Style = SduiIconRegistry::Style;
    const QString name = text.trimmed().toLower();
    auto has = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.contains(QLatin1String(w)); });
    };
    if (has({"home"}))
        return glyph("home", Style::rounded);
    if (has({"sales", "receipt", "invoice"}))
        return glyph("receipt_long", Style::outlined);
    if (has({"orders", "order", "shopping_bag"}))
        return glyph("shopping_bag", Style::outlined);
    if (has({"more", "menu"}))
        return glyph("more_horiz", Style::rounded);
    if (has({"pos", "checkout", "point_of_sale"}))
        return glyph("point_of_sale", Style::rounded);
    if (has({"add", "plus"}))
        return glyph("add", Style::rounded);
    // The registry receives the text as given, not the trimmed lower-case copy used for the tests
    // above.
    return SduiIconRegistry::resolve(std::optional<QString>(text), SduiIconRegistry::fallbackIcon());
}

std::vector<HomeShellRules::Shortcut> HomeShellRules::shortcuts(const BootstrapCache& cache)
{
    const ModuleSchema module = cache.activeModule();
    const QString mode = cache.activeMode().toLower();
    const bool kitchen = module.featureEnabled(QStringLiteral("has_kot")) || mode.contains(QStringLiteral("restaurant"))
                         || mode.contains(QStringLiteral("cafe")) || mode.contains(QStringLiteral("food"));
    // A kitchen implies tables but not the reverse: a mode containing "food" yields all five
    // shortcuts, while "has_tables" alone yields four.
    const bool tables = module.featureEnabled(QStringLiteral("has_tables")) || kitchen;
    std::vector<Shortcut> out{
        {QStringLiteral("point_of_sale"), QStringLiteral("Quick Sale"), QStringLiteral("pos")},
        {QStringLiteral("person_add_alt_1"), QStringLiteral("New Customer"), QStringLiteral("customers")},
        {QStringLiteral("lock_open"), QStringLiteral("Open Register"), QStringLiteral("cash_register")},
    };
    if (tables)
        out.push_back({QStringLiteral("table_restaurant"), QStringLiteral("Tables"), QStringLiteral("floor_plan")});
    if (kitchen)
        out.push_back({QStringLiteral("receipt_long"), QStringLiteral("Pending KOTs"), QStringLiteral("kitchen_display")});
    return out;
}

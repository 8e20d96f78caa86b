/*
 * Turns route names into pages through two process-wide stores, one for exact names and one for
 * prefixes. Lookup goes from the most specific rule to the most general: exact name, prefix, list
 * view, then the server page. Matching uses the normalised name, but builders and viewRoute() get
 * the name as the caller wrote it, so its case survives.
 */
#include "core/widgets/AppRouter.h"

#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "core/widgets/AppNavigator.h"

#include <QHash>

namespace {

QHash<QString, AppRouter::Builder>& table()
{
    static QHash<QString, AppRouter::Builder> routes;
    return routes;
}

std::vector<std::pair<QString, AppRouter::Builder>>& prefixes()
{
    static std::vector<std::pair<QString, AppRouter::Builder>> rules;
    return rules;
}

// The parts may stand anywhere in the name, so "my_loyalty_cards" counts as a list view through
// "loyalty_".
bool namesListView(const QString& normalised)
{
    for (const char* part : {"loyalty/views", "views/wallets", "views/tiers", "views/settings", "loyalty_"}) {
        if (normalised.contains(QLatin1String(part)))
            return true;
    }
    return false;
}
} // namespace

QString AppRouter::withoutLeadingSlashes(const QString& name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u'/')
        ++start;
    return name.mid(start);
}

QString AppRouter::normalize(const QString& name)
{
    return withoutLeadingSlashes(name.trimmed().toLower());
}

void AppRouter::define(const QString& name, Builder builder)
{
    table().insert(normalize(name), std::move(builder));
}

void AppRouter::definePrefix(const QString& prefix, Builder builder)
{
    const QString normalised = normalize(prefix);
    // A prefix defined again keeps its old place in the list, which matters because earlier rules
    // are tried first.
    for (auto& rule : prefixes()) {
        if (rule.first == normalised) {
            rule.second = std::move(builder);
            return;
        }
    }
    prefixes().emplace_back(normalised, std::move(builder));
}

void AppRouter::clear()
{
    table().clear();
    prefixes().clear();
}

bool AppRouter::isDefined(const QString& name)
{
    return table().contains(normalize(name));
}

QWidget* AppRouter::onGenerateRoute(const RouteSettings& settings)
{
    const QString normalised = normalize(settings.name);
    const auto found = table().constFind(normalised);
    // An empty builder, or one that returns null, does not end the search; the prefixes and then
    // the general pages get their turn.
    if (found != table().constEnd() && *found) {
        if (QWidget* page = (*found)(settings))
            return page;
    }
    // Prefixes are tried in the order they were defined, not by length: with "shop" before
    // "shop/cart", the name "shop/cart/1" goes to "shop" first.
    for (const auto& [prefix, builder] : prefixes()) {
        if (normalised.startsWith(prefix) && builder) {
            if (QWidget* page = builder(settings))
                return page;
        }
    }
    if (namesListView(normalised))
        return SduiComponentRegistry::genericListScreen(viewRoute(settings.name), std::nullopt);
    return new DynamicSchemaPage({.route = viewRoute(settings.name)});
}

QString AppRouter::viewRoute(const QString& name)
{
    const QString trimmed = name.trimmed();
    // The test is case-sensitive and needs the leading slash: "/api/Orders" stays as it is, while
    // "api/Orders" becomes "/api/tenant/views/api/Orders".
    if (trimmed.startsWith(QLatin1String("/api/")))
        return trimmed;
    return QStringLiteral("/api/tenant/views/") + withoutLeadingSlashes(trimmed);
}

void AppRouter::push(const QWidget* context, const QString& name, const QVariant& arguments)
{
    AppNavigator* navigator = AppNavigator::of(context);
    if (!navigator)
        return;
    RouteSettings settings{name, arguments};
    navigator->push(onGenerateRoute(settings));
}

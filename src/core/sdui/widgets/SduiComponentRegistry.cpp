#include "core/sdui/widgets/SduiComponentRegistry.h"

#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ComingSoonScreen.h"

namespace {

constexpr char16_t genericModuleIcon = 0xe1bd;

} // namespace

SduiComponentRegistry::SduiComponentRegistry() = default;

SduiComponentRegistry& SduiComponentRegistry::instance()
{
    static SduiComponentRegistry registry;
    return registry;
}

bool SduiComponentRegistry::has(const QString& key) const
{
    return find(key) != nullptr;
}

const SduiComponentRegistry::ScreenBuilder* SduiComponentRegistry::find(const QString& key) const
{
    const auto it = builders_.constFind(key.trimmed().toLower());
    return it == builders_.constEnd() ? nullptr : &*it;
}

QWidget* SduiComponentRegistry::resolveRoute(const QString& name, const std::optional<json::Object>& arguments)
{
    const QString trimmed = name.trimmed();
    const QString lower = trimmed.toLower();
    const SduiComponentRegistry& registry = instance();
    if (const ScreenBuilder* builder = registry.find(lower))
        return (*builder)(nullptr);
    if (const ScreenBuilder* builder = registry.find(AppRouter::withoutLeadingSlashes(lower)))
        return (*builder)(nullptr);

    std::optional<QString> title;
    if (arguments) {
        if (const json::Value* given = json::find(*arguments, {"title", "label"}))
            title = json::textForm(*given);
    }
    if (lower.contains(QLatin1String("loyalty")) || lower.contains(QLatin1String("wallets"))
        || lower.contains(QLatin1String("tiers"))) {
        // The generic list screen of these views is not part of the client yet.
        return new ComingSoonScreen(title.value_or(trimmed), genericModuleIcon);
    }

    QString route = trimmed;
    if (!route.startsWith(QLatin1String("/api/"))) {
        route.replace(u'_', u'-');
        route.prepend(QStringLiteral("/api/tenant/views/"));
    }
    return new DynamicSchemaPage({.route = route, .title = title.value_or(QString()), .arguments = arguments});
}

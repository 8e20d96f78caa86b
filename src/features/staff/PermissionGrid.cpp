/*
 * Keeps on/off flags in a JSON object nested by module slug, then action slug. Bulk changes go
 * through set() and counting through isOn(), so both share one reading of the data.
 */
#include "features/staff/PermissionGrid.h"

bool PermissionGrid::isOn(const QString& module, const QString& action) const
{
    const json::Value* actions = grid_.if_contains(json::toJsonString(module));
    if (!actions || !actions->is_object())
        return false;
    const json::Value* on = actions->get_object().if_contains(json::toJsonString(action));
    // Only a real boolean true counts as on; a missing key, null or the number 1 reads as off.
    return on && on->is_bool() && on->get_bool();
}

void PermissionGrid::set(const QString& module, const QString& action, bool on)
{
    // Indexing inserts a null for an unknown module, which the next step turns into an object.
    json::Value& actions = grid_[json::toJsonString(module)];
    if (!actions.is_object())
        actions = json::Object{};
    actions.get_object()[json::toJsonString(action)] = on;
}

int PermissionGrid::enabledCount(const PermissionModule& module) const
{
    int n = 0;
    for (const PermissionAction& action : module.actions)
        n += isOn(module.slug, action.slug) ? 1 : 0;
    return n;
}

void PermissionGrid::toggleModule(const PermissionModule& module)
{
    // A partly enabled module is switched fully on: 2 of 4 gives 4, and only 4 of 4 gives 0.
    const bool allOn = enabledCount(module) == int(module.actions.size());
    for (const PermissionAction& action : module.actions)
        set(module.slug, action.slug, !allOn);
}

void PermissionGrid::applyPreset(const PermissionGridBundle& bundle, const QString& name)
{
    const auto role = bundle.roleDefaults.constFind(name);
    for (const PermissionModule& module : bundle.modules) {
        QStringList defaults;
        // An unknown name has no defaults, so it switches off each action of the bundle's modules.
        if (role != bundle.roleDefaults.constEnd())
            defaults = role->value(module.slug);
        for (const PermissionAction& action : module.actions) {
            bool on = false;
            if (name == QLatin1String(fullPreset))
                on = true;
            else if (name == QLatin1String(viewOnlyPreset))
                on = action.slug == QLatin1String("view");
            else if (name == QLatin1String(clearPreset))
                on = false;
            else
                on = defaults.contains(action.slug);
            set(module.slug, action.slug, on);
        }
    }
}

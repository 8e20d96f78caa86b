/*
 * Turns the server's permission answer into a PermissionGridBundle, checking JSON types on the
 * way. fromAnswer reads four independent top-level members, "user", "modules", "grid" and
 * "role_defaults"; one that is absent or null leaves its part of the bundle at the defaults. A
 * wrong type throws json::TypeError, so the caller gets either a whole bundle or none.
 */
#include "features/staff/PermissionGridBundle.h"

#include <string>

namespace {

// Treats an absent key and a JSON null alike, as nullptr; another non-object value throws. The
// pointer leads into parent, so it is valid only while parent lives unchanged.
const json::Object* objectOrNone(const json::Object& parent, std::string_view key)
{
    const json::Value* v = parent.if_contains(key);
    if (!v || v->is_null())
        return nullptr;
    if (!v->is_object())
        throw json::TypeError("\"" + std::string(key) + "\" is not an object");
    return &v->get_object();
}

// Unlike objectOrNone, null is an error here too. The text in what starts the message, and the
// reference returned points into v.
const json::Object& requireObject(const json::Value& v, const char* what)
{
    if (!v.is_object())
        throw json::TypeError(std::string(what) + " is not an object");
    return v.get_object();
}

// Keeps the actions in the order of the JSON list. With "actions" absent or null the module stays
// in the bundle with an empty list.
PermissionModule moduleFromJson(const json::Value& value)
{
    const json::Object& o = requireObject(value, "a permission module");
    PermissionModule m;
    m.slug = json::strictString(o, "slug");
    m.label = json::strictString(o, "label");
    if (const json::Value* actions = o.if_contains("actions"); actions && !actions->is_null()) {
        if (!actions->is_array())
            throw json::TypeError("\"actions\" is not a list");
        for (const json::Value& a : actions->get_array()) {
            const json::Object& ao = requireObject(a, "a permission action");
            m.actions.push_back(PermissionAction{json::strictString(ao, "slug"), json::strictString(ao, "label")});
        }
    }
    return m;
}

} // namespace

PermissionGridBundle PermissionGridBundle::fromAnswer(const json::Object& answer)
{
    PermissionGridBundle b;
    if (const json::Object* user = objectOrNone(answer, "user")) {
        b.userName = json::strictString(*user, "name");
        b.role = json::strictString(*user, "role");
        b.isPrivileged = json::strictBool(*user, "is_privileged");
    }
    if (const json::Value* modules = answer.if_contains("modules"); modules && !modules->is_null()) {
        if (!modules->is_array())
            throw json::TypeError("\"modules\" is not a list");
        for (const json::Value& m : modules->get_array())
            b.modules.push_back(moduleFromJson(m));
    }
    if (const json::Object* grid = objectOrNone(answer, "grid")) {
        // The whole grid is checked before it is copied, so b.grid holds nothing but objects of
        // booleans, two levels deep.
        for (const auto& module : *grid) {
            const json::Object& actions = requireObject(module.value(), "a module of \"grid\"");
            for (const auto& action : actions) {
                if (!action.value().is_bool())
                    throw json::TypeError("a value of \"grid\" is not a boolean");
            }
        }
        b.grid = *grid;
    }
    if (const json::Object* defaults = objectOrNone(answer, "role_defaults")) {
        for (const auto& role : *defaults) {
            // The lookup creates the role's entry even when its object is empty. For example
            // {"cashier": {"sales": ["view"]}} gives roleDefaults["cashier"]["sales"] the single
            // slug "view". The reference stays valid because the outer hash gains no entry until
            // the next role.
            QHash<QString, QStringList>& modules = b.roleDefaults[json::toQString(role.key())];
            for (const auto& module : requireObject(role.value(), "a role of \"role_defaults\"")) {
                if (!module.value().is_array())
                    throw json::TypeError("a module of \"role_defaults\" is not a list");
                QStringList& slugs = modules[json::toQString(module.key())];
                for (const json::Value& slug : module.value().get_array()) {
                    if (!slug.is_string())
                        throw json::TypeError("an action of \"role_defaults\" is not a text");
                    slugs << json::toQString(slug.get_string());
                }
            }
        }
    }
    return b;
}

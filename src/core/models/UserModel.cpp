/*
 * Reads the signed-in user, writes the user back, and answers permission questions from the stored
 * map and the role. fromJson() reduces the permissions to key and flag pairs, which toJson()
 * writes as an object, so a "*" list comes back through the object branch. can() depends on the
 * order of its tests: denials first, then the owner roles, then direct grants, and aliases last.
 */
#include "core/models/UserModel.h"

#include "core/models/RecordJson.h"

#include <array>

namespace {

using json::Object;
using json::Value;

// Names for one module. A false on one of them closes all four in can(), which the other alias
// groups do not do.
const std::array<const char*, 4> kLeadKeys = {"leads", "leads.view", "lead_management", "lead_management.view"};

// Keys of one group stand in for each other when granted: a true on "quotes" also opens
// "quotations.view". Only the listed keys match, so "quotes.create" gets nothing from its group.
const std::vector<std::vector<const char*>>& aliasGroups()
{
    static const std::vector<std::vector<const char*>> groups = {
        {"quotes", "quotes.view", "quotations", "quotations.view"},
        {"leads", "leads.view", "lead_management", "lead_management.view"},
        {"consignments", "consignments.view"},
        {"customers", "customers.view"},
        {"pos", "pos.view"},
        {"sales", "sales.view"},
    };
    return groups;
}

template <typename Keys>
bool containsKey(const Keys& keys, const QString& key)
{
    for (const char* k : keys) {
        if (key == QLatin1String(k))
            return true;
    }
    return false;
}

} // namespace

UserModel UserModel::fromJson(const boost::json::value& value)
{
    const Object& o = RecordJson::objectOrEmpty(value);

    UserModel u;
    u.id = RecordJson::readText(o, "id", QString());
    u.name = RecordJson::readText(o, "name", QString());
    u.email = RecordJson::readText(o, "email", QString());
    u.role = RecordJson::readText(o, "role", QString());
    u.companyId = RecordJson::readText(o, "company_id", QString());

    if (const Value* p = json::find(o, "permissions")) {
        if (const Object* map = p->if_object()) {
            // A value other than JSON true, such as 1 or "yes", is stored as false, which can()
            // treats as a denial and not as a missing key.
            for (const auto& member : *map)
                u.permissions.emplace_back(json::toQString(member.key()),
                                           member.value().is_bool() && member.value().get_bool());
        } else if (const json::Array* list = p->if_array()) {
            for (const Value& element : *list) {
                if (element.is_string() && element.get_string() == "*") {
                    u.permissions.emplace_back(QStringLiteral("*"), true);
                    // Stopping at the first "*" keeps the keys unique.
                    break;
                }
            }
        }
    }
    return u;
}

boost::json::object UserModel::toJson() const
{
    Object perms;
    for (const auto& [key, granted] : permissions)
        perms[json::toJsonString(key)] = granted;
    Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["email"] = json::str(email);
    o["role"] = json::str(role);
    o["company_id"] = json::str(companyId);
    o["permissions"] = std::move(perms);
    return o;
}

std::optional<bool> UserModel::permission(const QString& key) const
{
    for (const auto& [k, granted] : permissions) {
        if (k == key)
            return granted;
    }
    return std::nullopt;
}

bool UserModel::can(const QString& key) const
{
    // The comparison is with an optional, so a key the map does not mention is neither false nor
    // true.
    auto isFalse = [this](const QString& k) { return permission(k) == false; };
    auto isTrue = [this](const QString& k) { return permission(k) == true; };

    // A dotted key is closed or opened by its module (the text before the last dot); a bare module key is
    // also answered by its ".view" action.
    const qsizetype dot = key.lastIndexOf(u'.');
    // "pos.refund" is tied to "pos", "a.b.c" to "a.b", and the bare "pos" to "pos.view".
    const QString related = dot >= 0 ? key.left(dot) : key + QStringLiteral(".view");

    if (isFalse(key) || isFalse(related))
        return false;
    if (containsKey(kLeadKeys, key)) {
        for (const char* k : kLeadKeys) {
            if (isFalse(QLatin1String(k)))
                return false;
        }
    }
    // This stands before the role and "*" tests because either would otherwise grant it.
    if (key == u"loyalty.bypass_otp")
        return false;

    // Role names are compared trimmed and in lower case, so " Admin " passes as "admin".
    const QString r = role.trimmed().toLower();
    if (r == u"owner" || r == u"admin" || r == u"administrator" || r == u"superadmin")
        return true;
    if (isTrue(QStringLiteral("*")) || isTrue(key) || isTrue(related))
        return true;
    for (const auto& group : aliasGroups()) {
        if (!containsKey(group, key))
            continue;
        for (const char* k : group) {
            if (isTrue(QLatin1String(k)))
                return true;
        }
    }
    return false;
}

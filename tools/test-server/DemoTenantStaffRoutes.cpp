/*
 * Serves staff, permissions, signed-in devices, password changes and domain settings for the demo
 * tenant, all from memory. The first call of staffData() seeds the members, sessions and domain,
 * and later requests read and change that same data. Handlers for one member follow a common path:
 * check the sign-in, find the member by the id in the path, refuse forbidden cases, validate the
 * body, then write. Nothing is written before validation has passed, so a refused request leaves
 * the data as it was.
 */
#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace testserver {

namespace {

// Shared by the GET and PUT routes so that both answer on the same absolute path.
constexpr const char* kDomainConfig = "/api/v1/tenant/storefront/domain-config";

// Makes an invitation code from capitals and digits without I, O, 0 and 1, which are easily
// misread.
QString randomCode(int length)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString code;
    // The array has 33 bytes with its closing null; subtracting 1 gives bounded(32), an index from
    // 0 to 31, so the null is never picked.
    for (int i = 0; i < length; ++i)
        code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return code;
}

// A web session token as some servers issue them: base64 of random bytes, with "+", "/" and "=".
QString sessionToken()
{
    // The buffer starts uninitialized, so the loop has to fill every byte before it is encoded. 30
    // bytes become 40 base64 characters.
    QByteArray bytes(30, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toBase64());
}

// Maps each role's slug to its label. It is also the list of valid roles: the invite and role
// routes refuse a slug that is not a key here.
const json::Object& roles()
{
    static const json::Object value{
        {"owner", "Owner"},
        {"manager", "Store Manager"},
        {"cashier", "Cashier"},
        {"accountant", "Accountant"},
    };
    return value;
}

// Turns slug and label pairs into the JSON objects that permissionModules() lists under "actions".
json::Array action(std::initializer_list<std::pair<const char*, const char*>> actions)
{
    json::Array out;
    for (const auto& [slug, label] : actions)
        out.push_back(json::Object{{"slug", slug}, {"label", label}});
    return out;
}

// The catalogue of modules and their actions. defaultGrid walks it to decide which switches exist,
// so an action added here appears in the grids of members created afterwards, switched off unless
// roleDefaults() names it.
const json::Array& permissionModules()
{
    static const json::Array value{
        json::Object{{"slug", "sales"}, {"label", "Sales & Invoices"},
                     {"actions", action({{"view", "View"}, {"create", "Create"}, {"delete", "Delete"}})}},
        json::Object{{"slug", "stock"}, {"label", "Stock & Inventory"},
                     {"actions", action({{"view", "View"}, {"edit", "Adjust stock"}})}},
        json::Object{{"slug", "customers"}, {"label", "Customers"},
                     {"actions", action({{"view", "View"}, {"create", "Create"}, {"edit", "Edit"}, {"delete", "Delete"}})}},
        json::Object{{"slug", "reports"}, {"label", "Reports"},
                     {"actions", action({{"view", "View"}, {"export", "Export"}})}},
        json::Object{{"slug", "staff"}, {"label", "Staff"},
                     {"actions", action({{"view", "View"}, {"manage", "Manage"}, {"permissions", "Edit permissions"}})}},
        json::Object{{"slug", "stores"}, {"label", "Stores & Branches"},
                     {"actions", action({{"view", "View"}, {"manage", "Manage"}})}},
        json::Object{{"slug", "settings"}, {"label", "Settings"},
                     {"actions", action({{"view", "View"}, {"edit", "Edit"}})}},
    };
    return value;
}

// Builds an array of plain strings, the form in which roleDefaults() lists the allowed actions.
json::Array slugs(std::initializer_list<const char*> list)
{
    json::Array out;
    for (const char* s : list)
        out.push_back(json::Value(s));
    return out;
}

// Holds only what is switched on: a module missing under a role means that none of its actions is
// allowed. The owner has no entry, because isPrivilegedRole covers that role. The slugs must match
// those in permissionModules(), or defaultGrid will not find them.
const json::Object& roleDefaults()
{
    static const json::Object value{
        {"manager", json::Object{{"sales", slugs({"view", "create", "delete"})},
                                 {"stock", slugs({"view", "edit"})},
                                 {"customers", slugs({"view", "create", "edit"})},
                                 {"reports", slugs({"view", "export"})},
                                 {"staff", slugs({"view"})},
                                 {"stores", slugs({"view"})}}},
        {"cashier", json::Object{{"sales", slugs({"view", "create"})},
                                 {"stock", slugs({"view"})},
                                 {"customers", slugs({"view", "create"})}}},
        {"accountant", json::Object{{"sales", slugs({"view"})}, {"reports", slugs({"view", "export"})}}},
    };
    return value;
}

// The grid of a role's defaults: every listed module and action present, on or off.
json::Object defaultGrid(const QString& role)
{
    // Null for a role without defaults, such as owner; the grid then still has every module, with
    // every action off.
    const json::Value* defaults = roleDefaults().if_contains(json::toJsonString(role));
    json::Object grid;
    for (const json::Value& m : permissionModules()) {
        const json::Object& module = m.as_object();
        const boost::json::string& slug = module.at("slug").as_string();
        // Stays null when the role has no entry for this module, which switches all of the
        // module's actions off.
        const json::Array* on = nullptr;
        if (defaults)
            if (const json::Value* list = defaults->as_object().if_contains(slug))
                on = &list->as_array();
        json::Object actions;
        for (const json::Value& a : module.at("actions").as_array()) {
            const json::Value& actionSlug = a.as_object().at("slug");
            // For a cashier, "sales" gives view and create true and delete false, while "reports"
            // gives view and export false. The slug is kept as a JSON value so that it can be
            // compared directly with the array's elements.
            actions[actionSlug.as_string()] = on && std::find(on->begin(), on->end(), actionSlug) != on->end();
        }
        grid[slug] = std::move(actions);
    }
    return grid;
}

// Privileged roles cannot be given by invitation, and the permissions of a member who has one
// cannot be edited. "admin" counts too, although roles() does not list it.
bool isPrivilegedRole(const QString& role) { return role == u"owner" || role == u"admin"; }

} // namespace

// All the changeable state behind these routes, kept in one object so that it can be created on
// first use.
struct DemoTenant::StaffData {
    struct Member {
        // The JSON object sent to clients as it stands; anything added to it becomes visible in
        // the user answers.
        json::Object user;
        // Module slug to action slug to true or false. It is kept outside the user object, so only
        // the permissions route sends it.
        json::Object grid;
        // Empty for members who were seeded without an invitation.
        QString invitationCode;
    };
    std::vector<Member> members;
    json::Array sessions;
    // The seeds take ids 1 to 5. The counter only goes up, so the id of a removed member is not
    // given out again.
    qint64 nextId = 6;
    json::Object domain;
};

// Returns the staff state and fills it on the first call. Handlers go through this method rather
// than staff_, which is null until then.
DemoTenant::StaffData& DemoTenant::staffData()
{
    if (staff_)
        return *staff_;
    staff_ = std::make_shared<StaffData>();
    StaffData& d = *staff_;
    // Adds one seeded member, with the role's default grid and no invitation code.
    auto member = [&](qint64 id, const char* name, const char* email, const char* role, const char* status,
                      double rate, const char* type) {
        const QString roleKey = QString::fromLatin1(role);
        json::Object user{
            {"id", id},
            {"name", name},
            {"email", email},
            {"role", role},
            {"role_label", roles().at(role)},
            {"status", status},
            {"commission_rate", rate},
            {"commission_type", type},
        };
        d.members.push_back({std::move(user), defaultGrid(roleKey), QString()});
    };
    member(1, "Demo Owner", "owner@demo.merka", "owner", "approved", 0.0, "percentage");
    // Replaces the placeholder address with the configured login, so the list shows the address
    // from the options. It relies on the owner being the first member added.
    d.members.front().user["email"] = json::toJsonString(options_.ownerLogin);
    member(2, "Maya Patel", "maya.patel@demo-mart.example", "manager", "approved", 2.5, "percentage");
    member(3, "Leo Chen", "leo.chen@demo-mart.example", "cashier", "approved", 1.0, "fixed");
    member(4, "Sara Okafor", "sara.okafor@demo-mart.example", "cashier", "convidado", 0.0, "percentage");
    // back() is the member added on the line above, so this has to stay right after it.
    d.members.back().invitationCode = randomCode(8);
    member(5, "Tom Reyes", "tom.reyes@demo-mart.example", "accountant", "suspended", 5.0, "profit_percentage");

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Adds a session created the given number of minutes before now. 60 * 5 + 12 is 312 minutes,
    // or 5 hours and 12 minutes, which is subtracted as 18720 seconds.
    auto session = [&](const char* user, const char* ip, bool impersonation, qint64 minutesAgo) {
        json::Object s{{"token", json::str(sessionToken())}, {"user_name", user}};
        // Without an address the key is left out altogether, so clients also meet a session that
        // has no "ip".
        if (ip)
            s["ip"] = ip;
        s["is_impersonation"] = impersonation;
        s["created_at"] = json::str(isoUtc(now.addSecs(-minutesAgo * 60)));
        d.sessions.push_back(std::move(s));
    };
    session("Demo Owner", "203.0.113.24", false, 35);
    session("Maya Patel", "198.51.100.7", false, 60 * 5 + 12);
    session("Demo Owner", "192.0.2.80", true, 60 * 26);
    session("Leo Chen", nullptr, false, 60 * 50);

    // The host comes from the build settings; the subdomain address and the CNAME target are both
    // formed from it.
    const QString host = QString::fromUtf8(build::platformHost);
    d.domain = json::Object{
        {"subdomain", "demo-mart"},
        {"subdomain_url", json::str(QStringLiteral("https://demo-mart.") + host)},
        {"custom_domain", ""},
        {"cname_target", json::str(QStringLiteral("cname.") + host)},
        {"ssl_status", "Active (certificate renews automatically)"},
    };
    return d;
}

// Registers the routes. The handlers capture this, so the tenant must live as long as the server
// can call them. The small helpers below are local variables, and handlers that use them capture
// with [=, this] to hold copies; a reference would dangle once this method returns.
void DemoTenant::installStaffRoutes(MerkaTestServer& server)
{
    // The signed-in user's id as the staff list names it: the seeded owner, or a registered tenant's owner.
    auto requesterId = [this](const RecordedRequest& request) {
        const RegisteredTenant* tenant = tenantOf(request);
        return json::readString(tenant ? tenant->owner : owner_, "id");
    };
    // Returns a pointer into the members vector, or null for an unknown id. The pointer holds only
    // until a member is added or removed, so use it within the same request and do not keep it.
    auto find = [this](const RecordedRequest& request) -> StaffData::Member* {
        const QString id = request.params.value(QStringLiteral("id"));
        for (StaffData::Member& m : staffData().members) {
            if (json::readString(m.user, "id") == id)
                return &m;
        }
        return nullptr;
    };
    // The link is built from the request's Host header, so it leads back to the address and port
    // the client used to reach the server.
    auto inviteLink = [](const RecordedRequest& request, const QString& code) {
        return json::str(QStringLiteral("http://") + QString::fromLatin1(request.header("Host")) +
                         QStringLiteral("/join?code=") + code);
    };
    // The common answer after a change: the message and the member's updated user object, so the
    // client need not load the list again.
    auto userAnswer = [](const StaffData::Member& m, const char* message) {
        return ServerReply::json(json::Object{{"success", true}, {"message", message}, {"user", m.user}});
    };

    server.posRoute("GET", QStringLiteral("/users"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array users;
        for (const StaffData::Member& m : staffData().members)
            users.push_back(m.user);
        return ServerReply::json(json::Object{{"success", true}, {"users", std::move(users)}, {"roles", roles()}});
    });

    // Creates a member with status "convidado" and answers 201 with the code and link. Fields are
    // checked in the order name, email, role, and the first one that fails decides the answer.
    server.posRoute("POST", QStringLiteral("/users/invite"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        const QString name = json::readString(body, "name").trimmed();
        const QString email = json::readString(body, "email").trimmed();
        const QString role = json::readString(body, "role");
        if (name.isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        if (!email.contains(u'@'))
            return invalidField("email", QStringLiteral("The email must be a valid email address."));
        // The role has to be known and not privileged, so an owner cannot be created by
        // invitation.
        if (!roles().contains(json::toJsonString(role)) || isPrivilegedRole(role))
            return invalidField("role", QStringLiteral("The selected role is invalid."));
        StaffData& d = staffData();
        for (const StaffData::Member& m : d.members) {
            // Case is ignored, so "Maya.Patel@demo-mart.example" collides with the seeded manager.
            if (json::readString(m.user, "email").compare(email, Qt::CaseInsensitive) == 0)
                return invalidField("email", QStringLiteral("The email has already been taken."));
        }
        const QString type = json::readString(body, "commission_type", QStringLiteral("percentage"));
        json::Object user{
            {"id", d.nextId++},
            {"name", json::str(name)},
            {"email", json::str(email)},
            {"role", json::str(role)},
            {"role_label", roles().at(json::toJsonString(role))},
            {"status", "convidado"},
            {"commission_rate", json::readDouble(body, "commission_rate")},
            {"commission_type", json::str(type)},
        };
        const QString code = randomCode(8);
        // The list gets its own copy of the user, because the answer below uses it again.
        d.members.push_back({user, defaultGrid(role), code});
        // No mail is sent from here; "email_sent" only repeats the "send_via_email" flag of the
        // request.
        return ServerReply::json(json::Object{
                                     {"success", true},
                                     {"message", "Invitation created."},
                                     {"user", user},
                                     {"invitation_code", json::str(code)},
                                     {"invitation_link", inviteLink(request, code)},
                                     {"email_sent", json::readBool(body, "send_via_email")},
                                 },
                                 201);
    });

    server.posRoute("PUT", QStringLiteral("/users/{id}/role"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        // Checked before the body is read, so a user's attempt on their own role is refused
        // whatever role it names.
        if (json::readString(m->user, "id") == requesterId(request))
            return failure(QStringLiteral("You cannot change your own role."), 422);
        const QString role = json::readString(bodyOf(request), "role");
        if (!roles().contains(json::toJsonString(role)))
            return invalidField("role", QStringLiteral("The selected role is invalid."));
        // Role and label change together so that lists show the right name. The member's grid is
        // not rebuilt; it keeps the permissions it had.
        m->user["role"] = json::str(role);
        m->user["role_label"] = roles().at(json::toJsonString(role));
        return userAnswer(*m, "Role updated.");
    });

    server.posRoute("PUT", QStringLiteral("/users/{id}/commission"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        const json::Object body = bodyOf(request);
        const QString type = json::readString(body, "commission_type");
        // An optional keeps a missing rate apart from a rate of 0: the first is refused below, the
        // second is valid.
        const std::optional<double> rate = json::readOptDouble(body, "commission_rate");
        static const QStringList types{QStringLiteral("percentage"), QStringLiteral("fixed"),
                                       QStringLiteral("profit_percentage"), QStringLiteral("profit")};
        if (!types.contains(type))
            return invalidField("commission_type", QStringLiteral("The selected commission type is invalid."));
        if (!rate || *rate < 0)
            return invalidField("commission_rate", QStringLiteral("The commission rate must be at least 0."));
        m->user["commission_rate"] = *rate;
        m->user["commission_type"] = json::str(type);
        return userAnswer(*m, "Commission updated.");
    });

    // Switches between approved and suspended. Users cannot do this to themselves, which keeps the
    // person making the request from being locked out.
    server.posRoute("POST", QStringLiteral("/users/{id}/toggle-status"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        if (json::readString(m->user, "id") == requesterId(request))
            return failure(QStringLiteral("You cannot suspend your own account."), 422);
        // Only "approved" counts as active, so a suspended member and one with status "convidado"
        // both become approved.
        const bool active = json::readString(m->user, "status") == u"approved";
        m->user["status"] = active ? "suspended" : "approved";
        return userAnswer(*m, active ? "User suspended." : "User reactivated.");
    });

    server.posRoute("POST", QStringLiteral("/users/{id}/resend-invite"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        // Only members still waiting with status "convidado" can get a new code; others get a 422.
        if (json::readString(m->user, "status") != u"convidado")
            return failure(QStringLiteral("This user has already joined."), 422);
        // Overwrites the earlier code, so the member holds just the latest one, and the answer is
        // built from the stored value.
        m->invitationCode = randomCode(8);
        return ServerReply::json(json::Object{{"success", true},
                                              {"message", "New invitation code generated."},
                                              {"invitation_code", json::str(m->invitationCode)},
                                              {"invitation_link", inviteLink(request, m->invitationCode)}});
    });

    server.posRoute("DELETE", QStringLiteral("/users/{id}"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        if (json::readString(m->user, "id") == requesterId(request))
            return failure(QStringLiteral("You cannot remove your own account."), 422);
        auto& members = staffData().members;
        // Subtracting data() turns the pointer into an index: for the third member it is 2. After
        // the erase m no longer points to that member, so it must not be used again.
        members.erase(members.begin() + (m - members.data()));
        return ServerReply::json(json::Object{{"success", true}, {"message", "User removed."}});
    });

    server.posRoute("GET", QStringLiteral("/users/{id}/permissions"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        const QString role = json::readString(m->user, "role");
        // The grid is the member's own, which may differ from the defaults of the role; sending
        // the defaults of all roles beside it lets a client compare the two.
        return ServerReply::json(json::Object{
            {"success", true},
            {"user", json::Object{{"id", m->user.at("id")},
                                  {"name", m->user.at("name")},
                                  {"role", json::str(role)},
                                  {"is_privileged", isPrivilegedRole(role)}}},
            {"modules", permissionModules()},
            {"grid", m->grid},
            {"role_defaults", roleDefaults()},
        });
    });

    server.posRoute("PUT", QStringLiteral("/users/{id}/permissions"), [=, this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        StaffData::Member* m = find(request);
        if (!m)
            return failure(QStringLiteral("User not found."), 404);
        // A privileged member's access does not come from the grid, so saving one would have no
        // meaning.
        if (isPrivilegedRole(json::readString(m->user, "role")))
            return failure(QStringLiteral("Administrators always have full access."), 422);
        if (json::readString(m->user, "id") == requesterId(request))
            return failure(QStringLiteral("You cannot change your own permissions."), 422);
        const json::Object body = bodyOf(request);
        const json::Value* grid = body.if_contains("grid");
        if (!grid || !grid->is_object())
            return invalidField("grid", QStringLiteral("The grid field is required."));
        // The whole grid is checked before anything is stored, so one bad entry leaves the old
        // grid untouched. For example, {"sales": {"view": 1}} is refused because 1 is a number,
        // not a boolean.
        for (const auto& module : grid->get_object()) {
            if (!module.value().is_object())
                return invalidField("grid", QStringLiteral("The grid must map modules to actions."));
            for (const auto& a : module.value().get_object()) {
                if (!a.value().is_bool())
                    return invalidField("grid", QStringLiteral("Every permission must be true or false."));
            }
        }
        // Replaces the grid as a whole and merges nothing: a module left out of the request is
        // gone from the stored grid.
        m->grid = grid->get_object();
        return ServerReply::json(json::Object{{"success", true}, {"message", "Permissions saved."}});
    });

    server.posRoute("GET", QStringLiteral("/devices"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return ServerReply::json(json::Object{{"success", true}, {"sessions", staffData().sessions}});
    });

    // Session tokens may hold "/" once decoded, so the route takes the rest of the path and reads the token
    // from it.
    server.posRoute("POST", QStringLiteral("/devices/*"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const QString prefix = QStringLiteral("/api/v1/pos/devices/");
        const QString suffix = QStringLiteral("/revoke");
        // The path must be longer than 20 + 7 characters, or there is no token in it.
        // "/api/v1/pos/devices/revoke" has 26 and ends with the suffix, but only by sharing a
        // slash with the prefix, so it is turned away here.
        if (!request.path.endsWith(suffix) || request.path.size() <= prefix.size() + suffix.size())
            return failure(QStringLiteral("Not found"), 404);
        // Cuts out what lies between prefix and suffix. With the token "ab/c=" the path has 32
        // characters, and the 5 from position 20 are taken, slash included.
        const QString token = request.path.mid(prefix.size(), request.path.size() - prefix.size() - suffix.size());
        json::Array& sessions = staffData().sessions;
        for (auto it = sessions.begin(); it != sessions.end(); ++it) {
            if (json::readString(it->as_object(), "token") == token) {
                // Erasing invalidates the iterator, so the handler returns straight away instead
                // of going on with the loop.
                sessions.erase(it);
                return ServerReply::json(json::Object{{"success", true}, {"message", "Device signed out."}});
            }
        }
        return failure(QStringLiteral("Session not found."), 404);
    });

    // Changes the password of a registered tenant's owner or, when the request belongs to none, of
    // the seeded owner, whose password is kept in options_.
    server.route("POST", QStringLiteral("/api/tenant/profile/change-password"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        const QString current = json::readString(body, "current_password");
        const QString next = json::readString(body, "new_password");
        RegisteredTenant* tenant = nullptr;
        // tenantOf gives a const pointer, so the tenant is looked up again by its owner's email to
        // get one that can be changed.
        if (const RegisteredTenant* t = tenantOf(request))
            tenant = registeredTenant(json::readString(t->owner, "email"));
        // A registered tenant is compared by salted digest, the seeded owner by the plain option
        // value. This comes before the checks of the new password, so a wrong current password is
        // reported first.
        const bool currentOk = tenant ? passwordDigest(current, tenant->salt) == tenant->passwordDigest
                                      : current == options_.ownerPassword;
        if (!currentOk)
            return invalidField("current_password", QStringLiteral("The current password is incorrect."));
        if (next.size() < 6)
            return invalidField("new_password", QStringLiteral("The new password must be at least 6 characters."));
        if (next != json::readString(body, "new_password_confirmation"))
            return invalidField("new_password", QStringLiteral("The new password confirmation does not match."));
        // The new digest uses the tenant's existing salt, the same one the comparison above reads.
        if (tenant)
            tenant->passwordDigest = passwordDigest(next, tenant->salt);
        else
            options_.ownerPassword = next;
        return ServerReply::json(json::Object{{"success", true}, {"message", "Password updated successfully."}});
    });

    // Only the absolute path answers: a client asking under the point-of-sale API gets 404 and tries again.
    server.route("GET", QLatin1String(kDomainConfig), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return ServerReply::json(json::Object{{"success", true}, {"data", staffData().domain}});
    });

    // Changes one setting per request: if the body has both keys, only the subdomain is handled.
    // Values are trimmed and lowercased before they are checked and stored.
    server.route("PUT", QLatin1String(kDomainConfig), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        json::Object& domain = staffData().domain;
        if (body.contains("subdomain")) {
            const QString sub = json::readString(body, "subdomain").trimmed().toLower();
            // Letters, digits and inner hyphens only: "my-shop" passes, "-shop" and "shop-" do
            // not. The pattern alone would accept one character, hence the separate minimum of 3.
            static const QRegularExpression label(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?$"));
            if (sub.size() < 3 || !label.match(sub).hasMatch())
                return invalidField("subdomain", QStringLiteral("The subdomain format is invalid."));
            // The tenant's present subdomain is let through even if it counts as taken, so saving
            // it unchanged succeeds.
            if (subdomainTaken(sub) && sub != json::readString(domain, "subdomain"))
                return invalidField("subdomain", QStringLiteral("The subdomain has already been taken."));
            domain["subdomain"] = json::str(sub);
            // The address is derived from the subdomain and has to be rewritten with it, or the
            // GET route would go on returning the old one.
            domain["subdomain_url"] =
                json::str(QStringLiteral("https://%1.%2").arg(sub, QString::fromUtf8(build::platformHost)));
            return ServerReply::json(json::Object{{"success", true}, {"message", "Subdomain updated."}});
        }
        if (body.contains("custom_domain")) {
            const QString custom = json::readString(body, "custom_domain").trimmed().toLower();
            // Needs at least two parts joined by a dot, so "shop.example" passes and "localhost"
            // does not.
            static const QRegularExpression host(QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)+$"));
            if (!custom.isEmpty() && !host.match(custom).hasMatch())
                return invalidField("custom_domain", QStringLiteral("The custom domain must be a host name."));
            // An empty value passes the check above and removes the custom domain; the certificate
            // status then returns to its seeded text.
            domain["custom_domain"] = json::str(custom);
            domain["ssl_status"] = custom.isEmpty() ? "Active (certificate renews automatically)"
                                                    : "Pending: waiting for the CNAME record";
            return ServerReply::json(json::Object{{"success", true}, {"message", "Custom domain updated."}});
        }
        // Reached when the body has neither key, which includes an empty one.
        return failure(QStringLiteral("Nothing to update."), 422);
    });
}

} // namespace testserver

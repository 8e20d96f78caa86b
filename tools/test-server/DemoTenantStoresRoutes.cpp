/*
 * Serves the list, create, update and switch requests for a signed-in owner's stores, working
 * directly on the rows in stores_. Which store is current is not kept in a separate variable:
 * currentStore works it out from the rows on every request, and makeCurrent rewrites the marks it
 * reads. Replies built from a row go through present, which recognises the current store by its
 * address, so it needs the row inside stores_ and not a copy. Handlers check the session first and
 * validate before they change a row, so a refused request leaves the stores as they were.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <algorithm>

namespace testserver {

namespace {

constexpr const char* kStores = "/api/v1/tenant/stores";

// A missing, null or unreadable "is_active" counts as active, so a row has to say false to be out
// of use.
bool isActive(const json::Object& row)
{
    const json::Value* v = row.if_contains("is_active");
    return !v || v->is_null() || json::boolOf(*v).value_or(true);
}

qint64 numericIdOf(const json::Object& row) { return json::readInt(row, "id"); }

// The demo keeps the owner's current store as an "is_current" mark on its row; without one it is the
// primary store (or the first active one).
json::Object* currentStore(json::Array& stores)
{
    json::Object* fallback = nullptr;
    for (json::Value& v : stores) {
        json::Object& row = v.as_object();
        if (!isActive(row))
            continue;
        // The mark counts only on an active row, since inactive ones were skipped above; a marked
        // store that is switched off gives way to the fallback.
        if (json::readBool(row, "is_current"))
            return &row;
        // The first active row is held until a primary one replaces it, and a later primary does
        // not replace an earlier one. With active rows A (plain), B (primary) and C (primary), the
        // result is B. Null comes back when no store is active.
        if (!fallback || (json::readBool(row, "is_primary") && !json::readBool(*fallback, "is_primary")))
            fallback = &row;
    }
    return fallback;
}

// Writes the mark on every row, true or false, so the previous store loses its mark in the same
// pass.
void makeCurrent(json::Array& stores, qint64 id)
{
    for (json::Value& v : stores) {
        json::Object& row = v.as_object();
        row["is_current"] = numericIdOf(row) == id;
    }
}

json::Object* findStore(json::Array& stores, const QString& id)
{
    bool ok = false;
    const qint64 wanted = id.toLongLong(&ok);
    // Without this check a text such as "abc" would be read as 0 and compared with the ids as a
    // number.
    if (!ok)
        return nullptr;
    for (json::Value& v : stores) {
        if (numericIdOf(v.as_object()) == wanted)
            return &v.as_object();
    }
    return nullptr;
}

// A store as the API shows it: every field present, and the current mark computed.
json::Object present(const json::Object& row, const json::Object* current)
{
    return json::Object{
        {"id", row.at("id")},
        {"name", json::str(json::readString(row, "name"))},
        {"code", json::str(json::readString(row, "code"))},
        {"phone", json::str(json::readString(row, "phone"))},
        {"address", json::str(json::readString(row, "address"))},
        {"tax_id", json::str(json::readString(row, "tax_id"))},
        {"is_primary", json::readBool(row, "is_primary")},
        {"is_active", isActive(row)},
        {"is_current", current == &row},
    };
}

// Compares without regard to case, so "ab" clashes with "AB", and inactive stores keep their codes
// reserved. An empty code never clashes, so many stores can go without one. The row with exceptId
// is skipped so that a store can be saved again with its own code.
bool codeTaken(const json::Array& stores, const QString& code, qint64 exceptId)
{
    if (code.isEmpty())
        return false;
    return std::any_of(stores.begin(), stores.end(), [&](const json::Value& v) {
        const json::Object& row = v.as_object();
        return numericIdOf(row) != exceptId && json::readString(row, "code").compare(code, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void DemoTenant::installStoresRoutes(MerkaTestServer& server)
{
    const QString root = QLatin1String(kStores);

    server.route("GET", root, [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const bool includeInactive = request.queryValue(QStringLiteral("include_inactive")) == u"1";
        // Chosen from all the stores before the filter below, and null when none is active, which
        // makes "current_store_id" null.
        const json::Object* current = currentStore(stores_);
        json::Array rows;
        for (const json::Value& v : stores_) {
            if (includeInactive || isActive(v.as_object()))
                rows.push_back(present(v.as_object(), current));
        }
        return ServerReply::json(json::Object{
            {"success", true},
            {"data", json::Object{{"stores", std::move(rows)}}},
            {"meta", json::Object{{"can_manage", true},
                                  {"current_store_id", current ? current->at("id") : json::Value(nullptr)},
                                  {"default_dial_code", "+1"}}},
        });
    });

    server.route("POST", root, [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyOf(request);
        const QString name = json::readString(body, "name").trimmed();
        const QString code = json::readString(body, "code").trimmed();
        if (name.isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        // The new store has no id yet, so -1 is passed to compare it with the existing rows.
        if (codeTaken(stores_, code, -1))
            return invalidField("code", QStringLiteral("The code has already been taken."));
        // One above the highest id: 1, 2 and 5 give 6, and an empty list gives 1.
        qint64 nextId = 1;
        for (const json::Value& v : stores_)
            nextId = std::max(nextId, numericIdOf(v.as_object()) + 1);
        stores_.push_back(json::Object{
            {"id", nextId},
            {"name", json::str(name)},
            {"code", json::str(code)},
            {"phone", json::str(json::readString(body, "phone"))},
            {"address", json::str(json::readString(body, "address"))},
            {"tax_id", json::str(json::readString(body, "tax_id"))},
            {"is_primary", false},
            {"is_active", true},
        });
        // A new store becomes the owner's current store.
        makeCurrent(stores_, nextId);
        // The row is looked up after push_back, because growing the array can move its elements
        // and leave earlier pointers dangling.
        const json::Object shown = present(stores_.back().as_object(), currentStore(stores_));
        return ServerReply::json(
            json::Object{{"success", true}, {"message", "Store created."}, {"data", shown}, {"current_store", shown}},
            201);
    });

    server.route("PUT", root + QStringLiteral("/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* row = findStore(stores_, request.params.value(QStringLiteral("id")));
        if (!row)
            return failure(QStringLiteral("Store not found."), 404);
        const json::Object body = bodyOf(request);
        // A name left out of the body is accepted and stays unchanged; one that is sent must not
        // be blank.
        if (body.contains("name") && json::readString(body, "name").trimmed().isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        if (codeTaken(stores_, json::readString(body, "code").trimmed(), numericIdOf(*row)))
            return invalidField("code", QStringLiteral("The code has already been taken."));
        const json::Object* before = currentStore(stores_);
        // Has to be taken before the edits, because currentStore no longer returns the row once it
        // is inactive. It is also true for a store that is current only as the fallback, without a
        // mark.
        const bool wasCurrent = before == row;
        for (const char* key : {"name", "code", "phone", "address", "tax_id"}) {
            if (body.contains(key))
                (*row)[key] = json::str(json::readString(body, key).trimmed());
        }
        if (const std::optional<bool> active = json::readOptBool(body, "is_active"))
            (*row)["is_active"] = *active;
        if (wasCurrent && !isActive(*row)) {
            // The owner moves on to the next store in use.
            json::eraseKey(*row, "is_current");
            if (json::Object* next = currentStore(stores_))
                makeCurrent(stores_, numericIdOf(*next));
        }
        return ServerReply::json(json::Object{{"success", true}, {"data", present(*row, currentStore(stores_))}});
    });

    server.route("POST", root + QStringLiteral("/{id}/switch"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* row = findStore(stores_, request.params.value(QStringLiteral("id")));
        if (!row)
            return failure(QStringLiteral("Store not found."), 404);
        // Marking an inactive store would have no effect, as currentStore passes over it.
        if (!isActive(*row))
            return failure(QStringLiteral("This store is inactive."), 422);
        makeCurrent(stores_, numericIdOf(*row));
        // The row was just found active and marked, so it is passed as the current store without
        // another search.
        return ServerReply::json(json::Object{{"success", true}, {"current_store", present(*row, row)}});
    });
}

} // namespace testserver

/*
 * Answers a demo tenant's requests for forms, sheets and leave approvals. installSheetRoutes seeds
 * leaves_ and registers handlers that capture the tenant, so the tenant must live as long as the
 * server can call them. Forms and sheets are loaded by name on each request, while the leave page
 * is rebuilt from leaves_ each time. A decision posted to the status route edits leaves_ in place,
 * so the next load of the page shows it. Each handler checks the sign-in first and answers 401
 * without one.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

namespace testserver {

namespace {

// Builds one leave record in the shape that both leavePage and the status route read. The subtitle
// joins type and length, so "Annual Leave" and "3 days" give "Annual Leave - 3 days".
json::Object leave(qint64 id, const char* name, const char* initials, const char* type, const char* days,
                   const char* from, const char* to, const char* reason, const char* status)
{
    const QString kind = QString::fromUtf8(type);
    const QString word = QString::fromUtf8(status);
    // Badge text and colour are derived from the status: "pending" gives "Pending" and #F59E0B,
    // and a status that is neither pending nor approved falls to the last colour. The status route
    // must set both again when it changes the status.
    return json::Object{{"id", id},
                        {"title", name},
                        {"subtitle", json::str(kind + QStringLiteral(" - ") + QString::fromUtf8(days))},
                        {"avatar_text", initials},
                        {"leave_type", type},
                        {"start_date", from},
                        {"end_date", to},
                        {"reason", reason},
                        {"status", status},
                        {"badge", json::str(word.left(1).toUpper() + word.mid(1))},
                        {"badge_color", word == u"pending" ? "#F59E0B" : word == u"approved" ? "#10B981" : "#EF4444"}};
}

// The page of the leave requests, built from their current state: one card per request whose button
// opens the request's detail sheet.
json::Object leavePage(const json::Array& leaves)
{
    json::Array components{json::Object{{"type", "text"}, {"text", "Leave requests"}, {"style", "title_large"}, {"bold", true}},
                           json::Object{{"type", "text"},
                                        {"text", "Review a request to approve or reject it."},
                                        {"style", "body_medium"}}};
    for (const json::Value& value : leaves) {
        const json::Object& item = value.get_object();
        // For the first seeded request this reads "Amina Yusuf · Annual Leave - 3 days · Pending".
        components.push_back(json::Object{
            {"type", "text"},
            {"text", json::str(json::readString(item, "title") + QStringLiteral(" · ") + json::readString(item, "subtitle")
                               + QStringLiteral(" · ") + json::readString(item, "badge"))},
            {"style", "body_large"}});
        // The action holds a copy of the whole record, so a page that is already loaded keeps the
        // state from when it was built.
        components.push_back(json::Object{{"type", "button"},
                                          {"label", "Review"},
                                          {"action", json::Object{{"type", "item_detail"}, {"item", item}}}});
    }
    return json::Object{{"title", "Leave Requests"}, {"layout", "column"}, {"components", components}};
}

} // namespace

void DemoTenant::installSheetRoutes(MerkaTestServer& server)
{
    // Assigning the whole array means that installing the routes again puts every request back to
    // its first state. Requests 7 and 8 can be decided; 9 starts as approved, so deciding it gives
    // the 409 answer at once.
    leaves_ = json::Array{
        leave(7, "Amina Yusuf", "AY", "Annual Leave", "3 days", "2026-12-21", "2026-12-23", "Family visit", "pending"),
        leave(8, "Daniel Osei", "DO", "Sick Leave", "1 day", "2026-12-16", "2026-12-16", "Flu", "pending"),
        leave(9, "Priya Nair", "PN", "Casual Leave", "2 days", "2026-12-02", "2026-12-03", "Moving house", "approved"),
    };

    // Form descriptions: tools/test-server/views/form-<name>.json.
    server.route("GET", QStringLiteral("/api/tenant/forms/{name}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const std::optional<json::Value> form = demoFile(QStringLiteral("form-") + request.params.value(QStringLiteral("name")));
        if (!form)
            return failure(QStringLiteral("This form does not exist."), 404);
        return ServerReply::json(*form);
    });

    // A form's submission (POST, PUT, PATCH or DELETE): answers with what it received, so that the body and
    // headers can be read back. An amount that is not above zero is refused with a 422.
    server.route("*", QStringLiteral("/api/tenant/forms/{name}/submit"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Value body = request.jsonBody();
        if (!body.is_object())
            return failure(QStringLiteral("The form was empty."), 400);
        const json::Object& values = body.get_object();
        // The check applies only when the form sends an amount; forms without one pass. An amount
        // sent as a string is refused even if it holds digits, so "12" gives a 422 while the
        // number 12 is accepted.
        if (const json::Value* amount = values.if_contains("amount")) {
            const std::optional<double> number = amount->is_string() ? std::nullopt : json::numberOf(*amount);
            if (!number || *number <= 0)
                return failure(QStringLiteral("The amount must be greater than zero."), 422);
        }
        // Only these three headers are echoed, which keeps the answer the same whatever else a
        // client sends.
        json::Object headers;
        for (const char* name : {"Content-Type", "Accept", "X-Store-Id"})
            headers[name] = json::str(QString::fromUtf8(request.header(name)));
        return ServerReply::json(json::Object{{"success", true},
                                              {"message", "Expense saved."},
                                              {"method", json::str(QString::fromLatin1(request.method))},
                                              {"received", values},
                                              {"headers", headers}});
    });

    // Sheet answers of every shape: tools/test-server/views/sheet-<name>.json.
    server.route("GET", QStringLiteral("/api/tenant/sheets/{name}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const std::optional<json::Value> sheet = demoFile(QStringLiteral("sheet-") + request.params.value(QStringLiteral("name")));
        if (!sheet)
            return failure(QStringLiteral("This sheet does not exist."), 404);
        return ServerReply::json(*sheet);
    });

    server.route("GET", QStringLiteral("/api/tenant/views/leave-requests"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Built per request rather than once at installation, because decisions change leaves_ in
        // between.
        return ServerReply::json(leavePage(leaves_));
    });

    server.route("POST", QStringLiteral("/api/tenant/hrm/leaves/{id}/status"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Value body = request.jsonBody();
        // A body that is not an object leaves the status empty, which the next check refuses with
        // a 422.
        const QString status = body.is_object() ? json::readString(body.get_object(), "status") : QString();
        // "pending" is refused as well, so a decision cannot be undone here. The status is checked
        // before the id, so a bad status for an unknown request gives 422, not 404.
        if (status != u"approved" && status != u"rejected")
            return failure(QStringLiteral("The status must be approved or rejected."), 422);
        const QString id = request.params.value(QStringLiteral("id"));
        // Iterates by reference because the matching record is changed inside the array itself.
        // The id is compared as text, since the path parameter is a string.
        for (json::Value& value : leaves_) {
            json::Object& item = value.get_object();
            if (json::readString(item, "id") != id)
                continue;
            // A request is decided once; a second decision gets 409 and leaves the first one
            // standing.
            if (json::readString(item, "status") != u"pending")
                return failure(QStringLiteral("This leave request was already decided."), 409);
            // These three fields belong together: leavePage prints the badge, not the status, so
            // changing the status alone would leave "Pending" on the page.
            item["status"] = json::str(status);
            item["badge"] = json::str(status.left(1).toUpper() + status.mid(1));
            item["badge_color"] = status == u"approved" ? "#10B981" : "#EF4444";
            return ServerReply::json(json::Object{{"success", true},
                                                  {"message", json::str(QStringLiteral("Leave ") + status + u'.')},
                                                  {"leave", item}});
        }
        return failure(QStringLiteral("Leave request not found."), 404);
    });
}

} // namespace testserver

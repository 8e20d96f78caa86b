/*
 * Serves the demo tenant's page descriptions from JSON resources and answers a set of sample
 * actions: a form, a wizard, a sale, a publish, customer notes and reports. Each handler asks for
 * the sign-in before anything else and answers 401 without it. Most answers are fixed or built
 * from the request alone; adding a note is the one action here that changes the tenant, by
 * appending to notes_. The handlers keep the this pointer, so the tenant has to outlive its use by
 * the server.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QFile>
#include <QRegularExpression>

namespace testserver {

// Gives no value in three cases the caller cannot tell apart: a name that is not allowed, a
// resource that does not open, and content that is not valid JSON.
std::optional<json::Value> DemoTenant::demoFile(const QString& name)
{
    // The name comes from the request path and becomes part of a file path, so dots and slashes
    // are kept out: "sample-grid" passes, "../x" does not. Static, so that the pattern is built
    // once.
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!safeName.match(name).hasMatch())
        return std::nullopt;
    // A path starting with ":/" is looked up in Qt's resource system, so a new page has to be
    // added to the resources before it can be found.
    QFile file(QStringLiteral(":/demo/views/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return json::tryParse(file.readAll());
}

void DemoTenant::installViewRoutes(MerkaTestServer& server)
{
    // Server pages, and the staff chat's own pages ("staff-chat", "staff-notifications").
    const auto page = [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const std::optional<json::Value> schema = demoFile(request.params.value(QStringLiteral("name")));
        // A page whose JSON is broken also ends here, so a 404 for a resource that exists points
        // to its content.
        if (!schema)
            return failure(QStringLiteral("This page does not exist."), 404);
        return ServerReply::json(*schema);
    };
    // One handler serves both patterns. They differ in their number of segments, so no path fits
    // both and their order does not matter.
    server.route("GET", QStringLiteral("/api/tenant/chat/views/{name}"), page);
    server.route("GET", QStringLiteral("/api/tenant/views/{name}"), page);

    // The sample page's form: answers with what it received, so that the client's body and headers can be
    // read back (the bearer token is only confirmed, never sent back).
    server.route("*", QStringLiteral("/api/tenant/sample/submit"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object headers;
        // Headers are echoed from this fixed list; Authorization must stay off it, or the token
        // would go back in the answer.
        for (const char* name : {"Content-Type", "Accept", "Accept-Language", "X-App-Locale", "X-Store-Id"})
            headers[name] = json::str(QString::fromUtf8(request.header(name)));
        // "authorized" can be a constant, since a request without a sign-in has already left with
        // 401.
        return ServerReply::json(json::Object{{"success", true},
                                              {"message", "Sample saved."},
                                              {"method", json::str(QString::fromLatin1(request.method))},
                                              {"received", bodyOf(request)},
                                              {"headers", headers},
                                              {"authorized", true}});
    });

    // A wizard's steps: each accepted step moves the page's tabs on; the last one ends the wizard.
    server.route("POST", QStringLiteral("/api/tenant/sample/wizard/{step}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // toInt() gives 0 for text that is not a number, so such a step is answered like a step 0,
        // with target_index 0.
        const int step = request.params.value(QStringLiteral("step")).toInt();
        json::Object next{{"type", "ADVANCE_TAB"}};
        // An answer has either target_index or is_final, not both: step 1 gives target_index 1,
        // step 2 gives 2, and from step 3 on is_final is set instead.
        if (step >= 3)
            next["is_final"] = true;
        else
            next["target_index"] = step;
        return ServerReply::json(json::Object{{"success", true},
                                              {"message", json::str(QStringLiteral("Step %1 saved.").arg(step))},
                                              {"next_action", next}});
    });

    // A finished sale: the post-sale sheet of its invoice.
    server.route("POST", QStringLiteral("/api/tenant/sample/checkout"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The sums have to agree when a line is changed: 2 x 4.5 + 1 x 3.25 = 12.25, plus 1.09 tax
        // = 13.34, all paid, so 0 is due. The second line carries its quantity and price as
        // strings, the first as numbers, so a client meets both forms.
        const json::Object record{
            {"document_type", "invoice"},
            {"sale_id", 1042},
            {"invoice_number", "INV-1042"},
            {"company_name", company_.contains("name") ? company_.at("name") : json::Value("Demo Mart")},
            {"lines", json::Array{json::Object{{"name", "Oat Milk Latte"}, {"quantity", 2}, {"unit_price", 4.5}},
                                  json::Object{{"name", "Blueberry Muffin"}, {"quantity", "1"}, {"unit_price", "3.25"}}}},
            {"subtotal", 12.25},
            {"tax", 1.09},
            {"total", 13.34},
            {"customer_name", "Grace Hopper"},
            {"customer_phone", "+15550112"},
            {"currency_symbol", "$"},
            {"paid_amount", 13.34},
            {"due_amount", 0.0},
        };
        return ServerReply::json(json::Object{
            {"success", true},
            {"message", "Sale completed."},
            {"post_sale_sheet", json::Object{{"action", "show_post_sale_sheet"}, {"data", record}}}});
    });

    // A saved record whose answer names the page to show next and an address to open.
    server.route("POST", QStringLiteral("/api/tenant/sample/publish"), [this, &server](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // baseUrl() is asked at each request and not when the route is installed, because the port
        // is known only once the server has started.
        return ServerReply::json(json::Object{{"success", true},
                                              {"message", "Published."},
                                              {"route", "sample-grid"},
                                              {"url", json::str(server.baseUrl() + QStringLiteral("/receipts/1042"))},
                                              {"published_id", 7}});
    });

    server.route("POST", QStringLiteral("/api/v1/tenant/customers/{id}/notes"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyOf(request);
        const QString text = json::readString(body, "text").trimmed();
        // The text is trimmed first, so a note of nothing but spaces is refused as well.
        if (text.isEmpty())
            return failure(QStringLiteral("A note needs some text."), 422);
        // The id is the number of notes held so far plus one, counted over all customers together:
        // with two notes stored the next is 3. Ids stay unique as long as notes are not removed.
        json::Object note{{"id", qint64(notes_.size() + 1)},
                          {"customer_id", json::str(request.params.value(QStringLiteral("id")))},
                          {"text", json::str(text)}};
        notes_.push_back(note);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Note added."}, {"note", note}}, 201);
    });

    // The report's name is not looked at: any non-empty name gets the same answer, and no report
    // is produced here.
    server.route("POST", QStringLiteral("/api/v1/tenant/reports/{name}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        return ServerReply::json(json::Object{{"success", true}, {"message", "The report is being prepared."}});
    });
}

} // namespace testserver

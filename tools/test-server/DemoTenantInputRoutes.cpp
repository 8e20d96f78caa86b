/*
 * Serves two pages described as JSON components, the product search and the wallet top-up form,
 * and takes the form's submit. The search filters products_ anew on each request, and the form
 * offers customers_ as its choices. The submit checks the amount and echoes the values, but
 * changes no wallet. All three handlers answer 401 before doing anything else when the request is
 * not signed in.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QUrlQuery>

namespace testserver {

void DemoTenant::installInputRoutes(MerkaTestServer& server)
{
    // The product search page: a search bar that reloads this page with "search=", the text it was asked
    // for (as received and decoded) and the products whose name or SKU holds it.
    server.route("GET", QStringLiteral("/api/tenant/sdui/product-search"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // FullyDecoded turns escapes back into characters, so "a%26b" is searched as "a&b". The
        // query is split into its items before that, so an escaped "&" does not end the value.
        const QUrlQuery query(QString::fromUtf8(request.rawQuery));
        const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        // Only the comparison uses the trimmed, lower-case form: "  MILK " looks for "milk", while
        // the search bar and the "search" field give back the text with its blanks and capitals.
        const QString needle = search.trimmed().toLower();
        json::Array items;
        for (const json::Value& entry : products_) {
            // The entries of products_ have to be JSON objects, as get_object() is called without
            // asking for the kind first.
            const json::Object& product = entry.get_object();
            const QString name = json::readString(product, "name");
            const QString sku = json::readString(product, "sku");
            // A product is left out only when both name and SKU miss the needle. A blank search
            // skips nothing and lists the whole catalog.
            if (!needle.isEmpty() && !name.toLower().contains(needle) && !sku.toLower().contains(needle))
                continue;
            items.push_back(json::Object{{"title", json::str(name)},
                                         {"subtitle", json::str(sku)},
                                         {"badge", json::str(QStringLiteral("$%1").arg(productPrice(product), 0, 'f', 2))},
                                         {"badge_color", "#2563EB"}});
        }
        // Tests the trimmed needle, so a search of blanks alone also gets the "All products"
        // heading.
        const QString heading = needle.isEmpty() ? QStringLiteral("All products")
                                                 : QStringLiteral("Results for \"%1\"").arg(search.trimmed());
        json::Array components{
            json::Object{{"type", "search_bar"},
                         {"name", "search"},
                         {"initial_value", json::str(search)},
                         {"placeholder", "Search products by name or SKU"},
                         {"target", "/api/tenant/sdui/product-search"}},
            json::Object{{"type", "section_title"}, {"title", json::str(heading)}},
            json::Object{{"type", "list"},
                         {"items", items},
                         {"empty_state", json::Object{{"icon", "search"},
                                                      {"title", "No products matched"},
                                                      {"description", json::str(QStringLiteral("Nothing in the catalog matches \"%1\".").arg(search.trimmed()))}}}},
        };
        // The undecoded query goes back beside the decoded search, so a caller can compare what
        // arrived with how it was read.
        return ServerReply::json(json::Object{{"title", "Product Search"},
                                              {"search", json::str(search)},
                                              {"raw_query", json::str(QString::fromUtf8(request.rawQuery))},
                                              {"components", components}});
    });

    // The wallet top-up form that the record list's empty state opens.
    server.route("GET", QStringLiteral("/api/tenant/loyalty/forms/topup"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The choices map customer id to name. Object keys are text, so the id is read as a
        // string, and of two customers with the same id the later name would win.
        json::Object customers;
        for (const json::Value& entry : customers_) {
            const json::Object& customer = entry.get_object();
            customers[json::toJsonString(json::readString(customer, "id"))] = json::str(json::readString(customer, "name"));
        }
        // The field names here are the keys the submit route gets back; it reads "amount" by that
        // name. The initial "cash" has to stay one of the option keys of "method".
        return ServerReply::json(json::Object{{"schema", json::Object{
            {"title", "Top-up Wallet"},
            {"submit_url", "/api/tenant/loyalty/forms/topup/submit"},
            {"method", "post"},
            {"submit_button", json::Object{{"label", "Add Funds"}}},
            {"fields", json::Array{
                json::Object{{"name", "customer_id"}, {"type", "select"}, {"label", "Customer"}, {"required", true}, {"options", customers}},
                json::Object{{"name", "amount"}, {"type", "number"}, {"label", "Amount"}, {"required", true},
                             {"helper_text", "Added to the customer's store wallet"}},
                json::Object{{"name", "method"}, {"type", "select"}, {"label", "Paid by"},
                             {"options", json::Object{{"cash", "Cash"}, {"card", "Card"}, {"bank", "Bank transfer"}}}},
                json::Object{{"name", "note"}, {"type", "textarea"}, {"label", "Note"}},
            }},
            {"initial_values", json::Object{{"method", "cash"}}},
        }}});
    });

    server.route("POST", QStringLiteral("/api/tenant/loyalty/forms/topup/submit"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // A body that is not an object counts as an empty one, so it ends in the same 422 as a
        // form without an amount.
        const json::Value body = request.jsonBody();
        const json::Object values = body.is_object() ? body.get_object() : json::Object{};
        const json::Value* amount = values.if_contains("amount");
        const std::optional<double> number = amount ? json::numberOf(*amount) : std::nullopt;
        // The test for a missing number comes first because the comparison dereferences it. 0 and
        // -5 are refused, 0.01 passes.
        if (!number || *number <= 0)
            return failure(QStringLiteral("The top-up amount must be greater than zero."), 422);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Wallet topped up."}, {"received", values}});
    });
}

} // namespace testserver

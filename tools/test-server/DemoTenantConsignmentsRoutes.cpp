/*
 * Keeps a tenant's consignments in memory and serves the routes that list, create and move them
 * through their life: draft, dispatched, reconciled, finalized. The handlers share one data
 * object, reached through consignmentsData(), which seeds it on first use. Each step checks the
 * current status before it changes the stored record, and reconciling may be repeated or skipped
 * before finalizing. Amounts are derived from the lines by computeConsignmentTotals(), which has
 * to run again after a quantity changes.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

namespace testserver {

struct DemoTenant::ConsignmentsData {
    // Newest first for created entries, because the create route inserts at the front; the seeded
    // ones follow in the order 1, 2, 3.
    json::Array consignments;
    // Has to start above the highest seeded consignment id, 3, because the routes find records by
    // id.
    qint64 nextId = 4;
    // One counter serves the lines of every consignment. The seeded lines use 1 to 4, so 100
    // leaves them clear.
    qint64 nextLineId = 100;
    // Used for both the id and the number of a sale: the first finalize answers with id 5001 and
    // "S-5001".
    qint64 nextSale = 5001;
};

namespace {

// The sums the platform keeps on a consignment, from its lines.
void computeConsignmentTotals(json::Object& consignment)
{
    // For seeded consignment 2, with 30 bars at 1.5 and 8 returned, the sums are 45 dispatched, 12
    // returned and 33 sold.
    double dispatched = 0.0, returned = 0.0, sold = 0.0;
    // The caller must already have put an array of objects under "items"; as_array() and
    // as_object() throw on anything else.
    for (json::Value& v : consignment["items"].as_array()) {
        json::Object& line = v.as_object();
        const double qty = numberOr(line, "dispatched_quantity", 0.0);
        const double back = numberOr(line, "returned_quantity", 0.0);
        const double price = numberOr(line, "unit_price", 0.0);
        // Derived values are overwritten, not added to, so running this again on the same lines
        // gives the same result.
        line["sold_quantity"] = qty - back;
        line["sold_total"] = money((qty - back) * price);
        // The sums add the plain products and go through money() once at the end, rather than
        // adding up the lines' own money() values.
        dispatched += qty * price;
        returned += back * price;
        sold += (qty - back) * price;
    }
    consignment["total_dispatched_amount"] = money(dispatched);
    consignment["total_returned_amount"] = money(returned);
    consignment["total_sold_amount"] = money(sold);
}

// Builds a line without its sold quantity and total; computeConsignmentTotals() adds those once
// the line sits in a consignment.
json::Object line(qint64 id, qint64 productId, const char* name, double qty, double returned, double price)
{
    return json::Object{{"id", id},
                        {"product_id", productId},
                        {"product_name", name},
                        {"dispatched_quantity", qty},
                        {"returned_quantity", returned},
                        {"unit_price", price}};
}

// Builds a complete consignment, with a number made from the id: 1 becomes "CON-2001". The totals
// are computed last because they read the items that were just moved in.
json::Object seeded(qint64 id, qint64 customerId, const char* customer, const char* status, json::Array items)
{
    json::Object c{{"id", id},
                   {"consignment_number", boost::json::string("CON-" + std::to_string(2000 + id))},
                   {"customer_id", customerId},
                   {"customer_name", customer},
                   {"status", status},
                   {"due_date", "2027-01-15"},
                   {"notes", nullptr},
                   {"items", std::move(items)}};
    computeConsignmentTotals(c);
    return c;
}

// Gives one consignment each in the dispatched, finalized and draft states, so the later steps can
// be tried without creating one first. Consignment 1 is worth 12 x 18.5 + 24 x 1.1 = 248.4.
json::Array seededConsignments()
{
    return json::Array{
        seeded(1, 2, "Grace Hopper", "dispatched",
               json::Array{line(1, 1, "Espresso Beans 1kg", 12, 0, 18.5), line(2, 6, "Sparkling Water 500ml", 24, 0, 1.1)}),
        seeded(2, 1, "Ada Lovelace", "finalized", json::Array{line(3, 5, "Chocolate Bar", 30, 8, 1.5)}),
        seeded(3, 1, "Ada Lovelace", "draft", json::Array{line(4, 4, "Green Tea 50 bags", 10, 0, 4.25)}),
    };
}

} // namespace

DemoTenant::ConsignmentsData& DemoTenant::consignmentsData()
{
    // Seeding happens once per data object; later calls return the same one, with every change
    // made since. The reference stays good while consignments_ holds that object.
    if (!consignments_) {
        consignments_ = std::make_shared<ConsignmentsData>();
        consignments_->consignments = seededConsignments();
    }
    return *consignments_;
}

// Hands out the live list, not a copy, so a caller's changes show up in these routes' replies.
json::Array& DemoTenant::consignments() { return consignmentsData().consignments; }

void DemoTenant::installConsignmentsRoutes(MerkaTestServer& server)
{
    server.posRoute("GET", QStringLiteral("/consignments"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Array& all = consignmentsData().consignments;
        const QString status = request.queryValue(QStringLiteral("status"));
        json::Array shown;
        qint64 dispatched = 0, reconciled = 0, finalized = 0;
        // The counts are taken before the filter, so they describe the whole list whatever status
        // is asked for. On the seeded data, status=draft shows one consignment while the stats
        // still say 1 dispatched, 0 reconciled, 1 finalized and 3 in total. Drafts are counted
        // only in the total.
        for (const json::Value& v : all) {
            const std::string s = stringOf(v.get_object(), "status");
            dispatched += s == "dispatched";
            reconciled += s == "reconciled";
            finalized += s == "finalized";
            if (status.isEmpty() || QString::fromStdString(s) == status)
                shown.push_back(v);
        }
        json::Object stats{{"dispatched", dispatched}, {"reconciled", reconciled}, {"finalized", finalized},
                           {"total", qint64(all.size())}};
        return ServerReply::json(json::Object{{"success", true}, {"consignments", std::move(shown)}, {"stats", stats}});
    });

    server.posRoute("GET", QStringLiteral("/consignments/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Array& all = consignmentsData().consignments;
        const int at = indexOfId(all, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Consignment not found."), 404);
        return ServerReply::json(json::Object{{"success", true}, {"consignment", all[size_t(at)]}});
    });

    server.posRoute("POST", QStringLiteral("/consignments"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Value parsed = request.jsonBody();
        // A body that is not a JSON object is treated as an empty one, so the field checks below
        // answer it with a 422.
        const json::Object body = parsed.is_object() ? parsed.get_object() : json::Object{};
        const int customerAt = indexOfId(customers_, QString::fromStdString(stringOf(body, "customer_id")));
        if (customerAt < 0)
            return failure(QStringLiteral("Select a valid customer."), 422);
        const json::Value* items = body.if_contains("items");
        if (!items || !items->is_array() || items->get_array().empty())
            return failure(QStringLiteral("Add at least one item."), 422);
        ConsignmentsData& data = consignmentsData();
        json::Array lines;
        for (const json::Value& v : items->get_array()) {
            const json::Object* item = v.if_object();
            if (!item)
                return failure(QStringLiteral("Invalid item."), 422);
            const int productAt = indexOfId(products_, QString::fromStdString(stringOf(*item, "product_id")));
            if (productAt < 0)
                return failure(QStringLiteral("Unknown product."), 422);
            // The id and name are copied from the product record, but the price comes from the
            // request and is 0 when left out. A missing quantity counts as 1.
            const json::Object& product = products_[size_t(productAt)].get_object();
            json::Object l{{"id", data.nextLineId++},
                           {"product_id", product.at("id")},
                           {"product_name", product.at("name")},
                           {"dispatched_quantity", numberOr(*item, "quantity", 1.0)},
                           {"returned_quantity", 0.0},
                           {"unit_price", numberOr(*item, "unit_price", 0.0)}};
            lines.push_back(std::move(l));
        }
        // The id is taken only after every item has passed, so a refused request uses up no
        // consignment number. The first one created gets id 4 and "CON-2004".
        const qint64 id = data.nextId++;
        const json::Object& customer = customers_[size_t(customerAt)].get_object();
        json::Object c{{"id", id},
                       {"consignment_number", boost::json::string("CON-" + std::to_string(2000 + id))},
                       {"customer_id", customer.at("id")},
                       {"customer_name", customer.at("name")},
                       {"status", "draft"},
                       {"due_date", body.contains("due_date") ? body.at("due_date") : json::Value(nullptr)},
                       {"notes", body.contains("notes") ? body.at("notes") : json::Value(nullptr)},
                       {"items", std::move(lines)}};
        // Must come before the insert, which stores a copy of c; the reply then carries the same
        // totals as the stored record.
        computeConsignmentTotals(c);
        data.consignments.insert(data.consignments.begin(), c);
        return ServerReply::json(json::Object{{"success", true}, {"consignment", c}}, 201);
    });

    server.posRoute("POST", QStringLiteral("/consignments/{id}/dispatch"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array& all = consignmentsData().consignments;
        const int at = indexOfId(all, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Consignment not found."), 404);
        json::Object& c = all[size_t(at)].as_object();
        // A second dispatch of the same consignment ends here, since its status is no longer
        // draft.
        if (stringOf(c, "status") != "draft")
            return failure(QStringLiteral("Only a draft can be dispatched."), 422);
        // c refers to the element in the stored list, so this assignment is what saves the change;
        // the reply gets a copy.
        c["status"] = "dispatched";
        return ServerReply::json(json::Object{{"success", true}, {"consignment", c}});
    });

    server.posRoute("POST", QStringLiteral("/consignments/{id}/reconcile"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array& all = consignmentsData().consignments;
        const int at = indexOfId(all, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Consignment not found."), 404);
        json::Object& c = all[size_t(at)].as_object();
        // An already reconciled consignment is accepted too, so returned quantities can be
        // corrected until it is finalized.
        const std::string status = stringOf(c, "status");
        if (status != "dispatched" && status != "reconciled")
            return failure(QStringLiteral("Only a dispatched consignment can be reconciled."), 422);
        const json::Value parsed = request.jsonBody();
        // The pointer leads into parsed, which therefore has to live as long as the loop below. An
        // empty array passes: the quantities stay as they are and the status still becomes
        // reconciled.
        const json::Value* items = parsed.is_object() ? parsed.get_object().if_contains("items") : nullptr;
        if (!items || !items->is_array())
            return failure(QStringLiteral("The items field is required."), 422);
        json::Array& lines = c["items"].as_array();
        for (const json::Value& v : items->get_array()) {
            const json::Object* entry = v.if_object();
            // An entry that is not an object or has no id gets -1, the same as an id that matches
            // no line of this consignment. Lines the request does not name keep their earlier
            // returned quantity.
            const int lineAt = entry && entry->contains("id") ? indexOfId(lines, json::textForm(entry->at("id"))) : -1;
            if (lineAt < 0)
                return failure(QStringLiteral("Unknown consignment line."), 422);
            json::Object& l = lines[size_t(lineAt)].as_object();
            // The default of -1 makes a missing returned_qty fail the range check instead of
            // counting as zero. For a line of 12 dispatched, 0 to 12 is accepted, and the value
            // replaces the earlier one rather than adding to it.
            const double back = numberOr(*entry, "returned_qty", -1.0);
            if (back < 0 || back > numberOr(l, "dispatched_quantity", 0.0))
                return failure(QStringLiteral("Returned quantity is out of range."), 422);
            l["returned_quantity"] = back;
        }
        c["status"] = "reconciled";
        computeConsignmentTotals(c);
        return ServerReply::json(json::Object{{"success", true}, {"consignment", c}});
    });

    server.posRoute("POST", QStringLiteral("/consignments/{id}/finalize"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        ConsignmentsData& data = consignmentsData();
        const int at = indexOfId(data.consignments, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Consignment not found."), 404);
        json::Object& c = data.consignments[size_t(at)].as_object();
        const std::string status = stringOf(c, "status");
        // Reconciling is optional: a consignment finalized straight from dispatched counts
        // whatever is not marked as returned as sold.
        if (status != "dispatched" && status != "reconciled")
            return failure(QStringLiteral("Only a dispatched consignment can be finalized."), 422);
        const json::Value parsed = request.jsonBody();
        // A missing or non-object body gives an empty method, which the list below refuses. This
        // check comes before any change, so a refusal leaves both the status and the sale counter
        // as they were.
        const std::string method = parsed.is_object() ? stringOf(parsed.get_object(), "payment_method") : std::string();
        if (method != "cash" && method != "card" && method != "bank_transfer" && method != "upi")
            return failure(QStringLiteral("Choose a payment method."), 422);
        // Brings total_sold_amount up to date before the sale record copies it. Seeded consignment
        // 1, finalized with nothing returned, yields a sale of 248.4.
        computeConsignmentTotals(c);
        c["status"] = "finalized";
        const qint64 sale = data.nextSale++;
        json::Object saleRecord{{"id", sale},
                                {"sale_number", boost::json::string("S-" + std::to_string(sale))},
                                {"total", c.at("total_sold_amount")},
                                {"payment_method", boost::json::string(method)}};
        return ServerReply::json(json::Object{{"success", true}, {"sale", std::move(saleRecord)}});
    });
}

} // namespace testserver

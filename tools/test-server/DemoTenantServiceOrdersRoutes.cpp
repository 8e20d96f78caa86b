/*
 * Serves the demo tenant's repair orders from memory, so that a client can list, read, create,
 * edit, settle and delete them. Each handler checks the sign-in, then reaches one shared store
 * that is seeded on first use. Form data passes through applyForm, which also refreshes the status
 * label and the totals, so the stored figures follow the stored parts and labour. The status route
 * moves an order along and, on a move into the delivered status, takes a sale number and builds an
 * invoice from those totals.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>

namespace testserver {

struct DemoTenant::ServiceOrdersData {
    json::Array orders;
    // Follows the seeded ids 1 to 3. It advances only once a form is accepted, so a refused one
    // uses up no number.
    qint64 nextId = 4;
    // Advances when an order enters delivered_settled from another status; the first such order
    // becomes sale 9001 with invoice INV-9001.
    qint64 nextSale = 9001;
};

namespace {

// Code and label pairs. The same table gives the labels, the codes the status route accepts and
// the keys of the counts, so a new row reaches all three.
const char* const kStatuses[][2] = {
    {"received", "Received"},
    {"under_diagnosis", "Under Diagnosis"},
    {"waiting_parts_approval", "Waiting Parts / Approval"},
    {"ready_for_pickup", "Ready for Pickup"},
    {"delivered_settled", "Delivered & Settled"},
    {"cancelled", "Cancelled"},
};

const char* labelOf(std::string_view code)
{
    for (const auto& entry : kStatuses) {
        if (code == entry[0])
            return entry[1];
    }
    return nullptr;
}

// The stored totals of an order, worked out as the platform does: parts, labour, less discount, 8.875 % tax on
// top.
void computeOrderTotals(json::Object& order)
{
    // With parts of 2 x 80, labour 50 and a discount of 10, the taxable sum is 200, the tax 17.75
    // and the total 217.75.
    double parts = 0.0;
    if (const json::Value* lines = order.if_contains("parts_used"); lines && lines->is_array()) {
        for (const json::Value& line : lines->get_array()) {
            if (const json::Object* part = line.if_object())
                parts += numberOr(*part, "quantity", 1.0) * numberOr(*part, "unit_price", 0.0);
        }
    }
    // A discount larger than parts and labour together stops at zero: labour 20 less discount 30
    // gives no tax and a zero total, not a negative one.
    const double taxable = std::max(0.0, parts + numberOr(order, "labor_cost", 0.0) - numberOr(order, "discount", 0.0));
    // Put through money() before it is added, so the total is built from the same tax figure that
    // is stored.
    const double tax = money(taxable * 0.08875);
    order["parts_total"] = money(parts);
    // The percentage form of the 0.08875 used above; the two must change together.
    order["tax_rate"] = 8.875;
    order["tax_amount"] = tax;
    order["is_tax_inclusive"] = false;
    order["total_amount"] = money(taxable + tax);
}

// Writes code and label together so that they cannot drift apart. A code outside kStatuses is
// stored as it stands, with a null label.
void setStatus(json::Object& order, std::string_view code)
{
    order["status"] = boost::json::string(code);
    const char* label = labelOf(code);
    order["status_label"] = label ? json::Value(label) : json::Value(nullptr);
}

// Runs the same setStatus and computeOrderTotals as a submitted form, so seeded orders carry the
// same derived fields. Id 1 gives order number SO-1001.
json::Object seededOrder(qint64 id, const char* customer, const char* phone, const char* equipment, const char* brand,
                         const char* defect, const char* status, const char* priority, json::Array parts, double labour)
{
    json::Object order{
        {"id", id},
        {"order_number", boost::json::string("SO-" + std::to_string(1000 + id))},
        {"customer_id", nullptr},
        {"customer_name", customer},
        {"customer_phone", phone},
        {"customer_email", nullptr},
        {"equipment_name", equipment},
        {"brand_model", brand},
        {"serial_number", nullptr},
        {"reported_defect", defect},
        {"technical_diagnosis", nullptr},
        {"parts_used", std::move(parts)},
        {"labor_cost", labour},
        {"discount", 0.0},
        {"priority", priority},
        {"warranty_period", "90 days"},
        {"warranty_terms", "Parts and labour on the repaired fault."},
        {"notes", nullptr},
        {"extra_attributes", json::Object{}},
    };
    setStatus(order, status);
    computeOrderTotals(order);
    return order;
}

json::Array seededOrders()
{
    return json::Array{
        seededOrder(1, "Ada Lovelace", "+15550111", "iPhone 13", "Apple / A2633", "Cracked screen, touch unresponsive",
                    "under_diagnosis", "high",
                    json::Array{json::Object{{"product_id", "3"}, {"name", "Screen assembly"}, {"quantity", 1.0},
                                             {"unit_price", 89.0}}},
                    35.0),
        seededOrder(2, "Grace Hopper", "+15550112", "ThinkPad T14", "Lenovo / Gen 2", "Battery drains in an hour",
                    "waiting_parts_approval", "normal", json::Array{}, 20.0),
        seededOrder(3, "Walk-in customer", "", "Coffee grinder", "", "Motor hums but does not turn", "received", "low",
                    json::Array{}, 0.0),
    };
}

json::Object counts(const json::Array& orders)
{
    json::Object out{{"all", qint64(orders.size())}};
    // Every known status starts at zero, so a status with no orders still appears in the answer.
    for (const auto& entry : kStatuses)
        out[entry[0]] = 0;
    for (const json::Value& v : orders) {
        const std::string status = stringOf(v.get_object(), "status");
        if (json::Value* n = out.if_contains(status))
            *n = n->as_int64() + 1;
    }
    return out;
}

// The fields a form may write; totals and the settlement stay the server's.
std::optional<QString> applyForm(json::Object& order, const json::Object& body)
{
    // Runs before the first write, so a refusal leaves the order untouched. Blank text counts as
    // missing: customer_name gives "The customer name field is required." The text returned is the
    // error, and nullopt means the form was taken.
    for (const char* key : {"customer_name", "equipment_name", "reported_defect"}) {
        if (QString::fromStdString(stringOf(body, key)).trimmed().isEmpty())
            return QStringLiteral("The %1 field is required.").arg(QString::fromLatin1(key).replace(u'_', u' '));
    }
    for (const char* key : {"customer_id", "customer_name", "customer_phone", "equipment_name", "brand_model",
                            "serial_number", "reported_defect", "technical_diagnosis", "notes"}) {
        const json::Value* v = body.if_contains(key);
        // A key the form leaves out is reset to null, not kept, so an edit has to send the whole
        // form.
        order[key] = v ? *v : json::Value(nullptr);
    }
    const json::Value* parts = body.if_contains("parts_used");
    order["parts_used"] = parts && parts->is_array() ? *parts : json::Value(json::Array{});
    order["labor_cost"] = numberOr(body, "labor_cost", 0.0);
    order["discount"] = numberOr(body, "discount", 0.0);
    order["priority"] = boost::json::string(stringOf(body, "priority").empty() ? "normal" : stringOf(body, "priority"));
    // Unlike the fields above, this one keeps its earlier value when the form leaves it out.
    if (const json::Value* extra = body.if_contains("extra_attributes"))
        order["extra_attributes"] = *extra;
    const std::string status = stringOf(body, "status");
    setStatus(order, status.empty() ? "received" : status);
    // Comes last because it reads the parts, labour and discount written above.
    computeOrderTotals(order);
    return std::nullopt;
}

// The invoice of a settled order as the platform hands it over: the sale's lines and figures, the payment taken
// at the counter.
json::Object settlementEnvelope(const json::Object& order)
{
    // The order must already hold sale_id and invoice_number, as at() throws on a missing key, and
    // its totals must be up to date, since they are copied and not worked out again.
    json::Array lines;
    if (const json::Value* parts = order.if_contains("parts_used"); parts && parts->is_array()) {
        for (const json::Value& line : parts->get_array()) {
            const json::Object& part = line.get_object();
            const double qty = numberOr(part, "quantity", 1.0);
            const double price = numberOr(part, "unit_price", 0.0);
            lines.push_back(json::Object{{"name", part.contains("name") ? part.at("name") : json::Value("Part")},
                                         {"quantity", qty},
                                         {"unit_price", price},
                                         {"line_total", money(qty * price)}});
        }
    }
    const double labour = numberOr(order, "labor_cost", 0.0);
    if (labour > 0)
        lines.push_back(json::Object{{"name", "Labor Charges"}, {"quantity", 1.0}, {"unit_price", labour}, {"line_total", labour}});
    const double total = numberOr(order, "total_amount", 0.0);
    // The subtotal is parts plus labour before the discount, 89 + 35 = 124 for the first seeded
    // order. The whole total counts as paid, so nothing is due.
    return json::Object{
        {"sale_id", order.at("sale_id")},
        {"invoice_number", order.at("invoice_number")},
        {"lines", std::move(lines)},
        {"subtotal", money(numberOr(order, "parts_total", 0.0) + labour)},
        {"discount", numberOr(order, "discount", 0.0)},
        {"tax", numberOr(order, "tax_amount", 0.0)},
        {"total", total},
        {"customer_name", order.at("customer_name")},
        {"customer_phone", order.at("customer_phone")},
        {"tax_rate", numberOr(order, "tax_rate", 0.0)},
        {"paid_amount", total},
        {"due_amount", 0.0},
    };
}

} // namespace

// Creates and seeds the store on the first call; later calls return the same object, so edits last
// from one request to the next.
DemoTenant::ServiceOrdersData& DemoTenant::serviceOrdersData()
{
    if (!serviceOrders_) {
        serviceOrders_ = std::make_shared<ServiceOrdersData>();
        serviceOrders_->orders = seededOrders();
    }
    return *serviceOrders_;
}

json::Array& DemoTenant::serviceOrders() { return serviceOrdersData().orders; }

void DemoTenant::installServiceOrdersRoutes(MerkaTestServer& server)
{
    server.posRoute("GET", QStringLiteral("/service-orders"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Array& orders = serviceOrdersData().orders;
        const QString status = request.queryValue(QStringLiteral("status"));
        json::Array shown;
        for (const json::Value& order : orders) {
            if (status.isEmpty() || QString::fromStdString(stringOf(order.get_object(), "status")) == status)
                shown.push_back(order);
        }
        // Counted over the full list, so the figures do not change with the filter.
        return ServerReply::json(
            json::Object{{"success", true}, {"counts", counts(orders)}, {"service_orders", std::move(shown)}});
    });

    server.posRoute("GET", QStringLiteral("/service-orders/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Array& orders = serviceOrdersData().orders;
        const int at = indexOfId(orders, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Service order not found."), 404);
        return ServerReply::json(json::Object{{"success", true}, {"service_order", orders[size_t(at)]}});
    });

    server.posRoute("POST", QStringLiteral("/service-orders"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Value body = request.jsonBody();
        ServiceOrdersData& data = serviceOrdersData();
        const qint64 id = data.nextId;
        json::Object order{{"id", id}, {"order_number", boost::json::string("SO-" + std::to_string(1000 + id))},
                           {"warranty_period", nullptr}, {"warranty_terms", nullptr}};
        // A body that is not an object is treated as an empty form, which fails on the first
        // required field.
        if (auto problem = applyForm(order, body.is_object() ? body.get_object() : json::Object{}))
            return failure(*problem, 422);
        ++data.nextId;
        data.orders.insert(data.orders.begin(), order);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Service order created."}, {"service_order", order}}, 201);
    });

    server.posRoute("PUT", QStringLiteral("/service-orders/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array& orders = serviceOrdersData().orders;
        const int at = indexOfId(orders, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Service order not found."), 404);
        const json::Value body = request.jsonBody();
        // A copy, stored back only if the form is accepted. Fields outside the form, such as the
        // order number and any sale details, carry over.
        json::Object order = orders[size_t(at)].get_object();
        if (auto problem = applyForm(order, body.is_object() ? body.get_object() : json::Object{}))
            return failure(*problem, 422);
        orders[size_t(at)] = order;
        return ServerReply::json(json::Object{{"success", true}, {"service_order", order}});
    });

    server.posRoute("POST", QStringLiteral("/service-orders/{id}/status"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        ServiceOrdersData& data = serviceOrdersData();
        const int at = indexOfId(data.orders, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Service order not found."), 404);
        const json::Value body = request.jsonBody();
        const std::string status = body.is_object() ? stringOf(body.get_object(), "status") : std::string();
        // A body that is not an object leaves an empty status, which has no label and is refused
        // like an unknown code.
        if (!labelOf(status))
            return failure(QStringLiteral("Unknown status."), 422);
        json::Object& order = data.orders[size_t(at)].get_object();
        // Must be worked out before setStatus overwrites the old code. Sending delivered_settled
        // again to a settled order takes no second sale number.
        const bool settling = status == "delivered_settled" && stringOf(order, "status") != "delivered_settled";
        setStatus(order, status);
        json::Object answer{{"success", true}};
        if (settling) {
            const qint64 sale = data.nextSale++;
            order["sale_id"] = sale;
            order["invoice_number"] = boost::json::string("INV-" + std::to_string(sale));
            order["show_post_sale_sheet"] = true;
            order["post_sale_sheet"] = json::Object{{"type", "post_sale_sheet"}, {"data", settlementEnvelope(order)}};
            answer["message"] = "Order settled into a sale.";
        }
        // This copy is made before the flag is erased, so the answer carries show_post_sale_sheet
        // while the stored order loses it.
        answer["service_order"] = order;
        answer["counts"] = counts(data.orders);
        // The settlement hand-off is offered once.
        order.erase("show_post_sale_sheet");
        return ServerReply::json(answer);
    });

    server.posRoute("DELETE", QStringLiteral("/service-orders/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array& orders = serviceOrdersData().orders;
        const int at = indexOfId(orders, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Service order not found."), 404);
        // nextId stays as it is, so the id of a deleted order is not given out again.
        orders.erase(orders.begin() + at);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Service order deleted."}});
    });
}

} // namespace testserver

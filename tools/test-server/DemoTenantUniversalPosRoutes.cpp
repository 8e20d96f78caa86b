/*
 * Gives the salon and repair sale screens a checkout in two steps: a GET that prices a cart and
 * describes the payment sheet as JSON components, and a POST that takes the sale and answers with
 * an invoice number. The two share no cart: each adds up the lines it is sent, under different
 * keys, "qty" and "price" for the sheet, "quantity" and "unit_price" for the sale. Both check the
 * sign-in first, then refuse an empty cart with 422. What lasts from one sale to the next is the
 * invoice counter held by the POST handler.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QLocale>

#include <cmath>
#include <memory>

namespace testserver {

namespace {

// The locale is fixed to English so that the text does not change with the machine's settings:
// 1234.5 becomes "$1,234.50" everywhere.
QString dollarText(double amount)
{
    return QStringLiteral("$") + QLocale(QLocale::English).toString(amount, 'f', 2);
}

// Whatever is not exactly "repair", a missing module included, counts as salon, so the callers
// need no error path for it.
QString moduleOf(const QString& name)
{
    return name == u"repair" ? QStringLiteral("repair") : QStringLiteral("salon");
}

} // namespace

// Both handlers keep the this pointer, so the tenant has to live for as long as the server can
// still call them.
void DemoTenant::installUniversalPosRoutes(MerkaTestServer& server)
{
    // The checkout sheet of the salon and repair sale screens: the cart the screen sends in "cart" (a JSON
    // list of {title, qty, price}) priced as a summary, the customer, payment and cash fields, and the button
    // that submits the sale with the screen's "items" and reloads the screen.
    server.route("GET", QStringLiteral("/api/tenant/pos-universal/checkout-sheet"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString module = moduleOf(request.queryValue(QStringLiteral("module")));
        const std::optional<json::Value> cart = json::tryParse(request.queryValue(QStringLiteral("cart")).toUtf8());
        // Points into the parsed cart, which therefore has to stay alive until the loop below is
        // done. Text that does not parse, JSON that is not a list and an empty list all end in the
        // same 422.
        const json::Array* lines = cart ? cart->if_array() : nullptr;
        if (!lines || lines->empty())
            return failure(QStringLiteral("The cart is empty."), 422);
        json::Array components{
            json::Object{{"type", "text"}, {"text", "Order summary"}, {"style", "title_medium"}, {"bold", true}}};
        double total = 0;
        qint64 units = 0;
        for (const json::Value& line : *lines) {
            const json::Object* entry = line.if_object();
            // An entry that is not an object is passed over and adds nothing to the total or the
            // count; the checkout route is stricter and refuses the whole sale.
            if (!entry)
                continue;
            const qint64 quantity = json::readInt(*entry, "qty");
            const double amount = json::readDouble(*entry, "price") * double(quantity);
            total += amount;
            units += quantity;
            // The subtitle shows the amount of the whole line, not the price of one: 2 at 4.5
            // reads "$9.00".
            components.push_back(json::Object{
                {"type", "line_item_tile"},
                {"title", json::str(json::readString(*entry, "title") + QStringLiteral(" x ") + QString::number(quantity))},
                {"subtitle", json::str(dollarText(amount))},
                {"leading_icon", module == u"repair" ? "build" : "content_cut"}});
        }
        // Rounded to whole cents because the total also goes out as a bare number below: three
        // lines of 0.1 add up to 0.30000000000000004 in binary and leave here as 0.3.
        total = std::round(total * 100) / 100;
        components.push_back(json::Object{{"type", "text"},
                                          {"text", json::str(QStringLiteral("Total due: %1 (%2 items)")
                                                                 .arg(dollarText(total))
                                                                 .arg(units))},
                                          {"style", "title_medium"},
                                          {"bold", true}});
        components.push_back(json::Object{{"type", "customer_selector"}, {"label", "Client / Customer"}, {"currency_symbol", "$"}});
        components.push_back(json::Object{
            {"type", "dropdown_select"},
            {"name", "payment_method"},
            {"label", "Payment method"},
            {"options", json::Array{json::Object{{"label", "Cash"}, {"value", "cash"}},
                                    json::Object{{"label", "Card"}, {"value", "card"}},
                                    json::Object{{"label", "Mobile money"}, {"value", "mobile_money"}}}}});
        // The quick amounts are the exact total, the total raised to a multiple of 50, and the
        // total raised to a multiple of 100 with another 100 on top: 37.5 gives 37.5, 50 and 200.
        components.push_back(json::Object{{"type", "cash_tendered_field"},
                                          {"name", "tendered"},
                                          {"total", total},
                                          {"currency", "$"},
                                          {"quick_cash", json::Array{total, std::ceil(total / 50) * 50, std::ceil(total / 100) * 100 + 100}}});
        // The payload names the module under the key the checkout route reads, already reduced by
        // moduleOf.
        components.push_back(json::Object{
            {"type", "button"},
            {"label", json::str(QStringLiteral("Complete Sale · ") + dollarText(total))},
            {"icon", "check_circle"},
            {"background_color", "#059669"},
            {"action", json::Object{{"type", "form_submit"},
                                    {"endpoint", "/api/tenant/pos-universal/checkout"},
                                    {"method", "POST"},
                                    {"reload", true},
                                    {"payload", json::Object{{"module", json::str(module)}}}}}});
        return ServerReply::json(
            json::Object{{"success", true},
                         {"schema", json::Object{{"title", "Checkout & Settlement"}, {"components", std::move(components)}}}});
    });

    // The sale itself: the lines as the screen sent them, priced by the server; each accepted sale gets the
    // next invoice number. The whole body is kept in the request log.
    auto invoices = std::make_shared<int>(1000);
    // The counter sits behind a shared pointer because the handler outlives this function, and
    // copies of the handler must go on counting together. It lives in memory, so installing the
    // routes again starts a new count at 1000.
    server.route("POST", QStringLiteral("/api/tenant/pos-universal/checkout"), [this, invoices](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Value body = request.jsonBody();
        const json::Object* sale = body.if_object();
        const json::Array* items = sale ? json::asArray(sale->if_contains("items")) : nullptr;
        if (!items || items->empty())
            return failure(QStringLiteral("The cart is empty."), 422);
        double total = 0;
        for (const json::Value& item : *items) {
            const json::Object* line = item.if_object();
            // One bad line refuses the whole sale. This happens before the counter moves, so a
            // refused sale uses up no invoice number.
            if (!line || json::readInt(*line, "quantity") < 1)
                return failure(QStringLiteral("Every line needs a quantity of at least 1."), 422);
            total += json::readDouble(*line, "unit_price") * double(json::readInt(*line, "quantity"));
        }
        // sale can be dereferenced here: without it items would be null and the request already
        // answered with 422.
        const QString module = moduleOf(json::readString(*sale, "module"));
        // The counter is raised before it is read, and both modules draw on the same one: a first
        // salon sale gets SL-1001 and a repair sale after it RP-1002.
        const QString invoice = (module == u"repair" ? QStringLiteral("RP-") : QStringLiteral("SL-")) + QString::number(++*invoices);
        return ServerReply::json(json::Object{
            {"success", true},
            {"message", json::str(QStringLiteral("Sale %1 recorded · %2").arg(invoice, dollarText(total)))},
            {"data", json::Object{{"invoice_number", json::str(invoice)}, {"total", total}}}});
    });
}

} // namespace testserver

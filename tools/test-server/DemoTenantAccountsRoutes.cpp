/*
 * Plays the accounts side of a demo tenant on a test server: vendor bills, quotations and
 * receivables, kept in memory and answered as JSON. installAccountsRoutes seeds the records and
 * registers the handlers, which share one AccountsData and turn away callers who are not signed in
 * before doing anything else. Figures that depend on others are stored rather than worked out on
 * reading, so bills pass through settleBill and quotations through totalQuotation whenever their
 * inputs are set. addReceivable lets a sale made elsewhere in the tenant join the same list, and
 * has an effect only once the routes are installed.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>

#include <memory>

namespace testserver {

namespace {

// Empty text and impossible days such as 2024-02-30 both parse to an invalid QDate, so a single
// check covers missing and malformed input.
bool isDate(const QString& text) { return QDate::fromString(text, Qt::ISODate).isValid(); }

QString today() { return QDate::currentDate().toString(Qt::ISODate); }
// Counts on the local calendar, the same one settleBill compares against, so seeded records keep
// their age relative to the day the server runs. Negative values give past dates.
QString daysFromToday(int days) { return QDate::currentDate().addDays(days).toString(Qt::ISODate); }

// Leaves out due_amount, status and is_overdue. The caller must run settleBill before the bill is
// served or paid, because the handlers read those fields from the stored object.
json::Object bill(qint64 id, const char* vendor, const char* number, const char* category, double amount, double tax,
                  double paid, const QString& billDate, const QString& dueDate)
{
    json::Object b{{"id", id},
                   {"vendor_name", vendor},
                   {"bill_number", number},
                   {"category", category},
                   {"amount", amount},
                   {"tax_amount", tax},
                   {"paid_amount", paid},
                   {"bill_date", json::str(billDate)},
                   {"due_date", json::str(dueDate)}};
    return b;
}

// Status, due amount and overdue flag follow the figures, as the server keeps them.
void settleBill(json::Object& b)
{
    // Tax is added on top of the amount. For the seeded utilities bill, 180.4 + 9.02 = 189.42,
    // which equals what was paid, so nothing is due and the bill counts as paid although its due
    // date has passed.
    const double total = money(json::readDouble(b, "amount") + json::readDouble(b, "tax_amount"));
    const double paid = money(json::readDouble(b, "paid_amount"));
    // The floor at zero matters when an edit brings the total below what was already paid: with
    // 800 paid and the amount cut to 500, the bill is due 0, not -300.
    const double due = money(std::max(0.0, total - paid));
    b["due_amount"] = due;
    // The due amount is tested first, so a fully paid bill never falls through to partially_paid.
    // With 2000 billed and 800 paid, 1200 is left and the status is partially_paid.
    b["status"] = due <= 0.0 ? "paid" : paid > 0.0 ? "partially_paid" : "pending";
    const QDate dueDate = QDate::fromString(json::readString(b, "due_date"), Qt::ISODate);
    // A bill due today is not overdue yet, as the comparison is strict. A missing or unreadable
    // due date parses as invalid and leaves the flag false.
    b["is_overdue"] = due > 0.0 && dueDate.isValid() && dueDate < QDate::currentDate();
}

// The product id doubles as the id of the line.
json::Object quotationItem(const char* productId, const char* name, double price, double quantity, double rate)
{
    return json::Object{{"id", productId},     {"product_id", productId}, {"name", name},
                        {"price", price},      {"quantity", quantity},    {"tax_rate", rate}};
}

// Tax on the lines before the discount, as the form computes it.
void totalQuotation(json::Object& q)
{
    // Only price and quantity are read from the lines. The tax is taken from the quotation as
    // given and not derived from tax_rate, so whoever fills in the quotation must supply it.
    double subtotal = 0.0;
    for (const json::Value& v : json::readArray(q, "items")) {
        // Entries that are not JSON objects add nothing to the subtotal. This matters because a
        // posted items array is stored without checking its entries.
        if (const json::Object* line = v.if_object())
            subtotal += json::readDouble(*line, "price") * json::readDouble(*line, "quantity");
    }
    // For QUO-0002 the lines give 45 x 2 + 4.5 x 12 = 144, and 144 - 5 + 22.68 = 161.68. Its tax
    // is 18% of 90 plus 12% of 54, untouched by the discount. A discount larger than subtotal and
    // tax together gives 0, not a negative total.
    q["total"] = money(std::max(0.0, subtotal - json::readDouble(q, "discount") + json::readDouble(q, "tax")));
}

json::Object quotation(qint64 id, const char* number, const char* customer, json::Array items, double discount,
                       double tax, const char* status, int validDays)
{
    // The zero total only holds the place until totalQuotation overwrites it below. A negative
    // validDays makes a quotation that has already lapsed.
    json::Object q{{"id", id},
                   {"quote_number", number},
                   {"customer_id", nullptr},
                   {"customer_name", customer},
                   {"customer_phone", "+1 555 0101"},
                   {"customer_email", nullptr},
                   {"items", std::move(items)},
                   {"discount", discount},
                   {"tax", tax},
                   {"total", 0.0},
                   {"notes", "<p>Prices include <b>installation</b>.</p>"},
                   {"terms", "<p>Valid for 30 days. 50% advance.</p>"},
                   {"valid_until", json::str(daysFromToday(validDays))},
                   {"status", status},
                   {"updated_at", json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}};
    totalQuotation(q);
    return q;
}

// The due amount is plain total minus paid, with no floor at zero, so callers must not pass more
// paid than total.
json::Object receivable(qint64 saleId, const char* number, const char* customer, double total, double paid,
                        std::optional<QString> dueDate)
{
    json::Object r{{"sale_id", saleId},
                   {"sale_number", number},
                   {"customer_name", customer},
                   {"phone", "+1 555 0199"},
                   {"date", json::str(daysFromToday(-10) + QStringLiteral("T10:00:00Z"))},
                   {"total", total},
                   {"paid_amount", paid},
                   {"due_amount", money(total - paid)},
                   {"status", "partial"}};
    // Without a due date the key is absent, not null. Readers have to cope with both shapes, as
    // addReceivable leaves out optional fields in the same way.
    if (dueDate)
        r["due_date"] = json::str(*dueDate);
    return r;
}

} // namespace

// The counters start above the seeded ids: bills and quotations are seeded as 1 to 3, and
// receivables use sale ids 2001 to 2003. Adding seeds means moving the matching counter, or a new
// record would share an id with an old one.
struct DemoTenant::AccountsData {
    json::Array bills;
    json::Array quotations;
    json::Array receivables;
    qint64 nextBillId = 4;
    qint64 nextQuotationId = 4;
    qint64 nextSaleId = 3001;
};

// Builds a receivable from a sale by copying its figures and status unchanged; nothing is
// recalculated here, so the sale must already carry the right due_amount.
void DemoTenant::addReceivable(const json::Object& sale)
{
    // The store does not exist until installAccountsRoutes has run. A sale passed in before that
    // is dropped, not queued.
    if (!accounts_)
        return;
    // The sale id is stored as text here, while the seeded receivables hold a number. The reminder
    // handlers therefore compare ids through json::textForm instead of comparing JSON values.
    json::Object r{{"sale_id", json::str(idOf(sale))}, {"sale_number", json::str(json::readString(sale, "sale_number"))}};
    if (const std::optional<QString> name = json::readOptString(sale, "customer_name"))
        r["customer_name"] = json::str(*name);
    // The phone comes from the customer record, not from the sale. If no customer matches, or the
    // customer has no phone, the receivable simply has no phone key.
    const json::Object* customer = findByServerOrClientId(customers_, json::readString(sale, "customer_id"));
    if (const std::optional<QString> phone = customer ? json::readOptString(*customer, "phone") : std::nullopt)
        r["phone"] = json::str(*phone);
    r["date"] = json::str(json::readString(sale, "updated_at"));
    for (const char* key : {"total", "paid_amount", "due_amount"})
        r[key] = json::readDouble(sale, key);
    r["status"] = json::str(json::readString(sale, "payment_status"));
    // Both fields are optional on a sale and are copied only when present, so a sale without a
    // reminder does not gain an empty one.
    for (const char* key : {"due_date", "due_reminder_at"}) {
        if (const std::optional<QString> text = json::readOptString(sale, key))
            r[key] = json::str(*text);
    }
    // Appends without looking for an entry with the same sale_id. The reminder handlers scan the
    // whole list and keep the last match, so they would act on the newest one.
    accounts_->receivables.push_back(std::move(r));
}

void DemoTenant::installAccountsRoutes(MerkaTestServer& server)
{
    // Each call starts a fresh store. Handlers registered earlier keep the store they captured,
    // while addReceivable writes to the newest.
    accounts_ = std::make_shared<AccountsData>();
    // The handlers capture this shared pointer by value, so the records live as long as any
    // handler does. They also capture the raw this pointer, which does not extend the tenant's
    // life: the tenant must outlive their use.
    const std::shared_ptr<AccountsData> data = accounts_;
    // The three bills cover different states: one unpaid and ten days overdue, one part paid and
    // not yet due, and one paid in full with a past due date.
    data->bills = json::Array{bill(1, "Metro Wholesale", "MW-2291", "inventory", 1250.0, 62.5, 0.0, daysFromToday(-40),
                                   daysFromToday(-10)),
                              bill(2, "City Properties", "RENT-DEC", "rent", 2000.0, 0.0, 800.0, daysFromToday(-14),
                                   daysFromToday(16)),
                              bill(3, "PowerGrid Utilities", "", "utilities", 180.4, 9.02, 189.42, daysFromToday(-30),
                                   daysFromToday(-2))};
    // Has to run before a request arrives, since the list sums due_amount and the pay handler
    // checks payments against it.
    for (json::Value& v : data->bills)
        settleBill(v.get_object());
    // Kept oldest first, the order in which new quotations are appended; the list handler relies
    // on this. The last one is already converted, so converting it is refused.
    data->quotations = json::Array{
        quotation(1, "QUO-0001", "Metal Works", json::Array{quotationItem("1", "Espresso beans 1kg", 18.0, 10, 5)},
                  0.0, 9.0, "sent", 20),
        quotation(2, "QUO-0002", "Total Supplies",
                  json::Array{quotationItem("2", "Milk frother", 45.0, 2, 18),
                              quotationItem("3", "Ceramic cup", 4.5, 12, 12)},
                  5.0, 22.68, "draft", 30),
        quotation(3, "QUO-0003", "Ada Lovelace", json::Array{quotationItem("1", "Espresso beans 1kg", 18.0, 3, 0)},
                  0.0, 0.0, "converted", -5)};
    // The only seeded receivable with an action attached. The action repeats the sale's figures by
    // hand, so 240 total, 100 paid and 140 due must be changed in both places.
    json::Object withActions = receivable(2001, "INV-2001", "Ada Lovelace", 240.0, 100.0, daysFromToday(3));
    withActions["action"] = json::Object{
        {"type", "show_post_sale_sheet"},
        {"data", json::Object{{"sale_id", 2001},
                              {"invoice_number", "INV-2001"},
                              {"customer_name", "Ada Lovelace"},
                              {"customer_phone", "+1 555 0101"},
                              {"subtotal", 240.0},
                              {"total", 240.0},
                              {"paid_amount", 100.0},
                              {"due_amount", 140.0},
                              {"items", json::Array{json::Object{{"name", "Grinder service"}, {"quantity", 1},
                                                                 {"unit_price", 240.0}, {"total", 240.0}}}}}}};
    data->receivables = json::Array{withActions,
                                    receivable(2002, "POS-1042", "Grace Hopper", 86.5, 20.0, std::nullopt),
                                    receivable(2003, "INV-2003", "Metal Works", 1200.0, 0.0, daysFromToday(-4))};
    // Addresses the third receivable by position, so reordering the array above would move the
    // reminder to another sale. Its reminder time lies in the past, as does its due date.
    data->receivables[2].get_object()["due_reminder_at"] = json::str(daysFromToday(-1) + QStringLiteral("T04:00:00Z"));

    // ---- vendor bills ----

    server.posRoute("GET", QStringLiteral("/payables"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        double total = 0.0;
        double overdue = 0.0;
        // Sums what is still due, not the billed amount, so paid bills add nothing. The seeds give
        // 1312.5 + 1200 + 0 = 2512.5 payable, of which only the 1312.5 is overdue.
        for (const json::Value& v : data->bills) {
            const json::Object& b = v.get_object();
            total += json::readDouble(b, "due_amount");
            if (json::readBool(b, "is_overdue"))
                overdue += json::readDouble(b, "due_amount");
        }
        return ok(json::Object{{"total_payable", money(total)}, {"overdue_payable", money(overdue)}, {"bills", data->bills}});
    });

    // Shared by create and update. It returns a reply when the input is refused and nullopt when
    // the bill has been filled in and settled; all checks come before the first write, so a
    // refused bill is left unchanged.
    auto applyBill = [](json::Object& b, const json::Object& body) -> std::optional<ServerReply> {
        const std::optional<double> amount = numberIn(body, "amount");
        if (!amount || *amount <= 0)
            return failure(QStringLiteral("The amount must be greater than 0."), 422);
        if (!isDate(textIn(body, "bill_date")))
            return failure(QStringLiteral("The bill date is not a valid date."), 422);
        // The due date may be left out, but once the key is sent it must hold a valid date, so an
        // empty string is refused. On an update, leaving the key out keeps the stored date, and
        // notes behave likewise.
        if (body.contains("due_date") && !isDate(textIn(body, "due_date")))
            return failure(QStringLiteral("The due date is not a valid date."), 422);
        b["vendor_name"] = json::str(textIn(body, "vendor_name").isEmpty() ? QStringLiteral("Vendor")
                                                                           : textIn(body, "vendor_name"));
        b["bill_number"] = json::str(textIn(body, "bill_number"));
        b["category"] = json::str(textIn(body, "category").isEmpty() ? QStringLiteral("other") : textIn(body, "category"));
        b["amount"] = money(*amount);
        // Unlike the due date, the tax does not keep its old value: an update without tax_amount
        // sets it to 0. Clients should send it with each edit.
        b["tax_amount"] = money(numberIn(body, "tax_amount").value_or(0.0));
        b["bill_date"] = json::str(textIn(body, "bill_date"));
        if (body.contains("due_date"))
            b["due_date"] = json::str(textIn(body, "due_date"));
        if (body.contains("notes"))
            b["notes"] = json::str(textIn(body, "notes"));
        // Only a new bill lacks this field. An edited bill keeps its payments, and the settle step
        // below measures them against the new amount.
        if (!b.contains("paid_amount"))
            b["paid_amount"] = 0.0;
        settleBill(b);
        return std::nullopt;
    };

    server.posRoute("POST", QStringLiteral("/payables"), [this, data, applyBill](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The id is only borrowed here and the counter moves after applyBill accepts, so a refused
        // request does not use up a number.
        json::Object b{{"id", data->nextBillId}};
        if (std::optional<ServerReply> refused = applyBill(b, bodyOf(request)))
            return *refused;
        ++data->nextBillId;
        data->bills.emplace_back(b);
        return ok(json::Object{{"bill", b}}, 201);
    });

    server.posRoute("PUT", QStringLiteral("/payables/{id}"), [this, data, applyBill](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* b = findById(data->bills, request.params.value(QStringLiteral("id")));
        if (!b)
            return failure(QStringLiteral("Bill not found."), 404);
        // Changes are made on a copy that replaces the stored bill only after it is accepted. The
        // id and paid amount carry over from the copy, as applyBill does not take them from the
        // body.
        json::Object changed = *b;
        if (std::optional<ServerReply> refused = applyBill(changed, bodyOf(request)))
            return *refused;
        *b = changed;
        return ok(json::Object{{"bill", changed}});
    });

    server.posRoute("POST", QStringLiteral("/payables/{id}/pay"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* b = findById(data->bills, request.params.value(QStringLiteral("id")));
        if (!b)
            return failure(QStringLiteral("Bill not found."), 404);
        const json::Object body = bodyOf(request);
        const std::optional<double> amount = numberIn(body, "amount");
        if (!amount || *amount <= 0)
            return failure(QStringLiteral("The amount must be greater than 0."), 422);
        // The half-cent margin keeps floating-point noise from refusing a payment that clears the
        // bill. With 1200 due, 1200.004 passes and 1200.01 is refused; the floor in settleBill
        // absorbs the small excess.
        if (*amount > json::readDouble(*b, "due_amount") + 0.005)
            return failure(QStringLiteral("The payment is more than the amount due."), 422);
        if (!isDate(textIn(body, "payment_date")))
            return failure(QStringLiteral("The payment date is not a valid date."), 422);
        (*b)["paid_amount"] = money(json::readDouble(*b, "paid_amount") + *amount);
        // Must follow the new paid amount, otherwise the next payment would be checked against the
        // old due figure. Paying 1200 on the part-paid rent bill brings it to 2000 of 2000 and the
        // status to paid.
        settleBill(*b);
        return ok(json::Object{{"bill", *b}});
    });

    // ---- quotations ----

    server.posRoute("GET", QStringLiteral("/quotations"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Order follows creation, not updated_at: converting a quotation changes its timestamp but
        // not its place in the list.
        json::Array newestFirst;
        for (auto it = data->quotations.rbegin(); it != data->quotations.rend(); ++it)
            newestFirst.push_back(*it);
        return ok(json::Object{{"quotations", std::move(newestFirst)}});
    });

    server.posRoute("GET", QStringLiteral("/quotations/defaults"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The prefix here only informs the client. The create handler writes QUO- itself, so
        // changing one does not change the other.
        return ok(json::Object{{"defaults", json::Object{{"notes", "Thank you for considering Demo Coffee Co."},
                                                         {"prefix", "QUO-"},
                                                         {"terms", "Valid for 30 days from the date of issue."}}}});
    });

    server.posRoute("POST", QStringLiteral("/quotations"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyOf(request);
        if (textIn(body, "customer_name").isEmpty())
            return failure(QStringLiteral("The customer name field is required."), 422);
        const json::Array items = json::readArray(body, "items");
        if (items.empty())
            return failure(QStringLiteral("Add at least one item."), 422);
        // Taken after the checks, so refused requests leave no gaps. The counter only rises, so
        // the id of a deleted quotation is not given out again.
        const qint64 id = data->nextQuotationId++;
        // The number is padded to at least four digits: id 4 becomes QUO-0004, while 12345 would
        // stay whole. customer_id is passed on with whatever JSON type the client sent, or null
        // when absent.
        json::Object q{{"id", id},
                       {"quote_number", json::str(QStringLiteral("QUO-%1").arg(id, 4, 10, QLatin1Char('0')))},
                       {"customer_id", body.contains("customer_id") ? body.at("customer_id") : json::Value(nullptr)},
                       {"customer_name", json::str(textIn(body, "customer_name"))},
                       {"customer_phone", nullptr},
                       {"customer_email", nullptr},
                       {"items", items},
                       {"discount", money(numberIn(body, "discount").value_or(0.0))},
                       {"tax", money(numberIn(body, "tax").value_or(0.0))},
                       {"total", 0.0},
                       {"notes", json::str(textIn(body, "notes"))},
                       {"terms", json::str(textIn(body, "terms"))},
                       {"valid_until", json::str(daysFromToday(30))},
                       {"status", "draft"},
                       {"updated_at", json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}};
        // The stored total comes from the posted lines, discount and tax; a total in the request
        // body is ignored.
        totalQuotation(q);
        data->quotations.emplace_back(q);
        return ok(json::Object{{"quotation", q}}, 201);
    });

    server.posRoute("POST", QStringLiteral("/quotations/{id}/convert"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* q = findById(data->quotations, request.params.value(QStringLiteral("id")));
        if (!q)
            return failure(QStringLiteral("Quotation not found."), 404);
        // Keeps a quotation from yielding two sales. Other statuses are let through, so a draft
        // converts as readily as a sent one.
        if (json::readString(*q, "status") == u"converted")
            return failure(QStringLiteral("This quotation has already been converted."), 422);
        (*q)["status"] = "converted";
        (*q)["updated_at"] = json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        // The first conversion gives sale 3001 and INV-3001. The sale exists only in this reply;
        // no receivable is added for it.
        const qint64 saleId = data->nextSaleId++;
        return ok(json::Object{{"sale", json::Object{{"id", saleId},
                                                     {"sale_number", json::str(QStringLiteral("INV-%1").arg(saleId))},
                                                     {"total", json::readDouble(*q, "total")}}}});
    });

    server.posRoute("DELETE", QStringLiteral("/quotations/{id}"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString id = request.params.value(QStringLiteral("id"));
        // Erasing invalidates the iterator, so the handler must return straight after it and not
        // go on with the loop.
        for (auto it = data->quotations.begin(); it != data->quotations.end(); ++it) {
            if (idOf(it->get_object()) == id) {
                data->quotations.erase(it);
                return ok(json::Object{});
            }
        }
        return failure(QStringLiteral("Quotation not found."), 404);
    });

    // ---- receivables ----

    server.posRoute("GET", QStringLiteral("/receivables/due"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        return ok(json::Object{{"receivables", data->receivables}});
    });

    server.posRoute("PUT", QStringLiteral("/receivables/{id}/reminder"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Object* r = nullptr;
        for (json::Value& v : data->receivables) {
            // Receivables are keyed by sale_id and carry no id of their own. The at call needs the
            // key to exist, which holds because both places that build receivables set it.
            if (json::textForm(v.get_object().at("sale_id")) == request.params.value(QStringLiteral("id")))
                r = &v.get_object();
        }
        if (!r)
            return failure(QStringLiteral("Sale not found."), 404);
        const json::Object body = bodyOf(request);
        const QString due = textIn(body, "due_date");
        const QString at = textIn(body, "reminder_at");
        const QDateTime when = QDateTime::fromString(at, Qt::ISODateWithMs);
        if (!isDate(due))
            return failure(QStringLiteral("The due date is not a valid date."), 422);
        // The trailing Z is required because a time with an offset such as +02:00, or with no
        // zone, would parse just as well. Both fields are checked before either is written, so a
        // refused request changes nothing.
        if (!at.endsWith(QLatin1Char('Z')) || !when.isValid())
            return failure(QStringLiteral("The reminder time must be a UTC time."), 422);
        (*r)["due_date"] = json::str(due);
        (*r)["due_reminder_at"] = json::str(at);
        return ok(json::Object{{"message", "Reminder scheduled."}});
    });

    server.route("GET", QStringLiteral("/api/v1/tenant/receivables/{id}/reminder-sheet"), [this, data](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString id = request.params.value(QStringLiteral("id"));
        const json::Object* r = nullptr;
        for (const json::Value& v : data->receivables) {
            if (json::textForm(v.get_object().at("sale_id")) == id)
                r = &v.get_object();
        }
        if (!r)
            return failure(QStringLiteral("Sale not found."), 404);
        // Two decimals are forced so that amounts read as money. For sale 2002, 86.5 - 20 gives:
        // Grace Hopper owes 66.50 on POS-1042.
        const QString line = json::readString(*r, "customer_name") + QStringLiteral(" owes ")
                             + QString::number(json::readDouble(*r, "due_amount"), 'f', 2) + QStringLiteral(" on ")
                             + json::readString(*r, "sale_number") + QStringLiteral(".");
        const QString kind = request.queryValue(QStringLiteral("document_type"));
        // The sheet is described as data for the client to draw. The button's endpoint must match
        // the path of the send-reminder route registered below, so the two have to change
        // together.
        json::Array components{
            json::Object{{"type", "text"}, {"text", json::str(line)}, {"style", "body_large"}},
            json::Object{{"type", "text"}, {"text", json::str(QStringLiteral("Document: ") + kind)}, {"style", "body_small"}},
            json::Object{{"type", "button"},
                         {"label", "Send WhatsApp reminder"},
                         {"action", json::Object{{"type", "api_post"},
                                                 {"endpoint", json::str(QStringLiteral("/api/v1/tenant/receivables/") + id
                                                                        + QStringLiteral("/send-reminder"))},
                                                 {"payload", json::Object{{"channel", "whatsapp"}}},
                                                 {"reload", true}}}}};
        return ServerReply::json(json::Object{{"title", "Send reminder"}, {"components", std::move(components)}});
    });

    // Neither the id nor the payload is looked at, so an unknown sale also gets the success
    // message, and no receivable is changed.
    server.route("POST", QStringLiteral("/api/v1/tenant/receivables/{id}/send-reminder"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        return ok(json::Object{{"message", "Reminder sent."}});
    });
}

} // namespace testserver

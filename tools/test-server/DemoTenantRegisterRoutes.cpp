/*
 * Runs the cash register of the demo tenant: opening a shift, booking cash in and out, closing it
 * with a count, and listing past shifts. All shifts sit in one RegisterData object, created with
 * three closed ones on first use. While a shift is open its figures are computed on request from
 * the synced sales and its own movements; closing stores them, and from then on they no longer
 * change. Each handler is wrapped in the same check for sign-in and for the failure a test has
 * set.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>

#include <vector>

namespace testserver {

// Register shifts, oldest first. A shift counts the cash sales "/sync-push" records while it is open: those
// recorded after it opened, for its store. Closed and seeded shifts keep the figures they closed with.
struct DemoTenant::RegisterData {
    struct Shift {
        // The JSON sent to clients as it stands. Its "status" is also what the routes test to tell
        // an open shift from a closed one.
        json::Object record;
        std::optional<int> store;
        // Position in syncedSales() where this shift starts counting. It stays meaningful only
        // while that list grows at its end and is neither reordered nor shortened.
        size_t firstSale = 0;
        json::Array transactions;
        // Once set, metricsOf() returns this and ignores sales and movements. It is empty only
        // while a shift is open.
        std::optional<json::Object> fixedMetrics;
    };

    std::vector<Shift> shifts;
    // The three seeded shifts take 101 to 103, so the first shift opened by a request gets 104.
    qint64 nextShiftId = 101;
    qint64 nextTransactionId = 5001;
    // While set, signed-in requests to the register routes are answered with this status and
    // change nothing.
    std::optional<int> failureStatus;

    // Ids arrive as text from the route, so the stored number is compared in its text form. The
    // pointer refers into the vector: do not keep it across a push_back, which may move the
    // shifts.
    Shift* find(const QString& id)
    {
        for (Shift& s : shifts) {
            if (json::textForm(s.record.at("id")) == id)
                return &s;
        }
        return nullptr;
    }
};

namespace {

// A shift or sale without a store belongs to every store (requests that name none, single-store tenants).
bool sameStore(std::optional<qint64> a, std::optional<qint64> b) { return !a || !b || *a == *b; }

// Ignores case and surrounding spaces, so " Cash " counts as cash.
bool isCash(const QString& method) { return method.trimmed().toLower() == u"cash"; }

// The cash a sale leaves in the drawer: its cash payments, else the amount paid of a cash sale, in whole cents
// as the sale is booked.
double cashOf(const json::Object& sale)
{
    const json::Array payments = json::readArray(sale, "payments");
    // A sale that lists payments is judged by them alone. Cash 10 and card 5 give 10; card
    // payments only give 0, whatever "payment_method" says on the sale itself.
    if (!payments.empty()) {
        double cash = 0.0;
        for (const json::Value& v : payments) {
            const json::Object* p = v.if_object();
            if (p && isCash(json::readString(*p, {"payment_method", "method"})))
                cash = money(cash + money(json::readDouble(*p, "amount")));
        }
        return cash;
    }
    if (!isCash(json::readString(sale, "payment_method")))
        return 0.0;
    return json::readDouble(DemoTenant::bookedSale(sale), "paid_amount");
}

} // namespace

DemoTenant::RegisterData& DemoTenant::registerData()
{
    // Seeds once. Later calls return the same object with all shifts opened since.
    if (registers_)
        return *registers_;
    // Assigned before the loop because the loop already takes ids from it and appends to its list.
    registers_ = std::make_shared<RegisterData>();
    // Three closed shifts of the main store: one matched, one short, one over.
    struct Past {
        int daysAgo;
        double opening;
        double sales;
        double cashIn;
        double cashOut;
        double counted;
        double difference;
    };
    // The difference is entered by hand and has to equal counted minus expected. For the second
    // row, 150 + 480.7 + 50 - 160 = 520.7 is expected and 518.2 was counted, which gives -2.5. The
    // rows run from oldest to newest, the order the shift list needs.
    const Past past[] = {
        {3, 150.0, 612.35, 0.0, 120.0, 642.35, 0.0},
        {2, 150.0, 480.7, 50.0, 160.0, 518.2, -2.5},
        {1, 200.0, 566.9, 0.0, 40.0, 731.9, 5.0},
    };
    // Dates are relative to the current day, so the history looks recent whenever the server runs.
    // Each shift opens at 9:00 and closes nine hours later.
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    for (const Past& p : past) {
        const double expected = money(p.opening + p.sales + p.cashIn - p.cashOut);
        const QDateTime opened = today.addDays(-p.daysAgo);
        RegisterData::Shift shift;
        shift.store = 1;
        shift.record = json::Object{
            {"id", registers_->nextShiftId++},
            {"terminal_id", "Main POS"},
            {"status", "closed"},
            {"opened_at", json::str(isoUtcWithMs(opened))},
            {"closed_at", json::str(isoUtcWithMs(opened.addSecs(9 * 3600)))},
            {"opening_balance", p.opening},
            {"expected_cash", expected},
            {"counted_closing_balance", p.counted},
            {"cash_difference", p.difference},
            {"store_id", 1},
        };
        // Needed because no synced sales stand behind a seeded shift. Without it metricsOf() would
        // count every synced sale of store 1 from the first one on.
        shift.fixedMetrics = json::Object{{"expected_cash", expected},
                                           {"cash_in", p.cashIn},
                                           {"cash_out", p.cashOut},
                                           {"total_sales", p.sales}};
        registers_->shifts.push_back(std::move(shift));
    }
    return *registers_;
}

// An empty value ends the failure mode. The shifts are left as they are.
void DemoTenant::setRegisterFailure(std::optional<int> status) { registerData().failureStatus = status; }

void DemoTenant::installRegisterRoutes(MerkaTestServer& server)
{
    // The figures of a shift: its sales and cash movements, and the cash that should be in the drawer.
    auto metricsOf = [this](const RegisterData::Shift& shift) {
        if (shift.fixedMetrics)
            return *shift.fixedMetrics;
        double sales = 0.0;
        double cashSales = 0.0;
        const json::Array& recorded = syncedSales();
        // Starts at the sale count noted at opening, so earlier sales stay out even when they
        // belong to the same store.
        for (size_t i = shift.firstSale; i < recorded.size(); ++i) {
            const json::Object* sale = recorded[i].if_object();
            if (!sale || !sameStore(shift.store, json::readOptInt(*sale, "store_id")))
                continue;
            // Adds up the sale totals for any way of paying, while the next line takes the cash
            // part only.
            sales += json::readDouble(*sale, "total");
            cashSales += cashOf(*sale);
        }
        double cashIn = 0.0;
        double cashOut = 0.0;
        // Any type other than "cash_in" is subtracted. The transaction route lets only the two
        // types through, so a new type must be handled here too.
        for (const json::Value& v : shift.transactions) {
            const json::Object& t = v.as_object();
            (json::readString(t, "type") == u"cash_in" ? cashIn : cashOut) += json::readDouble(t, "amount");
        }
        // With an opening balance of 100, a cash sale of 30, a card sale of 20, 10 paid in and 5
        // taken out, the expected cash is 100 + 30 + 10 - 5 = 135 and the total sales are 50.
        const double opening = json::readDouble(shift.record, "opening_balance");
        return json::Object{{"expected_cash", money(opening + cashSales + cashIn - cashOut)},
                            {"cash_in", money(cashIn)},
                            {"cash_out", money(cashOut)},
                            {"total_sales", money(sales)}};
    };

    // Every register route: signed in, and the failure mode of tests.
    auto guarded = [this](std::function<ServerReply(RecordedRequest&)> handler) {
        // The handler is copied into the returned lambda, since the wrapper's own parameter is
        // gone when a request arrives.
        return [this, handler](RecordedRequest& request) {
            // Comes before the failure mode, so a request that is not signed in gets a 401 even
            // while a failure is set.
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            if (const std::optional<int> status = registerData().failureStatus) {
                return failure(*status == 404 ? QStringLiteral("Cash register not found.")
                                              : QStringLiteral("Server Error"),
                               *status);
            }
            return handler(request);
        };
    };

    // Returns the oldest matching open shift, or null. A request that names no store matches an
    // open shift of any store. The pointer must not be used after a shift is added.
    auto openShiftOf = [this](const RecordedRequest& request) -> RegisterData::Shift* {
        for (RegisterData::Shift& s : registerData().shifts) {
            if (json::readString(s.record, "status") == u"open" && sameStore(s.store, storeOf(request)))
                return &s;
        }
        return nullptr;
    };

    const QString notFound = QStringLiteral("Cash register not found.");

    server.posRoute("GET", QStringLiteral("/cash-register/{id}"), guarded([=, this](RecordedRequest& request) {
        RegisterData::Shift* shift = registerData().find(request.params.value(QStringLiteral("id")));
        if (!shift)
            return failure(notFound, 404);
        // For an open shift "metrics" is computed now and moves with each sale, while
        // "expected_cash" inside the record stays null until closing.
        return ServerReply::json(json::Object{{"success", true},
                                              {"register", shift->record},
                                              {"metrics", metricsOf(*shift)},
                                              {"transactions", shift->transactions}});
    }));

    server.posRoute("GET", QStringLiteral("/cash-register/current"), guarded([=](RecordedRequest& request) {
        const RegisterData::Shift* shift = openShiftOf(request);
        // Having no open shift is a normal state and not an error: the answer is a success with a
        // null "register".
        return ServerReply::json(json::Object{
            {"success", true}, {"register", shift ? json::Value(shift->record) : json::Value(nullptr)}});
    }));

    server.posRoute("GET", QStringLiteral("/cash-register/history"), guarded([this](RecordedRequest& request) {
        json::Array registers;
        const std::vector<RegisterData::Shift>& shifts = registerData().shifts;
        // Walks the list backwards to give the newest first; the seeded shifts come out as 103,
        // 102, 101.
        for (auto it = shifts.rbegin(); it != shifts.rend(); ++it) {
            if (json::readString(it->record, "status") == u"closed" && sameStore(it->store, storeOf(request)))
                registers.push_back(it->record);
        }
        return ServerReply::json(json::Object{{"success", true}, {"registers", std::move(registers)}});
    }));

    server.posRoute("POST", QStringLiteral("/cash-register/open"), guarded([=, this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const std::optional<double> opening = numberIn(body, "opening_balance");
        // An empty drawer is allowed, so 0 passes; a missing or negative value does not.
        if (!opening || *opening < 0)
            return failure(QStringLiteral("The opening balance must be a number of 0 or more."), 422);
        // Keeps at most one open shift per store. A shift opened without a store blocks every
        // store, because sameStore() treats it as belonging to all.
        if (openShiftOf(request))
            return failure(QStringLiteral("A cash register is already open for this store."), 422);
        RegisterData& data = registerData();
        RegisterData::Shift shift;
        shift.store = storeOf(request);
        // With 12 sales already synced, counting starts at index 12, which is the next sale to
        // arrive.
        shift.firstSale = syncedSales().size();
        shift.record = json::Object{
            {"id", data.nextShiftId++},
            {"terminal_id", "Main POS"},
            {"status", "open"},
            {"opened_at", json::str(isoUtcWithMs(QDateTime::currentDateTimeUtc()))},
            {"closed_at", nullptr},
            {"opening_balance", money(*opening)},
            {"opening_notes", body.contains("opening_notes") ? json::str(textIn(body, "opening_notes"))
                                                              : json::Value(nullptr)},
            {"expected_cash", nullptr},
            {"counted_closing_balance", nullptr},
            {"cash_difference", nullptr},
            {"store_id", shift.store ? json::Value(*shift.store) : json::Value(nullptr)},
        };
        // The local shift is moved away here, so the reply reads the record from the list.
        data.shifts.push_back(std::move(shift));
        return ServerReply::json(json::Object{{"success", true},
                                              {"message", "Cash register opened."},
                                              {"register", data.shifts.back().record}},
                                 201);
    }));

    server.posRoute("POST", QStringLiteral("/cash-register/{id}/transaction"),
                    guarded([=, this](RecordedRequest& request) {
        RegisterData& data = registerData();
        RegisterData::Shift* shift = data.find(request.params.value(QStringLiteral("id")));
        if (!shift)
            return failure(notFound, 404);
        // A closed shift takes no more movements, since its figures are already fixed and would
        // not include them.
        if (json::readString(shift->record, "status") != u"open")
            return failure(QStringLiteral("This cash register is closed."), 422);
        const json::Object body = bodyOf(request);
        const QString type = textIn(body, "type");
        if (type != u"cash_in" && type != u"cash_out")
            return failure(QStringLiteral("The type must be cash_in or cash_out."), 422);
        const QString category = textIn(body, "category");
        if (category.isEmpty())
            return failure(QStringLiteral("The category field is required."), 422);
        const std::optional<double> amount = numberIn(body, "amount");
        // Amounts are always positive; the direction comes from the type alone.
        if (!amount || *amount <= 0)
            return failure(QStringLiteral("The amount must be greater than 0."), 422);
        json::Object transaction{
            {"id", data.nextTransactionId++},
            {"register_id", shift->record.at("id")},
            {"type", json::str(type)},
            {"category", json::str(category)},
            {"amount", money(*amount)},
            {"reason", body.contains("reason") ? json::str(textIn(body, "reason")) : json::Value(nullptr)},
            {"created_at", json::str(isoUtcWithMs(QDateTime::currentDateTimeUtc()))},
        };
        // The shift gets its copy first. The reply then moves the object, so the two steps cannot
        // be swapped.
        shift->transactions.push_back(transaction);
        return ServerReply::json(json::Object{{"success", true}, {"transaction", std::move(transaction)}}, 201);
    }));

    server.posRoute("POST", QStringLiteral("/cash-register/{id}/close"), guarded([=, this](RecordedRequest& request) {
        RegisterData::Shift* shift = registerData().find(request.params.value(QStringLiteral("id")));
        if (!shift)
            return failure(notFound, 404);
        // A second close would overwrite the count and the closing time, so it is refused.
        if (json::readString(shift->record, "status") != u"open")
            return failure(QStringLiteral("This cash register is already closed."), 422);
        const json::Object body = bodyOf(request);
        const std::optional<double> counted = numberIn(body, "counted_closing_balance");
        if (!counted || *counted < 0)
            return failure(QStringLiteral("The counted closing balance must be a number of 0 or more."), 422);
        // The figures are fixed at closing: later sales belong to the next shift.
        json::Object metrics = metricsOf(*shift);
        // Read before the metrics are moved into the shift on the next line.
        const double expected = json::readDouble(metrics, "expected_cash");
        shift->fixedMetrics = std::move(metrics);
        json::Object& record = shift->record;
        // From here openShiftOf() no longer finds this shift, so the store can open a new one, and
        // the history begins to list it.
        record["status"] = "closed";
        record["closed_at"] = json::str(isoUtcWithMs(QDateTime::currentDateTimeUtc()));
        record["expected_cash"] = expected;
        record["counted_closing_balance"] = money(*counted);
        // Positive when there is too much in the drawer, negative when it is short: 130 counted
        // against 135 expected gives -5.
        record["cash_difference"] = money(*counted - expected);
        record["notes"] = body.contains("notes") ? json::str(textIn(body, "notes")) : json::Value(nullptr);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Cash register closed."},
                                              {"register", record}});
    }));
}

} // namespace testserver

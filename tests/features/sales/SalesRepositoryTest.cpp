/*
 * Checks how sales are turned into wire records, pushed, listed and, when the list request fails,
 * filtered locally. The plain tests call the static functions of SalesRepository directly. The
 * fixture tests script a reply with posRoute, run one repository call to its end and then read the
 * last request the server recorded. Setting a route again replaces its earlier reply, so the steps
 * inside a test depend on their order. The helpers at the top build the sample sales and reduce
 * results to key or id lists, which compare order as well as content.
 */
#include "features/sales/SalesRepository.h"
#include "support/ApiTestFixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

// Keeps the iteration order of the object, so comparing the result with a literal list fails on a
// moved key as well as on a missing or extra one.
QStringList keysOf(const json::Object& o)
{
    QStringList keys;
    for (const auto& entry : o)
        keys << json::toQString(entry.key());
    return keys;
}

// Sets no customer, payments, dates, coupon or notes, so a key that still shows up in the record
// of this sale is one that is written unconditionally.
SaleValues bareSale()
{
    SaleValues sale;
    sale.id = QStringLiteral("5b1c0c9e-8f5a-4a51-9a62-0d3b8f7f1a10");
    sale.total = 150.0;
    sale.discount = 0.0;
    sale.taxAmount = 12.5;
    sale.paymentMethod = QStringLiteral("cash");
    sale.items = json::Array{json::Object{{"id", 3}, {"product_id", 3}, {"name", "Bagel"}, {"price", 1.25},
                                          {"quantity", 2}, {"tax_rate", 0.0}}};
    return sale;
}

SaleValues fullSale()
{
    SaleValues sale = bareSale();
    sale.taxName = QStringLiteral("Tax");
    sale.customerId = QStringLiteral("7");
    sale.customerName = QStringLiteral("Ada");
    sale.payments = json::Array{json::Object{{"payment_method", "cash"}, {"amount", 150.0}, {"change_returned", 0.0}}};
    sale.paidAmount = 150.0;
    sale.tendered = 200.0;
    sale.changeReturned = 50.0;
    // The time of day is there to be dropped: the record is expected to hold just the day,
    // 2025-03-05.
    sale.dueDate = QDateTime(QDate(2025, 3, 5), QTime(18, 0));
    // Carries a fixed offset of five hours, so 09:00 here must reach the record as 04:00 in UTC. A
    // reminder written without conversion would still read 09:00.
    sale.dueReminderAt = QDateTime(QDate(2025, 3, 5), QTime(9, 0), QTimeZone(5 * 3600));
    sale.redeemedPoints = 20;
    sale.couponCode = QStringLiteral("SPRING");
    sale.notes = QStringLiteral("gift wrap");
    return sale;
}

// Pastes extra into the object as raw JSON members after a comma, so it must hold at least one
// member or the text does not parse. Both arguments go into a single arg() call, which replaces
// them in one pass; a percent sign followed by a digit inside extra is therefore not taken for a
// placeholder.
json::Object saleJson(const char* id, const char* extra)
{
    return json::parse(QStringLiteral(R"({"id": "%1", "sale_number": "S-%1", %2})")
                           .arg(QLatin1String(id), QLatin1String(extra)))
        .as_object();
}

QStringList idsOf(const std::vector<SaleModel>& sales)
{
    QStringList ids;
    for (const SaleModel& s : sales)
        ids << s.id;
    return ids;
}

class SalesRepositoryTest : public ApiTestFixture {};

TEST(SaleRecord, KeysFollowTheRecordOrderAndOptionalOnesOnlyWhenGiven)
{
    // change_returned is expected although bareSale() never sets it, while tax_name, the customer
    // keys and createdAt are missing because nothing was given for them.
    EXPECT_EQ(keysOf(SalesRepository::salePayload(bareSale(), std::nullopt)),
              (QStringList{"id", "total", "discount", "tax_amount", "payment_method", "items", "change_returned"}));

    const json::Object full = SalesRepository::salePayload(fullSale(), QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9)));
    EXPECT_EQ(keysOf(full),
              (QStringList{"id", "total", "discount", "tax_amount", "tax_name", "payment_method", "customer_id",
                           "customer_name", "items", "createdAt", "payments", "paid_amount", "tendered",
                           "change_returned", "due_date", "due_reminder_at", "redeemed_points", "coupon_code", "notes"}));
    // Three time formats meet in one record: the creation time is written as local time with
    // milliseconds and no offset, the due date as a bare day, and the reminder as UTC with a
    // trailing Z.
    EXPECT_EQ(json::toQString(full.at("createdAt").as_string()), QStringLiteral("2025-03-01T14:05:09.000"));
    EXPECT_EQ(json::toQString(full.at("due_date").as_string()), QStringLiteral("2025-03-05"));
    EXPECT_EQ(json::toQString(full.at("due_reminder_at").as_string()), QStringLiteral("2025-03-05T04:00:00.000Z"));
    // Numbers stay numbers of their kind on the wire.
    EXPECT_EQ(json::write(full.at("total")), "150.0");
}

// An optional value that is set but empty counts as not given: zero points and null strings leave
// no key behind. The payment method differs, because its key stays in the record with a null value
// when the method is unset.
TEST(SaleRecord, EmptyOptionalValuesAreLeftOut)
{
    SaleValues sale = bareSale();
    sale.redeemedPoints = 0;
    sale.couponCode = QString();
    sale.notes = QString();
    sale.paymentMethod.reset();
    const json::Object record = SalesRepository::salePayload(sale, std::nullopt);
    EXPECT_FALSE(record.contains("redeemed_points"));
    EXPECT_FALSE(record.contains("coupon_code"));
    EXPECT_FALSE(record.contains("notes"));
    EXPECT_TRUE(record.at("payment_method").is_null());
}

TEST_F(SalesRepositoryTest, OnlineAndOfflineRecordsDifferOnlyInCreatedAt)
{
    // The empty id list is enough here, since the test looks at what was sent and not at the
    // result of the push.
    server.posRoute("POST", QStringLiteral("/sync-push"), ServerReply::json(json::Object{{"synced_ids", json::Array{}}}));
    SalesRepository repo(*api);
    const SaleValues sale = fullSale();
    run(repo.pushSale(sale));
    ASSERT_NE(server.lastRequest(), nullptr);
    const json::Object body = server.lastRequest()->jsonBody().as_object();
    const json::Object sent = body.at("sales").as_array().at(0).as_object();

    // The pushed record has no creation time, while the offline one takes it as an argument. Once
    // that key is erased, both are compared as written text, so key order and number format must
    // agree too.
    json::Object offline = repo.buildOfflineSalePayload(sale, QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9)));
    EXPECT_TRUE(offline.contains("createdAt"));
    json::eraseKey(offline, "createdAt");
    EXPECT_EQ(json::write(sent), json::write(offline));
    EXPECT_FALSE(server.lastRequest()->hasHeader("X-Store-Id"));
}

TEST_F(SalesRepositoryTest, BatchGoesToItsStoreAndGivesTheSyncedIdsAsText)
{
    // One id is a number and one is a string, so the result shows that 12 is turned into the text
    // "12" and does not fail or get skipped.
    server.posRoute("POST", QStringLiteral("/sync-push"),
                    ServerReply::json(json::parse(std::string_view(R"({"synced_ids": [12, "a1"]})"))));
    SalesRepository repo(*api);
    // An empty batch gives an empty result without contacting the server, even though a store is
    // named. This has to run before the other pushes, because the next check needs the request log
    // to be empty.
    EXPECT_TRUE(run(repo.pushSalesBatch(json::Array{}, 3)).isEmpty());
    EXPECT_TRUE(server.requests().empty());

    const QStringList ids = run(repo.pushSalesBatch(json::Array{json::Object{{"id", "a1"}}}, 3));
    EXPECT_EQ(ids, (QStringList{"12", "a1"}));
    EXPECT_EQ(server.lastRequest()->header("X-Store-Id"), QByteArray("3"));
    EXPECT_EQ(json::write(server.lastRequest()->jsonBody()), R"({"sales":[{"id":"a1"}]})");

    // A successful answer without synced_ids counts as nothing synced, not as an error. The call
    // also names no store, so the header must be absent and not sent empty.
    server.posRoute("POST", QStringLiteral("/sync-push"), ServerReply::json(json::Object{{"ok", true}}));
    EXPECT_TRUE(run(repo.pushSalesBatch(json::Array{json::Object{{"id", "b"}}}, std::nullopt)).isEmpty());
    EXPECT_FALSE(server.lastRequest()->hasHeader("X-Store-Id"));

    // An error status is not folded into an empty id list; it reaches the caller as a failure with
    // its status code.
    server.posRoute("POST", QStringLiteral("/sync-push"), ServerReply::json(json::Object{{"message", "Bad"}}, 422));
    EXPECT_EQ(runFailing(repo.pushSalesBatch(json::Array{json::Object{{"id", "c"}}}, 1)).statusCode, 422);
}

TEST_F(SalesRepositoryTest, SaleListQueryCarriesOnlyWhatIsSet)
{
    server.posRoute("GET", QStringLiteral("/sales"),
                    ServerReply::json(json::Object{{"data", json::Array{saleJson("1", R"("total": 5)")}}}));
    SalesRepository repo(*api);

    SaleListFilter overdue;
    overdue.filter = QStringLiteral("overdue");
    EXPECT_EQ(idsOf(run(repo.fetchSales(overdue))), QStringList{"1"});
    EXPECT_EQ(server.lastRequest()->rawQuery, QByteArray("filter=overdue"));

    // A default filter must give an entirely empty query string, not parameters with empty values.
    run(repo.fetchSales(SaleListFilter{}));
    EXPECT_EQ(server.lastRequest()->rawQuery, QByteArray());

    SaleListFilter all;
    // The outer spaces are trimmed and the inner one becomes %20. Both dates lose their time of
    // day, so 10:00 on 1 March is sent as 2025-03-01. The raw query is compared, which also fixes
    // the order of the parameters.
    all.query = QStringLiteral("  red shoes ");
    all.filter = QStringLiteral("custom_date");
    all.startDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    all.endDate = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    all.storeId = 4;
    run(repo.fetchSales(all));
    EXPECT_EQ(server.lastRequest()->rawQuery,
              QByteArray("query=red%20shoes&filter=custom_date&start_date=2025-03-01&end_date=2025-03-31&store_id=4"));

    // The same list is accepted under "sales" as well as under "data".
    server.posRoute("GET", QStringLiteral("/sales"),
                    ServerReply::json(json::Object{{"sales", json::Array{saleJson("2", R"("total": 5)")}}}));
    EXPECT_EQ(idsOf(run(repo.fetchSales(SaleListFilter{}))), QStringList{"2"});
}

TEST_F(SalesRepositoryTest, AFailedListFallsBackToRecentSalesFilteredHere)
{
    // fetchSales is given no clock, so the due dates are counted from the real current day and not
    // from a fixed one.
    const QDate today = QDate::currentDate();
    auto due = [&](const char* id, int days) {
        // The pointer from constData() belongs to a temporary that lives until the end of this
        // full expression. saleJson parses the text before it returns, so nothing refers to the
        // temporary afterwards.
        return saleJson(id, QStringLiteral(R"("payment_status": "unpaid", "due_amount": 10, "due_date": "%1")")
                                .arg(today.addDays(days).toString(Qt::ISODate))
                                .toLatin1()
                                .constData());
    };
    server.posRoute("GET", QStringLiteral("/sales"), ServerReply::json(json::Object{{"message", "Boom"}}, 500));
    server.posRoute("GET", QStringLiteral("/sync-pull"),
                    ServerReply::json(json::Object{{"sales", json::Array{due("in7", 7), due("in8", 8)}}}));
    SalesRepository repo(*api);
    SaleListFilter filter;
    filter.filter = QStringLiteral("due_7_days");
    // The server's filter is out of reach here, so the recent sales are filtered locally. The
    // window includes its last day: a sale due in 7 days stays and one due in 8 is dropped.
    EXPECT_EQ(idsOf(run(repo.fetchSales(filter))), QStringList{"in7"});
    EXPECT_TRUE(server.lastRequest()->rawQuery.isEmpty()); // the fallback asks without a cursor

    // An answer the list cannot read falls back just the same; a failing fallback reaches the caller.
    server.posRoute("GET", QStringLiteral("/sales"), ServerReply::json(json::Object{{"data", json::Array{1}}}));
    EXPECT_EQ(run(repo.fetchSales(filter)).size(), 1u);
    // With both routes failing, the caller sees the 503 of the fallback, and not the unreadable
    // list answer that led to it.
    server.posRoute("GET", QStringLiteral("/sync-pull"), ServerReply::json(json::Object{{"message", "Down"}}, 503));
    EXPECT_EQ(runFailing(repo.fetchSales(filter)).statusCode, 503);
}

// The device's list says why it serves: an error the server answered, an answer that could not be read,
// or no answer at all.
TEST_F(SalesRepositoryTest, AFallbackListKeepsWhatWentWrongWithTheServersList)
{
    server.posRoute("GET", QStringLiteral("/sync-pull"), ServerReply::json(json::Object{{"sales", json::Array{}}}));
    // status holds the code only when the server answered with an error. A dropped connection and
    // an unreadable answer both leave it empty, and unreadable tells those two apart.
    struct Case {
        const char* name;
        ServerReply reply;
        std::optional<int> status;
        bool unreadable;
    };
    const Case cases[] = {
        {"server error", ServerReply::json(json::Object{{"message", "Boom"}}, 500), 500, false},
        {"refused", ServerReply::json(json::Object{{"message", "No"}}, 403), 403, false},
        {"no answer", ServerReply::dropped(), std::nullopt, false},
        {"unreadable list", ServerReply::json(json::Object{{"data", json::Array{1}}}), std::nullopt, true},
    };
    SalesRepository repo(*api);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.posRoute("GET", QStringLiteral("/sales"), c.reply);
        const SaleListResult result = run(repo.fetchSaleList(SaleListFilter{}));
        EXPECT_TRUE(result.fromDevice);
        EXPECT_EQ(result.failedStatus, c.status);
        EXPECT_EQ(result.unreadable, c.unreadable);
    }
}

// Runs filterLocalSales over one fixed list, with each case naming the ids that must remain, in
// their original order.
TEST(SaleListLocalFilter, FiltersByDueDayStatusQueryAndCreationDay)
{
    // All due windows are counted from this day. With 10 March, due_15_days runs from 10 to 25
    // March and includes both ends, while anything due on 9 March is overdue and falls outside the
    // due windows.
    const QDateTime now(QDate(2025, 3, 10), QTime(12, 0));
    auto sale = [](const char* id, const char* extra) { return SaleModel::fromJson(saleJson(id, extra)); };
    // Each sale sits on an edge. "Unpaid" shows that case does not matter, a due amount of 0 keeps
    // zeroDue out of overdue, and a missing due amount does not keep in15 out of its window.
    // noStatus is due tomorrow yet appears in no due filter. The last sales mix createdAt with
    // created_at and name with product_name, and both spellings must work.
    const std::vector<SaleModel> sales{
        sale("overdue", R"("payment_status": "Unpaid", "due_amount": 5, "due_date": "2025-03-09", "customer_name": "Ada")"),
        sale("zeroDue", R"("payment_status": "unpaid", "due_amount": 0, "due_date": "2025-03-01")"),
        sale("today", R"("payment_status": "partial", "due_amount": 5, "due_date": "2025-03-10")"),
        sale("paidToday", R"("payment_status": "paid", "due_date": "2025-03-10")"),
        sale("noStatus", R"("due_date": "2025-03-11")"),
        sale("in15", R"("payment_status": "unpaid", "due_date": "2025-03-25",
                        "items": [{"product_name": "Red Shoes"}], "createdAt": "2025-03-02T08:00:00")"),
        sale("late", R"("payment_status": "unpaid", "created_at": "2025-03-05T23:59:59", "items": [{"name": "red hat"}])"),
        sale("later", R"("payment_status": "unpaid", "created_at": "2025-03-06T00:00:00")"),
    };
    struct Case {
        const char* filter;
        const char* query;
        std::optional<QDate> start;
        std::optional<QDate> end;
        QStringList expected;
    };
    // With a custom range, a sale without a creation time drops out as soon as one bound is set,
    // but stays when neither is. An unknown filter such as "anything" removes nothing. The query
    // is trimmed and compared without case, over customer names as well as item names.
    const Case cases[] = {
        {"overdue", "", {}, {}, {"overdue"}},
        {"due_today", "", {}, {}, {"today"}},
        {"due_7_days", "", {}, {}, {"today"}},
        {"due_15_days", "", {}, {}, {"today", "in15"}},
        {"", "  RED ", {}, {}, {"in15", "late"}},
        {"", "ada", {}, {}, {"overdue"}},
        {"custom_date", "", {}, QDate(2025, 3, 5), {"in15", "late"}},
        {"custom_date", "", QDate(2025, 3, 5), {}, {"late", "later"}},
        {"custom_date", "", {}, {}, {"overdue", "zeroDue", "today", "paidToday", "noStatus", "in15", "late", "later"}},
        {"anything", "", {}, {}, {"overdue", "zeroDue", "today", "paidToday", "noStatus", "in15", "late", "later"}},
    };
    for (const Case& c : cases) {
        SaleListFilter f;
        f.filter = QLatin1String(c.filter);
        f.query = QLatin1String(c.query);
        if (c.start)
            f.startDate = QDateTime(*c.start, QTime(15, 0));
        // The bound is set to 06:00, yet the sale created at 23:59:59 that day is still expected
        // and the one a second later is not. The end day therefore counts as a whole day.
        if (c.end)
            f.endDate = QDateTime(*c.end, QTime(6, 0));
        EXPECT_EQ(idsOf(SalesRepository::filterLocalSales(sales, f, now)), c.expected) << c.filter << " " << c.query;
    }
}

} // namespace

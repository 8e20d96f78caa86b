/*
 * Checks how consignments are read from and sent to the server, and how returned quantities turn
 * into sold ones and revenue. The repository tests run against a test server holding the demo
 * tenant, either with its own answers or with a canned one put over a route, and compare the
 * parsed records, the error message or the recorded request. The reconciliation test needs no
 * server and works on a record parsed from text.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "core/api/ApiException.h"
#include "features/consignments/ConsignmentReconciliation.h"
#include "features/consignments/ConsignmentsRepository.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

class ConsignmentsDataTest : public ApiTestFixture {
protected:
    // The base comes first because it prepares the server that the demo tenant is installed into;
    // the token then comes from that same tenant.
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
    }

    // The handler keeps its own copy of the answer because it runs after this method has returned.
    // A later call takes over from an earlier one, so a test can change the answer midway.
    void answerList(json::Object answer)
    {
        server.posRoute("GET", QStringLiteral("/consignments"), [answer](RecordedRequest&) { return ServerReply::json(answer); });
    }

    // Makes a new repository for each call. The temporary lives to the end of the full expression,
    // so it outlasts the run() wrapped around its task.
    ConsignmentsRepository repository() { return ConsignmentsRepository(*api); }

    testserver::DemoTenant demo;
};

// Missing lists read as empty and missing or null counts as 0, while 3.7 is cut to 3, not rounded
// to 4. A record without status is a draft, and absent names get a general word.
TEST_F(ConsignmentsDataTest, ReadsRecordsWithTheirDefaultsAndCountsCutToWholeNumbers)
{
    answerList(parsedObject(R"({"success": true})"));
    const ConsignmentListing empty = run(repository().fetchConsignments());
    EXPECT_TRUE(empty.consignments.empty());
    EXPECT_EQ(empty.stats.dispatched + empty.stats.reconciled + empty.stats.finalized, 0);

    answerList(parsedObject(R"({"stats": {"dispatched": 3.7, "finalized": null, "total": 9},
                         "consignments": [{"id": 5, "items": [{"id": 9, "dispatched_quantity": 10}]}]})"));
    const ConsignmentListing listing = run(repository().fetchConsignments());
    EXPECT_EQ(listing.stats.dispatched, 3);
    EXPECT_EQ(listing.stats.finalized, 0);
    ASSERT_EQ(listing.consignments.size(), 1u);
    const ConsignmentModel& c = listing.consignments[0];
    EXPECT_TRUE(c.isDraft());
    EXPECT_EQ(c.customerName, QStringLiteral("Customer"));
    EXPECT_EQ(c.items[0].productName, QStringLiteral("Item"));
    EXPECT_EQ(c.items[0].dispatchedQuantity, 10.0);
}

TEST_F(ConsignmentsDataTest, AWrongTypeOrAMissingRecordFailsTheRead)
{
    // A number sent as text is refused, not converted, and one bad value fails the whole read
    // instead of dropping its record.
    for (const char* answer : {R"({"consignments": [{"id": 1, "total_sold_amount": "4.00"}]})",
                               R"({"consignments": [{"id": 1, "items": [{"id": 2, "unit_price": "4"}]}]})",
                               R"({"consignments": [{"id": 1, "items": ["x"]}]})",
                               R"({"stats": {"reconciled": "2"}})"}) {
        answerList(parsedObject(answer));
        EXPECT_EQ(runFailing(repository().fetchConsignments()).message, ConsignmentsRepository::unreadableAnswerMessage)
            << answer;
    }
    // A reported success is not enough: without the record in the answer, finalizing fails with
    // the same message.
    server.posRoute("POST", QStringLiteral("/consignments/{id}/finalize"),
                    ServerReply::json(json::Object{{"success", true}}));
    EXPECT_EQ(runFailing(repository().finalize(QStringLiteral("1"), QStringLiteral("cash"))).message,
              ConsignmentsRepository::unreadableAnswerMessage);
}

TEST_F(ConsignmentsDataTest, RequestsCarryTheirBodiesInOrderAndTheFilterOnlyWhenGiven)
{
    // An empty filter leaves the query out altogether instead of sending an empty status.
    run(repository().fetchConsignments(QString()));
    run(repository().fetchConsignments(QStringLiteral("draft")));
    const auto lists = server.requestsTo(QStringLiteral("/api/v1/pos/consignments"));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].rawQuery.isEmpty());
    EXPECT_EQ(lists[1].rawQuery, QByteArray("status=draft"));

    server.clearRequests();
    std::vector<ConsignmentLine> lines{{QStringLiteral("4"), QStringLiteral("Green Tea"), 10.0, 4.0}};
    const ConsignmentModel created =
        run(repository().createConsignment(QStringLiteral("1"), QDate(2027, 3, 1), lines, QString()));
    // Compared as raw bytes, so key order and the decimal in 10.0 count too. The product name
    // stays out of the body, and so do empty notes.
    EXPECT_EQ(server.lastRequest()->body,
              QByteArray(R"({"customer_id":"1","items":[{"product_id":"4","quantity":10.0,"unit_price":4.0}],)"
                         R"("due_date":"2027-03-01","status":"draft"})"));
    run(repository().createConsignment(QStringLiteral("1"), QDate(2027, 3, 1), lines, QStringLiteral("Call first")));
    EXPECT_TRUE(server.lastRequest()->body.endsWith(R"("due_date":"2027-03-01","notes":"Call first","status":"draft"})"));

    // Uses the first consignment through its whole life, since each step needs the state left by
    // the one before: dispatched, reconciled, finalized. Returns are keyed by the line id the
    // server gave, not by the product id.
    run(repository().dispatchConsignment(created.id));
    const QString lineId = created.items[0].id;
    std::vector<std::pair<QString, double>> returned{{lineId, 3.0}};
    const ConsignmentModel reconciled = run(repository().reconcile(created.id, returned));
    EXPECT_EQ(server.lastRequest()->body, QByteArray(R"({"items":[{"id":")") + lineId.toUtf8() + R"(","returned_qty":3.0}]})");
    EXPECT_TRUE(reconciled.isReconciled());
    const json::Object sale = run(repository().finalize(created.id, QStringLiteral("bank_transfer")));
    EXPECT_EQ(server.lastRequest()->body, QByteArray(R"({"payment_method":"bank_transfer"})"));
    EXPECT_TRUE(sale.contains("sale_number"));

    // The list is cleared first, so its being empty afterwards proves that an empty id fails
    // before anything is sent; the error therefore has no status code.
    server.clearRequests();
    EXPECT_FALSE(runFailing(repository().dispatchConsignment(QString())).statusCode);
    EXPECT_TRUE(server.requests().empty());
}

TEST(ConsignmentReconciliationTest, SoldQuantitiesStayWithinWhatWasDispatched)
{
    const ConsignmentModel c = ConsignmentModel::fromJson(json::Value(parsedObject(R"({"id": 1, "status": "dispatched", "items": [
        {"id": "a", "product_name": "Tea", "dispatched_quantity": 10, "returned_quantity": 2, "unit_price": 4},
        {"id": "b", "product_name": "Jam", "dispatched_quantity": 5, "unit_price": 2.5}]})")));
    ConsignmentReconciliation r;
    r.reset(c);
    EXPECT_EQ(r.soldOf(c.items[0]), 8.0);
    // Tea sells 10 - 2 = 8 at 4, which is 32; Jam has no returned quantity, so all 5 at 2.5 add
    // 12.5.
    EXPECT_EQ(r.projectedRevenue(&c), 44.5);
    EXPECT_EQ(r.projectedRevenue(nullptr), 0.0);

    // Sold is dispatched minus returned, held between 0 and 10: 12 returned gives 0 instead of -2,
    // and -3 gives 10 instead of 13. Both are still refused, while returning exactly 10 is
    // allowed.
    const std::tuple<const char*, double, bool> entries[] = {
        {"12", 0.0, true}, {"-3", 10.0, true}, {"3", 7.0, false}, {"10", 0.0, false}, {"2.5", 7.5, false}};
    for (const auto& [typed, sold, refused] : entries) {
        r.enter(QStringLiteral("a"), QString::fromLatin1(typed));
        EXPECT_EQ(r.soldOf(c.items[0]), sold) << typed;
        EXPECT_EQ(r.rangeError(c).has_value(), refused) << typed;
    }
    // A cleared field, or text that is no number, holds no quantity: nothing is projected for the line and
    // saving is refused, never done with the last number typed.
    for (const QString& typed : {QString(), QStringLiteral("x")}) {
        r.enter(QStringLiteral("a"), typed);
        EXPECT_FALSE(r.hasQuantity(c.items[0]));
        // Jam alone is left in the sum, 5 times 2.5.
        EXPECT_EQ(r.projectedRevenue(&c), 12.5);
        EXPECT_EQ(r.rangeError(c), QStringLiteral("Enter the returned quantity of Tea (0 when none came back)."));
    }
    r.enter(QStringLiteral("a"), QStringLiteral("2.5"));
    EXPECT_FALSE(r.rangeError(c));
    // The untouched Jam line is sent as 0.0, not left out, and the lines keep the order of the
    // items.
    EXPECT_EQ(r.lines(c), (std::vector<std::pair<QString, double>>{{QStringLiteral("a"), 2.5}, {QStringLiteral("b"), 0.0}}));
}

} // namespace

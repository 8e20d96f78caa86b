/*
 * Checks how service orders are read from JSON, sent to the server and turned into invoice data,
 * without opening a window. The repository tests talk to a test server with a demo tenant
 * installed: a test either puts a fixed list answer in place or lets the tenant answer, then looks
 * at the returned models or the recorded requests. The invoice tests all start from one sample
 * order and vary the envelope and the company around it. The last test pins the mode and workflow
 * functions, which need no server.
 */
#include "support/ApiTestFixture.h"
#include "support/JsonSamples.h"

#include "core/api/ApiException.h"
#include "core/models/CompanyModel.h"
#include "features/service_orders/ServiceOrderInvoice.h"
#include "features/service_orders/ServiceOrderStatus.h"
#include "features/service_orders/ServiceOrdersRepository.h"
#include "test-server/DemoTenant.h"

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Installs the demo tenant on the server and gives the client a token issued by that same tenant,
// so requests are answered as those of a signed-in user.
class ServiceOrdersDataTest : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
    }

    // Answers the list with `answer` as it stands.
    void answerList(json::Object answer)
    {
        // The route takes over from the tenant's own, and a second call takes over from the first,
        // which lets one test try several answers. The lambda holds its own copy of the answer, as
        // the route outlives this call.
        server.posRoute("GET", QStringLiteral("/service-orders"),
                        [answer](RecordedRequest&) { return ServerReply::json(answer); });
    }

    // Made anew for each call. The temporary lives until the whole expression around it ends, so
    // it outlasts the request that run() waits for.
    ServiceOrdersRepository repository() { return ServiceOrdersRepository(*api); }

    // Belongs to the single test, so orders created or settled in one test are not there in the
    // next.
    testserver::DemoTenant demo;
};

// The first order has nothing but an id and shows the defaults; the second mixes extra keys,
// missing keys, a null and a value of the wrong kind.
TEST_F(ServiceOrdersDataTest, ReadsTheRecordWithItsDefaultsAndKeepsEveryPartKey)
{
    answerList(parsedObject(R"({"counts": {"all": 3.7, "received": 2},
        "service_orders": [{"id": 7},
                           {"id": "a", "order_number": "SO-9", "parts_used": [{"name": "Fan", "sku": "F1"},
                            {"quantity": 2, "unit_price": 3}], "extra_attributes": {"IMEI": "1", "Color": null},
                            "post_sale_sheet": "not an object", "customer_id": 12}]})"));
    const ServiceOrderListing listing = run(repository().fetchOrders());
    // A count with a fraction is cut, not rounded: 3.7 reads as 3. A status without a count reads
    // as 0.
    EXPECT_EQ(listing.count(QStringLiteral("all")), 3);
    EXPECT_EQ(listing.count(QStringLiteral("received")), 2);
    EXPECT_EQ(listing.count(QStringLiteral("cancelled")), 0);
    ASSERT_EQ(listing.orders.size(), 2u);
    const ServiceOrderModel& bare = listing.orders[0];
    // Ids are kept as text even when the server sends numbers, here 7 and further down the
    // customer's 12.
    EXPECT_EQ(bare.id, QStringLiteral("7"));
    EXPECT_EQ(bare.status, QStringLiteral("received"));
    EXPECT_EQ(bare.priority, QStringLiteral("normal"));
    EXPECT_TRUE(bare.orderNumber.isEmpty());
    EXPECT_FALSE(bare.customerId);

    const ServiceOrderModel& full = listing.orders[1];
    EXPECT_EQ(full.customerId, QStringLiteral("12"));
    ASSERT_EQ(full.partsUsed.size(), 2u);
    // Parts stay JSON objects, so a key such as sku survives the trip. A missing quantity becomes
    // 1 and a missing price 0, added after the keys that were sent; numbers are written back as
    // doubles, so 2 turns into 2.0.
    EXPECT_EQ(json::write(json::Value(full.partsUsed[0])), R"({"name":"Fan","sku":"F1","quantity":1.0,"unit_price":0.0})");
    EXPECT_EQ(json::write(json::Value(full.partsUsed[1])), R"({"quantity":2.0,"unit_price":3.0})");
    // An attribute with a null value keeps its key, and the order of the keys stays as sent.
    EXPECT_EQ(json::write(json::Value(full.extraAttributes)), R"({"IMEI":"1","Color":null})");
    // Text in place of the sheet object counts as no sheet and does not fail the read, unlike the
    // wrong types tested further down.
    EXPECT_FALSE(full.postSaleSheet);
}

// Missing keys are no error: the listing is just empty. An attribute set sent as a list has no
// keys to read, so it gives an empty set and the order is still read.
TEST_F(ServiceOrdersDataTest, AnEmptyAnswerIsNoOrdersAndAnyListAttributeIsNone)
{
    answerList(parsedObject(R"({"success": true})"));
    const ServiceOrderListing empty = run(repository().fetchOrders());
    EXPECT_TRUE(empty.counts.isEmpty());
    EXPECT_TRUE(empty.orders.empty());

    answerList(parsedObject(R"({"service_orders": [{"id": 1, "extra_attributes": ["IMEI"]}]})"));
    EXPECT_TRUE(run(repository().fetchOrders()).orders[0].extraAttributes.empty());
}

// Reading is all or nothing: one bad field in one order, or one bad count, rejects the listing.
// Amounts sent as text such as "12.50" are refused, not converted, and an order without an id is
// refused as well.
TEST_F(ServiceOrdersDataTest, AValueOfTheWrongTypeFailsTheWholeRead)
{
    for (const char* answer : {R"({"service_orders": [{"id": 1, "labor_cost": "12.50"}]})",
                               R"({"service_orders": [{"id": 1, "customer_name": 5}]})",
                               R"({"service_orders": [{"id": 1, "parts_used": [3]}]})",
                               R"({"service_orders": [{"id": 1, "is_tax_inclusive": "yes"}]})",
                               R"({"service_orders": [{"customer_name": "no id"}]})",
                               R"({"counts": {"all": "3"}})"}) {
        answerList(parsedObject(answer));
        const ApiException e = runFailing(repository().fetchOrders());
        // The server did answer, so the error carries the repository's own message and no status
        // code.
        EXPECT_EQ(e.message, ServiceOrdersRepository::unreadableAnswerMessage) << answer;
        EXPECT_FALSE(e.statusCode) << answer;
    }
}

TEST_F(ServiceOrdersDataTest, TheStatusFilterGoesIntoTheQueryOnlyWhenGiven)
{
    // An empty filter leaves the query out altogether, so the request does not end in a bare
    // status=.
    run(repository().fetchOrders(QString()));
    run(repository().fetchOrders(QStringLiteral("ready_for_pickup")));
    const auto requests = server.requestsTo(QStringLiteral("/api/v1/pos/service-orders"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].rawQuery.isEmpty());
    EXPECT_EQ(requests[1].rawQuery, QByteArray("status=ready_for_pickup"));
}

// The body is compared byte by byte, so the order of the keys and the 0.0 form of the amounts are
// part of what is pinned. Fields the draft leaves unset, such as the customer id, are left out and
// not sent as null.
TEST_F(ServiceOrdersDataTest, SavesExactlyTheGivenFieldsInTheServersOrder)
{
    ServiceOrderDraft draft;
    draft.customerName = QStringLiteral("Ada");
    draft.equipmentName = QStringLiteral("Phone");
    draft.reportedDefect = QStringLiteral("Cracked");
    const ServiceOrderModel created = run(repository().saveOrder(draft));
    auto posts = server.requestsTo(QStringLiteral("/api/v1/pos/service-orders"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, QByteArray("POST"));
    EXPECT_EQ(posts[0].body, QByteArray(R"({"customer_name":"Ada","equipment_name":"Phone","reported_defect":"Cracked",)"
                                        R"("parts_used":[],"labor_cost":0.0,"discount":0.0,"status":"received",)"
                                        R"("priority":"normal"})"));

    // An edit goes to the order's own path; an emptied set of custom details is sent as such.
    draft.id = created.id;
    // The draft now has an id, and that alone turns the next save from a POST into a PUT.
    draft.customerId = QStringLiteral("2");
    draft.extraAttributes = json::Object{};
    run(repository().saveOrder(draft));
    const auto puts = server.requestsTo(QStringLiteral("/api/v1/pos/service-orders/") + created.id);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].method, QByteArray("PUT"));
    // The customer id was set last but is written first: the order comes from the writer, not from
    // the order of assignment.
    EXPECT_TRUE(puts[0].body.startsWith(R"({"customer_id":"2","customer_name":"Ada")"));
    EXPECT_TRUE(puts[0].body.endsWith(R"("extra_attributes":{}})"));
}

TEST_F(ServiceOrdersDataTest, IdsAreEncodedAndAnEmptyOneSendsNothing)
{
    // Empties the log, so the two size checks below count only the requests of this test.
    server.clearRequests();
    // Without an id there is no order to address, so the call fails before a request leaves and
    // has no status code.
    const ApiException refused = runFailing(repository().updateStatus(QString(), QStringLiteral("cancelled")));
    EXPECT_FALSE(refused.statusCode);
    EXPECT_TRUE(server.requests().empty());
    // Left as it is, this id would make the path of order 1's status. With the slash sent as %2F
    // it stays a single path segment, and the error that comes back has a status code because the
    // server gave it.
    const ApiException missing = runFailing(repository().fetchOrder(QStringLiteral("1/status")));
    EXPECT_TRUE(missing.statusCode);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].encodedPath.endsWith(QStringLiteral("/service-orders/1%2Fstatus")))
        << server.requests()[0].encodedPath.toStdString();
}

TEST_F(ServiceOrdersDataTest, SettlingReturnsTheOrderWithItsInvoiceEnvelope)
{
    // The tenant itself answers here, so the invoice envelope is the one its status route builds
    // for order 1.
    const ServiceOrderModel settled = run(repository().updateStatus(QStringLiteral("1"), ServiceOrderStatus::settled));
    EXPECT_EQ(settled.status, ServiceOrderStatus::settled);
    EXPECT_EQ(settled.statusLabel, QStringLiteral("Delivered & Settled"));
    EXPECT_TRUE(settled.showPostSaleSheet);
    ASSERT_TRUE(settled.postSaleEnvelope());
    EXPECT_TRUE(settled.invoiceNumber->startsWith(QStringLiteral("INV-")));
}

// The amounts fit together: 2 x 10.5 gives the 21 of parts, and 21 + 15 - 1 + 3.1 gives the total
// of 38.1. The second part has neither name nor price, to show what stands in for them.
ServiceOrderModel sampleOrder()
{
    return ServiceOrderModel::fromJson(json::Value(parsedObject(R"({"id": 4, "order_number": "1004", "sale_id": null,
        "parts_used": [{"name": "Screen", "quantity": 2, "unit_price": 10.5}, {"quantity": 1}],
        "parts_total": 21, "labor_cost": 15, "discount": 1, "tax_amount": 3.1, "tax_rate": 8.875,
        "total_amount": 38.1, "customer_name": "Ada", "customer_phone": "+1555"})")));
}

TEST(ServiceOrderInvoiceTest, AnOrderAloneGivesItsPartsLabourAndTheCompanysTerms)
{
    CompanyModel company;
    company.name = QStringLiteral("Fix-It Ltd");
    company.currencySymbol = QStringLiteral("€");
    company.taxId = QStringLiteral("DE123");
    const InvoiceActionsData d = ServiceOrderInvoice::build(sampleOrder(), std::nullopt, &company);
    EXPECT_EQ(d.documentId, QStringLiteral("4"));
    // Without an invoice number the order number serves, with SO- in front.
    EXPECT_EQ(d.invoiceNumber, QStringLiteral("SO-1004"));
    EXPECT_EQ(d.companyName, QStringLiteral("Fix-It Ltd"));
    EXPECT_EQ(d.currencySymbol, QStringLiteral("€"));
    EXPECT_EQ(d.taxId, QStringLiteral("DE123"));
    // Two parts and one line for labour. The part without a name is listed as "Part".
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(d.lines[0].lineTotal, 21.0);
    EXPECT_EQ(d.lines[1].name, QStringLiteral("Part"));
    EXPECT_EQ(d.lines[2].name, QStringLiteral("Labor Charges"));
    // The subtotal is parts and labour before discount and tax: 21 + 15 = 36.
    EXPECT_DOUBLE_EQ(d.subtotal, 36.0);
    EXPECT_DOUBLE_EQ(d.total, 38.1);
    // Nothing says it was paid: the whole total is still owed.
    EXPECT_DOUBLE_EQ(d.dueAmount, 38.1);

    // The company may be null; a general name and the dollar sign then take its place.
    const InvoiceActionsData anonymous = ServiceOrderInvoice::build(sampleOrder(), std::nullopt, nullptr);
    EXPECT_EQ(anonymous.companyName, QStringLiteral("Service Center"));
    EXPECT_EQ(anonymous.currencySymbol, QStringLiteral("$"));
}

TEST(ServiceOrderInvoiceTest, TheEnvelopeWinsWhereItHoldsNumbersAndLinesElseTheOrdersStand)
{
    // Mixes usable and unusable values: the total is text, while tax and the amount paid are
    // numbers. Each field is judged by itself, so one bad value does not discard the envelope.
    const json::Object envelope = parsedObject(R"({"invoice_number": "INV-9", "total": "40", "tax": 2,
        "paid_amount": 30, "company_name": "Counter 2"})");
    const InvoiceActionsData d = ServiceOrderInvoice::build(sampleOrder(), envelope, nullptr);
    EXPECT_EQ(d.invoiceNumber, QStringLiteral("INV-9"));
    EXPECT_EQ(d.companyName, QStringLiteral("Counter 2"));
    // Without lines of its own (none, an empty list, or no object among them) the envelope keeps the
    // order's parts and labour; with lines, only its own count.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {R"({})", {"Screen", "Part", "Labor Charges"}},
        {R"({"lines": []})", {"Screen", "Part", "Labor Charges"}},
        {R"({"lines": [7]})", {"Screen", "Part", "Labor Charges"}},
        {R"({"lines": [{"name": "Repair", "quantity": 1, "unit_price": 40, "line_total": 40}]})", {"Repair"}},
    };
    // Each envelope is built on its own, and the names are compared in order, so a merged or
    // reordered list would fail as well.
    for (const auto& [answer, names] : cases) {
        SCOPED_TRACE(answer);
        const InvoiceActionsData built = ServiceOrderInvoice::build(sampleOrder(), parsedObject(answer), nullptr);
        QStringList shown;
        for (const ReceiptLine& line : built.lines)
            shown << line.name;
        QStringList wanted;
        for (const char* name : names)
            wanted << QString::fromUtf8(name);
        EXPECT_EQ(shown, wanted);
    }
    EXPECT_DOUBLE_EQ(d.total, 38.1); // a total sent as text is not a number: the order's stands
    EXPECT_DOUBLE_EQ(d.tax, 2.0);
    EXPECT_EQ(d.paidAmount, 30.0);
    // Owed is the order's total less what the envelope says was paid, 38.1 - 30 = 8.1. The
    // difference of these doubles need not be exactly 8.1, hence the tolerance.
    EXPECT_NEAR(d.dueAmount, 8.1, 1e-9);
}

// Modes match regardless of case, of spaces around them and of a space in place of the underscore,
// so " Auto Repair " passes. An empty mode does not.
TEST(ServiceOrderStatusTest, BusinessModesThatRepairOrServicePass)
{
    const std::pair<const char*, bool> cases[] = {{" Auto Repair ", true}, {"automotive", true}, {"tech_services", true},
                                                  {"service_orders", true}, {"REPAIR_SHOP", true}, {"retail", false},
                                                  {"", false}, {"restaurant", false}};
    for (const auto& [mode, passes] : cases)
        EXPECT_EQ(ServiceOrderStatus::isServiceBusinessMode(QString::fromLatin1(mode)), passes) << mode;
    EXPECT_EQ(ServiceOrderStatus::workflowStep(QStringLiteral("delivered_settled")), 4);
    // Cancelled is a known status but not a step of the workflow, so it gives -1 just like an
    // unknown one. Callers have to expect a negative step.
    EXPECT_EQ(ServiceOrderStatus::workflowStep(QStringLiteral("cancelled")), -1);
    EXPECT_EQ(ServiceOrderStatus::workflowStep(QStringLiteral("on_hold")), -1);
}

} // namespace

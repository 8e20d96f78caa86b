/*
 * Checks the customers repository against a scripted or demo server together with its local cache
 * and outbox. Reads go to the server and replace the cached bucket, or fall back to it when the
 * server fails. Writes that fail on the server side change the cached rows and queue a mutation,
 * so the tests look at the returned model, the bucket and the queue together. Stored rows and
 * queued payloads are compared as exact JSON text, which makes key order and the choice of
 * left-out fields part of what is fixed here. Buckets belong to the signed-in company.
 */
#include "features/customers/CustomersRepository.h"
#include "features/taxes/TaxesRepository.h"
#include "support/OfflineRepositoryFixture.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

class CustomersRepositoryTest : public OfflineRepositoryFixture {
protected:
    // The base set-up has to run first, as the repository is built from the api and store it
    // provides.
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        repo = std::make_unique<CustomersRepository>(*api, *store);
    }

    // A member of the derived fixture, so it is destroyed before the members of the base class.
    std::unique_ptr<CustomersRepository> repo;
};

TEST_F(CustomersRepositoryTest, ListReadReplacesTheBucketOrFallsBackToIt)
{
    server.posRoute("GET", "/customers", ServerReply::json(obj(R"({"customers": [{"id": 1, "name": "Ada"}]})")));
    // This row must be gone after the read: the server's list replaces the bucket and is not
    // merged into it.
    seed(scoped("customers"), R"([{"id": "old", "name": "Old"}])");
    std::vector<CustomerModel> customers = run(repo->fetchCustomers());
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].id, QStringLiteral("1"));
    // The bucket holds the rows as the model writes them, not the server's raw text. The numeric
    // id 1, for instance, has become the string "1".
    EXPECT_EQ(json::write(bucket(scoped("customers"))), json::write(json::Array{customers[0].toJson()}));

    // Rows written offline carry their pending mark and are served like the others.
    seed(scoped("customers"), R"([{"id": "1", "name": "Ada"}, {"id": "u-1", "name": "New", "_pending_sync": true}])");
    // A 404 counts as a reason to read the cache, just as an unreachable server does.
    server.posRoute("GET", "/customers", ServerReply::empty(404));
    customers = run(repo->fetchCustomers());
    ASSERT_EQ(customers.size(), 2u);
    EXPECT_EQ(customers[1].name, QStringLiteral("New"));

    // An empty bucket is no fallback: the caller gets the connection error instead of an empty
    // list. No answer arrived, so the exception has no status code.
    seed(scoped("customers"), "[]");
    takeServerDown();
    const ApiException e = runFailing(repo->fetchCustomers());
    EXPECT_FALSE(e.statusCode);
    EXPECT_EQ(e.message, ApiClient::unreachableMessage);
}

TEST_F(CustomersRepositoryTest, OfflineACompanyNeverSeesTheListsAnotherCompanyCachedOnTheSameTill)
{
    useDemoTenant();
    // Uses the same api and store as the customers repository, so the separation is checked for a
    // second kind of list.
    TaxesRepository taxes(*api, *store);
    // Set before the first reads, so the rows are cached under company 1.
    api->companyId = QStringLiteral("1");
    api->userId = QStringLiteral("1");
    ASSERT_EQ(run(repo->fetchCustomers()).size(), 2u);
    ASSERT_EQ(run(taxes.fetchTaxes()).size(), 2u);

    // Another company signs in while the server cannot be reached: its lists are its own, and it has none.
    takeServerDown();
    api->companyId = QStringLiteral("2");
    api->userId = QStringLiteral("5");
    EXPECT_EQ(runFailing(repo->fetchCustomers()).message, ApiClient::unreachableMessage);
    EXPECT_EQ(runFailing(taxes.fetchTaxes()).message, ApiClient::unreachableMessage);

    // The server is still down, so these rows come from the cache. The other company's failed
    // reads have not removed them.
    api->companyId = QStringLiteral("1");
    api->userId = QStringLiteral("1");
    EXPECT_EQ(run(repo->fetchCustomers()).size(), 2u);
    EXPECT_EQ(run(taxes.fetchTaxes()).size(), 2u);
}

TEST_F(CustomersRepositoryTest, ElementsThatAreNotObjectsFailWithoutFallback)
{
    seed(scoped("customers"), R"([{"id": "1", "name": "Ada"}])");
    // The first element is a valid object and the second a bare number. The whole answer is
    // refused, and the one seeded row stays, so nothing may be stored before each element has been
    // read.
    server.posRoute("GET", "/customers", ServerReply::json(obj(R"({"customers": [{"id": 2}, 3]})")));
    EXPECT_THROW(run(repo->fetchCustomers()), json::TypeError);
    EXPECT_EQ(bucket(scoped("customers")).size(), 1u);
}

TEST_F(CustomersRepositoryTest, LedgerReadsTheCustomerAndTheRows)
{
    // Two readings to keep: a row whose type is null counts as an invoice, and a whole number such
    // as 5 is accepted as an amount.
    server.posRoute("GET", "/customers/7/ledger", ServerReply::json(obj(R"({"customer": {"id": 7, "name": "Ada"},
        "ledger": [{"type": null, "id": 3, "total": 10.5}, {"type": "payment", "id": 4, "amount": 5}]})")));
    const CustomerLedger ledger = run(repo->fetchLedger(QStringLiteral("7")));
    EXPECT_EQ(ledger.customer.name, QStringLiteral("Ada"));
    ASSERT_EQ(ledger.entries.size(), 2u);
    EXPECT_TRUE(ledger.entries[0].isInvoice());
    EXPECT_EQ(ledger.entries[1].amount, 5.0);

    // An empty ledger is fine in itself, but the customer object is required.
    server.posRoute("GET", "/customers/7/ledger", ServerReply::json(obj(R"({"ledger": []})")));
    EXPECT_THROW(run(repo->fetchLedger(QStringLiteral("7"))), json::TypeError);
    server.posRoute("GET", "/customers/7/ledger",
                    ServerReply::json(obj(R"({"customer": {"id": 7}, "ledger": [{"status": 1}]})")));
    EXPECT_THROW(run(repo->fetchLedger(QStringLiteral("7"))), json::TypeError);
    // Ledger reads leave the customer list's bucket alone, including the one that succeeded and
    // named a customer.
    EXPECT_TRUE(bucket(scoped("customers")).empty());
}

TEST_F(CustomersRepositoryTest, CreateOfflineGivesTheLocalCustomer)
{
    silentPos("POST", "/customers");
    // The arguments mix both ways of giving nothing: e-mail and address are empty texts, while
    // document, state and the id are absent. The absent id is what makes this a create.
    const CustomerModel c = run(repo->saveCustomer(QStringLiteral("Ada"), QStringLiteral("+1555"), QString(),
                                                   std::nullopt, QStringLiteral(""), QStringLiteral("Paris"),
                                                   std::nullopt, obj(R"({"vip": true})"), std::nullopt));
    // The id is made on the till as a random UUID, since no server has given one.
    EXPECT_EQ(QUuid(c.id).version(), QUuid::Random);
    EXPECT_EQ(c.balanceDue, 0.0);
    EXPECT_EQ(c.loyaltyPoints, 0);
    EXPECT_EQ(c.tierName, QStringLiteral("Standard"));
    EXPECT_EQ(json::write(c.customFields), R"({"vip":true})");

    const json::Array rows = bucket(scoped("customers"));
    ASSERT_EQ(rows.size(), 1u);
    json::Object row = rows[0].as_object();
    // The time stamp differs from run to run, so it is dropped before the exact comparison.
    json::eraseKey(row, "updated_at");
    EXPECT_EQ(json::write(row), R"({"id":")" + c.id.toStdString() +
                                    R"(","name":"Ada","phone":"+1555","email":"","document":"","address":"",)"
                                    R"("city":"Paris","state":"","balance_due":0.0,"loyalty_points":0,)"
                                    R"("custom_fields":{"vip":true},"_pending_sync":true})");

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].entity, QStringLiteral("customer"));
    EXPECT_EQ(queued[0].op, QStringLiteral("create"));
    // The row and the queued creation share one id, which ties the local customer to its mutation.
    EXPECT_EQ(queued[0].externalId, c.id);
    // On a create, empty texts are left out of the payload just like absent ones, although the
    // cached row above lists them as "". An edit treats empty texts differently.
    EXPECT_EQ(json::write(queued[0].payload), R"({"external_id":")" + c.id.toStdString() +
                                                  R"(","name":"Ada","phone":"+1555","city":"Paris",)"
                                                  R"("custom_fields":{"vip":true}})");
}

TEST_F(CustomersRepositoryTest, EditOfflineKeepsWhatTheServerKeeps)
{
    // Balance, points and custom fields are not given to the save below, so they must be carried
    // over from this row.
    seed(scoped("customers"), R"([{"id": "7", "name": "Ada", "balance_due": 12.5, "loyalty_points": 40,
                          "custom_fields": {"vip": true}, "updated_at": "2025-03-01T10:00:00Z"}])");
    server.posRoute("POST", "/customers", ServerReply::empty(503));
    const CustomerModel c = run(repo->saveCustomer(QStringLiteral("Ada L."), QString(), QString(), std::nullopt,
                                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   QStringLiteral("7")));
    EXPECT_EQ(c.id, QStringLiteral("7"));
    EXPECT_EQ(c.name, QStringLiteral("Ada L."));
    EXPECT_EQ(c.balanceDue, 12.5);
    EXPECT_EQ(c.loyaltyPoints, 40);
    EXPECT_EQ(json::write(c.customFields), R"({"vip":true})");

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].op, QStringLiteral("update"));
    // The emptied phone and e-mail go as "" (the server would keep a value left out); what was not given
    // stays out.
    EXPECT_EQ(json::write(queued[0].payload), R"({"id":"7","external_id":"7","name":"Ada L.","phone":"","email":""})");
    // Taken from the cached row's updated_at, so the queued edit records which state of the
    // customer it was based on.
    ASSERT_TRUE(queued[0].baseUpdatedAt);
    EXPECT_EQ(*queued[0].baseUpdatedAt, QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
}

TEST_F(CustomersRepositoryTest, PaymentsOfflineLowerTheCachedBalanceButNotBelowZero)
{
    seed(scoped("customers"), R"([{"id": "7", "name": "Ada", "balance_due": 20.0}])");
    takeServerDown();
    // 20 - 30 would be -10, and the cache stops at 0. The queued payload still carries the full
    // 30.
    run(repo->recordPayment(QStringLiteral("7"), 30, QStringLiteral("cash"), QString(), QString()));
    EXPECT_EQ(json::write(bucket(scoped("customers"))), R"([{"id":"7","name":"Ada","balance_due":0.0}])");
    // Customer 99 is not in the cache. The payment is queued all the same, and no row is made up
    // for it.
    run(repo->recordPayment(QStringLiteral("99"), 5, QStringLiteral("card"), QStringLiteral("R-1"), QStringLiteral("n")));
    EXPECT_EQ(bucket(scoped("customers")).size(), 1u);

    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].entity, QStringLiteral("payment"));
    EXPECT_EQ(queued[0].endpoint, QStringLiteral("/customers/7/payment"));
    // Empty reference and notes stay out of the payload, while the second payment below shows both
    // when given. The external id is repeated inside the body.
    EXPECT_EQ(json::write(queued[0].payload), R"({"customer_id":"7","amount":30.0,"payment_method":"cash","external_id":")"
                                                  + queued[0].externalId.toStdString() + R"("})");
    EXPECT_EQ(json::write(queued[1].payload),
              R"({"customer_id":"99","amount":5.0,"payment_method":"card","reference":"R-1","notes":"n","external_id":")"
                  + queued[1].externalId.toStdString() + R"("})");
    EXPECT_NE(queued[0].externalId, queued[1].externalId);
}

// The customer list answers while payments cannot be sent: a payment that waits stays on the balance the
// server lists (never below zero), in the records and the cache, until it is sent.
TEST_F(CustomersRepositoryTest, APaymentThatWaitsStaysOnTheBalanceTheServerLists)
{
    api->companyId = QStringLiteral("7"); // queued changes belong to a signed-in company
    // Sets the list the server gives from now on. Customer 8 has no payments and keeps a balance
    // of 5, which shows that a deduction reaches the right customer alone.
    const auto listing = [this](double balance) {
        server.posRoute("GET", "/customers",
                        ServerReply::json(json::Object{{"customers", json::Array{json::Object{{"id", 7}, {"name", "Ada"},
                                                                                              {"balance_due", balance}},
                                                                                 json::Object{{"id", 8}, {"name", "Bo"},
                                                                                              {"balance_due", 5.0}}}}}));
    };
    // Fetches the list, checks that records and cache agree and returns the balance of customer 7.
    const auto shown = [this] {
        const std::vector<CustomerModel> customers = run(repo->fetchCustomers());
        const json::Array cached = bucket(scoped("customers"));
        EXPECT_EQ(customers.size(), 2u);
        EXPECT_EQ(cached.size(), 2u);
        // Guards the element access below. ASSERT cannot be used in a lambda that returns a value,
        // so -1 is returned, which matches none of the expected balances.
        if (customers.size() != 2 || cached.size() != 2)
            return -1.0;
        EXPECT_EQ(customers[1].balanceDue, 5.0);
        EXPECT_EQ(json::readDouble(cached[0].as_object(), "balance_due"), customers[0].balanceDue);
        return customers[0].balanceDue;
    };
    listing(50.0);
    ASSERT_EQ(shown(), 50.0);
    server.posRoute("POST", "/customers/7/payment", ServerReply::json(obj(R"({"message": "Unavailable"})"), 503));
    run(repo->recordPayment(QStringLiteral("7"), 30, QStringLiteral("cash"), QString(), QString()));
    // 50 - 30 = 20. When the server then lists 40 the result is 10, so the deduction is taken from
    // each new server figure and not from the cached 20. With 25 it stops at 0.
    EXPECT_EQ(shown(), 20.0);
    listing(40.0);
    EXPECT_EQ(shown(), 10.0);
    listing(25.0);
    EXPECT_EQ(shown(), 0.0);

    // Marking the mutation as sent ends the deduction, and the server's 25 is shown unchanged.
    run(store->markMutationsSynced({outbox().at(0).id}, {}));
    EXPECT_EQ(shown(), 25.0);
}

TEST_F(CustomersRepositoryTest, DemoTenantEndToEnd)
{
    useDemoTenant();
    std::vector<CustomerModel> customers = run(repo->fetchCustomers());
    ASSERT_EQ(customers.size(), 2u);

    const CustomerModel created = run(repo->saveCustomer(QStringLiteral("Alan"), QString(), QStringLiteral("a@b.c"),
                                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                         obj(R"({"team": "blue"})"), std::nullopt));
    // The id comes from the server this time, not a UUID made on the till.
    EXPECT_EQ(created.id, QStringLiteral("3"));
    EXPECT_EQ(json::write(created.customFields), R"({"team":"blue"})");
    // Passing the id makes this an edit. The empty e-mail clears the stored one, while the absent
    // custom fields leave the team entry as it was.
    const CustomerModel edited = run(repo->saveCustomer(QStringLiteral("Alan T."), QString(), QString(), std::nullopt,
                                                        std::nullopt, QStringLiteral("Wilmslow"), std::nullopt,
                                                        std::nullopt, created.id));
    EXPECT_EQ(edited.city, QStringLiteral("Wilmslow"));
    EXPECT_EQ(edited.email, QString()) << "an emptied e-mail is cleared on the server";
    EXPECT_EQ(json::write(edited.customFields), R"({"team":"blue"})");
    // A city emptied in a later edit is cleared too.
    const CustomerModel cleared = run(repo->saveCustomer(QStringLiteral("Alan T."), QStringLiteral("+44 1625"), QString(),
                                                         std::nullopt, std::nullopt, QString(), std::nullopt,
                                                         std::nullopt, created.id));
    EXPECT_EQ(cleared.city, QString());
    EXPECT_EQ(cleared.phone, QStringLiteral("+44 1625"));

    run(repo->recordPayment(QStringLiteral("2"), 12.5, QStringLiteral("cash"), QStringLiteral("R-9"), QString()));
    const CustomerLedger ledger = run(repo->fetchLedger(QStringLiteral("2")));
    EXPECT_EQ(ledger.customer.balanceDue, 30.0);
    ASSERT_EQ(ledger.entries.size(), 2u);
    EXPECT_TRUE(ledger.entries[0].isInvoice());
    EXPECT_EQ(ledger.entries[1].amount, 12.5);

    // A refusal with 422 reaches the caller and leaves the outbox empty, unlike the 503 cases
    // above, where the change is queued.
    const ApiException refused = runFailing(repo->recordPayment(QStringLiteral("2"), 0, QStringLiteral("cash"),
                                                                QString(), QString()));
    EXPECT_EQ(refused.statusCode, 422);
    EXPECT_TRUE(outbox().empty());
    // The two customers from the start and the one created here: the edits added no rows.
    EXPECT_EQ(run(repo->fetchCustomers()).size(), 3u);
}

} // namespace

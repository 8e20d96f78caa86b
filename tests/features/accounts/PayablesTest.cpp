/*
 * Checks vendor bills from JSON parsing up to the provider that lists, saves and pays them. The
 * first two tests need no server: they call the model's parser and the provider's static rules
 * directly. The fixture tests then drive a PayablesProvider over a repository, either against
 * canned replies, where the request bodies are compared, or as the demo tenant, where the totals
 * must move with a payment. Input that breaks a rule has to be refused before a request goes out.
 */
#include "features/payables/PayablesProvider.h"
#include "support/OfflineRepositoryFixture.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

TEST(VendorBillModelTest, DefaultsAndStrictTypes)
{
    const VendorBillModel bare = VendorBillModel::fromJson(json::parse(std::string_view(R"({"id": 7})")));
    EXPECT_EQ(bare.id, QStringLiteral("7"));
    EXPECT_EQ(bare.vendorName, QStringLiteral("Vendor"));
    EXPECT_EQ(bare.category, QStringLiteral("other"));
    EXPECT_EQ(bare.status, QStringLiteral("pending"));
    EXPECT_FALSE(bare.billDate);
    EXPECT_FALSE(bare.isOverdue);
    // The status is compared with its case: "Paid" is not the "paid" that isPaid() looks for, so
    // such a bill still counts as unpaid.
    EXPECT_FALSE(VendorBillModel::fromJson(json::parse(std::string_view(R"({"id": 1, "status": "Paid"})"))).isPaid());
    // A missing id, a number sent as text and a flag sent as 1 each throw; the parser converts
    // none of them and puts no default in place of the id.
    for (const char* bad : {R"({"vendor_name": "A"})", R"({"id": 1, "amount": "10"})", R"({"id": 1, "is_overdue": 1})"})
        EXPECT_THROW(VendorBillModel::fromJson(json::parse(std::string_view(bad))), json::TypeError) << bad;
}

TEST(PayablesProviderRulesTest, PaymentAmountsAreAboveZeroAndAtMostWhatIsDue)
{
    VendorBillModel bill;
    bill.dueAmount = 189.42;
    struct Case {
        const char* text;
        std::optional<QString> error;
    };
    // Both ends of the range are tested: 0.01 passes and 0 does not, 189.42 pays the bill in full
    // and one cent more is an overpayment. Empty and unreadable text get the same message as zero.
    const Case cases[] = {{"189.42", std::nullopt},
                          {"0.01", std::nullopt},
                          {"0", PayablesProvider::invalidAmountMessage},
                          {"-1", PayablesProvider::invalidAmountMessage},
                          {"", PayablesProvider::invalidAmountMessage},
                          {"abc", PayablesProvider::invalidAmountMessage},
                          {"189.43", PayablesProvider::overpaymentMessage}};
    for (const Case& c : cases)
        EXPECT_EQ(PayablesProvider::paymentAmountError(bill, QString::fromLatin1(c.text)), c.error) << c.text;
    EXPECT_EQ(PayablesProvider::label(QStringLiteral("partially_paid")), QStringLiteral("partially paid"));
}

class PayablesProviderTest : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        // The base SetUp has to run first, because *api is dereferenced here.
        provider = std::make_unique<PayablesProvider>(PayablesRepository(*api));
    }

    std::unique_ptr<PayablesProvider> provider;
};

TEST_F(PayablesProviderTest, BodiesFollowTheServersKeysAndBadAmountsSendNothing)
{
    server.posRoute("GET", "/payables", ServerReply::json(obj(R"({"bills": [{"id": 1, "status": "paid"},
        {"id": 2, "status": "partially_paid"}]})")));
    server.posRoute("POST", "/payables", ServerReply::json(obj(R"({"bill": {"id": 3}})")));
    server.posRoute("POST", "/payables/{id}/pay", ServerReply::json(obj(R"({"bill": {"id": 2}})")));
    // Half past eleven at night shows a shifted day: turned into UTC in a zone west of it, this
    // time would be sent as 2025-03-06.
    const QDateTime march5(QDate(2025, 3, 5), QTime(23, 30));
    ASSERT_TRUE(run(provider->saveBill(std::nullopt, QStringLiteral("Metro"), QString(), QStringLiteral("rent"), 100, 0,
                                       march5, std::nullopt, QString())));
    // The empty texts and the absent due date leave no key in the body, while a tax of 0 is sent.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/payables")).front().jsonBody(),
              json::parse(std::string_view(
                  R"({"vendor_name":"Metro","category":"rent","amount":100.0,"tax_amount":0.0,"bill_date":"2025-03-05"})")));
    EXPECT_EQ(provider->totalPayable(), 0.0);
    // The test never calls loadBills, so the two bills of the GET reply must have been fetched by
    // the time saveBill finished.
    provider->setStatusFilter(QStringLiteral("partially_paid"));
    ASSERT_EQ(provider->filteredBills().size(), 1u);

    ASSERT_TRUE(run(provider->recordPayment(QStringLiteral("2"), 40, QStringLiteral("upi"), march5, QStringLiteral(" "))));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/payables/2/pay")).front().jsonBody(),
              json::parse(std::string_view(R"({"amount":40.0,"payment_method":"upi","payment_date":"2025-03-05",)"
                                           R"("reference_number":" "})")));

    // Forget the two accepted writes, so that the empty request list below speaks for the four
    // refused calls alone.
    server.clearRequests();
    EXPECT_FALSE(run(provider->saveBill(std::nullopt, QStringLiteral("Metro"), QString(), QStringLiteral("rent"), 0, 0,
                                        march5, std::nullopt, QString())));
    EXPECT_FALSE(run(provider->recordPayment(QStringLiteral("2"), -1, QStringLiteral("cash"), march5, QString())));
    EXPECT_FALSE(run(provider->recordPayment(QStringLiteral("null"), 5, QStringLiteral("cash"), march5, QString())));
    EXPECT_FALSE(run(provider->saveBill(QStringLiteral("null"), QStringLiteral("Metro"), QString(), QStringLiteral("rent"),
                                        5, 0, march5, std::nullopt, QString())));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(provider->saveError());
}

TEST_F(PayablesProviderTest, DemoTenantTotalsFollowPayments)
{
    useDemoTenant();
    run(provider->loadBills());
    ASSERT_EQ(provider->status(), PayablesStatus::loaded);
    const double before = provider->totalPayable();
    EXPECT_GT(provider->overduePayable(), 0.0);
    // Taken as a copy, so its id stays valid when the payment changes the provider's list.
    const VendorBillModel rent = provider->bills().at(1);
    ASSERT_TRUE(run(provider->recordPayment(rent.id, 200, QStringLiteral("bank_transfer"), QDateTime::currentDateTime(),
                                            QString())));
    EXPECT_DOUBLE_EQ(provider->totalPayable(), before - 200);
    EXPECT_FALSE(run(provider->recordPayment(rent.id, 5000, QStringLiteral("cash"), QDateTime::currentDateTime(), QString())));
    EXPECT_EQ(provider->saveError(), QStringLiteral("The payment is more than the amount due."));
}

} // namespace

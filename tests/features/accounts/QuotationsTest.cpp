/*
 * Follows a quotation from the draft being edited, through the model and the printable document,
 * to the repository and its provider. The draft tests fix the arithmetic and the order of
 * subtotal, discount and tax; the document test works the tax rate back out of a stored record.
 * The fixture tests run the provider against canned replies, a stopped server and the demo tenant,
 * and look at the cache bucket and the outbox as well as at the provider's own list. The small
 * helpers at the top build the same two-line draft for several tests.
 */
#include "core/models/CompanyModel.h"
#include "features/quotations/QuotationDocument.h"
#include "features/quotations/QuotationDraft.h"
#include "features/quotations/QuotationsProvider.h"
#include "features/quotations/QuotationsRepository.h"
#include "support/OfflineRepositoryFixture.h"

#include <gtest/gtest.h>

namespace {

using testserver::ServerReply;

ProductModel product(const char* id, double price, double rate)
{
    ProductModel p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("P") + p.id;
    p.salePrice = price;
    p.taxRate = rate;
    return p;
}

// 50 × 2 at 18 % and 20 × 1 at 5 %.
QuotationDraft twoLines()
{
    // A product is added with quantity 1, so a single increase gives 2 on the first line. The
    // subtotal is 50 × 2 + 20 = 120.
    QuotationDraft draft;
    draft.addProduct(product("1", 50, 18));
    draft.increase(0);
    draft.addProduct(product("2", 20, 5));
    return draft;
}

// Reads the rates from the items as they would be sent, so the tests see what the server gets and
// not the draft's inner state.
std::vector<double> sentRates(const QuotationDraft& draft)
{
    std::vector<double> rates;
    for (const json::Value& v : draft.itemsToSend())
        rates.push_back(json::readDouble(v.as_object(), "tax_rate"));
    return rates;
}

TEST(QuotationDraftTest, PerItemAndWholeQuotationTaxOnTheLinesBeforeTheDiscount)
{
    QuotationDraft draft = twoLines();
    // The spaces around the number are ignored. Tax is 18 % of 100 plus 5 % of 20, so 18 + 1 = 19,
    // and the total is 120 - 10 + 19 = 129. Taking the discount off first would give a smaller
    // tax.
    draft.setDiscountText(QStringLiteral(" 10 "));
    EXPECT_EQ(draft.subtotal(), 120.0);
    EXPECT_EQ(draft.discount(), 10.0);
    EXPECT_EQ(draft.taxTotal(), 19.0);
    EXPECT_EQ(draft.total(), 129.0);
    EXPECT_EQ(sentRates(draft), (std::vector<double>{18, 5}));

    // One rate now covers both lines: 12 % of 120 is 14.4, and the items carry 12 in place of
    // their own rates.
    draft.setWholeRate(12.0);
    EXPECT_DOUBLE_EQ(draft.taxTotal(), 14.4);
    EXPECT_EQ(sentRates(draft), (std::vector<double>{12, 12}));
    // Back to per item: each line's own rate again, a rate chosen for one line included.
    draft.setItemTaxRate(1, 0);
    // The 0 was set on the second line while the whole rate was still in force, so it must have
    // been kept beside that rate to show up now. A rate of 0 is a choice, not an absent value.
    draft.setWholeRate(std::nullopt);
    EXPECT_EQ(sentRates(draft), (std::vector<double>{18, 0}));
}

TEST(QuotationDraftTest, QuantitiesLinesAndDiscountRules)
{
    QuotationDraft draft = twoLines();
    draft.decrease(1); // at 1: the line goes
    ASSERT_EQ(draft.itemCount(), 1);
    // The only line left has quantity 2 and drops to 1 here; a further decrease would remove it,
    // as happened to the other line above.
    draft.decrease(0);
    EXPECT_EQ(draft.itemQuantity(0), 1.0);
    draft.addProduct(product("1", 50, 18)); // the same product again is a second line
    EXPECT_EQ(draft.itemCount(), 2);

    struct Case {
        const char* text;
        double discount;
        std::optional<QString> error;
    };
    // The subtotal is now two lines of 50, so 100 is the largest discount accepted. Unreadable
    // text counts as no discount and gives no error. A value out of range is still returned
    // unchanged by discount(); only discountError() tells that it is wrong.
    const Case cases[] = {
        {"abc", 0.0, std::nullopt},
        {"100", 100.0, std::nullopt},
        {"100.01", 100.01, QuotationDraft::discountAboveSubtotalMessage},
        {"-5", -5.0, QuotationDraft::negativeDiscountMessage},
    };
    for (const Case& c : cases) {
        draft.setDiscountText(QString::fromLatin1(c.text));
        EXPECT_EQ(draft.discount(), c.discount) << c.text;
        EXPECT_EQ(draft.discountError(), c.error) << c.text;
    }
    EXPECT_EQ(QuotationDraft::number(2.5), QStringLiteral("2.50"));
    EXPECT_EQ(QuotationDraft::number(3), QStringLiteral("3"));
}

TEST(QuotationModelTest, DefaultsTypesAndRoundTrip)
{
    // An unreadable date becomes no date instead of an error, and a missing id becomes the text
    // "null", which hasId() has to recognise as no id.
    const QuotationModel bare = QuotationModel::fromJson(json::parse(std::string_view(R"({"valid_until": "soon"})")));
    EXPECT_EQ(bare.id, QStringLiteral("null"));
    EXPECT_FALSE(bare.hasId());
    EXPECT_EQ(bare.status, QStringLiteral("draft"));
    EXPECT_EQ(bare.customerName, QStringLiteral("Customer"));
    EXPECT_FALSE(bare.validUntil);
    // Compared as text, so the order of the keys and the form of the numbers, such as 0.0, count
    // too.
    EXPECT_EQ(json::write(bare.toJson()),
              R"({"id":"null","quote_number":"","customer_id":null,"customer_name":"Customer","customer_phone":null,)"
              R"("customer_email":null,"items":[],"discount":0.0,"tax":0.0,"total":0.0,"notes":"","terms":"",)"
              R"("valid_until":"","status":"draft","updated_at":""})");

    const QuotationModel full = QuotationModel::fromJson(json::parse(std::string_view(
        R"({"id": 9, "customer_id": 4, "items": [{"name": "A", "price": 2.5, "quantity": 4}, {"price": 1}],
            "tax": 3, "valid_until": "2025-03-05T10:00:00Z", "status": "converted"})")));
    // 2.5 × 4 = 10; the second item names no quantity and adds nothing to the subtotal.
    EXPECT_EQ(full.subtotal(), 10.0);
    EXPECT_TRUE(full.isConverted());
    EXPECT_EQ(QuotationModel::fromJson(json::Value(full.toJson())), full);

    EXPECT_THROW(QuotationModel::fromJson(json::parse(std::string_view(R"({"total": "12"})"))), json::TypeError);
}

TEST(QuotationDocumentTest, TheTaxRateIsTakenOnTheLinesTheTaxWasComputedOn)
{
    // 14.4 on the lines' 120 is 12 %. Measured against the 110 left after the discount, the same
    // tax would come out at about 13.09 %.
    QuotationModel q = QuotationModel::fromJson(json::parse(std::string_view(
        R"({"id": 3, "quote_number": "QUO-3", "items": [{"name": "A", "price": 50, "quantity": 2}, {"price": 20, "quantity": 1}],
            "discount": 10, "tax": 14.4, "total": 124.4})")));
    CompanyModel india;
    india.name = QStringLiteral("Acme");
    india.tradeName = QStringLiteral("Acme Traders");
    india.country = QStringLiteral("IN");
    india.taxId = QStringLiteral("29ABCDE1234F1Z5");
    const InvoiceActionsData d = QuotationDocument::actionsData(q, &india);
    EXPECT_DOUBLE_EQ(d.taxRate, 12.0);
    EXPECT_EQ(d.subtotal, 120.0);
    EXPECT_EQ(d.documentType, QStringLiteral("quotation"));
    EXPECT_EQ(d.companyName, QStringLiteral("Acme Traders"));
    EXPECT_EQ(d.taxLabel, QStringLiteral("GST"));
    // An item without a name is printed as "Item".
    EXPECT_EQ(d.lines.at(1), (ReceiptLine{QStringLiteral("Item"), 1.0, 20.0, 20.0}));
    EXPECT_FALSE(d.paidAmount);
    EXPECT_FALSE(d.batchDispatchEndpoint);

    // With no lines the subtotal is 0, and the rate must come back as 0 although the record still
    // holds a tax of 14.4. The null company tests the fallback currency sign and tax label.
    q.discount = 120.0;
    q.items = json::Array{};
    const InvoiceActionsData none = QuotationDocument::actionsData(q, nullptr);
    EXPECT_EQ(none.taxRate, 0.0);
    EXPECT_EQ(none.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(none.taxLabel, QStringLiteral("Tax"));
}

class QuotationsRepositoryTest : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        provider = std::make_unique<QuotationsProvider>(std::make_unique<QuotationsRepository>(*api, *store));
    }

    std::unique_ptr<QuotationsProvider> provider;
};

TEST_F(QuotationsRepositoryTest, AListAnswerWithoutItsListIsAnErrorAndKeepsTheCache)
{
    // The cache is filled before the load, so there is something to lose when the answer arrives
    // without its "quotations" key.
    seed(scoped("quotations"), R"([{"id": "5", "quote_number": "QUO-5", "status": "sent"}])");
    server.posRoute("GET", "/quotations", ServerReply::json(obj(R"({"success": true})")));
    run(provider->loadQuotations());
    // The cached list stands in: a lost list never reads as "no quotations".
    EXPECT_EQ(bucket(scoped("quotations")).size(), 1u);

    server.posRoute("GET", "/quotations", ServerReply::json(obj(R"({"quotations": [
        {"id": 1, "quote_number": "QUO-0001", "customer_name": "Metal Works", "status": "sent"},
        {"id": 2, "quote_number": "quo-0002", "customer_name": "Total Supplies", "status": "Sent"}]})")));
    run(provider->loadQuotations());
    ASSERT_EQ(provider->status(), QuotationsStatus::loaded);
    EXPECT_EQ(bucket(scoped("quotations")).size(), 2u);
    // The search text is trimmed, and the status filter respects case: the second record's "Sent"
    // does not pass "sent", which leaves only id 1.
    provider->setSearchQuery(QStringLiteral("  QUO-000 "));
    provider->setStatusFilter(QStringLiteral("sent"));
    ASSERT_EQ(provider->filteredQuotations().size(), 1u);
    EXPECT_EQ(provider->filteredQuotations()[0].id, QStringLiteral("1"));
    // "tal" stands inside both customer names, Metal and Total, so the search covers more than the
    // quotation number.
    provider->setSearchQuery(QStringLiteral("tal"));
    provider->setStatusFilter(std::nullopt);
    EXPECT_EQ(provider->filteredQuotations().size(), 2u);
}

TEST_F(QuotationsRepositoryTest, CreateSendsOnlyWhatIsGivenAndAFailureEndsTheWrite)
{
    server.posRoute("GET", "/quotations", ServerReply::json(obj(R"({"quotations": []})")));
    server.posRoute("POST", "/quotations", ServerReply::json(obj(R"({"success": true})"), 201));
    // The server answers 201 but returns no quotation, and that counts as a failed save. The
    // saving flag must still be cleared, or the form would stay busy.
    EXPECT_FALSE(run(provider->saveQuotation(std::nullopt, QStringLiteral("Walk-in"), json::Array{}, QString(), QString(),
                                             0.0, 0.0, QString())));
    EXPECT_FALSE(provider->isSaving());
    ASSERT_TRUE(provider->actionError());
    // The last request is still the POST, so no reload of the list followed the failure. The
    // absent customer id and the empty texts have no key, while zero amounts are sent.
    EXPECT_EQ(server.lastRequest()->jsonBody(), json::parse(std::string_view(
                                                    R"({"customer_name":"Walk-in","items":[],"discount":0.0,"tax":0.0})")));
}

TEST_F(QuotationsRepositoryTest, DeleteOfflineQueuesAndAQuotationWithoutAnIdIsNeverSent)
{
    seed(scoped("quotations"), R"([{"id": "5", "quote_number": "QUO-5"}, {"id": "6", "quote_number": "QUO-6"}])");
    takeServerDown();
    // Deleting offline reports success: the quotation leaves the cache and the list at once, and
    // the DELETE waits in the outbox.
    EXPECT_TRUE(run(provider->deleteQuotation(QStringLiteral("5"))));
    EXPECT_EQ(json::write(bucket(scoped("quotations"))).find("QUO-5"), std::string::npos);
    ASSERT_EQ(provider->quotations().size(), 1u);
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].method, QStringLiteral("DELETE"));
    EXPECT_EQ(outbox()[0].endpoint, QStringLiteral("/quotations/5"));

    // "null" is what the model makes of a missing id. Neither form may be queued, so the outbox
    // keeps its one entry.
    for (const char* id : {"null", ""}) {
        EXPECT_FALSE(run(provider->convertToSale(QString::fromLatin1(id))));
        EXPECT_FALSE(run(provider->deleteQuotation(QString::fromLatin1(id))));
    }
    EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(QuotationsRepositoryTest, DemoTenantCreatesConvertsAndNumbers)
{
    useDemoTenant();
    run(provider->loadQuotations());
    const size_t before = provider->quotations().size();
    QuotationDraft draft = twoLines();
    draft.setDiscountText(QStringLiteral("10"));
    ASSERT_TRUE(run(provider->saveQuotation(QStringLiteral("2"), QStringLiteral("Grace"), draft.itemsToSend(),
                                            QStringLiteral("L-1"), QStringLiteral("n"), draft.discount(), draft.taxTotal(),
                                            QString())));
    ASSERT_EQ(provider->quotations().size(), before + 1);
    // New quotations go to the front of the list. The copy keeps the id usable after the
    // conversion changes that list.
    const QuotationModel created = provider->quotations().front();
    EXPECT_EQ(created.total, 129.0);
    EXPECT_EQ(created.status, QStringLiteral("draft"));
    ASSERT_TRUE(run(provider->convertToSale(created.id)));
    EXPECT_TRUE(provider->quotations().front().isConverted());
    // The second conversion is refused with a message and makes no second sale.
    EXPECT_FALSE(run(provider->convertToSale(created.id)));
    EXPECT_EQ(provider->actionError(), QStringLiteral("This quotation has already been converted."));
}

} // namespace

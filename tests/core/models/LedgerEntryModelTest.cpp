/*
 * Checks how one ledger row is read from JSON, where sales and payments share a single type. The
 * type text decides which of the two a row is, and figures that a row does not carry stay unset
 * instead of becoming zero. Known keys are checked strictly, so a wrong type throws and no
 * half-read row is returned.
 */
#include "core/models/LedgerEntryModel.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

TEST(LedgerEntryModel, ReadsSaleAndPaymentRows)
{
    const json::Array ledger = parsed(R"([
      {"type": "invoice", "id": 881, "sale_number": "S-1042", "date": "2025-03-05T23:30:00Z", "total": 120,
       "paid_amount": 80, "due_amount": 40.5, "status": "partial", "items_count": 3, "reference": null},
      {"type": "payment", "id": "p-17", "sale_number": "S-1042", "date": "2025-03-07T09:00:00+05:30",
       "amount": 40.5, "payment_method": "bank_transfer", "reference": "UTR 88231", "notes": "Balance settled"},
      {"id": 882}
    ])").as_array();

    const LedgerEntryModel sale = LedgerEntryModel::fromJson(ledger[0]);
    EXPECT_TRUE(sale.isInvoice());
    EXPECT_EQ(sale.id, "881");
    EXPECT_EQ(sale.saleNumber, "S-1042");
    EXPECT_EQ(sale.date, QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::UTC));
    EXPECT_EQ(sale.total, 120.0);
    // Kept as sent and not worked out: 120 - 80 would give 40.
    EXPECT_EQ(sale.dueAmount, 40.5);
    EXPECT_FALSE(sale.amount.has_value());
    EXPECT_FALSE(sale.paymentMethod.has_value());

    const LedgerEntryModel payment = LedgerEntryModel::fromJson(ledger[1]);
    EXPECT_FALSE(payment.isInvoice());
    EXPECT_EQ(payment.amount, 40.5);
    EXPECT_EQ(payment.paymentMethod, QString("bank_transfer"));
    // 09:00 at +05:30 is 03:30 in UTC, so the offset must be applied and not dropped.
    EXPECT_EQ(payment.date, QDateTime(QDate(2025, 3, 7), QTime(3, 30), Qt::UTC));
    EXPECT_FALSE(payment.total.has_value());

    const LedgerEntryModel bare = LedgerEntryModel::fromJson(ledger[2]);
    // A row without a type counts as an invoice.
    EXPECT_TRUE(bare.isInvoice());
    EXPECT_EQ(bare.saleNumber, "");
    EXPECT_FALSE(bare.date.has_value());
    EXPECT_FALSE(bare.total.has_value());
    EXPECT_FALSE(bare.dueAmount.has_value());
}

TEST(LedgerEntryModel, NullsDefaultsAndUnreadableDates)
{
    const LedgerEntryModel e = LedgerEntryModel::fromJson(
        parsed(R"({"type":null,"sale_number":null,"date":"last Tuesday","total":null,"payment_method":null})"));
    EXPECT_EQ(e.type, "invoice");
    // A missing id becomes the text "null", not an empty string.
    EXPECT_EQ(e.id, "null");
    // Text that is no date leaves the date unset, whereas a date that is not text throws, as the
    // last test shows.
    EXPECT_FALSE(e.date.has_value());
    EXPECT_FALSE(e.total.has_value());
    // The type is kept as spelled and compared with case, so "Invoice" is not taken for an
    // invoice.
    EXPECT_TRUE(LedgerEntryModel::fromJson(parsed(R"({"type":"Invoice"})")).type == "Invoice");
    EXPECT_FALSE(LedgerEntryModel::fromJson(parsed(R"({"type":"Invoice"})")).isInvoice());
}

TEST(LedgerEntryModel, AnyKnownKeyOfTheWrongTypeFailsTheRow)
{
    // The id is not in this list because it may be a number or text. The last two texts show that
    // a row has to be an object.
    for (const char* text : {R"({"total":"120"})", R"({"due_amount":"0"})", R"({"amount":true})",
                             R"({"type":1})", R"({"sale_number":1042})", R"({"date":20250305})",
                             R"({"payment_method":["cash"]})", R"({"paid_amount":"80"})", R"({"items_count":"3"})",
                             R"({"status":0})", R"({"reference":123})", R"({"notes":{}})", "5", "null"})
        EXPECT_THROW(LedgerEntryModel::fromJson(parsed(text)), json::TypeError) << text;
}

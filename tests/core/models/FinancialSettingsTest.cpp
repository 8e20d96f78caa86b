/*
 * Covers three small settings models that are read strictly from JSON. A missing or null key gives
 * the default, while a value of the wrong type throws json::TypeError and is not converted. Each
 * model must also come back unchanged from toJson followed by fromJson.
 */
#include "core/models/FinancialSettings.h"
#include "core/models/OtherCurrency.h"
#include "core/models/ReceiptSettings.h"
#include "support/JsonSamples.h"

#include <gtest/gtest.h>

TEST(FinancialSettings, DefaultsAndRoundTrip)
{
    const FinancialSettings d = FinancialSettings::fromJson(json::Object());
    EXPECT_EQ(d.currency, "USD");
    EXPECT_EQ(d.currencySymbol, "$");
    EXPECT_EQ(d.currencyDecimals, 2);
    EXPECT_EQ(d.currencySymbolPosition, "prefix");

    const FinancialSettings s = FinancialSettings::fromJson(parsed(R"({
        "currency": "KES", "currency_symbol": "KSh", "currency_decimals": 0, "currency_symbol_position": "suffix",
        "other_currencies": [{"code": "USD", "name": "US Dollar", "symbol": "$", "exchange_rate": 0.0077}]
    })"));
    EXPECT_EQ(s.currencyDecimals, 0);
    // The other currencies are read but not written, and the model read back still equals s, so
    // equality does not depend on that list.
    EXPECT_EQ(json::write(s.toJson()),
              R"({"currency":"KES","currency_symbol":"KSh","currency_decimals":0,"currency_symbol_position":"suffix"})");
    EXPECT_EQ(FinancialSettings::fromJson(s.toJson()), s);
}

TEST(FinancialSettings, WrongTypesFail)
{
    // Even 2.0 is refused, because the decimals must be a JSON integer and not merely a whole
    // number. One bad entry in the currency list fails the entire read.
    for (const char* bad : {R"({"currency_decimals": "2"})", R"({"currency_decimals": 2.0})",
                            R"({"currency_symbol": 36})", R"({"other_currencies": [null]})",
                            R"({"other_currencies": ["USD"]})", R"({"other_currencies": {"code": "USD"}})",
                            R"({"other_currencies": [{"exchange_rate": "1.2"}]})"})
        EXPECT_THROW(FinancialSettings::fromJson(parsed(bad)), json::TypeError) << bad;
    EXPECT_NO_THROW(FinancialSettings::fromJson(parsed(R"({"other_currencies": null, "currency": null})")));
}

TEST(OtherCurrency, RoundTripInKeyOrder)
{
    const OtherCurrency c = OtherCurrency::fromJson(parsed(R"({"exchange_rate": 1, "symbol": "€", "code": "EUR"})"));
    // A whole number is accepted as a rate, but it is written back as 1.0. The rate is also 1.0
    // when missing.
    EXPECT_EQ(c.exchangeRate, 1.0);
    EXPECT_EQ(json::write(c.toJson()), "{\"code\":\"EUR\",\"name\":\"\",\"symbol\":\"\xe2\x82\xac\",\"exchange_rate\":1.0}");
    EXPECT_EQ(OtherCurrency::fromJson(c.toJson()), c);
    EXPECT_EQ(OtherCurrency::fromJson(json::Object()).exchangeRate, 1.0);
}

TEST(ReceiptSettings, ReadsTextsStrictly)
{
    const ReceiptSettings r = ReceiptSettings::fromJson(parsed(
        R"({"invoice_prefix": "INV-", "quotation_prefix": "QT-", "invoice_terms": "Pay within 14 days.",
            "quote_terms": null, "bank_details": "KCB 1234567890"})"));
    EXPECT_EQ(r.invoicePrefix, "INV-");
    // The null text was read as an empty one.
    EXPECT_EQ(r.quoteTerms, "");
    EXPECT_EQ(ReceiptSettings::fromJson(r.toJson()), r);
    EXPECT_EQ(ReceiptSettings::fromJson(json::Object()), ReceiptSettings());
    EXPECT_THROW(ReceiptSettings::fromJson(parsed(R"({"invoice_prefix": 100})")), json::TypeError);
}

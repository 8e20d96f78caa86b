#pragma once
// The money tab of the tenant settings. Its decimals and symbol position are edited and stored, but amounts
// on screen always use CurrencyFormatter (symbol in front, two decimals).

#include "core/json/Json.h"

#include <QString>

struct FinancialSettings {
    QString currency = QStringLiteral("USD");
    QString currencySymbol = QStringLiteral("$");
    int currencyDecimals = 2;
    QString currencySymbolPosition = QStringLiteral("prefix");

    // Strict: json::TypeError on a value of the wrong JSON type ("currency_decimals" must be an integer).
    // "other_currencies" must be null or an array of objects, each a valid OtherCurrency; they are checked
    // but not kept.
    static FinancialSettings fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const FinancialSettings&) const = default;
};

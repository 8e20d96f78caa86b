#pragma once
// Amounts on the shop page: always "$" and two decimals, without grouping, whatever the company's own currency,
// as the shop page quotes the web shop's prices.

#include <QString>

class StorefrontMoney {
public:
    // 1234.5 -> "$1234.50"; -3.456 -> "-$3.46"; -0.004 -> "-$0.00".
    QString format(double value) const;
};

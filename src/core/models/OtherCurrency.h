#pragma once
// A further currency in the tenant's financial settings.

#include "core/json/Json.h"

#include <QString>

struct OtherCurrency {
    QString code;
    QString name;
    QString symbol;
    double exchangeRate = 1;

    // Strict, like the other settings records: json::TypeError on a value of the wrong JSON type.
    static OtherCurrency fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const OtherCurrency&) const = default;
};

#pragma once

#include "core/json/Json.h"

#include <QString>

// One share of a split tax (for example the CGST half of GST).
struct SduiTaxSubComponent {
    QString key;
    QString label;
    double split = 0.5;

    // Throws json::TypeError when "split" or "rate" holds something other than a number.
    static SduiTaxSubComponent fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const SduiTaxSubComponent&) const = default;
};

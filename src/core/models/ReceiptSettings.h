#pragma once
// The receipts and documents tab of the tenant settings.

#include "core/json/Json.h"

#include <QString>

struct ReceiptSettings {
    QString invoicePrefix;
    QString quotationPrefix;
    QString invoiceTerms;
    QString quoteTerms;
    QString bankDetails;

    // Strict: every field must be a JSON string or null; anything else throws json::TypeError.
    static ReceiptSettings fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    bool operator==(const ReceiptSettings&) const = default;
};

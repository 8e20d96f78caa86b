#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One bill the business owes a vendor; its due amount and overdue state are the server's.
struct VendorBillModel {
    QString id;
    QString vendorName = QStringLiteral("Vendor");
    QString billNumber;
    QString category = QStringLiteral("other");
    double amount = 0.0;
    double taxAmount = 0.0;
    double dueAmount = 0.0;
    QString status = QStringLiteral("pending");
    std::optional<QDateTime> billDate;
    std::optional<QDateTime> dueDate;
    bool isOverdue = false;
    std::optional<QString> notes;

    // Throws json::TypeError when a known key holds another JSON type, the id is missing or the value is
    // not an object.
    static VendorBillModel fromJson(const boost::json::value& value);

    bool isPaid() const { return status == u"paid"; }
    double total() const { return amount + taxAmount; }

    bool operator==(const VendorBillModel&) const = default;
};

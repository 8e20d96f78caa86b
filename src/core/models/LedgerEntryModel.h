#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One row of a customer's ledger: a sale ("invoice") or a payment received against it.
struct LedgerEntryModel {
    QString type = QStringLiteral("invoice");
    QString id;
    QString saleNumber;
    std::optional<QDateTime> date;
    std::optional<double> total;
    std::optional<double> dueAmount;
    std::optional<double> amount;
    std::optional<QString> paymentMethod;

    // Throws json::TypeError when a known key holds another JSON type, or the row is not an object.
    static LedgerEntryModel fromJson(const boost::json::value& value);

    bool isInvoice() const { return type == u"invoice"; }

    bool operator==(const LedgerEntryModel&) const = default;
};

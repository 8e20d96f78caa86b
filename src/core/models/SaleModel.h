#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// A sale as the sale list and the sale detail show it. Read-only: sales are written as sale records by the
// counter sale, never from this.
struct SaleModel {
    QString id;
    QString saleNumber;
    std::optional<QString> customerName;
    std::vector<boost::json::object> items;
    double total = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    QString paymentMethod = QStringLiteral("cash");
    QString paymentStatus = QStringLiteral("paid");
    double paidAmount = 0.0;
    double dueAmount = 0.0;
    QString status = QStringLiteral("completed");
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> dueDate;

    static SaleModel fromJson(const boost::json::value& value);

    bool isCancelled() const;
    // A balance is left (at least one whole unit of the `decimals` the money is compared in) and its due date is
    // before `today` (a sale marked paid never is).
    bool isOverdueOn(QDate today, int decimals = 2) const;

    bool operator==(const SaleModel&) const = default;
};

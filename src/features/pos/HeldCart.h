#pragma once
#include "core/json/Json.h"
#include "core/models/CustomerModel.h"
#include "features/pos/CartItem.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A parked cart of the counter sale, kept across restarts. Never changes once made.
struct HeldCart {
    QString id;   // six upper-case characters
    QString name; // "Held #<id>", or "Cart (<customer name>)"
    // Line key → line, in cart order.
    std::vector<std::pair<QString, CartItem>> cart;
    std::optional<CustomerModel> customer;
    QString notes;
    double discount = 0.0; // the cashier's discount value
    bool isPercentDiscount = false;
    QDateTime heldAt; // local time

    // The line amounts (sale price × quantity, in whole units of the smallest coin `decimals` counts), without
    // tax or discount.
    double total(int decimals) const;
    // The quantities, each rounded up to a whole number.
    qint64 itemCount() const;

    // Absent keys take their defaults, and an absent or unreadable "held_at" takes `now`; a value of the
    // wrong type throws json::TypeError.
    static HeldCart fromJson(const json::Value& value, const QDateTime& now = QDateTime::currentDateTime());
    json::Object toJson() const;

    bool operator==(const HeldCart&) const = default;
};

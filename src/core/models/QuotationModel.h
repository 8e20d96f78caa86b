#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A price offer to a customer, numbered and totalled by the server (the "quotations" cache bucket). Its
// items are the objects as they came; readers use "name", "price" and "quantity".
struct QuotationModel {
    QString id = QStringLiteral("null");
    QString quoteNumber;
    std::optional<QString> customerId;
    QString customerName = QStringLiteral("Customer");
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    json::Array items;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
    QString notes;
    QString terms;
    std::optional<QDateTime> validUntil;
    QString status = QStringLiteral("draft");
    std::optional<QDateTime> updatedAt;

    // Throws json::TypeError when an amount is not a number, a text field not a text, or the value is
    // not an object.
    static QuotationModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // A quotation read without an id must never reach a path.
    bool hasId() const { return !id.isEmpty() && id != u"null"; }
    bool isConverted() const { return status == u"converted"; }
    // The sum of the items' amounts, in whole units of the smallest coin `decimals` counts (money::minorDecimals).
    double subtotal(int decimals = 2) const;

    // An item's "name" ("Item" when missing), "price" and "quantity" (0 when missing); a present price or
    // quantity that is not a number throws json::TypeError.
    static QString itemName(const json::Object& item);
    static double itemPrice(const json::Object& item);
    static double itemQuantity(const json::Object& item);
    // quantity × price, rounded to whole units (money::round): each line is an amount somebody can pay, so the
    // lines shown add up to the subtotal shown.
    static double itemAmount(const json::Object& item, int decimals = 2);

    bool operator==(const QuotationModel&) const = default;
};

#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// One service order as the server keeps it. The server does every sum that ends in a stored total; the client
// reads the record back after each change. Read strictly: texts must be JSON strings, amounts JSON numbers and
// flags JSON booleans (or missing or null), "parts_used" a list of objects; anything else throws
// json::TypeError.
struct ServiceOrderModel {
    QString id;
    QString orderNumber;
    std::optional<QString> customerId;
    QString customerName;
    QString customerPhone;
    QString customerEmail;
    QString equipmentName;
    QString brandModel;
    QString serialNumber;
    QString reportedDefect;
    QString technicalDiagnosis;
    // Every key the server sent is kept; "quantity" and "unit_price" are always decimal numbers after reading.
    std::vector<json::Object> partsUsed;
    double partsTotal = 0.0;
    double laborCost = 0.0;
    double discount = 0.0;
    double totalAmount = 0.0;
    QString status = QStringLiteral("received");
    QString statusLabel;
    QString priority = QStringLiteral("normal");
    QString warrantyPeriod;
    QString warrantyTerms;
    std::optional<QString> notes;
    // Attribute name to value, in the server's order.
    json::Object extraAttributes;
    double taxAmount = 0.0;
    double taxRate = 0.0;
    bool isTaxInclusive = false;
    std::optional<QString> saleId;
    std::optional<QString> invoiceNumber;
    bool showPostSaleSheet = false;
    std::optional<json::Object> postSaleSheet;

    static ServiceOrderModel fromJson(const json::Value& value);

    // A part line's quantity and unit price (1 and 0 when missing).
    static double partQuantity(const json::Object& part);
    static double partUnitPrice(const json::Object& part);
    // quantity × unit price in whole units of the smallest coin `decimals` counts (money::round), as the form,
    // the details and the invoice show the line: the lines shown add up.
    static double partAmount(const json::Object& part, int decimals = 2);
    // A part line's name; empty when it has none.
    static QString partName(const json::Object& part);
    // The invoice envelope the server handed over at settlement: "post_sale_sheet"."data" when an object.
    std::optional<json::Object> postSaleEnvelope() const;
    QString displayText() const { return QStringLiteral("#") + orderNumber + QStringLiteral(" · ") + equipmentName; }
};

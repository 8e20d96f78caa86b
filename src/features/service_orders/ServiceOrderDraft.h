#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// What the order form saves: texts already trimmed, part lines as held (every key kept). Totals are never
// sent: the server computes them.
struct ServiceOrderDraft {
    std::optional<QString> id; // none for a new order
    std::optional<QString> customerId;
    QString customerName;
    QString customerPhone;
    QString equipmentName;
    QString brandModel;
    QString serialNumber;
    QString reportedDefect;
    QString technicalDiagnosis;
    QString notes;
    std::vector<json::Object> partsUsed;
    double laborCost = 0.0;
    double discount = 0.0;
    QString status = QStringLiteral("received");
    QString priority = QStringLiteral("normal");
    // Attribute to value; none leaves the order's custom details out of the body. An edited order whose rows
    // were all removed gives an empty object, so the server drops the old ones.
    std::optional<json::Object> extraAttributes;

    // The request body, keys in the server's order; optional texts only when not empty.
    json::Object body() const;
};

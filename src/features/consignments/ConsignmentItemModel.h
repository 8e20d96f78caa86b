#pragma once
#include "core/json/Json.h"

#include <QString>

// One line of a consignment. Read strictly (texts as JSON strings, quantities and amounts as JSON numbers, or
// missing or null); anything else throws json::TypeError.
struct ConsignmentItemModel {
    QString id;
    QString productName = QStringLiteral("Item");
    double dispatchedQuantity = 0.0;
    double returnedQuantity = 0.0;
    double soldQuantity = 0.0;
    double unitPrice = 0.0;
    double soldTotal = 0.0;

    static ConsignmentItemModel fromJson(const json::Value& value);
};

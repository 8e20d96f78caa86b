#pragma once
// One line of the salon and repair sale screens' own cart, with the two forms in which it goes to the server
// at checkout. Product and batch ids go back exactly as the server sent them (number or text).

#include "core/json/Json.h"

#include <QString>

#include <optional>

struct LocalCartLine {
    json::Value productId;
    std::optional<json::Value> batchId;
    QString title;
    double unitPrice = 0;
    qint64 quantity = 0;

    // {"product_id", "batch_id" (only with one), "quantity", "unit_price"}, in that order.
    json::Object toApiItem() const;
    // {"title", "qty", "price"}, in that order.
    json::Object toPreview() const;
};

#pragma once
#include "core/json/Json.h"
#include "core/models/ProductModel.h"

// One line of a cart: a product and its quantity (1 for a new line).
struct CartItem {
    ProductModel product;
    double quantity = 1.0;

    // Sale price × quantity × tax rate / 100.
    double taxAmount() const;

    // {"product", "quantity"}, in that order. Reading takes "quantity" as a number, 1 when absent; a value
    // of another type throws json::TypeError.
    static CartItem fromJson(const json::Value& value);
    json::Object toJson() const;

    bool operator==(const CartItem&) const = default;
};

#pragma once
#include "core/json/Json.h"
#include "core/models/ProductModel.h"

// One line of a cart: a product and its quantity (1 for a new line).
struct CartItem {
    ProductModel product;
    double quantity = 1.0;

    // Sale price × quantity, in whole units of the smallest coin `decimals` counts (money::round): the amount
    // the line shows, and the one the subtotal adds up.
    double lineAmount(int decimals) const;
    // The line amount × tax rate / 100, in whole units: each line's tax is rounded once, and the sale's tax is
    // the sum of these, so the taxes shown on the lines add up to the tax shown below them.
    double taxAmount(int decimals) const;

    // {"product", "quantity"}, in that order. Reading takes "quantity" as a number, 1 when absent; a value
    // of another type throws json::TypeError.
    static CartItem fromJson(const json::Value& value);
    json::Object toJson() const;

    bool operator==(const CartItem&) const = default;
};

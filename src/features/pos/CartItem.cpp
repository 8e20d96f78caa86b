/*
 * Computes the rounded amounts of one cart line and converts the line to and from JSON.
 */
#include "features/pos/CartItem.h"

#include "core/models/RecordJson.h"
#include "core/utils/MoneyMath.h"

double CartItem::lineAmount(int decimals) const { return money::round(product.salePrice * quantity, decimals); }

double CartItem::taxAmount(int decimals) const
{
    // Starts from the rounded line amount: with two decimals, 3 × 19.99 is 59.97, and 18% of that,
    // 10.7946, becomes 10.79.
    return money::round(lineAmount(decimals) * (product.taxRate / 100.0), decimals);
}

CartItem CartItem::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "CartItem");
    CartItem item;
    const json::Value* product = o.if_contains("product");
    item.product = ProductModel::fromJson(product ? *product : json::Value());
    item.quantity = json::strictDouble(o, "quantity", 1.0);
    return item;
}

json::Object CartItem::toJson() const
{
    json::Object o;
    o["product"] = product.toJson();
    o["quantity"] = quantity;
    return o;
}

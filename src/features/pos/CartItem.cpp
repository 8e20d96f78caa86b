#include "features/pos/CartItem.h"

#include "core/models/RecordJson.h"

double CartItem::taxAmount() const
{
    return product.salePrice * quantity * (product.taxRate / 100.0);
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

/*
 * Reads an order line, copies it with a changed price or quantity, and writes it for a kitchen
 * request. The charged price and the catalog price are kept side by side, and isOverridden()
 * compares them.
 */
#include "core/models/RestaurantOrderItemModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

#include <cmath>

RestaurantOrderItemModel RestaurantOrderItemModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "RestaurantOrderItemModel");
    RestaurantOrderItemModel i;
    i.id = ModelFields::optIdText(o, "id");
    i.productId = ModelFields::optIdText(o, "product_id");
    i.name = json::strictString(o, "name");
    i.price = json::strictDouble(o, "price");
    // Read after the price, which is its fallback: a line sent without "base_price" does not count
    // as overridden.
    i.basePrice = json::strictDouble(o, "base_price", i.price);
    i.quantity = json::strictDouble(o, "quantity", 1.0);
    i.variant = json::strictOptString(o, "variant");
    const json::Value* modifiers = o.if_contains("modifiers");
    // Null is treated like a missing key and leaves the list empty; an entry that is not an object
    // throws.
    if (modifiers && !modifiers->is_null()) {
        if (!modifiers->is_array())
            throw json::TypeError("JSON field \"modifiers\" must be an array");
        for (const json::Value& m : modifiers->get_array())
            i.modifiers.push_back(RecordJson::requireObject(m, "modifier"));
    }
    i.spiceLevel = json::strictOptString(o, "spice_level");
    i.note = json::strictString(o, "note");
    i.seat = int(json::strictWhole(o, "seat", 1));
    return i;
}

bool RestaurantOrderItemModel::isOverridden() const
{
    // The margin absorbs floating-point noise: 10.0 against 10.0005 is unchanged, 10.0 against
    // 10.01 is overridden.
    return std::abs(price - basePrice) > 0.001;
}

RestaurantOrderItemModel RestaurantOrderItemModel::copyWith(std::optional<double> newPrice,
                                                            std::optional<double> newQuantity) const
{
    // basePrice is carried over untouched, so a copy with a new price can turn isOverridden()
    // true.
    RestaurantOrderItemModel copy = *this;
    if (newPrice)
        copy.price = *newPrice;
    if (newQuantity)
        copy.quantity = *newQuantity;
    return copy;
}

json::Object RestaurantOrderItemModel::toRequestJson() const
{
    // Absent optionals, an empty modifier list and an empty note are left out, while the name,
    // prices, quantity and seat are always sent.
    json::Object o;
    if (productId)
        o["product_id"] = json::str(*productId);
    o["name"] = json::str(name);
    o["price"] = price;
    o["base_price"] = basePrice;
    o["quantity"] = quantity;
    if (variant)
        o["variant"] = json::str(*variant);
    if (!modifiers.empty())
        o["modifiers"] = ModelFields::array(modifiers);
    if (spiceLevel)
        o["spice_level"] = json::str(*spiceLevel);
    if (!note.isEmpty())
        o["note"] = json::str(note);
    o["seat"] = seat;
    return o;
}

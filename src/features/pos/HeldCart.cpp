/*
 * Totals a parked cart and converts it to and from JSON. Reading and writing share the same keys,
 * so a key changed in one must change in the other.
 */
#include "features/pos/HeldCart.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"
#include "core/utils/MoneyMath.h"

#include <cmath>

double HeldCart::total(int decimals) const
{
    double sum = 0.0;
    for (const auto& [key, line] : cart)
        sum += line.lineAmount(decimals);
    return money::clean(sum);
}

qint64 HeldCart::itemCount() const
{
    qint64 count = 0;
    // Rounded up line by line, not on the sum: quantities 0.5 and 1.2 count as 1 + 2 = 3.
    for (const auto& [key, line] : cart)
        count += qint64(std::ceil(line.quantity));
    return count;
}

HeldCart HeldCart::fromJson(const json::Value& value, const QDateTime& now)
{
    const json::Object& o = RecordJson::requireObject(value, "HeldCart");
    HeldCart held;
    held.id = json::strictString(o, "id");
    held.name = json::strictString(o, "name");
    // A missing or null cart leaves the held cart without lines; any other non-object throws.
    if (const json::Value* lines = o.if_contains("cart"); lines && !lines->is_null()) {
        const json::Object* map = lines->if_object();
        if (!map)
            throw json::TypeError("HeldCart: \"cart\" is not an object");
        for (const auto& entry : *map)
            held.cart.emplace_back(json::toQString(entry.key()), CartItem::fromJson(entry.value()));
    }
    if (const json::Value* customer = o.if_contains("customer"); customer && !customer->is_null())
        held.customer = CustomerModel::fromJson(*customer);
    held.notes = json::strictString(o, "notes");
    held.discount = json::strictDouble(o, "discount");
    held.isPercentDiscount = json::strictBool(o, "is_percent_discount");
    const std::optional<QDateTime> heldAt = ModelFields::strictOptDateTime(o, "held_at");
    // The caller's `now` stands in only when no held time was read.
    held.heldAt = heldAt ? heldAt->toLocalTime() : now;
    return held;
}

json::Object HeldCart::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    json::Object lines;
    // Lines are stored by key, so if two shared one, the later would replace the earlier.
    for (const auto& [key, line] : cart)
        lines[json::toJsonString(key)] = line.toJson();
    o["cart"] = std::move(lines);
    // Null is written for no customer, which fromJson reads the same as an absent key.
    o["customer"] = customer ? json::Value(customer->toJson()) : json::Value(nullptr);
    o["notes"] = json::str(notes);
    o["discount"] = discount;
    o["is_percent_discount"] = isPercentDiscount;
    // Qt writes a local time without a UTC offset.
    o["held_at"] = json::str(heldAt.toLocalTime().toString(Qt::ISODateWithMs));
    return o;
}

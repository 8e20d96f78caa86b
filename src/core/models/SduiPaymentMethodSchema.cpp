/*
 * Converts a payment method between JSON and its record, leniently: missing texts take defaults,
 * and the two flags are on only for a JSON true. toJson writes every field, defaults included.
 */
#include "core/models/SduiPaymentMethodSchema.h"

#include "core/models/SduiJson.h"

SduiPaymentMethodSchema SduiPaymentMethodSchema::fromJson(const boost::json::value& value)
{
    const json::Object m = SduiJson::safeSduiMap(value);
    SduiPaymentMethodSchema p;
    p.id = SduiJson::text(m, "id").value_or(QString());
    // A method sent without a code uses its id, so an "id" of "upi" alone gives both fields "upi".
    p.code = SduiJson::text(m, {"code", "id"}).value_or(QString());
    p.name = SduiJson::text(m, "name").value_or(QString());
    p.icon = SduiJson::text(m, "icon").value_or(QStringLiteral("payments"));
    p.color = SduiJson::text(m, "color").value_or(QStringLiteral("#15803d"));
    p.isCredit = SduiJson::isTrue(m, "is_credit");
    p.requiresCustomer = SduiJson::isTrue(m, "requires_customer");
    // Metadata that is not an object is ignored and stays an empty object.
    if (const json::Object* meta = json::asObject(m.if_contains("metadata")))
        p.metadata = *meta;
    return p;
}

boost::json::object SduiPaymentMethodSchema::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["code"] = json::str(code);
    o["name"] = json::str(name);
    o["icon"] = json::str(icon);
    o["color"] = json::str(color);
    o["is_credit"] = isCredit;
    o["requires_customer"] = requiresCustomer;
    o["metadata"] = metadata;
    return o;
}

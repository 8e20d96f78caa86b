#include "core/models/PaymentMethodModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

PaymentMethodModel PaymentMethodModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "PaymentMethodModel");
    PaymentMethodModel m;
    m.id = ModelFields::idText(o);
    m.name = json::strictString(o, "name");
    m.code = json::strictString(o, "code");
    m.description = json::strictString(o, "description");
    m.isActive = json::strictBool(o, "is_active", true);
    m.orderIndex = json::strictWhole(o, "order_index");
    // Copied into memory of the record's own: the row may live in a reader's arena that the next row reuses,
    // and a plain copy would keep using that arena.
    if (const json::Object* meta = json::asObject(o.if_contains("metadata")))
        m.metadata.emplace(*meta, boost::json::storage_ptr());
    return m;
}

boost::json::object PaymentMethodModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["code"] = json::str(code);
    o["description"] = json::str(description);
    o["is_active"] = isActive;
    o["order_index"] = orderIndex;
    if (metadata)
        o["metadata"] = *metadata;
    return o;
}

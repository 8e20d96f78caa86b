/*
 * Turns a quotation into a record and back, and works out its line amounts and subtotal. The
 * discount, tax and total are carried as received, while subtotal() is computed afresh from the
 * items and is not stored. The items stay raw JSON objects, so their fields are checked only when
 * itemPrice or itemQuantity reads them, not while the quotation is parsed.
 */
#include "core/models/QuotationModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"
#include "core/utils/MoneyMath.h"

namespace {

json::Value instantText(const std::optional<QDateTime>& instant)
{
    // The text has milliseconds, as in "2024-05-01T10:00:00.000". An absent instant still yields a
    // value, made from a null QString, so the key stays in the object.
    return json::str(instant ? instant->toString(Qt::ISODateWithMs) : QString());
}

} // namespace

QuotationModel QuotationModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "QuotationModel");
    QuotationModel q;
    q.id = ModelFields::idText(o);
    q.quoteNumber = json::strictString(o, "quote_number");
    q.customerId = ModelFields::optIdText(o, "customer_id");
    q.customerName = json::strictString(o, "customer_name", QStringLiteral("Customer"));
    q.customerPhone = json::strictOptString(o, "customer_phone");
    q.customerEmail = json::strictOptString(o, "customer_email");
    // Each object is moved out of the list, which spares a copy of every line.
    for (json::Object& item : ModelFields::strictObjectList(o, "items"))
        q.items.emplace_back(std::move(item));
    q.discount = json::strictDouble(o, "discount");
    q.tax = json::strictDouble(o, "tax");
    q.total = json::strictDouble(o, "total");
    q.notes = json::strictString(o, "notes");
    q.terms = json::strictString(o, "terms");
    q.validUntil = ModelFields::strictOptDateTime(o, "valid_until");
    q.status = json::strictString(o, "status", QStringLiteral("draft"));
    q.updatedAt = ModelFields::strictOptDateTime(o, "updated_at");
    return q;
}

boost::json::object QuotationModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["quote_number"] = json::str(quoteNumber);
    o["customer_id"] = ModelFields::optText(customerId);
    o["customer_name"] = json::str(customerName);
    o["customer_phone"] = ModelFields::optText(customerPhone);
    o["customer_email"] = ModelFields::optText(customerEmail);
    o["items"] = items;
    o["discount"] = discount;
    o["tax"] = tax;
    o["total"] = total;
    o["notes"] = json::str(notes);
    o["terms"] = json::str(terms);
    o["valid_until"] = instantText(validUntil);
    o["status"] = json::str(status);
    o["updated_at"] = instantText(updatedAt);
    return o;
}

double QuotationModel::subtotal(int decimals) const
{
    // Lines are rounded before they are added: three lines of 3 × 0.334 give 1.00 each and a
    // subtotal of 3.00, where rounding only the raw sum of 3.006 would give 3.01. Entries that are
    // not objects add nothing.
    double sum = 0.0;
    for (const json::Value& v : items) {
        if (const json::Object* item = v.if_object())
            sum += itemAmount(*item, decimals);
    }
    return money::clean(sum);
}

QString QuotationModel::itemName(const json::Object& item)
{
    const json::Value* v = item.if_contains("name");
    // A number as name is shown in its text form and null counts as missing, but an empty text is
    // kept and does not become "Item".
    const std::optional<QString> text = v ? json::anyTextOf(*v) : std::nullopt;
    return text.value_or(QStringLiteral("Item"));
}

double QuotationModel::itemPrice(const json::Object& item) { return json::strictDouble(item, "price"); }

double QuotationModel::itemQuantity(const json::Object& item) { return json::strictDouble(item, "quantity"); }

double QuotationModel::itemAmount(const json::Object& item, int decimals)
{
    return money::round(itemQuantity(item) * itemPrice(item), decimals);
}

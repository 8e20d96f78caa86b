/*
 * Reads a restaurant order with its lines and makes copies with other contact details. The total,
 * paid and due amounts are taken as sent and are not checked against each other or against the
 * items.
 */
#include "core/models/RestaurantSaleModel.h"

#include "core/models/ModelFields.h"
#include "core/models/ModelList.h"
#include "core/models/RecordJson.h"

RestaurantSaleModel RestaurantSaleModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "RestaurantSaleModel");
    RestaurantSaleModel s;
    s.id = ModelFields::requiredIdText(o);
    s.saleNumber = json::strictString(o, "sale_number");
    s.customerId = ModelFields::optIdText(o, "customer_id");
    s.customerName = json::strictString(o, "customer_name");
    s.customerPhone = json::strictOptString(o, "customer_phone");
    s.customerEmail = json::strictOptString(o, "customer_email");
    // The fallbacks for the status, service type and payment status repeat the initial values in
    // the header, so a change to one belongs in both places.
    s.status = json::strictString(o, "status", QStringLiteral("pending"));
    s.serviceType = json::strictString(o, "service_type", QStringLiteral("dine_in"));
    s.diningTableId = ModelFields::optIdText(o, "dining_table_id");
    s.tableName = json::strictOptString(o, "table_name");
    s.guestCount = int(json::strictWhole(o, "guest_count"));
    s.items = ModelList::strictField<RestaurantOrderItemModel>(o, "items");
    s.discount = json::strictDouble(o, "discount");
    s.total = json::strictDouble(o, "total");
    s.paidAmount = json::strictDouble(o, "paid_amount");
    s.dueAmount = json::strictDouble(o, "due_amount");
    s.paymentStatus = json::strictString(o, "payment_status", QStringLiteral("pending"));
    s.paymentMethod = json::strictOptString(o, "payment_method");
    s.kotStatus = json::strictOptString(o, "kot_status");
    s.notes = json::strictOptString(o, "notes");
    return s;
}

RestaurantSaleModel RestaurantSaleModel::copyWith(std::optional<QString> email, std::optional<QString> phone) const
{
    RestaurantSaleModel copy = *this;
    // None means "keep the current value", so this method cannot clear a contact field. Both
    // parameters have the same type with the email first, and swapped arguments would compile
    // without a warning.
    if (email)
        copy.customerEmail = std::move(email);
    if (phone)
        copy.customerPhone = std::move(phone);
    return copy;
}

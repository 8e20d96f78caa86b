/*
 * Turns the JSON of a sale into a SaleModel and answers two questions about it. fromJson first
 * requires an object, then reads each field strictly, with the defaults for the payment and status
 * texts given in the call. Fields with two names go through the two helpers, apart from the total,
 * which does its own fallback.
 */
#include "core/models/SaleModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"
#include "core/utils/MoneyMath.h"

namespace {

// Sales come from two generations of the server and from the offline outbox, so some fields have two
// names; the second is read only when the first is missing or null.
std::optional<QString> strictTextEither(const json::Object& o, std::string_view first, std::string_view second)
{
    if (auto t = json::strictOptString(o, first))
        return t;
    return json::strictOptString(o, second);
}

std::optional<QDateTime> strictDateEither(const json::Object& o, std::string_view first, std::string_view second)
{
    // Presence decides, not content: once the first name holds a non-null value, it alone is read,
    // and the second is not consulted.
    const json::Value* v = o.if_contains(first);
    if (v && !v->is_null())
        return ModelFields::strictOptDateTime(o, first);
    return ModelFields::strictOptDateTime(o, second);
}

} // namespace

SaleModel SaleModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "SaleModel");
    SaleModel s;
    s.id = ModelFields::idText(o);
    s.saleNumber = strictTextEither(o, "sale_number", "invoice_number").value_or(QString());
    s.customerName = json::strictOptString(o, "customer_name");
    s.items = ModelFields::strictObjectList(o, "items");
    std::optional<double> total = json::strictOptDouble(o, "total");
    // Tests for a missing number, not for zero, so a "total" of 0 stays 0 even beside a
    // "total_amount" of 50.
    if (!total)
        total = json::strictOptDouble(o, "total_amount");
    s.total = total.value_or(0.0);
    s.discount = json::strictDouble(o, "discount");
    s.tax = json::strictDouble(o, "tax");
    s.paymentMethod = json::strictString(o, "payment_method", QStringLiteral("cash"));
    s.paymentStatus = json::strictString(o, "payment_status", QStringLiteral("paid"));
    s.paidAmount = json::strictDouble(o, "paid_amount");
    s.dueAmount = json::strictDouble(o, "due_amount");
    s.status = json::strictString(o, "status", QStringLiteral("completed"));
    s.createdAt = strictDateEither(o, "createdAt", "created_at");
    s.dueDate = strictDateEither(o, "dueDate", "due_date");
    return s;
}

bool SaleModel::isCancelled() const
{
    return status == u"cancelled";
}

bool SaleModel::isOverdueOn(QDate today, int decimals) const
{
    // The comparison is strict: a sale due on 10 May is first overdue on 11 May. dueDate is tested
    // before it is dereferenced, so a sale without one is not overdue.
    return money::owes(dueAmount, decimals) && paymentStatus.toLower() != u"paid" && dueDate &&
           dueDate->date() < today;
}

#include "core/models/LedgerEntryModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

LedgerEntryModel LedgerEntryModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "LedgerEntryModel");
    LedgerEntryModel e;
    e.type = json::strictString(o, "type", QStringLiteral("invoice"));
    e.id = ModelFields::idText(o);
    e.saleNumber = json::strictString(o, "sale_number");
    e.date = ModelFields::strictOptDateTime(o, "date");
    e.total = json::strictOptDouble(o, "total");
    e.dueAmount = json::strictOptDouble(o, "due_amount");
    e.amount = json::strictOptDouble(o, "amount");
    e.paymentMethod = json::strictOptString(o, "payment_method");

    // Not kept, but a row whose other figures have the wrong type is as unreadable as one with a bad total.
    json::strictOptDouble(o, "paid_amount");
    json::strictOptDouble(o, "items_count");
    json::strictOptString(o, "status");
    json::strictOptString(o, "reference");
    json::strictOptString(o, "notes");
    return e;
}

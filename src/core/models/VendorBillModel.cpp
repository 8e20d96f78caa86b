/*
 * Reads one vendor bill strictly: a wrong type in a known key throws and no half-read bill comes
 * out. Missing texts take the same defaults as the fields of the struct, so the two sets must be
 * changed together.
 */
#include "core/models/VendorBillModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

VendorBillModel VendorBillModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "VendorBillModel");
    VendorBillModel b;
    b.id = ModelFields::requiredIdText(o);
    b.vendorName = json::strictString(o, "vendor_name", QStringLiteral("Vendor"));
    b.billNumber = json::strictString(o, "bill_number");
    b.category = json::strictString(o, "category", QStringLiteral("other"));
    b.amount = json::strictDouble(o, "amount");
    b.taxAmount = json::strictDouble(o, "tax_amount");
    b.dueAmount = json::strictDouble(o, "due_amount");
    b.status = json::strictString(o, "status", QStringLiteral("pending"));
    b.billDate = ModelFields::strictOptDateTime(o, "bill_date");
    b.dueDate = ModelFields::strictOptDateTime(o, "due_date");
    b.isOverdue = json::strictBool(o, "is_overdue");
    b.notes = json::strictOptString(o, "notes");
    // The results of these two reads are dropped on purpose; they only check the types, so a bill
    // whose "paid_amount" is a text still fails.
    json::strictOptString(o, "title");
    json::strictOptDouble(o, "paid_amount");
    return b;
}

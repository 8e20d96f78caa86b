/*
 * Reads one row of the due list and fills in what the row leaves out: the document id falls back
 * to the sale id, the document type to a guess from the sale number, and the post-sale action to
 * one built from "post_sale_sheet". These fallbacks rest on fields read earlier, so the sale id
 * and sale number have to be read first.
 */
#include "core/models/ReceivableModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

namespace {

// Must stay in lower case: namesPostSale lower-cases the row's text before comparing, so
// "SHOW_POST_SALE_SHEET" matches too.
const QString kPostSale = QStringLiteral("show_post_sale_sheet");

bool namesPostSale(const json::Object& action, std::string_view key)
{
    const json::Value* v = action.if_contains(key);
    return v && !v->is_null() && json::textForm(*v).toLower() == kPostSale;
}

std::optional<json::Object> postSaleActionOf(const json::Object& row)
{
    // "on_tap" is looked at only when the row has no "action" key; an "action" that is null still
    // counts as present.
    const json::Value* action = row.if_contains("action");
    if (!action)
        action = row.if_contains("on_tap");
    if (const json::Object* a = action ? action->if_object() : nullptr) {
        if (namesPostSale(*a, "type") || namesPostSale(*a, "action_type"))
            return *a;
    }
    // Reached also when an action exists but names something else. The sheet's "data" object is
    // then wrapped in the shape of a real action, with the name under both "type" and
    // "action_type", so readers may check either key.
    const json::Value* sheet = row.if_contains("post_sale_sheet");
    const json::Object* sheetObject = sheet ? sheet->if_object() : nullptr;
    const json::Value* data = sheetObject ? sheetObject->if_contains("data") : nullptr;
    if (data && data->is_object()) {
        return json::Object{{"type", json::str(kPostSale)},
                            {"action_type", json::str(kPostSale)},
                            {"data", data->get_object()}};
    }
    return std::nullopt;
}

} // namespace

ReceivableModel ReceivableModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ReceivableModel");
    ReceivableModel r;
    r.saleId = ModelFields::idText(o, "sale_id");
    // The contains() test comes first because at() throws on a missing key.
    r.documentId = o.contains("document_id") && !o.at("document_id").is_null() ? ModelFields::idText(o, "document_id")
                                                                                  : r.saleId;
    r.saleNumber = json::strictString(o, "sale_number");
    // Without a type, "pos-17" gives "sale" since the prefix is compared in upper case, while
    // "INV-17" or an empty number gives "invoice".
    if (const json::Value* type = o.if_contains("document_type"); type && !type->is_null())
        r.documentType = json::textForm(*type);
    else
        r.documentType = r.saleNumber.toUpper().startsWith(QLatin1String("POS-")) ? QStringLiteral("sale")
                                                                                  : QStringLiteral("invoice");
    r.customerName = json::strictString(o, "customer_name", QStringLiteral("Walk-in"));
    r.dueDate = ModelFields::strictOptDateTime(o, "due_date");
    r.dueReminderAt = ModelFields::strictOptDateTime(o, "due_reminder_at");
    r.total = json::strictDouble(o, "total");
    r.paidAmount = json::strictDouble(o, "paid_amount");
    r.dueAmount = json::strictDouble(o, "due_amount");
    r.postSaleAction = postSaleActionOf(o);
    // Read for their types only.
    json::strictOptString(o, "phone");
    json::strictOptString(o, "email");
    json::strictOptString(o, "status");
    ModelFields::strictOptDateTime(o, "date");
    ModelFields::strictOptDateTime(o, "due_reminder_sent_at");
    return r;
}

/*
 * Reads a service order from the server's JSON and answers questions about its part lines and its
 * settlement envelope. fromJson() is the strict side: it fills a model field by field and gives up
 * on the whole record when a required or typed field does not fit. The part functions are the
 * lenient side: they are static, take any part object and fall back to defaults, so they also work
 * on lines that never went through fromJson().
 */
#include "features/service_orders/ServiceOrderModel.h"

#include "core/api/ApiAnswer.h"
#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"
#include "core/utils/MoneyMath.h"

namespace {

// A part line with its quantity and unit price written back as decimal numbers, so every later reader finds both.
json::Object normalisedPart(const json::Object& part)
{
    // Starts from a copy so that the part's other keys survive; only the two numbers are
    // overwritten or added.
    json::Object line = part;
    line["quantity"] = json::strictDouble(part, "quantity", 1.0);
    line["unit_price"] = json::strictDouble(part, "unit_price", 0.0);
    return line;
}

} // namespace

ServiceOrderModel ServiceOrderModel::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ServiceOrderModel");
    ServiceOrderModel m;
    m.id = ModelFields::requiredIdText(o);
    m.orderNumber = json::strictString(o, "order_number");
    m.customerId = ModelFields::optIdText(o, "customer_id");
    m.customerName = json::strictString(o, "customer_name");
    m.customerPhone = json::strictString(o, "customer_phone");
    m.customerEmail = json::strictString(o, "customer_email");
    m.equipmentName = json::strictString(o, "equipment_name");
    m.brandModel = json::strictString(o, "brand_model");
    m.serialNumber = json::strictString(o, "serial_number");
    m.reportedDefect = json::strictString(o, "reported_defect");
    m.technicalDiagnosis = json::strictString(o, "technical_diagnosis");
    for (const json::Value* part : ApiAnswer::objects(o, "parts_used"))
        m.partsUsed.push_back(normalisedPart(part->get_object()));
    m.partsTotal = json::strictDouble(o, "parts_total");
    m.laborCost = json::strictDouble(o, "labor_cost");
    m.discount = json::strictDouble(o, "discount");
    m.totalAmount = json::strictDouble(o, "total_amount");
    // Passing the member's own initial value as the default keeps "received" when the server sends
    // no status; the priority below keeps "normal" the same way.
    m.status = json::strictString(o, "status", m.status);
    m.statusLabel = json::strictString(o, "status_label");
    m.priority = json::strictString(o, "priority", m.priority);
    m.warrantyPeriod = json::strictString(o, "warranty_period");
    m.warrantyTerms = json::strictString(o, "warranty_terms");
    m.notes = json::strictOptString(o, "notes");
    // Unlike the strict fields, a value of another type is ignored here and leaves the attributes
    // empty. The settlement sheet below is treated alike.
    if (const json::Value* extra = o.if_contains("extra_attributes"); extra && extra->is_object())
        m.extraAttributes = extra->get_object();
    m.taxAmount = json::strictDouble(o, "tax_amount");
    m.taxRate = json::strictDouble(o, "tax_rate");
    m.isTaxInclusive = json::strictBool(o, "is_tax_inclusive");
    m.saleId = ModelFields::optIdText(o, "sale_id");
    m.invoiceNumber = json::strictOptString(o, "invoice_number");
    m.showPostSaleSheet = json::strictBool(o, "show_post_sale_sheet");
    if (const json::Value* sheet = o.if_contains("post_sale_sheet"); sheet && sheet->is_object())
        m.postSaleSheet = sheet->get_object();
    return m;
}

double ServiceOrderModel::partQuantity(const json::Object& part)
{
    const json::Value* v = part.if_contains("quantity");
    // Accepts whole and decimal JSON numbers; a quantity held as text, such as "3", counts as 1.
    return v && v->is_number() ? v->to_number<double>() : 1.0;
}

double ServiceOrderModel::partUnitPrice(const json::Object& part)
{
    const json::Value* v = part.if_contains("unit_price");
    return v && v->is_number() ? v->to_number<double>() : 0.0;
}

double ServiceOrderModel::partAmount(const json::Object& part, int decimals)
{
    // Rounds the product and not the factors: 3 × 0.333 = 0.999 becomes 1.00 with 2 decimals,
    // while rounding the price first would give 0.99.
    return money::round(partQuantity(part) * partUnitPrice(part), decimals);
}

QString ServiceOrderModel::partName(const json::Object& part)
{
    const json::Value* v = part.if_contains("name");
    if (!v || v->is_null())
        return {};
    // A name that is not a string, such as the number 42, is shown in its text form and not
    // dropped.
    return v->is_string() ? json::toQString(v->get_string()) : json::textForm(*v);
}

// Returns a copy, independent of this model. None tells ServiceOrderInvoice::build to work from
// the order alone.
std::optional<json::Object> ServiceOrderModel::postSaleEnvelope() const
{
    if (!postSaleSheet)
        return std::nullopt;
    const json::Value* data = postSaleSheet->if_contains("data");
    if (!data || !data->is_object())
        return std::nullopt;
    return data->get_object();
}

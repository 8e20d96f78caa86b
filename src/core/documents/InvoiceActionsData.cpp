/*
 * Reads a post-sale JSON record into an InvoiceActionsData, using defaults instead of failing. The
 * helpers differ in how they treat absence: text returns a fallback, trimmed returns none for
 * blank text, and number returns 0. Where a missing key must differ from a zero, the code looks
 * the key up itself before converting.
 */
#include "core/documents/InvoiceActionsData.h"

#include "core/models/RecordJson.h"

namespace {

// The value turned into text, or `fallback` when the key is missing or null.
QString text(const json::Object& o, std::string_view key, const QString& fallback = {})
{
    const json::Value* v = json::find(o, key);
    return v ? json::anyTextOf(*v).value_or(fallback) : fallback;
}

// The value turned into text and trimmed; none when that is empty or the key is missing.
std::optional<QString> trimmed(const json::Object& o, std::string_view key)
{
    const QString t = text(o, key).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// A JSON number as it is, any other value read as decimal text, 0 when that fails.
double number(const json::Value& v) { return json::numberOf(v).value_or(0.0); }

double number(const json::Object& o, std::string_view key)
{
    const json::Value* v = json::find(o, key);
    return v ? number(*v) : 0.0;
}

ReceiptLine lineFrom(const json::Object& o)
{
    ReceiptLine line;
    line.name = text(o, "name", QStringLiteral("Item"));
    const json::Value* quantity = json::find(o, "quantity");
    // A missing quantity counts as 1, but one that is present and unreadable becomes 0.
    line.quantity = quantity ? number(*quantity) : 1.0;
    line.unitPrice = number(o, "unit_price");
    const json::Value* total = json::find(o, "line_total");
    // Needs the price and quantity read above: 2.5 times 3 gives 7.5. A total that is present is
    // taken as it is, even when it differs from that product.
    line.lineTotal = total ? number(*total) : line.unitPrice * line.quantity;
    return line;
}

} // namespace

InvoiceActionsData InvoiceActionsData::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::objectOrEmpty(value);
    InvoiceActionsData d;
    d.documentType = text(o, "document_type", QStringLiteral("invoice"));
    // "sale_id" is used only when "document_id" is absent.
    d.documentId = json::find(o, "document_id") ? text(o, "document_id") : text(o, "sale_id");
    d.invoiceNumber = text(o, "invoice_number");
    d.companyName = text(o, "company_name");
    if (const json::Array* lines = json::asArray(json::find(o, "lines"))) {
        for (const json::Value& element : *lines)
            if (const json::Object* line = element.if_object())
                d.lines.push_back(lineFrom(*line));
    }
    d.subtotal = number(o, "subtotal");
    d.discount = number(o, "discount");
    d.tax = number(o, "tax");
    d.total = number(o, "total");
    // Blank contact details become none, so "  " is not mistaken for a customer name or a
    // recipient.
    d.customerName = trimmed(o, "customer_name");
    d.customerPhone = trimmed(o, "customer_phone");
    d.customerEmail = trimmed(o, "customer_email");
    d.currencySymbol = text(o, "currency_symbol", QStringLiteral("$"));
    d.taxId = trimmed(o, "tax_id");
    d.taxLabel = text(o, "tax_label", QStringLiteral("Tax"));
    // Only a JSON true sets the flag; the text "true" or the number 1 leaves it false.
    const json::Value* india = o.if_contains("is_india");
    d.isIndia = india && india->is_bool() && india->get_bool();
    d.taxRate = number(o, "tax_rate");
    // Left unset when the key is missing, because a set value prints a "Paid" row even when it is
    // 0.
    if (const json::Value* paid = json::find(o, "paid_amount"))
        d.paidAmount = number(*paid);
    d.dueAmount = number(o, "due_amount");
    d.pdfEndpoint = trimmed(o, "pdf_endpoint");
    d.actionsEndpoint = trimmed(o, "actions_endpoint");
    d.batchDispatchEndpoint = trimmed(o, "batch_dispatch_endpoint");
    return d;
}

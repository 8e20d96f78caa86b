/*
 * Merges the server's envelope, the order and the company into one InvoiceActionsData. The helpers
 * number() and text() give none for a missing envelope or key, so each value_or chain in build()
 * moves on to the next source, and a partly filled envelope can be mixed with order values field
 * by field. The lines are the exception: they come wholly from the envelope or wholly from the
 * order. The order of steps in build() matters, because the amount due is worked out from the
 * total and paid amount set before it.
 */
#include "features/service_orders/ServiceOrderInvoice.h"

#include "core/models/CompanyModel.h"
#include "core/utils/MoneyMath.h"
#include "features/pos/CartSheetRules.h"

namespace {

// A value that is not a JSON number counts as missing: "12.5" sent as a string gives none, and the
// caller's fallback is used.
std::optional<double> number(const std::optional<json::Object>& envelope, std::string_view key)
{
    if (!envelope)
        return std::nullopt;
    const json::Value* v = envelope->if_contains(key);
    return v && v->is_number() ? std::optional<double>(v->to_number<double>()) : std::nullopt;
}

std::optional<QString> text(const std::optional<json::Object>& envelope, std::string_view key)
{
    if (!envelope)
        return std::nullopt;
    const json::Value* v = envelope->if_contains(key);
    return v ? json::anyTextOf(*v) : std::nullopt;
}

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::vector<ReceiptLine> envelopeLines(const json::Object& envelope)
{
    std::vector<ReceiptLine> lines;
    const json::Value* list = envelope.if_contains("lines");
    if (!list || !list->is_array())
        return lines;
    for (const json::Value& element : list->get_array()) {
        // Elements that are not objects are skipped. A list holding nothing else ends up empty,
        // and build() then uses the order's own lines.
        if (!element.is_object())
            continue;
        // Wrapped in an optional because text() and number() take one; here it always holds a
        // value.
        const std::optional<json::Object> line = element.get_object();
        ReceiptLine r;
        r.name = text(line, "name").value_or(QStringLiteral("Item"));
        r.quantity = number(line, "quantity").value_or(1.0);
        r.unitPrice = number(line, "unit_price").value_or(0.0);
        // Taken as sent, not worked out from quantity and unit price.
        r.lineTotal = number(line, "line_total").value_or(0.0);
        lines.push_back(std::move(r));
    }
    return lines;
}

} // namespace

std::vector<ReceiptLine> ServiceOrderInvoice::orderLines(const ServiceOrderModel& order, int decimals)
{
    std::vector<ReceiptLine> lines;
    for (const json::Object& part : order.partsUsed) {
        const QString name = ServiceOrderModel::partName(part);
        const double quantity = ServiceOrderModel::partQuantity(part);
        const double price = ServiceOrderModel::partUnitPrice(part);
        // Only the line total is rounded; the unit price is passed on unchanged. With 2 decimals,
        // 3 × 1.333 = 3.999 shows as 4.00.
        lines.push_back(ReceiptLine{name.isEmpty() ? QStringLiteral("Part") : name, quantity, price,
                                    ServiceOrderModel::partAmount(part, decimals)});
    }
    // Labour is a single line of quantity 1, so its unit price and its total are the same figure.
    if (order.laborCost > 0)
        lines.push_back(ReceiptLine{QStringLiteral("Labor Charges"), 1.0, order.laborCost, order.laborCost});
    return lines;
}

InvoiceActionsData ServiceOrderInvoice::build(const ServiceOrderModel& order, const std::optional<json::Object>& envelope,
                                              const CompanyModel* company)
{
    const int decimals = money::minorDecimals(company ? company->currency : QString());
    InvoiceActionsData d;
    d.documentType = QStringLiteral("invoice");
    // The envelope's sale id wins, then the sale id stored on the order, then the order's own id,
    // so the document id is not always that of a sale.
    d.documentId = text(envelope, "sale_id").value_or(order.saleId.value_or(order.id));
    // With no invoice number from either source, order number "1042" gives "SO-1042".
    d.invoiceNumber = text(envelope, "invoice_number")
                          .value_or(order.invoiceNumber.value_or(QStringLiteral("SO-") + order.orderNumber));
    QString companyName = text(envelope, "company_name").value_or(CartSheetRules::companyNameOf(company));
    // Checked apart from value_or, which replaces only a missing name: an empty one, from the
    // envelope or the company, must get the fallback too.
    d.companyName = companyName.isEmpty() ? QString::fromLatin1(fallbackCompanyName) : companyName;
    // An envelope without lines (none sent, or an empty list) does not empty an order that has them.
    d.lines = envelope ? envelopeLines(*envelope) : std::vector<ReceiptLine>{};
    if (d.lines.empty())
        d.lines = orderLines(order, decimals);
    d.subtotal = number(envelope, "subtotal").value_or(money::clean(order.partsTotal + order.laborCost));
    d.discount = number(envelope, "discount").value_or(order.discount);
    d.tax = number(envelope, "tax").value_or(order.taxAmount);
    d.total = number(envelope, "total").value_or(order.totalAmount);
    d.customerName = text(envelope, "customer_name").value_or(order.customerName);
    d.customerPhone = text(envelope, "customer_phone").value_or(order.customerPhone);
    d.customerEmail = text(envelope, "customer_email").value_or(order.customerEmail);
    d.currencySymbol = text(envelope, "currency_symbol")
                           .value_or(CartSheetRules::currencySymbolOf(company).value_or(QStringLiteral("$")));
    if (company)
        d.taxId = nonEmpty(company->taxId);
    d.taxLabel = text(envelope, "tax_label").value_or(CartSheetRules::taxLabelFor(company).value_or(QStringLiteral("Tax")));
    d.isIndia = company && company->isIndia();
    d.taxRate = number(envelope, "tax_rate").value_or(order.taxRate);
    // What is still owed: the server's figure when it sent one, else the total less what it reports paid.
    d.paidAmount = number(envelope, "paid_amount");
    const std::optional<double> due = number(envelope, "due_amount");
    // A due amount that was sent is used unchanged. Otherwise a total of 150 with 40 paid leaves
    // 110, 200 paid leaves 0 and not -50, and no paid amount leaves the whole 150 due.
    d.dueAmount = due ? *due : money::atLeastZero(money::difference(d.total, d.paidAmount.value_or(0.0), decimals));
    d.batchDispatchEndpoint = text(envelope, "batch_dispatch_endpoint")
                                  .value_or(QString::fromLatin1(InvoiceActionsData::batchSendEndpoint));
    return d;
}

/*
 * Turns a sale and its loosely typed JSON items into the record the invoice actions work on.
 * actionsData passes each item through lineOf and the totals through taxRate, and fills in neutral
 * defaults when there is no company. Nothing is kept between calls.
 */
#include "features/sales/SaleDocument.h"

#include "core/models/CompanyModel.h"
#include "core/utils/MoneyMath.h"

namespace {

// The first key holding a number wins. A "quantity" sent as the string "2" is skipped, and "qty"
// gets its turn.
const json::Value* numberAt(const json::Object& item, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (const json::Value* v = item.if_contains(key); v && v->is_number())
            return v;
    }
    return nullptr;
}

} // namespace

ReceiptLine SaleDocument::lineOf(const json::Object& item)
{
    ReceiptLine line;
    const json::Value* name = item.if_contains("name");
    line.name = name && name->is_string() ? json::toQString(name->get_string()) : QStringLiteral("Item");
    const json::Value* qty = numberAt(item, {"quantity", "qty"});
    line.quantity = qty ? qty->to_number<double>() : 1.0;
    const json::Value* price = numberAt(item, {"price"});
    line.unitPrice = price ? price->to_number<double>() : 0.0;
    const json::Value* total = numberAt(item, {"total"});
    // A total that came with the item is kept even if it differs from the product; otherwise 3 at
    // 2.50 gives 7.50.
    line.lineTotal = total ? total->to_number<double>() : line.quantity * line.unitPrice;
    return line;
}

QString SaleDocument::quantityText(const json::Object& item)
{
    const json::Value* qty = numberAt(item, {"quantity", "qty"});
    if (!qty)
        return QStringLiteral("1");
    if (!qty->is_double())
        return json::textForm(*qty);
    QString text = QString::fromStdString(json::formatDouble(qty->get_double()));
    // A double formatted as "2" becomes "2.0". Text with an exponent is left alone, since ".0"
    // after it would not be a number.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E'))
        text += QStringLiteral(".0");
    return text;
}

double SaleDocument::taxRate(double total, double tax)
{
    const double net = total - tax;
    // For a total of 118 with tax of 18 the net is 100 and the rate 18. The check also prevents a
    // division by zero.
    return net > 0 ? tax / net * 100.0 : 0.0;
}

InvoiceActionsData SaleDocument::actionsData(const SaleModel& sale, const CompanyModel* company)
{
    InvoiceActionsData d;
    d.documentType = QStringLiteral("invoice");
    d.documentId = sale.id;
    d.invoiceNumber = sale.saleNumber;
    d.companyName = company ? company->tradeName : QString();
    for (const json::Object& item : sale.items)
        d.lines.push_back(lineOf(item));
    // Works back from the total: 108 with tax 18 and discount 10 gives a subtotal of 100.
    d.subtotal = sale.total - sale.tax + sale.discount;
    d.discount = sale.discount;
    d.tax = sale.tax;
    d.total = sale.total;
    d.customerName = sale.customerName;
    d.currencySymbol = company && !company->currencySymbol.isEmpty() ? company->currencySymbol : QStringLiteral("$");
    if (company)
        d.taxId = company->taxId;
    d.isIndia = company && company->isIndia();
    d.taxLabel = company ? company->taxLabel() : QStringLiteral("Tax");
    d.taxRate = taxRate(sale.total, sale.tax);
    // When nothing is owed, both amounts keep their defaults. The currency decides how small a
    // balance still counts.
    if (money::owes(sale.dueAmount, money::minorDecimals(company ? company->currency : QString()))) {
        d.paidAmount = sale.paidAmount;
        d.dueAmount = sale.dueAmount;
    }
    d.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    return d;
}

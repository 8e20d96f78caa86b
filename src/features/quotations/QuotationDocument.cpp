/*
 * Builds the invoice actions sheet's data from a quotation and an optional company in a single
 * pass, changing neither. The line amounts are worked out again from the raw items, and their sum
 * feeds both the subtotal and the tax rate. Discount, tax and total are copied as the quotation
 * holds them.
 */
#include "features/quotations/QuotationDocument.h"

#include "core/models/CompanyModel.h"
#include "core/utils/MoneyMath.h"

InvoiceActionsData QuotationDocument::actionsData(const QuotationModel& quotation, const CompanyModel* company)
{
    InvoiceActionsData data;
    data.documentType = QStringLiteral("quotation");
    data.documentId = quotation.id;
    data.invoiceNumber = quotation.quoteNumber;
    if (company)
        data.companyName = company->tradeName.isEmpty() ? company->name : company->tradeName;
    const int decimals = money::minorDecimals(company ? company->currency : QString());
    double subtotal = 0.0;
    for (const json::Value& v : quotation.items) {
        // An entry that is not a JSON object gives no receipt line and adds nothing to the
        // subtotal.
        const json::Object* item = v.if_object();
        if (!item)
            continue;
        ReceiptLine line;
        line.name = QuotationModel::itemName(*item);
        line.quantity = QuotationModel::itemQuantity(*item);
        line.unitPrice = QuotationModel::itemPrice(*item);
        line.lineTotal = QuotationModel::itemAmount(*item, decimals);
        subtotal += line.lineTotal;
        data.lines.push_back(std::move(line));
    }
    subtotal = money::clean(subtotal);
    data.subtotal = subtotal;
    data.discount = quotation.discount;
    data.tax = quotation.tax;
    data.total = quotation.total;
    data.customerName = quotation.customerName;
    data.customerPhone = quotation.customerPhone;
    data.customerEmail = quotation.customerEmail;
    if (company) {
        data.currencySymbol = company->currencySymbol.isEmpty() ? QStringLiteral("$") : company->currencySymbol;
        if (!company->taxId.isEmpty())
            data.taxId = company->taxId;
        data.isIndia = company->isIndia();
        data.taxLabel = data.isIndia ? QStringLiteral("GST") : QStringLiteral("Tax");
    }
    // A subtotal of zero has no rate to express, and the test keeps the division from running on
    // it. A tax of 18 on lines worth 200 gives 18 / 200 × 100 = 9, whatever the discount is.
    data.taxRate = subtotal > 0.0 ? quotation.tax / subtotal * 100.0 : 0.0;
    data.paidAmount = std::nullopt;
    data.dueAmount = 0.0;
    return data;
}

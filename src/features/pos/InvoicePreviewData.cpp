/*
 * Turns the cart's preview figures into a dispatch document: the totals are copied as they stand,
 * not added up again from the lines.
 */
#include "features/pos/InvoicePreviewData.h"

#include "core/documents/UnifiedDocumentDispatchData.h"

UnifiedDocumentDispatchData InvoicePreviewData::toDispatchData() const
{
    UnifiedDocumentDispatchData d;
    d.documentType = title;
    d.documentId = QStringLiteral("preview");
    // Only the number is upper-cased: the title "Invoice" gives "INVOICE-PREVIEW", while
    // documentType keeps "Invoice".
    d.documentNumber = title.toUpper() + QStringLiteral("-PREVIEW");
    d.companyName = companyName;
    d.customerName = customerName;
    d.customerPhone = customerPhone;
    d.customerEmail = customerEmail;
    // Each amount is worked out here from the item, rounded by minorDecimals.
    for (const CartItem& item : items)
        d.lines.push_back({item.product.name, item.quantity, item.product.salePrice, item.lineAmount(minorDecimals)});
    d.subtotal = subtotal;
    d.discount = discount;
    d.tax = tax;
    d.total = total;
    d.dueAmount = dueAmount;
    d.currencySymbol = currencySymbol;
    d.paidAmount = amountPaid;
    d.dispatchEndpoint = QString::fromLatin1(UnifiedDocumentDispatchData::defaultDispatchEndpoint);
    d.notes = notes;
    d.status = QStringLiteral("Paid");
    d.showPreview = true;
    return d;
}

#pragma once
#include "features/pos/CartItem.h"

#include <QString>

#include <optional>
#include <vector>

struct UnifiedDocumentDispatchData;

// The receipt the counter sale shows before checkout, as the cart sheet builds it; never changed here.
struct InvoicePreviewData {
    // "Invoice" from the counter sale.
    QString title = QStringLiteral("Invoice");
    QString companyName;
    std::vector<CartItem> items;
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    QString notes;
    QString currencySymbol = QStringLiteral("$");
    // The decimals of the currency's smallest unit (money::minorDecimals), in which the line amounts are whole.
    int minorDecimals = 2;
    std::optional<QString> taxId;
    // "GST" for a company in India, else "Tax".
    QString taxLabel = QStringLiteral("Tax");
    bool isIndia = false;
    double amountPaid = 0.0;
    // Total less paid, not below 0.
    double dueAmount = 0.0;

    // The document the dispatch sheet gets from the preview: one line per cart item (its line amount),
    // the number "<TITLE>-PREVIEW", the id "preview", the status "Paid" and the plain dispatch endpoint.
    // `onPreview` and `showPreview` are the preview screen's to set.
    UnifiedDocumentDispatchData toDispatchData() const;
};

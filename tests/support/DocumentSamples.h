/*
 * Builds fixed sample data in memory: a cart line from a name, price and quantity, and one
 * complete invoice whose amounts are written out by hand, not calculated.
 */
#pragma once
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "features/pos/CartItem.h"

// Documents and cart lines the document tests share.
class DocumentSamples {
public:
    static CartItem cartItem(const QString& name, double price, double quantity)
    {
        // The name doubles as the product id, so two items with the same name also share an id.
        CartItem c;
        c.product.id = name;
        c.product.name = name;
        c.product.salePrice = price;
        c.quantity = quantity;
        return c;
    }

    // A part-paid invoice of a company in India, with a discount, GST and a fractional quantity.
    static UnifiedDocumentDispatchData indiaInvoice()
    {
        UnifiedDocumentDispatchData d;
        d.documentType = QStringLiteral("invoice");
        d.documentId = QStringLiteral("12");
        d.documentNumber = QStringLiteral(" INV-0012 ");
        d.companyName = QStringLiteral("Chai Point");
        d.customerName = QStringLiteral("Asha Rao");
        d.taxId = QStringLiteral("29ABCDE1234F1Z5");
        d.taxLabel = QStringLiteral("GST");
        d.isIndia = true;
        d.currencySymbol = QStringLiteral("\u20B9");
        // Each line holds name, quantity, unit price and line total, as in 0.5 x 30 = 15.
        d.lines = {{QStringLiteral("Rice"), 2, 40, 80}, {QStringLiteral("Masala Chai"), 0.5, 30, 15},
                   {QStringLiteral("Samosa"), 3, 7.5, 22.5}};
        // These must stay consistent with the lines when edited: 80 + 15 + 22.5 = 117.5, then
        // 117.5 - 5 + 18.30 = 130.8, of which 100 is paid and 30.8 due.
        d.subtotal = 117.5;
        d.discount = 5;
        d.tax = 18.30;
        d.total = 130.8;
        d.paidAmount = 100;
        d.dueAmount = 30.8;
        return d;
    }
};

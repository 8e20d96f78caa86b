#pragma once
#include "core/documents/PdfColumn.h"
#include "features/pos/ReceiptFormat.h"

#include <QByteArray>

class CurrencyFormatter;
struct InvoicePreviewData;

// The receipt shown before checkout, laid out as a PDF: the thermal layout on the rolls, the standard
// layout on A4 and Letter. Every receipt says it is a preview, not yet final.
class ReceiptPdf {
public:
    // Throws when the page cannot be laid out.
    static QByteArray build(const InvoicePreviewData& data, ReceiptFormat format);

    static PdfColumn standardLayout(const InvoicePreviewData& data, const CurrencyFormatter& money);
    static PdfColumn thermalLayout(const InvoicePreviewData& data, const CurrencyFormatter& money);

    // A label at the left and a value at the right: 11 pt (13 pt bold) with 3 pt above and below on the
    // standard layout, 8 pt (10 pt bold) with 1 pt on the thermal one.
    static void standardTotalRow(PdfColumn& column, const QString& label, const QString& value, bool bold = false);
    static void thermalTotalRow(PdfColumn& column, const QString& label, const QString& value, bool bold = false);
};

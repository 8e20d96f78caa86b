/*
 * Turns the data of an invoice preview into PDF bytes in two steps: a layout function fills a
 * PdfColumn from top to bottom, and PdfRenderer then draws that column on the page format of the
 * chosen paper. The two layouts share the tax ID line and the discount and tax rows, and differ in
 * fonts, gaps and the way items are set out. Totals arrive already worked out in the preview data;
 * here they are formatted, and nothing is kept between calls.
 */
#include "features/pos/ReceiptPdf.h"

#include "core/documents/DocumentText.h"
#include "core/documents/PdfRenderer.h"
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/pos/InvoicePreviewData.h"

namespace {

const QString kPending = QStringLiteral("Pending \u2014 not yet finalized");
const QColor kGreyBDBDBD(QRgb(0xFFBDBDBD));
const QColor kGreyEEEEEE(QRgb(0xFFEEEEEE));

PdfColumn::Font font(double size, bool bold = false) { return PdfColumn::Font{size, bold, QColor(Qt::black)}; }

// An absent text and an empty one count alike; after true the caller may dereference the optional.
bool filled(const std::optional<QString>& s) { return s && !s->isEmpty(); }

// Dereferences taxId without a check, so callers test filled(d.taxId) first.
QString taxIdLine(const InvoicePreviewData& d)
{
    return (d.isIndia ? QStringLiteral("GSTIN") : QStringLiteral("Tax ID")) + QStringLiteral(": ") + *d.taxId;
}

// The discount and tax rows, the same on both layouts.
template <typename Row>
void discountAndTax(const InvoicePreviewData& d, const CurrencyFormatter& money, Row row)
{
    // Zero amounts get no row, so a sale without discount or tax goes straight from the subtotal
    // to the divider.
    if (d.discount > 0)
        row(QStringLiteral("Discount"), u'-' + money.format(d.discount));
    if (d.tax > 0) {
        if (d.isIndia) {
            // The tax is split once and both parts are printed, so the two rows add up to the tax
            // itself; formatting half of it twice could lose an odd unit.
            const auto [cgst, sgst] = DocumentText::gstHalves(d.tax);
            row(QStringLiteral("CGST"), u'+' + money.format(cgst));
            row(QStringLiteral("SGST"), u'+' + money.format(sgst));
        } else {
            row(d.taxLabel, u'+' + money.format(d.tax));
        }
    }
}

} // namespace

void ReceiptPdf::standardTotalRow(PdfColumn& column, const QString& label, const QString& value, bool bold)
{
    const PdfColumn::Font f = font(bold ? 13 : 11, bold);
    column.row({label, f}, {value, f}, 3, 3);
}

void ReceiptPdf::thermalTotalRow(PdfColumn& column, const QString& label, const QString& value, bool bold)
{
    const PdfColumn::Font f = font(bold ? 10 : 8, bold);
    column.row({label, f}, {value, f}, 1, 1);
}

PdfColumn ReceiptPdf::standardLayout(const InvoicePreviewData& d, const CurrencyFormatter& money)
{
    PdfColumn issuer;
    issuer.text(d.companyName, font(18, true));
    if (filled(d.taxId))
        issuer.text(taxIdLine(d), font(10));
    PdfColumn heading;
    heading.text(d.title.toUpper() + QStringLiteral(" PREVIEW"), font(16, true), Qt::AlignRight);
    heading.text(kPending, font(9), Qt::AlignRight);

    PdfColumn c;
    c.split(std::move(issuer), std::move(heading));
    c.gap(16);
    if (filled(d.customerName))
        c.text(QStringLiteral("Bill to: ") + *d.customerName, font(11));
    // Added with or without a customer name: without one, the two gaps of 16 follow each other and
    // leave 32 above the table.
    c.gap(16);

    PdfColumn::Table table;
    // Relative shares of the width, 8.2 in all: the item name gets 4 of them, a little under half.
    table.ratios = {4, 1.2, 1.5, 1.5};
    auto cell = [](const QString& text, Qt::Alignment align, bool bold = false) {
        return PdfColumn::Text{text, font(10, bold), align};
    };
    table.header = {cell(QStringLiteral("Item"), Qt::AlignLeft, true), cell(QStringLiteral("Qty"), Qt::AlignRight, true),
                    cell(QStringLiteral("Unit Price"), Qt::AlignRight, true),
                    cell(QStringLiteral("Amount"), Qt::AlignRight, true)};
    table.headerBackground = kGreyEEEEEE;
    table.padding = 6;
    table.outerRule = 0.5;
    table.outerColor = QColor(Qt::black);
    table.innerRule = 0.3;
    table.innerColor = kGreyBDBDBD;
    for (const CartItem& item : d.items)
        table.rows.push_back({cell(item.product.name, Qt::AlignLeft),
                              cell(DocumentText::quantity(item.quantity), Qt::AlignRight),
                              cell(money.format(item.product.salePrice), Qt::AlignRight),
                              cell(money.format(item.lineAmount(d.minorDecimals)), Qt::AlignRight)});
    c.table(std::move(table));
    c.gap(16);

    PdfColumn totals;
    standardTotalRow(totals, QStringLiteral("Subtotal"), money.format(d.subtotal));
    // The lambda sends the shared rows through this layout's own row style and into the totals
    // block, not into the main column.
    discountAndTax(d, money, [&](const QString& l, const QString& v) { standardTotalRow(totals, l, v); });
    totals.divider(0.5, QColor(Qt::black), 16);
    standardTotalRow(totals, QStringLiteral("Grand Total"), money.format(d.total), true);
    // A remainder at or below the settledBelow threshold counts as paid, so a trace left by
    // rounding does not print a due balance.
    if (d.dueAmount > UnifiedDocumentDispatchData::settledBelow) {
        standardTotalRow(totals, QStringLiteral("Amount Paid"), money.format(d.amountPaid));
        standardTotalRow(totals, QStringLiteral("Due Balance"), money.format(d.dueAmount), true);
    }
    c.rightBlock(220, std::move(totals));
    if (!d.notes.isEmpty()) {
        c.gap(16);
        c.text(QStringLiteral("Notes: ") + d.notes, font(10));
    }
    return c;
}

PdfColumn ReceiptPdf::thermalLayout(const InvoicePreviewData& d, const CurrencyFormatter& money)
{
    PdfColumn c;
    c.text(d.companyName, font(13, true), Qt::AlignHCenter);
    if (filled(d.taxId))
        c.text(taxIdLine(d), font(8), Qt::AlignHCenter);
    c.gap(4);
    c.text(d.title.toUpper() + QStringLiteral(" PREVIEW"), font(9, true), Qt::AlignHCenter);
    c.text(kPending, font(7), Qt::AlignHCenter);
    if (filled(d.customerName)) {
        c.gap(4);
        c.text(QStringLiteral("Customer: ") + *d.customerName, font(8));
    }
    c.gap(4);
    c.divider(0.5, QColor(Qt::black), 16);
    // Each item takes two lines, because a roll is too narrow for four columns: the name, then
    // quantity and unit price at the left with the line amount at the right.
    for (const CartItem& item : d.items) {
        c.text(item.product.name, font(9));
        c.row({DocumentText::quantity(item.quantity) + QStringLiteral(" x ") + money.format(item.product.salePrice), font(8)},
              {money.format(item.lineAmount(d.minorDecimals)), font(9)});
    }
    c.divider(0.5, QColor(Qt::black), 16);
    thermalTotalRow(c, QStringLiteral("Subtotal"), money.format(d.subtotal));
    discountAndTax(d, money, [&](const QString& l, const QString& v) { thermalTotalRow(c, l, v); });
    c.divider(0.5, QColor(Qt::black), 16);
    thermalTotalRow(c, QStringLiteral("TOTAL"), money.format(d.total), true);
    // The same threshold as on the standard layout, so both papers agree on whether a sale has a
    // balance.
    if (d.dueAmount > UnifiedDocumentDispatchData::settledBelow) {
        thermalTotalRow(c, QStringLiteral("Paid"), money.format(d.amountPaid));
        thermalTotalRow(c, QStringLiteral("Due Balance"), money.format(d.dueAmount), true);
    }
    if (!d.notes.isEmpty()) {
        c.gap(6);
        c.text(QStringLiteral("Note: ") + d.notes, font(7));
    }
    return c;
}

QByteArray ReceiptPdf::build(const InvoicePreviewData& data, ReceiptFormat format)
{
    // The symbol comes with the data, so the amounts follow the previewed invoice whatever is set
    // elsewhere.
    const CurrencyFormatter money(data.currencySymbol);
    const PdfColumn content = ReceiptFormats::isRoll(format) ? thermalLayout(data, money) : standardLayout(data, money);
    return PdfRenderer::render(content, ReceiptFormats::pdfFormat(format));
}

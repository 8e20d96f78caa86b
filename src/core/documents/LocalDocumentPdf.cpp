/*
 * Lays out an invoice or receipt from the dispatch data and renders it to PDF bytes. build chooses
 * between the A4 page and a thermal roll, and passes the finished PdfColumn to PdfRenderer with
 * the matching paper. Both layouts add their blocks from top to bottom in call order and show the
 * optional amounts under the same conditions, so a change to one usually concerns the other. `now`
 * comes from the caller and is printed as the date when the data has no detail line.
 */
#include "core/documents/LocalDocumentPdf.h"

#include "core/documents/DocumentPageFormat.h"
#include "core/documents/DocumentText.h"
#include "core/documents/PdfRenderer.h"
#include "core/documents/UnifiedDocumentDispatchData.h"

#include <QLocale>

namespace {

const QColor kGrey616161(QRgb(0xFF616161));
const QColor kGrey757575(QRgb(0xFF757575));
const QColor kGreyBDBDBD(QRgb(0xFFBDBDBD));
const QColor kGreyE0E0E0(QRgb(0xFFE0E0E0));
const QColor kGreyEEEEEE(QRgb(0xFFEEEEEE));
const QColor kGreyF5F5F5(QRgb(0xFFF5F5F5));

// An optional that holds an empty text counts as absent, so no label is printed without a value.
bool hasText(const std::optional<QString>& s) { return s && !s->isEmpty(); }

// Dereferences taxId without a check; call it only after hasText(d.taxId).
QString taxIdLine(const UnifiedDocumentDispatchData& d) { return d.taxIdLabel() + QStringLiteral(": ") + *d.taxId; }

PdfColumn::Font font(double size, bool bold = false, const QColor& color = QColor(Qt::black))
{
    return PdfColumn::Font{size, bold, color};
}

} // namespace

void LocalDocumentPdf::totalRow(PdfColumn& column, const QString& label, const QString& value, bool bold)
{
    const PdfColumn::Font f = font(9.5, bold);
    column.row({label, f}, {value, f}, 2, 2);
}

PdfColumn::Text LocalDocumentPdf::cell(const QString& text, Qt::Alignment align, bool bold)
{
    return PdfColumn::Text{text, font(9, bold), align};
}

PdfColumn LocalDocumentPdf::thermalLayout(const UnifiedDocumentDispatchData& d, bool narrowRoll, const QDateTime& now)
{
    // The other sizes follow from this one: the 58 mm roll uses 7 for rows, 6 for details, 10 for
    // the company name and 8 for the total; the 80 mm roll uses 8.5, 7.5, 11.5 and 9.5.
    const double base = narrowRoll ? 7.0 : 8.5;
    const double small = base - 1;
    const QString rule(48, u'-');
    auto money = [&](double v) { return DocumentText::money(d.currencySymbol, v); };
    // A size of 0 stands for the base size.
    auto row = [&](PdfColumn& c, const QString& l, const QString& v, bool bold = false, double size = 0) {
        const PdfColumn::Font f = font(size > 0 ? size : base, bold);
        c.row({l, f}, {v, f});
    };

    PdfColumn c;
    c.text(d.companyName.toUpper(), font(base + 3, true), Qt::AlignHCenter);
    if (hasText(d.taxId))
        c.text(taxIdLine(d), font(small), Qt::AlignHCenter);
    c.gap(3);
    c.text(QStringLiteral("*** TAX INVOICE / RECEIPT ***"), font(base, true), Qt::AlignHCenter);
    c.text(rule, font(small), Qt::AlignHCenter);
    // A detail line replaces the date altogether. The fixed English locale keeps the printed date
    // independent of the device's language.
    const QString when = d.detailLine ? *d.detailLine
                                      : QLocale(QLocale::English).toString(now, QStringLiteral("dd/MM/yyyy HH:mm"));
    c.row({QStringLiteral("Receipt #: ") + d.documentNumber.trimmed(), font(small)}, {when, font(small)});
    if (hasText(d.customerName))
        c.text(QStringLiteral("Customer: ") + *d.customerName, font(small));
    c.text(rule, font(small), Qt::AlignHCenter);
    // The roll shows the quantity with the name, such as "2x Tea", and the line total; the unit
    // price appears only on A4.
    for (const ReceiptLine& line : d.lines)
        c.row({DocumentText::quantity(line.quantity) + QStringLiteral("x ") + line.name, font(base)},
              {money(line.lineTotal), font(base)}, 1.5, 1.5);
    c.text(rule, font(small), Qt::AlignHCenter);
    // The subtotal is left out when it would repeat the total: 100 and 100 print one row, 100 and
    // 118 print both.
    if (d.subtotal > 0 && d.subtotal != d.total)
        row(c, QStringLiteral("Subtotal:"), money(d.subtotal));
    // The sign goes before the currency symbol, so a discount of 5 prints as "-$5.00".
    if (d.discount > 0)
        row(c, QStringLiteral("Discount:"), u'-' + money(d.discount));
    if (d.tax > 0)
        row(c, d.taxLabel + u':', u'+' + money(d.tax));
    row(c, QStringLiteral("TOTAL:"), money(d.total), true, base + 1);
    // Presence decides, not the amount: a paid amount of 0 still prints.
    if (d.paidAmount)
        row(c, QStringLiteral("Paid:"), money(*d.paidAmount));
    if (!d.isSettled())
        row(c, QStringLiteral("Due:"), money(d.dueAmount), true);
    c.gap(6);
    c.text(QStringLiteral("*** THANK YOU ***"), font(base, true), Qt::AlignHCenter);
    return c;
}

// Issuer, heading, bill-to box, table and totals are each built on their own and then moved into
// the page column, so they must be complete before the call that takes them.
PdfColumn LocalDocumentPdf::a4Layout(const UnifiedDocumentDispatchData& d, const QDateTime& now)
{
    auto money = [&](double v) { return DocumentText::money(d.currencySymbol, v); };

    PdfColumn issuer;
    issuer.text(d.companyName, font(18, true));
    if (hasText(d.taxId))
        issuer.text(taxIdLine(d), font(10, false, kGrey616161), Qt::AlignLeft, 2);
    PdfColumn heading;
    heading.text(d.documentHeading(), font(16, true), Qt::AlignRight);
    heading.text(u'#' + d.documentNumber.trimmed(), font(11, false, kGrey616161), Qt::AlignRight, 2);
    heading.text(d.detailLine ? *d.detailLine
                              : QLocale(QLocale::English).toString(now, QStringLiteral("d MMM yyyy, h:mm AP")),
                 font(9, false, kGrey757575), Qt::AlignRight);

    PdfColumn c;
    c.split(std::move(issuer), std::move(heading));
    c.gap(16);
    // A table label or a device alone also brings up the box. The left text is then empty, and the
    // context stays in the right-hand cell.
    if (hasText(d.customerName) || hasText(d.tableLabel) || hasText(d.device)) {
        PdfColumn billTo;
        billTo.row({hasText(d.customerName) ? QStringLiteral("Bill To: ") + *d.customerName : QString(), font(10, true)},
                   {d.subtitleContext(now), font(9, false, kGrey616161)}, 0, 0, true);
        c.box(std::move(billTo), 8, kGreyF5F5F5, 4);
        c.gap(16);
    }

    PdfColumn::Table table;
    // Relative widths: the item column gets 4 of 8.2 parts, about 49%. The header and each row
    // below supply four cells in this same order.
    table.ratios = {4, 1.2, 1.5, 1.5};
    table.header = {cell(QStringLiteral("Item"), Qt::AlignLeft, true), cell(QStringLiteral("Qty"), Qt::AlignRight, true),
                    cell(QStringLiteral("Unit Price"), Qt::AlignRight, true),
                    cell(QStringLiteral("Amount"), Qt::AlignRight, true)};
    table.headerBackground = kGreyEEEEEE;
    table.outerRule = 0.5;
    table.outerColor = kGreyBDBDBD;
    table.innerRule = 0.3;
    table.innerColor = kGreyE0E0E0;
    for (const ReceiptLine& line : d.lines)
        table.rows.push_back({cell(line.name), cell(DocumentText::quantity(line.quantity), Qt::AlignRight),
                              cell(money(line.unitPrice), Qt::AlignRight), cell(money(line.lineTotal), Qt::AlignRight)});
    // Without lines the table would have only its header, so a single row stands for the whole
    // document, with the total as both unit price and amount.
    if (d.lines.empty())
        table.rows.push_back({cell(QStringLiteral("Service / Order Details")), cell(QStringLiteral("1"), Qt::AlignRight),
                              cell(money(d.total), Qt::AlignRight), cell(money(d.total), Qt::AlignRight)});
    c.table(std::move(table));
    c.gap(16);

    PdfColumn totals;
    if (d.subtotal > 0 && d.subtotal != d.total)
        totalRow(totals, QStringLiteral("Subtotal"), money(d.subtotal));
    if (d.discount > 0)
        totalRow(totals, QStringLiteral("Discount"), u'-' + money(d.discount));
    if (d.tax > 0) {
        // Here the tax label gives way to two fixed rows: a tax of 18 prints as 9.00 and 9.00, and
        // 0.05 as 0.03 and 0.02, so the rows still add up to the tax. The roll prints one tax row
        // in either case.
        if (d.isIndia) {
            const auto [cgst, sgst] = DocumentText::gstHalves(d.tax);
            totalRow(totals, QStringLiteral("CGST"), u'+' + money(cgst));
            totalRow(totals, QStringLiteral("SGST"), u'+' + money(sgst));
        } else {
            totalRow(totals, d.taxLabel, u'+' + money(d.tax));
        }
    }
    totals.divider(0.5, kGreyBDBDBD, 4);
    totalRow(totals, QStringLiteral("Total"), money(d.total), true);
    if (d.paidAmount)
        totalRow(totals, QStringLiteral("Paid"), money(*d.paidAmount));
    // Whether anything is still due is decided by isSettled in the data, not worked out from the
    // total and the paid amount here.
    if (!d.isSettled())
        totalRow(totals, QStringLiteral("Due"), money(d.dueAmount), true);
    c.rightBlock(220, std::move(totals));
    return c;
}

// Formats are matched exactly, with the same result as DocumentPageFormat::forValue: a value other
// than "a4" or "58mm" gives the 80 mm roll.
QByteArray LocalDocumentPdf::build(const UnifiedDocumentDispatchData& data, const QString& format, const QDateTime& now)
{
    if (format == u"a4")
        return PdfRenderer::render(a4Layout(data, now), DocumentPageFormat::a4());
    // One flag selects both the font sizes and the paper, which keeps the narrow layout from being
    // rendered on the wide roll.
    const bool narrow = format == u"58mm";
    return PdfRenderer::render(thermalLayout(data, narrow, now),
                               narrow ? DocumentPageFormat::roll58() : DocumentPageFormat::roll80());
}

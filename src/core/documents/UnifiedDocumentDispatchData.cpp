/*
 * Derives the texts and server paths of one document from its record: headings, the context line
 * and the PDF address. Most choices go through kind(), so case and outer spaces in the document
 * type do not matter. The PDF path is worked out in one place, and the format variant and the
 * preview-page test build on it. The methods only read the record, apart from the factory that
 * fills a new one.
 */
#include "core/documents/UnifiedDocumentDispatchData.h"

#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "core/documents/InvoiceActionsData.h"

#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

// Fields not set here, such as the table label, detail line, device and preview callback, keep
// their defaults. The status is a fixed text; isSettled() looks at the due amount instead.
UnifiedDocumentDispatchData UnifiedDocumentDispatchData::fromInvoiceActions(const InvoiceActionsData& in)
{
    UnifiedDocumentDispatchData d;
    d.documentType = in.documentType;
    d.documentId = in.documentId;
    d.documentNumber = in.invoiceNumber;
    d.companyName = in.companyName;
    d.customerName = in.customerName;
    d.customerPhone = in.customerPhone;
    d.customerEmail = in.customerEmail;
    d.taxId = in.taxId;
    d.taxLabel = in.taxLabel;
    d.isIndia = in.isIndia;
    d.lines = in.lines;
    d.subtotal = in.subtotal;
    d.discount = in.discount;
    d.tax = in.tax;
    d.total = in.total;
    d.taxRate = in.taxRate;
    d.paidAmount = in.paidAmount;
    d.dueAmount = in.dueAmount;
    d.currencySymbol = in.currencySymbol;
    d.pdfEndpoint = in.pdfEndpoint;
    d.dispatchOptionsEndpoint = in.actionsEndpoint;
    // The default stands in only for an unset endpoint; one set to an empty string is copied as it
    // is.
    d.dispatchEndpoint = in.batchDispatchEndpoint.value_or(QString::fromLatin1(defaultDispatchEndpoint));
    d.status = QStringLiteral("Paid");
    d.showPreview = true;
    return d;
}

QString UnifiedDocumentDispatchData::displayTitle() const { return documentNumber.trimmed(); }

QString UnifiedDocumentDispatchData::kind() const { return documentType.trimmed().toLower(); }

QString UnifiedDocumentDispatchData::documentHeading() const
{
    // The type followed by " INVOICE" would print "INVOICE INVOICE" and "QUOTATION INVOICE"; only a sale
    // is an invoice.
    const QString k = kind();
    if (k.isEmpty() || k == u"invoice" || k == u"sale")
        return QStringLiteral("INVOICE");
    if (k == u"quotation" || k == u"quote")
        return QStringLiteral("QUOTATION");
    if (k == u"kot")
        return QStringLiteral("KITCHEN ORDER TICKET");
    if (k == u"repair" || k == u"ticket" || k == u"job_sheet")
        return QStringLiteral("REPAIR TICKET");
    // Any other type prints as written, in capitals: "delivery_note" gives "DELIVERY_NOTE".
    return documentType.trimmed().toUpper();
}

QString UnifiedDocumentDispatchData::taxIdLabel() const
{
    if (isIndia)
        return QStringLiteral("GSTIN");
    return taxLabel.isEmpty() ? QStringLiteral("Tax ID") : taxLabel;
}

QString UnifiedDocumentDispatchData::subtitleContext(const QDateTime& now) const
{
    // A kitchen ticket's table details stand alone, without date or tax id.
    if (detailLine && detailLine->startsWith(u"Table:"))
        return *detailLine;
    QStringList parts;
    // A table label takes the place of both customer and device.
    if (tableLabel && !tableLabel->isEmpty()) {
        parts << QStringLiteral("Table ") + *tableLabel;
    } else {
        if (customerName && !customerName->isEmpty())
            parts << *customerName;
        if (device && !device->isEmpty())
            parts << *device;
        // The placeholder appears only when customer and device are both missing or empty.
        if (parts.isEmpty())
            parts << QStringLiteral("Customer");
    }
    if (detailLine && !detailLine->isEmpty())
        parts << *detailLine;
    else
        parts << QLocale(QLocale::English).toString(now, QStringLiteral("d MMM yyyy, h:mm AP"));
    if (taxId && !taxId->isEmpty())
        parts << taxIdLabel() + QStringLiteral(": ") + *taxId;
    return parts.join(QStringLiteral(" \u2022 "));
}

QString UnifiedDocumentDispatchData::pdfPath() const
{
    // An explicit endpoint is returned before the id is looked at, so it works even with an id the
    // path builders refuse.
    if (pdfEndpoint && !pdfEndpoint->isEmpty())
        return *pdfEndpoint;
    // The endpoints refuse an id that names no record.
    const QString& id = documentId;
    const QString k = kind();
    if (k == u"quotation" || k == u"quote")
        return ApiEndpoints::quotationPdf(id);
    if (k == u"repair" || k == u"ticket" || k == u"job_sheet")
        return ApiEndpoints::repairIntakeSheet(id);
    // Every remaining kind, "kot" included, uses the sale path.
    return ApiEndpoints::salePdf(id);
}

QString UnifiedDocumentDispatchData::pdfPathForFormat(const QString& format) const
{
    QUrl url(pdfPath(), QUrl::TolerantMode);
    // The format replaces one that is there, in its place; the other parameters stay as they were.
    QList<QPair<QString, QString>> items;
    bool placed = false;
    // Items are read encoded so that escapes in the other parameters survive. Setting "80mm" on
    // "?format=a4&copy=1&format=58mm" gives "?format=80mm&copy=1": the first format is replaced,
    // later ones are dropped.
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        if (item.first != u"format")
            items.append(item);
        else if (!placed)
            items.append({item.first, QString::fromLatin1(QUrl::toPercentEncoding(format))});
        placed = placed || item.first == u"format";
    }
    // A path without the parameter gets it at the end.
    if (!placed)
        items.append({QStringLiteral("format"), QString::fromLatin1(QUrl::toPercentEncoding(format))});
    QUrlQuery query;
    query.setQueryItems(items);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

bool UnifiedDocumentDispatchData::isPdfPathAbsoluteFor(const QString& path)
{
    // The "http" prefix covers https addresses too.
    return path.startsWith(u"/api/") || path.startsWith(u"http");
}

bool UnifiedDocumentDispatchData::usesServerPreviewPage() const
{
    const QString k = kind();
    if (k == u"repair" || k == u"ticket" || k == u"job_sheet")
        return true;
    // An id that cannot form a path means no server page here, so the caller gets false instead of
    // an exception.
    try {
        return pdfPath().contains(u"/preview-modal");
    } catch (const ApiException&) {
        return false;
    }
}

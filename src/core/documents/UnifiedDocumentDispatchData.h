#pragma once
#include "core/documents/ReceiptLine.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct InvoiceActionsData;

// Everything the dispatch sheet, the document preview and the local layouts need about one business
// document. Callers build it and never change it afterwards.
struct UnifiedDocumentDispatchData {
    // As the server names it in paths and the dispatch request: "invoice", "quotation", "kot", "repair",
    // "Invoice" for the receipt preview. Compared lower-cased and trimmed where a kind is tested.
    QString documentType;
    // "preview" for the receipt preview.
    QString documentId;
    // The number or title shown as the heading.
    QString documentNumber;
    // The issuer line: the company's name, or a fixed line such as "Kitchen Order Ticket".
    QString companyName;
    std::optional<QString> customerName;
    // The table of a kitchen ticket; when set the document goes to the kitchen or intake desk and needs no
    // recipient phone.
    std::optional<QString> tableLabel;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    std::optional<QString> taxId;
    QString taxLabel = QStringLiteral("Tax ID");
    bool isIndia = false;
    // A date or detail line; a kitchen ticket puts its table details here, beginning "Table:".
    std::optional<QString> detailLine;
    std::vector<ReceiptLine> lines;
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
    double taxRate = 0.0; // percent
    std::optional<double> paidAmount;
    double dueAmount = 0.0;
    QString currencySymbol = QStringLiteral("$");
    // Overrides the PDF path by kind (see pdfPath).
    std::optional<QString> pdfEndpoint;
    // Asked first for the document's channels.
    std::optional<QString> dispatchOptionsEndpoint;
    QString dispatchEndpoint = QString::fromLatin1(defaultDispatchEndpoint);
    // Carried, not printed.
    std::optional<QString> notes;
    std::optional<QString> status;
    std::optional<QString> issue;
    // The device of a repair ticket; shown in the context line.
    std::optional<QString> device;
    // When set, the sheet's "PDF Preview" entry closes the sheet and runs this instead of opening the
    // document preview.
    std::function<void()> onPreview;
    bool showPreview = false;

    static constexpr const char* defaultDispatchEndpoint = "/api/v1/documents/dispatch";
    // A document counts as settled when what is still due is at most this.
    static constexpr double settledBelow = 0.001;

    // The record showInvoiceActionsSheet opens the sheet with: every shared field copied, status "Paid",
    // the preview offered, and the batch endpoint (the default one when none) as the dispatch endpoint.
    static UnifiedDocumentDispatchData fromInvoiceActions(const InvoiceActionsData& data);

    // The document number, trimmed.
    QString displayTitle() const;
    // The kind lower-cased and trimmed.
    QString kind() const;
    // The heading of a printed page, by kind: "INVOICE" for a sale, "QUOTATION", "KITCHEN ORDER TICKET",
    // "REPAIR TICKET", else the type in capitals.
    QString documentHeading() const;
    // "GSTIN" for India, else the tax label ("Tax ID" when empty).
    QString taxIdLabel() const;
    // The one-line context under the title: the table or the customer (and device), the detail line or the
    // date and time `now` (local), and the tax id, joined by " • ".
    QString subtitleContext(const QDateTime& now = QDateTime::currentDateTime()) const;
    // The server path of the document's PDF: pdfEndpoint as given, else by kind from the document id. Throws
    // ApiException when the id cannot name a record in a path ("", "." or "..").
    QString pdfPath() const;
    // pdfPath with its "format" query parameter set to `format` ("80mm", "a4", "58mm"); other parameters stay.
    QString pdfPathForFormat(const QString& format) const;
    // A path fetched from the server root (or as a full address) rather than under the point-of-sale API.
    static bool isPdfPathAbsoluteFor(const QString& path);
    bool isSettled() const { return dueAmount <= settledBelow; }
    // The kinds whose preview is the server's own preview page rather than the PDF preview.
    bool usesServerPreviewPage() const;
};

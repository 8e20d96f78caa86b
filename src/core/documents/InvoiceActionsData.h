#pragma once
#include "core/documents/ReceiptLine.h"
#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// A finished document (a sale, a settlement, a quotation) handed to showInvoiceActionsSheet by the screen
// that finished it. Money is in the document's currency.
struct InvoiceActionsData {
    // "invoice" for sales and settlements, "quotation" for quotations.
    QString documentType = QStringLiteral("invoice");
    QString documentId;
    QString invoiceNumber;
    QString companyName;
    std::vector<ReceiptLine> lines;
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    QString currencySymbol = QStringLiteral("$");
    std::optional<QString> taxId;
    // "GST" for companies in India, "Tax" elsewhere.
    QString taxLabel = QStringLiteral("Tax");
    bool isIndia = false;
    // Percent; 0 when the caller does not know it.
    double taxRate = 0.0;
    // None: no "Paid" row is printed.
    std::optional<double> paidAmount;
    double dueAmount = 0.0;
    std::optional<QString> pdfEndpoint;
    std::optional<QString> actionsEndpoint;
    std::optional<QString> batchDispatchEndpoint;

    // The post-sale record a server action carries ("document_type", "document_id" or "sale_id",
    // "invoice_number", ...). Never fails: a value that is not an object reads as an empty one, and each
    // key takes its default when missing or unreadable.
    static InvoiceActionsData fromJson(const json::Value& value);

    // The dispatch endpoint the counter sale, settlements and the sale detail pass.
    static constexpr const char* batchSendEndpoint = "/api/v1/tenant/dispatch/batch-send";

    bool operator==(const InvoiceActionsData&) const = default;
};

#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One sale a customer has not fully paid, as the server's due list gives it.
struct ReceivableModel {
    QString saleId = QStringLiteral("null");
    QString documentId = QStringLiteral("null");
    QString documentType = QStringLiteral("invoice");
    QString saleNumber;
    QString customerName = QStringLiteral("Walk-in");
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> dueReminderAt;
    double total = 0.0;
    double paidAmount = 0.0;
    double dueAmount = 0.0;
    // The server's post-sale action of the row (type "show_post_sale_sheet"), none when it sent none.
    std::optional<json::Object> postSaleAction;

    // Throws json::TypeError when a known key holds another JSON type or the value is not an object.
    static ReceivableModel fromJson(const boost::json::value& value);

    // Rows read without a sale id or document id must never reach a path.
    bool hasSaleId() const { return !saleId.isEmpty() && saleId != u"null"; }
    bool hasDocumentId() const { return !documentId.isEmpty() && documentId != u"null"; }

    bool operator==(const ReceivableModel&) const = default;
};

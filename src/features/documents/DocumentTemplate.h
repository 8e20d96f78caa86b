#pragma once
#include "core/json/Json.h"

#include <QString>

// The server's template of invoices or quotations: how the document looks and how it is sent.
struct DocumentTemplate {
    QString themeColor = QStringLiteral("#10b981");
    // "left", "center", "right" or "hidden"
    QString logoPlacement = QStringLiteral("left");
    QString headerTitle;
    QString termsConditions;
    QString footerNotes;
    bool showQrCode = false;
    bool showTaxBreakup = false;
    // Off: the message carries a link to the document instead.
    bool sendAsAttachment = true;
    // With the placeholders {customer_name}, {invoice_number}, {quotation_number}, {amount}, {due_date} and
    // {document_link}, which the server fills.
    QString messageBodyTemplate;

    // The object under "template": texts are the text form of whatever the key holds, the two switches are on
    // only for the value true and the attachment is off only for the value false; absent keys take the
    // defaults above.
    static DocumentTemplate fromJson(const json::Object& object);
    // The save body, in the server's order, with "send_text_with_link" the opposite of the attachment and
    // the colour and header title trimmed.
    json::Object toJson() const;

    // "#" and six hexadecimal digits, either case, once trimmed.
    static bool isValidThemeColor(const QString& color);

    bool operator==(const DocumentTemplate&) const = default;
};

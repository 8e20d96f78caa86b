/*
 * Turns one kitchen ticket into text and into a dispatch document, keeping no state between calls.
 * The printed slip is built top to bottom as a list of strings, where an empty string is a blank
 * line and optional parts are skipped when absent. The document takes its table wording from the
 * same service label as the slip, so both name a ticket without a table alike. Its preview path
 * comes from the ticket id, which may be refused.
 */
#include "features/restaurant/KitchenTicketSlip.h"

#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "l10n/AppLocalizations.h"

#include <cmath>

// A whole value such as 2.0 gives "2" and 1.5 gives "1.5". One decimal is also the limit of
// precision: 0.96 reads "1.0".
QString KitchenTicketSlip::quantity(double value)
{
    // Infinity equals its own truncation, so without the finite check it would reach the integer
    // cast, which is undefined for it.
    if (std::isfinite(value) && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 1);
}

QString KitchenTicketSlip::serviceLabel(const KitchenTicketModel& ticket)
{
    // In English, as the rest of the ticket: it is printed, and the printer takes no other script.
    return AppLocalizations().serviceType(ticket.serviceType);
}

QStringList KitchenTicketSlip::lines(const KitchenTicketModel& ticket)
{
    const QString service = serviceLabel(ticket);
    QStringList out;
    // Only a missing table name falls back to the service label; a name that is present but empty
    // is kept as it is.
    out << QStringLiteral("Table: ") + ticket.tableName.value_or(service);
    out << QStringLiteral("Service: ") + service;
    if (ticket.serverName && !ticket.serverName->isEmpty())
        out << QStringLiteral("Server: ") + *ticket.serverName;
    out << QString();
    for (const RestaurantOrderItemModel& item : ticket.items) {
        out << quantity(item.quantity) + QStringLiteral(" x ") + item.name;
        if (item.variant && !item.variant->isEmpty())
            out << QStringLiteral("   - ") + *item.variant;
        if (item.spiceLevel && !item.spiceLevel->isEmpty())
            out << QStringLiteral("   - Spice: ") + *item.spiceLevel;
        // Modifiers are free-form JSON objects, so the text is looked up under either key. One
        // with neither key, or with blank text, adds no line.
        for (const json::Object& modifier : item.modifiers) {
            const json::Value* label = json::find(modifier, {"name", "label"});
            const QString text = label ? json::textForm(*label).trimmed() : QString();
            if (!text.isEmpty())
                out << QStringLiteral("   + ") + text;
        }
        // Trimming comes before the test, so a note of spaces alone prints no bare asterisk.
        if (const QString note = item.note.trimmed(); !note.isEmpty())
            out << QStringLiteral("   * ") + note;
    }
    if (const QString notes = ticket.kitchenNotes.value_or(QString()).trimmed(); !notes.isEmpty()) {
        out << QString();
        out << QStringLiteral("Note: ") + notes;
    }
    if (ticket.createdAt) {
        out << QString();
        out << QStringLiteral("Sent: ") + ticket.createdAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    if (ticket.prepMinutes)
        out << QStringLiteral("Prep target: ") + QString::number(*ticket.prepMinutes) + QStringLiteral(" min");
    return out;
}

QString KitchenTicketSlip::detailLine(const KitchenTicketModel& ticket)
{
    QString line = (QStringLiteral("Table: ") + ticket.tableName.value_or(serviceLabel(ticket))).trimmed();
    if (ticket.createdAt)
        line += QStringLiteral(" \u2022 Sent at ") + ticket.createdAt->toLocalTime().toString(QStringLiteral("HH:mm"));
    return line;
}

QString KitchenTicketSlip::previewRoute(const KitchenTicketModel& ticket)
{
    return ApiEndpoints::documentPreviewModal(QStringLiteral("kot"), ticket.id);
}

UnifiedDocumentDispatchData KitchenTicketSlip::document(const KitchenTicketModel& ticket, std::function<void()> onPreview)
{
    UnifiedDocumentDispatchData data;
    data.documentType = QStringLiteral("kot");
    data.documentId = ticket.id;
    const QString number = ticket.kotNumber.trimmed();
    // A blank ticket number is replaced by one made from the id: id 12 gives "#KOT-12".
    data.documentNumber = number.isEmpty() ? QStringLiteral("#KOT-") + ticket.id : number;
    data.companyName = QStringLiteral("Kitchen Order Ticket");
    data.tableLabel = ticket.tableName.value_or(serviceLabel(ticket));
    data.taxLabel = QStringLiteral("Tax ID");
    data.isIndia = false;
    data.detailLine = detailLine(ticket);
    // Prices and totals are zero because the ticket is described for the kitchen, not as a bill;
    // variants, modifiers and notes are not carried over.
    for (const RestaurantOrderItemModel& item : ticket.items)
        data.lines.push_back(ReceiptLine{.name = item.name, .quantity = item.quantity, .unitPrice = 0.0, .lineTotal = 0.0});
    data.currencySymbol = QStringLiteral("$");
    // A ticket whose id names no record has no server preview; asking for its PDF path then refuses it.
    try {
        data.pdfEndpoint = previewRoute(ticket);
    } catch (const ApiException&) {
    }
    data.dispatchEndpoint = QString::fromLatin1(UnifiedDocumentDispatchData::defaultDispatchEndpoint);
    data.status = ticket.status;
    data.onPreview = std::move(onPreview);
    data.showPreview = true;
    return data;
}

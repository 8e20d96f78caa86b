#pragma once
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/models/KitchenTicketModel.h"

#include <QStringList>

#include <functional>

// How a kitchen ticket reads when it leaves the client: the short text slip the thermal printer prints,
// and the document the dispatch sheet sends. Pure; the sheet and the print live with the widgets.
class KitchenTicketSlip {
public:
    static constexpr const char* printHeader = "KITCHEN ORDER TICKET";

    // The slip's lines, in order: table, service, server, a blank line, the items with their options and
    // notes, then the kitchen notes, the sent time and the preparation target when the ticket has them.
    static QStringList lines(const KitchenTicketModel& ticket);
    // "Table: T4 • Sent at 09:05" (the table, or the service's label; the local sent time when known).
    static QString detailLine(const KitchenTicketModel& ticket);
    // The ticket's service type by its English label ("Dine-In", "Takeaway"), as the slip and document read.
    static QString serviceLabel(const KitchenTicketModel& ticket);
    // The server's preview page of the ticket: "/api/v1/tenant/documents/kot/<id>/preview-modal". Throws
    // ApiException (refused) for an id that names no record.
    static QString previewRoute(const KitchenTicketModel& ticket);
    // The ticket described as a document for the dispatch sheet.
    static UnifiedDocumentDispatchData document(const KitchenTicketModel& ticket, std::function<void()> onPreview);
    // A quantity as the kitchen reads it: no decimals when whole, else one.
    static QString quantity(double value);
};

#pragma once
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/json/Json.h"

#include <QString>
#include <QUrl>

// What the repair desk's two ticket sheets show and send, worked out from the server's ticket map.
class RepairTicketShare {
public:
    // "ready_for_pickup" gives "Ready for pickup": underscores become blanks, the first letter a capital.
    static QString statusLabel(const QString& status);
    // "Ticket #<id> Created", or "Ticket Created" without an id.
    static QString shareTitle(const json::Object& ticket);
    // The device, then "  •  " and the status label when there is a status; empty without a device.
    static QString deviceChip(const json::Object& ticket);
    // The address the WhatsApp entry opens: the server's "whatsapp_url" when it is an https address on the
    // WhatsApp host, else (when the server sent none) the click-to-chat link of the build carrying the share
    // text. An address of another scheme or host gives an empty URL: nothing is opened.
    static QUrl whatsAppAddress(const json::Object& ticket);
    // Whether a server address may be opened as a WhatsApp chat.
    static bool isWhatsAppAddress(const QUrl& url);

    // The repair document of a ticket for the dispatch sheet: its intake sheet as the PDF, the repair channels,
    // the recipients prefilled from the ticket's customer.
    static UnifiedDocumentDispatchData dispatchData(const json::Object& ticket);
    // "#REP-<id>", "#<ticket number>", the id itself when it starts with "#", "TICKET" without an id.
    static QString documentTitle(const json::Object& ticket);
};

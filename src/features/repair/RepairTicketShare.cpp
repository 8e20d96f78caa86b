/*
 * Works out titles, labels, link addresses and dispatch data from a ticket's JSON map, holding no
 * state of its own. The helpers at the top read fields leniently, so a missing or null value
 * becomes an empty text or a fallback instead of an error. The public methods build on them:
 * dispatchData() takes its number from documentTitle(), and whatsAppAddress() passes a server link
 * through isWhatsAppAddress() before returning it.
 */
#include "features/repair/RepairTicketShare.h"

#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "core/utils/ContactLinks.h"
#include "BuildSettings.h"

namespace {

// The value under the key as text; empty when missing or null.
QString textOf(const json::Object& map, std::string_view key)
{
    const json::Value* v = map.if_contains(key);
    return v ? json::anyTextOf(*v).value_or(QString()) : QString();
}

// Unlike textOf, keeps a missing or null value apart from a text, so callers can go on to another
// key.
std::optional<QString> presentText(const json::Object& map, std::string_view key)
{
    const json::Value* v = map.if_contains(key);
    return v ? json::anyTextOf(*v) : std::nullopt;
}

// The value under the key of the map, else of its "customer" object.
std::optional<QString> customerField(const json::Object& ticket, std::string_view key, std::string_view inCustomer)
{
    if (std::optional<QString> own = presentText(ticket, key))
        return own;
    const json::Value* customer = ticket.if_contains("customer");
    if (customer && customer->is_object())
        return presentText(customer->get_object(), inCustomer);
    return std::nullopt;
}

// Gives an empty text when neither key has a value; documentTitle() tests for that.
QString ticketId(const json::Object& ticket)
{
    if (std::optional<QString> id = presentText(ticket, "id"))
        return *id;
    return textOf(ticket, "ticket_id");
}

QString deviceOf(const json::Object& ticket)
{
    if (std::optional<QString> device = presentText(ticket, "device"))
        return *device;
    // Trimming removes the joining blank when one half is missing: no brand and model "X1" gives
    // "X1".
    if (ticket.contains("brand") || ticket.contains("model"))
        return (textOf(ticket, "brand") + u' ' + textOf(ticket, "model")).trimmed();
    return {};
}

} // namespace

QString RepairTicketShare::statusLabel(const QString& status)
{
    const QString spaced = QString(status).replace(u'_', u' ').trimmed();
    // A status of underscores or blanks alone has nothing to capitalise and comes back as it was.
    if (spaced.isEmpty())
        return status;
    return spaced.left(1).toUpper() + spaced.mid(1);
}

QString RepairTicketShare::shareTitle(const json::Object& ticket)
{
    const QString id = textOf(ticket, "id");
    return id.isEmpty() ? QStringLiteral("Ticket Created") : QStringLiteral("Ticket #") + id + QStringLiteral(" Created");
}

QString RepairTicketShare::deviceChip(const json::Object& ticket)
{
    // Reads "device" alone; the brand and model fallback of deviceOf() does not apply to the chip.
    const QString device = textOf(ticket, "device");
    if (device.isEmpty())
        return {};
    const QString status = textOf(ticket, "status");
    return status.isEmpty() ? device : device + QStringLiteral("  •  ") + statusLabel(status);
}

bool RepairTicketShare::isWhatsAppAddress(const QUrl& url)
{
    // port() is -1 only when the address names no port, so even an explicit ":443" is refused.
    if (!url.isValid() || url.scheme() != u"https" || !url.userInfo().isEmpty() || url.port() != -1)
        return false;
    const QString host = url.host().toLower();
    const QString chatHost = QUrl(QString::fromUtf8(build::whatsappChatUrl)).host().toLower();
    // The leading dot matters: "api.whatsapp.com" passes, "notwhatsapp.com" does not. The empty
    // check keeps a build address without a host from matching a URL without one.
    return (!chatHost.isEmpty() && host == chatHost) || host == u"whatsapp.com" || host.endsWith(u".whatsapp.com");
}

QUrl RepairTicketShare::whatsAppAddress(const json::Object& ticket)
{
    const QString given = textOf(ticket, "whatsapp_url").trimmed();
    if (!given.isEmpty()) {
        const QUrl url(given, QUrl::StrictMode);
        // A refused server address ends here with an empty URL; it does not fall back to the
        // build's link.
        return isWhatsAppAddress(url) ? url : QUrl();
    }
    const QByteArray address = QByteArray(build::whatsappChatUrl) + QByteArrayLiteral("?text=") +
                               ContactLinks::uriComponent(textOf(ticket, "share_text"));
    // fromEncoded takes the bytes as already percent-encoded, so the text's escapes are not
    // encoded a second time.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString RepairTicketShare::documentTitle(const json::Object& ticket)
{
    const QString id = ticketId(ticket);
    if (id.isEmpty())
        return QStringLiteral("TICKET");
    // The order decides: id "#42" stays "#42" even with a ticket number; id "42" with number
    // "1007" gives "#1007", and without one "#REP-42".
    if (id.startsWith(u'#'))
        return id;
    if (std::optional<QString> number = presentText(ticket, "ticket_number"))
        return QStringLiteral("#") + *number;
    return QStringLiteral("#REP-") + id;
}

UnifiedDocumentDispatchData RepairTicketShare::dispatchData(const json::Object& ticket)
{
    UnifiedDocumentDispatchData d;
    const QString id = ticketId(ticket);
    d.documentType = QStringLiteral("repair");
    d.documentId = id;
    d.documentNumber = documentTitle(ticket);
    d.companyName = presentText(ticket, "company_name").value_or(QStringLiteral("Service & Repairs"));
    d.customerName = customerField(ticket, "customer_name", "name");
    d.customerPhone = customerField(ticket, "customer_phone", "phone");
    d.customerEmail = customerField(ticket, "customer_email", "email");
    d.taxLabel = QStringLiteral("Tax ID");
    d.currencySymbol = QStringLiteral("$");
    // An id that names no record sends no request: the sheet then has no server document or channels to ask.
    try {
        d.pdfEndpoint = ApiEndpoints::repairIntakeSheet(id);
        d.dispatchOptionsEndpoint = ApiEndpoints::documentDispatchOptions(QStringLiteral("repair"), id);
    } catch (const ApiException&) {
        // Both are cleared, since the first may have been set before the second call threw.
        d.pdfEndpoint.reset();
        d.dispatchOptionsEndpoint.reset();
    }
    d.dispatchEndpoint = QString::fromLatin1(UnifiedDocumentDispatchData::defaultDispatchEndpoint);
    if (const QString device = deviceOf(ticket); !device.isEmpty())
        d.device = device;
    if (std::optional<QString> status = presentText(ticket, "status"))
        d.status = *status;
    // The first key with a value wins; with none, the issue keeps its default.
    for (const char* key : {"defect", "problem_reported", "issue_description"}) {
        if (std::optional<QString> issue = presentText(ticket, key)) {
            d.issue = *issue;
            break;
        }
    }
    d.showPreview = false;
    return d;
}

/*
 * Serves a tenant's documents: PDFs, the channels a document can be sent on, the sending itself,
 * message templates and preview screens. Sending is only acted out, with replies worked out from
 * the channel names in the request. The templates live in one state object that the template
 * handlers share, so a saved template is what the next read returns. The other replies are put
 * together per request from fixed text, the company name and the tenant's sales and customers.
 * Each handler checks the sign-in before doing anything else.
 */
#include "test-server/DemoTenant.h"

#include "core/utils/ColorHex.h"
#include "test-server/DemoPdf.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <memory>
#include <utility>

namespace testserver {

namespace {

// The templates the tenant keeps, by kind.
struct DocumentsState {
    // These are starting values only: a PUT replaces the whole object. Placeholders such as
    // {customer_name} are handed out as written, not filled in by the template routes.
    json::Object invoiceTemplate{
        {"theme_color", "#10b981"},
        {"logo_placement", "left"},
        {"header_title", "Tax Invoice"},
        {"terms_conditions", "Goods once sold are exchanged within 7 days with the receipt."},
        {"footer_notes", "Thank you for shopping at Demo Mart!"},
        {"show_qr_code", true},
        {"show_tax_breakup", true},
        {"send_as_attachment", true},
        {"send_text_with_link", false},
        {"message_body_template", "Hi {customer_name}, here is your invoice {invoice_number} for {amount}."},
    };
    // Unlike the invoice template, this one has no show_tax_breakup member, so a reader has to
    // cope with its absence.
    json::Object quotationTemplate{
        {"theme_color", "#2563eb"},
        {"logo_placement", "center"},
        {"header_title", "Quotation"},
        {"terms_conditions", "Prices are valid for 15 days."},
        {"footer_notes", ""},
        {"show_qr_code", false},
        {"send_as_attachment", false},
        {"send_text_with_link", true},
        {"message_body_template", "Hi {customer_name}, your quotation {quotation_number}: {document_link}"},
    };
};

QString formatOf(const RecordedRequest& request)
{
    // A missing and an empty format both become "a4". Any other text is passed on unchecked.
    const QString format = request.queryValue(QStringLiteral("format"));
    return format.isEmpty() ? QStringLiteral("a4") : format;
}

// The demo's document ids that stand for a server without a PDF: "empty" answers with no bytes, "broken"
// fails.
std::optional<ServerReply> specialPdf(const QString& id)
{
    if (id == u"empty")
        return ServerReply::bytes(QByteArray(), "application/pdf");
    if (id == u"broken")
        return failure(QStringLiteral("The PDF service is unavailable."), 500);
    // No value tells the caller to build the ordinary PDF.
    return std::nullopt;
}

ServerReply pdfReply(const QString& format, const QStringList& lines)
{
    return ServerReply::bytes(DemoPdf::document(format, lines), "application/pdf");
}

// Only "channel" and "api_enabled" are present in every entry. Title, provider, mode and default
// come and go: sms and thermal_print have no title, and only whatsapp and custom_webhook state a
// default. A client reading this list needs a fallback for each of those.
json::Array channelsOfDocument()
{
    return json::Array{
        json::Object{{"channel", "whatsapp"}, {"title", "WhatsApp Business"}, {"api_enabled", true},
                     {"provider", "Meta Cloud API"}, {"default", true}},
        json::Object{{"channel", "email"}, {"title", "Email (SMTP)"}, {"api_enabled", true}, {"provider", "SMTP"}},
        json::Object{{"channel", "sms"}, {"api_enabled", false}, {"mode", "local_intent"}},
        json::Object{{"channel", "custom_webhook"}, {"title", "Accounting webhook"}, {"api_enabled", true},
                     {"provider", "Zapier"}, {"default", false}},
        json::Object{{"channel", "thermal_print"}, {"api_enabled", true}},
    };
}

// The customer a sale was made to, as the dispatch options name it: the customer record its "customer_id"
// names, else the name, phone and e-mail the sale itself carries. None for a walk-in sale.
json::Value customerOfSale(const json::Object& sale, const json::Array& customers)
{
    // The id decides when there is one; the name is compared only for a sale without an id. A sale
    // whose id matches no record is therefore not matched by name, and is described by its own
    // fields alone.
    const QString id = json::readString(sale, "customer_id");
    const QString name = json::readString(sale, "customer_name");
    const json::Object* record = nullptr;
    for (const json::Value& v : customers) {
        const json::Object* c = v.if_object();
        if (!c)
            continue;
        const json::Value* cid = c->if_contains("id");
        if ((!id.isEmpty() && cid && json::textForm(*cid) == id)
            || (id.isEmpty() && !name.isEmpty() && json::readString(*c, "name") == name)) {
            // Points into the customers array, so it is good only while that array is left
            // unchanged, which holds for the rest of this call.
            record = c;
            break;
        }
    }
    // This also covers a sale with an id that matches no record and no name of its own: there is
    // nothing to show, so the result is a JSON null.
    if (!record && name.isEmpty())
        return nullptr;
    // Chooses field by field, with the sale's own value ahead of the record's. A sale that carries
    // a phone but no e-mail gets its own phone and the record's e-mail.
    auto pick = [&](const char* saleKey, const char* customerKey) {
        const QString own = json::readString(sale, saleKey);
        if (!own.isEmpty())
            return own;
        return record ? json::readString(*record, customerKey) : QString();
    };
    json::Object customer{{"name", json::str(pick("customer_name", "name"))}};
    // Both members are always written, with null standing for an unknown value, so a client can
    // tell "no phone" from a phone that is an empty string.
    for (const auto& [saleKey, key] : {std::pair{"customer_phone", "phone"}, std::pair{"customer_email", "email"}}) {
        const QString value = pick(saleKey, key);
        customer[key] = value.isEmpty() ? json::Value(nullptr) : json::Value(json::str(value));
    }
    return customer;
}

} // namespace

void DemoTenant::installDocumentsRoutes(MerkaTestServer& server)
{
    // Held by shared pointer because the handlers outlive this function; the copies they capture
    // keep the templates alive. Each call to this function starts again from the default
    // templates.
    auto state = std::make_shared<DocumentsState>();
    // Read once, when the routes are installed. A later change of the company name does not reach
    // the PDFs or the preview until they are installed again.
    const QString company = json::readString(company_, "name");

    // A document's PDF in the asked format: its heading and the id, then the document's own lines.
    auto documentPdf = [this, company](QString heading, QStringList body) {
        // The handler copies the heading and body because the parameters are gone by the time a
        // request arrives. One factory thus serves three routes that differ only in their text.
        return [this, company, heading, body](RecordedRequest& request) {
            if (!isSignedIn(request))
                return unauthenticated();
            const QString id = request.params.value(QStringLiteral("id"));
            // Checked before the format is read, so the special ids answer the same way for every
            // format and for all three kinds of document.
            if (auto special = specialPdf(id))
                return *special;
            const QString format = formatOf(request);
            // For invoice 7 with no format given, the lines are the company name, "INVOICE
            // #INV-7", "Format: a4" and then the fixed body. The body is the same for every id.
            return pdfReply(format, QStringList{company, heading + id, QStringLiteral("Format: ") + format} + body);
        };
    };
    server.posRoute("GET", QStringLiteral("/sales/{id}/pdf"),
                    documentPdf(QStringLiteral("INVOICE #INV-"),
                                {QStringLiteral("1x Espresso Beans 1kg   $18.50"), QStringLiteral("2x Croissant   $3.80"),
                                 QStringLiteral("TOTAL   $22.30"), QStringLiteral("Thank you!")}));
    server.posRoute("GET", QStringLiteral("/quotations/{id}/pdf"),
                    documentPdf(QStringLiteral("QUOTATION #QT-"), {QStringLiteral("Valid for 15 days")}));
    server.route("GET", QStringLiteral("/api/tenant/repair/tickets/{id}/intake-sheet"),
                 documentPdf(QStringLiteral("REPAIR INTAKE #"), {QStringLiteral("Device: iPhone 12 - cracked screen")}));

    // Channel lists in the answer forms servers use: entries in a list, a components tree, members of an
    // object.
    server.route("GET", QStringLiteral("/api/v1/documents/{type}/{id}/dispatch-options"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // Each sale's own customer; a walk-in sale, or a document the demo does not keep, names none.
        json::Value customer(nullptr);
        const QString type = request.params.value(QStringLiteral("type"));
        // Both words lead to the same search through the sales. Any other type skips it and keeps
        // the null customer.
        if (type == u"invoice" || type == u"sale") {
            const QString id = request.params.value(QStringLiteral("id"));
            // Synced sales are searched before the demo ones, so a customer found there wins when
            // an id occurs in both. The cast gives both entries the same pointer type, which the
            // braced list needs.
            for (const json::Array* sales : {&syncedSales(), static_cast<const json::Array*>(&demoSales())}) {
                for (const json::Value& v : *sales) {
                    const json::Object* sale = v.if_object();
                    const json::Value* sid = sale ? sale->if_contains("id") : nullptr;
                    if (sid && json::textForm(*sid) == id) {
                        customer = customerOfSale(*sale, customers_);
                        break;
                    }
                }
                // The break above leaves only the inner loop. This one skips the second list once
                // a customer is known; a match that named nobody leaves the value null, and the
                // search goes on.
                if (!customer.is_null())
                    break;
            }
        }
        return ServerReply::json(json::Object{
            {"success", true},
            {"customer", std::move(customer)},
            {"channels", channelsOfDocument()},
        });
    });
    server.route("GET", QStringLiteral("/api/v1/tenant/dispatch/channels"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // The channel is named in two ways here: the switches carry it in an "id" that starts with
        // "channel_", while the checkbox uses "channel" together with a numeric "channel_id".
        json::Array children{
            json::Object{{"id", "channel_whatsapp"}, {"type", "switch"}, {"label", "WhatsApp Business"},
                         {"api_enabled", true}},
            json::Object{{"id", "channel_email"}, {"type", "switch"}, {"label", "Email (SMTP)"}, {"api_enabled", true}},
            json::Object{{"type", "checkbox"}, {"channel", "custom"}, {"channel_id", 7}, {"title", "Slack #sales"},
                         {"api_enabled", true}},
        };
        return ServerReply::json(json::Object{
            {"success", true},
            {"schema", json::Object{{"components", json::Array{json::Object{{"type", "column"},
                                                                            {"children", std::move(children)}}}}}},
        });
    });
    server.route("GET", QStringLiteral("/api/v1/documents/channels"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // Here the member name, "email", is the channel itself, and the answer has no "success"
        // member, so a client cannot rely on one to recognise a good reply.
        return ServerReply::json(json::Object{
            {"enabled_channels", json::Object{{"email", json::Object{{"api_enabled", true}, {"provider", "SMTP"}}}}},
        });
    });

    // Makes the handler for both sending routes. They share the sign-in and the empty-list check;
    // the flag decides whether the reply goes into single channels.
    auto dispatch = [this](bool batch) {
        return [this, batch](RecordedRequest& request) {
            if (!isSignedIn(request))
                return unauthenticated();
            const json::Object body = bodyOf(request);
            const std::vector<QString> channels = json::readStringList(body, "channels");
            if (channels.empty())
                return failure(QStringLiteral("Select at least one channel."), 422);
            // A single dispatch reports "sent" for any non-empty list, so the partial outcome
            // below can be reached only through the batch route.
            if (!batch)
                return ServerReply::json(json::Object{{"success", true}, {"status", "sent"}});
            // The demo has no webhook address set up: a batch naming the webhook goes out only partly.
            json::Object failed;
            for (const QString& channel : channels)
                if (channel == u"webhook")
                    failed["webhook"] = "No webhook URL is configured.";
            if (failed.empty())
                return ServerReply::json(json::Object{
                    {"success", true},
                    {"message", json::str(QStringLiteral("Document sent on %1 channel(s).").arg(channels.size()))}});
            // A partial send still reports success as true; the status and the "failed" member
            // tell it apart. For email, sms and webhook the message is "Sent on 2 of 3 channels."
            return ServerReply::json(json::Object{
                {"success", true},
                {"status", "partial"},
                {"message", json::str(QStringLiteral("Sent on %1 of %2 channels.")
                                          .arg(channels.size() - failed.size())
                                          .arg(channels.size()))},
                {"failed", std::move(failed)}});
        };
    };
    server.route("POST", QStringLiteral("/api/v1/documents/dispatch"), dispatch(false));
    server.route("POST", QStringLiteral("/api/v1/tenant/dispatch/batch-send"), dispatch(true));

    // Returns a pointer into the shared state, so writing through it changes what later requests
    // see. The captured state keeps the pointer valid. An unknown kind gives null, which both
    // callers must test; they answer it with a 403.
    auto templateOf = [state](const QString& kind) -> json::Object* {
        if (kind == u"invoice")
            return &state->invoiceTemplate;
        if (kind == u"quotation")
            return &state->quotationTemplate;
        return nullptr;
    };
    server.route("GET", QStringLiteral("/api/v1/tenant/templates/{kind}"), [this, templateOf](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object* found = templateOf(request.params.value(QStringLiteral("kind")));
        if (!found)
            return failure(QStringLiteral("You do not have permission to manage this template."), 403);
        return ServerReply::json(json::Object{{"success", true}, {"template", *found}});
    });
    server.route("PUT", QStringLiteral("/api/v1/tenant/templates/{kind}"), [this, templateOf](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Object* found = templateOf(request.params.value(QStringLiteral("kind")));
        if (!found)
            return failure(QStringLiteral("You do not have permission to manage this template."), 403);
        // The body replaces the template as a whole and is not merged into it: a PUT with only a
        // theme_color leaves a template with that single member. The colour is checked before the
        // assignment, so a refused request keeps the old template.
        const json::Object body = bodyOf(request);
        if (!isHashRgbHex(json::readString(body, "theme_color")))
            return failure(QStringLiteral("The theme color must be a six digit hex color."), 422);
        *found = body;
        return ServerReply::json(json::Object{{"success", true}, {"template", body}});
    });

    server.route("GET", QStringLiteral("/api/v1/tenant/documents/{type}/{id}/preview-modal"),
                 [this, company](RecordedRequest& request) {
                     if (!isSignedIn(request))
                         return unauthenticated();
                     const QString id = request.params.value(QStringLiteral("id"));
                     // Kitchen tickets have their own builder. Every other type gets the repair
                     // ticket screen below, with only the id varying.
                     if (request.params.value(QStringLiteral("type")) == u"kot")
                         return kitchenTicketPreview(id);
                     // The button opens the intake-sheet route registered above, so the two paths
                     // have to change together. Ticket 7 links to
                     // /api/tenant/repair/tickets/7/intake-sheet, with no format, which makes that
                     // PDF "a4".
                     json::Array components{
                         json::Object{{"type", "text"}, {"value", json::str(company)}, {"style", "headline"}},
                         json::Object{{"type", "text"},
                                      {"value", json::str(QStringLiteral("Repair ticket #") + id)}},
                         json::Object{{"type", "text"}, {"value", "Device: iPhone 12 - cracked screen"}},
                         json::Object{{"type", "button"},
                                      {"label", "Print intake sheet"},
                                      {"action", json::Object{{"type", "open_url"},
                                                              {"url", json::str(QStringLiteral(
                                                                          "/api/tenant/repair/tickets/") +
                                                                                  id + QStringLiteral("/intake-sheet"))}}}},
                     };
                     return ServerReply::json(json::Object{
                         {"schema_version", 1},
                         {"title", json::str(QStringLiteral("Ticket #") + id)},
                         {"layout", "scroll_view"},
                         {"components", std::move(components)},
                     });
                 });
}

} // namespace testserver

/*
 * Answers the two notification requests of the demo's home page with fixed data: an unread count
 * and a feed sheet made of text components. Both handlers ask isSignedIn() first and give
 * unauthenticated() otherwise; the tenant's records are neither read nor changed.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

namespace testserver {

namespace {

json::Object feedSheet()
{
    // An alert is a pair of lines, a title_medium followed by its body_medium, so one is added or
    // taken out as two entries.
    auto line = [](const char* text, const char* style) {
        return json::Object{{"type", "text"}, {"text", text}, {"style", style}};
    };
    return json::Object{
        {"title", "System Alerts & Reminders"},
        {"components",
         json::Array{
             line("3 products are low on stock", "title_medium"),
             line("Organic Milk 1L, Sourdough Loaf and Free-range Eggs are below their reorder level.", "body_medium"),
             line("Receivables due this week", "title_medium"),
             line("$1,250.50 is outstanding across 4 customers.", "body_medium"),
             line("Cash register left open", "title_medium"),
             line("The Main Street register has been open since yesterday 08:02.", "body_medium"),
             line("New staff invitation accepted", "title_medium"),
             line("Leo Chen joined as a cashier.", "body_medium"),
         }},
    };
}

} // namespace

void DemoTenant::installHomeRoutes(MerkaTestServer& server)
{
    server.route("GET", QStringLiteral("/api/v1/tenant/notifications/unread-count"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // The 4 stands for the four title lines of feedSheet(). It is not counted from them, so
        // both have to change together.
        return ServerReply::json(json::Object{{"success", true}, {"unread_count", 4}});
    });
    server.route("GET", QStringLiteral("/api/v1/tenant/notifications/feed"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return ServerReply::json(feedSheet());
    });
}

} // namespace testserver

/*
 * Answers a GET request with a sheet description built entirely from the request's own query
 * string. The status and page values drive the title, the text line and the selected tab, and the
 * raw query goes back into the address that refreshes the sheet. No orders are looked up, and the
 * handler itself stores nothing between requests.
 */
#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

#include <QUrlQuery>

namespace testserver {

void DemoTenant::installComponentRoutes(MerkaTestServer& server)
{
    // A sheet of orders filtered by "status": its segmented tabs point back here with the same query, so
    // a tab changes one parameter and the sheet comes back with the new selection; "query" repeats every
    // parameter received, in order.
    server.route("GET", QStringLiteral("/api/tenant/sdui/echo-sheet"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return ServerReply::json(json::Object{{"success", false}, {"message", "Unauthenticated."}}, 401);
        const QUrlQuery query(QString::fromUtf8(request.rawQuery));
        json::Object echoed;
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            echoed[json::toJsonString(key)] = json::str(value);
        const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        const QString page = query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded);
        // The raw, still encoded query is reused here, so a value such as a%26b is not split into
        // two parameters when the client sends it back.
        const QString self = QStringLiteral("/api/tenant/sdui/echo-sheet?") + QString::fromUtf8(request.rawQuery);
        json::Array options;
        for (const char* value : {"open", "closed", "refunded"}) {
            QString label = QString::fromLatin1(value);
            label[0] = label[0].toUpper();
            options.push_back(json::Object{{"value", value}, {"label", json::str(label)}});
        }
        // The two-argument arg() fills both places in one pass, so a status that itself contains
        // "%2" stays as text. With neither parameter given, the line reads "Showing all orders,
        // page 1" and no tab value is active.
        json::Array components{
            json::Object{{"type", "segmented_tabs"},
                         {"param_name", "status"},
                         {"active_value", json::str(status)},
                         {"action", json::Object{{"type", "refresh_sheet"}, {"endpoint", json::str(self)}}},
                         {"options", options}},
            json::Object{{"type", "text"},
                         {"text", json::str(QStringLiteral("Showing %1 orders, page %2").arg(status.isEmpty() ? QStringLiteral("all") : status,
                                                                                           page.isEmpty() ? QStringLiteral("1") : page))}},
        };
        return ServerReply::json(json::Object{{"title", json::str(QStringLiteral("Orders: ") + (status.isEmpty() ? QStringLiteral("all") : status))},
                                              {"query", echoed},
                                              {"components", components}});
    });
}

} // namespace testserver

#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

namespace testserver {

namespace {

ServerReply unauthenticated()
{
    return ServerReply::json(json::Object{{"success", false}, {"message", "Unauthenticated."}}, 401);
}

// Fixed figures per range code, so that a change of range shows at once on the home body.
json::Object analyticsFor(const QString& range)
{
    struct Figures {
        const char* code;
        const char* label;
        double revenue;
        qint64 orders;
        double previous;
    };
    static const Figures table[] = {
        {"today", "Today", 1284.5, 37, 1102.0},       {"yesterday", "Yesterday", 1102.0, 31, 1310.25},
        {"last7", "Last 7 Days", 8450.75, 241, 7920.0}, {"last30", "Last 30 Days", 35210.4, 1012, 33100.0},
        {"month", "This Month", 18420.9, 534, 16980.3}, {"last_month", "Last Month", 34110.0, 988, 31050.0},
        {"year", "This Year", 401230.6, 11840, 352900.0}, {"all", "All Time", 1284400.0, 38212, 0.0},
        {"custom", "Custom Range", 5120.0, 144, 4890.0},
    };
    const Figures* f = &table[4];
    for (const Figures& candidate : table) {
        if (range == QLatin1String(candidate.code))
            f = &candidate;
    }
    json::Array trend;
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {
        trend.push_back(json::Object{{"date", json::str(QStringLiteral("2024-06-%1").arg(10 + i))},
                                     {"day", days[i]},
                                     {"revenue", f->revenue / 7.0 * (0.8 + 0.05 * i)}});
    }
    return json::Object{
        {"kpis",
         json::Object{{"today_revenue", 1284.5},
                      {"today_orders", 37},
                      {"range_revenue", f->revenue},
                      {"range_orders", f->orders},
                      {"prev_range_revenue", f->previous},
                      {"month_revenue", 18420.9},
                      {"month_orders", 534},
                      {"all_time_revenue", 1284400.0},
                      {"all_time_orders", 38212},
                      {"average_order_value", f->orders ? f->revenue / double(f->orders) : 0.0},
                      {"total_receivables", 1250.5},
                      {"low_stock_count", 3},
                      {"product_count", 248},
                      {"customer_count", 1312}}},
        {"range", json::Object{{"code", f->code}, {"label", f->label}}},
        {"payment_breakdown",
         json::Array{json::Object{{"method", "Cash"}, {"count", 210}, {"total", f->revenue * 0.42}},
                     json::Object{{"method", "Card"}, {"count", 280}, {"total", f->revenue * 0.51}},
                     json::Object{{"method", "Store Wallet"}, {"count", 44}, {"total", f->revenue * 0.07}}}},
        {"revenue_trend", trend},
        {"popular_tags", json::Array{"groceries", "bakery", "dairy"}},
        {"top_products",
         json::Array{json::Object{{"name", "Organic Milk 1L"}, {"units_sold", 182}, {"revenue", 544.18}},
                     json::Object{{"name", "Sourdough Loaf"}, {"units_sold", 96}, {"revenue", 431.04}}}},
    };
}

json::Object feedSheet()
{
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
        return ServerReply::json(json::Object{{"success", true}, {"unread_count", 4}});
    });
    server.route("GET", QStringLiteral("/api/v1/tenant/notifications/feed"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return ServerReply::json(feedSheet());
    });
    server.posRoute("GET", QStringLiteral("/analytics"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        return ServerReply::json(analyticsFor(request.queryValue(QStringLiteral("range"))));
    });
}

} // namespace testserver

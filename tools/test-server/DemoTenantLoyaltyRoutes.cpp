#include "test-server/DemoTenantLoyaltyRoutes.h"

#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

namespace testserver {

namespace {

ServerReply failure(const QString& message, int status)
{
    return ServerReply::json(json::Object{{"success", false}, {"message", json::str(message)}}, status);
}

struct Wallet {
    const char* name;
    const char* phone;
    double balance;
    qint64 points;
    const char* tier;
    const char* tierColor;
};

// The demo store's wallet holders.
const Wallet kWallets[] = {
    {"Ada Lovelace", "+15550111", 25.0, 120, "Gold", "#F59E0B"},
    {"Grace Hopper", "+15550112", 0.0, 30, "Member", "#64748B"},
    {"Alan Turing", "+15550113", 140.5, 860, "Platinum", "#8B5CF6"},
    {"Katherine Johnson", "+15550114", 62.0, 410, "Gold", "#F59E0B"},
    {"Edsger Dijkstra", "+15550115", 12.75, 95, "Silver", "#94A3B8"},
    {"Barbara Liskov", "+15550116", 88.0, 530, "Gold", "#F59E0B"},
    {"Donald Knuth", "+15550117", 305.2, 1720, "Platinum", "#8B5CF6"},
    {"Margaret Hamilton", "+15550118", 45.0, 260, "Silver", "#94A3B8"},
    {"Tim Berners-Lee", "+15550119", 7.5, 40, "Member", "#64748B"},
    {"Radia Perlman", "+15550120", 118.0, 690, "Gold", "#F59E0B"},
};

json::Array historyOf(int index)
{
    if (index % 3 != 0)
        return {};
    return json::Array{
        json::Object{{"is_credit", true}, {"type", "Top-up"}, {"method", "Cash"}, {"bonus", "+5 bonus"},
                     {"amount", "50.00"}, {"date", "2026-12-12"}},
        json::Object{{"is_credit", false}, {"type", "Purchase"}, {"method", "Wallet"}, {"amount", "24.50"},
                     {"date", "2026-12-14"}},
    };
}

bool matches(const Wallet& wallet, const QString& search)
{
    return search.isEmpty() || QString::fromUtf8(wallet.name).contains(search, Qt::CaseInsensitive)
        || QString::fromUtf8(wallet.phone).contains(search);
}

} // namespace

void installLoyaltyRoutes(DemoTenant& demo, MerkaTestServer& server)
{
    // Customer balances: totals, one top-up form, one card per wallet; "?search=" filters by name or phone.
    server.route("GET", QStringLiteral("/api/tenant/loyalty/views/wallets"), [&demo](RecordedRequest& request) {
        if (!demo.isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString search = request.queryValue(QStringLiteral("search")).trimmed();
        json::Array items;
        double total = 0.0;
        qint64 points = 0;
        qint64 active = 0;
        int index = 0;
        for (const Wallet& wallet : kWallets) {
            total += wallet.balance;
            points += wallet.points;
            if (wallet.balance > 0)
                ++active;
            if (matches(wallet, search)) {
                json::Object item{{"id", index + 1},
                                  {"title", wallet.name},
                                  {"subtitle", json::str(QStringLiteral("%1 · %2 pts").arg(QString::fromUtf8(wallet.phone))
                                                             .arg(wallet.points))},
                                  {"badge", json::str(QStringLiteral("$%1").arg(wallet.balance, 0, 'f', 2))},
                                  {"badge_color", wallet.balance > 0 ? "#10B981" : "#64748B"},
                                  {"phone", wallet.phone},
                                  {"wallet_balance", wallet.balance},
                                  {"loyalty_points", wallet.points},
                                  {"tier", wallet.tier},
                                  {"action_target", "/api/tenant/forms/form-expense"}};
                if (json::Array history = historyOf(index); !history.empty())
                    item["history"] = std::move(history);
                items.push_back(std::move(item));
            }
            ++index;
        }
        json::Object answer{
            {"title", "Customer Balances & Top-up"},
            {"search_endpoint", "/api/tenant/loyalty/views/wallets"},
            {"components", json::Array{json::Object{{"type", "search_bar"},
                                                    {"placeholder", "Search wallets by name or phone..."}}}},
            {"metrics", json::Object{{"total_wallet_balance", total},
                                     {"total_points_issued", static_cast<double>(points)},
                                     {"active_wallets_count", active}}},
            {"actions", json::Array{json::Object{{"id", "top_up"},
                                                 {"type", "modal_form"},
                                                 {"label", "Top Up a Wallet"},
                                                 {"icon", "account_balance_wallet"},
                                                 {"target", "/api/tenant/forms/form-expense"}},
                                    json::Object{{"type", "dialog"},
                                                 {"label", "Staff Clock In / Out"},
                                                 {"icon", "punch_clock"},
                                                 {"target", "pos_pin_dialog"}}}},
            {"items", std::move(items)},
            {"empty_state", json::Object{{"action_label", "Top Up a Wallet"}, {"action_key", "top_up"}}},
        };
        return ServerReply::json(answer);
    });

    // Membership tiers: a metrics row component and one card per tier, no search.
    server.route("GET", QStringLiteral("/api/tenant/loyalty/views/tiers"), [&demo](RecordedRequest& request) {
        if (!demo.isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Array metrics{
            json::Object{{"label", "Members"}, {"value", "10"}, {"icon", "groups"}, {"color", "#3B82F6"}},
            json::Object{{"label", "Platinum"}, {"value", "2"}, {"icon", "military_tech"}, {"color", "#8B5CF6"}},
            json::Object{{"label", "Points Issued"}, {"value", "4,755"}, {"icon", "stars"}, {"color", "#F59E0B"}},
        };
        const json::Array items{
            json::Object{{"title", "Platinum"}, {"subtitle", "From 1,500 points · 10% off every sale"},
                         {"badge", "2 members"}, {"badge_color", "#8B5CF6"}, {"avatar_text", "P"},
                         {"min_points", 1500}, {"discount_percent", 10}},
            json::Object{{"title", "Gold"}, {"subtitle", "From 400 points · 5% off every sale"}, {"badge", "4 members"},
                         {"badge_color", "#F59E0B"}, {"avatar_text", "G"}, {"min_points", 400}, {"discount_percent", 5}},
            json::Object{{"title", "Silver"}, {"subtitle", "From 50 points · free gift wrapping"},
                         {"badge", "2 members"}, {"badge_color", "#94A3B8"}, {"avatar_text", "S"}, {"min_points", 50}},
        };
        return ServerReply::json(json::Object{
            {"title", "VIP Membership Tiers"},
            {"components", json::Array{json::Object{{"type", "metrics_row"}, {"metrics", metrics}}}},
            {"actions", json::Array{json::Object{{"type", "modal_form"},
                                                 {"label", "Add a Tier"},
                                                 {"icon", "add_circle"},
                                                 {"target", "/api/tenant/forms/form-expense"}}}},
            {"items", items},
        });
    });
}

} // namespace testserver

/*
 * Plays the loyalty side of the demo store: wallet and tier pages, one-time codes that confirm a
 * customer, and coupons. The pages and coupons come from constant tables, while codes are kept in
 * loyaltyCodes_ from request-otp until verify-otp uses them up or a newer code replaces them.
 * Codes therefore have to be requested before they can be verified, with the same customer and
 * purpose. The Coupons page and the coupon check read one table, kCoupons.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace testserver {

namespace {

// The key for storing and finding a code, so a customer can have one open code per purpose. The
// line break keeps the two parts from running into each other.
QString codeKey(const QString& customerId, const QString& purpose) { return customerId + u'\n' + purpose; }

// The demo's coupons: the Coupons page lists these and the coupon check takes these, so that what the page
// offers the till accepts. Their answers differ on purpose: SAVE10 takes 10.00 off, TENPCT 10 % of the
// subtotal (both answer "valid" and name their code); WELCOME5 answers only "success" and 5.00 without
// naming its code, and on the shop page only for a signed-in customer; FREESHIP is valid but says no amount
// (a delivery coupon).
struct DemoCoupon {
    // With "nothing" the answer has no discount_amount at all, which differs from an amount of 0.
    enum class Takes { amount, percent, nothing };
    // Has to be in capitals, as the check turns the typed code into capitals before it compares.
    const char* code;
    // Only shown on the Coupons page. It is not worked out from the value, so a changed discount
    // needs a changed text.
    const char* offer;
    Takes takes;
    // Money for an amount, percentage points for a percent: 10.0 means $10.00 for SAVE10 and 10 %
    // for TENPCT.
    double value;
    // Takes effect only when the check names a store; at the counter the coupon passes without a
    // customer's sign-in.
    bool shopCustomersOnly;
    bool namesNoCode;
};
constexpr DemoCoupon kCoupons[] = {
    {"SAVE10", "$10.00 off any order", DemoCoupon::Takes::amount, 10.0, false, false},
    {"TENPCT", "10% off any order", DemoCoupon::Takes::percent, 10.0, false, false},
    {"WELCOME5", "$5.00 off; on the shop page for signed-in customers", DemoCoupon::Takes::amount, 5.0, true, true},
    {"FREESHIP", "free delivery", DemoCoupon::Takes::nothing, 0.0, false, false},
};

// "+15550111" -> "+1555****11": enough for the customer to recognise, not enough to read it off the screen.
QString maskedPhone(const QString& phone)
{
    // At six characters or fewer the first five and the last two would overlap and repeat digits,
    // so the number is returned as it is.
    if (phone.size() <= 6)
        return phone;
    // The number of stars is fixed, so the result does not tell how long the number is.
    return phone.left(5) + QStringLiteral("****") + phone.right(2);
}

QString maskedEmail(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0)
        return {};
    return email.left(1) + QStringLiteral("***") + email.mid(at);
}

// One row of the wallets page. The position in kWallets matters as well: it gives the card's id
// and decides whether the card has a history.
struct Wallet {
    const char* name;
    const char* phone;
    double balance;
    qint64 points;
    // Sent as written here and not worked out from the points.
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

// Every third wallet gets the same two entries: indexes 0, 3, 6 and 9, which are the cards with
// ids 1, 4, 7 and 10. The others get an empty array, so the page has cards of both sorts.
json::Array historyOf(int index)
{
    if (index % 3 != 0)
        return {};
    // Only the top-up has a "bonus"; the purchase leaves the key out.
    return json::Array{
        json::Object{{"is_credit", true}, {"type", "Top-up"}, {"method", "Cash"}, {"bonus", "+5 bonus"},
                     {"amount", "50.00"}, {"date", "2026-12-12"}},
        json::Object{{"is_credit", false}, {"type", "Purchase"}, {"method", "Wallet"}, {"amount", "24.50"},
                     {"date", "2026-12-14"}},
    };
}

// An empty search matches every wallet. Names are compared without regard to case, and any part of
// the phone will do: "0112" finds Grace Hopper.
bool matches(const Wallet& wallet, const QString& search)
{
    return search.isEmpty() || QString::fromUtf8(wallet.name).contains(search, Qt::CaseInsensitive)
        || QString::fromUtf8(wallet.phone).contains(search);
}

// The loyalty lists: customer wallets (metrics, search bar, actions, cards with recent top-ups; "?search=" on
// name or phone) and membership tiers (a metrics row component).
void installLoyaltyViews(DemoTenant& demo, MerkaTestServer& server)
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
            // Totals are added up before the filter, so the metrics describe the whole store
            // whatever is searched: 803.95 in balances, 4755 points and 9 active wallets, as one
            // balance is 0.
            total += wallet.balance;
            points += wallet.points;
            if (wallet.balance > 0)
                ++active;
            if (matches(wallet, search)) {
                // The id comes from the position in the full table, not among the matches, so a
                // search for "Turing" still gives id 3.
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
                // The key is left out when there is no history, so the client never gets an empty
                // list here.
                if (json::Array history = historyOf(index); !history.empty())
                    item["history"] = std::move(history);
                items.push_back(std::move(item));
            }
            // Counts skipped wallets too; inside the condition it would give different ids and
            // histories for each search.
            ++index;
        }
        // The action_key of the empty state refers to the action with the id "top_up", so the two
        // have to be renamed together.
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
        // Written by hand to agree with kWallets: 10 rows, 2 of them Platinum, and points that add
        // up to 4,755. A change to that table has to be repeated here.
        const json::Array metrics{
            json::Object{{"label", "Members"}, {"value", "10"}, {"icon", "groups"}, {"color", "#3B82F6"}},
            json::Object{{"label", "Platinum"}, {"value", "2"}, {"icon", "military_tech"}, {"color", "#8B5CF6"}},
            json::Object{{"label", "Points Issued"}, {"value", "4,755"}, {"icon", "stars"}, {"color", "#F59E0B"}},
        };
        // The badges also follow kWallets by hand. They add up to 8 of the 10 members, because the
        // two on the "Member" tier have no card. Silver has no discount_percent, as it offers gift
        // wrapping instead.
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

} // namespace

// Reads the open code without using it up, so it can still be verified afterwards. Gives nothing
// when no code was issued for the pair or when it has already been spent.
std::optional<QString> DemoTenant::pendingLoyaltyCode(const QString& customerId, const QString& purpose) const
{
    const auto found = loyaltyCodes_.constFind(codeKey(customerId, purpose));
    if (found == loyaltyCodes_.constEnd())
        return std::nullopt;
    return *found;
}

void DemoTenant::installLoyaltyRoutes(MerkaTestServer& server)
{
    installLoyaltyViews(*this, server);
    // Static, so the handler can use it without a capture after this method has returned.
    static const QStringList purposes{QStringLiteral("points_redemption"), QStringLiteral("wallet_spend")};
    // Ids are compared as text and the first match wins. The pointer leads into customers_ and
    // holds only while that list is unchanged, so it is used within one request and not stored.
    auto customerOf = [this](const QString& id) -> const json::Object* {
        for (const json::Value& v : customers_) {
            const json::Object& c = v.get_object();
            if (json::readString(c, "id") == id)
                return &c;
        }
        return nullptr;
    };

    // A new code replaces the customer's previous unused one for the purpose. The demo "sends" it by
    // printing it, so whoever runs the demo client can type it.
    server.posRoute("POST", QStringLiteral("/loyalty/auth/request-otp"), [this, customerOf](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyOf(request);
        const QString customerId = json::readString(body, "customer_id");
        const QString purpose = json::readString(body, "purpose");
        // Purpose and customer are both checked before a code is made, so a refused request leaves
        // an earlier code in force.
        if (!purposes.contains(purpose))
            return failure(QStringLiteral("The purpose must be points_redemption or wallet_spend."), 422);
        const json::Object* customer = customerOf(customerId);
        if (!customer)
            return failure(QStringLiteral("Customer not found."), 404);
        // Draws from 0 to 999999 and pads to six digits: 42 becomes "000042". The code stays a
        // text, so its leading zeros count when it is compared.
        const QString code =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
        // Inserting under an existing key overwrites the value, which is how the older code stops
        // working.
        loyaltyCodes_.insert(codeKey(customerId, purpose), code);
        qInfo().noquote() << "demo loyalty code for customer" << customerId << "(" << purpose << "):" << code;
        json::Object answer{{"success", true}, {"message", "Verification code sent."}};
        const QString phone = json::readString(*customer, "phone");
        const QString email = json::readString(*customer, "email");
        json::Array channels;
        // A phone adds two channels and goes before the email, so WhatsApp becomes the preferred
        // channel whenever there is a phone.
        if (!phone.isEmpty()) {
            answer["phone_tip"] = json::str(maskedPhone(phone));
            channels.emplace_back("whatsapp");
            channels.emplace_back("sms");
        }
        if (!email.isEmpty()) {
            answer["email_tip"] = json::str(maskedEmail(email));
            channels.emplace_back("email");
        }
        // Has to come before the move in the next statement, which takes the contents of channels.
        // The test for empty guards front(); a customer with neither phone nor email gets "sms",
        // an empty list and no tips.
        answer["channel"] = channels.empty() ? json::Value("sms") : channels.front();
        answer["channels"] = std::move(channels);
        return ServerReply::json(answer);
    });

    // Only the code issued last for the customer and purpose passes, and only once.
    server.posRoute("POST", QStringLiteral("/loyalty/auth/verify-otp"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyOf(request);
        // The purpose is not checked on its own here: an unknown one makes a key under which no
        // code was stored and ends in the 422 below.
        const QString key = codeKey(json::readString(body, "customer_id"), json::readString(body, "purpose"));
        const QString otp = json::readString(body, "otp").trimmed();
        const auto found = loyaltyCodes_.find(key);
        // The test against end() must come first, since the last one dereferences the iterator. A
        // wrong code is refused without erasing the stored one, so the customer can type it again.
        if (found == loyaltyCodes_.end() || otp.isEmpty() || *found != otp)
            return failure(QStringLiteral("The verification code is invalid or has expired."), 422);
        // Spends the code: the same request sent a second time gets the 422.
        loyaltyCodes_.erase(found);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Customer verified."}});
    });

    // The Coupons page of the menu, from the coupons the check takes.
    server.route("GET", QStringLiteral("/api/tenant/views/settings-coupons"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        json::Array components{
            json::Object{{"type", "text"}, {"text", "Active coupons"}, {"style", "title_large"}, {"bold", true}}};
        // Walks the table the check searches, so a coupon added there appears on the page without
        // a change here.
        for (const DemoCoupon& coupon : kCoupons)
            components.push_back(json::Object{{"type", "text"},
                                              {"text", json::str(QString::fromLatin1(coupon.code) + QStringLiteral(" · ")
                                                                 + QString::fromUtf8(coupon.offer))},
                                              {"style", "body_medium"}});
        return ServerReply::json(json::Object{
            {"title", "Coupons & Discounts"}, {"layout", "column"}, {"components", std::move(components)}});
    });

    // The coupon check, at the server root for the counter and under the API base for the storefront page.
    // Anything but the demo's coupons is not valid. A storefront check that names another store than the
    // demo's ("store_slug") is refused.
    auto couponCheck = [this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        // Blanks and case do not matter: " save10 " is looked up as "SAVE10".
        const QString code = json::readString(body, "code").trimmed().toUpper();
        const double subtotal = json::readDouble(body, "subtotal", 0.0);
        // Its presence also marks a check from the shop page; the counter's check is one that
        // names no store. The sign-in rule further down depends on that.
        const std::optional<QString> store = json::readOptString(body, "store_slug");
        if (store && *store != storefrontSlug())
            return ServerReply::json(json::Object{{"valid", false}, {"message", "This coupon is not valid in this store."}});
        const auto found = std::find_if(std::begin(kCoupons), std::end(kCoupons),
                                        [&code](const DemoCoupon& c) { return code == QLatin1String(c.code); });
        if (found == std::end(kCoupons))
            return ServerReply::json(json::Object{{"valid", false}, {"message", "This coupon code is not valid."}});
        const DemoCoupon& coupon = *found;
        // Only WELCOME5 has this flag. From the shop page it needs an auth_token that is present
        // and not null, otherwise the answer asks the customer to sign in.
        if (coupon.shopCustomersOnly && store) {
            const json::Value* token = body.if_contains("auth_token");
            if (!token || token->is_null())
                return ServerReply::json(
                    json::Object{{"valid", false}, {"message", json::str(QStringLiteral("Sign in to use ") + code + u'.')}});
        }
        // The key itself differs: WELCOME5 gives {"success": true, "discount_amount": 5} without
        // "valid" or "code", so a client has to understand both forms.
        json::Object answer{{coupon.namesNoCode ? "success" : "valid", true}};
        if (!coupon.namesNoCode)
            answer["code"] = coupon.code;
        // The percentage is rounded to whole cents. Subtotal times percent is already the discount
        // in cents: 19.99 at 10 % gives 199.9, rounded to 200, and divided by 100 that is 2.00.
        // FREESHIP takes neither branch and answers without an amount.
        if (coupon.takes == DemoCoupon::Takes::amount)
            answer["discount_amount"] = coupon.value;
        else if (coupon.takes == DemoCoupon::Takes::percent)
            answer["discount_amount"] = std::round(subtotal * coupon.value) / 100.0;
        return ServerReply::json(answer);
    };
    server.route("POST", QStringLiteral("/api/v1/storefront/coupons/validate"), couponCheck);
    server.posRoute("POST", QStringLiteral("/api/v1/storefront/coupons/validate"), couponCheck);
}

} // namespace testserver

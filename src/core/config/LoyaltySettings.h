#pragma once
// The tenant's reward points and store wallet, as the cart and checkout apply them.

#include "core/json/Json.h"

struct LoyaltySettings {
    bool isPointsEnabled = true;
    double spendAmountPerPoint = 100.0;
    double pointsAwarded = 1.0;
    double redemptionValuePerPoint = 1.0;
    qint64 minPointsToRedeem = 10;
    qint64 maxRedemptionPercentage = 50;
    bool isWalletEnabled = true;

    // Strict about numbers: an amount or count that is not a JSON number (a number sent as text, say) makes
    // the whole record unreadable (json::TypeError), so a half-understood setting never reaches a bill.
    // The switches are on when absent, and otherwise on only for true, 1 or "1".
    static LoyaltySettings fromJson(const json::Value& value);
    // All seven keys, always.
    json::Object toJson() const;

    bool operator==(const LoyaltySettings&) const = default;
};

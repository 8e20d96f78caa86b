/*
 * Turns a JSON value into the loyalty settings and back into an object with the same seven keys.
 * Reading starts from a default-constructed record and replaces its fields one by one, the two
 * switches through a lenient reader and the amounts through strict ones.
 */
#include "core/config/LoyaltySettings.h"

namespace {

// A JSON null counts as absent and so means on. Everything not listed here means off: 2, the text
// "true" and the floating-point number 1.0 all give false.
bool switchOn(const json::Object& m, std::string_view key)
{
    const json::Value* v = m.if_contains(key);
    if (!v || v->is_null())
        return true;
    if (v->is_bool())
        return v->get_bool();
    if (v->is_int64())
        return v->get_int64() == 1;
    if (v->is_uint64())
        return v->get_uint64() == 1;
    if (v->is_string())
        return v->get_string() == "1";
    return false;
}

} // namespace

LoyaltySettings LoyaltySettings::fromJson(const json::Value& value)
{
    static const json::Object empty;
    // A value that is not an object is read as an empty one, so both switches come out on. The
    // empty object is static because m only refers to it.
    const json::Object& m = value.is_object() ? value.get_object() : empty;
    LoyaltySettings s;
    s.isPointsEnabled = switchOn(m, "is_points_enabled");
    s.spendAmountPerPoint = json::strictDouble(m, "spend_amount_per_point", s.spendAmountPerPoint);
    s.pointsAwarded = json::strictDouble(m, "points_awarded", s.pointsAwarded);
    s.redemptionValuePerPoint = json::strictDouble(m, "redemption_value_per_point", s.redemptionValuePerPoint);
    s.minPointsToRedeem = json::strictWhole(m, "min_points_to_redeem", s.minPointsToRedeem);
    s.maxRedemptionPercentage = json::strictWhole(m, "max_redemption_percentage", s.maxRedemptionPercentage);
    s.isWalletEnabled = switchOn(m, "is_wallet_enabled");
    return s;
}

json::Object LoyaltySettings::toJson() const
{
    return json::Object{
        {"is_points_enabled", isPointsEnabled},
        {"spend_amount_per_point", spendAmountPerPoint},
        {"points_awarded", pointsAwarded},
        {"redemption_value_per_point", redemptionValuePerPoint},
        {"min_points_to_redeem", minPointsToRedeem},
        {"max_redemption_percentage", maxRedemptionPercentage},
        {"is_wallet_enabled", isWalletEnabled},
    };
}

/*
 * Converts a customer from and to JSON with strict field types. Most fields map one to one;
 * loyalty points and the tier can arrive in two forms each, and reading settles on one value for
 * both.
 */
#include "core/models/CustomerModel.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

CustomerModel CustomerModel::fromJson(const boost::json::value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "CustomerModel");
    CustomerModel c;
    c.id = ModelFields::idText(o);
    c.name = json::strictString(o, "name");
    c.phone = json::strictString(o, "phone");
    c.email = json::strictString(o, "email");
    c.document = json::strictString(o, "document");
    c.address = json::strictString(o, "address");
    c.city = json::strictString(o, "city");
    c.state = json::strictString(o, "state");
    c.balanceDue = json::strictDouble(o, "balance_due");

    // The server moved from "loyalty_points" to "points_balance"; the newer key wins when both are sent.
    std::optional<qint64> points = json::strictOptWhole(o, "points_balance");
    // The test is for absence, not for zero: a "points_balance" of 0 beside "loyalty_points" of
    // 120 gives 0.
    if (!points)
        points = json::strictOptWhole(o, "loyalty_points");
    c.loyaltyPoints = points.value_or(0);
    // Both members hold the same figure after reading, and toJson writes each under its own key.
    c.pointsBalance = c.loyaltyPoints;

    c.walletBalance = json::strictDouble(o, "wallet_balance");

    const json::Object* tier = json::asObject(o.if_contains("tier"));
    std::optional<QString> tierName = json::strictOptString(o, "tier_name");
    // The flat "tier_name" wins over the name inside the "tier" object; with neither, the customer
    // is "Standard".
    if (!tierName && tier)
        tierName = json::strictOptString(*tier, "name");
    c.tierName = tierName.value_or(QStringLiteral("Standard"));
    // The multiplier comes from the "tier" object alone; without one it is 1.0, which leaves
    // points unscaled.
    c.pointsMultiplier = tier ? json::strictDouble(*tier, "points_multiplier", 1.0) : 1.0;

    if (const json::Object* fields = json::asObject(o.if_contains("custom_fields")))
        c.customFields = *fields;
    return c;
}

boost::json::object CustomerModel::toJson() const
{
    json::Object o;
    o["id"] = json::str(id);
    o["name"] = json::str(name);
    o["phone"] = json::str(phone);
    o["email"] = json::str(email);
    o["document"] = json::str(document);
    o["address"] = json::str(address);
    o["city"] = json::str(city);
    o["state"] = json::str(state);
    o["balance_due"] = balanceDue;
    o["loyalty_points"] = loyaltyPoints;
    o["wallet_balance"] = walletBalance;
    o["points_balance"] = pointsBalance;
    o["tier_name"] = json::str(tierName);
    // Written even when empty, in the form it was read.
    o["custom_fields"] = customFields;
    return o;
}

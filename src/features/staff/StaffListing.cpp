/*
 * Reads the staff list answer into members and role choices, leaving either one empty when its key
 * is absent or null.
 */
#include "features/staff/StaffListing.h"

StaffRoles StaffListing::rolesFromJson(const json::Value* value)
{
    StaffRoles roles;
    if (!value || value->is_null())
        return roles;
    if (!value->is_object())
        throw json::TypeError("\"roles\" is not an object");
    // A vector of pairs keeps the order of the JSON object: {"manager": "Manager", "cashier":
    // "Cashier"} stays manager first.
    for (const auto& member : value->get_object()) {
        if (!member.value().is_string())
            throw json::TypeError("a role label is not a text");
        roles.emplace_back(json::toQString(member.key()), json::toQString(member.value().get_string()));
    }
    return roles;
}

StaffListing StaffListing::fromAnswer(const json::Object& answer)
{
    StaffListing listing;
    if (const json::Value* users = answer.if_contains("users"); users && !users->is_null()) {
        if (!users->is_array())
            throw json::TypeError("\"users\" is not a list");
        // One malformed member makes fromJson throw, which drops the whole listing rather than
        // just that row.
        for (const json::Value& user : users->get_array())
            listing.users.push_back(StaffUserModel::fromJson(user));
    }
    listing.roles = rolesFromJson(answer.if_contains("roles"));
    return listing;
}

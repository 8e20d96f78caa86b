#pragma once
#include "core/json/Json.h"
#include "features/staff/StaffUserModel.h"

#include <QString>

#include <utility>
#include <vector>

// Role key to role label, in the order of the server's object. It drives every role choice.
using StaffRoles = std::vector<std::pair<QString, QString>>;

// One answer of the staff list: the roles and the members, in the server's order.
struct StaffListing {
    StaffRoles roles;
    std::vector<StaffUserModel> users;

    // Reads the answer's top level as the client returns it (no "data" unwrapping). "users" must be a list
    // of members and "roles" an object of texts when present; anything else throws json::TypeError.
    static StaffListing fromAnswer(const json::Object& answer);
    static StaffRoles rolesFromJson(const json::Value* value);
};

#pragma once
// The signed-in user and the permission test every screen uses.

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct UserModel {
    QString id;
    QString name;
    QString email;
    QString role;
    QString companyId;
    // Permission key -> granted, in the order the server sent them (unique keys).
    std::vector<std::pair<QString, bool>> permissions;

    // Lenient: never fails. "permissions" as an object gives one entry per member, true only for a JSON
    // true; as an array it gives {"*": true} when it holds "*", else nothing.
    static UserModel fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // The stored value of one permission key; none when the map does not mention it.
    std::optional<bool> permission(const QString& key) const;

    // "<module>" or "<module>.<action>". An explicit false (on the key, its parent or its ".view" companion)
    // beats every grant, owner roles included; "loyalty.bypass_otp" is never granted.
    bool can(const QString& permission) const;

    bool operator==(const UserModel&) const = default;
};

#pragma once
// The bottom navigation bar the tenant bootstrap may describe: destinations and one raised centre action.

#include "core/json/Json.h"
#include "core/models/BottomNavItemConfig.h"
#include "core/models/CenterActionConfig.h"

#include <optional>
#include <vector>

struct BottomNavConfig {
    std::vector<BottomNavItemConfig> items;
    CenterActionConfig centerAction;
    std::optional<json::Object> config; // held and written back; no screen reads it

    // Lenient, except that an element of "items" that is not an object makes the record unreadable
    // (json::TypeError).
    static BottomNavConfig fromJson(const boost::json::value& value);
    // "items", "center_action", then "config" only when set.
    boost::json::object toJson() const;

    bool operator==(const BottomNavConfig&) const = default;
};

#pragma once
// The tenant's override of one menu entry: its section, parent, level, order and visibility.

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

struct NavItemConfig {
    QString key;                    // menu entry key
    std::optional<QString> section; // key of the section holding the entry
    std::optional<QString> parent;  // key of the parent entry
    int level = 0;                  // 0 main menu, 1 sub-menu, 2 sub-sub-menu
    std::optional<qint64> order;
    bool visible = true;
    std::vector<NavItemConfig> children;

    // Lenient, never fails: numbers and booleans may come as text, "items"/"children" as arrays or objects.
    static NavItemConfig fromJson(const boost::json::value& value);
    // "key", "section", "parent", "parent_id" (same as "parent"), "level", "order", "visible", "children".
    boost::json::object toJson() const;

    struct Changes {
        std::optional<QString> section;
        std::optional<int> level;
        std::optional<std::vector<NavItemConfig>> children;
        bool clearParent = false;
    };
    // Key, order and visibility are always kept; the parent only goes when clearParent is set.
    NavItemConfig copyWith(const Changes& changes) const;

    static int clampLevel(qint64 level);

    bool operator==(const NavItemConfig&) const = default;
};

#pragma once
// The tenant's changes to the server's menu: section order and titles, and per entry its section, parent,
// level, order and visibility. Kept flat; the nested tree is derived when written.

#include "core/json/Json.h"
#include "core/models/NavItemConfig.h"
#include "core/models/NavSectionOrder.h"

#include <vector>

struct NavConfig {
    std::vector<NavSectionOrder> sections;
    std::vector<NavItemConfig> items; // flat, in the order read

    // Lenient, never fails. Reads "items", or flattens "tree" when there are none; then moves "consignments"
    // to the main menu and the lead entries of "cashier_sales" to "lead_ops". Sections come from "sections",
    // else from the top entries of "tree".
    static NavConfig fromJson(const boost::json::value& value);
    // {"sections", "items" (without children), "tree" (only when not empty)}.
    boost::json::object toJson() const;

    // The menu as nested sections and entries. Empty when any item has no section. An entry whose parent is
    // missing, lies in another section, forms a cycle or is more than two levels up becomes a top entry.
    json::Array tree() const;

    // The items of a tree of sections whose entries nest through "children", each entry before its children.
    static std::vector<NavItemConfig> flattenTree(const json::Value* tree);

    bool operator==(const NavConfig&) const = default;
};

#pragma once

#include "core/json/Json.h"
#include "core/models/SduiNavItemSchema.h"

#include <QString>

#include <optional>
#include <vector>

// One navigation section of the tenant bootstrap.
struct SduiNavSectionSchema {
    QString key;
    QString title;
    std::optional<QString> customTitle;
    std::optional<QString> color;
    std::vector<SduiNavItemSchema> items;

    // Lenient: never fails on a wrong kind of value; bad entries are skipped and logged.
    static SduiNavSectionSchema fromJson(const boost::json::value& value);
    // The stored copy; it also carries "first_item", "sub_items" and the divider look the menu expects.
    boost::json::object toJson() const;

    std::optional<SduiNavItemSchema> firstItem() const;
    std::vector<SduiNavItemSchema> subItems() const;
    QString displayTitle() const;

    bool operator==(const SduiNavSectionSchema&) const = default;
};

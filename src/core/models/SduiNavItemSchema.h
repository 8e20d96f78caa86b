#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// One entry of a navigation section of the tenant bootstrap, with its nested entries.
struct SduiNavItemSchema {
    QString key;
    QString title;
    QString icon = QStringLiteral("widgets"); // icon name
    std::optional<boost::json::value> iconSource; // what the server gave: a name, a code point or an icon map
    std::optional<QString> component;
    std::optional<QString> permission;
    std::optional<QString> parent;
    std::optional<QString> parentId;
    QString type = QStringLiteral("link"); // "accordion" when it has children
    std::optional<QString> targetEndpoint;
    std::vector<SduiNavItemSchema> children;
    bool isExternal = false;
    std::optional<QString> url;
    std::optional<QString> badge;

    // Lenient: never fails on a wrong kind of value; a non-object reads as an empty entry.
    static SduiNavItemSchema fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    // Reads the entries of a section's "items" or an item's "children": objects only, an entry that fails
    // is skipped; each skip is logged with the owner's key. forSection picks the wording of the log lines.
    static std::vector<SduiNavItemSchema> listFromJson(const boost::json::value* list, const QString& ownerKey,
                                                       bool forSection);

    // Entries the point of sale relies on; they never nest, whatever the payload says.
    static bool isCoreKey(const QString& key);

    bool operator==(const SduiNavItemSchema&) const = default;
};

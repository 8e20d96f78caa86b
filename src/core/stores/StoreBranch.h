#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>

// One store (branch) of the company. Reading takes the text form of every field, so a store sent with
// numbers or booleans where text is expected still loads; only the id must be usable.
struct StoreBranch {
    // Declared so that the type is no aggregate: GCC 12 destroys aggregates passed by value into a
    // coroutine twice, and stores are passed that way to the store operations.
    StoreBranch() = default;

    int id = 0;
    QString name;
    QString fullName;
    QString shortName;
    QString code;
    QString address;
    QString phone;
    QString taxId;
    bool isPrimary = false;
    bool isActive = true;
    bool isCurrent = false;

    static const QString invalidIdMessage;

    // Throws std::runtime_error(invalidIdMessage) when "id" is missing or not a whole number.
    static StoreBranch fromJson(const json::Object& json);
    json::Object toJson() const;

    // Yes for true, 1, "1" and "true"; everything else is no.
    static bool asBool(const json::Value& value);
    // A number gives its integer part; anything else is read as text holding a decimal integer.
    static std::optional<qint64> asInt(const json::Value& value);

    bool operator==(const StoreBranch&) const = default;
};

#pragma once
// Small reading helpers shared by the records of this folder, on top of the JSON layer.

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <string_view>

class RecordJson {
public:
    // The text form of any value: strings as they are, integers in decimal, doubles as the JSON writer prints
    // them, booleans "true" or "false", objects and arrays as compact JSON text. Null gives none.
    static std::optional<QString> text(const json::Value& value);
    // The first of the keys whose value is present and not null, in its text form; none when there is none.
    static std::optional<QString> readText(const json::Object& object, const json::Keys& keys);
    static QString readText(const json::Object& object, const json::Keys& keys, const QString& fallback);

    // Lenient records read anything that is not an object as an empty one.
    static const json::Object& objectOrEmpty(const json::Value& value);
    // Strict records refuse anything that is not an object: json::TypeError naming the record.
    static const json::Object& requireObject(const json::Value& value, std::string_view record);
};

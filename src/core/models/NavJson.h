#pragma once
// The lenient readers of the tenant's navigation overrides. Menu data has been edited by several generations
// of server and client, so every shape is taken without failing.

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

class NavJson {
public:
    // An array gives its elements, an object its member values in order, anything else nothing.
    static std::vector<json::Value> list(const json::Value* value);
    // An object gives a copy, anything else an empty object.
    static json::Object object(const json::Value& value);
    // The non-empty objects among the elements of list(value).
    static std::vector<json::Object> objects(const json::Value* value);
    // A number truncated to an integer, or the value's text parsed as a decimal integer; none on failure.
    static std::optional<qint64> integer(const json::Value* value);
    // A boolean is itself; otherwise the trimmed, lower-cased text: "false" and "0" are false, everything
    // else (none included) is true.
    static bool boolean(const json::Value* value);
    // None stays none; otherwise the text form, with an empty text as none (no trimming).
    static std::optional<QString> optText(const json::Value* value);
    // The value under a key, or nullptr when missing or null.
    static const json::Value* get(const json::Object& object, std::string_view key);
};

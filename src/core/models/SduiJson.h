#pragma once
// The lenient reading shared by the bootstrap UI records: whatever arrives is taken, turned to text where
// text is expected, and a wrong kind gives the default instead of failing.

#include "core/json/Json.h"

#include <QString>

#include <optional>

class SduiJson {
public:
    // An object copied (its keys are texts already), or an empty object for anything else.
    static json::Object safeSduiMap(const json::Value& value);
    // The values of an object, a copy of an array, or an empty list for anything else.
    static json::Array safeSduiList(const json::Value& value);

    // The text form of the first of the keys that is present and not null.
    static std::optional<QString> text(const json::Object& object, const json::Keys& keys);
    // True only when the value under the key is the JSON true.
    static bool isTrue(const json::Object& object, std::string_view key);
    // Trimmed, lower-cased, every run of characters other than a-z, 0-9 and "_" replaced by one "_".
    static QString keyFromTitle(const QString& title);
    // The JSON kind of a value, named for log lines.
    static const char* kindName(const json::Value& value);
};

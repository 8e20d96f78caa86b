#pragma once
// Small building blocks shared by the record readers and writers, so that every record reads ids, optional
// texts and lists of objects the same way.

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class ModelFields {
public:
    // The text form of the value under the key; a missing key (or null) gives "null", as ids always have.
    static QString idText(const json::Object& object, std::string_view key = "id");
    // Ids of strict records: any value's text form; a missing key or null throws json::TypeError.
    static QString requiredIdText(const json::Object& object, std::string_view key = "id");
    // Same, but a missing key or null gives none.
    static std::optional<QString> optIdText(const json::Object& object, std::string_view key);

    // The JSON objects of an array, each copied; other elements are skipped and a value that is not an
    // array gives the empty list.
    static std::vector<json::Object> objectList(const json::Value* value);
    // Same, but a value that is neither an array nor null throws json::TypeError naming the key.
    static std::vector<json::Object> strictObjectList(const json::Object& object, std::string_view key);
    // The object under the key; missing or null gives an empty one, a value of another type throws
    // json::TypeError naming the key.
    static json::Object strictObject(const json::Object& object, std::string_view key);
    // The object under a required key; missing, null or of another type throws json::TypeError naming the key.
    static const json::Value& requiredObject(const json::Object& object, std::string_view key);

    // A strict date-time: missing or null gives none, a text that is not ISO 8601 gives none, a value of
    // another type throws json::TypeError.
    static std::optional<QDateTime> strictOptDateTime(const json::Object& object, std::string_view key);

    // Writers.
    static json::Value optText(const std::optional<QString>& text);   // null when none
    static json::Array array(const std::vector<json::Object>& objects);
};

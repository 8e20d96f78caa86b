/*
 * Shared readers and writers for record fields, which differ mainly in how they treat a missing
 * key, null or a wrong type: some give a fallback, others throw json::TypeError naming the key.
 * Lists and objects are returned as copies in default storage, so they outlive the parsed input,
 * whereas requiredObject returns a reference into it.
 */
#include "core/models/ModelFields.h"

#include "core/utils/IsoDateTime.h"

#include <string>

// Never throws for a missing id: the result is then the four-letter text "null", not an empty
// string, so callers can't detect it with isEmpty().
QString ModelFields::idText(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    return v ? json::textForm(*v) : QStringLiteral("null");
}

QString ModelFields::requiredIdText(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    if (!v || v->is_null())
        throw json::TypeError("JSON field \"" + std::string(key) + "\" is required");
    return json::textForm(*v);
}

std::optional<QString> ModelFields::optIdText(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

std::vector<json::Object> ModelFields::objectList(const json::Value* value)
{
    std::vector<json::Object> out;
    if (const json::Array* a = json::asArray(value)) {
        for (const json::Value& e : *a) {
            // In memory of the record's own: the value may live in a reader's arena that the next row reuses.
            if (const json::Object* o = e.if_object())
                out.emplace_back(*o, boost::json::storage_ptr());
        }
    }
    return out;
}

// Strict about the container only. Elements still go through objectList, so [{"a":1}, 5] gives one
// object and no error.
std::vector<json::Object> ModelFields::strictObjectList(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    if (!v || v->is_null())
        return {};
    if (!v->is_array())
        throw json::TypeError("JSON field \"" + std::string(key) + "\" must be an array");
    return objectList(v);
}

json::Object ModelFields::strictObject(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    if (!v || v->is_null())
        return {};
    if (!v->is_object())
        throw json::TypeError("JSON field \"" + std::string(key) + "\" must be an object");
    return json::Object(v->get_object(), boost::json::storage_ptr()); // not in the arena the row may live in
}

// The reference points into the object passed in, so it is valid only while that object lives and
// is unchanged.
const json::Value& ModelFields::requiredObject(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    if (!v || !v->is_object())
        throw json::TypeError("JSON field \"" + std::string(key) + "\" must be an object");
    return *v;
}

// Two kinds of bad input differ here: a number under the key throws, while a text that can't be
// parsed as a date gives none.
std::optional<QDateTime> ModelFields::strictOptDateTime(const json::Object& object, std::string_view key)
{
    const std::optional<QString> text = json::strictOptString(object, key);
    if (!text)
        return std::nullopt;
    return IsoDateTime::parse(*text);
}

json::Value ModelFields::optText(const std::optional<QString>& text)
{
    return text ? json::str(*text) : json::Value(nullptr);
}

json::Array ModelFields::array(const std::vector<json::Object>& objects)
{
    // Built in default storage, with each object copied, so the source list stays usable.
    json::Array out;
    out.reserve(objects.size());
    for (const json::Object& o : objects)
        out.emplace_back(o);
    return out;
}

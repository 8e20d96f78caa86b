/*
 * Gives the records their shared ways to take text and objects out of JSON. Both object readers
 * return references and copy nothing, so the result is usable only while the value passed in
 * lives.
 */
#include "core/models/RecordJson.h"

#include <string>

std::optional<QString> RecordJson::text(const json::Value& value)
{
    return json::anyTextOf(value);
}

std::optional<QString> RecordJson::readText(const json::Object& object, const json::Keys& keys)
{
    const json::Value* v = json::find(object, keys);
    return v ? text(*v) : std::nullopt;
}

QString RecordJson::readText(const json::Object& object, const json::Keys& keys, const QString& fallback)
{
    return readText(object, keys).value_or(fallback);
}

const json::Object& RecordJson::objectOrEmpty(const json::Value& value)
{
    // Static because it is returned by reference; a local object would be gone once the caller
    // reads it.
    static const json::Object empty;
    const json::Object* o = value.if_object();
    return o ? *o : empty;
}

const json::Object& RecordJson::requireObject(const json::Value& value, std::string_view record)
{
    const json::Object* o = value.if_object();
    if (!o)
        throw json::TypeError(std::string(record) + " must be a JSON object");
    return *o;
}

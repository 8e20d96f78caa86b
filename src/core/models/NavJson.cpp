/*
 * Reads loosely typed menu data without failing, giving an empty result or a default for shapes it
 * cannot use. list() and object() feed objects(), and the scalar readers fall back on the text
 * form from RecordJson. Lists and objects are copies, while get() returns a pointer to the value,
 * usable only as long as the caller's object is alive and unchanged.
 */
#include "core/models/NavJson.h"

#include "core/models/RecordJson.h"

#include <cmath>
#include <limits>

std::vector<json::Value> NavJson::list(const json::Value* value)
{
    std::vector<json::Value> out;
    if (!value)
        return out;
    if (const json::Array* a = value->if_array()) {
        out.assign(a->begin(), a->end());
    } else if (const json::Object* o = value->if_object()) {
        out.reserve(o->size());
        for (const auto& member : *o)
            out.push_back(member.value());
    }
    return out;
}

json::Object NavJson::object(const json::Value& value)
{
    if (const json::Object* o = value.if_object())
        return *o;
    return {};
}

std::vector<json::Object> NavJson::objects(const json::Value* value)
{
    std::vector<json::Object> out;
    for (const json::Value& element : list(value)) {
        // Empty objects are dropped along with the non-objects, since object() gives {} for both.
        json::Object o = object(element);
        if (!o.empty())
            out.push_back(std::move(o));
    }
    return out;
}

std::optional<qint64> NavJson::integer(const json::Value* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    if (value->is_uint64()) {
        const auto u = value->get_uint64();
        return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (value->is_double()) {
        // Truncates toward zero: 2.9 gives 2, -2.9 gives -2. Casting a double of 2^63 or more to
        // qint64 is undefined, hence the limits tested first.
        const double d = std::trunc(value->get_double());
        if (std::isnan(d))
            return std::nullopt;
        // Saturate instead of overflowing on absurd values.
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    const auto text = RecordJson::text(*value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // The text " 12 " gives 12, while "7.5" is no integer and gives none.
    const qint64 parsed = text->trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

bool NavJson::boolean(const json::Value* value)
{
    if (value && value->is_bool())
        return value->get_bool();
    const QString text = value ? RecordJson::text(*value).value_or(QString()).trimmed().toLower() : QString();
    // Only an explicit false counts: a missing value is an empty text and so true, and "no" is
    // true as well.
    return !(text == u"false" || text == u"0");
}

std::optional<QString> NavJson::optText(const json::Value* value)
{
    if (!value)
        return std::nullopt;
    auto text = RecordJson::text(*value);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

const json::Value* NavJson::get(const json::Object& object, std::string_view key)
{
    return json::find(object, key);
}

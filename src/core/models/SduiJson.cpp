/*
 * Shared helpers that read loosely typed JSON for the UI records. The two safe functions return
 * copies, so callers may keep the result after the source is gone. Lookups of text fall back
 * through several keys, while flags accept nothing but a real boolean.
 */
#include "core/models/SduiJson.h"

#include <QRegularExpression>

json::Object SduiJson::safeSduiMap(const json::Value& value)
{
    if (const json::Object* o = value.if_object())
        return *o;
    return {};
}

json::Array SduiJson::safeSduiList(const json::Value& value)
{
    if (const json::Array* a = value.if_array())
        return *a;
    json::Array out;
    if (const json::Object* o = value.if_object()) {
        // The keys are dropped: {"a": 1, "b": 2} becomes [1, 2].
        for (const auto& kv : *o)
            out.push_back(kv.value());
    }
    return out;
}

std::optional<QString> SduiJson::text(const json::Object& object, const json::Keys& keys)
{
    const json::Value* v = json::find(object, keys);
    if (!v)
        return std::nullopt;
    return json::textForm(*v);
}

bool SduiJson::isTrue(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    // The text "true" and the number 1 both count as false.
    return v && v->is_bool() && v->get_bool();
}

QString SduiJson::keyFromTitle(const QString& title)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9_]+"));
    // Trimming comes first so that outer spaces do not become underscores, and lowering comes
    // before the replacement because capitals would be replaced too: " Sales & Returns " gives
    // "sales_returns".
    return title.trimmed().toLower().replace(others, QStringLiteral("_"));
}

const char* SduiJson::kindName(const json::Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return "boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64: return "integer";
    case boost::json::kind::double_: return "double";
    case boost::json::kind::string: return "string";
    case boost::json::kind::array: return "array";
    case boost::json::kind::object: return "object";
    }
    return "unknown";
}

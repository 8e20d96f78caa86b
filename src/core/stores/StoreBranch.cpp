/*
 * Turns the JSON object of a store into a StoreBranch and back. Reading settles the ID first and
 * throws when it is unusable; the other fields are read leniently, a missing one taking a default
 * or a value derived from a field read before it. Two small helpers read the text fields, while
 * asBool and asInt accept numbers and text alike for flags and the ID.
 */
#include "core/stores/StoreBranch.h"

#include <cmath>
#include <limits>
#include <stdexcept>

const QString StoreBranch::invalidIdMessage = QStringLiteral("Store response has an invalid ID.");

namespace {

// The text form of a field; absent and null give none.
std::optional<QString> textAt(const json::Object& json, std::string_view key)
{
    const json::Value* v = json.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::anyTextOf(*v);
}

// The fallback stands in for an absent or null field, not for an empty text: "" in the JSON stays
// "".
QString textOr(const json::Object& json, std::string_view key, const QString& fallback = {})
{
    return textAt(json, key).value_or(fallback);
}

} // namespace

// Only 1, true and the exact texts "1" and "true" count as true; 2, "True", " 1" and null are all
// false.
bool StoreBranch::asBool(const json::Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::bool_: return value.get_bool();
    case boost::json::kind::int64: return value.get_int64() == 1;
    case boost::json::kind::uint64: return value.get_uint64() == 1;
    case boost::json::kind::double_: return value.get_double() == 1.0;
    case boost::json::kind::string: {
        const QString text = json::toQString(value.get_string());
        return text == u"1" || text == u"true";
    }
    default: return false;
    }
}

std::optional<qint64> StoreBranch::asInt(const json::Value& value)
{
    switch (value.kind()) {
    case boost::json::kind::int64: return value.get_int64();
    case boost::json::kind::uint64:
        // Compared as unsigned before the cast, since 9223372036854775808 would otherwise come out
        // negative.
        if (value.get_uint64() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get_uint64());
    case boost::json::kind::double_: return json::wholeOf(value.get_double());
    default: {
        const std::optional<QString> text = json::textOf(value);
        if (!text)
            return std::nullopt;
        bool ok = false;
        // Spaces around the digits are dropped, so " 12 " gives 12, but the rest must be a whole
        // decimal number: "12a" and "" give none.
        const qint64 parsed = text->trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    }
}

StoreBranch StoreBranch::fromJson(const json::Object& json)
{
    const json::Value* rawId = json.if_contains("id");
    std::optional<qint64> id;
    // A bool, null, array or object leaves the ID empty and so ends in the throw below.
    if (rawId && (rawId->is_number() || rawId->is_string()))
        id = asInt(*rawId);
    // The id travels in every "X-Store-Id" header as the client's store id; one that does not fit is as
    // unusable as none.
    if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max())
        throw std::runtime_error(invalidIdMessage.toStdString());

    StoreBranch store;
    store.id = int(*id);
    store.name = textOr(json, "name");
    // Needs the name read above, which it falls back to.
    store.fullName = textOr(json, "full_name", store.name);
    if (const auto shortName = textAt(json, "short_name")) {
        store.shortName = *shortName;
    } else {
        // An empty "full_name" gets past the fallback above, so the name is tried again here.
        // "Riverside" is cut to "Rive"; four characters or fewer stay whole.
        const QString base = store.fullName.isEmpty() ? store.name : store.fullName;
        store.shortName = base.size() > 4 ? base.left(4) : base;
    }
    store.code = textOr(json, "code");
    store.address = textOr(json, "address");
    store.phone = textOr(json, "phone");
    store.taxId = textOr(json, "tax_id");
    const json::Value* primary = json.if_contains("is_primary");
    store.isPrimary = primary && asBool(*primary);
    const json::Value* active = json.if_contains("is_active");
    // Unlike the other two flags, an absent or null one means true.
    store.isActive = !active || active->is_null() || asBool(*active);
    const json::Value* current = json.if_contains("is_current");
    store.isCurrent = current && asBool(*current);
    return store;
}

// Writes the keys fromJson reads, with the short name as it stands, derived or given.
json::Object StoreBranch::toJson() const
{
    return json::Object{
        {"id", id},
        {"name", json::str(name)},
        {"full_name", json::str(fullName)},
        {"short_name", json::str(shortName)},
        {"code", json::str(code)},
        {"address", json::str(address)},
        {"phone", json::str(phone)},
        {"tax_id", json::str(taxId)},
        {"is_primary", isPrimary},
        {"is_active", isActive},
        {"is_current", isCurrent},
    };
}

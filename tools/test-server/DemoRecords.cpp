/*
 * Gives the demo routes tolerant access to JSON records: a missing or mistyped field yields an
 * empty or fallback value instead of an exception. Ids are compared in their text form, so a
 * numeric 3 matches "3". The finders that return a pointer point into the array itself, so a
 * caller can change the row in place but must not keep the pointer once the array grows or
 * shrinks.
 */
#include "test-server/DemoRecords.h"

#include "core/utils/MoneyMath.h"

#include <algorithm>

namespace testserver {

QString textIn(const json::Object& body, std::string_view key)
{
    const json::Value* v = body.if_contains(key);
    return v && v->is_string() ? json::toQString(v->get_string()).trimmed() : QString();
}

std::string stringOf(const json::Object& object, std::string_view key)
{
    const json::Value* v = object.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

std::optional<double> numberIn(const json::Object& body, std::string_view key)
{
    const json::Value* v = body.if_contains(key);
    // Whole numbers count too: a JSON 3 is read as 3.0.
    return v && v->is_number() ? std::optional<double>(v->to_number<double>()) : std::nullopt;
}

double numberOr(const json::Object& object, std::string_view key, double fallback)
{
    return numberIn(object, key).value_or(fallback);
}

QString idOf(const json::Object& row)
{
    const json::Value* id = row.if_contains("id");
    return id ? json::textForm(*id) : QString();
}

json::Object* findById(json::Array& rows, const QString& id)
{
    for (json::Value& v : rows) {
        if (json::Object* row = v.if_object(); row && idOf(*row) == id)
            return row;
    }
    return nullptr;
}

json::Object* findByServerOrClientId(json::Array& rows, const QString& id)
{
    // A row without an id has an empty text form, so an empty id would otherwise match it.
    if (id.isEmpty())
        return nullptr;
    for (json::Value& v : rows) {
        json::Object* row = v.if_object();
        if (row && (idOf(*row) == id || json::readString(*row, "external_id") == id))
            return row;
    }
    return nullptr;
}

int indexOfId(const json::Array& records, const QString& id)
{
    for (size_t i = 0; i < records.size(); ++i) {
        const json::Object* record = records[i].if_object();
        // The key is checked first because at() throws when it is missing; a row without an id
        // therefore matches nothing, not even an empty id.
        if (record && record->contains("id") && json::textForm(record->at("id")) == id)
            return int(i);
    }
    return -1;
}

qint64 nextId(const json::Array& rows)
{
    // Ids 1, 2 and 7 give 8: gaps are not filled.
    qint64 max = 0;
    for (const json::Value& v : rows) {
        if (const json::Object* row = v.if_object())
            max = std::max(max, json::readInt(*row, "id", 0));
    }
    return max + 1;
}

// The leading colons reach the global namespace `money`, which this function's own name hides
// here.
double money(double value) { return ::money::round(value, 2); }

double productPrice(const json::Object& product) { return json::readDouble(product, {"sale_price", "price"}); }

double productStock(const json::Object& product)
{
    return json::readDouble(product, {"current_stock", "stock_quantity"});
}

QString isoUtc(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

QString isoUtcWithMs(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

} // namespace testserver

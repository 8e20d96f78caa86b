#pragma once
#include "core/json/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace testserver {

// Reading the fields of a request body or a kept record, finding records in the tenant's lists, and the
// forms of amounts and times the demo routes write, as every area of the demo tenant does it.

// The text under `key`, trimmed; empty when it is absent or no text.
QString textIn(const json::Object& body, std::string_view key);
// The text under `key` as sent (not trimmed); empty when it is absent or no text.
std::string stringOf(const json::Object& object, std::string_view key);
// The JSON number under `key`; none when it is absent or of another type (a number in a text is no number).
std::optional<double> numberIn(const json::Object& body, std::string_view key);
// The JSON number under `key`, else `fallback`.
double numberOr(const json::Object& object, std::string_view key, double fallback);

// The row's id in its text form; empty when it has none.
QString idOf(const json::Object& row);
// The first row whose id (in its text form) is `id`; none when there is none.
json::Object* findById(json::Array& rows, const QString& id);
// The record whose server id, or the client id it was created with ("external_id"), is `id`, so that a
// change queued offline under the client's id still reaches the record after the create went through.
json::Object* findByServerOrClientId(json::Array& rows, const QString& id);
// The position of the record whose id, in its text form, is `id`; -1 when there is none.
int indexOfId(const json::Array& records, const QString& id);
// One more than the highest numeric id of the rows (1 for none).
qint64 nextId(const json::Array& rows);

// An amount in whole cents, halves away from zero on the decimal value the double stands for (13.065, held
// as 13.0649…, is 13.07), as the client rounds money and as a decimal ledger books it.
double money(double value);
// A product's sale price and stock, under the catalog's own keys ("sale_price", "current_stock") or the older
// ones the seeded rows carry ("price", "stock_quantity"): an edit writes the former, and a row merged from a
// sync batch can hold both, the catalog's winning. 0 when it has none.
double productPrice(const json::Object& product);
double productStock(const json::Object& product);
// The time in UTC, ISO 8601 to the second ("2025-03-05T14:07:00Z") and to the millisecond.
QString isoUtc(const QDateTime& time);
QString isoUtcWithMs(const QDateTime& time);

} // namespace testserver

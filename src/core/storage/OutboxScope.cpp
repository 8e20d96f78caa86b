/*
 * Marks queued records with the session they came from and later decides from those marks whether
 * the present session may send them.
 */
#include "core/storage/OutboxScope.h"

namespace {

std::optional<QString> textAt(const json::Object& record, std::string_view key)
{
    const json::Value* v = record.if_contains(key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::textForm(*v);
}

} // namespace

void OutboxScope::stamp(json::Object& record) const
{
    // An unknown part is skipped, not cleared: a key already in the record keeps its value.
    if (storeId)
        record[storeKey] = *storeId;
    if (companyId)
        record[companyKey] = json::str(*companyId);
    if (userId)
        record[userKey] = json::str(*userId);
}

std::optional<int> OutboxScope::storeOf(const json::Object& record)
{
    const json::Value* v = record.if_contains(storeKey);
    if (!v || v->is_null())
        return std::nullopt;
    return json::intOf(*v);
}

bool OutboxScope::owns(const json::Object& record) const
{
    if (!companyId)
        return false;
    const std::optional<QString> company = textAt(record, companyKey);
    if (!company)
        return true; // queued before records named their company: it goes with the next session
    if (*company != *companyId)
        return false;
    const std::optional<QString> user = textAt(record, userKey);
    // A record that names a user is refused when this scope has none, as a present value never
    // equals an empty optional.
    return !user || user == userId;
}

// Two missing stores count as equal, so a record without one is covered only by a scope without
// one.
bool OutboxScope::covers(const json::Object& record) const { return owns(record) && storeOf(record) == storeId; }

json::Object OutboxScope::forServer(json::Object record)
{
    json::eraseKey(record, companyKey);
    json::eraseKey(record, userKey);
    return record;
}

/*
 * Turns stored rows into OutboxMutation values and back. Reading is strict about the four
 * identifying texts and the attempt count, and lenient about the rest. Writing puts out the same
 * keys for every change, with null for what is absent. No checksum is among them, so a row built
 * here has to be stamped separately.
 */
#include "core/storage/OutboxMutation.h"

#include "core/storage/AppDatabase.h"
#include "core/utils/IsoDateTime.h"

namespace {

QString requiredText(const json::Object& row, std::string_view key)
{
    const json::Value* v = row.if_contains(key);
    if (!v || !v->is_string())
        throw json::TypeError("Outbox change field \"" + std::string(key) + "\" must be text");
    return json::toQString(v->get_string());
}

// A missing key, null or other non-text value gives no time instead of an error, unlike
// requiredText.
std::optional<QDateTime> optionalTime(const json::Object& row, std::string_view key)
{
    const json::Value* v = row.if_contains(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return IsoDateTime::parse(json::toQString(v->get_string()));
}

json::Value optionalText(const std::optional<QString>& text)
{
    return text ? json::str(*text) : json::Value(nullptr);
}

} // namespace

// An unknown status text is passed through as it is, and OutboxMutation::waits() then counts it as
// still to be sent.
QString OutboxMutation::statusOf(const json::Object& row)
{
    const json::Value* v = row.if_contains("status");
    return v && v->is_string() ? json::toQString(v->get_string()) : statusPending;
}

OutboxMutation OutboxMutation::fromJson(const json::Object& row, const QDateTime& now)
{
    OutboxMutation m;
    m.id = requiredText(row, "id");
    m.op = requiredText(row, "op");
    m.entity = requiredText(row, "entity");
    m.externalId = requiredText(row, "external_id");
    m.endpoint = json::readString(row, "endpoint");
    m.method = json::readString(row, "method", QStringLiteral("POST"));
    // Anything but an object leaves the payload empty, without an error.
    if (const json::Object* payload = json::asObject(row.if_contains("payload")))
        m.payload = *payload;
    m.baseUpdatedAt = optionalTime(row, "base_updated_at");
    m.status = statusOf(row);
    if (const json::Value* attempts = json::find(row, "attempt_count")) {
        // A count beyond any integer (1e300) says the row was damaged; it is not turned into some number.
        const std::optional<qint64> count = json::integerOf(*attempts);
        if (!count)
            throw json::TypeError("JSON field \"attempt_count\" must be a whole number within the 64-bit range");
        m.attemptCount = *count;
    }
    m.lastError = json::readOptString(row, "last_error");
    m.serverId = json::readOptString(row, "server_id");
    // The fallback does not stay in memory only: toJson() writes it out as the row's "created_at".
    m.createdAt = optionalTime(row, "created_at").value_or(now);
    m.syncedAt = optionalTime(row, "synced_at");
    return m;
}

json::Object OutboxMutation::toJson() const
{
    json::Object row;
    row["id"] = json::str(id);
    row["op"] = json::str(op);
    row["entity"] = json::str(entity);
    row["external_id"] = json::str(externalId);
    row["endpoint"] = json::str(endpoint);
    row["method"] = json::str(method);
    row["payload"] = payload;
    // Written from the time as it was read, not through localTimeText like the two times below, so
    // a UTC instant stays in UTC.
    row["base_updated_at"] = baseUpdatedAt ? json::str(baseUpdatedAt->toString(Qt::ISODateWithMs))
                                           : json::Value(nullptr);
    row["status"] = json::str(status);
    row["attempt_count"] = attemptCount;
    row["last_error"] = optionalText(lastError);
    row["server_id"] = optionalText(serverId);
    row["created_at"] = json::str(AppDatabase::localTimeText(createdAt));
    row["synced_at"] = syncedAt ? json::str(AppDatabase::localTimeText(*syncedAt)) : json::Value(nullptr);
    return row;
}

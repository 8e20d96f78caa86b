/*
 * Checks how an outbox mutation turns into a JSON row and back. One test pins the exact text
 * written and rewrites what it reads from that text, another feeds in rows with absent or unusable
 * values to see what replaces them, and the last expects a throw where no replacement is allowed.
 */
#include "core/storage/OutboxMutation.h"

#include "StorageTestSupport.h"

using storagetest::obj;

TEST(OutboxMutation, RowKeysInTheirOrderAndBackAgain)
{
    OutboxMutation m;
    m.id = QStringLiteral("0b6f1c1e-4d6a-4c53-9a0e-5f1d2c3b4a59");
    m.op = QStringLiteral("update");
    m.entity = QStringLiteral("product");
    m.externalId = QStringLiteral("42");
    m.endpoint = QStringLiteral("/inventory/product");
    m.payload = obj(R"({"name":"Tea","price":150.0,"_store_id":3})");
    m.baseUpdatedAt = QDateTime::fromString(QStringLiteral("2025-03-01T10:00:00Z"), Qt::ISODate);
    m.createdAt = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 123));

    const std::string text = json::write(m.toJson());
    // The method, status and attempt count were not set above, so these are the defaults of a new
    // mutation. Unset optional fields are written as null rather than left out, and only the UTC
    // time carries a Z.
    EXPECT_EQ(text, R"({"id":"0b6f1c1e-4d6a-4c53-9a0e-5f1d2c3b4a59","op":"update","entity":"product",)"
                    R"("external_id":"42","endpoint":"/inventory/product","method":"POST",)"
                    R"("payload":{"name":"Tea","price":150.0,"_store_id":3},)"
                    R"("base_updated_at":"2025-03-01T10:00:00.000Z","status":"pending","attempt_count":0,)"
                    R"("last_error":null,"server_id":null,"created_at":"2025-03-01T14:05:09.123","synced_at":null})");
    // Comparing text rather than fields also catches a changed key order, or a price of 150.0 that
    // comes back as 150.
    EXPECT_EQ(json::write(OutboxMutation::fromJson(obj(text)).toJson()), text);

    // A base time given in local time is written without a zone, like the store's own times.
    m.baseUpdatedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    EXPECT_EQ(json::readString(m.toJson(), "base_updated_at"), QStringLiteral("2025-03-01T10:00:00.000"));
}

TEST(OutboxMutation, ReadingFillsWhatARowLacks)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(8, 0));
    const OutboxMutation m = OutboxMutation::fromJson(
        obj(R"({"id":"m1","op":"create","entity":"customer","external_id":"c-1","attempt_count":2.7,)"
            R"("server_id":981,"base_updated_at":"not a time","created_at":"soon","synced_at":null})"),
        now);
    EXPECT_EQ(m.endpoint, QString());
    EXPECT_EQ(m.method, QStringLiteral("POST"));
    EXPECT_TRUE(m.payload.empty());
    EXPECT_EQ(m.status, QStringLiteral("pending"));
    // The fraction is dropped, not rounded: 2.7 gives 2.
    EXPECT_EQ(m.attemptCount, 2);
    // A numeric server id is accepted and kept as text, unlike a numeric external id, which
    // throws.
    EXPECT_EQ(m.serverId, QStringLiteral("981"));
    EXPECT_EQ(m.lastError, std::nullopt);
    // An unreadable base time becomes none, while an unreadable creation time falls back to the
    // time passed in.
    EXPECT_EQ(m.baseUpdatedAt, std::nullopt);
    EXPECT_EQ(m.createdAt, now);
    EXPECT_EQ(m.syncedAt, std::nullopt);

    const OutboxMutation synced = OutboxMutation::fromJson(
        obj(R"({"id":"m2","op":"delete","entity":"tax_rule","external_id":"7","method":"DELETE","status":"synced",)"
            R"("last_error":"gone","created_at":"2025-03-01T09:00:00.123456","synced_at":"2025-03-01T09:00:05.000"})"));
    EXPECT_EQ(synced.method, QStringLiteral("DELETE"));
    EXPECT_TRUE(synced.isSynced());
    EXPECT_EQ(synced.lastError, QStringLiteral("gone"));
    // Digits past the milliseconds are cut: .123456 is read as 123 ms.
    EXPECT_EQ(synced.createdAt, QDateTime(QDate(2025, 3, 1), QTime(9, 0, 0, 123)));
    EXPECT_EQ(synced.syncedAt, QDateTime(QDate(2025, 3, 1), QTime(9, 0, 5)));
}

TEST(OutboxMutation, RequiredFieldsMustBeText)
{
    // Each row spoils one field only: id absent, op null, entity and external id numeric.
    const char* rows[] = {
        R"({"op":"create","entity":"product","external_id":"x"})",
        R"({"id":"m","op":null,"entity":"product","external_id":"x"})",
        R"({"id":"m","op":"create","entity":3,"external_id":"x"})",
        R"({"id":"m","op":"create","entity":"product","external_id":12})",
    };
    for (const char* row : rows)
        EXPECT_THROW(OutboxMutation::fromJson(obj(row)), json::TypeError) << row;
}

/*
 * Checks, on disk and through the store, how queued sales and queued changes move from waiting to
 * sent, failed or rejected, and how waiting changes shape the cached lists. Most tests run a store
 * step to its end, then compare the JSON file's bytes or rows with what the store reads back.
 * Sales live in outbox_sync.json, changes in outbox_mutations.json and cached buckets in
 * cache_items.json, all in the fixture's directory, with times taken from the fixture's clock.
 * Coroutine tests overlap steps on purpose, since the order in which steps start decides which
 * changes merge.
 */
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/StorageException.h"

#include "StorageTestSupport.h"
#include "support/WriteCountingStore.h"

#include <QCoroTimer>
#include <QTimer>

using namespace storagetest;

namespace {

class AppDatabaseSales : public StoreFixture {};

class AppDatabaseChanges : public StoreFixture {
protected:
    // Builds a change of one record. Changes made without a time share 09:00, so where a test
    // reads several of them back as pending, their order shows that equal times keep the order of
    // queueing. The method is left unset, and the stored row in MarkingRows shows it as POST.
    static OutboxMutation change(const char* op, const char* entity, const char* externalId, const char* id,
                                 const QDateTime& createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0)))
    {
        OutboxMutation m;
        m.id = QString::fromLatin1(id);
        m.op = QString::fromLatin1(op);
        m.entity = QString::fromLatin1(entity);
        m.externalId = QString::fromLatin1(externalId);
        m.endpoint = QStringLiteral("/inventory/product");
        m.payload = obj(R"({"name":"Tea"})");
        m.createdAt = createdAt;
        return m;
    }

    // "id:op:status" of every stored row, in file order.
    std::vector<std::string> storedRows()
    {
        std::vector<std::string> out;
        // The parsed document needs a local of its own, because the loop's references point into
        // it. It is read from the file and not through the store, so synced and rejected rows,
        // which pendingIds() leaves out, show up too.
        const json::Value rows = json::parse(fileBytes("outbox_mutations.json"));
        for (const json::Value& v : rows.as_array()) {
            const json::Object& row = v.as_object();
            out.push_back(json::readString(row, "id").toStdString() + ":" + json::readString(row, "op").toStdString()
                          + ":" + OutboxMutation::statusOf(row).toStdString());
        }
        return out;
    }

    // What a push would be given, oldest first. Reading is not free of effects: a row that cannot
    // be read as a change is marked rejected in the file by this call.
    std::vector<std::string> pendingIds()
    {
        std::vector<std::string> out;
        for (const OutboxMutation& m : run(db->pendingMutations()))
            out.push_back(m.id.toStdString());
        return out;
    }
};

using Rows = std::vector<std::string>;

// ---- sales outbox ----------------------------------------------------------------------------------------

TEST_F(AppDatabaseSales, QueuedSaleRowLayout)
{
    // The comparison is byte for byte, so it fixes the order of the keys, the lack of spaces, the
    // three digits of milliseconds and 150.0 keeping its fraction. The attempt count and the last
    // error are not among the hashed values, so counting a failure leaves the checksum valid.
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 120)), QStringLiteral("sale-1"),
                             obj(R"({"id":"sale-1","total":150.0,"_store_id":3})")));
    // The checksum: the first 16 bytes of the SHA-256 of
    // ["sale-1","2025-03-01T14:05:09.120",0,{"id":"sale-1","total":150.0,"_store_id":3}].
    EXPECT_EQ(fileBytes("outbox_sync.json"),
              QByteArray(R"([{"id":"sale-1","payload":{"id":"sale-1","total":150.0,"_store_id":3},)"
                         R"("created_at":"2025-03-01T14:05:09.120","is_synced":0,"synced_at":null,)"
                         R"("attempt_count":0,"last_error":null,"checksum":"01a0b116cf65d1001bf63df71dfb5193"}])"));
}

TEST_F(AppDatabaseSales, PendingOldestFirstAndSyncedRowsStayInTheFile)
{
    // Queued as 2, 1 and 3 March, so the order of queueing (b, a, c) differs from the order of
    // time (a, b, c). The pending list follows the time, while the file keeps the order of
    // queueing, which is why "a" is row 1 further down.
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 2), QTime(9, 0)), "b", obj(R"({"n":2})")));
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "a", obj(R"({"n":1})")));
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 3), QTime(9, 0)), "c", obj(R"({"n":3})")));
    auto pending = run(db->pendingOutboxSales());
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].id, QStringLiteral("a"));
    EXPECT_EQ(json::write(pending[0].payload), R"({"n":1})");
    EXPECT_EQ(pending[1].id, QStringLiteral("b"));

    const QByteArray beforeEmptyMark = fileBytes("outbox_sync.json");
    // An empty list of ids is a normal call, from a push that had nothing to confirm, and must not
    // be taken to mean all rows.
    run(db->markOutboxSynced({}));
    EXPECT_EQ(fileBytes("outbox_sync.json"), beforeEmptyMark);

    // Marks the first and the last by time and leaves the middle one, so the result cannot come
    // from simply cutting the list at one end.
    run(db->markOutboxSynced({QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);
    pending = run(db->pendingOutboxSales());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, QStringLiteral("b"));

    // Copied out of the parsed document, which is a temporary and gone at the end of this
    // statement. All three rows are still there: syncing sets "is_synced" and "synced_at" and
    // removes nothing.
    const json::Array rows = json::parse(fileBytes("outbox_sync.json")).as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(json::write(rows[1]),
              R"({"id":"a","payload":{"n":1},"created_at":"2025-03-01T09:00:00.000","is_synced":1,)"
              R"("synced_at":"2025-03-01T14:05:09.123","attempt_count":0,"last_error":null,)"
              R"("checksum":"d82cf52cff16ce164ea3a3abb0639973"})"); // taken again with "is_synced" 1
}

TEST_F(AppDatabaseSales, FailuresCountUpAndAFailureWithoutAMatchWritesNothing)
{
    // An empty payload is a valid sale. Two failures in a row take the count from 0 to 2, the
    // second message replaces the first, and the sale goes on counting as unsynced, so the next
    // push takes it again.
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "a", json::Object()));
    run(db->recordOutboxFailure("a", "Connection refused"));
    run(db->recordOutboxFailure("a", "Timed out"));
    const json::Object row = json::parse(fileBytes("outbox_sync.json")).as_array()[0].as_object();
    EXPECT_EQ(json::readInt(row, "attempt_count"), 2);
    EXPECT_EQ(json::readString(row, "last_error"), QStringLiteral("Timed out"));
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);

    // No row of that id: the file is left as it is, not rewritten to say the same (every write is one more a
    // full disk may refuse).
    writeFile("outbox_sync.json", "[ ]");
    run(db->recordOutboxFailure("zzz", "x"));
    // The space between the brackets gives a rewrite away: the store writes its JSON without
    // spaces, so the same empty list written again would be "[]".
    EXPECT_EQ(fileBytes("outbox_sync.json"), QByteArray("[ ]"));
}

TEST_F(AppDatabaseSales, UnsyncedRowsThatBreakTheRulesAreSetAsideAndTheRestIsRead)
{
    // Has no checksum, attempt count or last error, and is still read: rows may lack these, but a
    // value that is there must be of the right kind.
    const char* good = R"({"id":"ok","payload":{},"created_at":"2025-03-01T09:00:00.000","is_synced":0})";
    // One broken rule per row, in order: an id that is not text, a payload that is not an object,
    // a time that cannot be parsed, no time, an attempt count that is not whole, an error that is
    // neither text nor null.
    const char* broken[] = {
        R"({"id":7,"payload":{},"created_at":"2025-03-01T09:00:00.000"})",
        R"({"id":"x","payload":[],"created_at":"2025-03-01T09:00:00.000"})",
        R"({"id":"x","payload":{},"created_at":"yesterday"})",
        R"({"id":"x","payload":{}})",
        R"({"id":"x","payload":{},"created_at":"2025-03-01T09:00:00.000","attempt_count":1.5})",
        R"({"id":"x","payload":{},"created_at":"2025-03-01T09:00:00.000","last_error":5})",
    };
    for (const char* row : broken) {
        // The file is replaced under a store that is already open, so the expectations also need
        // the store to notice a change it did not make. The good row comes first, which puts the
        // broken one at index 1.
        writeFile("outbox_sync.json", QByteArray("[") + good + "," + row + "]");
        const auto pending = run(db->pendingOutboxSales());
        ASSERT_EQ(pending.size(), 1u) << row;
        EXPECT_EQ(pending[0].id, QStringLiteral("ok"));
        // The row stays in the file, rejected with the reason, and is neither read nor counted again.
        const json::Object setAside = json::parse(fileBytes("outbox_sync.json")).as_array()[1].as_object();
        EXPECT_EQ(json::readString(setAside, "status"), QStringLiteral("rejected")) << row;
        EXPECT_TRUE(json::readString(setAside, "last_error").startsWith(QStringLiteral("unreadable: "))) << row;
        // A second read of the same file. The row set aside by the first read must not be found
        // broken again, or it would be rejected and written once more at each push.
        EXPECT_EQ(run(db->pendingOutboxSales()).size(), 1u);
        EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);
        EXPECT_EQ(run(db->rejectedItems()).count, 1);
    }
    // The same row once synced is neither read nor checked; a missing "is_synced" counts as unsynced.
    writeFile("outbox_sync.json",
              QByteArray(R"([{"id":7,"is_synced":1},{"id":"m","payload":{},"created_at":"2025-03-01 09:00:00"}])"));
    const QByteArray before = fileBytes("outbox_sync.json");
    // The numeric id of the first row would get it rejected if it were unsynced, as in the loop
    // above. The second row also shows that a time with a space in place of the "T" is accepted,
    // and that reading does not rewrite it in the usual form.
    const auto pending = run(db->pendingOutboxSales());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, QStringLiteral("m"));
    EXPECT_EQ(fileBytes("outbox_sync.json"), before); // nothing set aside: nothing written
}

TEST_F(AppDatabaseSales, RejectedSalesWaitForARetryAndStayInTheFile)
{
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "a", obj(R"({"n":1})")));
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(10, 0)), "b", obj(R"({"n":2})")));
    // A rejection counts as an attempt: "attempt_count" goes from 0 to 1 with no recorded failure.
    // "is_synced" stays 0, so the added "status" is what keeps the sale out of the pending list
    // and the count.
    run(db->rejectOutboxSales({QStringLiteral("b")}, QStringLiteral("The sales.0.total field must be a number.")));
    EXPECT_EQ(json::write(json::parse(fileBytes("outbox_sync.json")).as_array()[1]),
              R"({"id":"b","payload":{"n":2},"created_at":"2025-03-01T10:00:00.000","is_synced":0,)"
              R"("synced_at":null,"attempt_count":1,"last_error":"The sales.0.total field must be a number.",)"
              R"("checksum":"16f9c4319b81950feaca9f25f4728fbe","status":"rejected"})"); // the status under it
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);
    ASSERT_EQ(run(db->pendingOutboxSales()).size(), 1u);
    const RejectedItems rejected = run(db->rejectedItems());
    EXPECT_EQ(rejected.count, 1);
    EXPECT_EQ(rejected.firstMessage, QStringLiteral("The sales.0.total field must be a number."));

    // Puts the rejected sale back among the waiting ones: the count goes from 1 to 2 and nothing
    // is shown as rejected.
    run(db->retryRejectedSales());
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 2);
    EXPECT_EQ(run(db->rejectedItems()).count, 0);
    const json::Object retried = json::parse(fileBytes("outbox_sync.json")).as_array()[1].as_object();
    // A waiting sale has no "status" key, so the retry has to erase the key and not set it to
    // another word. The checksum covers the status while there is one, so it must be taken again
    // in the same write.
    EXPECT_FALSE(retried.contains("status"));
    EXPECT_EQ(retried.at("checksum"), "ab3f4e7515fb2e207a836fa1bdb64299"); // as it was queued
}

// ---- changes outbox --------------------------------------------------------------------------------------

TEST_F(AppDatabaseChanges, QueuingMergesChangesOfTheSameRecord)
{
    // Each case starts from two rows, "old" for record X and "other" for record Y, then queues
    // "new" for X. "other" must survive, and its place in the expected rows shows that "new" goes
    // to the end and not into the place of "old".
    struct Case {
        const char* name;
        const char* existing; // status of an earlier change of record X ("" = the row has no status)
        const char* earlierOp;
        const char* entity;
        const char* newOp;
        Rows expected;
    };
    // The earlier change is dropped if it is pending, failed or without a status. A create in
    // flight stays, since the server may still take it, while an update in flight is dropped.
    // Synced and rejected rows stay too. A delete that meets an unsent create removes both, and
    // after an unsent update the delete alone is left. Adjustments and payments are not replaced
    // by a later one, even under the same external id.
    const Case cases[] = {
        {"update replaces unsent create, goes last", "pending", "create", "product", "update",
         {"other:update:pending", "new:update:pending"}},
        {"delete cancels unsent create", "pending", "create", "product", "delete", {"other:update:pending"}},
        {"delete cancels create whose send failed", "failed", "create", "product", "delete", {"other:update:pending"}},
        {"row without status counts as pending", "", "create", "product", "delete", {"other:update:pending"}},
        {"delete follows a create already in flight", "inflight", "create", "product", "delete",
         {"old:create:inflight", "other:update:pending", "new:delete:pending"}},
        {"update follows a create already in flight", "inflight", "create", "product", "update",
         {"old:create:inflight", "other:update:pending", "new:update:pending"}},
        {"update replaces an update in flight", "inflight", "update", "product", "update",
         {"other:update:pending", "new:update:pending"}},
        {"rejected changes are kept", "rejected", "create", "product", "delete",
         {"old:create:rejected", "other:update:pending", "new:delete:pending"}},
        {"delete replaces unsent update", "pending", "update", "product", "delete",
         {"other:update:pending", "new:delete:pending"}},
        {"synced changes are never merged", "synced", "create", "product", "delete",
         {"old:create:synced", "other:update:pending", "new:delete:pending"}},
        {"adjustments are never merged", "pending", "create", "adjustment", "create",
         {"old:create:pending", "other:update:pending", "new:create:pending"}},
        {"payments are never merged", "pending", "create", "payment", "create",
         {"old:create:pending", "other:update:pending", "new:create:pending"}},
    };
    for (const Case& c : cases) {
        writeFile("outbox_mutations.json", "[]");
        // toJson() writes a status of its own, so the case with an empty text has to erase the key
        // to get a row that has none.
        json::Object old = change(c.earlierOp, c.entity, "X", "old").toJson();
        if (*c.existing)
            old["status"] = c.existing;
        else
            json::eraseKey(old, "status");
        json::Array seed{old, change("update", c.entity, "Y", "other").toJson()};
        writeFile("outbox_mutations.json", json::writeBytes(seed));

        run(db->enqueueMutation(change(c.newOp, c.entity, "X", "new")));
        EXPECT_EQ(storedRows(), c.expected) << c.name;
    }
}

TEST_F(AppDatabaseChanges, OnlyTheSameEntityAndExternalIdMerge)
{
    // Three changes share the external id X, but only the last two share the entity as well. The
    // delete cancels the customer's create and leaves the product's, so matching on the external
    // id alone would lose a product.
    run(db->enqueueMutation(change("create", "product", "X", "p")));
    run(db->enqueueMutation(change("create", "customer", "X", "c")));
    run(db->enqueueMutation(change("delete", "customer", "X", "d")));
    EXPECT_EQ(storedRows(), (Rows{"p:create:pending"}));
}

TEST_F(AppDatabaseChanges, PendingIncludesFailedChangesInCreationOrder)
{
    // The file order is a, b, c, d and the times are 11, 10, 12 and 9 o'clock. Synced "d" drops
    // out, and the rest come by time as b, a, c.
    run(db->enqueueMutation(change("update", "product", "A", "a", QDateTime(QDate(2025, 3, 1), QTime(11, 0)))));
    run(db->enqueueMutation(change("update", "product", "B", "b", QDateTime(QDate(2025, 3, 1), QTime(10, 0)))));
    run(db->enqueueMutation(change("update", "product", "C", "c", QDateTime(QDate(2025, 3, 1), QTime(12, 0)))));
    run(db->enqueueMutation(change("update", "product", "D", "d", QDateTime(QDate(2025, 3, 1), QTime(9, 0)))));
    run(db->markMutationsSynced({QStringLiteral("d")}, {}));
    run(db->recordMutationFailure({QStringLiteral("c")}, QStringLiteral("HTTP 500")));
    run(db->markMutationsInflight({QStringLiteral("a")}));

    // "a" is in flight and "c" has failed, and both are still read and counted as pending. Being
    // marked in flight does not hide a change from the next read.
    EXPECT_EQ(pendingIds(), (Rows{"b", "a", "c"}));
    EXPECT_EQ(run(db->pendingMutationCount()), 3);

    // A row without "created_at" sorts first and reads as queued now.
    QByteArray bytes = fileBytes("outbox_mutations.json");
    // Goes in right after the opening bracket and brings its own comma, so the other rows stay
    // untouched. The row has no status either and is still read as waiting.
    bytes.insert(1, R"({"id":"e","op":"mutation","entity":"order","external_id":"E"},)");
    writeFile("outbox_mutations.json", bytes);
    const auto pending = run(db->pendingMutations());
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[0].id, QStringLiteral("e"));
    EXPECT_EQ(pending[0].createdAt, now);
}

TEST_F(AppDatabaseChanges, ARowWithoutItsRequiredTextsIsSetAside)
{
    writeFile("outbox_mutations.json", R"([{"id":"a","op":"create","entity":"product","external_id":5},)"
                                       R"({"id":"b","op":"create","entity":"product","external_id":"B"}])");
    // This read is what sets "a" aside, so it has to come before the look at the stored rows. The
    // row without a status is read as pending, while the numeric external id costs the other row
    // its place in the queue, not its place in the file.
    EXPECT_EQ(pendingIds(), (Rows{"b"}));
    EXPECT_EQ(storedRows(), (Rows{"a:create:rejected", "b:create:pending"}));
    EXPECT_EQ(run(db->pendingMutationCount()), 1);
    const RejectedItems rejected = run(db->rejectedItems());
    EXPECT_EQ(rejected.count, 1);
    // The first message is optional. With an empty text in its place a missing message fails the
    // check and does not throw.
    EXPECT_TRUE(rejected.firstMessage.value_or(QString()).startsWith(QStringLiteral("unreadable: ")));
    // A synced row is not read as a change, so it is never set aside.
    writeFile("outbox_mutations.json", R"([{"id":1,"status":"synced"}])");
    EXPECT_TRUE(run(db->pendingMutations()).empty());
    EXPECT_EQ(fileBytes("outbox_mutations.json"), QByteArray(R"([{"id":1,"status":"synced"}])"));
}

TEST_F(AppDatabaseChanges, RejectedChangesAreNotSentUntilRetriedUnlessALaterChangeSupersedesThem)
{
    run(db->enqueueMutation(change("create", "customer", "A", "a")));
    run(db->enqueueMutation(change("update", "product", "B", "b")));
    run(db->enqueueMutation(change("create", "payment", "P", "p")));
    // One call rejects changes of three different entities with one message, and "a" shows an
    // attempt count of 1 and that message afterwards.
    run(db->rejectMutations({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("p")},
                            QStringLiteral("The name field is required.")));
    EXPECT_TRUE(pendingIds().empty());
    EXPECT_EQ(run(db->pendingMutationCount()), 0);
    EXPECT_EQ(run(db->rejectedItems()).count, 3);
    const json::Object a = json::parse(fileBytes("outbox_mutations.json")).as_array()[0].as_object();
    EXPECT_EQ(json::readInt(a, "attempt_count"), 1);
    EXPECT_EQ(json::readString(a, "last_error"), QStringLiteral("The name field is required."));

    // A newer edit of B is queued beside its rejected one; a retry must not send the old one after it.
    run(db->enqueueMutation(change("update", "product", "B", "b2")));
    // "a" and "p" go back to pending. "b" stays rejected because "b2" holds a newer edit of the
    // same record: sent after it, the older values would win on the server.
    run(db->retryRejectedMutations());
    EXPECT_EQ(storedRows(), (Rows{"a:create:pending", "b:update:rejected", "p:create:pending", "b2:update:pending"}));
}

TEST_F(AppDatabaseChanges, AnOwnerSeesOnlyItsOwnChangesAndThoseQueuedBeforeOwnersWereRecorded)
{
    // Each change gets an external id of its own, so none of them merge and all four reach the
    // file. The payload is replaced whole, because the owner is read from the keys inside it.
    const auto owned = [&](const char* id, std::string_view payload) {
        OutboxMutation m = change("create", "customer", id, id);
        m.payload = obj(payload);
        run(db->enqueueMutation(m));
    };
    owned("mine", R"({"_store_id":2,"_company_id":"1","_user_id":"7"})");
    owned("colleague", R"({"_company_id":"1","_user_id":"8"})");
    owned("other", R"({"_company_id":"2","_user_id":"7"})");
    owned("legacy", R"({"_store_id":2})");
    // "colleague" differs in the user and "other" in the company, so neither is seen. "legacy"
    // names no owner and is shown to whoever is signed in. The 3 here matches neither "mine" nor
    // "legacy", which both carry store 2, and yet both are listed: company and user decide.
    const OutboxScope me{QStringLiteral("1"), QStringLiteral("7"), 3};

    std::vector<std::string> seen;
    for (const OutboxMutation& m : run(db->pendingMutations(me)))
        seen.push_back(m.id.toStdString());
    EXPECT_EQ(seen, (Rows{"mine", "legacy"}));
    EXPECT_EQ(run(db->pendingMutationCount(me)), 2);
    const OutboxScope signedOut;
    EXPECT_EQ(run(db->pendingMutationCount(signedOut)), 0); // signed out: nothing is anybody's to send
    // Without a scope the count takes in all owners, which is not the same as an empty scope: that
    // one gives 0, leaving out even the change without an owner.
    EXPECT_EQ(run(db->pendingMutationCount()), 4);
}

TEST_F(AppDatabaseChanges, MarkingRows)
{
    run(db->enqueueMutation(change("create", "product", "A", "a")));
    run(db->enqueueMutation(change("create", "customer", "B", "b")));
    run(db->enqueueMutation(change("update", "brand", "C", "c")));

    const QByteArray before = fileBytes("outbox_mutations.json");
    run(db->markMutationsInflight({}));
    run(db->markMutationsSynced({}, {}));
    run(db->recordMutationFailure({}, QStringLiteral("x")));
    EXPECT_EQ(fileBytes("outbox_mutations.json"), before);

    // Marking a change in flight is not an attempt: row "a" ends with a count of 0 after it is
    // sent and synced. "c" reaches 2 through the two recorded failures alone.
    run(db->markMutationsInflight({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    run(db->recordMutationFailure({QStringLiteral("c")}, QStringLiteral("first")));
    run(db->recordMutationFailure({QStringLiteral("c")}, QStringLiteral("second")));
    // Moves the clock between queueing and syncing, so that "synced_at" (14:06:09) can be told
    // from a time taken earlier.
    now = now.addSecs(60);
    // The server ids are looked up by external id ("A"), while the rows to mark are named by their
    // own id ("a"). Mixing the two up would leave "server_id" null.
    run(db->markMutationsSynced({QStringLiteral("a"), QStringLiteral("b")},
                                {{QStringLiteral("A"), QStringLiteral("101")}}));

    const json::Array rows = json::parse(fileBytes("outbox_mutations.json")).as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(json::write(rows[0]),
              R"({"id":"a","op":"create","entity":"product","external_id":"A","endpoint":"/inventory/product",)"
              R"("method":"POST","payload":{"name":"Tea"},"base_updated_at":null,"status":"synced",)"
              R"("attempt_count":0,"last_error":null,"server_id":"101","created_at":"2025-03-01T09:00:00.000",)"
              R"("synced_at":"2025-03-01T14:06:09.123",)"
              // The first 16 bytes of the SHA-256 of [id, created_at, synced (1), op, entity, external_id, endpoint,
              // method, payload, base_updated_at], taken again once it is synced.
              R"("checksum":"e2e5eb0a2397bf8f955e34d94e71161c"})");
    // The map has no entry for "B". The row is marked synced all the same, just without a server
    // id.
    EXPECT_EQ(json::readOptString(rows[1].as_object(), "server_id"), std::nullopt);
    EXPECT_EQ(OutboxMutation::statusOf(rows[1].as_object()), QStringLiteral("synced"));
    const json::Object& failed = rows[2].as_object();
    EXPECT_EQ(OutboxMutation::statusOf(failed), QStringLiteral("failed"));
    EXPECT_EQ(json::readInt(failed, "attempt_count"), 2);
    EXPECT_EQ(json::readString(failed, "last_error"), QStringLiteral("second"));
}

TEST_F(AppDatabaseChanges, ResetSendsStuckRowsAgainAndWritesOnlyOnChange)
{
    // The extra spaces and the line break are there on purpose: a rewrite in the store's compact
    // form would change the bytes even if no row changed.
    const QByteArray calm = R"([ {"id":"a","op":"create","entity":"product","external_id":"A","status":"pending"},
        {"id":"b","op":"create","entity":"product","external_id":"B","status":"synced"} ])";
    writeFile("outbox_mutations.json", calm);
    run(db->resetStuckMutations());
    EXPECT_EQ(fileBytes("outbox_mutations.json"), calm);

    run(db->enqueueMutation(change("update", "product", "C", "c")));
    run(db->enqueueMutation(change("update", "product", "D", "d")));
    run(db->markMutationsInflight({QStringLiteral("c")}));
    run(db->recordMutationFailure({QStringLiteral("d")}, QStringLiteral("HTTP 502")));
    // Returns both "c" (in flight) and "d" (failed) to pending, and leaves the synced "b" alone.
    // Without this a change whose push was cut short by a crash would go on being marked in
    // flight.
    run(db->resetStuckMutations());
    EXPECT_EQ(storedRows(), (Rows{"a:create:pending", "b:create:synced", "c:update:pending", "d:update:pending"}));
    const json::Object d = json::parse(fileBytes("outbox_mutations.json")).as_array()[3].as_object();
    // The reset changes the status alone. The attempt count and the last error of the failed
    // change stay as its history.
    EXPECT_EQ(json::readInt(d, "attempt_count"), 1);
    EXPECT_EQ(json::readString(d, "last_error"), QStringLiteral("HTTP 502"));
}

TEST_F(AppDatabaseChanges, PruneRemovesSyncedRowsOlderThanThreeDays)
{
    // Makes a row of the given status, synced so many seconds before the fixture's clock. With no
    // number the row says it is synced but not when.
    const auto row = [this](const char* id, const char* status, std::optional<qint64> syncedSecondsAgo) {
        json::Object r = change("update", "product", id, id).toJson();
        r["status"] = status;
        if (syncedSecondsAgo)
            r["synced_at"] = json::str(AppDatabase::localTimeText(now.addSecs(-*syncedSecondsAgo)));
        return r;
    };
    const qint64 day = 24 * 3600;
    // Three days are 259200 seconds. A row of 259201 is removed and one of exactly 259200 stays,
    // so the limit itself is still kept. A synced row without a time has no known age and stays,
    // and the failed row stays though its time is ten days back, because status is checked as well
    // as age.
    json::Array rows{row("old", "synced", 3 * day + 1),        row("exactly3d", "synced", 3 * day),
                     row("recent", "synced", 2 * day + 23 * 3600), row("nodate", "synced", std::nullopt),
                     row("oldfailed", "failed", 10 * day)};
    writeFile("outbox_mutations.json", json::writeBytes(rows));
    run(db->pruneSyncedMutations());
    EXPECT_EQ(storedRows(), (Rows{"exactly3d:update:synced", "recent:update:synced", "nodate:update:synced",
                                  "oldfailed:update:failed"}));

    // Nothing to remove: the file is left as it is (the prune runs at every start).
    writeFile("outbox_mutations.json", "[ ]");
    run(db->pruneSyncedMutations());
    EXPECT_EQ(fileBytes("outbox_mutations.json"), QByteArray("[ ]"));
}

// A push of the sync engine in miniature: read the pending changes, mark them in flight, wait for the
// server, then confirm them.
QCoro::Task<> pushBatch(AppDatabase& db, int serverDelayMs)
{
    std::vector<OutboxMutation> batch = co_await db.pendingMutations();
    // The ids are fixed before the wait. Confirming by them, and not by reading the pending
    // changes again, is what keeps changes queued meanwhile from being marked as sent.
    QStringList ids;
    for (const OutboxMutation& m : batch)
        ids << m.id;
    co_await db.markMutationsInflight(ids);
    QTimer server;
    server.start(serverDelayMs);
    // Suspends this coroutine and lets the event loop turn, so other steps can reach the store
    // while the batch is in flight.
    co_await server;
    co_await db.markMutationsSynced(ids, {});
}

// The change is taken by value so that it lives in the coroutine's own frame. A reference to the
// caller's temporary would dangle once the first wait suspends.
QCoro::Task<> queueLater(AppDatabase& db, int delayMs, OutboxMutation m)
{
    QTimer wait;
    wait.start(delayMs);
    co_await wait;
    co_await db.enqueueMutation(std::move(m));
}

// Queues the changes one after another, each a few milliseconds after the one before was queued. (Timers
// started together for each would put them in the order the loaded machine happens to start the timers in:
// the arguments of one call are evaluated in no fixed order.)
QCoro::Task<> queueInTurn(AppDatabase& db, std::vector<OutboxMutation> changes)
{
    // Each one is awaited before the next begins, so three changes take about 15 ms, inside the 50
    // ms the push in the test below waits for its server.
    for (OutboxMutation& m : changes)
        co_await queueLater(db, 5, std::move(m));
}

// Joins two tasks into one that run() can wait for. A QCoro task starts when it is called, not
// when it is awaited, so both are already under way here, and the order of the two awaits decides
// nothing about the order of their work.
QCoro::Task<> both(QCoro::Task<> a, QCoro::Task<> b)
{
    co_await a;
    co_await b;
}

TEST_F(AppDatabaseChanges, ChangesQueuedWhileABatchIsInFlightAreNotLost)
{
    run(db->enqueueMutation(change("create", "product", "A", "a1")));
    run(db->enqueueMutation(change("create", "product", "B", "b1")));
    run(db->enqueueMutation(change("create", "product", "Z", "z1")));

    // While the batch waits for the server: a change of a new record, an edit of record B and a delete of
    // record A. The creates in flight stay with their batch (they may land), and the later changes follow.
    QCoro::Task<> push = pushBatch(*db, 50);
    // Started after the push, whose read of the pending changes thus comes first. Each of these
    // changes also waits 5 ms before it is queued, so the creates of A and B are in flight by
    // then.
    QCoro::Task<> queued = queueInTurn(*db, {change("create", "customer", "C", "c1"),
                                             change("update", "product", "B", "b2"),
                                             change("delete", "product", "A", "a2")});
    run(both(std::move(push), std::move(queued)));

    // "z1" is the plain case, with no later change. The edit of B and the delete of A are kept
    // beside the creates they would have merged with if those had still been unsent.
    EXPECT_EQ(storedRows(), (Rows{"a1:create:synced", "b1:create:synced", "z1:create:synced", "c1:create:pending",
                                  "b2:update:pending", "a2:delete:pending"}));
    EXPECT_EQ(pendingIds(), (Rows{"c1", "b2", "a2"}));
}

TEST_F(AppDatabaseChanges, StepsStartedTogetherRunInTheOrderTheyWereStarted)
{
    run(db->enqueueMutation(change("create", "product", "A", "a1")));
    // None of these is awaited before the next one starts.
    QCoro::Task<> t1 = db->markMutationsInflight({QStringLiteral("a1")});
    // Each task begins at its call, so the store has to keep the steps in this order by itself.
    QCoro::Task<> t2 = db->enqueueMutation(change("create", "product", "B", "b1"));
    QCoro::Task<> t3 = db->recordMutationFailure({QStringLiteral("a1")}, QStringLiteral("down"));
    QCoro::Task<> t4 = db->enqueueMutation(change("delete", "product", "A", "a2"));
    run(both(std::move(t1), both(std::move(t2), both(std::move(t3), std::move(t4)))));
    // In order: "a1" goes in flight, "b1" is queued, "a1" fails, and the delete then cancels the
    // failed create. Had the failure come before the in-flight mark, the create would still be in
    // flight when the delete arrived, and both would stay in the file.
    EXPECT_EQ(storedRows(), (Rows{"b1:create:pending"}));
}

TEST_F(AppDatabaseChanges, ACreateThatFailsCancelsOutWithTheDeleteQueuedBehindIt)
{
    run(db->enqueueMutation(change("create", "product", "A", "a1")));
    run(db->enqueueMutation(change("create", "product", "B", "b1")));
    run(db->markMutationsInflight({QStringLiteral("a1"), QStringLiteral("b1")}));
    run(db->enqueueMutation(change("delete", "product", "A", "a2")));
    run(db->enqueueMutation(change("update", "product", "B", "b2")));
    EXPECT_EQ(storedRows(),
              (Rows{"a1:create:inflight", "b1:create:inflight", "a2:delete:pending", "b2:update:pending"}));

    // A never reached the server and was deleted: nothing of it is left to send. B's edit still goes.
    run(db->recordMutationFailure({QStringLiteral("a1"), QStringLiteral("b1")}, QStringLiteral("HTTP 503")));
    // The failure itself does the merging that queueing had to put off while the creates were in
    // flight. The create and delete of A cancel out, while the create of B stays as failed in
    // front of its edit.
    EXPECT_EQ(storedRows(), (Rows{"b1:create:failed", "b2:update:pending"}));
}

class AppDatabaseWaiting : public StoreFixture {
protected:
    // Queues a change whose id is built from its operation and record, such as "update-1" or
    // "create-u-2". The tests use these ids to sync or reject a change later. The default payload
    // names the company and user of "me", so a change counts as one's own unless a test says
    // otherwise.
    void queue(const char* op, const char* externalId, std::string_view payload = R"({"_company_id":"1","_user_id":"7"})",
               const char* entity = "customer")
    {
        OutboxMutation m;
        m.id = QStringLiteral("%1-%2").arg(QLatin1String(op), QLatin1String(externalId));
        m.op = QLatin1String(op);
        m.entity = QLatin1String(entity);
        m.externalId = QLatin1String(externalId);
        m.payload = obj(payload);
        m.createdAt = now;
        run(db->enqueueMutation(m));
    }

    // Replaces the bucket with the server's rows while honouring the customer changes of "me", and
    // returns the bucket as it reads afterwards, not the rows that were passed in. The rows and
    // ids that were kept go to "kept" when the caller wants them.
    json::Array replace(std::string_view serverRows, KeptRows* kept = nullptr)
    {
        const WaitingChanges waiting{QStringLiteral("customer"), me};
        KeptRows result = run(db->replaceCacheBucket(kBucket, arr(serverRows), waiting));
        if (kept)
            *kept = std::move(result);
        return run(db->readCacheBucket(kBucket)).toArray();
    }

    // The id of each row, with a star if the row still carries the mark of an offline edit.
    // Numeric ids come out as text, so the server's 3 and a cached "3" look the same here.
    std::vector<std::string> ids(const json::Array& rows)
    {
        std::vector<std::string> out;
        for (const json::Value& row : rows)
            out.push_back(json::readString(row.as_object(), "id").toStdString() +
                          (row.as_object().contains("_pending_sync") ? "*" : ""));
        return out;
    }

    const QString kBucket = QStringLiteral("customers@1:7:primary");
    const OutboxScope me{QStringLiteral("1"), QStringLiteral("7"), std::nullopt};
};

TEST_F(AppDatabaseWaiting, AReplaceKeepsWhatStillWaitsInTheOutbox)
{
    // The cached rows, four of them marked as waiting. The mark alone protects nothing: "3" and
    // "u-3" carry it too, but their changes are not this owner's, so the server's list decides
    // about them.
    run(db->replaceCacheBucket(kBucket, arr(R"([{"id":"1","name":"Ada Byron","_pending_sync":true},)"
                                             R"({"id":"2","name":"Grace"},{"id":"3","name":"Stored","_pending_sync":true},)"
                                             R"({"id":"u-1","name":"Alan","_pending_sync":true},)"
                                             R"({"id":"u-2","name":"Barbara","_pending_sync":true},)"
                                             R"({"id":"u-3","name":"Other","_pending_sync":true}])")));
    queue("update", "1");   // edited offline: the cached edit stays in the server row's place
    queue("create", "u-1"); // created offline: not yet on the server, stays (last)
    queue("delete", "2");   // deleted offline: stays out though the server still lists it
    queue("create", "u-2");
    run(db->markMutationsSynced({QStringLiteral("create-u-2")}, {})); // synced: the server's row is right
    queue("create", "u-3", R"({"_company_id":"2","_user_id":"7"})");  // another company's
    queue("create", "3", R"({"_company_id":"1","_user_id":"7","_store_id":4})"); // another store's

    KeptRows kept;
    const json::Array rows = replace(R"([{"id":1,"name":"Ada"},{"id":2,"name":"Grace"},{"id":3,"name":"Linus"},)"
                                     R"({"id":"u-2","name":"Barbara"}])",
                                     &kept);
    // In the server's order: 1 keeps its cached edit, 2 is hidden, 3 and u-2 are the server's
    // rows, and u-1, which the server does not list, is added at the end. Cached "1" and the
    // server's number 1 are matched as the same record.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"1*", "3", "u-2", "u-1*"}));
    EXPECT_EQ(json::readString(rows[0].as_object(), "name"), QStringLiteral("Ada Byron"));
    EXPECT_EQ(kept.hidden, (QSet<QString>{QStringLiteral("2")}));

    // The records read from the answer come out as the bucket shows them.
    struct Record {
        QString id;
        QString name;
        static Record fromJson(const json::Value& v)
        {
            return {json::readString(v.as_object(), "id"), json::readString(v.as_object(), "name")};
        }
    };
    std::vector<Record> records{{"1", "Ada"}, {"2", "Grace"}, {"3", "Linus"}, {"u-2", "Barbara"}};
    // Brings a list already decoded from the server's answer in line with the bucket: Ada becomes
    // the cached Ada Byron, Grace is dropped as hidden, and Alan is made from the kept row through
    // fromJson() and added last. Without this step the screen and the cache would differ until the
    // next read.
    kept.applyTo(records);
    std::vector<std::string> names;
    for (const Record& r : records)
        names.push_back(r.name.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Ada Byron", "Linus", "Barbara", "Alan"}));

    // Once the changes are synced or rejected the server's list is the whole truth again.
    run(db->markMutationsSynced({QStringLiteral("update-1"), QStringLiteral("create-u-1")}, {}));
    run(db->rejectMutations({QStringLiteral("delete-2")}, QStringLiteral("Not allowed.")));
    // The rejected delete no longer hides 2, the synced edit no longer covers 1, and u-1 goes
    // because the server does not list it.
    EXPECT_EQ(ids(replace(R"([{"id":1,"name":"Ada"},{"id":2,"name":"Grace"}])")),
              (std::vector<std::string>{"1", "2"}));
}

TEST_F(AppDatabaseWaiting, ABatchWritesTheFileOnceAndLeavesItAsItsStepsOneByOneWould)
{
    const QString units = QStringLiteral("units");
    const QString brands = QStringLiteral("brands");
    run(db->replaceCacheBucket(kBucket, arr(R"([{"id":"1","name":"Ada Byron","_pending_sync":true},{"id":"2","name":"Grace"}])")));
    run(db->replaceCacheBucket(units, arr(R"([{"id":5,"name":"kg"},{"id":6,"name":"l"}])")));
    queue("update", "1");
    // Taken after the edit was queued, so both runs below start from the same cache and meet the
    // same waiting change.
    const QByteArray before = fileBytes("cache_items.json");
    const WaitingChanges waiting{QStringLiteral("customer"), me};
    const char* server = R"([{"id":1,"name":"Ada"},{"id":2,"name":"Grace Hopper"},{"id":3,"name":"Linus"}])";

    run(db->replaceCacheBucket(kBucket, arr(server), waiting));
    run(db->upsertCacheItems(units, arr(R"([{"id":6,"name":"litre"},{"id":7,"name":"m"}])")));
    run(db->deleteCacheItems(units, {QStringLiteral("5"), QStringLiteral("missing")}));
    run(db->replaceCacheBucket(brands, arr(R"([{"id":1,"name":"Zen"}])")));
    const QByteArray oneByOne = fileBytes("cache_items.json");

    // Only the cache file goes back; the outbox still holds the edit of record 1. The second store
    // is new, so its count of writes starts at zero.
    writeFile("cache_items.json", before);
    WriteCountingStore batched(dir);
    CacheBatch batch;
    batch.replace(kBucket, arr(server), waiting);
    // The order of the steps matters within a bucket: units 5 and 6 become 5, 6 and 7 with 6
    // renamed, and then 5 is removed. The id the bucket does not hold is passed over.
    batch.upsert(units, arr(R"([{"id":6,"name":"litre"},{"id":7,"name":"m"}])"));
    batch.remove(units, {QStringLiteral("5"), QStringLiteral("missing")});
    batch.replace(brands, arr(R"([{"id":1,"name":"Zen"}])"));
    const std::vector<KeptRows> kept = run(batched.applyCacheBatch(std::move(batch)));
    EXPECT_EQ(batched.writesOf("cache_items.json"), 1);
    EXPECT_EQ(fileBytes("cache_items.json"), oneByOne);
    // One result per step, in the order the steps were added, with an empty one for steps that
    // were given no waiting changes to honour.
    ASSERT_EQ(kept.size(), 4u);
    ASSERT_EQ(kept[0].rows.size(), 1u); // the edit still waiting keeps its cached row
    EXPECT_EQ(json::readString(kept[0].rows[0].as_object(), "name"), QStringLiteral("Ada Byron"));
    EXPECT_TRUE(kept[1].empty() && kept[2].empty() && kept[3].empty());

    // Steps that change nothing (the same rows again, ids the bucket does not hold) write nothing.
    CacheBatch again;
    again.replace(brands, arr(R"([{"id":1,"name":"Zen"}])"));
    again.remove(units, {QStringLiteral("missing")});
    run(batched.applyCacheBatch(std::move(again)));
    CacheBatch none;
    run(batched.applyCacheBatch(std::move(none)));
    // The counter runs on from the first batch, so 1 means that neither the unchanged steps nor
    // the empty batch wrote.
    EXPECT_EQ(batched.writesOf("cache_items.json"), 1);
    EXPECT_EQ(fileBytes("cache_items.json"), oneByOne);
}

TEST_F(AppDatabaseWaiting, RowsGivenAsTextReplaceABucketAsTheSameRowsGivenAsValuesDo)
{
    // Waiting changes (an edit kept at the server's place, a delete hidden, an offline create the server does
    // not list yet), a key given twice, a row without an id, keys that need escaping or are not ASCII.
    run(db->replaceCacheBucket(kBucket, arr(R"([{"id":"1","name":"Ada Byron","_pending_sync":true},{"id":"2","name":"Grace"},
                                             {"id":"u-2","name":"Barbara","_pending_sync":true}])")));
    queue("update", "1");
    queue("delete", "2");
    queue("create", "u-2");
    const QByteArray before = fileBytes("cache_items.json");
    const WaitingChanges waiting{QStringLiteral("customer"), me};
    const char* server = R"([{"id":1,"name":"Ada"},{"id":2,"name":"Grace"},{"id":"q\"r","name":"Quote"},{"id":3,"name":"Linus"},
                            {"name":"no id"},{"id":"é","name":"Accent"},{"id":3,"name":"Linus Torvalds"}])";

    // The run with values comes first and sets the expected bytes for the run with texts.
    const KeptRows asValues = run(db->replaceCacheBucket(kBucket, arr(server), waiting));
    const QByteArray expected = fileBytes("cache_items.json");
    // Makes sure the replacement changed the file at all. Otherwise the comparison further down
    // could pass without the second run having done anything.
    ASSERT_NE(expected, before);

    writeFile("cache_items.json", before);
    WriteCountingStore batched(dir);
    // Builds the texts and the batch anew at each call, because both are moved away when they are
    // applied.
    const auto replaceAsText = [&] {
        RowTexts texts(kBucket);
        for (const json::Value& row : arr(server))
            texts.add(row.as_object());
        CacheBatch batch;
        batch.replace(std::move(texts), waiting);
        return run(batched.applyCacheBatch(std::move(batch)));
    };
    const std::vector<KeptRows> kept = replaceAsText();
    EXPECT_EQ(fileBytes("cache_items.json"), expected);
    EXPECT_EQ(batched.writesOf("cache_items.json"), 1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(json::write(kept[0].rows), json::write(asValues.rows));
    EXPECT_EQ(kept[0].hidden, asValues.hidden);
    // Again at once, against the bucket as the text it became: the kept rows are read alone, the bucket is
    // not decoded for them.
    const std::size_t decodes = batched.bucketDecodes();
    EXPECT_EQ(json::write(replaceAsText()[0].rows), json::write(asValues.rows));
    // The count was taken after the first replacement, so it leaves out any decoding the bucket
    // needed when it was first read from the file.
    EXPECT_EQ(batched.bucketDecodes(), decodes);

    // The bucket reads back whole, row by row and by id; the same rows again write nothing.
    EXPECT_EQ(json::write(run(batched.readCacheBucket(kBucket)).toArray()),
              json::write(run(makeStore()->readCacheBucket(kBucket)).toArray()));
    // Id 3 was given twice, as Linus and as Linus Torvalds, and the later row wins.
    EXPECT_EQ(json::write(*run(batched.readCacheItem(kBucket, QStringLiteral("3")))), R"({"id":3,"name":"Linus Torvalds"})");
    replaceAsText();
    // The third replacement with the same rows, and still the one write of the first.
    EXPECT_EQ(batched.writesOf("cache_items.json"), 1);
    EXPECT_EQ(fileBytes("cache_items.json"), expected);

    // Without waiting changes or a key given twice, the rows' text becomes the bucket's as it stands.
    const char* units = R"([{"id":"kg","n":1},{"id":"é","n":2.5}])";
    RowTexts plain(QStringLiteral("units"));
    for (const json::Value& row : arr(units))
        plain.add(row.as_object());
    CacheBatch batch;
    batch.replace(std::move(plain));
    run(batched.applyCacheBatch(std::move(batch)));
    // The expected file is the earlier one with a bucket added at its end. A bucket is an object
    // keyed by row id, and a key such as "é" stands in it as plain UTF-8, not escaped.
    json::Object file = obj(expected.toStdString());
    file["units"] = obj(R"({"kg":{"id":"kg","n":1},"é":{"id":"é","n":2.5}})");
    EXPECT_EQ(fileBytes("cache_items.json").toStdString(), json::write(file));
    // Read by a new store, which has nothing but the file to go by, so the text put in as it stood
    // must also be valid rows in their order.
    EXPECT_EQ(json::write(run(makeStore()->readCacheBucket(QStringLiteral("units"))).toArray()), json::write(arr(units)));
}

} // namespace

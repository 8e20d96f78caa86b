/*
 * Damages the store's JSON files on purpose and checks that AppDatabase neither loses data
 * unnoticed nor sends something other than what was queued. Most tests follow one path: point the
 * fixture's `dir` at a folder of its own, write damaged bytes there, open a store, make a call and
 * compare the results with the file left behind. A file that cannot be used as a whole is expected
 * among `keptDamagedFiles()`, while a single bad outbox row is expected in `rejectedItems()`.
 * Since `dir` decides where `makeStore`, `writeFile` and `fileBytes` work, it must be set before
 * any of them is called. A second store on the same folder stands for a restart.
 */
#include "core/storage/AppDatabase.h"

#include "StorageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace storagetest;

namespace {

using AppDatabaseDamage = StoreFixture;

// Arrays and objects in turn, `depth` levels deep.
std::string nested(int depth)
{
    // Even levels open a list and odd ones an object, and the second loop runs backwards so that
    // each bracket closes its own partner. With depth 3 the text is `[{"k":[1]}]`; with depth 0 it
    // is the bare `1`.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += i % 2 ? "{\"k\":" : "[";
    text += "1";
    for (int i = depth - 1; i >= 0; --i)
        text += i % 2 ? "}" : "]";
    return text;
}

// An object `depth` levels deep, as the stored rows and records are.
json::Object deepObject(int depth, const char* id)
{
    // The object itself is one level, so only `depth - 1` levels go under "deep". For depth 3 and
    // id "a" this gives `{"id":"a","deep":[{"k":1}]}`: object, list, object.
    return obj(R"({"id":")" + std::string(id) + R"(","deep":)" + nested(depth - 1) + "}");
}

// Takes a full path, as `keptDamagedFiles()` returns it. A file that cannot be opened gives empty
// bytes, so a comparison with non-empty expected content fails instead of passing by accident.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(AppDatabaseDamage, RowsToTheDepthLimitAreStoredAndOneLevelMoreIsRefusedBeforeAnyWrite)
{
    // Each record sits two levels down in its file: the file's object or list, then the bucket or row.
    const int deepest = json::maxDepth - 2;
    // One way into the store and the matching way out. `readBack` returns the stored records as
    // JSON text of a list, so a single string comparison covers the nesting as well as the values.
    struct Case {
        const char* file;
        std::function<void(AppDatabase&, json::Object)> store;
        std::function<std::string(AppDatabase&)> readBack;
    };
    // The first two cases share a file but use different buckets. All cases run against the
    // fixture's one `db`, so a second use of the same bucket would read back the rows of the
    // earlier case too.
    const Case cases[] = {
        {"cache_items.json",
         [](AppDatabase& d, json::Object row) { run(d.replaceCacheBucket("products", json::Array{std::move(row)})); },
         [](AppDatabase& d) { return json::write(run(d.readCacheBucket("products")).toArray()); }},
        {"cache_items.json",
         [](AppDatabase& d, json::Object row) { run(d.upsertCacheItems("units", json::Array{std::move(row)})); },
         [](AppDatabase& d) { return json::write(run(d.readCacheBucket("units")).toArray()); }},
        {"outbox_sync.json",
         [](AppDatabase& d, json::Object sale) {
             // The id is taken out before the call because `sale` is moved in the same argument
             // list. Arguments are evaluated in no fixed order, so reading it there could find an
             // emptied object.
             const QString id = json::readString(sale, "id");
             run(d.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), id, std::move(sale)));
         },
         [](AppDatabase& d) {
             json::Array payloads;
             for (const OutboxSale& s : run(d.pendingOutboxSales()))
                 payloads.push_back(s.payload);
             return json::write(payloads);
         }},
        {"outbox_mutations.json",
         [](AppDatabase& d, json::Object payload) {
             // Copied into a string of its own for two reasons: the payload is moved in the next
             // statement, and `c_str()` needs an owner that lives until the call is done.
             const std::string id = json::readString(payload, "id").toStdString();
             run(d.enqueueMutation(queuedChange(id.c_str(), std::move(payload))));
         },
         [](AppDatabase& d) {
             json::Array payloads;
             for (const OutboxMutation& m : run(d.pendingMutations()))
                 payloads.push_back(m.payload);
             return json::write(payloads);
         }},
    };
    for (const Case& c : cases) {
        const json::Object atLimit = deepObject(deepest, "a");
        // Checks the helper before the store: if `deepObject` were one level off, the limit below
        // would be tested at the wrong depth and could still seem to hold.
        ASSERT_EQ(json::depthOf(atLimit), deepest);
        c.store(*db, atLimit);
        // Taken after the accepted write and before the refused one, so that the comparison below
        // shows the refusal left every byte as it was.
        const QByteArray written = fileBytes(c.file);

        // One level more makes the file `json::maxDepth + 1` deep. The other id, "b", would make
        // the row visible in the file if any part of it had been written.
        EXPECT_THROW(c.store(*db, deepObject(deepest + 1, "b")), json::DepthError) << c.file;
        EXPECT_EQ(fileBytes(c.file), written) << c.file;

        // Another store on the same files, as after a restart, reads what was accepted.
        const std::unique_ptr<AppDatabase> reopened = makeStore();
        EXPECT_EQ(c.readBack(*reopened), json::write(json::Array{atLimit})) << c.file;
    }
}

// Covers files that are unusable as a whole: the wrong kind of top-level value, a bare number and
// text that breaks off. The damaged bytes must survive unchanged under another name, and the write
// that met them must still succeed in a new file.
TEST_F(AppDatabaseDamage, ADamagedFileIsKeptWholeAndAFreshOneTakesTheNextWrite)
{
    struct Case {
        const char* file;
        QByteArray bytes;
        std::function<void(AppDatabase&)> nextWrite;
        const char* fresh; // the file after the write
    };
    // The time, id and payload here are repeated in `oneSale` below, so the two have to be changed
    // together.
    const auto sale = [](AppDatabase& d) {
        run(d.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-9", obj(R"({"id":"s-9","total":4.5})")));
    };
    // Compared byte for byte, so it fixes the order of the fields, the way times and numbers are
    // written and the checksum. A change to any of these in the store needs a new literal here.
    const char* oneSale = R"([{"id":"s-9","payload":{"id":"s-9","total":4.5},"created_at":"2025-03-01T09:00:00.000",)"
                          R"("is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null,"checksum":"486783b7468b64e69b054114db6edb06"}])";
    // The outbox files hold a list and the other two an object, so `{"rows":...}` and `[]` are
    // valid JSON of the wrong kind for their files. Where `fresh` is null, the count of pending
    // changes is checked instead of the bytes.
    const Case cases[] = {
        {"outbox_sync.json", R"({"rows":[{"id":"s-1"}]})", sale, oneSale},
        {"outbox_sync.json", "42", sale, oneSale},
        {"outbox_sync.json", R"([{"id":"s-1","payload":{"total":)", sale, oneSale}, // cut short
        {"outbox_mutations.json", R"({"id":"m1"})",
         [](AppDatabase& d) { run(d.enqueueMutation(queuedChange("m-2", obj(R"({"name":"Ada"})")))); }, nullptr},
        {"sync_meta.json", "[]", [](AppDatabase& d) { run(d.setMeta("k", "v")); }, R"({"k":"v"})"},
        {"cache_items.json", "{\"products\":", [](AppDatabase& d) { run(d.replaceCacheBucket("taxes", arr(R"([{"id":1}])"))); },
         R"({"taxes":{"1":{"id":1}}})"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A store of its own for each case, so every kept file is the only one.
        dir = tmp.path() + QStringLiteral("/case%1").arg(++n);
        // Opened while the folder has no data file yet, so the damage appears under a running
        // store and is met by `nextWrite`, not at the start.
        const std::unique_ptr<AppDatabase> store = makeStore();
        writeFile(c.file, c.bytes);

        c.nextWrite(*store);
        const QStringList kept = store->keptDamagedFiles();
        // An assertion that ends the test, since `kept.first()` on an empty list would be invalid
        // below.
        ASSERT_EQ(kept.size(), 1) << c.file << " " << c.bytes.constData();
        // The mark and the time go in before the extension: `outbox_sync.json` becomes
        // `outbox_sync.damaged-20250301-140509.json`. The literal time means the fixture's stores
        // must run at 14:05:09 on 1 March 2025.
        QString expectedName = QString::fromLatin1(c.file);
        expectedName.replace(QStringLiteral(".json"), QStringLiteral(".damaged-20250301-140509.json"));
        EXPECT_EQ(QFileInfo(kept.first()).fileName(), expectedName);
        EXPECT_EQ(bytesOf(kept.first()), c.bytes) << c.file;
        if (c.fresh)
            EXPECT_EQ(fileBytes(c.file), QByteArray(c.fresh)) << c.bytes.constData();
        else
            EXPECT_EQ(run(store->pendingMutationCount()), 1);
    }

    // A second damaged file of the same moment does not take the first one's name.
    dir = tmp.path() + QStringLiteral("/twice");
    // Both files are met by a plain count, which shows that reading alone is enough to move a
    // damaged file aside; no write is needed. Each count is 0 because nothing in the file could be
    // used.
    const std::unique_ptr<AppDatabase> store = makeStore();
    writeFile("outbox_sync.json", "3");
    EXPECT_EQ(run(store->unsyncedOutboxCount()), 0);
    writeFile("outbox_sync.json", "4");
    EXPECT_EQ(run(store->unsyncedOutboxCount()), 0);
    const QStringList kept = store->keptDamagedFiles();
    ASSERT_EQ(kept.size(), 2);
    // The first file keeps the plain name and yet comes second in the list, with the later one
    // ahead of it. The contents "3" and "4" tell which is which, as the two share the same time.
    EXPECT_TRUE(kept.at(1).endsWith(QStringLiteral("outbox_sync.damaged-20250301-140509.json"))) << kept.at(1).toStdString();
    EXPECT_EQ(bytesOf(kept.at(1)), QByteArray("3"));
    EXPECT_EQ(bytesOf(kept.at(0)), QByteArray("4"));
}

TEST_F(AppDatabaseDamage, ByteOrderMarkAndOutOfRangeCounts)
{
    // A file saved by an editor that marks UTF-8 reads as it is.
    writeFile("outbox_sync.json",
              "\xEF\xBB\xBF" R"([{"id":"s-1","payload":{},"created_at":"2025-03-01T10:00:00.000","is_synced":0}])");
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);
    // The escape `\xBF` may be followed directly by `{` because that is no hexadecimal digit.
    // Before a digit or a letter from a to f the escape would run on, and the literal would have
    // to be split as above.
    writeFile("sync_meta.json", "\xEF\xBB\xBF{\"k\":\"v\"}");
    EXPECT_EQ(run(db->getMeta("k")), QStringLiteral("v"));
    EXPECT_TRUE(db->keptDamagedFiles().isEmpty());

    // An attempt count no integer can hold sets its row aside instead of becoming some number.
    writeFile("outbox_sync.json",
              R"([{"id":"s-1","payload":{},"created_at":"2025-03-01T10:00:00.000","is_synced":0,"attempt_count":1e300}])");
    // 1e300 is a valid JSON number, so the file parses; it is the conversion to a 64-bit integer,
    // which ends near 9.2e18, that cannot be done.
    writeFile("outbox_mutations.json",
              R"([{"id":"m-1","op":"create","entity":"customer","external_id":"c-1","attempt_count":1e300}])");
    EXPECT_TRUE(run(db->pendingOutboxSales()).empty());
    EXPECT_TRUE(run(db->pendingMutations()).empty());
    // Counts both outboxes together: one sale and one change make 2.
    const RejectedItems rejected = run(db->rejectedItems());
    EXPECT_EQ(rejected.count, 2);

    // The largest count does not wrap round when one more failure is counted.
    writeFile("outbox_sync.json",
              R"([{"id":"s-1","payload":{},"created_at":"2025-03-01T10:00:00.000","is_synced":0,)"
              R"("attempt_count":9223372036854775807}])");
    // The row holds 2^63 - 1, the largest signed 64-bit value. Adding one would overflow, so the
    // count has to stay where it is. The comma at the end of the searched text makes sure no
    // further digits follow.
    run(db->recordOutboxFailure("s-1", "offline"));
    EXPECT_TRUE(fileBytes("outbox_sync.json").contains(R"("attempt_count":9223372036854775807,)"));
}

namespace {

// Builds a readable unsent row without a checksum. The id goes into the text unescaped, so it must
// hold no quotes or backslashes.
std::string saleRow(const char* id, const char* createdAt)
{
    return std::string(R"({"id":")") + id + R"(","payload":{"id":")" + id + R"(","total":4.5},"created_at":")" + createdAt
        + R"(","is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null})";
}

// The counterpart of `saleRow` for changes, with the same signature so that a test can choose
// between the two. The id also serves as the external id, so two rows with different ids concern
// different customers.
std::string changeRow(const char* id, const char* createdAt)
{
    return std::string(R"({"id":")") + id + R"(","op":"create","entity":"customer","external_id":")" + id
        + R"(","payload":{"name":"Ada"},"status":"pending","created_at":")" + createdAt + R"("})";
}

// Keeps the order in which the store hands the items out, so a comparison with a list of ids
// checks the order of sending as well as the selection.
std::vector<QString> pendingIds(AppDatabase& store, bool sales)
{
    std::vector<QString> ids;
    if (sales) {
        for (const OutboxSale& s : run(store.pendingOutboxSales()))
            ids.push_back(s.id);
    } else {
        for (const OutboxMutation& m : run(store.pendingMutations()))
            ids.push_back(m.id);
    }
    return ids;
}

} // namespace

TEST_F(AppDatabaseDamage, AnOutboxRowThatCannotBeReadIsSetAsideAloneShownAtOnceAndNeverSent)
{
    // `between` is raw JSON text placed inside a list, so several elements are separated by commas
    // and `setAside` must equal their number.
    struct Case {
        const char* file;
        const char* between; // elements between two good rows
        int setAside;
    };
    const Case cases[] = {
        // A row without a payload object, and an element that is no row at all.
        {"outbox_sync.json", R"({"id":"bad-row-1","payload":"x"},42)", 2},
        {"outbox_sync.json", R"("text",null,[1,2],true)", 4},
        // An "is_synced" of the wrong type says nothing a sale may be dropped for.
        {"outbox_sync.json", R"({"id":"t","payload":{},"created_at":"2025-03-01T09:30:00.000","is_synced":"0"})", 1},
        {"outbox_sync.json", R"({"id":"t","payload":{},"created_at":"2025-03-01T09:30:00.000","is_synced":"1"})", 1},
        {"outbox_sync.json", R"({"id":"t","payload":{},"created_at":"2025-03-01T09:30:00.000","is_synced":2})", 1},
        {"outbox_sync.json", R"({"id":"t","payload":{},"created_at":"2025-03-01T09:30:00.000","is_synced":{}})", 1},
        {"outbox_mutations.json", R"(42,{"id":"m-bad","op":7,"entity":"customer","external_id":"c"})", 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The view compares the characters; comparing the two `const char*` directly would compare
        // addresses.
        const bool sales = std::string_view(c.file) == "outbox_sync.json";
        const auto row = sales ? saleRow : changeRow;
        dir = tmp.path() + QStringLiteral("/rows%1").arg(++n);
        // Good rows stand on both sides of the bad ones, so a reader that stops at the first bad
        // element loses "good-2" and one that gives up the whole file loses both.
        writeFile(c.file, QByteArray::fromStdString("[" + row("good-1", "2025-03-01T09:00:00.000") + "," + c.between
                                                    + "," + row("good-2", "2025-03-01T10:00:00.000") + "]"));
        const std::unique_ptr<AppDatabase> store = makeStore();

        // Counted and shown from the first look at the file, before any run tries to send them.
        const RejectedItems rejected = run(store->rejectedItems());
        EXPECT_EQ(rejected.count, c.setAside) << c.between;
        ASSERT_TRUE(rejected.firstMessage.has_value()) << c.between;
        EXPECT_TRUE(rejected.firstMessage->startsWith(QStringLiteral("unreadable: "))) << c.between;
        // Only the two good rows count as waiting. A row set aside appears in `rejectedItems()`
        // and not here, so no item is counted twice.
        EXPECT_EQ(sales ? run(store->unsyncedOutboxCount()) : run(store->pendingMutationCount()), 2) << c.between;
        EXPECT_EQ(pendingIds(*store, sales), (std::vector<QString>{"good-1", "good-2"})) << c.between;
        // One bad row must not condemn the file: nothing is moved away, unlike with a file that
        // cannot be parsed at all.
        EXPECT_TRUE(store->keptDamagedFiles().isEmpty()) << c.between;

        // Every element stays in the file, in its place: the ones set aside as rejected rows.
        const json::Array rows = json::parse(fileBytes(c.file)).as_array();
        ASSERT_EQ(rows.size(), std::size_t(c.setAside + 2)) << c.between;
        // Skips the first and the last element, which are the good rows. With two elements set
        // aside the list has four, and the loop looks at 1 and 2.
        for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
            EXPECT_EQ(json::readString(rows[i].as_object(), "status"), QStringLiteral("rejected")) << c.between;
            EXPECT_TRUE(json::readString(rows[i].as_object(), "last_error").startsWith(QStringLiteral("unreadable: ")));
        }

        // After a restart, and after the user asks to retry, they still wait for someone to look at them.
        const std::unique_ptr<AppDatabase> reopened = makeStore();
        // A retry is meant for items that were refused, not for rows that could not be read. Were
        // these put back in the queue, a broken row would be sent, so both the pending list and
        // the count must stay the same.
        run(sales ? reopened->retryRejectedSales() : reopened->retryRejectedMutations());
        EXPECT_EQ(pendingIds(*reopened, sales), (std::vector<QString>{"good-1", "good-2"})) << c.between;
        EXPECT_EQ(run(reopened->rejectedItems()).count, c.setAside) << c.between;
    }

    // The element that is no row keeps its text.
    dir = tmp.path() + QStringLiteral("/rows1");
    // Folder `rows1` belongs to the first case, whose list is good-1, bad-row-1, 42, good-2. Index
    // 2 is therefore the number 42, now kept as the string "42" in the payload of a rejected row.
    EXPECT_EQ(json::write(json::parse(fileBytes("outbox_sync.json")).as_array()[2].as_object().at("payload")),
              R"("42")");
}

// One bit of every byte of each outbox's file flipped, a different one from byte to byte, and every bit of what
// says whether the item reached the server or was refused by it for good.
TEST_F(AppDatabaseDamage, NoFlippedBitChangesAQueuedSaleOrChangeOrLosesItUnseen)
{
    const json::Object sale = obj(R"({"id":"s-1","total":41.5,"discount":0,"tax_amount":3.64,"payment_method":"cash",)"
                                  R"("items":[{"id":"1","product_id":"1","name":"Espresso Beans 1kg","price":18.5,)"
                                  R"("quantity":2,"tax_rate":8.875}],"change_returned":8.5})");
    const json::Object credit = obj(R"({"customer_id":"c-7","amount":12.5,"note":"credit"})");
    // One item in one state, with the steps that bring it there and the check to run after each
    // flip. `mark` must match the written file exactly, or the search for it below ends the test.
    struct Outbox {
        const char* what;
        const char* file;
        const char* mark;                      // the text whose every bit is flipped too
        std::function<void(AppDatabase&)> queue;
        // Whether the store reads the item as it was queued; otherwise nothing may be sent.
        std::function<bool(AppDatabase&)> intact;
        bool settled;                          // the item reached the server or was refused: never sent again
    };
    // Serves the settled items, where the failure to look for is a second sending. It returns true
    // in every case, so such flips all count as intact and the check for being shown to the user
    // is not reached for them.
    const auto neverSent = [](AppDatabase& store) {
        EXPECT_TRUE(run(store.pendingOutboxSales()).empty()) << "sent again";
        EXPECT_TRUE(run(store.pendingMutations()).empty()) << "sent again";
        return true;
    };
    const QString refused = QStringLiteral("The customer no longer exists.");
    // The lambdas hold `sale`, `credit` and `refused` by reference, so those must outlive this
    // array, as they do here.
    const Outbox outboxes[] = {
        {"a queued sale", "outbox_sync.json", "\"is_synced\":0",
         [&](AppDatabase& store) { run(store.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-1", sale)); },
         [&](AppDatabase& store) {
             const std::vector<OutboxSale> pending = run(store.pendingOutboxSales());
             // Payloads are compared as written JSON, so a changed digit, name or order of fields
             // shows. Anything short of a full match is acceptable only if nothing is pending: an
             // altered sale must not be sent.
             if (pending.size() == 1 && pending[0].id == u"s-1" && json::write(pending[0].payload) == json::write(sale))
                 return true;
             EXPECT_TRUE(pending.empty()) << "sent changed";
             return false;
         },
         false},
        {"a queued change", "outbox_mutations.json", "\"status\":\"pending\"",
         [&](AppDatabase& store) { run(store.enqueueMutation(queuedChange("c-1", credit))); },
         [&](AppDatabase& store) {
             const std::vector<OutboxMutation> pending = run(store.pendingMutations());
             // The endpoint and the operation are compared as well, because a flip there would
             // send an intact payload to the wrong place or as the wrong kind of change.
             if (pending.size() == 1 && pending[0].id == u"c-1" && json::write(pending[0].payload) == json::write(credit)
                 && pending[0].endpoint == u"/customers" && pending[0].op == u"create")
                 return true;
             EXPECT_TRUE(pending.empty()) << "sent changed";
             return false;
         },
         false},
        {"a change the server took", "outbox_mutations.json", "\"status\":\"synced\"",
         [&](AppDatabase& store) {
             run(store.enqueueMutation(queuedChange("c-1", credit)));
             run(store.markMutationsSynced({QStringLiteral("c-1")}, {}));
         },
         neverSent, true},
        {"a sale the server took", "outbox_sync.json", "\"is_synced\":1",
         [&](AppDatabase& store) {
             run(store.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-1", sale));
             run(store.markOutboxSynced({QStringLiteral("s-1")}));
         },
         neverSent, true},
        {"a sale the server refused for good", "outbox_sync.json", "\"status\":\"rejected\"",
         [&](AppDatabase& store) {
             run(store.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-1", obj(R"({"total":4.5})")));
             run(store.rejectOutboxSales({QStringLiteral("s-1")}, refused));
         },
         neverSent, true},
        {"a change the server refused for good", "outbox_mutations.json", "\"status\":\"rejected\"",
         [&](AppDatabase& store) {
             run(store.enqueueMutation(queuedChange("c-1", obj(R"({"amount":12.5})"))));
             run(store.rejectMutations({QStringLiteral("c-1")}, refused));
         },
         neverSent, true},
    };
    // Remembered because the inner loop points `dir` at the flip folder; each outbox has to be
    // queued in the original place again.
    const QString home = dir;
    for (const Outbox& outbox : outboxes) {
        SCOPED_TRACE(outbox.what);
        dir = home;
        // Removes the files of the previous outbox, so that `written` holds one item and the mark
        // is found in that item's row.
        QDir(dir).removeRecursively();
        // The temporary store is gone at the end of this statement, before the file is read.
        outbox.queue(*makeStore());
        const QByteArray written = fileBytes(outbox.file);
        std::vector<std::pair<qsizetype, int>> flips;
        const QByteArray mark(outbox.mark);
        const qsizetype markAt = written.indexOf(mark);
        ASSERT_GE(markAt, 0);
        for (qsizetype at = 0; at < written.size(); ++at) {
            const bool inMark = at >= markAt && at < markAt + mark.size();
            for (int bit = 0; bit < 8; ++bit) {
                // Outside the mark each byte gets one flip, with the bit moving along: byte 0 has
                // bit 0 flipped, byte 9 has bit 1. Inside it all eight are taken, so the 13
                // characters of `"is_synced":0` give 104 flips.
                if (inMark || bit == int(at % 8))
                    flips.emplace_back(at, bit);
            }
        }
        int intact = 0;
        int shown = 0;
        for (const auto& [at, bit] : flips) {
            dir = tmp.path() + QStringLiteral("/flip");
            // Starts each flip without the files an earlier one left. A damaged file kept from
            // before would otherwise make the check for being shown pass for the wrong flip.
            QDir(dir).removeRecursively();
            QByteArray flipped = written;
            // Flipping bit 0 of the digit in `"is_synced":0` turns 0x30 into 0x31, which reads as
            // a sale already sent. That row would drop out of the queue without a word unless the
            // store noticed the change.
            flipped[at] = char(flipped[at] ^ (1 << bit));
            writeFile(outbox.file, flipped);
            const std::unique_ptr<AppDatabase> store = makeStore();
            if (outbox.intact(*store)) {
                ++intact;
                continue;
            }
            // Whatever no longer reads as the item that was queued is never sent, and the user is told.
            EXPECT_TRUE(run(store->rejectedItems()).count > 0 || !store->keptDamagedFiles().isEmpty())
                << "lost unseen: " << flipped.constData();
            ++shown;
        }
        // Guards against a check that passes for the wrong reason: a store that refused everything
        // would never be intact, and one that noticed nothing would never reach `shown`. Settled
        // items are excused from the second part because `neverSent` counts them all as intact.
        EXPECT_GT(intact, 0);
        EXPECT_TRUE(outbox.settled || shown > 0);
    }
}

// A sale or change rejected by a client whose checksum left the status out stays rejected, is stamped again
// with it at the first look, and from then on a flipped bit in its status sends nothing.
TEST_F(AppDatabaseDamage, AnItemRejectedBeforeItsChecksumCoveredItsStatusStaysRejected)
{
    for (const bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "a sale" : "a change");
        const char* file = sales ? "outbox_sync.json" : "outbox_mutations.json";
        // Separate folders keep the rejected sale of the first round out of the count of 1
        // expected in the second.
        dir = tmp.path() + (sales ? QStringLiteral("/sales") : QStringLiteral("/changes"));
        {
            // Lives in a block of its own so that the store is closed before the file is edited
            // behind its back.
            const std::unique_ptr<AppDatabase> store = makeStore();
            if (sales)
                run(store->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "x-1", obj(R"({"total":4.5})")));
            else
                run(store->enqueueMutation(queuedChange("x-1", obj(R"({"amount":12.5})"))));
        }
        // Rejected as such a client did it: the status and the message set, the checksum as it was queued.
        json::Array rows = json::parse(fileBytes(file)).as_array();
        json::Object& row = rows[0].as_object();
        // A copy, so it still holds the first checksum after the row has been edited and written
        // back.
        const json::Value queuedSum = row.at("checksum");
        row["last_error"] = "Refused";
        row["status"] = "rejected";
        writeFile(file, QByteArray::fromStdString(json::write(rows)));

        const std::unique_ptr<AppDatabase> store = makeStore();
        EXPECT_TRUE(pendingIds(*store, sales).empty());
        EXPECT_EQ(run(store->rejectedItems()).count, 1);
        // The old checksum does not fit the row by today's rule, yet this must not count as
        // damage, or every item rejected by such a client would raise an alarm after an update.
        EXPECT_EQ(store->damageEvents(), 0u); // nothing was wrong with it
        const QByteArray restamped = fileBytes(file);
        // Read after the store has looked at the rows, so the file must now hold a checksum that
        // differs from the queued one. The damaged copies below start from these bytes.
        EXPECT_NE(json::parse(restamped).as_array()[0].as_object().at("checksum"), queuedSum);

        // The first text spoils the value and the second the name of the field, which leaves the
        // row without any status. Neither may make it look like an item that was never rejected
        // and is free to be sent.
        for (const char* damaged : {"\"status\":\"rejectec\"", "\"statuc\":\"rejected\""}) {
            SCOPED_TRACE(damaged);
            // Works on a copy, so `restamped` is whole again for the second text.
            writeFile(file, QByteArray(restamped).replace("\"status\":\"rejected\"", damaged));
            const std::unique_ptr<AppDatabase> reopened = makeStore();
            EXPECT_TRUE(pendingIds(*reopened, sales).empty());
            EXPECT_EQ(run(reopened->rejectedItems()).count, 1);
        }
    }
}

// A change queued by an older client has no checksum: it is read and sent as it stands.
TEST_F(AppDatabaseDamage, AChangeWithoutAChecksumIsReadAsItStands)
{
    run(db->enqueueMutation(queuedChange("c-1", obj(R"({"amount":12.5})"))));
    json::Array rows = json::parse(fileBytes("outbox_mutations.json")).as_array();
    // Makes sure there is a checksum to remove; if changes were queued without one, the erase
    // would do nothing and the test would prove little.
    ASSERT_TRUE(rows[0].as_object().contains("checksum"));
    rows[0].as_object().erase("checksum");
    // The amount goes from 12.5 to 16.5 so that the result shows which payload was read. With a
    // checksum left in place, the edited row would no longer match it.
    rows[0].as_object()["payload"] = obj(R"({"amount":16.5})");
    writeFile("outbox_mutations.json", QByteArray::fromStdString(json::write(rows)));
    const std::unique_ptr<AppDatabase> store = makeStore();
    const std::vector<OutboxMutation> pending = run(store->pendingMutations());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(json::write(pending[0].payload), R"({"amount":16.5})");
    EXPECT_EQ(run(store->rejectedItems()).count, 0);
}

TEST_F(AppDatabaseDamage, ASaleAnOlderClientMarkedSyncedStaysSynced)
{
    // An older client knows no checksum: it marks the sale synced, with its time, and leaves the checksum
    // the sale was queued with.
    run(db->insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-1", obj(R"({"id":"s-1","total":4.5})")));
    json::Array rows = json::parse(fileBytes("outbox_sync.json")).as_array();
    json::Object& row = rows[0].as_object();
    // Kept for the comparison at the end. The edit below changes `is_synced` and `synced_at` and
    // leaves this checksum standing, so the row no longer matches it when the store opens.
    const json::Value queuedSum = row.at("checksum");
    row["is_synced"] = 1;
    row["synced_at"] = "2025-03-01T09:05:00.000";
    writeFile("outbox_sync.json", QByteArray::fromStdString(json::write(rows)));

    const std::unique_ptr<AppDatabase> store = makeStore();
    // Besides checking that the sale is not sent again, this call makes the store look at the row,
    // which has to happen before the file is read back below.
    EXPECT_TRUE(run(store->pendingOutboxSales()).empty());
    EXPECT_EQ(run(store->rejectedItems()).count, 0);
    // Held as a value: the parsed document is a temporary, and a reference into it would dangle
    // after this line.
    const json::Object stored = json::parse(fileBytes("outbox_sync.json")).as_array()[0].as_object();
    EXPECT_EQ(stored.at("is_synced"), json::Value(1));
    EXPECT_NE(stored.at("checksum"), queuedSum); // taken again: the next look finds it whole
}

TEST_F(AppDatabaseDamage, ACacheRowThatIsNotAnObjectIsDroppedAndTheFileAsItWasIsKept)
{
    // Each bucket has one bad row, "2" in products and "9" in taxes. The mended text lacks both,
    // so a call that asks for one bucket must still clean the whole file.
    const QByteArray damaged = R"({"products":{"1":{"id":1},"2":"oops","3":{"id":3}},"taxes":{"9":[9],"8":{"id":8}}})";
    const QByteArray mended = R"({"products":{"1":{"id":1},"3":{"id":3}},"taxes":{"8":{"id":8}}})";
    // Joins the rows in the order the callback receives them, without separators, so a missing,
    // extra or misplaced row changes the text.
    const auto rows = [](AppDatabase& d, const char* bucket) {
        std::string seen;
        run(d.readCacheRows(QString::fromLatin1(bucket), [&seen](const json::Value& row, std::size_t) {
            seen += json::write(row);
        }));
        return seen;
    };
    struct Case {
        const char* what;
        std::function<std::string(AppDatabase&)> read;
        std::string expected;
    };
    const Case cases[] = {
        {"whole bucket", [](AppDatabase& d) { return json::write(run(d.readCacheBucket("products")).toArray()); },
         R"([{"id":1},{"id":3}])"},
        {"row by row", [&](AppDatabase& d) { return rows(d, "products"); }, R"({"id":1}{"id":3})"},
        {"row by row, another bucket", [&](AppDatabase& d) { return rows(d, "taxes"); }, R"({"id":8})"},
        {"one row",
         [](AppDatabase& d) {
             // Row 3 must be found and row 2 must not. If the "oops" row came back as an object, a
             // "2" would be added to the text and the comparison would fail.
             return json::write(run(d.readCacheItem("products", "3")).value_or(json::Object{}))
                 + (run(d.readCacheItem("products", "2")) ? "2" : "");
         },
         R"({"id":3})"},
        {"any rows", [](AppDatabase& d) { return std::string(run(d.hasCacheRows("taxes")) ? "yes" : "no"); }, "yes"},
    };
    int n = 0;
    for (const Case& c : cases) {
        dir = tmp.path() + QStringLiteral("/cache%1").arg(++n);
        writeFile("cache_items.json", damaged);
        const std::unique_ptr<AppDatabase> store = makeStore();
        EXPECT_EQ(c.read(*store), c.expected) << c.what;
        const QStringList kept = store->keptDamagedFiles();
        ASSERT_EQ(kept.size(), 1) << c.what;
        EXPECT_EQ(bytesOf(kept.first()), damaged) << c.what;
        // Holds for each way of reading, even `hasCacheRows`, which returns no rows: whichever
        // call comes first does the mending.
        EXPECT_EQ(fileBytes("cache_items.json"), mended) << c.what;
        // Found once: the next start reads the mended file and keeps no second copy.
        EXPECT_EQ(c.read(*makeStore()), c.expected) << c.what;
        EXPECT_EQ(store->keptDamagedFiles().size(), 1) << c.what;
    }

    // The bucket takes new rows and gives them back.
    dir = tmp.path() + QStringLiteral("/upsert");
    writeFile("cache_items.json", damaged);
    // Here the first call on the damaged file is a write. The new row 2 ends up after row 3 and
    // not between 1 and 3, which shows that the bad row was dropped before the new one was added,
    // not overwritten in place.
    run(makeStore()->upsertCacheItems("products", arr(R"([{"id":2,"n":"b"}])")));
    EXPECT_EQ(json::write(run(makeStore()->readCacheBucket("products")).toArray()),
              R"([{"id":1},{"id":3},{"id":2,"n":"b"}])");
}

TEST_F(AppDatabaseDamage, SomethingThatIsNoFileInAFilesPlaceIsSetAsideAndTheStoreGoesOn)
{
    struct Case {
        const char* file;
        // Writes first and reads afterwards in the same store, so the result proves that the data
        // arrived and did not merely fail quietly.
        std::function<std::string(AppDatabase&)> writeAndRead;
        const char* expected;
    };
    const Case cases[] = {
        {"cache_items.json",
         [](AppDatabase& d) {
             run(d.replaceCacheBucket("taxes", arr(R"([{"id":1}])")));
             return json::write(run(d.readCacheBucket("taxes")).toArray());
         },
         R"([{"id":1}])"},
        {"sync_meta.json",
         [](AppDatabase& d) {
             run(d.setMeta("k", "v"));
             return run(d.getMeta("k")).value_or(QString()).toStdString();
         },
         "v"},
        {"outbox_sync.json",
         [](AppDatabase& d) {
             run(d.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-1", obj(R"({"id":"s-1"})")));
             return run(d.pendingOutboxSales()).at(0).id.toStdString();
         },
         "s-1"},
        {"outbox_mutations.json",
         [](AppDatabase& d) {
             run(d.enqueueMutation(queuedChange("m-1", obj(R"({"name":"Ada"})"))));
             return run(d.pendingMutations()).at(0).id.toStdString();
         },
         "m-1"},
    };
    enum Kind { Directory, DanglingLink };
    int n = 0;
    for (const Kind kind : {Directory, DanglingLink}) {
#ifndef Q_OS_UNIX
        // The link case relies on a real symbolic link, so it runs on Unix platforms only.
        if (kind == DanglingLink)
            continue;
#endif
        for (const Case& c : cases) {
            // `n` runs on across both kinds, so the links do not land in folders that already hold
            // the directories of the first round.
            dir = tmp.path() + QStringLiteral("/stray%1").arg(++n);
            // The folder must exist before the stray entry can be put in it, and the store is
            // opened only after that.
            ASSERT_TRUE(QDir().mkpath(dir));
            if (kind == Directory)
                ASSERT_TRUE(QDir().mkpath(path(c.file) + QStringLiteral("/inside")));
            else
                ASSERT_TRUE(QFile::link(dir + QStringLiteral("/gone/nowhere.json"), path(c.file)));
            const std::unique_ptr<AppDatabase> store = makeStore();
            EXPECT_EQ(c.writeAndRead(*store), c.expected) << c.file;
            const QStringList kept = store->keptDamagedFiles();
            ASSERT_EQ(kept.size(), 1) << c.file;
            EXPECT_TRUE(kept.first().endsWith(QStringLiteral(".damaged-20250301-140509.json"))) << c.file;
            const QFileInfo moved(kept.first());
            // The entry must have been moved as it was: still a directory or still a link, not a
            // copy of what it held or pointed to.
            EXPECT_TRUE(kind == Directory ? moved.isDir() : moved.isSymLink()) << c.file;
            EXPECT_TRUE(QFileInfo(path(c.file)).isFile()) << c.file;
        }
    }
}

TEST_F(AppDatabaseDamage, EveryReaderReadsADamagedCacheFileAsAWholeParseDoes)
{
    // Keys given twice, a row's or a bucket's: a whole parse keeps the later value at the first one's place, and
    // a row that is not an object is then dropped. Each file is read small, beside a large bucket (the file is
    // then read beside the event loop) and with the damaged bucket itself large (`@` stands for its other rows).
    const char* files[] = {
        R"({"products":{@"1":{"id":1,"v":"a"},"2":{"id":2},"1":{"id":1,"v":"b"}}})",
        R"({"products":{@"1":{"id":1},"2":{"id":2},"1":"x"}})",
        R"({"products":{"1":{"id":1}},"taxes":{"5":{"id":5}},"products":{@"2":{"id":2},"3":{"id":3}}})",
        R"({"products":{@"1":{"id":1}},"products":[1]})",
        R"({"products":{"9":{"id":9}},"products":{@"1":{"id":1},"1":{"id":11}}})",
    };
    // Makes 12,000 rows with ids 100 to 12099, clear of the ids 1 to 9 used in `files`. Each row
    // ends in a comma, so the text can stand directly in front of another row.
    std::string manyRows;
    for (int i = 100; i < 12100; ++i)
        manyRows += R"(")" + std::to_string(i) + R"(":{"id":)" + std::to_string(i) + R"(,"name":"a row long enough for a megabyte"},)";
    // Replaces the last brace of a file: it adds a second bucket, drops the comma after the last
    // row, and closes both the bucket and the file with `}}`.
    const std::string filler = R"(,"filler":{)" + manyRows.substr(0, manyRows.size() - 1) + "}}";
    // The first three return every row of the bucket as text and share one expected value. The
    // fourth asks for single ids, so it has its own.
    const std::function<std::string(AppDatabase&)> readers[] = {
        [](AppDatabase& d) { return bucketRows(d, "products"); },
        [](AppDatabase& d) { return bucketRowByRow(d, "products"); },
        [](AppDatabase& d) { return bucketRecords(d, "products"); },
        [](AppDatabase& d) {
            std::string rows;
            // Ids 100 and 12099 are the first and last of the many rows. They exist in products
            // only when that bucket is the large one; beside a large bucket they belong to
            // "filler" and must not be found. The list has to match the one used for
            // `expectedItems`.
            for (const char* id : {"1", "2", "3", "9", "100", "12099"}) {
                if (const std::optional<json::Object> row = run(d.readCacheItem("products", id)))
                    rows += json::write(*row);
            }
            return rows + (run(d.hasCacheRows("products")) ? "" : "none");
        },
    };
    for (const char* damaged : files) {
        for (const int size : {0, 1, 2}) {
            std::string text = damaged;
            // Every text in `files` needs exactly one `@`. Without it `find` returns `npos` and
            // `replace` throws; a second one would remain in the text and spoil the JSON.
            text.replace(text.find('@'), 1, size == 2 ? manyRows : std::string());
            if (size == 1)
                text.replace(text.size() - 1, 1, filler);
            SCOPED_TRACE(std::string(damaged) + (size == 0 ? " small" : size == 1 ? " beside a large bucket" : " large"));
            const json::Value whole = json::parse(text);
            std::string expected;
            std::string expectedItems;
            // Null when products is missing or not an object, as in the file where a later `[1]`
            // replaces the bucket. Both texts then stay empty, even if the earlier bucket held
            // 12,000 rows.
            if (const json::Object* rows = json::asObject(whole.as_object().if_contains("products"))) {
                for (const auto& kv : *rows) {
                    // Drops the rows that are no objects after the parse has settled the
                    // duplicates. For the second file, row 1 ends as "x", so only `{"id":2}` is
                    // left: the earlier good row 1 must not come back.
                    if (kv.value().is_object())
                        expected += json::write(kv.value());
                }
                for (const char* id : {"1", "2", "3", "9", "100", "12099"}) {
                    if (const json::Object* row = json::asObject(rows->if_contains(id)))
                        expectedItems += json::write(*row);
                }
            }
            // Matches the word the fourth reader adds when `hasCacheRows` finds nothing, so that
            // answer is checked along with the single rows.
            if (expected.empty())
                expectedItems += "none";
            for (std::size_t way = 0; way < std::size(readers); ++way) {
                // Written anew for each reader, because a read can leave a mended file behind and
                // the next reader would then no longer meet the damage.
                writeFile("cache_items.json", QByteArray::fromStdString(text));
                EXPECT_EQ(readers[way](*makeStore()), way == 3 ? expectedItems : expected) << "reader " << way;
            }
        }
    }
}

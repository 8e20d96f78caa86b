#include "core/storage/AppDatabase.h"

#include "StorageTestSupport.h"

#include <QFileInfo>

#include <functional>

using namespace storagetest;

namespace {

using AppDatabaseDamage = StoreFixture;

// Arrays and objects in turn, `depth` levels deep.
std::string nested(int depth)
{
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
    return obj(R"({"id":")" + std::string(id) + R"(","deep":)" + nested(depth - 1) + "}");
}

OutboxMutation change(const char* id, json::Object payload)
{
    OutboxMutation m;
    m.id = QString::fromLatin1(id);
    m.op = QStringLiteral("create");
    m.entity = QStringLiteral("customer");
    m.externalId = QString::fromLatin1(id);
    m.endpoint = QStringLiteral("/customers");
    m.payload = std::move(payload);
    m.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    return m;
}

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
    struct Case {
        const char* file;
        std::function<void(AppDatabase&, json::Object)> store;
        std::function<std::string(AppDatabase&)> readBack;
    };
    const Case cases[] = {
        {"cache_items.json",
         [](AppDatabase& d, json::Object row) { run(d.replaceCacheBucket("products", json::Array{std::move(row)})); },
         [](AppDatabase& d) { return json::write(run(d.readCacheBucket("products")).toArray()); }},
        {"cache_items.json",
         [](AppDatabase& d, json::Object row) { run(d.upsertCacheItems("units", json::Array{std::move(row)})); },
         [](AppDatabase& d) { return json::write(run(d.readCacheBucket("units")).toArray()); }},
        {"outbox_sync.json",
         [](AppDatabase& d, json::Object sale) {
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
             const std::string id = json::readString(payload, "id").toStdString();
             run(d.enqueueMutation(change(id.c_str(), std::move(payload))));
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
        ASSERT_EQ(json::depthOf(atLimit), deepest);
        c.store(*db, atLimit);
        const QByteArray written = fileBytes(c.file);

        EXPECT_THROW(c.store(*db, deepObject(deepest + 1, "b")), json::DepthError) << c.file;
        EXPECT_EQ(fileBytes(c.file), written) << c.file;

        // Another store on the same files, as after a restart, reads what was accepted.
        const std::unique_ptr<AppDatabase> reopened = makeStore();
        EXPECT_EQ(c.readBack(*reopened), json::write(json::Array{atLimit})) << c.file;
    }
}

TEST_F(AppDatabaseDamage, ADamagedFileIsKeptWholeAndAFreshOneTakesTheNextWrite)
{
    struct Case {
        const char* file;
        QByteArray bytes;
        std::function<void(AppDatabase&)> nextWrite;
        const char* fresh; // the file after the write
    };
    const auto sale = [](AppDatabase& d) {
        run(d.insertOutboxSale(QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "s-9", obj(R"({"id":"s-9","total":4.5})")));
    };
    const char* oneSale = R"([{"id":"s-9","payload":{"id":"s-9","total":4.5},"created_at":"2025-03-01T09:00:00.000",)"
                          R"("is_synced":0,"synced_at":null,"attempt_count":0,"last_error":null}])";
    const Case cases[] = {
        {"outbox_sync.json", R"({"rows":[{"id":"s-1"}]})", sale, oneSale},
        {"outbox_sync.json", "[1,2]", sale, oneSale},
        {"outbox_sync.json", "42", sale, oneSale},
        {"outbox_sync.json", R"([{"id":"s-1","payload":{"total":)", sale, oneSale}, // cut short
        {"outbox_sync.json", R"([{"id":"s-1","payload":{}},"x"])", sale, oneSale},
        {"outbox_mutations.json", R"({"id":"m1"})",
         [](AppDatabase& d) { run(d.enqueueMutation(change("m-2", obj(R"({"name":"Ada"})")))); }, nullptr},
        {"sync_meta.json", "[]", [](AppDatabase& d) { run(d.setMeta("k", "v")); }, R"({"k":"v"})"},
        {"cache_items.json", "{\"products\":", [](AppDatabase& d) { run(d.replaceCacheBucket("taxes", arr(R"([{"id":1}])"))); },
         R"({"taxes":{"1":{"id":1}}})"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A store of its own for each case, so every kept file is the only one.
        dir = tmp.path() + QStringLiteral("/case%1").arg(++n);
        const std::unique_ptr<AppDatabase> store = makeStore();
        writeFile(c.file, c.bytes);

        c.nextWrite(*store);
        const QStringList kept = store->keptDamagedFiles();
        ASSERT_EQ(kept.size(), 1) << c.file << " " << c.bytes.constData();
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
    const std::unique_ptr<AppDatabase> store = makeStore();
    writeFile("outbox_sync.json", "[3]");
    EXPECT_EQ(run(store->unsyncedOutboxCount()), 0);
    writeFile("outbox_sync.json", "[4]");
    EXPECT_EQ(run(store->unsyncedOutboxCount()), 0);
    const QStringList kept = store->keptDamagedFiles();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept.at(1).endsWith(QStringLiteral("outbox_sync.damaged-20250301-140509.json"))) << kept.at(1).toStdString();
    EXPECT_EQ(bytesOf(kept.at(1)), QByteArray("[3]"));
    EXPECT_EQ(bytesOf(kept.at(0)), QByteArray("[4]"));
}

TEST_F(AppDatabaseDamage, ByteOrderMarkAndOutOfRangeCounts)
{
    // A file saved by an editor that marks UTF-8 reads as it is.
    writeFile("outbox_sync.json",
              "\xEF\xBB\xBF" R"([{"id":"s-1","payload":{},"created_at":"2025-03-01T10:00:00.000","is_synced":0}])");
    EXPECT_EQ(run(db->unsyncedOutboxCount()), 1);
    writeFile("sync_meta.json", "\xEF\xBB\xBF{\"k\":\"v\"}");
    EXPECT_EQ(run(db->getMeta("k")), QStringLiteral("v"));
    EXPECT_TRUE(db->keptDamagedFiles().isEmpty());

    // An attempt count no integer can hold sets its row aside instead of becoming some number.
    writeFile("outbox_sync.json",
              R"([{"id":"s-1","payload":{},"created_at":"2025-03-01T10:00:00.000","is_synced":0,"attempt_count":1e300}])");
    writeFile("outbox_mutations.json",
              R"([{"id":"m-1","op":"create","entity":"customer","external_id":"c-1","attempt_count":1e300}])");
    EXPECT_TRUE(run(db->pendingOutboxSales()).empty());
    EXPECT_TRUE(run(db->pendingMutations()).empty());
    const RejectedItems rejected = run(db->rejectedItems());
    EXPECT_EQ(rejected.count, 2);

    // The largest count does not wrap round when one more failure is counted.
    writeFile("outbox_sync.json",
              R"([{"id":"s-1","payload":{},"created_at":"2025-03-01T10:00:00.000","is_synced":0,)"
              R"("attempt_count":9223372036854775807}])");
    run(db->recordOutboxFailure("s-1", "offline"));
    EXPECT_TRUE(fileBytes("outbox_sync.json").contains(R"("attempt_count":9223372036854775807,)"));
}

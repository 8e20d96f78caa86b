/*
 * Drives four catalogue list repositories through the same steps against a test server, a local
 * cache and an outbox. Each case bundles coroutines that read, save and remove with the JSON text
 * its saves must send, and the tests loop over the cases. Fixture helpers run each coroutine to
 * its end, either for its result or for the error it must raise. The cache bucket, the outbox and
 * the recorded requests are then inspected directly, so what is stored and sent is checked apart
 * from what the caller gets back. The last test leaves the table and calls two repositories with
 * filled fields.
 */
#include "features/catalog_admin/BrandsRepository.h"
#include "features/catalog_admin/CategoriesRepository.h"
#include "features/catalog_admin/SuppliersRepository.h"
#include "features/catalog_admin/UnitsRepository.h"
#include "support/OfflineRepositoryFixture.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

using testserver::DemoTenant;
using testserver::ServerReply;

// The four lists are one design: each case drives one repository through the same steps.
struct ListCase {
    // Serves as the start of the cache bucket's name, the path segment, the key of the list in an
    // answer and the key for the demo server's list mode, so all four must agree.
    const char* name;     // "brands"
    // The singular form, which the outbox entries carry.
    const char* entity;   // "brand"
    // Reads the list; gives the ids and names in order.
    std::function<QCoro::Task<QStringList>(ApiClient&, AppDatabase&)> read;
    // Saves a record (none: a new one) with every optional text empty.
    std::function<QCoro::Task<void>(ApiClient&, AppDatabase&, std::optional<QString>, QString)> save;
    std::function<QCoro::Task<void>(ApiClient&, AppDatabase&, QString)> remove;
    // The keys a save with empty texts sends after "name": on a create, and on an edit.
    const char* createTail;
    // Both tails are pasted between the name and the closing brace and compared as text, so each
    // is empty or starts with a comma, and the order of keys counts.
    const char* editTail;
};

// Turns a repository's fetch method into the common read step; the repository and model types are
// deduced from the method pointer.
template <typename Repo, typename Model>
std::function<QCoro::Task<QStringList>(ApiClient&, AppDatabase&)> reader(QCoro::Task<std::vector<Model>> (Repo::*fetch)())
{
    // A coroutine lambda reaches its captures through the lambda object, so that object must
    // outlive the task. The static list in cases() keeps it alive.
    return [fetch](ApiClient& api, AppDatabase& store) -> QCoro::Task<QStringList> {
        // Each read builds a new repository, so whatever one read leaves for the next has to come
        // through the store or the client.
        Repo repo(api, store);
        const std::vector<Model> records = co_await (repo.*fetch)();
        QStringList out;
        // Joins each record as "id:name" in the order received, so one list comparison covers ids,
        // names and order.
        for (const Model& m : records)
            out << m.id + u':' + m.name;
        co_return out;
    };
}

// Built on the first call and kept for the whole run, which keeps the returned reference and the
// coroutine lambdas valid.
const std::vector<ListCase>& cases()
{
    static const std::vector<ListCase> all{
        {"brands", "brand", reader(&BrandsRepository::fetchBrands),
         [](ApiClient& api, AppDatabase& store, std::optional<QString> id, QString name) -> QCoro::Task<void> {
             // The id and name are taken by value, so the coroutine frame owns copies of them; the
             // client and the store are references and must live until the task ends.
             BrandsRepository repo(api, store);
             co_await repo.saveBrand(id, name);
         },
         [](ApiClient& api, AppDatabase& store, QString id) -> QCoro::Task<void> {
             BrandsRepository repo(api, store);
             co_await repo.deleteBrand(id);
         },
         "", ""},
        {"categories", "category", reader(&CategoriesRepository::fetchCategories),
         [](ApiClient& api, AppDatabase& store, std::optional<QString> id, QString name) -> QCoro::Task<void> {
             CategoriesRepository repo(api, store);
             // The null texts stand for an unfilled colour and description: a create leaves them
             // out, an edit sends them as "".
             co_await repo.saveCategory(id, name, QString(), QString());
         },
         [](ApiClient& api, AppDatabase& store, QString id) -> QCoro::Task<void> {
             CategoriesRepository repo(api, store);
             co_await repo.deleteCategory(id);
         },
         "", R"(,"color":"","description":"")"},
        {"units", "unit", reader(&UnitsRepository::fetchUnits),
         [](ApiClient& api, AppDatabase& store, std::optional<QString> id, QString name) -> QCoro::Task<void> {
             UnitsRepository repo(api, store);
             co_await repo.saveUnit(id, name, QString());
         },
         [](ApiClient& api, AppDatabase& store, QString id) -> QCoro::Task<void> {
             UnitsRepository repo(api, store);
             co_await repo.deleteUnit(id);
         },
         "", R"(,"abbreviation":"")"},
        {"suppliers", "supplier", reader(&SuppliersRepository::fetchSuppliers),
         [](ApiClient& api, AppDatabase& store, std::optional<QString> id, QString name) -> QCoro::Task<void> {
             SuppliersRepository repo(api, store);
             // The last argument is the active flag. It is no text, so it is sent even on a create
             // where the six empty texts are left out.
             co_await repo.saveSupplier(id, name, QString(), QString(), QString(), QString(), QString(), QString(), true);
         },
         [](ApiClient& api, AppDatabase& store, QString id) -> QCoro::Task<void> {
             SuppliersRepository repo(api, store);
             co_await repo.deleteSupplier(id);
         },
         R"(,"active":true)",
         R"(,"legal_name":"","tax_id":"","email":"","phone":"","city":"","state":"","active":true)"},
    };
    return all;
}

class CatalogListRepositoriesTest : public OfflineRepositoryFixture {
protected:
    // Asked of the client at each use, because the name depends on its current company: with
    // company 7 the brands are kept under "brands@7:unknown:primary".
    QString bucketOf(const ListCase& c) const { return api->cacheBucket(QLatin1String(c.name)); }
    QString path(const ListCase& c) const { return QStringLiteral("/") + QLatin1String(c.name); }
};

TEST_F(CatalogListRepositoriesTest, ReadsReplaceTheScopedCacheAndFallBackToItWithoutAServer)
{
    DemoTenant& demo = useDemoTenant();
    // Must be set before the first read, since the company becomes part of the bucket's name.
    api->companyId = QStringLiteral("7");
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const QStringList online = run(c.read(*api, *store));
        // The first entry is taken apart below, so an empty list has to stop the test here.
        ASSERT_FALSE(online.isEmpty());
        EXPECT_EQ(bucketOf(c), QLatin1String(c.name) + QStringLiteral("@7:unknown:primary"));
        EXPECT_EQ(bucket(bucketOf(c)).size(), std::size_t(online.size()));
        // The part before the first colon is the id: "12:X" gives "12".
        EXPECT_EQ(json::readString(bucket(bucketOf(c))[0].as_object(), "id"), online[0].section(u':', 0, 0));

        // No server: the cached rows; a refusal: the cached rows too.
        demo.setCatalogListMode(QLatin1String(c.name), DemoTenant::ListMode::drop);
        EXPECT_EQ(run(c.read(*api, *store)), online);
        demo.setCatalogListMode(QLatin1String(c.name), DemoTenant::ListMode::refuse);
        EXPECT_EQ(run(c.read(*api, *store)), online);
        // Nothing cached: the client's own error for no answer.
        seed(bucketOf(c), "[]");
        demo.setCatalogListMode(QLatin1String(c.name), DemoTenant::ListMode::drop);
        const ApiException e = runFailing(c.read(*api, *store));
        // Without an answer there is no HTTP status to report, which sets this error apart from a
        // refusal.
        EXPECT_FALSE(e.statusCode);
    }
}

TEST_F(CatalogListRepositoriesTest, AnAnswerThatLostItsListFailsAndKeepsTheCache)
{
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // This one row must survive all four malformed answers that follow.
        seed(bucketOf(c), R"([{"id": "1", "name": "Kept"}])");
        // The list is missing, then lies under another key, then the answer is an array and not an
        // object; each must throw before the cache is replaced.
        for (const char* answer : {R"({"success": true})", R"({"success": true, "data": {"x": []}})", R"([1, 2])"}) {
            server.posRoute("GET", path(c), ServerReply::json(json::parse(std::string_view(answer))));
            EXPECT_THROW(run(c.read(*api, *store)), json::TypeError) << answer;
        }
        // The name is a number here, which is an error, while a number as id is accepted, as the
        // next answer shows.
        server.posRoute("GET", path(c), ServerReply::json(json::parse(std::string(R"({")") + c.name + R"(": [{"id": 5, "name": 12}]})")));
        EXPECT_THROW(run(c.read(*api, *store)), json::TypeError); // a field of the wrong type
        EXPECT_EQ(bucket(bucketOf(c)).size(), 1u);
        // A number id reads back as its text, which then names the record's path.
        server.posRoute("GET", path(c), ServerReply::json(json::parse(std::string(R"({")") + c.name + R"(": [{"id": 12, "name": "X"}]})")));
        EXPECT_EQ(run(c.read(*api, *store)), QStringList({"12:X"}));
        server.posRoute("DELETE", path(c) + QStringLiteral("/12"), ServerReply::json(obj(R"({"success": true})")));
        run(c.remove(*api, *store, QStringLiteral("12")));
        // The path given to the test server leaves out the prefix that the recorded request
        // carries.
        EXPECT_EQ(server.lastRequest()->path, QStringLiteral("/api/v1/pos") + path(c) + QStringLiteral("/12"));
    }
}

TEST_F(CatalogListRepositoriesTest, OfflineCreateEditDeleteShowInTheCacheAndWaitInTheOutbox)
{
    useDemoTenant();
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.name);
        DemoTenant& demo = *this->demo;
        // In this mode a change is queued and the call succeeds, unlike the refuse mode, where the
        // caller gets an error.
        demo.setCatalogListMode(QLatin1String(c.name), DemoTenant::ListMode::unavailable);
        seed(bucketOf(c), R"([])");
        run(c.save(*api, *store, std::nullopt, QStringLiteral("Fresh")));
        json::Array rows = bucket(bucketOf(c));
        ASSERT_EQ(rows.size(), 1u);
        const QString id = json::readString(rows[0].as_object(), "id");
        // The client makes the id itself, a random UUID, so the record can be renamed and removed
        // before the server has seen it.
        EXPECT_EQ(QUuid(id).version(), QUuid::Random);
        EXPECT_TRUE(json::readBool(rows[0].as_object(), "_pending_sync"));

        run(c.save(*api, *store, id, QStringLiteral("Renamed")));
        rows = bucket(bucketOf(c));
        // Saving under the same id must replace the cached row; a second row would mean the edit
        // was stored as a new record.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(json::readString(rows[0].as_object(), "name"), QStringLiteral("Renamed"));

        std::vector<OutboxMutation> queued = outbox();
        ASSERT_FALSE(queued.empty());
        // The newest entry comes last, so this is the edit even if others are still queued.
        const OutboxMutation& edit = queued.back();
        EXPECT_EQ(edit.entity, QLatin1String(c.entity));
        EXPECT_EQ(edit.op, QStringLiteral("update"));
        EXPECT_EQ(edit.method, QStringLiteral("PUT"));
        EXPECT_EQ(edit.endpoint, path(c) + u'/' + id);
        // The id is sent twice, as id and as external_id. For units the text ends with
        // "name":"Renamed","abbreviation":"" and the brace.
        EXPECT_EQ(json::write(edit.payload), R"({"id":")" + id.toStdString() + R"(","external_id":")" + id.toStdString()
                                                 + R"(","name":"Renamed")" + c.editTail + "}");

        run(c.remove(*api, *store, id));
        EXPECT_TRUE(bucket(bucketOf(c)).empty());
        // Only the delete waits for the record now.
        for (const OutboxMutation& m : outbox()) {
            // The outbox still holds entries from the lists handled earlier in the loop, so only
            // those of this record are looked at.
            if (m.externalId == id) {
                EXPECT_EQ(m.op, QStringLiteral("delete"));
                EXPECT_EQ(m.method, QStringLiteral("DELETE"));
            }
        }
    }
}

TEST_F(CatalogListRepositoriesTest, OnlineCreateSendsOnlyFilledTextsAndARefusalChangesNothing)
{
    DemoTenant& demo = useDemoTenant();
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of the list before, so the last request can only come from this
        // save.
        server.clearRequests();
        run(c.save(*api, *store, std::nullopt, QStringLiteral("Brand New")));
        // Looked up before the read further down sends a request of its own and becomes the last
        // one.
        const testserver::RecordedRequest* sent = server.lastRequest();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, QByteArray("POST"));
        EXPECT_EQ(sent->path, QStringLiteral("/api/v1/pos") + path(c));
        // The id is new on each run, so it is taken from the body itself to build the expected
        // text. A create sends no "id" key, only external_id.
        const QString id = json::readString(sent->jsonBody().as_object(), "external_id");
        EXPECT_EQ(json::write(sent->jsonBody()),
                  R"({"external_id":")" + id.toStdString() + R"(","name":"Brand New")" + c.createTail + "}");
        EXPECT_TRUE(run(c.read(*api, *store)).join(u'|').contains(QStringLiteral("Brand New")));

        // The server refuses a second one of that name: the caller gets its message, nothing is queued.
        const std::size_t cached = bucket(bucketOf(c)).size();
        // The name differs only in case, and the demo server still treats it as taken.
        const ApiException e = runFailing(c.save(*api, *store, std::nullopt, QStringLiteral("brand new")));
        EXPECT_EQ(e.statusCode, 422);
        EXPECT_EQ(e.message, QStringLiteral("The name has already been taken."));
        EXPECT_EQ(bucket(bucketOf(c)).size(), cached);
        demo.setCatalogListMode(QLatin1String(c.name), DemoTenant::ListMode::refuse);
        EXPECT_EQ(runFailing(c.remove(*api, *store, QStringLiteral("1"))).statusCode, 422);
    }
    // Checked once for all lists: neither the accepted creates nor the refused saves and deletes
    // may leave an entry.
    EXPECT_TRUE(outbox().empty());
}

TEST_F(CatalogListRepositoriesTest, FilledFieldsGoInTheirOrder)
{
    server.posRoute("POST", "/categories", ServerReply::json(obj(R"({"success": true})")));
    CategoriesRepository categories(*api, *store);
    run(categories.saveCategory(std::nullopt, QStringLiteral("Bakery"), QStringLiteral("#ef4444"),
                                QStringLiteral("Fresh bread")));
    json::Object sent = server.lastRequest()->jsonBody().as_object();
    // The generated id differs on each run, so it is removed and the rest can be compared as fixed
    // text.
    json::eraseKey(sent, "external_id");
    EXPECT_EQ(json::write(sent), R"({"name":"Bakery","color":"#ef4444","description":"Fresh bread"})");

    server.posRoute("PUT", "/suppliers/3", ServerReply::json(obj(R"({"success": true})")));
    SuppliersRepository suppliers(*api, *store);
    // The three null texts are the tax id, phone and state; being an edit, the save still sends
    // them as "", so fields left empty reach the server too.
    run(suppliers.saveSupplier(QStringLiteral("3"), QStringLiteral("Acme"), QStringLiteral("Acme Ltd"), QString(),
                               QStringLiteral("a@acme.example"), QString(), QStringLiteral("Pune"), QString(), false));
    EXPECT_EQ(json::write(server.lastRequest()->jsonBody()),
              R"({"id":"3","external_id":"3","name":"Acme","legal_name":"Acme Ltd","tax_id":"",)"
              R"("email":"a@acme.example","phone":"","city":"Pune","state":"","active":false})");
}

} // namespace

/*
 * Builds a sync engine over a demo tenant, an offline store and four repositories, and waits for
 * its runs by turning the event loop. SetUp() stops short of the engine, so a test can still
 * change the store or the connectivity; makeEngine() or startEngine() then creates it from those
 * members.
 */
#include "support/SyncEngineFixture.h"

#include "app/FeatureServiceRegistrations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

void SyncEngineFixture::SetUp()
{
    ApiTestFixture::SetUp();
    demo.install(server);
    setToken(demo.issueToken());
    api->companyId = QStringLiteral("1");
    api->userId = QStringLiteral("1");
    api->setBounds(ApiClient::Bounds{.connectMs = 3000, .silenceMs = 5000, .storeReadMs = 2000});
    db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("offline")));
    inventory = std::make_unique<InventoryRepository>(*api, *db);
    customers = std::make_unique<CustomersRepository>(*api, *db);
    taxes = std::make_unique<TaxesRepository>(*api, *db);
    sales = std::make_unique<SalesRepository>(*api);
}

void SyncEngineFixture::TearDown()
{
    // A run still in progress is let finish before the engine goes, while the store and
    // repositories it was built on still exist.
    if (engine) {
        waitIdle();
        engine.reset();
    }
}

SyncEngine& SyncEngineFixture::makeEngine()
{
    engine = std::make_unique<SyncEngine>(*api, featureSyncRepositories(*customers, *inventory, *sales, *taxes), *db,
                                          connectivity);
    return *engine;
}

SyncEngine& SyncEngineFixture::startEngine()
{
    // An engine the test has already made is kept, along with whatever was set on it.
    if (!engine)
        makeEngine();
    run(engine->init());
    waitIdle();
    return *engine;
}

void SyncEngineFixture::waitIdle(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (engine && engine->isSyncing() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(engine && engine->isSyncing()) << "the run did not end in time";
}

std::vector<testserver::RecordedRequest> SyncEngineFixture::requestsTo(const QString& posPath) const
{
    return server.requestsTo(QStringLiteral("/api/v1/pos") + posPath);
}

json::Array SyncEngineFixture::storedRows(const QString& name) const
{
    // Reads past the store object straight from its directory; a file that cannot be opened counts
    // as no rows.
    QFile file(db->directory() + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return json::parse(file.readAll()).as_array();
}

// Reports how long one sync run takes end to end when 1,000 sales were queued offline and the server holds
// 100,000 and 300,000 products: the sales pushed, the catalog, customers and taxes refreshed into the
// offline store, and the pull, against a local merka-test-server (in this process, so the processor time
// counts the server's answer too). Also how often the run wrote "cache_items.json", and beside it what the
// machine does at best with that file: Boost.JSON's parse of it and `cp` of it. The target is at most 5 s
// with 300,000 products.
#include "BenchBaselines.h"
#include "BenchSignedInClient.h"
#include "app/FeatureServiceRegistrations.h"
#include "core/api/ApiClient.h"
#include "core/services/Connectivity.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/BlockingWait.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

class Online : public Connectivity {
public:
    QCoro::Task<QStringList> check() override { co_return QStringList{QStringLiteral("wifi")}; }
};

class CountingStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    int cacheWrites = 0;

protected:
    qint64 writeFileBytes(QIODevice& device, const std::vector<std::string_view>& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (file && file->fileName().endsWith(QStringLiteral("cache_items.json")))
            ++cacheWrites;
        return AppDatabase::writeFileBytes(device, pieces);
    }
};

json::Object product(int i)
{
    return json::Object{{"id", 10000 + i},
                        {"name", "Organic Green Tea " + std::to_string(i % 500) + " - 250 g pack"},
                        {"barcode", std::to_string(8901234500000LL + i)},
                        {"sku", "SKU-" + std::to_string(100000 + i)},
                        {"sale_price", 149.5 + (i % 250)},
                        {"cost_price", 92.0},
                        {"current_stock", 1000.0},
                        {"minimum_stock", 5.0},
                        {"unit", "pcs"},
                        {"category_id", std::to_string(1 + i % 40)},
                        {"category_name", "Beverages"},
                        {"tax_rate", 18.0},
                        {"updated_at", "2025-01-01T00:00:00.000000Z"}};
}

// Processor time of the whole process (client and server, all threads): on a machine shared with other
// work it varies far less than the wall-clock time.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    double runMs = 0;
    double cpuMs = 0;
    int cacheWrites = 0;
    int unsyncedAfter = 0;
    double parseMs = 0;
    double copyMs = 0;
};

Figures measure(int products)
{
    QTemporaryDir dir;
    testserver::MerkaTestServer server;
    server.start();
    testserver::DemoTenant demo;
    demo.install(server);
    for (int i = 0; i < products; ++i)
        demo.products().push_back(product(i));

    BenchSignedInClient client(dir.path(), server.baseUrl(), demo.issueToken());
    ApiClient& api = client.api;
    api.storeId = 1;

    CountingStore db(dir.filePath(QStringLiteral("offline")));
    InventoryRepository inventory(api, db);
    // A loaded machine must not turn the figure into a timeout: the run is measured, not the limit.
    inventory.setCatalogLimitForTesting(std::chrono::minutes(5));
    CustomersRepository customers(api, db);
    TaxesRepository taxes(api, db);
    SalesRepository sales(api);
    Online online;
    SyncEngine engine(api, featureSyncRepositories(customers, inventory, sales, taxes), db, online);
    engine.pause(); // init() must not start a run of its own
    blockingWait(engine.init());

    const QDateTime at = QDateTime::currentDateTime();
    for (int n = 0; n < 1000; ++n) {
        SaleValues values;
        values.id = QStringLiteral("sale-%1").arg(n);
        values.total = 149.5;
        values.paymentMethod = QStringLiteral("cash");
        // Products from all over the catalog, as a day's sales pick them.
        const int sold = 10000 + int((qint64(n) * 7919) % products);
        values.items = json::Array{json::Object{{"id", sold}, {"product_id", sold}, {"name", "Tea"},
                                                {"price", 149.5}, {"quantity", 1}, {"tax_rate", 0.0}}};
        blockingWait(engine.queueOfflineSale(at, values.id, sales.buildOfflineSalePayload(values, at)));
    }
    engine.resume();

    Figures f;
    const int writesBefore = db.cacheWrites;
    QElapsedTimer t;
    t.start();
    const double cpuBefore = cpuMs();
    blockingWait(engine.syncNow());
    f.runMs = double(t.nsecsElapsed()) / 1e6;
    f.cpuMs = cpuMs() - cpuBefore;
    f.cacheWrites = db.cacheWrites - writesBefore;
    f.unsyncedAfter = engine.unsyncedCount();
    if (engine.lastError())
        std::printf("  run error: %s\n", qPrintable(*engine.lastError()));
    QDirIterator files(dir.path(), {QStringLiteral("cache_items.json")}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext()) {
        const QString cache = files.next();
        f.parseMs = benchbase::parseMs(cache);
        f.copyMs = benchbase::copyMs(cache);
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%9s %12s %12s %14s %10s %16s %12s\n", "products", "run (ms)", "cpu (ms)", "cache writes", "left",
                "file parse (ms)", "file cp (ms)");
    // A product count given on the command line measures that size alone.
    std::vector<int> sizes{100000, 300000};
    if (argc > 1 && std::atoi(argv[1]) > 0)
        sizes = {std::atoi(argv[1])};
    for (int products : sizes) {
        const Figures f = measure(products);
        std::printf("%9d %12.0f %12.0f %14d %10d %16.0f %12.0f\n", products, f.runMs, f.cpuMs, f.cacheWrites,
                    f.unsyncedAfter, f.parseMs, f.copyMs);
    }
    return 0;
}

// Reports how long one sync run takes end to end when sales were queued offline (1,000 and 10,000) and the
// demo tenant's server holds 100,000 and 300,000 products (its own made-up catalog, as --extra-products makes
// it): the sales pushed, the catalog, customers and taxes refreshed into the offline store, and the pull. The
// client has the catalog cached already, from a first run before the sales were queued, as a shop that sold
// offline has. The server runs on a thread of its own in this process; its share (the time its handlers took,
// which the client waits for) is reported apart, and the client's share is the rest. Also how often the run
// wrote "cache_items.json", and beside it what the machine does at best with that file: Boost.JSON's parse
// of it and `cp` of it. Targets: at most 5 s with 1,000 sales and 10 s with 10,000, at 300,000 products.
// Figures are min / median of the runs, each with a new server and a new store.
//
//   sync_push [products] [sales] [runs]      (default: 100000 and 300000 products, 1000 and 10000 sales, 5 runs)
#include "BenchBaselines.h"
#include "BenchDemoServer.h"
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

#include <algorithm>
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
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (file && file->fileName().endsWith(QStringLiteral("cache_items.json")))
            ++cacheWrites;
        return AppDatabase::writeFileBytes(device, pieces);
    }
};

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
    double serverMs = 0;    // the server's handlers, all requests of the run
    double inventoryMs = 0; // of which the catalog answer
    int cacheWrites = 0;
    int unsyncedAfter = 0;
    double parseMs = 0;
    double copyMs = 0;
};

// `withBaseline`: also Boost.JSON's parse and `cp` of the cache file the run left (seconds at 300k products, so
// only the last run of a series takes them).
Figures measure(int products, int saleCount, bool withBaseline)
{
    QTemporaryDir dir;
    BenchDemoServer served(products);
    BenchSignedInClient client(dir.path(), served.address, served.token);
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
    // The catalog cached by an earlier run, before the shop sold offline.
    engine.resume();
    blockingWait(engine.syncNow());
    engine.pause();

    const QDateTime at = QDateTime::currentDateTime();
    const json::Array& catalog = served.demo->products(); // read only, while the server waits
    for (int n = 0; n < saleCount; ++n) {
        SaleValues values;
        values.id = QStringLiteral("sale-%1").arg(n);
        values.total = 149.5;
        values.paymentMethod = QStringLiteral("cash");
        // Products from all over the catalog, as a day's sales pick them.
        const json::Value& sold = catalog[std::size_t((qint64(n) * 7919) % qint64(catalog.size()))].as_object().at("id");
        values.items = json::Array{json::Object{{"id", sold}, {"product_id", sold}, {"name", "Tea"},
                                                {"price", 149.5}, {"quantity", 1}, {"tax_rate", 0.0}}};
        blockingWait(engine.queueOfflineSale(at, values.id, sales.buildOfflineSalePayload(values, at)));
    }
    blockingWait(db.foldSalesJournal());
    engine.resume();

    Figures f;
    const int writesBefore = db.cacheWrites;
    served.handlingNs = 0;
    served.inventoryNs = 0;
    QElapsedTimer t;
    t.start();
    const double cpuBefore = cpuMs();
    blockingWait(engine.syncNow());
    f.runMs = double(t.nsecsElapsed()) / 1e6;
    f.cpuMs = cpuMs() - cpuBefore;
    f.serverMs = double(served.handlingNs) / 1e6;
    f.inventoryMs = double(served.inventoryNs) / 1e6;
    f.cacheWrites = db.cacheWrites - writesBefore;
    f.unsyncedAfter = engine.unsyncedCount();
    if (engine.lastError())
        std::printf("  run error: %s\n", qPrintable(*engine.lastError()));
    QDirIterator files(dir.path(), {QStringLiteral("cache_items.json")}, QDir::Files, QDirIterator::Subdirectories);
    if (withBaseline && files.hasNext()) {
        const QString cache = files.next();
        f.parseMs = benchbase::parseMs(cache);
        f.copyMs = benchbase::copyMs(cache);
    }
    return f;
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A product count, a sale count and a number of runs given on the command line measure those alone.
    std::vector<int> sizes{100000, 300000};
    std::vector<int> saleCounts{1000, 10000};
    int runs = 5;
    if (argc > 1 && std::atoi(argv[1]) > 0)
        sizes = {std::atoi(argv[1])};
    if (argc > 2 && std::atoi(argv[2]) > 0)
        saleCounts = {std::atoi(argv[2])};
    if (argc > 3 && std::atoi(argv[3]) > 0)
        runs = std::atoi(argv[3]);
    std::printf("%9s %7s   %-13s %-13s %-13s %-13s %-13s %6s %5s %12s %9s\n", "products", "sales", "run (ms)",
                "server (ms)", "  inventory", "client (ms)", "cpu (ms)", "writes", "left", "parse (ms)", "cp (ms)");
    for (int products : sizes) {
        for (int saleCount : saleCounts) {
            std::vector<double> run, server, inventory, client, cpu;
            Figures last;
            for (int i = 0; i < runs; ++i) {
                last = measure(products, saleCount, i == runs - 1);
                run.push_back(last.runMs);
                server.push_back(last.serverMs);
                inventory.push_back(last.inventoryMs);
                client.push_back(last.runMs - last.serverMs);
                cpu.push_back(last.cpuMs);
            }
            const auto pair = [](const std::vector<double>& v) {
                return QStringLiteral("%1/%2").arg(minOf(v), 0, 'f', 0).arg(benchbase::medianOf(v), 0, 'f', 0);
            };
            std::printf("%9d %7d   %-13s %-13s %-13s %-13s %-13s %6d %5d %12.0f %9.0f\n", products, saleCount,
                        qPrintable(pair(run)), qPrintable(pair(server)), qPrintable(pair(inventory)),
                        qPrintable(pair(client)), qPrintable(pair(cpu)), last.cacheWrites, last.unsyncedAfter,
                        last.parseMs, last.copyMs);
            std::fflush(stdout);
        }
    }
    std::printf("(min/median of %d runs; client = run - server; writes, left, parse and cp of the last run)\n", runs);
    return 0;
}

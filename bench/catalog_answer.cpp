// Reads the demo tenant's catalog answer ("/inventory") at 100k and 300k products, as the client reads it,
// and reports how long the read takes, the longest turn of the event loop meanwhile (the longest time the
// window could not repaint nor take a key; on a loaded machine it includes the time the thread waited for a
// core) and the processor time the event loop's thread spent on the read (its own work, however loaded the
// machine):
//   list read    the products handed over one at a time and kept in chunks (getEach), as the catalog's
//                reading keeps them
//   sync run     the catalog as a sync run reads it: products made into the rows the cache keeps
//                (fetchCatalog into a batch; the batch is not written)
// The server runs on a thread of its own, as a real server would not take the client's turns. Baseline:
// Boost.JSON's parse of the same answer's text. Figures are min / median of the runs.
//
//   catalog_answer [runs]     (default 5)
#include "BenchBaselines.h"
#include "BenchDemoServer.h"
#include "BenchSignedInClient.h"
#include "BenchTurnMeter.h"

#include "core/api/ApiClient.h"
#include "core/json/ElementChunks.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/utils/BlockingWait.h"
#include "features/inventory/InventoryRepository.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Series {
    std::vector<double> ms;
    std::vector<double> turns;
    std::vector<double> cpu;
    void add(double wallMs, const TurnMeter& meter)
    {
        ms.push_back(wallMs);
        turns.push_back(meter.longestMs());
        cpu.push_back(meter.threadCpuMs());
    }
    void print(const char* name) const
    {
        std::printf("  %-10s %6.0f / %-6.0f ms   longest turn %5.1f / %-5.1f ms   event loop's CPU %5.0f / %-5.0f ms\n",
                    name, *std::min_element(ms.begin(), ms.end()), benchbase::medianOf(ms),
                    *std::min_element(turns.begin(), turns.end()), benchbase::medianOf(turns),
                    *std::min_element(cpu.begin(), cpu.end()), benchbase::medianOf(cpu));
    }
};

void measure(int extra, int runs)
{
    BenchDemoServer served(extra);
    QTemporaryDir dir;
    BenchSignedInClient client(dir.path(), served.address, served.token);
    ApiClient& api = client.api;
    api.storeId = 1;
    AppDatabase db(dir.filePath(QStringLiteral("offline")));
    InventoryRepository inventory(api, db);
    // A loaded machine must not turn the figure into a timeout: the read is measured, not the limit.
    inventory.setCatalogLimitForTesting(std::chrono::minutes(10));

    const QByteArray text = blockingWait(api.getBytes(QStringLiteral("/inventory")));
    std::vector<double> parses;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const boost::json::value v =
            boost::json::parse(boost::json::string_view(text.constData(), std::size_t(text.size())));
        parses.push_back(double(t.nsecsElapsed()) / 1e6);
        if (v.is_null())
            return;
    }

    Series listRead;
    Series syncRun;
    std::size_t products = 0;
    for (int i = 0; i < runs; ++i) {
        {
            auto kept = std::make_shared<json::ElementChunks>();
            ApiClient::ListReading reading;
            reading.begin = [kept](bool, std::size_t) { kept->clear(); };
            reading.storage = [kept] { return kept->storage(); };
            reading.each = [kept](json::Value& element, bool) { kept->add(std::move(element)); };
            TurnMeter meter;
            QElapsedTimer t;
            t.start();
            blockingWait(api.getEach(QStringLiteral("/inventory"), "products", std::move(reading)));
            listRead.add(double(t.nsecsElapsed()) / 1e6, meter);
            products = kept->size();
        }
        {
            CacheBatch batch;
            TurnMeter meter;
            QElapsedTimer t;
            t.start();
            blockingWait(inventory.fetchCatalog(&batch));
            syncRun.add(double(t.nsecsElapsed()) / 1e6, meter);
        }
    }
    std::printf("%zu products, answer %.1f MB; Boost.JSON parse of its text %.0f / %.0f ms\n", products,
                double(text.size()) / (1 << 20), *std::min_element(parses.begin(), parses.end()),
                benchbase::medianOf(parses));
    listRead.print("list read");
    syncRun.print("sync run");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (const int extra : {100000, 300000})
        measure(extra, runs);
    return 0;
}

// Reports the heap the sale screen's products hold once made into records, and the time to make them:
//   catalog load   the demo tenant's catalog as the sale screen loads it (the answer read, its records made
//                  in parallel beside the event loop, its rows compared with the cache's); the heap held by
//                  the loaded records alone (what letting go of them gives back)
//   demo list      the same answer's products made into records on one thread, one after the other
//   shop list      the same products, now with the texts a shop's list repeats: a few units, 40
//                  categories with their ids and types, 150 brands, 30 descriptions, an image address each
// Heap figures are glibc's (in use, every arena), the records' vector included; they do not depend on the
// machine's load, the times do. Figures are min / median of the runs.
//
//   product_records [products] [runs]     (default 100000, 5)
#include "BenchBaselines.h"
#include "BenchSignedInClient.h"

#include "core/json/Json.h"
#include "core/models/ProductModel.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/BlockingWait.h"
#include "features/inventory/InventoryRepository.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <boost/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double heapInUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
}

struct Figures {
    std::vector<double> ms;
    std::vector<double> heapMB;
    void print(const char* name, std::size_t count) const
    {
        const double heap = benchbase::medianOf(heapMB);
        std::printf("  %-13s %7.0f / %-7.0f ms   heap held %6.1f MB (%4.0f bytes a product; min %.1f MB)\n", name,
                    *std::min_element(ms.begin(), ms.end()), benchbase::medianOf(ms), heap,
                    heap * (1 << 20) / double(std::max<std::size_t>(count, 1)),
                    *std::min_element(heapMB.begin(), heapMB.end()));
    }
};

// Records of `products` made one after the other, as many times as `runs`.
Figures makeRecords(const boost::json::array& products, int runs)
{
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        const double before = heapInUseMB();
        QElapsedTimer t;
        t.start();
        std::vector<ProductModel> records;
        records.reserve(products.size());
        for (const boost::json::value& product : products)
            records.push_back(ProductModel::fromJson(product));
        figures.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        figures.heapMB.push_back(heapInUseMB() - before);
    }
    return figures;
}

// The texts a shop's list repeats, set on each product of the demo's list.
void likeAShop(boost::json::array& products)
{
    static const char* const units[] = {"pcs", "kg", "g", "l", "ml", "box"};
    static const char* const types[] = {"retail", "grocery", "beverage"};
    for (std::size_t i = 0; i < products.size(); ++i) {
        boost::json::object& p = products[i].as_object();
        const std::size_t category = i % 40;
        p["unit"] = units[i % std::size(units)];
        p["category_id"] = std::to_string(1000 + category);
        p["category_name"] = "Category " + std::to_string(category);
        p["category_type"] = types[category % std::size(types)];
        p["brand_name"] = "Brand " + std::to_string(i % 150);
        p["description"] = i % 31 == 0 ? std::string() : "Our own description number " + std::to_string(i % 31);
        p["image_url"] = "https://cdn.example.com/products/" + std::to_string(i) + ".jpg";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    testserver::DemoTenant::Options options;
    options.extraProducts = count;
    testserver::DemoTenant demo(options);
    testserver::MerkaTestServer server;
    demo.install(server);
    server.start();

    QTemporaryDir dir;
    BenchSignedInClient client(dir.path(), server.baseUrl(), demo.issueToken());
    client.api.storeId = 1;
    AppDatabase db(dir.filePath(QStringLiteral("offline")));
    InventoryRepository inventory(client.api, db);
    inventory.setCatalogLimitForTesting(std::chrono::minutes(10));

    Figures load;
    std::size_t loaded = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        InventoryCatalog catalog = blockingWait(inventory.fetchCatalog(nullptr));
        load.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        loaded = catalog.products.size();
        const double with = heapInUseMB();
        std::vector<ProductModel>().swap(catalog.products);
        load.heapMB.push_back(with - heapInUseMB());
    }

    const QByteArray text = blockingWait(client.api.getBytes(QStringLiteral("/inventory")));
    boost::json::value answer = boost::json::parse(boost::json::string_view(text.constData(), std::size_t(text.size())));
    boost::json::array& products = answer.as_object()["products"].as_array();
    std::printf("%zu products (answer %.1f MB), sizeof(ProductModel) %zu\n", products.size(),
                double(text.size()) / (1 << 20), sizeof(ProductModel));
    load.print("catalog load", loaded);
    makeRecords(products, runs).print("demo list", products.size());
    likeAShop(products);
    makeRecords(products, runs).print("shop list", products.size());
    std::fflush(stdout);
    return 0;
}

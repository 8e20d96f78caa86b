// Reports how fast the counter sale's cart engine answers with a large shop: every total of a 200-line cart
// read once (what the cart panel reads after each change), adding a product by its barcode with 100 000
// products loaded, and one keystroke of the catalog search (name, SKU or barcode) over those products.
// Targets: at most 1 ms, 5 ms and a keystroke's p95 at most 8 ms (16 ms at 300 000 products). Beside the
// keystroke, the baseline: a naive search lower-casing and scanning every product's texts for each key.
// The first argument is the number of products (100 000 by default).
#include "app/FeatureServiceRegistrations.h"
#include "core/api/ApiClient.h"
#include "core/services/Connectivity.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/pos/PosProvider.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"
#include "test-server/MerkaTestServer.h"

#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

class Online : public Connectivity {
public:
    QCoro::Task<QStringList> check() override { co_return QStringList{QStringLiteral("ethernet")}; }
};

const char* const kWords[] = {"Espresso", "Oat",    "Milk",   "Croissant", "Green",  "Tea",    "Chocolate",
                              "Sparkling", "Water", "Bagel",  "Orange",    "Juice",  "Beans",  "Honey",
                              "Almond",   "Butter", "Cookie", "Mineral",   "Ginger", "Lemon",  "Vanilla"};

json::Array makeProducts(int count)
{
    json::Array products;
    products.reserve(std::size_t(count));
    const int words = int(std::size(kWords));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2 %3 %4g")
                                 .arg(QLatin1String(kWords[i % words]), QLatin1String(kWords[(i / words) % words]),
                                      QLatin1String(kWords[(i / 7) % words]))
                                 .arg(50 + i % 950);
        products.push_back(json::Object{
            {"id", json::toJsonString(QString::number(i + 1))},
            {"name", json::toJsonString(name)},
            {"sku", json::toJsonString(QStringLiteral("SKU-%1").arg(100000 + i))},
            {"barcode", json::toJsonString(QString::number(8900000000000LL + qint64(i) * 7))},
            {"sale_price", 0.5 + (i % 4000) / 100.0},
            {"tax_rate", (i % 3) * 9.0},
            {"category_id", json::toJsonString(QString::number(i % 24))},
            {"active", i % 50 != 0},
        });
    }
    return products;
}

void report(const char* what, const std::vector<double>& ms, double target)
{
    const BenchFigures f = BenchFigures::of(ms);
    std::printf("%-46s mean %7.3f ms  p95 %7.3f ms  max %7.3f ms  (target <= %.0f ms, %zu runs)\n", what, f.mean,
                f.p95, f.max, target, ms.size());
}

double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The time this thread ran: on a loaded machine the wall clock also counts the time others had the core.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int kProducts = argc > 1 ? std::max(300, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;

    testserver::MerkaTestServer server;
    server.start();
    server.posRoute("GET", QStringLiteral("/inventory"),
                    testserver::ServerReply::json(json::Object{{"success", true},
                                                               {"products", makeProducts(kProducts)},
                                                               {"categories", json::Array{}},
                                                               {"payment_methods", json::Array{}}}));

    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    blockingWait(prefs.saveBaseUrl(server.baseUrl()));
    SecureStorageService secure(std::make_unique<MemoryCredentialStore>());
    ApiClient api(prefs, secure);
    AppDatabase db(dir.filePath(QStringLiteral("offline")));
    InventoryRepository inventory(api, db);
    inventory.setCatalogLimitForTesting(std::chrono::milliseconds(120000));
    CustomersRepository customers(api, db);
    TaxesRepository taxes(api, db);
    SalesRepository sales(api);
    Online connectivity;
    SyncEngine sync(api, featureSyncRepositories(customers, inventory, sales, taxes), db, connectivity);
    CashRegisterRepository registers(api);
    HeldCartsStore held(prefs);
    blockingWait(held.load());
    PosProvider pos(registers, held, inventory, sales, sync, connectivity);

    blockingWait(pos.loadCatalog());
    if (pos.products().size() != std::size_t(kProducts)) {
        std::fprintf(stderr, "catalog did not load: %s\n", qPrintable(pos.catalogError().value_or(QString())));
        return 1;
    }

    // 1. Every total of a 200-line cart.
    for (int i = 0; i < 200; ++i)
        pos.addToCart(pos.products()[std::size_t(i) * 499]);
    pos.setDiscount(7.5, true);
    std::vector<double> totals;
    volatile double sink = 0;
    for (int run = 0; run < 500; ++run) {
        QElapsedTimer t;
        t.start();
        sink = sink + pos.subtotal() + pos.taxTotal() + pos.baseDiscount() + pos.discount() + pos.grandTotal() +
               pos.amountPaid() + pos.dueAmount() + pos.effectiveCashTendered() + pos.changeDue() +
               pos.walletDeductAmount() + pos.walletRemainingAmount() + pos.effectiveSecondaryCashTendered() +
               pos.secondaryChangeDue() + double(pos.requiresCustomerForDue()) + double(pos.isPartialWallet()) +
               double(pos.cartCount());
        totals.push_back(elapsedMs(t));
    }
    report("all totals of a 200-line cart", totals, 1);

    // 2. A barcode scanned at the counter: find the product, add it to the cart.
    std::vector<double> scans;
    for (int run = 0; run < 500; ++run) {
        const int i = (run * 7919) % kProducts;
        const QString code = QString::number(8900000000000LL + qint64(i) * 7);
        QElapsedTimer t;
        t.start();
        if (const ProductModel* p = pos.productForBarcode(code))
            pos.addToCart(*p);
        scans.push_back(elapsedMs(t));
    }
    report("add by barcode", scans, 5);

    // 3. Keystrokes of the search: typing a name, a SKU and a barcode letter by letter, then taking letters
    // back, as a cashier mends a typo.
    QStringList typed;
    for (const char* query : {"chocolate tea", "sku-1234", "890000000700", "VANILLA", "oat milk 95"}) {
        const QString text = QString::fromLatin1(query);
        for (qsizetype n = 1; n <= text.size(); ++n)
            typed << text.left(n);
        for (qsizetype n = text.size() - 1; n >= 1; --n)
            typed << text.left(n);
    }
    std::vector<double> keys;
    std::vector<double> keysCpu;
    std::size_t shown = 0;
    for (const QString& text : typed) {
        QElapsedTimer t;
        const double cpu = threadCpuMs();
        t.start();
        pos.setSearchQuery(text);
        shown += pos.filteredRows().size();
        keys.push_back(elapsedMs(t));
        keysCpu.push_back(threadCpuMs() - cpu);
    }
    const double target = kProducts > 100000 ? 16 : 8;
    report("one search keystroke", keys, target);
    report("  the same in this thread's CPU time", keysCpu, target);

    // The baseline over the same products and keystrokes.
    std::vector<double> naive;
    std::vector<double> naiveCpu;
    std::size_t naiveShown = 0;
    const std::vector<ProductModel>& products = pos.products();
    for (const QString& text : typed) {
        QElapsedTimer t;
        const double cpu = threadCpuMs();
        t.start();
        const QString q = text.trimmed().toLower();
        std::vector<const ProductModel*> hits;
        for (const ProductModel& p : products) {
            if (p.active && (p.name.toLower().contains(q) || p.sku.toLower().contains(q) || p.barcode.toLower().contains(q)))
                hits.push_back(&p);
        }
        naiveShown += hits.size();
        naive.push_back(elapsedMs(t));
        naiveCpu.push_back(threadCpuMs() - cpu);
    }
    report("baseline: naive search, one keystroke", naive, target);
    report("  the same in this thread's CPU time", naiveCpu, target);
    std::printf("%d products; %zu keystrokes; products shown over all of them: %zu (naive: %zu)\n", kProducts,
                std::size_t(typed.size()), shown, naiveShown);
    return 0;
}

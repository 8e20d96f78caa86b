// Reports how fast the counter sale's cart engine answers with a large shop: every total of a 200-line cart
// read once (what the cart panel reads after each change), adding a product by its barcode with 100 000
// products loaded, and keystrokes of the catalog search (name, SKU or barcode) over those products: typed
// letter by letter and taken back, and texts no earlier search narrows (pasted, or edited in the middle).
// Targets: at most 1 ms, 5 ms and a keystroke's p95 at most 8 ms (16 ms at 300 000 products). Beside the
// keystrokes, the baseline: a naive search lower-casing and scanning every product's texts for each key.
// Also: how long building the search index takes and what it holds, and the longest turn of the event loop
// while the catalog loads (answer read, index built, catalog installed).
// The first argument is the number of products (100 000 by default); with MERKA_BENCH_EACH set, every
// keystroke is printed with its time and count.
#include "core/utils/EventLoopStallMeter.h"
#include "core/utils/OffThread.h"
#include "features/pos/CatalogSearchIndex.h"
#include "test-server/MerkaTestServer.h"

#include "BenchCounterSale.h"
#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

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
    BenchCounterSale sale(prefs, dir.path());
    sale.engine.inventory.setCatalogLimitForTesting(std::chrono::milliseconds(120000));
    PosProvider& pos = sale.engine.pos;

    QElapsedTimer loading;
    loading.start();
    qint64 longestTurn = 0;
    {
        EventLoopStallMeter meter(50);
        blockingWait(pos.loadCatalog());
        longestTurn = meter.longestMs();
    }
    const double loadMs = elapsedMs(loading);
    if (pos.products().size() != std::size_t(kProducts)) {
        std::fprintf(stderr, "catalog did not load: %s\n", qPrintable(pos.catalogError().value_or(QString())));
        return 1;
    }
    std::printf("%-46s %9.1f ms; longest event-loop turn meanwhile %lld ms (stalls over 50 ms counted)\n",
                "catalog load (answer read, index, install)", loadMs, static_cast<long long>(longestTurn));
    {
        const double cpu = threadCpuMs();
        QElapsedTimer t;
        t.start();
        CatalogSearchIndex index;
        index.rebuild(pos.sharedProducts());
        std::printf("%-46s %9.1f ms (CPU %.1f ms)\n", "search index build, on the event loop's thread", elapsedMs(t),
                    threadCpuMs() - cpu);
        std::printf("%-46s %9.1f MB\n", "  what it holds", double(index.memoryBytes()) / 1e6);
    }
    {
        // As the sale screen builds it: beside the event loop, which keeps turning.
        const auto products = std::make_shared<const std::vector<ProductModel>>(pos.products());
        EventLoopStallMeter meter(1);
        QElapsedTimer t;
        t.start();
        blockingWait(OffThread::run([products] {
            CatalogSearchIndex index;
            index.rebuild(products);
            return index.size();
        }));
        std::printf("%-46s %9.1f ms; longest event-loop turn meanwhile %lld ms\n", "search index build, beside the event loop",
                    elapsedMs(t), static_cast<long long>(meter.longestMs()));
    }

    // 1. Every total of a 200-line cart.
    for (int i = 0; i < 200; ++i)
        pos.addToCart(pos.products()[(std::size_t(i) * 499) % pos.products().size()]);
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
    // back, as a cashier mends a typo. Then texts that no earlier search narrows: pasted ones, the first
    // letters of new searches, and edits in the middle of an earlier text.
    QStringList typed;
    for (const char* query : {"chocolate tea", "sku-1234", "890000000700", "VANILLA", "oat milk 95"}) {
        const QString text = QString::fromLatin1(query);
        for (qsizetype n = 1; n <= text.size(); ++n)
            typed << text.left(n);
        for (qsizetype n = text.size() - 1; n >= 1; --n)
            typed << text.left(n);
    }
    QStringList pasted;
    for (const char* query : {"sparkling water", "r", "er", "ter", "e ", " 5", "ginger lemon", "n", "an", "on b",
                              "milk", "sku-2", "u-3", "89000001", "000", "0g", "chocolte tea", "choclate", "oat mlk",
                              "lemon 120g", "g", "ng ", "range j", "o", "oo", "cookie 1", "kie", "water c",
                              "almond butter", "ey", "1", "12", "123", "sku-10", "honey almond 7", "beans", " ",
                              "a a", "ee", "tter"}) {
        pasted << QString::fromLatin1(query);
    }

    struct Series {
        const char* name;
        const QStringList* texts;
    };
    const double target = kProducts > 100000 ? 16 : 8;
    const std::vector<ProductModel>& products = pos.products();
    const bool each = qEnvironmentVariableIsSet("MERKA_BENCH_EACH");
    // Times one search per text, in wall and this thread's CPU time; `search` gives how many products it shows.
    // `printEach` prints every search's time as it goes (MERKA_BENCH_EACH).
    struct Timed {
        std::vector<double> wall;
        std::vector<double> cpu;
        std::size_t shown = 0;
    };
    const auto timeEach = [](const QStringList& texts, bool printEach, const auto& search) {
        Timed out;
        for (const QString& text : texts) {
            QElapsedTimer t;
            const double cpu = threadCpuMs();
            t.start();
            const std::size_t rows = search(text);
            out.shown += rows;
            out.wall.push_back(elapsedMs(t));
            out.cpu.push_back(threadCpuMs() - cpu);
            if (printEach)
                std::printf("  %-20s %8.3f ms %7zu shown\n", qPrintable(QLatin1Char('"') + text + QLatin1Char('"')),
                            out.wall.back(), rows);
        }
        return out;
    };
    for (const Series& series : {Series{"typed and taken back", &typed}, Series{"pasted or edited in the middle", &pasted}}) {
        const Timed keys = timeEach(*series.texts, each, [&pos](const QString& text) {
            pos.setSearchQuery(text);
            return pos.filteredRows().size();
        });
        std::printf("-- %s\n", series.name);
        report("one search keystroke", keys.wall, target);
        report("  the same in this thread's CPU time", keys.cpu, target);

        // The baseline over the same products and keystrokes.
        const Timed naive = timeEach(*series.texts, false, [&products](const QString& text) {
            const QString q = text.trimmed().toLower();
            std::vector<const ProductModel*> hits;
            for (const ProductModel& p : products) {
                if (p.active && (p.name.toLower().contains(q) || p.sku.toLower().contains(q) || p.barcode.toLower().contains(q)))
                    hits.push_back(&p);
            }
            return hits.size();
        });
        report("baseline: naive search, one keystroke", naive.wall, target);
        report("  the same in this thread's CPU time", naive.cpu, target);
        std::printf("%d products; %zu keystrokes; products shown over all of them: %zu (naive: %zu)%s\n", kProducts,
                    std::size_t(series.texts->size()), keys.shown, naive.shown, keys.shown == naive.shown ? "" : "  MISMATCH");
    }
    return 0;
}

// The sale screen compares its catalog answer with the cached catalog and writes only what differs: a fast
// path that must never keep a stale catalog. For pairs of cached catalog and answer, picked to meet every
// way the comparison can go and at random, the screen's records and what a store started afresh on the same
// files reads (and, for every third pair, what one reads after the journal is folded) must be the answer.
#include "core/api/ApiClient.h"
#include "core/models/ProductModel.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/Detached.h"
#include "features/inventory/InventoryRepository.h"
#include "support/OfflineRepositoryFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using testserver::ServerReply;

// Products long enough that a few thousand of them are left in the cache file (a megabyte or more), where an
// answer is compared with them, and span two of the chunks an answer is made in (2048 products).
constexpr int kProducts = 2200;

json::Object product(int n)
{
    const std::string number = std::to_string(n);
    return json::Object{{"id", "p-" + number},
                        {"name", "Product number " + number},
                        {"description", "A product of the shop, with a description long enough to count"},
                        {"barcode", "400" + number},
                        {"sku", "SKU-" + number},
                        {"sale_price", 1.25 + n % 7},
                        {"current_stock", n % 40},
                        {"category_name", n % 2 ? "Drinks" : "Bakery"}};
}

json::Array catalogOf(int count)
{
    json::Array products;
    for (int i = 0; i < count; ++i)
        products.push_back(product(i));
    return products;
}

// What the cache holds of an answer: each product's row as its record writes it, under its id, a later one
// of an id in the first one's place.
std::vector<std::string> rowsOf(const json::Array& answer)
{
    std::vector<std::string> rows;
    std::vector<QString> ids;
    for (const json::Value& p : answer) {
        const ProductModel record = ProductModel::fromJson(p);
        const auto at = std::find(ids.begin(), ids.end(), record.id);
        if (at != ids.end()) {
            rows[std::size_t(at - ids.begin())] = json::write(record.toJson());
            continue;
        }
        ids.push_back(record.id);
        rows.push_back(json::write(record.toJson()));
    }
    return rows;
}

std::vector<std::string> rowsOf(const CacheRows& cached)
{
    std::vector<std::string> rows;
    for (const json::Value& row : cached)
        rows.push_back(json::write(row));
    return rows;
}

std::vector<std::string> rowsOf(const std::vector<ProductModel>& records)
{
    std::vector<std::string> rows;
    for (const ProductModel& record : records)
        rows.push_back(json::write(record.toJson()));
    return rows;
}

// The first difference of two lists of rows, for a message.
std::string firstDifference(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        if (got[i] != expected[i])
            return "row " + std::to_string(i) + ": " + got[i] + "\n    expected " + expected[i];
    }
    return "rows " + std::to_string(got.size()) + ", expected " + std::to_string(expected.size());
}

// What else happens to the cache around the answer.
enum class Beside {
    Nothing,
    // The cached rows are spelled otherwise than the records write them (an older client, a hand edit).
    CacheSpelledOtherwise,
    // A product edited offline waits in the outbox: its cached row stays in place of the server's.
    WaitingEdit,
    // A row is upserted into the cached catalog while the answer arrives.
    UpsertMeanwhile,
};

struct Pair {
    std::string what;
    json::Array cached;
    json::Array answer;
    Beside beside = Beside::Nothing;
    // Numbers of the answer's text written otherwise (the same values).
    bool respelled = false;
};

// The answer's text, its numbers written otherwise when asked: 1.25 as 1.250, 7 as 7.0e0.
QByteArray answerText(const json::Array& products, bool respelled)
{
    std::string text = json::write(json::Object{{"success", true}, {"products", products}});
    if (!respelled)
        return QByteArray::fromStdString(text);
    std::string out;
    out.reserve(text.size() * 11 / 10);
    for (std::size_t at = 0; at < text.size();) {
        const bool price = text.compare(at, 13, "\"sale_price\":") == 0;
        const bool stock = text.compare(at, 16, "\"current_stock\":") == 0;
        if (!price && !stock) {
            out += text[at++];
            continue;
        }
        const std::size_t value = at + (price ? 13 : 16);
        std::size_t end = value;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == '-'))
            ++end;
        out.append(text, at, end - at);
        out += std::string_view(text).substr(value, end - value).find('.') != std::string_view::npos ? "0" : ".0e0";
        at = end;
    }
    return QByteArray::fromStdString(out);
}

// A store whose journal is folded only when the test says so: two of them run on one folder here.
class DifferentialStore : public AppDatabase {
public:
    explicit DifferentialStore(const QString& folder)
        : AppDatabase(folder)
    {
        setCacheJournalFoldDelay(10 * 60 * 1000);
    }
};

class CatalogAnswerDifferential : public OfflineRepositoryFixture {
protected:
    void SetUp() override
    {
        OfflineRepositoryFixture::SetUp();
        // Signed in: a change queued is this session's, and the replace keeps its cached row.
        api->companyId = QStringLiteral("1");
        api->userId = QStringLiteral("2");
    }

    // The cache file an opening leaves of `products`, for the pairs to start from.
    void cacheOnce(const json::Array& products)
    {
        DifferentialStore store(dir.filePath(QStringLiteral("cached")));
        InventoryRepository first(*api, store);
        answerProducts(products);
        run(first.fetchCatalog());
    }

    // Runs one pair in a store folder of its own.
    void check(const Pair& pair, int index)
    {
        SCOPED_TRACE(pair.what);
        const QString folder = dir.filePath(QStringLiteral("pair-%1").arg(index));
        ASSERT_TRUE(QDir().mkpath(folder));
        std::unique_ptr<DifferentialStore> owned;
        if (pair.beside == Beside::CacheSpelledOtherwise) {
            // The rows as they were spelled before.
            owned = std::make_unique<DifferentialStore>(folder);
            run(owned->replaceCacheBucket(productBucket(), pair.cached));
            owned = std::make_unique<DifferentialStore>(folder);
        } else if (index % 4 == 0) {
            // The screen opens again in the client that cached the catalog.
            owned = std::make_unique<DifferentialStore>(folder);
            InventoryRepository first(*api, *owned);
            answerProducts(pair.cached);
            run(first.fetchCatalog());
        } else {
            // In a client started afresh on the file an opening left.
            ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("cached/cache_items.json")),
                                    folder + QStringLiteral("/cache_items.json")));
            owned = std::make_unique<DifferentialStore>(folder);
        }
        DifferentialStore& store = *owned;
        ASSERT_TRUE(run(store.cacheBucketTextInFile(productBucket())).has_value());
        InventoryRepository screen(*api, store);

        std::optional<json::Object> kept;
        if (pair.beside == Beside::WaitingEdit) {
            server.posRoute("POST", "/inventory/product", ServerReply::empty(503));
            run(screen.saveProduct(QStringLiteral("Edited offline"), QString(), QString(), QString(),
                                   QStringLiteral("pcs"), QStringLiteral("Drinks"), QString(), 9.5, 1.0, 4.0, 0.0, 0.0,
                                   std::nullopt, QStringLiteral("p-5")));
            kept = run(store.readCacheItem(productBucket(), QStringLiteral("p-5")));
            ASSERT_TRUE(kept);
        }
        const QByteArray answer = answerText(pair.answer, pair.respelled);
        if (pair.beside == Beside::UpsertMeanwhile) {
            server.posRoute("GET", "/inventory", [this, &store, answer](testserver::RecordedRequest&) {
                startDetached(store.upsertCacheItems(productBucket(), json::Array{json::Object{{"id", "p-7"}, {"name", "Upserted"}},
                                                                                   json::Object{{"id", "extra"}, {"name", "Extra"}}}),
                              "an upsert while the answer comes");
                return ServerReply::bytes(answer, "application/json");
            });
        } else {
            server.posRoute("GET", "/inventory", ServerReply::bytes(answer, "application/json"));
        }

        const InventoryCatalog catalog = run(screen.fetchCatalog());

        std::vector<std::string> records;
        for (const json::Value& p : pair.answer) {
            const ProductModel record = ProductModel::fromJson(p);
            records.push_back(json::write(record.id == u"p-5" && kept ? ProductModel::fromJson(*kept).toJson()
                                                                       : record.toJson()));
        }
        std::vector<std::string> rows = rowsOf(pair.answer);
        if (kept) {
            for (std::string& row : rows) {
                if (ProductModel::fromJson(json::parse(row)).id == u"p-5")
                    row = json::write(*kept);
            }
        }
        const std::vector<std::string> screenRecords = rowsOf(catalog.products);
        EXPECT_TRUE(screenRecords == records) << "the screen's records: " << firstDifference(screenRecords, records);
        // The records the offline screen reads from those rows.
        std::vector<std::string> rowRecords;
        for (const std::string& row : rows)
            rowRecords.push_back(json::write(ProductModel::fromJson(json::parse(row)).toJson()));
        const auto expectRead = [&](AppDatabase& reader, const char* how) {
            const std::vector<std::string> read = rowsOf(run(reader.readCacheBucket(productBucket())));
            EXPECT_TRUE(read == rows) << how << ": " << firstDifference(read, rows);
            const std::vector<std::string> offline =
                rowsOf(run(CachedList::records<ProductModel>(reader, productBucket())));
            EXPECT_TRUE(offline == rowRecords) << how << ", read as the screen reads it offline: "
                                               << firstDifference(offline, rowRecords);
        };
        DifferentialStore fresh(folder);
        expectRead(fresh, "a store started afresh");
        if (index % 3 == 0) {
            run(fresh.foldCacheJournal());
            DifferentialStore folded(folder);
            expectRead(folded, "a store started after the fold");
        }
    }

    void answerProducts(const json::Array& products)
    {
        server.posRoute("GET", "/inventory", ServerReply::json(json::Object{{"success", true}, {"products", products}}));
    }
};

// Positions worth a change: the ends, the edges of the chunks the answer is made in, the middle.
const std::vector<std::size_t> kPlaces = {0, 2047, 2048, kProducts / 2, kProducts - 1};

TEST_F(CatalogAnswerDifferential, TheScreensRecordsAndTheCacheAreTheAnswer)
{
    const json::Array base = catalogOf(kProducts);
    std::vector<Pair> pairs;
    const auto changed = [&base](const std::string& what, const std::function<void(json::Array&)>& change,
                                 Beside beside = Beside::Nothing) {
        Pair pair{what, base, base, beside};
        change(pair.answer);
        return pair;
    };
    const auto newProduct = [](int n) {
        return json::Object{{"id", "new-" + std::to_string(n)}, {"name", "New " + std::to_string(n)}, {"sale_price", 2.0}};
    };

    pairs.push_back(changed("the same catalog", [](json::Array&) {}));
    for (const std::size_t at : kPlaces)
        pairs.push_back(changed("a price changed at " + std::to_string(at),
                                [at](json::Array& p) { p[at].as_object()["sale_price"] = 99.5; }));
    pairs.push_back(changed("the first product's stock changed, and every product's",
                            [](json::Array& p) {
                                for (json::Value& v : p)
                                    v.as_object()["current_stock"] = 1000;
                            }));
    pairs.push_back(changed("one added last", [&](json::Array& p) { p.push_back(newProduct(1)); }));
    pairs.push_back(changed("one added first", [&](json::Array& p) { p.insert(p.begin(), newProduct(1)); }));
    pairs.push_back(changed("one added at a chunk's edge",
                            [&](json::Array& p) { p.insert(p.begin() + 2048, newProduct(1)); }));
    for (const std::size_t at : {std::size_t(0), std::size_t(2048), std::size_t(kProducts - 1)})
        pairs.push_back(changed("one removed at " + std::to_string(at), [at](json::Array& p) { p.erase(p.begin() + std::ptrdiff_t(at)); }));
    pairs.push_back(changed("every other one removed from 2000 on", [](json::Array& p) {
        for (std::size_t at = 2000; at < p.size(); ++at)
            p.erase(p.begin() + std::ptrdiff_t(at));
    }));
    pairs.push_back(changed("none left", [](json::Array& p) { p.clear(); }));
    pairs.push_back(changed("two swapped", [](json::Array& p) { std::swap(p[10], p[2050]); }));
    pairs.push_back(changed("the last one moved first", [](json::Array& p) {
        json::Value last = p.back();
        p.pop_back();
        p.insert(p.begin(), last);
    }));
    pairs.push_back(changed("a product given twice, the later one changed", [](json::Array& p) {
        json::Object again = p[3].as_object();
        again["name"] = "Given twice";
        p.push_back(again);
    }));
    {
        Pair pair = changed("spelled otherwise: keys in another order, numbers written otherwise", [](json::Array& p) {
            for (const std::size_t at : {std::size_t(0), std::size_t(2048), p.size() - 1}) {
                json::Object& o = p[at].as_object();
                json::Object reordered;
                for (auto it = o.end(); it != o.begin();) {
                    --it;
                    reordered[it->key()] = it->value();
                }
                o = std::move(reordered);
            }
        });
        pair.respelled = true;
        pairs.push_back(std::move(pair));
    }
    pairs.push_back(changed("a price changed, with an edit waiting in the outbox",
                            [](json::Array& p) { p[0].as_object()["sale_price"] = 99.5; }, Beside::WaitingEdit));
    pairs.push_back(changed("a price changed, with a row upserted while the answer comes",
                            [](json::Array& p) { p[1].as_object()["sale_price"] = 99.5; }, Beside::UpsertMeanwhile));
    pairs.push_back(changed("the same catalog, with a row upserted while the answer comes", [](json::Array&) {},
                            Beside::UpsertMeanwhile));
    {
        // The cached rows spelled otherwise than the records write them: every row differs in its bytes.
        Pair pair{"the cache spelled otherwise, one price changed", base, base, Beside::CacheSpelledOtherwise};
        for (json::Value& v : pair.cached)
            v.as_object()["note"] = std::string(400, 'n'); // as long as the records' rows: left in the file
        pair.answer[5].as_object()["sale_price"] = 99.5;
        pairs.push_back(std::move(pair));
    }

    // And at random: a few changes of the kinds above at once, most of them ones the comparison can say.
    std::mt19937 random(20250301);
    for (int n = 0; n < 6; ++n) {
        Pair pair{"at random, pair " + std::to_string(n), base, base};
        json::Array& p = pair.answer;
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes && !p.empty(); ++c) {
            const std::size_t at = random() % 2 ? kPlaces[random() % kPlaces.size()] % p.size() : random() % p.size();
            switch (random() % 10) {
            case 0: case 1: case 2: case 3:
                p[at].as_object()["current_stock"] = int(random() % 1000);
                pair.what += ", stock at " + std::to_string(at);
                break;
            case 4: case 5:
                p.erase(p.begin() + std::ptrdiff_t(at));
                pair.what += ", removed at " + std::to_string(at);
                break;
            case 6: case 7:
                p.push_back(newProduct(int(random() % 5)));
                pair.what += ", added last";
                break;
            case 8:
                p.insert(p.begin() + std::ptrdiff_t(at), newProduct(9));
                pair.what += ", added at " + std::to_string(at);
                break;
            default:
                std::swap(p[at], p[random() % p.size()]);
                pair.what += ", swapped at " + std::to_string(at);
                break;
            }
        }
        pairs.push_back(std::move(pair));
    }

    cacheOnce(base);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        check(pairs[i], int(i));
}

// A product whose row a key read at the wrong place in the file trips on: an inch mark (\") in its name, and
// a description of `lines` lines, each with inch marks and a line break (\n), that makes up most of the row.
json::Object quotedProduct(int n, int lines = 20)
{
    const std::string number = std::to_string(n);
    std::string description;
    for (int line = 0; line < lines; ++line)
        description += "Line " + std::to_string(line) + ": a 24\" panel, \"matte\"\n";
    return json::Object{{"id", "p-" + number},
                        {"name", "Monitor 24\" LED " + number},
                        {"description", description},
                        {"barcode", "400" + number},
                        {"sale_price", 1.25 + n % 7},
                        {"current_stock", n % 40},
                        {"category_name", "Screens"}};
}

// What replaces cache_items.json after the sale screen took the span of its catalog and before the answer's
// first byte.
enum class Replacement {
    // The product edited a moment before is folded into the file (3 s after the last change).
    OwnFold,
    // A sync run reads the same catalog and writes it whole.
    SyncRunWrite,
    // An older copy of the file is put back (a restore, another program).
    OlderCopyPutBack,
};

class CatalogFileReplacedMeanwhile : public CatalogAnswerDifferential {
protected:
    // Does `how` while the answer is held, then lets it go. Whether the file in the path was another one by
    // then is noted.
    QCoro::Task<> replaceThenAnswer(Replacement how, DifferentialStore* store, QString folder, std::uint64_t spanFile,
                                    testserver::ServerReply::Release answer)
    {
        try {
            const QString path = folder + QStringLiteral("/cache_items.json");
            switch (how) {
            case Replacement::OwnFold: {
                const json::Array edited{ProductModel::fromJson(editedCatalog[0]).toJson()};
                co_await store->upsertCacheItems(productBucket(), edited);
                co_await store->foldCacheJournal();
                break;
            }
            case Replacement::SyncRunWrite: {
                InventoryRepository sync(*api, *store);
                CacheBatch lists;
                co_await sync.fetchCatalog(&lists);
                co_await store->applyCacheBatch(std::move(lists));
                break;
            }
            case Replacement::OlderCopyPutBack:
                std::filesystem::rename(StoreDirectory::nativePath(folder + QStringLiteral("/older.json")),
                                        StoreDirectory::nativePath(path));
                break;
            }
            const std::optional<StoreDirectory::FileTimes> now = StoreDirectory::fileTimes(path);
            replaced = now && now->number != spanFile;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the file could not be replaced: " << e.what();
        }
        answer();
    }

    json::Array editedCatalog;
    bool replaced = false;
};

// The file is replaced by each of the three between the span and the first chunk of the answer (which the
// server holds back until then): the offsets of the span point into another file, whose bytes there are no
// rows. The sale screen's records are the answer, and so is what the cache holds afterwards.
TEST_F(CatalogFileReplacedMeanwhile, TheSaleScreensRecordsAreTheAnswerAndTheCacheHoldsIt)
{
    json::Array base;
    for (int i = 0; i < kProducts; ++i)
        base.push_back(quotedProduct(i));
    // The first product edited: its row grows by about half a row, so that every later row of the one file
    // lies elsewhere in the other, and an offset taken of one falls into a description in the other.
    editedCatalog = base;
    editedCatalog[0] = quotedProduct(0, 35);
    editedCatalog[0].as_object()["name"] = "Monitor 24\" LED 0, \"wide\"";
    const QByteArray answer = answerText(editedCatalog, false);

    const std::vector<std::pair<const char*, Replacement>> cases = {
        {"the client's own fold", Replacement::OwnFold},
        {"a sync run's whole write", Replacement::SyncRunWrite},
        {"an older copy put back", Replacement::OlderCopyPutBack},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [what, how] = cases[i];
        SCOPED_TRACE(what);
        const QString folder = dir.filePath(QStringLiteral("replaced-%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        DifferentialStore store(folder);
        InventoryRepository screen(*api, store);
        answerProducts(base);
        run(screen.fetchCatalog());
        if (how == Replacement::OlderCopyPutBack) {
            // The file as it was before the product was edited and folded in.
            ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/cache_items.json"), folder + QStringLiteral("/older.json")));
            server.posRoute("GET", "/inventory", ServerReply::bytes(answer, "application/json"));
            run(screen.fetchCatalog());
            run(store.foldCacheJournal());
        }
        const std::optional<FileTextCompare::Span> span = run(store.cacheBucketTextInFile(productBucket()));
        ASSERT_TRUE(span.has_value());

        // The screen's request is held; a sync run's, when it comes, is answered at once.
        int requests = 0;
        replaced = false;
        server.posRoute("GET", "/inventory", [&, how = how](testserver::RecordedRequest&) {
            ServerReply reply = ServerReply::bytes(answer, "application/json");
            if (++requests == 1) {
                reply.heldUntil([&, how](testserver::ServerReply::Release release) {
                    startDetached(replaceThenAnswer(how, &store, folder, span->stamp.number, std::move(release)),
                                  "the cache file replaced while the answer is held");
                });
            }
            return reply;
        });
        const InventoryCatalog catalog = run(screen.fetchCatalog());
        EXPECT_TRUE(replaced) << "the file was not replaced before the answer";

        std::vector<std::string> records;
        for (const json::Value& p : editedCatalog)
            records.push_back(json::write(ProductModel::fromJson(p).toJson()));
        const std::vector<std::string> screenRecords = rowsOf(catalog.products);
        EXPECT_TRUE(screenRecords == records) << "the screen's records: " << firstDifference(screenRecords, records);
        DifferentialStore fresh(folder);
        const std::vector<std::string> rows = rowsOf(editedCatalog);
        const std::vector<std::string> read = rowsOf(run(fresh.readCacheBucket(productBucket())));
        EXPECT_TRUE(read == rows) << "a store started afresh: " << firstDifference(read, rows);
    }
}

} // namespace

// Reports how long the offline file store takes on a "products" bucket of realistic size: replacing the
// bucket (with one row changed, and with the rows it already holds), reading it (with the decoded file kept
// in memory, and cold: the first read of a new store, which decodes the whole file), reading one row,
// upserting one row (also while a reader holds the bucket's rows), replacing a small bucket beside it and
// queuing one change. Each figure is the median of several runs, in milliseconds, and includes writing the
// file through its atomic replace. Beside them, what the machine does with the same file at best: Boost.JSON's
// parse of it and `cp` of it. Then, beside a catalog of the largest size: how long queuing 10,000 offline sales
// takes, the first 1,000 in total and one sale with 1,000 to 10,000 already waiting (each followed by the
// count of waiting sales), against the append and sync to the disk of one sale's line and against the same
// sales queued with the whole outbox rewritten for each. "--sales" measures the sales alone.
//
// "load" is what a catalog load costs with the server out of reach: a new store reads the products into
// records row by row. With "--memory", it reports instead how much resident memory a new store and the
// records hold after loading 100,000 products, in a fresh process as when the client starts, and after
// upserting one (and how long that first upsert took), against the file's size. "--load" measures the load
// at 100,000 and 300,000 products in five fresh processes each: its wall and processor time, the longest the
// event loop went without turning meanwhile and the memory it added, then one upsert, one delete and a batch
// of 500 upserted rows after it, beside Boost.JSON's parse of the file, `cp` of it and an append and sync of
// one line; "--load <count> rewriting" does the same with every change rewriting the file, as deletes and larger
// batches did before they went to the journal. "--catalog <dir> <count>" writes a catalog for a profiler's run
// of "--load-of <dir>".
//
// "--write-back" reports what the sale screen's catalog read costs after the answer was read into records: the
// records written back into the cached bucket, in a fresh process that loaded the catalog at start, as the
// client does, with the catalog unchanged and with one product's stock changed. It is done the way the
// repository does it (the records' rows as text, compared with the bucket's text) and, beside it, with the
// records turned into a tree of rows first: time, and resident memory added and at the peak, against the
// file's size. "--upsert" times one upsert with the catalog on disk, in a fresh process (the first after the
// load) and then repeated, beside an append and sync of one line and a fold of the journal into the file.
//
// "--replace" reports one replace of the products bucket with the rows as text (as the client's catalog
// fetches give them), in fresh processes: into a store without the bucket (the first sync), with the catalog
// it holds, and with one product changed; the wall time and the longest the event loop went without turning.
//
// "--small-replace [count] [--baseline <program>]" reports a replace of a two-row bucket beside a catalog of
// 100,000 and 300,000 products, in fresh processes: the store's first read (of that small bucket, as the client's
// start reads its conflicts), the replace, and a second replace, each with the longest the event loop went
// without turning; on all cores and on two (taskset -c 0,1). With "--baseline", the same program built from
// other code (the code before a change) is run in turns with this one, on the same files, so both figures
// see the same load: one command gives the figures and their baseline, e.g.
//     build-rel/bench/offline_store --small-replace --baseline build-rel-base/bench/offline_store
//
// "--buckets" reports the first read of a new store from a file of 10,000 to 40,000 small buckets (one per
// scope and list, as a terminal shared by many users and stores gathers them), and the first count of a
// sales outbox of 2,000 to 20,000 queued sales, whose rows are checked against their checksums.
#include "BenchBaselines.h"
#include "BenchTurnMeter.h"
#include "core/json/Json.h"
#include "core/models/ModelList.h"
#include "core/models/ProductModel.h"
#include "core/services/sync/CachedList.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/utils/BlockingWait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString kBucket = QStringLiteral("products@7:12:3");

// A product row as the catalog pull stores it.
json::Object productRow(int i)
{
    json::Object p;
    p["id"] = 10000 + i;
    p["name"] = "Organic Green Tea " + std::to_string(i % 500) + " - 250 g pack";
    p["description"] = (i % 3 == 0) ? json::Value(nullptr)
                                    : json::Value("Loose-leaf green tea, hand picked, resealable pouch");
    p["barcode"] = std::to_string(8901234500000LL + i);
    p["sku"] = "SKU-" + std::to_string(100000 + i);
    p["sale_price"] = 149.5 + (i % 250);
    p["cost_price"] = 92.0 + (i % 120) * 0.25;
    p["current_stock"] = double(i % 73);
    p["minimum_stock"] = 5.0;
    p["unit"] = "pcs";
    p["category_id"] = std::to_string(1 + i % 40);
    p["category_name"] = "Beverages";
    p["brand_name"] = "Himalaya Leaf";
    p["image_url"] = "https://cdn.merka.test/t/acme/products/" + std::to_string(10000 + i) + ".jpg";
    p["tax_rate"] = 18.0;
    p["active"] = true;
    p["is_low_stock"] = i % 73 < 5;
    p["duration_minutes"] = nullptr;
    p["category_type"] = "retail";
    json::Array variants;
    if (i % 10 == 0) {
        variants.push_back(json::Object{{"id", i * 10 + 1}, {"name", "Small"}, {"price", 99.0}});
        variants.push_back(json::Object{{"id", i * 10 + 2}, {"name", "Large"}, {"price", 199.0}});
    }
    p["variants"] = std::move(variants);
    p["modifiers"] = json::Array();
    p["spice_levels"] = json::Array();
    p["average_rating"] = 4.5;
    p["reviews_count"] = i % 40;
    return p;
}

template <typename T>
T run(QCoro::Task<T> task)
{
    return blockingWait(std::move(task));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `prepare` runs before each timed step and is not counted.
double timeIt(int repeats, const std::function<void(int)>& step, const std::function<void(int)>& prepare = {})
{
    std::vector<double> ms;
    for (int r = 0; r < repeats; ++r) {
        if (prepare)
            prepare(r);
        QElapsedTimer t;
        t.start();
        step(r);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

OutboxMutation change(int n)
{
    OutboxMutation m;
    m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.op = QStringLiteral("update");
    m.entity = QStringLiteral("product");
    m.externalId = QString::number(10000 + n);
    m.endpoint = QStringLiteral("/inventory/product");
    m.payload = productRow(n);
    m.createdAt = QDateTime::currentDateTime();
    return m;
}

// Processor time of the process: on a machine shared with other work it varies less than the wall clock.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Resident memory of the process, in bytes.
double residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Writes a store of `count` products into `directory`.
void writeCatalog(const QString& directory, int count = 100000)
{
    AppDatabase db(directory);
    json::Array bucket;
    for (int i = 0; i < count; ++i)
        bucket.push_back(productRow(i));
    run(db.replaceCacheBucket(kBucket, std::move(bucket)));
}

// The store, with the memory its row indexes hold in view.
class IndexMeasuringStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    using AppDatabase::rowIndexBytesHeld;
};

// The client loads its cached catalog when it starts, in a fresh process: the memory is measured in one
// (started by reportMemory), not in the process whose heap held the catalog while the file was written.
int measureMemory(const QString& directory)
{
    const double before = residentBytes();
    const double fileSize = double(QFileInfo(directory + QStringLiteral("/cache_items.json")).size());
    IndexMeasuringStore db(directory);
    const std::vector<ProductModel> products = run(CachedList::records<ProductModel>(db, kBucket));
    const double loaded = residentBytes();
    const std::size_t loadedIndex = db.rowIndexBytesHeld();
    json::Object row = productRow(7);
    row["current_stock"] = 3.0;
    QElapsedTimer t;
    t.start();
    run(db.upsertCacheItems(kBucket, json::Array{std::move(row)}));
    const double upsertMs = double(t.nsecsElapsed()) / 1e6;
    const double upserted = residentBytes();
    std::printf("file %.1f MB; resident memory added by loading %zu products into records %.0f MB (%.2f x the "
                "file), after one upsert %.0f MB (%.2f x); that first upsert took %.1f ms\n",
                fileSize / 1e6, products.size(), (loaded - before) / 1e6, (loaded - before) / fileSize,
                (upserted - before) / 1e6, (upserted - before) / fileSize, upsertMs);
    std::printf("row index of the bucket: %.2f MB after the load, %.2f MB after the upsert\n",
                double(loadedIndex) / 1e6, double(db.rowIndexBytesHeld()) / 1e6);
    return 0;
}

int reportMemory(const char* self)
{
    QTemporaryDir tmp;
    const QString directory = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(directory);
    QProcess measure;
    measure.setProcessChannelMode(QProcess::ForwardedChannels);
    measure.start(QString::fromLocal8Bit(self), {QStringLiteral("--memory-of"), directory});
    measure.waitForFinished(-1);
    return measure.exitCode();
}

// One catalog load in a fresh process, as when the client starts offline, then the first changes a till
// makes to the catalog: one row upserted (its first sale), one deleted, a batch of 500 upserted (a sync
// run's pull). Prints one line of figures: the load's wall and processor time, the longest the event loop
// went without turning during it, the resident memory the store and the records added (MB), and the three
// changes' times.
// A store whose cache changes rewrite the file, as every delete and larger batch did before they went to the
// journal: the figure the journal is measured against ("--load rewriting").
class CacheRewritingStore : public AppDatabase {
public:
    explicit CacheRewritingStore(const QString& directory)
        : AppDatabase(directory)
    {
        setCacheJournalFrom(std::numeric_limits<qint64>::max());
    }
};

// The cache file copied into a store directory of its own with the file's time, as the store left it: a file
// written moments ago is hashed before it is trusted.
void copyKeepingTime(const QString& file, const QString& dir)
{
    QDir().mkpath(dir);
    const QString copied = dir + QStringLiteral("/cache_items.json");
    QFile::copy(file, copied);
    std::filesystem::last_write_time(copied.toStdString(), std::filesystem::last_write_time(file.toStdString()));
}

int measureLoad(const QString& directory, bool rewriting)
{
    const double before = residentBytes();
    std::unique_ptr<AppDatabase> store = rewriting ? std::make_unique<CacheRewritingStore>(directory)
                                                   : std::make_unique<AppDatabase>(directory);
    AppDatabase& db = *store;
    TurnMeter turns;
    QElapsedTimer t;
    t.start();
    const double cpuBefore = cpuMs();
    const std::vector<ProductModel> products = run(CachedList::records<ProductModel>(db, kBucket));
    const double loadMs = double(t.nsecsElapsed()) / 1e6;
    const double cpu = cpuMs() - cpuBefore;
    const auto longestTurn = static_cast<long long>(turns.finish());
    malloc_trim(0);
    const double loaded = residentBytes();
    const auto timed = [&t](const std::function<void()>& step) {
        t.restart();
        step();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double upsertMs = timed([&] {
        json::Object row = productRow(7);
        row["current_stock"] = 3.0;
        run(db.upsertCacheItems(kBucket, json::Array{std::move(row)}));
    });
    const double deleteMs = timed([&] { run(db.deleteCacheItems(kBucket, {QString::number(10000 + 11)})); });
    json::Array batch;
    for (int i = 0; i < 500; ++i) {
        json::Object row = productRow((i * 7919) % int(products.size()));
        row["current_stock"] = 1.0 + i;
        batch.push_back(std::move(row));
    }
    const double batchMs = timed([&] { run(db.upsertCacheItems(kBucket, std::move(batch))); });
    std::printf("%zu %.1f %.1f %lld %.0f %.1f %.1f %.1f\n", products.size(), loadMs, cpu, longestTurn,
                (loaded - before) / 1e6, upsertMs, deleteMs, batchMs);
    return 0;
}

// The catalog load in fresh processes (see "--load"), five times, with the baselines beside it.
int reportLoad(const char* self, int count, bool rewriting)
{
    QTemporaryDir tmp;
    const QString directory = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(directory, count);
    const QString file = directory + QStringLiteral("/cache_items.json");
    const double fileMb = double(QFileInfo(file).size()) / 1e6;
    std::printf("%d products, file %.1f MB; baselines: Boost.JSON parse %.1f ms, cp %.1f ms, append + fsync of one "
                "line %.2f ms\n",
                count, fileMb, benchbase::parseMs(file), benchbase::copyMs(file),
                benchbase::appendSyncMs(tmp.path(), 900));
    std::printf("%9s %9s %9s %9s %9s %9s %9s\n", "load", "cpu", "turn", "MB", "upsert 1", "delete 1", "batch 500");
    std::fflush(stdout);
    constexpr int kRuns = 5;
    std::vector<std::vector<double>> columns(7);
    for (int r = 0; r < kRuns; ++r) {
        // Each run from the file as written: the changes of the one before went into it.
        QTemporaryDir copy;
        const QString dir = copy.path() + QStringLiteral("/merka_pos_offline");
        copyKeepingTime(file, dir);
        QProcess fresh;
        fresh.start(QString::fromLocal8Bit(self),
                    {rewriting ? QStringLiteral("--load-rewriting-of") : QStringLiteral("--load-of"), dir});
        fresh.waitForFinished(-1);
        const QList<QByteArray> figures = fresh.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 8 || figures[0].toInt() != count) {
            std::printf("run %d failed: %s\n", r, fresh.readAllStandardError().constData());
            continue;
        }
        for (std::size_t c = 0; c < columns.size(); ++c)
            columns[c].push_back(figures[qsizetype(c) + 1].toDouble());
        std::printf("%9.1f %9.1f %9.0f %9.0f %9.1f %9.1f %9.1f\n", columns[0].back(), columns[1].back(),
                    columns[2].back(), columns[3].back(), columns[4].back(), columns[5].back(), columns[6].back());
        std::fflush(stdout);
    }
    if (columns[0].empty())
        return 1;
    std::printf("min/median:");
    for (const std::vector<double>& column : columns)
        std::printf(" %.1f/%.1f", *std::min_element(column.begin(), column.end()), median(column));
    std::printf("  (memory %.2f x the file at the median)\n", median(columns[3]) / fileMb);
    return 0;
}

// Writes a catalog of `count` products into `directory`, for a profiler's run of "--load-of".
int writeCatalogOnly(const QString& directory, int count)
{
    writeCatalog(directory, count);
    return 0;
}

// The largest resident memory the process has had, in bytes.
double peakResidentBytes()
{
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
                break;
        }
        std::fclose(f);
    }
    return kb * 1024;
}

// One write-back of the catalog in a fresh process (see "--write-back"): `asTree` turns the records into rows
// first; `changed` moves one product's stock.
int measureWriteBack(const QString& directory, bool asTree, bool changed)
{
    const double fileSize = double(QFileInfo(directory + QStringLiteral("/cache_items.json")).size());
    AppDatabase db(directory);
    std::vector<ProductModel> products = run(CachedList::records<ProductModel>(db, kBucket));
    if (changed)
        products[7].currentStock += 1;
    const double before = residentBytes();
    const double peakBefore = peakResidentBytes();
    QElapsedTimer t;
    t.start();
    CacheBatch lists;
    const WaitingChanges waiting{QStringLiteral("product"), OutboxScope{}};
    if (asTree)
        lists.replace(kBucket, ModelList::toRows(products), waiting);
    else
        lists.replace(ModelList::rowTextsOf(kBucket, products), waiting);
    run(db.applyCacheBatch(std::move(lists)));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-22s %-10s %9.1f %11.0f %11.0f  (x file %.2f)\n", asTree ? "rows as a tree" : "rows as text",
                changed ? "one moved" : "unchanged", ms, (residentBytes() - before) / 1e6,
                std::max(0.0, peakResidentBytes() - std::max(peakBefore, before)) / 1e6,
                std::max(0.0, peakResidentBytes() - before) / fileSize);
    return 0;
}

int reportWriteBack(const char* self, int count)
{
    QTemporaryDir tmp;
    const QString directory = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(directory, count);
    std::printf("%d products, file %.1f MB\n%-22s %-10s %9s %11s %11s\n", count,
                double(QFileInfo(directory + QStringLiteral("/cache_items.json")).size()) / 1e6, "write-back",
                "catalog", "ms", "MB after", "MB at peak");
    std::fflush(stdout);
    for (const bool changed : {false, true}) {
        for (const bool asTree : {false, true}) {
            // Each from the same file: the changed write-back writes it.
            QTemporaryDir copy;
            const QString dir = copy.path() + QStringLiteral("/merka_pos_offline");
            QDir().mkpath(dir);
            QFile::copy(directory + QStringLiteral("/cache_items.json"), dir + QStringLiteral("/cache_items.json"));
            QProcess fresh;
            fresh.setProcessChannelMode(QProcess::ForwardedChannels);
            fresh.start(QString::fromLocal8Bit(self),
                        {QStringLiteral("--write-back-of"), dir, asTree ? QStringLiteral("tree") : QStringLiteral("text"),
                         changed ? QStringLiteral("changed") : QStringLiteral("same")});
            fresh.waitForFinished(-1);
        }
    }
    return 0;
}

// One replace of the products bucket in a fresh process (see "--replace"), as the client's catalog fetches
// make it: "first" into a store without the bucket (the first sync), "same" with the catalog it holds, "moved"
// with one product's stock changed. The rows come as text, from the records of the catalog in `source`.
// Prints the wall time and the longest the event loop went without turning meanwhile, in milliseconds.
int measureReplace(const QString& source, const QString& directory, const std::string& kind)
{
    std::vector<ProductModel> products;
    {
        AppDatabase reader(source);
        products = run(CachedList::records<ProductModel>(reader, kBucket));
    }
    AppDatabase db(directory);
    if (kind == "first")
        run(db.getMeta(QStringLiteral("k"))); // makes the directory
    else
        products = run(CachedList::records<ProductModel>(db, kBucket)); // loaded at start, as the client does
    if (kind == "moved")
        products[7].currentStock += 1;
    CacheBatch lists;
    lists.replace(ModelList::rowTextsOf(kBucket, products), WaitingChanges{QStringLiteral("product"), OutboxScope{}});
    TurnMeter turns;
    QElapsedTimer t;
    t.start();
    run(db.applyCacheBatch(std::move(lists)));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const auto longestTurn = static_cast<long long>(turns.finish());
    std::printf("%.1f %lld\n", ms, longestTurn);
    return 0;
}

int reportReplace(const char* self, int count)
{
    QTemporaryDir tmp;
    const QString source = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(source, count);
    const QString file = source + QStringLiteral("/cache_items.json");
    std::printf("%d products, file %.1f MB; baseline: cp of the file %.1f ms\n", count,
                double(QFileInfo(file).size()) / 1e6, benchbase::copyMs(file));
    std::printf("%-8s %21s %21s   (5 fresh processes each)\n", "replace", "wall min/median", "turn min/median");
    std::fflush(stdout);
    for (const std::string kind : {"first", "same", "moved"}) {
        std::vector<double> wall;
        std::vector<double> turn;
        for (int r = 0; r < 5; ++r) {
            QTemporaryDir copy;
            const QString dir = copy.path() + QStringLiteral("/merka_pos_offline");
            if (kind != "first")
                copyKeepingTime(file, dir);
            QProcess fresh;
            fresh.start(QString::fromLocal8Bit(self),
                        {QStringLiteral("--replace-of"), source, dir, QString::fromStdString(kind)});
            fresh.waitForFinished(-1);
            const QList<QByteArray> figures = fresh.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 2) {
                std::printf("run %d failed: %s\n", r, fresh.readAllStandardError().constData());
                continue;
            }
            wall.push_back(figures[0].toDouble());
            turn.push_back(figures[1].toDouble());
        }
        if (wall.empty())
            return 1;
        std::printf("%-8s %10.1f/%-10.1f %10.0f/%-10.0f\n", kind.c_str(), *std::min_element(wall.begin(), wall.end()),
                    median(wall), *std::min_element(turn.begin(), turn.end()), median(turn));
        std::fflush(stdout);
    }
    return 0;
}

// A small bucket replaced beside the catalog in a fresh process (see "--small-replace"): the store's first read
// (the conflicts, as the client's start reads them) and then the replace of a two-row bucket, timed apart;
// each with the longest the event loop went without turning meanwhile. Prints
// "<first read ms> <its turn> <replace ms> <its turn> <second replace ms>".
int measureSmallReplace(const QString& directory)
{
    AppDatabase db(directory);
    const QString small = QStringLiteral("sync_conflicts@7:12:3");
    const auto timed = [](auto step) {
        TurnMeter turns;
        QElapsedTimer t;
        t.start();
        step();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        return std::make_pair(ms, turns.finish());
    };
    const auto first = timed([&] { run(db.readCacheBucket(small)); });
    const auto replaced = timed([&] {
        run(db.replaceCacheBucket(small, json::Array{json::Object{{"id", "product:1"}, {"message", "stock"}},
                                                     json::Object{{"id", "product:2"}, {"message", "price"}}}));
    });
    const auto again = timed([&] { run(db.replaceCacheBucket(small, json::Array{})); });
    std::printf("%.1f %.0f %.1f %.0f %.1f\n", first.first, first.second, replaced.first, replaced.second, again.first);
    return 0;
}

// Runs `program` with `arguments` under `cores` ("" for all), and gives its standard output's numbers.
std::vector<double> figuresOf(const QString& program, const QStringList& arguments, const QString& cores)
{
    QProcess fresh;
    if (cores.isEmpty())
        fresh.start(program, arguments);
    else
        fresh.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), cores, program} + arguments);
    fresh.waitForFinished(-1);
    std::vector<double> figures;
    for (const QByteArray& figure : fresh.readAllStandardOutput().trimmed().split(' '))
        figures.push_back(figure.toDouble());
    if (fresh.exitCode() != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), fresh.readAllStandardError().constData());
    return figures;
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

int reportSmallReplace(const char* self, int count, const QString& baseline)
{
    QTemporaryDir tmp;
    const QString source = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(source, count);
    {
        AppDatabase db(source);
        run(db.replaceCacheBucket(QStringLiteral("sync_conflicts@7:12:3"), json::Array{}));
    }
    const QString file = source + QStringLiteral("/cache_items.json");
    std::printf("%d products, file %.1f MB; machine: cp of the file %.1f ms, append and sync of a line %.2f ms\n", count,
                double(QFileInfo(file).size()) / 1e6, benchbase::copyMs(file), benchbase::appendSyncMs(tmp.path()));
    std::printf("%-10s %-6s %19s %13s %19s %13s %19s   (min/median of 5 fresh processes)\n", "code", "cores",
                "first read ms", "its turn", "replace ms", "its turn", "replace again ms");
    std::fflush(stdout);
    struct Code {
        const char* name;
        QString program;
    };
    std::vector<Code> codes{{"this", QString::fromLocal8Bit(self)}};
    if (!baseline.isEmpty())
        codes.insert(codes.begin(), Code{"baseline", baseline});
    for (const QString cores : {QString(), QStringLiteral("0,1")}) {
        std::vector<std::vector<std::vector<double>>> columns(codes.size(), std::vector<std::vector<double>>(5));
        for (int r = 0; r < 5; ++r) {
            for (std::size_t c = 0; c < codes.size(); ++c) { // taken in turns, so both see the same load
                QTemporaryDir copy;
                const QString dir = copy.path() + QStringLiteral("/merka_pos_offline");
                copyKeepingTime(file, dir);
                const std::vector<double> figures =
                    figuresOf(codes[c].program, {QStringLiteral("--small-replace-of"), dir}, cores);
                if (figures.size() != 5)
                    continue;
                for (std::size_t k = 0; k < 5; ++k)
                    columns[c][k].push_back(figures[k]);
            }
        }
        for (std::size_t c = 0; c < codes.size(); ++c) {
            std::printf("%-10s %-6s", codes[c].name, cores.isEmpty() ? "all" : qPrintable(cores));
            for (std::size_t k = 0; k < 5; ++k)
                std::printf(" %9.1f/%-9.1f", minOf(columns[c][k]), median(columns[c][k]));
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}

// One upsert in a fresh process after the load, then repeated (see "--upsert").
int measureUpsert(const QString& directory)
{
    AppDatabase db(directory);
    const std::vector<ProductModel> products = run(CachedList::records<ProductModel>(db, kBucket));
    const auto upsertOne = [&](int r) {
        json::Object row = productRow((r * 7919) % int(products.size()));
        row["current_stock"] = 1.0 + r;
        QElapsedTimer t;
        t.start();
        run(db.upsertCacheItems(kBucket, json::Array{std::move(row)}));
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double first = upsertOne(0);
    std::vector<double> ms;
    for (int r = 1; r <= 20; ++r)
        ms.push_back(upsertOne(r));
    TurnMeter turns;
    QElapsedTimer t;
    t.start();
    run(db.foldCacheJournal());
    const double foldMs = double(t.nsecsElapsed()) / 1e6;
    const auto longestTurn = static_cast<long long>(turns.finish());
    std::printf("%d products: the first upsert after the load %.1f ms, then a median of %.1f ms (max %.1f); the fold "
                "of the 21 rows into the file %.1f ms (the longest the event loop went without turning meanwhile "
                "%lld ms); baseline: an append and sync of one line %.2f ms\n",
                int(products.size()), first, median(ms), *std::max_element(ms.begin(), ms.end()), foldMs, longestTurn,
                benchbase::appendSyncMs(directory, 900));
    return 0;
}

int reportUpsert(const char* self, int count)
{
    QTemporaryDir tmp;
    const QString directory = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(directory, count);
    QProcess fresh;
    fresh.setProcessChannelMode(QProcess::ForwardedChannels);
    fresh.start(QString::fromLocal8Bit(self), {QStringLiteral("--upsert-of"), directory});
    fresh.waitForFinished(-1);
    return fresh.exitCode();
}

// A store that rewrites the sales outbox for every queued sale, as the store did before it had a journal:
// the figure the journal is measured against.
class RewritingStore : public AppDatabase {
public:
    explicit RewritingStore(const QString& directory)
        : AppDatabase(directory)
    {
        setSalesJournalFrom(std::numeric_limits<qint64>::max());
    }
};

// Queues the n-th sale of a till's day: three lines of tea.
void queueBenchSale(AppDatabase& db, int n)
{
    json::Object sale{{"total", 149.5 * (1 + n % 7)}, {"payment_method", "cash"}, {"_store_id", "3"}};
    json::Array items;
    for (int i = 0; i < 3; ++i)
        items.push_back(json::Object{{"product_id", 10000 + (n + i) % 5000}, {"quantity", 1 + i},
                                     {"price", 149.5}, {"name", "Organic Green Tea - 250 g pack"}});
    sale["items"] = std::move(items);
    run(db.insertOutboxSale(QDateTime::currentDateTime(), QUuid::createUuid().toString(QUuid::WithoutBraces),
                            std::move(sale)));
}

int reportBuckets()
{
    std::printf("%9s %10s %12s\n", "buckets", "file", "first read");
    for (const int count : {10000, 20000, 40000}) {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/merka_pos_offline");
        {
            AppDatabase db(dir);
            run(db.getMeta(QStringLiteral("k"))); // makes the directory
        }
        std::string text = "{";
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ',';
            text += "\"products@" + std::to_string(i) + ":1:1\":{\"1\":{\"id\":1,\"name\":\"Tea\"}}";
        }
        text += '}';
        QFile file(dir + QStringLiteral("/cache_items.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            return 2;
        file.close();
        AppDatabase db(dir);
        QElapsedTimer t;
        t.start();
        const std::size_t rows = run(db.readCacheBucket(QStringLiteral("products@%1:1:1").arg(count - 1))).size();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (rows != 1)
            std::printf("unexpected row count %zu\n", rows);
        std::printf("%9d %8.1fMB %10.1fms\n", count, double(text.size()) / 1e6, ms);
    }
    std::printf("%9s %10s %12s\n", "sales", "file", "first count");
    for (const int count : {2000, 20000}) {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/merka_pos_offline");
        {
            AppDatabase db(dir);
            for (int n = 0; n < count; ++n)
                queueBenchSale(db, n);
        }
        AppDatabase db(dir);
        QElapsedTimer t;
        t.start();
        const int waiting = run(db.unsyncedOutboxCount());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (waiting != count)
            std::printf("unexpected count %d\n", waiting);
        std::printf("%9d %8.1fMB %10.1fms\n", count,
                    double(QFileInfo(dir + QStringLiteral("/outbox_sync.json")).size()) / 1e6, ms);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--memory")
        return reportMemory(argv[0]);
    if (argc > 2 && std::string(argv[1]) == "--memory-of")
        return measureMemory(QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && std::string(argv[1]) == "--load") {
        const int only = argc > 2 ? std::atoi(argv[2]) : 0;
        const bool rewriting = argc > 3 && std::string(argv[3]) == "rewriting";
        for (const int count : {100000, 300000}) {
            if (only <= 0 || only == count)
                reportLoad(argv[0], count, rewriting);
        }
        return 0;
    }
    if (argc > 2 && std::string(argv[1]) == "--load-of")
        return measureLoad(QString::fromLocal8Bit(argv[2]), false);
    if (argc > 2 && std::string(argv[1]) == "--load-rewriting-of")
        return measureLoad(QString::fromLocal8Bit(argv[2]), true);
    if (argc > 3 && std::string(argv[1]) == "--catalog")
        return writeCatalogOnly(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc > 1 && std::string(argv[1]) == "--buckets")
        return reportBuckets();
    if (argc > 4 && std::string(argv[1]) == "--write-back-of")
        return measureWriteBack(QString::fromLocal8Bit(argv[2]), std::string(argv[3]) == "tree",
                                std::string(argv[4]) == "changed");
    if (argc > 4 && std::string(argv[1]) == "--replace-of")
        return measureReplace(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argv[4]);
    if (argc > 2 && std::string(argv[1]) == "--upsert-of")
        return measureUpsert(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && std::string(argv[1]) == "--small-replace-of")
        return measureSmallReplace(QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && std::string(argv[1]) == "--small-replace") {
        // [count] [--baseline <this program built from the code to compare with>]
        int only = 0;
        QString baseline;
        for (int a = 2; a < argc; ++a) {
            if (std::string(argv[a]) == "--baseline" && a + 1 < argc)
                baseline = QString::fromLocal8Bit(argv[++a]);
            else
                only = std::atoi(argv[a]);
        }
        for (const int count : {100000, 300000}) {
            if (only <= 0 || only == count)
                reportSmallReplace(argv[0], count, baseline);
        }
        return 0;
    }
    for (const std::string mode : {"--write-back", "--upsert", "--replace"}) {
        if (argc > 1 && std::string(argv[1]) == mode) {
            const int only = argc > 2 ? std::atoi(argv[2]) : 0;
            for (const int count : {100000, 300000}) {
                if (only <= 0 || only == count)
                    mode == "--upsert"    ? reportUpsert(argv[0], count)
                        : mode == "--replace" ? reportReplace(argv[0], count)
                                              : reportWriteBack(argv[0], count);
            }
            return 0;
        }
    }
    std::printf("%7s %10s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "rows", "file", "replace", "same rep",
                "read", "cold read", "load", "read row", "upsert 1", "upsert hd", "small rep", "enqueue 1", "parse",
                "cp");
    // A row count given on the command line measures that size alone (and skips the sales).
    std::vector<int> sizes{1000, 10000, 100000, 300000};
    if (argc > 1 && std::atoi(argv[1]) > 0)
        sizes = {std::atoi(argv[1])};
    // "--sales": the queued sales alone, beside the largest catalog.
    const bool salesOnly = argc > 1 && std::string(argv[1]) == "--sales";
    for (int rows : salesOnly ? std::vector<int>() : sizes) {
        QTemporaryDir tmp;
        AppDatabase db(tmp.path() + QStringLiteral("/merka_pos_offline"));
        json::Array bucket;
        for (int i = 0; i < rows; ++i)
            bucket.push_back(productRow(i));
        // Other buckets a real file holds beside the products.
        json::Array customers;
        for (int i = 0; i < 500; ++i)
            customers.push_back(json::Object{{"id", i}, {"name", "Customer " + std::to_string(i)},
                                             {"phone", "+91 98" + std::to_string(10000000 + i)}});
        run(db.replaceCacheBucket(QStringLiteral("customers"), customers));

        const int repeats = rows >= 50000 ? 5 : 9;
        json::Array input;
        // Each time one product's stock moved, as between two catalog pulls; then the same rows again.
        const double replaceMs = timeIt(
            repeats, [&](int) { run(db.replaceCacheBucket(kBucket, std::move(input))); },
            [&](int r) {
                input = bucket;
                input[std::size_t(r * 7919) % input.size()].as_object()["current_stock"] = 1000.0 + r;
            });
        const double sameMs = timeIt(
            repeats, [&](int) { run(db.replaceCacheBucket(kBucket, std::move(input))); },
            [&](int r) {
                input = bucket;
                input[std::size_t((repeats - 1) * 7919) % input.size()].as_object()["current_stock"] =
                    1000.0 + repeats - 1;
            });
        const qint64 fileSize = QFileInfo(db.directory() + QStringLiteral("/cache_items.json")).size();
        size_t seen = 0;
        const double readMs = timeIt(repeats, [&](int) { seen = run(db.readCacheBucket(kBucket)).size(); });
        std::unique_ptr<AppDatabase> fresh;
        const double coldMs = timeIt(
            repeats, [&](int) { seen = run(fresh->readCacheBucket(kBucket)).size(); },
            [&](int) {
                fresh.reset();
                fresh = std::make_unique<AppDatabase>(db.directory());
            });
        size_t loaded = 0;
        const double loadMs = timeIt(
            repeats, [&](int) { loaded = run(CachedList::records<ProductModel>(*fresh, kBucket)).size(); },
            [&](int) {
                fresh.reset();
                fresh = std::make_unique<AppDatabase>(db.directory());
            });
        fresh.reset();
        const double rowMs = timeIt(repeats, [&](int r) {
            run(db.readCacheItem(kBucket, QString::number(10000 + (r * 7919) % rows)));
        });
        const double upsertMs = timeIt(repeats, [&](int r) {
            json::Object row = productRow((r * 7919) % rows);
            row["current_stock"] = 1.0 + r;
            row["_pending_sync"] = true;
            run(db.upsertCacheItems(kBucket, json::Array{std::move(row)}));
        });
        // The same while a reader holds the bucket's rows (a screen converting them), which must stay as read.
        const CacheRows heldRows = run(db.readCacheBucket(kBucket));
        const double heldMs = timeIt(repeats, [&](int r) {
            json::Object row = productRow((r * 104729) % rows);
            row["current_stock"] = 2.0 + r;
            run(db.upsertCacheItems(kBucket, json::Array{std::move(row)}));
        });
        if (heldRows.size() != size_t(rows))
            std::printf("the held rows changed\n");
        const double smallMs = timeIt(repeats, [&](int r) {
            run(db.replaceCacheBucket(QStringLiteral("taxes"),
                                      json::Array{json::Object{{"id", 1}, {"rate", 5.0 + r}},
                                                  json::Object{{"id", 2}, {"rate", 18.0}}}));
        });
        for (int i = 0; i < 50; ++i) // a realistic backlog of changes waiting to be sent
            run(db.enqueueMutation(change(i)));
        const double enqueueMs = timeIt(repeats, [&](int r) { run(db.enqueueMutation(change(1000 + r))); });

        if (seen != size_t(rows) || loaded != size_t(rows))
            std::printf("unexpected row count %zu\n", seen);
        const QString file = db.directory() + QStringLiteral("/cache_items.json");
        std::printf("%7d %8.1fMB %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", rows,
                    double(fileSize) / 1e6, replaceMs, sameMs, readMs, coldMs, loadMs, rowMs, upsertMs, heldMs,
                    smallMs, enqueueMs, benchbase::parseMs(file), benchbase::copyMs(file));
        std::fflush(stdout);
    }

    if (sizes.size() == 1 && !salesOnly)
        return 0;
    // A till's day offline beside its catalog: 10,000 sales queued one after another.
    QTemporaryDir tmp;
    const QString directory = tmp.path() + QStringLiteral("/merka_pos_offline");
    writeCatalog(directory, sizes.back());
    AppDatabase db(directory);
    const auto queueSale = [&](int n) {
        queueBenchSale(db, n);
        return run(db.unsyncedOutboxCount());
    };
    constexpr int kSales = 10000;
    std::vector<double> ms;
    ms.reserve(kSales);
    for (int n = 1; n <= kSales; ++n) {
        QElapsedTimer t;
        t.start();
        queueSale(n);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The median of the 20 sales up to the n-th.
    const auto at = [&ms](int n) { return median(std::vector<double>(ms.begin() + (n - 20), ms.begin() + n)); };
    double first1000 = 0;
    for (int n = 0; n < 1000; ++n)
        first1000 += ms[std::size_t(n)];
    std::printf("offline sales beside %d products: the first 1,000 queued in %.0f ms; one sale at 1,000 waiting "
                "%.2f ms, at 2,000 %.2f ms, at 5,000 %.2f ms, at 10,000 %.2f ms; baseline: an append and sync of "
                "one sale's line %.2f ms\n",
                sizes.back(), first1000, at(1000), at(2000), at(5000), at(10000), benchbase::appendSyncMs(tmp.path()));
    std::fflush(stdout);
    // The same 2,000 sales with the whole outbox rewritten for each.
    QTemporaryDir rewriteTmp;
    RewritingStore rewriting(rewriteTmp.path() + QStringLiteral("/merka_pos_offline"));
    std::vector<double> rewriteMs;
    for (int n = 1; n <= 2000; ++n) {
        QElapsedTimer t;
        t.start();
        queueBenchSale(rewriting, n);
        run(rewriting.unsyncedOutboxCount());
        rewriteMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    double rewriteFirst1000 = 0;
    for (int n = 0; n < 1000; ++n)
        rewriteFirst1000 += rewriteMs[std::size_t(n)];
    std::printf("the same with the outbox rewritten for every sale: the first 1,000 in %.0f ms; one sale at 1,000 "
                "waiting %.2f ms, at 2,000 %.2f ms\n",
                rewriteFirst1000, median(std::vector<double>(rewriteMs.begin() + 980, rewriteMs.begin() + 1000)),
                median(std::vector<double>(rewriteMs.end() - 20, rewriteMs.end())));
    return 0;
}

// Reports how long folding the journal of queued sales into "outbox_sync.json" holds the event loop, with
// 1,000, 10,000 and 20,000 sales waiting (a day, or several, offline), five times each. Beside it the
// baselines: copying the folded file with `cp` and syncing it (what any rewrite of the file costs the disk),
// and one sale appended to the journal (what queueing costs). The fold runs when the queue is idle; the
// window must not freeze for more than 100 ms while it does, so the figure to watch is "longest turn".
// A sale count given on the command line measures that count alone.
#include "core/api/ApiClient.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "features/sales/SalesRepository.h"

#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The store with its fold delay in the benchmark's hands.
class FoldBenchStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    using AppDatabase::setSalesJournalFoldDelay;
};

json::Object saleOf(const SalesRepository& repository, int n, const QDateTime& at)
{
    SaleValues values;
    values.id = QStringLiteral("sale-%1").arg(n);
    values.total = 149.5;
    values.paymentMethod = QStringLiteral("cash");
    json::Array items;
    for (int line = 0; line < 3; ++line) {
        const int product = 10000 + (n * 7919 + line * 31) % 300000;
        items.push_back(json::Object{{"id", product}, {"product_id", product}, {"name", "Organic Green Tea 250 g"},
                                     {"price", 49.5 + line}, {"quantity", 1 + line}, {"tax_rate", 18.0}});
    }
    values.items = std::move(items);
    return repository.buildOfflineSalePayload(values, at);
}

struct FoldFigures {
    double longestTurnMs = 0; // the longest the event loop went without turning while the fold ran
    double foldMs = 0;        // from the fold's start until the journal was empty
    double appendMs = 0;      // the last sale queued into the journal
    qint64 fileBytes = 0;
};

FoldFigures measureFold(int sales)
{
    QTemporaryDir dir;
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    SecureStorageService secure(std::make_unique<MemoryCredentialStore>());
    ApiClient api(prefs, secure);
    const SalesRepository repository(api);
    FoldBenchStore db(dir.filePath(QStringLiteral("offline")));
    db.setSalesJournalFoldDelay(24 * 3600 * 1000); // folded below, on purpose
    const QDateTime at = QDateTime::currentDateTime();
    for (int n = 0; n < sales; ++n)
        blockingWait(db.insertOutboxSale(at, QStringLiteral("sale-%1").arg(n), saleOf(repository, n, at)));

    FoldFigures f;
    // The last sale, queued with the fold due at once: the fold then runs as the idle client runs it.
    db.setSalesJournalFoldDelay(0);
    QElapsedTimer one;
    one.start();
    blockingWait(db.insertOutboxSale(at, QStringLiteral("sale-last"), saleOf(repository, sales, at)));
    f.appendMs = double(one.nsecsElapsed()) / 1e6;

    // A timer beside the fold notes every gap between the event loop's turns.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        f.longestTurnMs = std::max(f.longestTurnMs, double(now - last) / 1e6);
        last = now;
    });
    const QString journal = dir.filePath(QStringLiteral("offline/outbox_sync.journal"));
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo(journal).size() == 0)
            loop.quit();
    });
    last = clock.nsecsElapsed();
    ticker.start();
    poll.start();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a fold that never ends shows as two minutes
    loop.exec();
    f.foldMs = double(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    poll.stop();
    const qint64 now = clock.nsecsElapsed();
    f.longestTurnMs = std::max(f.longestTurnMs, double(now - last) / 1e6);
    f.fileBytes = QFileInfo(dir.filePath(QStringLiteral("offline/outbox_sync.json"))).size();
    return f;
}

double cpAndSyncMs(const QString& file)
{
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    QProcess::execute(QStringLiteral("cp"), {file, dir.filePath(QStringLiteral("copy.json"))});
    QProcess::execute(QStringLiteral("sync"), {dir.filePath(QStringLiteral("copy.json"))});
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes{1000, 10000, 20000};
    if (argc > 1 && std::atoi(argv[1]) > 0)
        sizes = {std::atoi(argv[1])};
    std::printf("%7s %10s %22s %22s %18s %20s\n", "sales", "file (MB)", "longest turn min/med", "fold min/med (ms)",
                "cp+sync min/med", "append one min/med");
    for (int sales : sizes) {
        std::vector<double> turns, folds, appends, copies;
        qint64 bytes = 0;
        for (int run = 0; run < 5; ++run) {
            const FoldFigures f = measureFold(sales);
            turns.push_back(f.longestTurnMs);
            folds.push_back(f.foldMs);
            appends.push_back(f.appendMs);
            bytes = f.fileBytes;
            // The same bytes through cp and sync: the disk's own cost of one rewrite.
            QTemporaryDir scratch;
            const QString copy = scratch.filePath(QStringLiteral("outbox.json"));
            QFile out(copy);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(QByteArray(qsizetype(bytes), 'x'));
                out.close();
            }
            copies.push_back(cpAndSyncMs(copy));
        }
        auto minMed = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return std::pair{v.front(), v[v.size() / 2]};
        };
        const auto [tMin, tMed] = minMed(turns);
        const auto [fMin, fMed] = minMed(folds);
        const auto [cMin, cMed] = minMed(copies);
        const auto [aMin, aMed] = minMed(appends);
        std::printf("%7d %10.1f %10.1f / %9.1f %10.1f / %9.1f %8.1f / %7.1f %9.2f / %8.2f\n", sales,
                    double(bytes) / 1e6, tMin, tMed, fMin, fMed, cMin, cMed, aMin, aMed);
    }
    return 0;
}

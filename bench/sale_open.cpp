// Reports what opening the counter sale screen costs with a big shop: the catalog loaded as the screen loads
// it (PosProvider::loadCatalog: "/inventory" read, records and rows made, compared with the cached rows, the
// search index and barcode table built) and put into the screen's grid, painted once: then the screen is
// usable. Before it, the store holds the same catalog as a first sync leaves it (a sync run's batch of the
// same answer), and the engine is new, as each opening of the screen makes one. Each run is a client process
// of its own (this program with --open) against one server process (this program with --serve):
//   demo server      start of the opening until usable, the demo tenant's server making its answer
//   answer ready     the same with the answer's bytes ready, sent as fast as the client takes them by a plain
//                    server; "last byte" is from the moment the server's last byte left it to usable
//   longest turn     the longest time the client's event loop did not turn meanwhile (a timer every ms)
//   peak memory      the client's resident high-water mark while it opens (reset just before), as a
//                    multiple of the cache file; "above" is the peak less what the client held before
// Each workload runs in every run, in client processes of the same pattern, one after the other:
//   unchanged        the answer is the cached catalog
//   changed          the answer differs from the cached catalog in its first product's stock, as at every opening
//                    after a sale made on another till (the client's cache is changed before each opening, and
//                    written whole, which is what it holds then)
//   added            the answer holds one product more than the cached catalog, last, as after a product was
//                    added on the server (the cache loses the answer's last product before each opening)
// and "x/unch." is the ratio of a workload's figure to the unchanged one's within each run. After a changed or
// added opening, "fold" is the write of the changes it left in the cache journal into the file, with the
// screen's records still held: its peak is the resident high-water mark from its start, as a multiple of the
// cache file, above what was held before it, and above the unchanged opening's peak of the same run; its longest
// turn is the longest time the event loop did not turn meanwhile (min / median / max: the window must never
// stall, so the worst run counts).
// Figures are min / median of the runs, in ms and MB of 2^20 bytes.
//
//   sale_open [products] [runs]      (default 300000 and 5; run it beside nothing else of your own)
//   QT_QPA_PLATFORM is set to offscreen unless given; MERKA_STALL_METER=<ms> writes each stall of the client's
//   event loop (with its time) to standard error, with the times each opening began and became usable.
#include "BenchBaselines.h"
#include "BenchSignedInClient.h"
#include "BenchTurnMeter.h"

#include "app/FeatureServiceRegistrations.h"
#include "core/api/ApiClient.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/services/Connectivity.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/RowTexts.h"
#include "core/utils/BlockingWait.h"
#include "core/utils/EventLoopStallMeter.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/pos/PosProvider.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Workload { Unchanged, Changed, Added };
const char* const kWorkloads[] = {"unchanged", "changed", "added"};

class Online : public Connectivity {
public:
    QCoro::Task<QStringList> check() override { co_return QStringList{QStringLiteral("ethernet")}; }
};

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// ---- the server process ----

// Answers every request with the same bytes, as fast as the peer takes them, and says on standard output when
// the last byte of each answer has left it.
class ReadyAnswerServer : public QTcpServer {
public:
    explicit ReadyAnswerServer(QByteArray body) : m_body(std::move(body)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n") || request->isEmpty())
                return;
            request->clear();
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                    + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
            socket->write(head);
            socket->write(m_body);
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                if (socket->bytesToWrite() > 0)
                    return;
                std::printf("sent %lld\n", static_cast<long long>(monotonicNs()));
                std::fflush(stdout);
                socket->disconnectFromHost();
            });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray m_body;
};

int serve(int products)
{
    testserver::MerkaTestServer server;
    testserver::DemoTenant::Options options;
    options.extraProducts = products;
    testserver::DemoTenant demo(options);
    demo.install(server);
    server.start();
    const QString token = demo.issueToken();

    // The demo's own answer, asked of it once, is what the plain server sends.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/api/v1/pos/inventory")));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || body.size() < 100) {
        std::fprintf(stderr, "sale_open: the demo server gave no catalog: %s\n", qPrintable(reply->errorString()));
        return 1;
    }
    ReadyAnswerServer ready(body);
    ready.listen(QHostAddress::LocalHost);
    std::printf("ready %s http://127.0.0.1:%d %s\n", qPrintable(server.baseUrl()), int(ready.serverPort()),
                qPrintable(token));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// ---- the client process ----

double statusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

// The resident high-water mark starts again from what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Opening {
    double ms = 0;
    double turnMs = 0;
    qint64 startNs = 0;
    qint64 usableNs = 0;
    double peakMB = 0;
    double beforeMB = 0;
};

// The client's store, whose fold of the cache journal waits for the bench: the fold the store starts a few
// seconds after a change would otherwise land inside a slow opening, and be measured as part of it.
class BenchStore : public AppDatabase {
public:
    explicit BenchStore(const QString& directory)
        : AppDatabase(directory)
    {
        setCacheJournalFoldDelay(24 * 60 * 60 * 1000);
    }
};

struct Client {
    explicit Client(const QString& folder, const QString& address, const QString& token)
        : signedIn(folder, address, token)
        , db(folder + QStringLiteral("/offline"))
        , inventory(signedIn.api, db)
        , customers(signedIn.api, db)
        , taxes(signedIn.api, db)
        , sales(signedIn.api)
        , sync(signedIn.api, featureSyncRepositories(customers, inventory, sales, taxes), db, connectivity)
        , registers(signedIn.api)
        , held(signedIn.prefs)
    {
        signedIn.api.storeId = 1;
        // A loaded machine must not turn the figure into a time-out: the opening is measured, not the limit.
        inventory.setCatalogLimitForTesting(std::chrono::minutes(5));
        sync.pause();
        blockingWait(held.load());
    }

    // The cached catalog differs from the server's answer in its first product's stock: changed through the
    // store, and written into the file, as the cache stands when another till sold it.
    void changeFirstProduct()
    {
        const QString bucket = signedIn.api.cacheBucket(QStringLiteral("products"));
        std::optional<json::Object> row = blockingWait(db.readCacheItem(bucket, QStringLiteral("1")));
        if (!row) {
            std::fprintf(stderr, "sale_open: the cached catalog has no product 1\n");
            return;
        }
        const json::Value* stock = row->if_contains("current_stock");
        (*row)["current_stock"] = (stock ? json::numberOf(*stock).value_or(0.0) : 0.0) + 1.0;
        blockingWait(db.upsertCacheItems(bucket, json::Array{json::Value(std::move(*row))}));
        blockingWait(db.foldCacheJournal());
    }

    // The cached catalog lacks the answer's last product, as the cache stands once a product was added on the
    // server: removed through the store, and the file written without it.
    void removeLastProduct()
    {
        const QString bucket = signedIn.api.cacheBucket(QStringLiteral("products"));
        QString last;
        blockingWait(db.readCacheRows(bucket, [&last](const json::Value& row, std::size_t) {
            if (const std::optional<std::string> key = RowTexts::keyOf(row.as_object()))
                last = QString::fromStdString(*key);
        }));
        if (last.isEmpty()) {
            std::fprintf(stderr, "sale_open: the cached catalog is empty\n");
            return;
        }
        blockingWait(db.deleteCacheItems(bucket, {last}));
        blockingWait(db.foldCacheJournal());
    }

    // Before each opening: the cache as the workload has it.
    void prepare(Workload workload)
    {
        if (workload == Workload::Changed)
            changeFirstProduct();
        else if (workload == Workload::Added)
            removeLastProduct();
    }

    // The opening of the sale screen: a new engine loads the catalog, and the grid shows it, painted once.
    // `thenFold`, when given, gets the figures of the fold of the cache journal run after it, while the screen
    // still holds the catalog.
    Opening open(SduiCatalogLayout& grid, QImage& frame, Opening* thenFold = nullptr)
    {
        ::malloc_trim(0);
        Opening o;
        o.beforeMB = statusMB("VmRSS:");
        resetPeak();
        TurnMeter turns;
        // With MERKA_STALL_METER set, every stall is written out with its time, beside the opening's.
        const std::unique_ptr<EventLoopStallMeter> stalls = EventLoopStallMeter::fromEnvironment();
        if (stalls)
            std::fprintf(stderr, "opening begins at %lld (ms since the epoch)\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        o.startNs = monotonicNs();
        {
            InventoryRepository screenInventory(signedIn.api, db);
            screenInventory.setCatalogLimitForTesting(std::chrono::minutes(5));
            PosProvider pos(registers, held, screenInventory, sales, sync, connectivity);
            blockingWait(pos.loadCatalog());
            if (pos.catalogStatus() != CatalogStatus::loaded)
                std::fprintf(stderr, "sale_open: the catalog did not load: %s\n",
                             qPrintable(pos.catalogError().value_or(QString())));
            grid.setProducts(pos.sharedProducts(), pos.filteredRows());
            QApplication::processEvents();
            grid.render(&frame);
            o.usableNs = monotonicNs();
            if (stalls)
                std::fprintf(stderr, "usable at %lld (ms since the epoch)\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            o.turnMs = turns.finish();
            o.peakMB = statusMB("VmHWM:");
            if (thenFold) {
                // The changes the opening left in the cache journal, folded into the file as the store does
                // once changes pause.
                Opening& fold = *thenFold;
                fold.beforeMB = statusMB("VmRSS:");
                resetPeak();
                fold.startNs = monotonicNs();
                TurnMeter foldTurns;
                blockingWait(db.foldCacheJournal());
                fold.turnMs = foldTurns.finish();
                fold.usableNs = monotonicNs();
                fold.ms = double(fold.usableNs - fold.startNs) / 1e6;
                fold.peakMB = statusMB("VmHWM:");
            }
        }
        grid.setProducts({}, {});
        QApplication::processEvents();
        o.ms = double(o.usableNs - o.startNs) / 1e6;
        return o;
    }

    Online connectivity;
    BenchSignedInClient signedIn;
    BenchStore db;
    InventoryRepository inventory;
    CustomersRepository customers;
    TaxesRepository taxes;
    SalesRepository sales;
    SyncEngine sync;
    CashRegisterRepository registers;
    HeldCartsStore held;
};

int open(const QString& demoAddress, const QString& readyAddress, const QString& token, Workload workload)
{
    const bool changed = workload != Workload::Unchanged;
    QTemporaryDir dir;
    Client client(dir.path(), demoAddress, token);

    // The catalog as a first sync leaves it.
    CacheBatch lists;
    blockingWait(client.inventory.fetchCatalog(&lists));
    blockingWait(client.db.applyCacheBatch(std::move(lists)));
    const double cacheMB = double(QFileInfo(dir.filePath(QStringLiteral("offline/cache_items.json"))).size()) / (1 << 20);

    // The grid has drawn before, as a client's has by the time it opens the sale screen.
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    SduiCatalogLayout grid(std::nullopt, {}, CurrencyFormatter(QStringLiteral("$")), std::nullopt,
                           [](const ProductModel&) {}, QStringLiteral("No products found"));
    grid.resize(1280, 800);
    grid.show();
    QApplication::processEvents();
    grid.render(&frame);

    client.prepare(workload);
    const Opening demo = client.open(grid, frame);
    blockingWait(client.signedIn.prefs.saveBaseUrl(readyAddress));
    client.prepare(workload);
    Opening fold;
    const Opening ready = client.open(grid, frame, changed ? &fold : nullptr);
    std::printf("cache %.1f\n", cacheMB);
    for (const auto& [name, o] : {std::pair{"demo", demo}, std::pair{"ready", ready}})
        std::printf("%s %.1f %.1f %lld %lld %.1f %.1f\n", name, o.ms, o.turnMs, static_cast<long long>(o.startNs),
                    static_cast<long long>(o.usableNs), o.peakMB, o.beforeMB);
    if (changed)
        std::printf("fold %.1f %.1f %.1f %.1f\n", fold.ms, fold.peakMB, fold.beforeMB, fold.turnMs);
    std::fflush(stdout);
    return 0;
}

// ---- the runs ----

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The figures of one workload over the runs.
struct Figures {
    std::vector<double> demoMs, demoTurn, readyMs, readyTurn, lastByte, peak, above, ratio, lessOwn;
    std::vector<double> foldMs, foldTurn, foldPeak, foldRatio, foldAbove;
};

// The client's own memory, which the goal at 100k products allows beside three times the cache file.
constexpr double kClientOwnMB = 60.0;

// Runs one client process and takes its figures.
void runClient(QProcess& server, const QStringList& address, Workload workload, Figures& f, double& cacheMB, int run)
{
    const bool changed = workload != Workload::Unchanged;
    const char* name = kWorkloads[int(workload)];
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--open"), address[0], address[1], address[2], QString::fromLatin1(name)});
    client.waitForFinished(-1);
    qint64 sentNs = 0;
    while (server.canReadLine() || server.waitForReadyRead(200)) {
        const QList<QByteArray> words = server.readLine().trimmed().split(' ');
        if (words.size() == 2 && words[0] == "sent")
            sentNs = words[1].toLongLong();
    }
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 2 && w[0] == "cache")
            cacheMB = w[1].toDouble();
        if (w.size() == 5 && w[0] == "fold") {
            f.foldMs.push_back(w[1].toDouble());
            f.foldTurn.push_back(w[4].toDouble());
            f.foldPeak.push_back(w[2].toDouble());
            f.foldRatio.push_back(w[2].toDouble() / std::max(cacheMB, 1.0));
            f.foldAbove.push_back(w[2].toDouble() - w[3].toDouble());
        }
        if (w.size() != 7)
            continue;
        const double peakMB = w[5].toDouble();
        const double beforeMB = w[6].toDouble();
        if (w[0] == "demo") {
            f.demoMs.push_back(w[1].toDouble());
            f.demoTurn.push_back(w[2].toDouble());
        } else if (w[0] == "ready") {
            f.readyMs.push_back(w[1].toDouble());
            f.readyTurn.push_back(w[2].toDouble());
            f.lastByte.push_back(double(w[4].toLongLong() - sentNs) / 1e6);
            f.peak.push_back(peakMB);
            f.above.push_back(peakMB - beforeMB);
            f.ratio.push_back(peakMB / std::max(cacheMB, 1.0));
            f.lessOwn.push_back((peakMB - kClientOwnMB) / std::max(cacheMB, 1.0));
        }
    }
    if (f.readyMs.size() != std::size_t(run + 1) || f.demoMs.empty()) {
        std::fprintf(stderr, "sale_open: run %d (%s) gave no figures\n", run + 1, name);
        return;
    }
    std::printf("run %d, %s: demo server %.0f ms (turn %.0f), answer ready %.0f ms (turn %.0f, last byte to usable "
                "%.0f), peak %.0f MB (%.2f x the %.1f MB cache file, %.0f MB above)",
                run + 1, name, f.demoMs.back(), f.demoTurn.back(), f.readyMs.back(),
                f.readyTurn.back(), f.lastByte.back(), f.peak.back(), f.ratio.back(), cacheMB, f.above.back());
    if (changed && !f.foldMs.empty())
        std::printf("; fold afterwards %.0f ms (turn %.0f), peak %.0f MB, %.2f x (%.0f MB above)", f.foldMs.back(),
                    f.foldTurn.back(), f.foldPeak.back(), f.foldRatio.back(), f.foldAbove.back());
    std::printf("\n");
    std::fflush(stdout);
}

std::string minMedian(const std::vector<double>& v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f / %.*f", decimals, minOf(v), decimals, benchbase::medianOf(v));
    return text;
}

std::string minMedianMax(const std::vector<double>& v, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, " / %.*f", decimals, v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
    return minMedian(v, decimals) + text;
}

// One row of the table: min / median of each workload, and of the changed and added ones over the unchanged
// one in the same run.
void row(const char* what, const std::vector<double>& unchanged, const std::vector<double>& changed,
         const std::vector<double>& added, int decimals, bool ratio = true)
{
    const auto ratios = [&](const std::vector<double>& v) {
        if (!ratio || unchanged.size() != v.size() || v.empty())
            return std::string();
        std::vector<double> r;
        for (std::size_t i = 0; i < v.size(); ++i)
            r.push_back(v[i] / std::max(unchanged[i], 1e-9));
        return minMedian(r, 2);
    };
    std::printf("  %-42s %17s %17s %17s %13s %13s\n", what, minMedian(unchanged, decimals).c_str(),
                minMedian(changed, decimals).c_str(), minMedian(added, decimals).c_str(), ratios(changed).c_str(),
                ratios(added).c_str());
}

// A row of the fold's figures, after the changed and the added openings.
void foldRow(const char* what, const std::vector<double>& changed, const std::vector<double>& added, int decimals)
{
    std::printf("  %-42s %17s %17s %17s\n", what, "", minMedian(changed, decimals).c_str(),
                minMedian(added, decimals).c_str());
}

// Each run's value of `of` less the unchanged opening's peak of the same run.
std::vector<double> lessPeak(const std::vector<double>& of, const std::vector<double>& peak)
{
    std::vector<double> less;
    for (std::size_t i = 0; i < of.size() && i < peak.size(); ++i)
        less.push_back(of[i] - peak[i]);
    return less;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == u"--serve")
        return serve(args[2].toInt());
    if (args.size() >= 6 && args[1] == u"--open") {
        Workload workload = Workload::Unchanged;
        for (int w = 0; w < 3; ++w) {
            if (args[5] == QLatin1String(kWorkloads[w]))
                workload = Workload(w);
        }
        return open(args[2], args[3], args[4], workload);
    }

    const int products = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 300000;
    const int runs = args.size() > 2 && args[2].toInt() > 0 ? args[2].toInt() : 5;

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), QString::number(products)});
    QStringList address;
    while (server.waitForReadyRead(600000)) {
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("ready "))) {
            address = line.split(u' ').mid(1);
            break;
        }
    }
    if (address.size() != 3) {
        std::fprintf(stderr, "sale_open: the server did not start\n");
        return 1;
    }

    Figures unchanged;
    Figures changed;
    Figures added;
    double cacheMB = 0;
    for (int run = 0; run < runs; ++run) {
        runClient(server, address, Workload::Unchanged, unchanged, cacheMB, run);
        runClient(server, address, Workload::Changed, changed, cacheMB, run);
        runClient(server, address, Workload::Added, added, cacheMB, run);
    }
    server.kill();
    server.waitForFinished();

    std::printf("\nopening the counter sale screen, %d products (min / median of %d; the cache file %.1f MB)\n",
                products, runs, cacheMB);
    std::printf("  %-42s %17s %17s %17s %13s %13s\n", "", "unchanged", "changed", "added", "changed/unch.",
                "added/unch.");
    row("with the demo server, until usable, ms", unchanged.demoMs, changed.demoMs, added.demoMs, 0);
    row("  longest turn, ms", unchanged.demoTurn, changed.demoTurn, added.demoTurn, 0, false);
    row("answer ready, until usable, ms", unchanged.readyMs, changed.readyMs, added.readyMs, 0);
    row("  from its last byte, ms", unchanged.lastByte, changed.lastByte, added.lastByte, 0);
    row("  longest turn, ms", unchanged.readyTurn, changed.readyTurn, added.readyTurn, 0, false);
    row("peak memory, MB", unchanged.peak, changed.peak, added.peak, 0);
    row("  above what was held before, MB", unchanged.above, changed.above, added.above, 0);
    row("  x the cache file", unchanged.ratio, changed.ratio, added.ratio, 2, false);
    row("  less the client's own 60 MB, x the file", unchanged.lessOwn, changed.lessOwn, added.lessOwn, 2, false);
    if (!changed.foldMs.empty() || !added.foldMs.empty()) {
        foldRow("fold of the changes afterwards, ms", changed.foldMs, added.foldMs, 0);
        std::printf("  %-42s %17s %17s %17s\n", "  longest turn, ms (min / median / max)", "",
                    minMedianMax(changed.foldTurn, 0).c_str(), minMedianMax(added.foldTurn, 0).c_str());
        foldRow("  its peak, MB", changed.foldPeak, added.foldPeak, 0);
        foldRow("  its peak, x the cache file", changed.foldRatio, added.foldRatio, 2);
        foldRow("  above what was held before, MB", changed.foldAbove, added.foldAbove, 0);
        foldRow("  above the unchanged opening's peak, MB", lessPeak(changed.foldPeak, unchanged.peak),
                lessPeak(added.foldPeak, unchanged.peak), 0);
    }
    return 0;
}

// Reports the peak memory of the client while it reads one large or endless answer, against the bounds of a
// JSON answer (512 MB) and of a download (256 MB): the endless chunked body, the answers larger than their
// bound without a Content-Length, the legal answers just under it (as a tree through get(), as the sync
// run reads and stores a catalog, and as a download). Each case runs in a process of its own, so that its
// peak (the high-water mark of the resident set) is its alone; the peer that sends the answer runs on a
// thread of that process and makes its body as it goes, holding a few megabytes at most. "x cap" is the peak
// over the bound of the case's kind. A tree read through get() may take 1.4 times its bound (these products
// take about 3.3 times their text as a tree, so a catalog of more than about 220 MB is refused that way and
// is read as a list, as the sync run does).
//
// The sale screen's read of an endless catalog is given up at its 8 s limit, and the screen shows its cached
// catalog instead (of other products, so nothing is compared), or fails when nothing is cached, while the
// reading goes on until the answer's bound stops it: its peak counts from the cache's making until then, and
// the most resident and the most the heap gave out are told apart before the limit and after it. In some
// cases the peer sends at a fixed rate, so that the limit comes first however fast the machine makes the
// products.
//
// Then, for the tree's allowance to be honest, what a tree of each of a few shapes takes as counted against
// its budget, beside what the heap really gave for it (glibc's figures, the parser's stack included).
//
//   answer_memory            every case, then the counting
//   answer_memory <case>     one case, in this process
//   answer_memory counting   the counting alone
#include "core/api/ApiClient.h"
#include "core/json/ValueBuilder.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "features/inventory/InventoryRepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <boost/json/basic_parser_impl.hpp>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint64 kMB = qint64(1) << 20;

enum class Request { Tree, SyncCatalog, Download, Screen };

struct Case {
    const char* name;
    const char* what;
    Request request;
    qint64 bodyBytes;  // -1: without end
    bool announced;    // a Content-Length (else chunked when endless, else ended by closing)
    bool catalog;      // products (else white space, or zeros when `zeros`)
    bool zeros = false;
    qint64 bytesPerSecond = 0; // the peer's rate; 0: as fast as the client takes it
    int cachedProducts = 0;    // the sale screen's cached catalog, which it shows once it stops waiting
};

const Case kCases[] = {
    {"endless-space", "endless chunked body (white space)", Request::Tree, -1, false, false},
    {"endless-zeros", "endless chunked body ([0,0,0,...)", Request::Tree, -1, false, false, true},
    {"unannounced-600", "600 MB catalog without Content-Length, get()", Request::Tree, 600 * kMB, false, true},
    {"legal-400-tree", "400 MB catalog with Content-Length, get()", Request::Tree, 400 * kMB, true, true},
    {"legal-200-tree", "200 MB catalog with Content-Length, get()", Request::Tree, 200 * kMB, true, true},
    {"legal-120-tree", "120 MB catalog with Content-Length, get()", Request::Tree, 120 * kMB, true, true},
    {"legal-400-sync", "400 MB catalog, read and stored as a sync run does", Request::SyncCatalog, 400 * kMB, true, true},
    {"unannounced-300-download", "300 MB download without Content-Length", Request::Download, 300 * kMB, false, false},
    {"legal-200-download", "200 MB download with Content-Length", Request::Download, 200 * kMB, true, false},
    {"screen-nocache-2048", "2 GB catalog at 40 MB/s read by the sale screen with nothing cached, given up at 8 s",
     Request::Screen, 2048 * kMB, false, true, false, 40 * kMB},
    {"screen-nocache-2048-fast", "2 GB catalog as fast as it goes, read by the sale screen with nothing cached (8 s limit)",
     Request::Screen, 2048 * kMB, false, true},
    {"screen-given-up-2048", "2 GB catalog at 20 MB/s read by the sale screen, given up at 8 s for its cache of 100k",
     Request::Screen, 2048 * kMB, false, true, false, 20 * kMB, 100000},
    {"screen-given-up-2048-fast", "2 GB catalog as fast as it goes, read by the sale screen (8 s limit; cache of 100k)",
     Request::Screen, 2048 * kMB, false, true, false, 0, 100000},
};

// One product of the catalog, always the same length: the body's length is known before it is made.
std::string productText(qint64 i)
{
    char id[16];
    std::snprintf(id, sizeof id, "%08lld", static_cast<long long>(i % 100000000));
    std::string text = std::string(R"({"id":")") + id + R"(","name":"Organic Green Tea )" + id +
                       R"( - 250 g pack","barcode":"89012)" + id + R"(","sku":"SKU-)" + id +
                       R"(","sale_price":149.5,"cost_price":92.25,"current_stock":1000,"minimum_stock":5,)"
                       R"("unit":"pcs","category_id":"7","category_name":"Beverages","tax_rate":18.0,)"
                       R"("updated_at":"2025-01-01T00:00:00.000000Z","description":")";
    text += std::string(400 - text.size() - 2, 'd');
    text += "\"}";
    return text;
}

// Makes a body piece by piece.
class BodyMaker {
public:
    explicit BodyMaker(const Case& c) : case_(c)
    {
        if (c.catalog) {
            head_ = R"({"success":true,"products":[)";
            tail_ = R"(],"categories":[{"id":7,"name":"Beverages"}],"payment_methods":[]})";
            const qint64 element = qint64(productText(0).size()) + 1;
            products_ = (c.bodyBytes - qint64(head_.size() + tail_.size())) / element;
            length_ = qint64(head_.size() + tail_.size()) + products_ * element - 1;
        } else {
            length_ = c.bodyBytes;
        }
    }

    qint64 length() const { return length_; }

    // The next piece; empty once the body is whole.
    std::string next()
    {
        std::string piece;
        if (!case_.catalog) {
            const qint64 left = length_ < 0 ? qint64(1) << 20 : std::min<qint64>(1 << 20, length_ - made_);
            if (left <= 0)
                return piece;
            // By the offset in the whole body, so that no piece ends a number the next one goes on.
            piece.resize(std::size_t(left));
            for (qint64 i = 0; i < left; ++i) {
                const qint64 at = made_ + i;
                piece[std::size_t(i)] = at == 0 ? '[' : !case_.zeros ? ' ' : at % 2 ? '0' : ',';
            }
            made_ += left;
            return piece;
        }
        if (made_ == 0)
            piece = head_;
        while (piece.size() < (1u << 20) && index_ < products_) {
            if (index_ > 0)
                piece += ',';
            piece += productText(index_++);
        }
        if (index_ == products_ && !tailDone_) {
            piece += tail_;
            tailDone_ = true;
        }
        made_ += qint64(piece.size());
        return piece;
    }

private:
    const Case& case_;
    std::string head_;
    std::string tail_;
    qint64 products_ = 0;
    qint64 length_ = 0;
    qint64 made_ = 0;
    qint64 index_ = 0;
    bool tailDone_ = false;
};

// The server: answers the first request with the case's body, keeping at most a few megabytes in hand.
class Peer : public QObject {
public:
    // The server is a child, so that it, and the sockets it makes, go to the peer's thread with it.
    explicit Peer(const Case& c) : case_(c), maker_(c), server_(this) {}

    quint16 listen()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { begin(socket); });
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, [this] { ended = true; });
            }
        });
        return server_.serverPort();
    }

private:
    void begin(QTcpSocket* socket)
    {
        request_ += socket->readAll();
        if (answered_ || !request_.contains("\r\n\r\n"))
            return;
        answered_ = true;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: ";
        head += case_.request == Request::Download ? "text/csv\r\n" : "application/json\r\n";
        if (case_.announced)
            head += "Content-Length: " + QByteArray::number(maker_.length()) + "\r\n";
        else if (case_.bodyBytes < 0)
            head += "Transfer-Encoding: chunked\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        feed(socket);
    }

    void feed(QTcpSocket* socket)
    {
        if (!answered_ || done_ || socket->state() != QAbstractSocket::ConnectedState)
            return;
        const bool chunked = !case_.announced && case_.bodyBytes < 0;
        if (!clock_.isValid())
            clock_.start();
        while (socket->bytesToWrite() < 4 * kMB) {
            if (case_.bytesPerSecond > 0 && sent_ > case_.bytesPerSecond * clock_.elapsed() / 1000) {
                // Ahead of the rate: more once the time for it came.
                if (!waiting_) {
                    waiting_ = true;
                    QTimer::singleShot(20, socket, [this, socket] {
                        waiting_ = false;
                        feed(socket);
                    });
                }
                return;
            }
            const std::string piece = maker_.next();
            if (piece.empty()) {
                done_ = true;
                socket->disconnectFromHost();
                return;
            }
            if (chunked)
                socket->write(QByteArray::number(qulonglong(piece.size()), 16) + "\r\n");
            socket->write(piece.data(), qint64(piece.size()));
            sent_ += qint64(piece.size());
            if (chunked)
                socket->write("\r\n");
        }
    }

public:
    // Whether the client closed the connection, or took the whole body.
    std::atomic<bool> ended{false};

private:
    const Case& case_;
    BodyMaker maker_;
    QTcpServer server_;
    QByteArray request_;
    bool answered_ = false;
    bool done_ = false;
    QElapsedTimer clock_;
    qint64 sent_ = 0;
    bool waiting_ = false;
};

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The resident high-water mark starts again from what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A figure of /proc/self/status ("VmRSS:", "VmHWM:"), in MB.
long statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong() / 1024;
    }
    return 0;
}

long peakSinceReset() { return statusMegabytes("VmHWM:"); }
long residentMegabytes() { return statusMegabytes("VmRSS:"); }

int runCase(const Case& c)
{
    QThread peerThread;
    auto* peer = new Peer(c);
    peer->moveToThread(&peerThread);
    QObject::connect(&peerThread, &QThread::finished, peer, &QObject::deleteLater);
    peerThread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(peer, [peer, &port] { port = peer->listen(); }, Qt::BlockingQueuedConnection);

    QTemporaryDir dir;
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    blockingWait(prefs.saveBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    SecureStorageService secure(std::make_unique<MemoryCredentialStore>());
    ApiClient api(prefs, secure);
    api.companyId = QStringLiteral("1");
    api.userId = QStringLiteral("1");
    if (c.cachedProducts > 0) {
        // Cached as a client that restarts finds it: left in the file.
        AppDatabase seeding(dir.filePath(QStringLiteral("offline")));
        json::Array rows;
        for (int i = 0; i < c.cachedProducts; ++i)
            rows.push_back(json::parse(productText(i)));
        blockingWait(seeding.replaceCacheBucket(api.cacheBucket(QStringLiteral("products")), std::move(rows)));
        ::malloc_trim(0);
    }
    AppDatabase db(dir.filePath(QStringLiteral("offline")));
    InventoryRepository inventory(api, db);
    inventory.setCatalogLimitForTesting(std::chrono::minutes(10));

    const long before = residentMegabytes();
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QString outcome;
    try {
        if (c.request == Request::Download) {
            const QByteArray bytes = blockingWait(api.getBytes(QStringLiteral("/export")));
            outcome = QStringLiteral("read, %1 MB").arg(bytes.size() / kMB);
        } else if (c.request == Request::Screen) {
            // The sale screen's read, with its own limit; at its end the screen shows the cached catalog.
            inventory.setCatalogLimitForTesting(InventoryRepository::catalogTimeLimit);
            // What is resident, sampled: the most before the screen stopped waiting, and after.
            long before8s = 0;
            long after8s = 0;
            // What the heap gave out and was not given back (room reserved and never touched included), at its
            // most before and after: told apart from what the allocator keeps resident once it is given back.
            long heapBefore8s = 0;
            long heapAfter8s = 0;
            bool waiting = true;
            QTimer sampler;
            QObject::connect(&sampler, &QTimer::timeout, [&] {
                (waiting ? before8s : after8s) = std::max(waiting ? before8s : after8s, residentMegabytes());
                const struct mallinfo2 info = mallinfo2();
                long& heap = waiting ? heapBefore8s : heapAfter8s;
                heap = std::max(heap, long((info.uordblks + info.hblkhd) / kMB));
            });
            sampler.start(50);
            std::vector<ProductModel> shown;
            try {
                shown = blockingWait(inventory.fetchCatalog()).products;
                outcome = QStringLiteral("%1 products after %2 s, %3 MB resident")
                              .arg(shown.size())
                              .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                              .arg(residentMegabytes());
            } catch (const ApiException& e) {
                outcome = QStringLiteral("given up after %1 s (%2), %3 MB resident")
                              .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                              .arg(e.message)
                              .arg(residentMegabytes());
            }
            waiting = false;
            // The reading goes on until the answer's bound (or its end) stops it: its peak counts until then.
            QElapsedTimer reading;
            reading.start();
            while (!peer->ended && reading.elapsed() < 300000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            outcome += QStringLiteral("; the reading ended %1 s later, %2 MB resident; most resident while waiting %3 MB, "
                                      "after %4 MB; heap in use at most %5 MB while waiting, %6 MB after")
                           .arg(double(reading.elapsed()) / 1000.0, 0, 'f', 1)
                           .arg(residentMegabytes())
                           .arg(before8s)
                           .arg(after8s)
                           .arg(heapBefore8s)
                           .arg(heapAfter8s);
        } else if (c.request == Request::SyncCatalog) {
            CacheBatch batch;
            blockingWait(inventory.fetchCatalog(&batch));
            blockingWait(db.applyCacheBatch(std::move(batch)));
            const QFileInfo file(db.directory() + QStringLiteral("/cache_items.json"));
            outcome = QStringLiteral("stored, %1 MB file").arg(file.size() / kMB);
        } else {
            const json::Object answer = blockingWait(api.get(QStringLiteral("/inventory")));
            const json::Value* products = answer.if_contains("products");
            outcome = QStringLiteral("read, %1 products").arg(products && products->is_array() ? products->get_array().size() : 0);
        }
    } catch (const ApiException& e) {
        outcome = QStringLiteral("refused: ") + e.message;
    } catch (const std::exception& e) {
        outcome = QStringLiteral("failed: ") + QString::fromUtf8(e.what());
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    const qint64 cap = c.request == Request::Download ? ApiClient::Bounds{}.maxDownloadBytes : ApiClient::Bounds{}.maxJsonBytes;
    if (c.request == Request::Screen && c.bytesPerSecond > 0)
        outcome += QStringLiteral("; sent at %1 MB/s").arg(c.bytesPerSecond / kMB);
    // The screen's case counts from the end of its cache's making, the others over the whole process.
    const long peak = c.request == Request::Screen ? peakSinceReset() : peakMegabytes();
    std::printf("%-26s %8ld %8ld %7.2f %8.1f  %s\n", c.name, peak, peak - before, double(peak) / double(cap / kMB),
                seconds, qPrintable(outcome));
    std::fflush(stdout);
    peerThread.quit();
    peerThread.wait();
    return 0;
}

long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return long(info.uordblks + info.hblkhd);
}

void countingReport()
{
    auto repeated = [](const std::string& open, int n, const std::function<std::string(int)>& item, const std::string& close) {
        std::string text = open;
        for (int i = 0; i < n; ++i)
            text += (i ? "," : "") + item(i);
        return text + close;
    };
    const std::pair<const char*, std::string> shapes[] = {
        {"catalog products", repeated(R"({"products":[)", 100000, [](int i) { return productText(i); }, "]}")},
        {"bare zeros", repeated("[", 4000000, [](int) { return std::string("0"); }, "]")},
        {"objects of short keys", repeated("[", 300000, [](int) { return std::string(R"({"a":1,"b":2,"c":"x"})"); }, "]")},
        {"texts of 16 bytes", repeated("[", 500000, [](int) { return std::string("\"abcdefghijklmnop\""); }, "]")},
        {"one object, 200k members", repeated("{", 200000, [](int i) { return "\"k" + std::to_string(i) + "\":" + std::to_string(i); }, "}")},
        {"one text of 50 MB", "\"" + std::string(50 * kMB, 'x') + "\""},
    };
    std::printf("\n%-26s %10s %12s %12s %8s %8s\n", "tree of", "text MB", "counted MB", "heap MB", "x text", "heap/cnt");
    for (const auto& [name, text] : shapes) {
        const long before = heapInUse();
        json::PieceFeeder<json::ValueBuilder> feeder;
        feeder.handler().st.reset();
        feeder.handler().setBudget(std::size_t(-1));
        for (std::size_t at = 0; at < text.size(); at += 64 * 1024)
            feeder.write(std::string_view(text).substr(at, 64 * 1024));
        feeder.finish();
        const double heap = double(heapInUse() - before);
        const double counted = double(feeder.handler().used());
        std::printf("%-26s %10.1f %12.1f %12.1f %8.2f %8.3f\n", name, double(text.size()) / kMB, counted / kMB, heap / kMB,
                    counted / double(text.size()), heap / counted);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "counting") == 0) {
        countingReport();
        return 0;
    }
    if (argc > 1) {
        for (const Case& c : kCases) {
            if (std::strcmp(argv[1], c.name) == 0)
                return runCase(c);
        }
        std::fprintf(stderr, "no case %s\n", argv[1]);
        return 2;
    }
    std::printf("Bounds: a JSON answer %lld MB, a download %lld MB.\n", ApiClient::Bounds{}.maxJsonBytes / kMB,
                ApiClient::Bounds{}.maxDownloadBytes / kMB);
    std::printf("%-26s %8s %8s %7s %8s  %s\n", "case", "peak MB", "+MB", "x cap", "s", "outcome");
    for (const Case& c : kCases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(c.name)});
        child.waitForFinished(-1);
    }
    std::printf("\nCases:\n");
    for (const Case& c : kCases)
        std::printf("  %-26s %s\n", c.name, c.what);
    QProcess counting;
    counting.setProcessChannelMode(QProcess::ForwardedChannels);
    counting.start(QCoreApplication::applicationFilePath(), {QStringLiteral("counting")});
    counting.waitForFinished(-1);
    return 0;
}

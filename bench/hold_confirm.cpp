// How long a held cart takes to be confirmed to the cashier ("Current cart put on hold."), and the longest
// turn of the event loop meanwhile: the hold is told only once the list with it is on disk, and that sync
// runs beside the event loop. Beside it, the baseline from the same holds: the moment the cart was parked in
// memory, when the hold used to be told (and a client killed then lost it). The preferences file holds what a
// signed-in client keeps there (about 150 KB of tenant configuration and texts) and a few held carts already.
// Measured on a quiet disk, then while another thread writes and syncs a large file in the same folder (a
// catalogue cache being written). Target: the longest turn at most 50 ms.
// Usage: hold_confirm [holds per phase, 200 by default]
#include "BenchCounterSale.h"
#include "BenchFigures.h"
#include "BenchTurnMeter.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

ProductModel product(int i)
{
    ProductModel p;
    p.id = QString::number(i);
    p.name = QStringLiteral("Product %1 with a name of an ordinary length").arg(i);
    p.salePrice = 2.5 + i;
    p.taxRate = 8.875;
    return p;
}

// Writes and syncs a large file over and over, as a catalogue cache being written keeps the disk busy.
class BusyDisk {
public:
    explicit BusyDisk(const QString& path)
        : thread_([this, path] {
            const QByteArray chunk(1 << 20, 'x');
            while (!stop_) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return;
                for (int i = 0; i < 32 && !stop_; ++i) {
                    file.write(chunk);
                    file.flush();
                    ::fdatasync(file.handle());
                }
            }
        })
    {
    }
    ~BusyDisk()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

struct Phase {
    std::vector<double> parkedMs;
    std::vector<double> confirmMs;
    double longestTurnMs = 0;
};

QCoro::Task<Phase> holds(PosProvider& pos, int count)
{
    Phase phase;
    TurnMeter meter;
    for (int n = 0; n < count; ++n) {
        for (int line = 0; line < 3; ++line)
            pos.addToCart(product(n * 3 + line));
        QElapsedTimer t;
        t.start();
        // The cart is parked when the call gives way; the held-carts sheet tells the cashier once it completes.
        QCoro::Task<bool> hold = pos.holdCurrentCart();
        phase.parkedMs.push_back(double(t.nsecsElapsed()) / 1e6);
        co_await hold;
        phase.confirmMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // The cashier rings up the next sale meanwhile: the loop turns.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // The held list stays the size a till has: the oldest goes back into the cart and is cleared.
        if (pos.heldCarts().size() > 8) {
            co_await pos.resumeHeldCart(pos.heldCarts().front());
            pos.clearCart();
        }
    }
    phase.longestTurnMs = meter.finish();
    co_return phase;
}

void report(const char* what, const Phase& phase)
{
    const BenchFigures parked = BenchFigures::of(phase.parkedMs);
    const BenchFigures f = BenchFigures::of(phase.confirmMs);
    std::printf("%-34s parked after: p95 %7.3f ms; confirmed after: mean %7.3f ms  p95 %7.3f ms  max %7.3f ms; "
                "longest event-loop turn %6.2f ms (target <= 50 ms, %zu holds)\n",
                what, parked.p95, f.mean, f.p95, f.max, phase.longestTurnMs, phase.confirmMs.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(20, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTemporaryDir dir;

    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    {
        const AppPreferences::WritesTogether together(prefs);
        for (int i = 0; i < 40; ++i)
            prefs.writeText(QStringLiteral("merka_pos.bench.part_%1").arg(i), QString(4000, QChar(u'a' + i % 26)));
    }
    prefs.flush();
    BenchCounterSale sale(prefs, dir.path());
    PosProvider& pos = sale.engine.pos;

    report("hold, quiet disk", blockingWait(holds(pos, count)));
    {
        BusyDisk busy(dir.filePath(QStringLiteral("busy.bin")));
        report("hold, disk busy with a large write", blockingWait(holds(pos, count)));
    }
    prefs.flush();
    return 0;
}

// Crash soak of checkout: a child process rings up sales in a loop against the demo tenant of an in-process
// test server (every other sale made offline, so it goes to the outbox), and is killed with SIGKILL at a
// random moment. After each kill the outbox is read back and compared, with the server's record, against
// the sales the child had acknowledged (reported to the cashier as done). A sale is
//   lost        when it was acknowledged but is neither at the server nor in the outbox;
//   duplicated  when the server recorded it more than once, or the outbox holds it twice;
//   unreadable  when the outbox could not be read back (or set rows aside as unreadable).
// Usage: checkout_crash_soak [--kills N] [--seed S]. Exit status 1 when any sale was lost, duplicated or left
// unreadable. (Internally: checkout_crash_soak --child <dir> <server address> <token>.)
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
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kAckFile = QStringLiteral("acknowledged.txt");

class Switchable : public Connectivity {
public:
    bool online = true;
    QCoro::Task<QStringList> check() override
    {
        co_return online ? QStringList{QStringLiteral("wifi")} : QStringList{Connectivity::none};
    }
};

// Appends one line and forces it to the disk before the sale counts as acknowledged.
void acknowledge(QFile& file, const QString& saleId)
{
    file.write(saleId.toLatin1() + '\n');
    file.flush();
    ::fsync(file.handle());
}

QCoro::Task<void> ringUpForever(PosProvider& pos, Switchable& connectivity, QFile& acks)
{
    ProductModel coffee;
    coffee.id = QStringLiteral("1");
    coffee.name = QStringLiteral("Espresso Beans 1kg");
    coffee.salePrice = 18.5;
    coffee.taxRate = 8.875;
    ProductModel milk = coffee;
    milk.id = QStringLiteral("2");
    milk.name = QStringLiteral("Oat Milk 1L");
    milk.salePrice = 2.75;
    for (quint64 n = 0;; ++n) {
        connectivity.online = n % 2 == 0;
        pos.addToCart(coffee);
        pos.addToCart(milk);
        pos.addToCart(milk);
        pos.setCashTendered(50);
        const std::optional<PosCheckoutResult> result = co_await pos.checkout(QStringLiteral("$"), QStringLiteral("Tax"));
        if (!result) {
            std::fprintf(stderr, "child: checkout refused: %s\n", qPrintable(pos.errorMessage().value_or(QString())));
            pos.clearCart();
            continue;
        }
        acknowledge(acks, result->saleId);
    }
}

int runChild(const QString& dir, const QString& address, const QString& token)
{
    AppPreferences prefs(dir + QStringLiteral("/prefs.ini"));
    blockingWait(prefs.saveBaseUrl(address));
    auto credentials = std::make_unique<MemoryCredentialStore>();
    credentials->entries.insert(SecureStorageService::tokenKey, token);
    SecureStorageService secure(std::move(credentials));
    ApiClient api(prefs, secure);
    api.companyId = QStringLiteral("1");
    api.userId = QStringLiteral("1");
    AppDatabase db(dir + QStringLiteral("/offline"));
    InventoryRepository inventory(api, db);
    CustomersRepository customers(api, db);
    TaxesRepository taxes(api, db);
    SalesRepository sales(api);
    Switchable connectivity;
    SyncEngine sync(api, customers, db, inventory, sales, taxes, connectivity);
    CashRegisterRepository registers(api);
    HeldCartsStore held(prefs);
    PosProvider pos(registers, held, inventory, sales, sync, connectivity);

    QFile acks(dir + u'/' + kAckFile);
    if (!acks.open(QIODevice::Append))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    blockingWait(ringUpForever(pos, connectivity, acks));
    return 0;
}

struct Tally {
    int acknowledged = 0;
    int lost = 0;
    int duplicated = 0;
    int unreadable = 0;
};

// Complete lines only: a kill in the middle of a write leaves a partial last line, which is no acknowledgement.
QStringList acknowledgedIds(const QString& dir)
{
    QFile file(dir + u'/' + kAckFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList ids;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start))
        ids << QString::fromLatin1(bytes.mid(start, end - start));
    return ids;
}

void check(const QString& dir, testserver::DemoTenant& demo, Tally& tally)
{
    QHash<QString, int> atServer;
    for (const json::Value& v : demo.syncedSales())
        ++atServer[json::textForm(v.as_object().at("id"))];
    QHash<QString, int> inOutbox;
    try {
        AppDatabase db(dir + QStringLiteral("/offline"));
        for (const OutboxSale& sale : blockingWait(db.pendingOutboxSales()))
            ++inOutbox[sale.id];
        // The server refuses none of these sales, so every rejected row is one the read set aside.
        tally.unreadable += blockingWait(db.rejectedItems()).count;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "outbox unreadable: %s\n", e.what());
        ++tally.unreadable;
    }
    const QStringList acked = acknowledgedIds(dir);
    tally.acknowledged = int(acked.size());
    tally.lost = 0;
    tally.duplicated = 0;
    for (const QString& id : acked) {
        if (!atServer.contains(id) && !inOutbox.contains(id))
            ++tally.lost;
        if (atServer.value(id) > 1 || inOutbox.value(id) > 1)
            ++tally.duplicated;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--child")
        return runChild(args[2], args[3], args[4]);

    int kills = 1000;
    quint32 seed = QRandomGenerator::global()->generate();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--kills")
            kills = args[i + 1].toInt();
        else if (args[i] == u"--seed")
            seed = args[i + 1].toUInt();
    }
    QRandomGenerator random(seed);

    testserver::MerkaTestServer server;
    if (!server.start())
        return 2;
    testserver::DemoTenant demo;
    demo.install(server);
    const QString token = demo.issueToken();
    QTemporaryDir root;

    Tally total;
    QString dir;
    Tally round;
    int sales = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // The outbox carries over from one kill to the next for a while, then a fresh terminal starts.
        if (kill % 25 == 0) {
            total.lost += round.lost;
            total.duplicated += round.duplicated;
            sales += round.acknowledged;
            round = Tally{};
            dir = root.filePath(QStringLiteral("terminal-%1").arg(kill / 25));
            QDir().mkpath(dir);
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setReadChannel(QProcess::StandardOutput);
        // A loaded machine may refuse a start now and then; that is no checkout fault, so try again.
        bool ready = false;
        for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), dir, server.baseUrl(), token});
            ready = child.waitForStarted(30000) && child.waitForReadyRead(30000);
            if (!ready) {
                std::fprintf(stderr, "child did not start (%s), trying again\n", qPrintable(child.errorString()));
                child.kill();
                child.waitForFinished(10000);
            }
        }
        if (!ready)
            return 2;
        // Serve the child's requests until the kill.
        const int lifeMs = int(random.bounded(300));
        QDeadlineTimer until(lifeMs);
        while (!until.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        // Let the server finish what it already received, as a real server would.
        QDeadlineTimer drain(20);
        while (!drain.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        const int unreadableBefore = round.unreadable;
        check(dir, demo, round);
        total.unreadable += round.unreadable - unreadableBefore;
        round.unreadable = unreadableBefore;
        if ((kill + 1) % 100 == 0)
            std::fprintf(stderr, "%d kills, lost so far %d\n", kill + 1, total.lost + round.lost);
    }
    total.lost += round.lost;
    total.duplicated += round.duplicated;
    sales += round.acknowledged;

    std::printf("checkout crash soak: %d kills (seed %u), %d acknowledged sales, %zu recorded at the server\n", kills,
                seed, sales, demo.syncedSales().size());
    std::printf("lost %d, duplicated %d, unreadable %d\n", total.lost, total.duplicated, total.unreadable);
    return total.lost || total.duplicated || total.unreadable ? 1 : 0;
}

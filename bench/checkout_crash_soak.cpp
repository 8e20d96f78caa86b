// Crash soak of checkout and sync: a child process rings up sales in a loop against the demo tenant of an
// in-process test server, every other sale made offline (the connection drops and comes back between
// sales, and each return starts a sync run that pushes the queued sales and pulls the catalog), and is
// killed with SIGKILL. A third of the kills come at a random moment, a third a random few milliseconds
// after a sync run began, so they land inside pushes and pulls, and a third while the child folds its journal
// of queued sales into the outbox file (the child queues into the journal from a few sales on, folds soon
// after the queueing pauses, and dawdles a random moment inside each write of the outbox). After each kill the outbox is read back and
// compared, with the server's record, against the sales the child had acknowledged (reported to the
// cashier as done). Each acknowledged sale is also marked in a cache bucket of its own through an upsert,
// which goes to the journal beside cache_items.json; every third mark comes with 100 more rows in one batch,
// which are deleted again right after it (a line of the journal too). Some kills are aimed at writes of that
// file, which fold the journal into it (the sync runs' pulls write it too) and run beside the event loop while
// later changes wait for them, some at those batches and deletes;
// every mark whose upsert returned must be read back after the kill, and no row whose delete returned. Every
// fourth sale starts with a cart put on hold, and every fourth takes the oldest held cart back and sells it (as the
// sheet does: the resume goes on by itself while the cashier takes payment; every other time over a cart on the
// counter, which the resume parks); a hold counts once the cashier would be told it is kept, a parked cart once it
// is listed, and some kills come right after either, and right after a resumed cart's sale was acknowledged. Every
// eighth kill or so, a second till starts on the same profile while the first runs: it must find the profile
// taken and end without touching a file. Every third
// sale also queues a change in the changes outbox (a store credit, which the server keeps as it came), and
// some kills come right after that returned. Every 25 kills the terminal is drained: a child that only syncs,
// until nothing waits;
// then every acknowledged sale must be at the server exactly once, with the amount the cashier saw, and
// nothing may be left in the outbox. A sale is
//   lost        when it was acknowledged but is neither at the server nor in the outbox;
//   duplicated  when the server recorded it more than once, or the outbox holds it twice;
//   changed     when the server recorded another total than the one acknowledged;
//   unreadable  when the outbox could not be read back, or set rows or files aside (but for the partial last
//               line of an append the kill cut short, which the journal keeps aside as it must; counted apart);
//   left        when it is still in the outbox after a drain;
//   unmarked    when its mark's upsert returned but a store that starts afterwards does not read the mark;
//   undeleted   when a delete of the rows batched with a mark returned but a store that starts afterwards
//               still reads one of them.
// A held cart confirmed and not taken back is lost when the preferences do not hold it afterwards, altered
// when they hold another cart under its id; a held cart whose sale was acknowledged is back when the preferences
// still hold it, and sold twice when two acknowledged sales came from it. A second till that runs is counted. A queued change is lost when it is neither in the changes outbox
// nor at the server, altered when either holds other values, left when it is still in the outbox after a drain.
// Usage: checkout_crash_soak [--kills N] [--seed S]. Exit status 1 when any sale, hold or change was lost,
// duplicated, changed, left unsent or unreadable, a sold held cart came back or was sold twice, or a second till ran. (Internally: checkout_crash_soak --child|--drain <dir>
// <server address> <token>.)
#include "BenchCounterSale.h"
#include "BenchSignedInClient.h"
#include "core/storage/OutboxScope.h"
#include "core/storage/ProfileLock.h"
#include "core/utils/Detached.h"
#include "test-server/DemoTenant.h"
#include "test-server/MerkaTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString kAckFile = QStringLiteral("acknowledged.txt");
const QString kMarkFile = QStringLiteral("marked.txt");
const QString kDeleteFile = QStringLiteral("deleted.txt");
const QString kHoldFile = QStringLiteral("held.txt");       // "<id> <held cart>" once the hold is confirmed
const QString kResumeFile = QStringLiteral("resumed.txt");  // "<id>" before a held cart is taken back
const QString kChangeFile = QStringLiteral("changes.txt");  // "<change id> <payload>" once it is queued
const QString kChangeEntity = QStringLiteral("store_credit");
constexpr int kBatchRows = 100;
const QString kMarkBucket = QStringLiteral("soak_marks");

// The connection as the child's cashier sees it: switched by the sale loop, each switch announced as the
// platform announces it, so that its return starts a run.
class Switchable : public Connectivity {
public:
    QCoro::Task<QStringList> check() override { co_return kinds(); }

    void set(bool on)
    {
        if (on == online_)
            return;
        online_ = on;
        Q_EMIT changed(kinds());
    }

private:
    QStringList kinds() const { return online_ ? QStringList{QStringLiteral("wifi")} : QStringList{Connectivity::none}; }

    bool online_ = true;
};

void say(const char* line);

// The child's store: the journal of queued sales in use from the first few sales, folded soon after the
// queueing pauses, and every write of the outbox file announced and drawn out, so a kill can land in a fold.
class SoakStore : public AppDatabase {
public:
    explicit SoakStore(const QString& dir, bool announce)
        : AppDatabase(dir)
        , m_announce(announce)
    {
        setSalesJournalFrom(2048);
        setSalesJournalFoldDelay(150);
        setCacheJournalFrom(0);
        setCacheJournalFoldDelay(150);
        // Every write of cache_items.json beside the event loop, as a catalog's is: a kill aimed at one lands
        // while the window goes on, and changes started meanwhile wait for it.
        setCacheWriteBesideFrom(0);
    }

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        const QString name = file ? QFileInfo(file->fileName()).fileName() : QString();
        const bool outbox = m_announce && name.startsWith(u"outbox_sync.json");
        const bool cache = m_announce && name.startsWith(u"cache_items.json");
        if (outbox)
            say("fold");
        if (cache)
            say("cache");
        const qint64 written = AppDatabase::writeFileBytes(device, pieces);
        if (outbox || cache)
            QThread::usleep(QRandomGenerator::global()->bounded(8000));
        return written;
    }

private:
    bool m_announce;
};

// One till on one data directory, signed in as the demo owner; its held carts are read as at start-up.
struct Terminal : BenchSignedInClient {
    Terminal(const QString& dir, const QString& address, const QString& token, bool announce = false)
        : BenchSignedInClient(dir, address, token)
        , db(dir + QStringLiteral("/offline"), announce)
        , engine(api, db, connectivity, prefs)
        , sync(engine.sync)
        , held(engine.held)
        , pos(engine.pos)
    {
    }

    SoakStore db;
    Switchable connectivity;
    BenchCartEngine engine;
    SyncEngine& sync;
    HeldCartsStore& held;
    PosProvider& pos;
};

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Appends "<sale id> <total>[ <held cart id>]" and forces it to the disk before the sale counts as acknowledged.
void acknowledge(QFile& file, const PosCheckoutResult& sale, const QString& heldId)
{
    QByteArray line = sale.saleId.toLatin1() + ' ' + QByteArray::number(sale.total, 'g', 17);
    if (!heldId.isEmpty())
        line += ' ' + heldId.toLatin1();
    file.write(line + '\n');
    file.flush();
    ::fsync(file.handle());
}

QCoro::Task<void> ignoreOutcome(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

QString batchRowId(const QString& saleId, int i) { return saleId + QStringLiteral("-batch-%1").arg(i); }

void note(QFile& file, const QString& line)
{
    file.write(line.toUtf8() + '\n');
    file.flush();
    ::fsync(file.handle());
}

// Puts a cart of its own on hold, and notes it once the cashier would be told it is kept.
QCoro::Task<void> holdOne(PosProvider& pos, HeldCartsStore& held, QFile& holds, const ProductModel& product, quint64 n)
{
    for (quint64 i = 0; i <= n % 4; ++i)
        pos.addToCart(product);
    pos.setOrderNotes(QStringLiteral("held before sale %1").arg(n));
    pos.setDiscount(double(n % 5));
    if (!co_await pos.holdCurrentCart()) {
        std::fprintf(stderr, "child: a hold was not kept\n");
        co_return;
    }
    const HeldCart cart = held.carts().back();
    note(holds, cart.id + u' ' + json::writeString(cart.toJson()));
    say("hold");
}

// Queues a store credit in the changes outbox, and notes it once the queueing returned.
QCoro::Task<void> queueChange(AppDatabase& db, const ApiClient& api, QFile& changes, quint64 n)
{
    OutboxMutation change;
    change.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    change.op = QStringLiteral("mutation");
    change.entity = kChangeEntity;
    change.externalId = change.id;
    change.endpoint = QStringLiteral("/customers/2/credit");
    const json::Object payload{{"customer_id", "2"},
                               {"amount", 12.5 + double(n % 40) * 0.125},
                               {"note", json::str(QStringLiteral("credit %1").arg(n))}};
    change.payload = payload;
    OutboxScope::of(api).stamp(change.payload);
    change.createdAt = QDateTime::currentDateTime();
    co_await db.enqueueMutation(change);
    note(changes, change.id + u' ' + json::writeString(payload));
    say("queued");
}

// Marks the sale in a bucket of its own, and notes the mark once the upsert returned. Every third mark comes
// in a batch with 100 rows more, which are deleted right after it; the delete is noted once it returned.
QCoro::Task<void> mark(AppDatabase& db, QFile& marks, QFile& deletes, const PosCheckoutResult& sale, bool batched)
{
    json::Object row;
    row["id"] = json::str(sale.saleId);
    row["total"] = sale.total;
    json::Array rows; // a named value: GCC 12 mishandles temporaries here
    rows.push_back(std::move(row));
    QStringList batch;
    for (int i = 0; batched && i < kBatchRows; ++i) {
        batch.push_back(batchRowId(sale.saleId, i));
        rows.push_back(json::Object{{"id", json::str(batch.back())}, {"total", i}});
    }
    if (batched)
        say("change");
    co_await db.upsertCacheItems(kMarkBucket, std::move(rows));
    note(marks, sale.saleId);
    if (!batched)
        co_return;
    say("change");
    co_await db.deleteCacheItems(kMarkBucket, std::move(batch));
    note(deletes, sale.saleId);
}

struct ChildFiles {
    QFile acks;
    QFile marks;
    QFile deletes;
    QFile holds;
    QFile resumes;
    QFile changes;
};

QCoro::Task<void> ringUpForever(PosProvider& pos, HeldCartsStore& held, const ApiClient& api, Switchable& connectivity,
                                AppDatabase& db, ChildFiles& files)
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
        // Back online after an offline sale: the engine starts a run that pushes it.
        connectivity.set(n % 2 == 0);
        if (n % 4 == 1)
            co_await holdOne(pos, held, files.holds, coffee, n);
        if (n % 3 == 2)
            co_await queueChange(db, api, files.changes, n);
        QString resumed;
        if (n % 4 == 3 && !held.carts().empty()) {
            const HeldCart oldest = held.carts().front();
            resumed = oldest.id;
            note(files.resumes, oldest.id);
            if (n % 8 == 7) {
                // A cart on the counter: the resume parks it, and it counts as held once it is listed.
                pos.addToCart(milk);
                pos.setOrderNotes(QStringLiteral("parked before sale %1").arg(n));
                QSet<QString> before;
                for (const HeldCart& cart : held.carts())
                    before.insert(cart.id);
                if (co_await pos.resumeHeldCart(oldest)) {
                    for (const HeldCart& cart : held.carts()) {
                        if (!before.contains(cart.id)) {
                            note(files.holds, cart.id + u' ' + json::writeString(cart.toJson()));
                            say("hold");
                        }
                    }
                }
            } else {
                startDetached(ignoreOutcome(pos.resumeHeldCart(oldest)), "soak: resume");
            }
        } else {
            pos.addToCart(coffee);
            for (quint64 extra = 0; extra <= n % 3; ++extra)
                pos.addToCart(milk);
        }
        pos.setCashTendered(500);
        const std::optional<PosCheckoutResult> result = co_await pos.checkout(QStringLiteral("$"), QStringLiteral("Tax"));
        if (!result) {
            std::fprintf(stderr, "child: checkout refused: %s\n", qPrintable(pos.errorMessage().value_or(QString())));
            pos.clearCart();
            continue;
        }
        acknowledge(files.acks, *result, resumed);
        if (!resumed.isEmpty())
            say("resold");
        co_await mark(db, files.marks, files.deletes, *result, n % 3 == 0);
    }
}

// Tells the parent when a sync run starts and ends, so it can aim a kill at one.
void reportRuns(SyncEngine& sync)
{
    QObject::connect(&sync, &SyncEngine::changed, &sync, [&sync, running = false]() mutable {
        if (sync.isSyncing() == running)
            return;
        running = sync.isSyncing();
        say(running ? "run" : "idle");
    });
}

// A till takes its profile before it opens any of its files; a second one on it ends at once (status 4).
bool takeProfile(ProfileLock& profile)
{
    if (profile.take() != ProfileLock::Outcome::heldElsewhere)
        return true;
    say(profile.askHolderToShow() ? "already open, brought forward" : "already open");
    return false;
}

int runChild(const QString& dir, const QString& address, const QString& token)
{
    ProfileLock profile(dir);
    if (!takeProfile(profile))
        return 4;
    Terminal till(dir, address, token, true);
    ChildFiles files;
    const std::pair<QFile*, QString> named[] = {{&files.acks, kAckFile},       {&files.marks, kMarkFile},
                                                {&files.deletes, kDeleteFile}, {&files.holds, kHoldFile},
                                                {&files.resumes, kResumeFile}, {&files.changes, kChangeFile}};
    for (const auto& [file, name] : named) {
        file->setFileName(dir + u'/' + name);
        if (!file->open(QIODevice::Append))
            return 2;
    }
    reportRuns(till.sync);
    say("ready");
    // As at start-up: stuck changes are reset and a run starts when online.
    startDetached(till.sync.init(), "soak: SyncEngine.init");
    blockingWait(ringUpForever(till.pos, till.held, till.api, till.connectivity, till.db, files));
    return 0;
}

// Sends what the terminal still holds, as a till does once it is left alone online.
int runDrain(const QString& dir, const QString& address, const QString& token)
{
    ProfileLock profile(dir);
    if (!takeProfile(profile))
        return 4;
    Terminal till(dir, address, token);
    blockingWait(till.sync.init());
    blockingWait(till.sync.waitUntilIdle(std::chrono::seconds(60)));
    for (int attempt = 0; attempt < 5 && till.sync.unsyncedCount() > 0; ++attempt)
        blockingWait(till.sync.syncNow());
    std::printf("drain: %d waiting, %d set aside, last error %s\n", till.sync.unsyncedCount(),
                till.sync.setAside().rejectedCount, qPrintable(till.sync.lastError().value_or(QStringLiteral("none"))));
    return till.sync.unsyncedCount() == 0 ? 0 : 3;
}

// What went wrong, by sale: a sale counts once however often it is seen so.
struct Tally {
    QSet<QString> acknowledged;
    QSet<QString> lost;
    QSet<QString> duplicated;
    QSet<QString> changed;
    QSet<QString> left;
    QSet<QString> unmarked;
    QSet<QString> undeleted;
    QSet<QString> holds; // confirmed
    QSet<QString> holdsLost;
    QSet<QString> holdsAltered;
    QSet<QString> resold; // held carts whose sale was acknowledged
    QSet<QString> heldBack;
    QSet<QString> soldTwice;
    QSet<QString> changes; // queued
    QSet<QString> changesLost;
    QSet<QString> changesAltered;
    QSet<QString> changesLeft;
    int unreadable = 0; // rows or files set aside, at the worst moment seen
    QSet<QString> torn;  // appends a kill cut short, kept aside

    void add(const Tally& t)
    {
        acknowledged += t.acknowledged;
        lost += t.lost;
        duplicated += t.duplicated;
        changed += t.changed;
        left += t.left;
        unmarked += t.unmarked;
        undeleted += t.undeleted;
        holds += t.holds;
        holdsLost += t.holdsLost;
        holdsAltered += t.holdsAltered;
        resold += t.resold;
        heldBack += t.heldBack;
        soldTwice += t.soldTwice;
        changes += t.changes;
        changesLost += t.changesLost;
        changesAltered += t.changesAltered;
        changesLeft += t.changesLeft;
        unreadable = std::max(unreadable, t.unreadable);
        torn += t.torn;
    }
};

struct Acknowledged {
    QString id;
    double total = 0;
    QString heldId; // the held cart it came from
};

// Complete lines only: a kill in the middle of a write leaves a partial last line, which is no acknowledgement.
std::vector<Acknowledged> acknowledgedSales(const QString& dir)
{
    QFile file(dir + u'/' + kAckFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<Acknowledged> sales;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        const QList<QByteArray> parts = bytes.mid(start, end - start).split(' ');
        sales.push_back({QString::fromLatin1(parts.value(0)), parts.value(1).toDouble(), QString::fromLatin1(parts.value(2))});
    }
    return sales;
}

// The complete lines of a note file (a kill in the middle of a write leaves a partial last line).
QList<QByteArray> completeLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.left(bytes.lastIndexOf('\n') + 1).split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// "<id> <JSON>" lines by id.
QHash<QString, json::Value> notedById(const QString& path)
{
    QHash<QString, json::Value> noted;
    for (const QByteArray& line : completeLines(path)) {
        const qsizetype space = line.indexOf(' ');
        noted.insert(QString::fromUtf8(line.left(space)), json::parse(line.mid(space + 1)));
    }
    return noted;
}

// The values `expected` names are the same in `actual`.
bool holdsValues(const json::Object& actual, const json::Object& expected)
{
    for (const auto& entry : expected) {
        const json::Value* value = actual.if_contains(entry.key());
        if (!value || *value != entry.value())
            return false;
    }
    return true;
}

// Every confirmed hold not taken back is in the preferences as it was confirmed.
void checkHolds(const QString& dir, Tally& tally)
{
    const QHash<QString, json::Value> confirmed = notedById(dir + u'/' + kHoldFile);
    QSet<QString> takenBack;
    for (const QByteArray& line : completeLines(dir + u'/' + kResumeFile))
        takenBack.insert(QString::fromUtf8(line));
    QHash<QString, json::Value> stored;
    {
        AppPreferences prefs(dir + QStringLiteral("/prefs.ini"));
        const std::optional<QString> text = prefs.readText(QString::fromLatin1(HeldCartsStore::storageKey));
        if (text && !text->isEmpty()) {
            const json::Value list = json::parse(*text);
            for (const json::Value& cart : list.as_array())
                stored.insert(json::readString(cart.as_object(), "id"), cart);
        }
    }
    QHash<QString, int> sales;
    for (const Acknowledged& sale : acknowledgedSales(dir)) {
        if (sale.heldId.isEmpty())
            continue;
        tally.resold.insert(sale.heldId);
        if (stored.contains(sale.heldId))
            tally.heldBack.insert(sale.heldId);
        if (++sales[sale.heldId] > 1)
            tally.soldTwice.insert(sale.heldId);
    }
    for (auto it = confirmed.begin(); it != confirmed.end(); ++it) {
        tally.holds.insert(it.key());
        if (takenBack.contains(it.key()))
            continue;
        if (!stored.contains(it.key()))
            tally.holdsLost.insert(it.key());
        else if (stored.value(it.key()) != it.value())
            tally.holdsAltered.insert(it.key());
    }
}

// Every queued change is in the changes outbox or at the server, with the values it was queued with.
void checkChanges(const QString& dir, const std::vector<OutboxMutation>& waiting, testserver::DemoTenant& demo,
                  bool drained, Tally& tally)
{
    QHash<QString, json::Object> inOutbox;
    for (const OutboxMutation& change : waiting)
        inOutbox.insert(change.id, change.payload);
    const QHash<QString, json::Object>& atServer = demo.otherMutations();
    const QHash<QString, json::Value> queued = notedById(dir + u'/' + kChangeFile);
    for (auto it = queued.begin(); it != queued.end(); ++it) {
        const QString& id = it.key();
        const json::Object& payload = it.value().as_object();
        tally.changes.insert(id);
        const auto sent = atServer.constFind(id);
        if (inOutbox.contains(id)) {
            if (!holdsValues(inOutbox.value(id), payload))
                tally.changesAltered.insert(id);
            if (drained && sent == atServer.constEnd())
                tally.changesLeft.insert(id);
        } else if (sent == atServer.constEnd()) {
            tally.changesLost.insert(id);
        }
        if (sent != atServer.constEnd() && !holdsValues(json::readObject(*sent, "payload"), payload))
            tally.changesAltered.insert(id);
    }
}

// The sales the server recorded: how often, and the total of the first record.
QHash<QString, std::pair<int, double>> recordedSales(testserver::DemoTenant& demo)
{
    QHash<QString, std::pair<int, double>> recorded;
    for (const json::Value& v : demo.syncedSales()) {
        const json::Object& sale = v.as_object();
        auto& [count, total] = recorded[json::textForm(sale.at("id"))];
        if (count++ == 0)
            total = json::readDouble(sale, "total");
    }
    return recorded;
}

// A kill can cut a journal's append short where the kernel stopped copying, at the end of a page, so a long line
// (a batch of marks) is left without its line break and cannot be read. The store keeps those bytes aside, as it
// must: it cannot tell them from a line that was kept and damaged later. They are the one partial line of a
// change whose call never returned; what it would have lost, had it returned, the checks of sales, marks and
// deletes find.
bool tornAppend(const QString& kept)
{
    if (!QFileInfo(kept).fileName().contains(u".journal.damaged-"))
        return false;
    QFile file(kept);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith('{') || bytes.contains('\n'))
        return false;
    try {
        json::parse(bytes);
        return false; // a whole line: not cut short
    } catch (const json::ParseError&) {
        return true;
    }
}

// After a kill: every acknowledged sale is at the server or still in the outbox. After a drain: at the
// server, once, with its total, and nothing is left in the outbox.
Tally check(const QString& dir, testserver::DemoTenant& demo, bool drained)
{
    Tally tally;
    const QHash<QString, std::pair<int, double>> atServer = recordedSales(demo);
    QHash<QString, int> inOutbox;
    QSet<QString> marked;
    QSet<QString> rowIds;
    std::vector<OutboxMutation> waitingChanges;
    try {
        AppDatabase db(dir + QStringLiteral("/offline"));
        for (const OutboxSale& sale : blockingWait(db.pendingOutboxSales()))
            ++inOutbox[sale.id];
        waitingChanges = blockingWait(db.pendingMutations());
        for (const json::Value& row : blockingWait(db.readCacheBucket(kMarkBucket))) {
            const QString id = json::textForm(row.as_object().at("id"));
            rowIds.insert(id);
            if (!id.contains(u"-batch-"))
                marked.insert(id);
        }
        // The server refuses none of these sales, so every rejected row is one the store set aside.
        tally.unreadable = blockingWait(db.rejectedItems()).count;
        for (const QString& kept : db.keptDamagedFiles()) {
            if (tornAppend(kept))
                tally.torn.insert(kept);
            else
                ++tally.unreadable;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "outbox unreadable: %s\n", e.what());
        tally.unreadable = 1;
    }
    for (const QByteArray& line : completeLines(dir + u'/' + kMarkFile)) {
        if (!marked.contains(QString::fromLatin1(line)))
            tally.unmarked.insert(QString::fromLatin1(line));
    }
    for (const QByteArray& line : completeLines(dir + u'/' + kDeleteFile)) {
        for (int i = 0; i < kBatchRows; ++i) {
            if (rowIds.contains(batchRowId(QString::fromLatin1(line), i)))
                tally.undeleted.insert(QString::fromLatin1(line));
        }
    }
    checkHolds(dir, tally);
    checkChanges(dir, waitingChanges, demo, drained, tally);
    for (const Acknowledged& sale : acknowledgedSales(dir)) {
        tally.acknowledged.insert(sale.id);
        const auto recorded = atServer.value(sale.id, {0, 0.0});
        if (recorded.first == 0 && !inOutbox.contains(sale.id))
            tally.lost.insert(sale.id);
        if (recorded.first == 0 && drained && inOutbox.contains(sale.id))
            tally.left.insert(sale.id);
        if (recorded.first > 1 || inOutbox.value(sale.id) > 1)
            tally.duplicated.insert(sale.id);
        if (recorded.first > 0 && std::abs(recorded.second - sale.total) > 0.001)
            tally.changed.insert(sale.id);
    }
    return tally;
}

bool startChild(QProcess& child, const QString& mode, const QString& dir, const QString& address, const QString& token)
{
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    // A loaded machine may refuse a start now and then; that is no checkout fault, so try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        child.start(QCoreApplication::applicationFilePath(), {mode, dir, address, token});
        if (child.waitForStarted(30000) && (mode == u"--drain" || child.waitForReadyRead(30000)))
            return true;
        std::fprintf(stderr, "child did not start (%s), trying again\n", qPrintable(child.errorString()));
        child.kill();
        child.waitForFinished(10000);
    }
    return false;
}

// Serves the server's requests (it runs on this event loop) for a while.
void serve(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Serves the server's requests while `child` runs, at most `ms`; a child still running then is killed. True when
// it ended by itself.
bool serveUntilItEnds(QProcess& child, int ms)
{
    QDeadlineTimer limit(ms);
    while (child.state() != QProcess::NotRunning && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (child.state() == QProcess::NotRunning)
        return true;
    child.kill();
    child.waitForFinished(10000);
    return false;
}

// Starts a second till on the profile of a running one, serving the server meanwhile; its exit status (4: it found
// the profile taken and ended), -1 when it did not end within the limit (it is then killed).
int runSecond(const QString& dir, const QString& address, const QString& token)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::SeparateChannels);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), dir, address, token});
    if (!serveUntilItEnds(second, 30000)) {
        std::fprintf(stderr, "a second till on %s ran\n", qPrintable(dir));
        return -1;
    }
    if (second.exitCode() != 4)
        std::fprintf(stderr, "a second till on %s ended with %d: %s\n", qPrintable(dir), second.exitCode(),
                     second.readAllStandardOutput().constData());
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

struct Aim {
    int inFold = 0;      // the kill was aimed at a write of the outbox file that folded the journal
    int inCacheWrite = 0; // ... or at a write of cache_items.json, which folds the cache journal
    int inChange = 0;     // ... or at a batch of marks or their delete, a line of the cache journal
    int afterHold = 0;    // ... or right after a hold was confirmed
    int afterQueued = 0;  // ... or right after a change was queued in the changes outbox
    int afterResold = 0;  // ... or right after a resumed held cart's sale was acknowledged
    int secondStarts = 0; // a second till started on the profile while the first ran
    int secondRefused = 0; // ... and ended, having found the profile taken
    int secondRan = 0;    // ... or ran
    int insideRun = 0;   // the child was in a sync run when it died
    int afterPush = 0;   // ... and the last request it had made was a push of sales or changes
    int inPull = 0;      // ... or one of the pulls
    int runsStarted = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--child")
        return runChild(args[2], args[3], args[4]);
    if (args.size() == 5 && args[1] == u"--drain")
        return runDrain(args[2], args[3], args[4]);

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
    Aim aim;
    int terminals = 0;
    QString dir;
    const auto drain = [&]() -> bool {
        QProcess child;
        if (!startChild(child, QStringLiteral("--drain"), dir, server.baseUrl(), token))
            return false;
        serveUntilItEnds(child, 120000);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::fprintf(stderr, "%s: %s", qPrintable(dir), child.readAllStandardOutput().constData());
        total.add(check(dir, demo, true));
        ++terminals;
        return true;
    };

    for (int kill = 0; kill < kills; ++kill) {
        // The outbox carries over from one kill to the next for a while; then the terminal is drained and a
        // fresh one starts.
        if (kill % 25 == 0) {
            if (kill > 0 && !drain())
                return 2;
            dir = root.filePath(QStringLiteral("terminal-%1").arg(kill / 25));
            QDir().mkpath(dir);
        }
        server.clearRequests();
        QProcess child;
        if (!startChild(child, QStringLiteral("--child"), dir, server.baseUrl(), token))
            return 2;
        // An eighth of the kills at a random moment of the child's life, an eighth a few milliseconds into a
        // sync run, an eighth inside a fold of the journal into the outbox file, an eighth inside a write of
        // cache_items.json, an eighth within a few milliseconds of a batch of marks or their delete, an eighth
        // right after a hold was confirmed, an eighth right after a change was queued, an eighth right after a
        // resumed held cart's sale was acknowledged.
        const int target = int(random.bounded(8));
        const QByteArray awaited = target == 1 ? QByteArray("\nrun")
            : target == 2                      ? QByteArray("\nfold")
            : target == 3                      ? QByteArray("\ncache")
            : target == 4                      ? QByteArray("\nchange")
            : target == 5                      ? QByteArray("\nhold")
            : target == 6                      ? QByteArray("\nqueued")
                                               : QByteArray("\nresold");
        // Now and then a second till starts on the same profile meanwhile.
        const bool second = random.bounded(8) == 0;
        QDeadlineTimer until(target > 0 ? 3000 : int(random.bounded(300)));
        QDeadlineTimer secondAt(int(random.bounded(200)));
        QByteArray said;
        bool armed = false;
        bool secondDone = !second;
        while (!until.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            said += child.readAllStandardOutput();
            if (!secondDone && secondAt.hasExpired() && child.state() == QProcess::Running) {
                secondDone = true;
                ++aim.secondStarts;
                const int outcome = runSecond(dir, server.baseUrl(), token);
                if (outcome == 4)
                    ++aim.secondRefused;
                else
                    ++aim.secondRan;
            }
            if (target > 0 && !armed && said.contains(awaited)) {
                armed = true;
                until.setRemainingTime(int(random.bounded(target == 1 ? 60 : target >= 4 ? 3 : 10)));
                if (target == 2)
                    ++aim.inFold;
                if (target == 3)
                    ++aim.inCacheWrite;
                if (target == 4)
                    ++aim.inChange;
                if (target == 5)
                    ++aim.afterHold;
                if (target == 6)
                    ++aim.afterQueued;
                if (target == 7)
                    ++aim.afterResold;
            }
        }
        // A child that ended by itself has no process id left: a kill of id 0 would hit this process's group.
        if (child.state() != QProcess::NotRunning)
            ::kill(pid_t(child.processId()), SIGKILL);
        else
            std::fprintf(stderr, "child ended by itself: %s\n", child.readAllStandardError().constData());
        child.waitForFinished(10000);
        said += child.readAllStandardOutput();
        aim.runsStarted += int(said.count("\nrun"));
        if (said.trimmed().endsWith("run")) {
            ++aim.insideRun;
            const std::vector<testserver::RecordedRequest>& requests = server.requests();
            if (!requests.empty()) {
                const QString& path = requests.back().path;
                if (path.endsWith(QStringLiteral("/sync-push")) || path.endsWith(QStringLiteral("/sync-batch")))
                    ++aim.afterPush;
                else
                    ++aim.inPull;
            }
        }
        // Let the server finish what it already received, as a real server would.
        serve(20);

        // Between kills nothing may be lost or doubled; what the outbox still holds is sent by the drain.
        total.add(check(dir, demo, false));
        if ((kill + 1) % 100 == 0)
            std::fprintf(stderr, "%d kills, lost so far %lld\n", kill + 1, qlonglong(total.lost.size()));
    }
    if (kills > 0 && !drain())
        return 2;

    std::printf("checkout crash soak: %d kills (seed %u), %lld acknowledged sales, %zu recorded at the server\n",
                kills, seed, qlonglong(total.acknowledged.size()), demo.syncedSales().size());
    std::printf("sync runs started %d; kills inside a run %d (after a push %d, in a pull %d); kills aimed at a fold "
                "of the journal %d, at a write of the cache file %d, at a batch or delete of marks %d, right after a "
                "hold %d, right after a queued change %d; terminals drained %d\n",
                aim.runsStarted, aim.insideRun, aim.afterPush, aim.inPull, aim.inFold, aim.inCacheWrite, aim.inChange,
                aim.afterHold, aim.afterQueued, terminals);
    std::printf("lost %lld, duplicated %lld, changed %lld, unreadable %d, left unsent %lld, marks lost %lld, deletes "
                "undone %lld\n",
                qlonglong(total.lost.size()), qlonglong(total.duplicated.size()), qlonglong(total.changed.size()),
                total.unreadable, qlonglong(total.left.size()), qlonglong(total.unmarked.size()),
                qlonglong(total.undeleted.size()));
    std::printf("appends cut short by a kill and kept aside %lld\n", qlonglong(total.torn.size()));
    std::printf("holds confirmed %lld: lost %lld, altered %lld; changes queued %lld: lost %lld, altered %lld, left "
                "unsent %lld\n",
                qlonglong(total.holds.size()), qlonglong(total.holdsLost.size()), qlonglong(total.holdsAltered.size()),
                qlonglong(total.changes.size()), qlonglong(total.changesLost.size()),
                qlonglong(total.changesAltered.size()), qlonglong(total.changesLeft.size()));
    std::printf("resumed held carts sold %lld: back after their sale %lld, sold twice %lld; kills right after such a "
                "sale %d; second tills started %d: refused %d, ran %d\n",
                qlonglong(total.resold.size()), qlonglong(total.heldBack.size()), qlonglong(total.soldTwice.size()),
                aim.afterResold, aim.secondStarts, aim.secondRefused, aim.secondRan);
    const bool failed = !total.lost.isEmpty() || !total.duplicated.isEmpty() || !total.changed.isEmpty()
        || total.unreadable > 0 || !total.left.isEmpty() || !total.unmarked.isEmpty() || !total.undeleted.isEmpty()
        || !total.holdsLost.isEmpty() || !total.holdsAltered.isEmpty() || !total.changesLost.isEmpty()
        || !total.changesAltered.isEmpty() || !total.changesLeft.isEmpty() || !total.heldBack.isEmpty()
        || !total.soldTwice.isEmpty() || aim.secondRan > 0;
    return failed ? 1 : 0;
}

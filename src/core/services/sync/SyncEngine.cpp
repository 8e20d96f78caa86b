#include "core/services/sync/SyncEngine.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/providers/SignedInSession.h"
#include "core/services/Connectivity.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/CacheBatch.h"
#include "core/utils/AsyncBound.h"
#include "core/utils/Detached.h"
#include "core/utils/IsoDateTime.h"
#include "l10n/AppLocalizations.h"

#include <QCoroSignal>
#include <QDebug>
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <iterator>
#include <type_traits>
#include <utility>

namespace {

SyncEngine* g_active = nullptr;

const QString kSyncBatch = QStringLiteral("/sync-batch");
const QString kSyncPull = QStringLiteral("/sync-pull");
const QString kConflictsBucket = QStringLiteral("sync_conflicts");
const QString kCursorName = QStringLiteral("pull_cursor");
const QString kLastSyncedAt = QStringLiteral("last_synced_at");

// Thrown inside a run when the engine was destroyed during an await; the run then ends without touching it.
struct EngineGone {};

// Thrown inside a run when the company, user or store changed during an await: nothing the run holds may
// reach the new scope, so it stops, and a run of the new scope follows.
struct ScopeChanged {};

void ensureAlive(const QPointer<SyncEngine>& self)
{
    if (!self)
        throw EngineGone{};
}

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString utcText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// The prefix of an error line of a step of the run, named as the current language names it ("Offline changes: ").
QString stepPrefix(const QString& step) { return step + QStringLiteral(": "); }

// What a run says of a server's failure: the server's message, unless a failure on its side came with no
// more than the name of its status ("Service Unavailable", as a server or a proxy in front of it writes
// it) or the client's generic text for an answer without one; then the client says what it means.
QString failureText(const ApiException& e)
{
    static const QSet<QString> bare{
        QStringLiteral("internal server error"), QStringLiteral("not implemented"), QStringLiteral("bad gateway"),
        QStringLiteral("service unavailable"), QStringLiteral("service temporarily unavailable"),
        QStringLiteral("gateway timeout"), QStringLiteral("gateway time-out"), QStringLiteral("server error"),
        QStringLiteral("insufficient storage"), QStringLiteral("request failed"),
    };
    if (!e.statusCode || *e.statusCode < 500)
        return e.message;
    QString message = e.message.trimmed().toLower();
    while (message.endsWith(u'.'))
        message.chop(1);
    if (!message.isEmpty() && !bare.contains(message) && !message.startsWith(QLatin1String("request failed (http")))
        return e.message;
    return AppLocalizations::current().serverUnavailableRetry(*e.statusCode);
}

QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return failureText(e);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return AppLocalizations::current().unknownError();
    }
}

bool refusedForGood(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return SyncEngine::isRejection(e);
    } catch (...) {
        return false;
    }
}

template <typename Item>
QStringList idsOf(const std::vector<Item>& items, std::size_t from = 0)
{
    QStringList ids;
    for (std::size_t i = from; i < items.size(); ++i)
        ids << items[i].id;
    return ids;
}

template <typename T>
struct StoreGroup {
    std::optional<int> store;
    std::vector<T> items;
};

// Groups in the order in which their first item comes.
template <typename T, typename StoreOf>
std::vector<StoreGroup<T>> groupByStore(std::vector<T> items, StoreOf storeOfItem)
{
    std::vector<StoreGroup<T>> groups;
    for (T& item : items) {
        const std::optional<int> store = storeOfItem(item);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.store == store; });
        if (it == groups.end()) {
            groups.push_back(StoreGroup<T>{store, {}});
            it = std::prev(groups.end());
        }
        it->items.push_back(std::move(item));
    }
    return groups;
}

struct EntityKeys {
    const char* entity;
    const char* upsertKey; // nullptr: creates and updates go to "mutations"
    const char* deleteKey;
};

constexpr EntityKeys kEntityKeys[] = {
    {"product", "created_products", "deleted_products"},
    {"customer", "created_customers", "deleted_customers"},
    {"category", "created_categories", "deleted_categories"},
    {"brand", "created_brands", "deleted_brands"},
    {"supplier", "created_suppliers", "deleted_suppliers"},
    {"unit", "created_units", "deleted_units"},
    {"quotation", "quotations", "deleted_quotations"},
    {"tax_rule", nullptr, "deleted_tax_rules"},
};

const EntityKeys* keysOf(const QString& entity)
{
    for (const EntityKeys& k : kEntityKeys) {
        if (entity == QLatin1String(k.entity))
            return &k;
    }
    return nullptr;
}

json::Object payloadWithId(const OutboxMutation& change)
{
    json::Object copy = OutboxScope::forServer(change.payload);
    copy["id"] = json::str(change.externalId); // keeps the key's place when it was there
    return copy;
}

// The lists of a "/sync-pull" answer, each with the bucket it fills (named per scope) and the kind of
// record whose queued changes the bucket shows (none for sales).
struct PullList {
    const char* key;
    const char* bucket;
    const char* entity;
};

constexpr PullList kPullLists[] = {
    {"quotations", "quotations", "quotation"},
    {"sales", "sales", nullptr},
    {"suppliers", "suppliers", "supplier"},
    {"brands", "brands", "brand"},
    {"units", "units", "unit"},
};

constexpr PullList kDeletedLists[] = {
    {"products", "products", "product"},
    {"categories", "categories", "category"},
    {"customers", "customers", "customer"},
    {"tax_rules", "taxes", "tax_rule"},
    {"quotations", "quotations", "quotation"},
    {"brands", "brands", "brand"},
    {"suppliers", "suppliers", "supplier"},
    {"units", "units", "unit"},
};

// The list under `key`: empty when missing or null; anything else that is not a list fails the pull.
const json::Array* pullListOf(const json::Object& answer, const char* key)
{
    const json::Value* v = answer.if_contains(key);
    if (!v || v->is_null())
        return nullptr;
    if (!v->is_array())
        throw std::runtime_error("\"" + std::string(key) + "\" is not a list");
    return &v->get_array();
}

} // namespace

// ---- construction --------------------------------------------------------------------------------------------

SyncEngine::SyncEngine(ApiClient& api, SyncRepositories repositories, AppDatabase& database,
                       Connectivity& connectivity, QObject* parent)
    : QObject(parent), api_(api), repositories_(std::move(repositories)), db_(database), connectivity_(&connectivity)
{
    g_active = this;
    connect(&connectivity, &Connectivity::changed, this, &SyncEngine::onConnectivityChanged);
    // The display follows what the server last said, whichever request heard it.
    connect(&api, &ApiClient::serverContactChanged, this, &SyncEngine::changed);
    storeWait_ = new QTimer(this);
    storeWait_->setSingleShot(true);
    connect(storeWait_, &QTimer::timeout, this, &SyncEngine::storeSettled);
}

SyncEngine::~SyncEngine()
{
    // Callers reach the engine of the run through active(); a destroyed one must not be reachable.
    if (g_active == this)
        g_active = nullptr;
}

Connectivity* SyncEngine::connectivity() const { return connectivity_.data(); }

SyncEngine* SyncEngine::active() { return g_active; }

bool SyncEngine::isRejection(const ApiException& error)
{
    if (!error.statusCode)
        return false;
    const int status = *error.statusCode;
    return status >= 400 && status <= 499 && status != 401 && status != 408 && status != 429;
}

void SyncEngine::dispose()
{
    if (connectivity_)
        disconnect(connectivity_, nullptr, this, nullptr);
}

QDateTime SyncEngine::now() const { return db_.now(); }

OutboxScope SyncEngine::scope() const { return OutboxScope::of(api_); }

bool SyncEngine::hasSession() const { return api_.companyId.has_value(); }

QString SyncEngine::joinErrors(const QStringList& errors)
{
    QStringList pieces = errors;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        QString& piece = pieces[i];
        // One full stop, not an ellipsis.
        if (piece.endsWith(u'.') && !piece.endsWith(QLatin1String("..")))
            piece.chop(1);
    }
    return pieces.join(QStringLiteral("; "));
}

void SyncEngine::noteFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        if (e.statusCode == 401)
            runSawUnauthorized_ = true;
    } catch (...) {
    }
}

void SyncEngine::forgetSession()
{
    ++sessionsEnded_;
    if (!lastError_ && !lastRunFailed_ && !lastSyncedAt_ && conflicts_.empty() && setAside_.rejectedCount == 0
        && !setAside_.firstRejection)
        return;
    lastError_.reset();
    lastRunFailed_ = false;
    lastSyncedAt_.reset();
    conflicts_.clear();
    // The session's rejected items go with it; files kept aside belong to the store, whoever signs in.
    setAside_.rejectedCount = 0;
    setAside_.firstRejection.reset();
    Q_EMIT changed();
}

bool SyncEngine::reachesServer() const
{
    return isOnline_ && api_.serverAnswered().value_or(true);
}

SyncState SyncEngine::displayState() const
{
    if (isSyncing_)
        return SyncState::syncing;
    if (!reachesServer())
        return SyncState::offline;
    if (lastRunFailed_)
        return SyncState::failed;
    if (unsyncedCount() > 0 || !lastSyncedAt_)
        return SyncState::online;
    return SyncState::synced;
}

// ---- triggers ------------------------------------------------------------------------------------------------

void SyncEngine::startRun() { startDetached(syncNow(), "SyncEngine.syncNow"); }

void SyncEngine::startSessionRun()
{
    if (bounds_.storeWaitMs <= 0 || api_.storeId) {
        startRun();
        return;
    }
    waitingForStore_ = true;
    storeWait_->start(bounds_.storeWaitMs);
}

void SyncEngine::stopWaitingForStore()
{
    waitingForStore_ = false;
    storeWait_->stop();
}

void SyncEngine::storeSettled()
{
    if (!waitingForStore_)
        return;
    stopWaitingForStore();
    if (api_.companyId && isOnline_ && !isSyncing_)
        startRun();
}

void SyncEngine::onConnectivityChanged(const QStringList& kinds)
{
    if (lastKinds_ && *lastKinds_ == kinds)
        return;
    lastKinds_ = kinds;
    const bool online = Connectivity::isConnected(kinds);
    const bool cameBack = online && !isOnline_;
    isOnline_ = online;
    Q_EMIT changed();
    if (cameBack)
        startRun();
}

void SyncEngine::followSession(SignedInSession& followed)
{
    QPointer<SignedInSession> session(&followed);
    session_ = session;
    connect(&followed, &SignedInSession::changed, this, [this, session] {
        if (!session)
            return;
        const bool signedIn = session->isSignedIn() && session->company();
        // The counts are the session's own: another company's or user's items are not its to send.
        if (initDone_ && !isSyncing_ && std::make_pair(api_.companyId, api_.userId) != countedFor_)
            startDetached(refreshUnsyncedCount(), "SyncEngine.refreshUnsyncedCount");
        if (!signedIn) {
            sessionCompany_.reset();
            stopWaitingForStore();
            // Nothing of the session that ended may show on the sign-in page or reach the next one.
            if (!api_.companyId)
                forgetSession();
            return;
        }
        const QString company = session->company()->id;
        if (sessionCompany_ == company)
            return;
        sessionCompany_ = company;
        // Before init() has finished, init's own start covers the session.
        if (initDone_ && isOnline_ && !isSyncing_)
            startSessionRun();
    });
}

void SyncEngine::pause()
{
    paused_ = true;
    Q_EMIT changed();
}

void SyncEngine::resume()
{
    paused_ = false;
    Q_EMIT changed();
}

QCoro::Task<bool> SyncEngine::waitUntilIdle(std::chrono::milliseconds limit)
{
    QPointer<SyncEngine> self(this);
    const QDeadlineTimer deadline(limit);
    while (self && self->isSyncing_) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline.remainingTimeAsDuration());
        if (remaining.count() <= 0)
            co_return false;
        co_await signalWithin(self.data(), &SyncEngine::changed, remaining);
    }
    co_return true;
}

// ---- start-up and counts ---------------------------------------------------------------------------------------

QCoro::Task<void> SyncEngine::init()
{
    if (initStarted_)
        co_return;
    initStarted_ = true;
    QPointer<SyncEngine> self(this);

    // Each read of the store may wait for a write beside the loop; the engine may be gone by its end.
    const auto stored = co_await db_.getMeta(kLastSyncedAt);
    if (!self)
        co_return;
    if (stored) {
        if (auto time = IsoDateTime::parse(*stored))
            lastSyncedAt_ = *time;
    }
    // Tidying the outbox at start is not worth stopping the engine for: on a disk that refuses the write (full,
    // failing) the rows stay as they are, and the engine still counts, shows and sends them.
    try {
        co_await db_.resetStuckMutations();
    } catch (const std::exception& e) {
        qDebug().noquote() << "SyncEngine.init error:" << e.what();
    }
    if (!self)
        co_return;
    try {
        co_await db_.pruneSyncedMutations();
    } catch (const std::exception& e) {
        qDebug().noquote() << "SyncEngine.init error:" << e.what();
    }
    if (!self)
        co_return;
    co_await loadConflicts();
    if (!self)
        co_return;
    if (connectivity_) {
        const QStringList kinds = co_await connectivity_->check();
        if (!self)
            co_return;
        isOnline_ = Connectivity::isConnected(kinds);
    }
    co_await refreshUnsyncedCount();
    if (!self)
        co_return;
    initDone_ = true;
    if (isOnline_ && api_.companyId)
        startSessionRun();
}

QCoro::Task<void> SyncEngine::refreshUnsyncedCount()
{
    QPointer<SyncEngine> self(this);
    const OutboxScope owner = scope();
    countedFor_ = {owner.companyId, owner.userId};
    // Taken first: damage found by the reads below counts as seen by them.
    const quint64 damage = db_.damageEvents();
    const int sales = co_await db_.unsyncedOutboxCount(owner);
    if (!self)
        co_return;
    const int changes = co_await db_.pendingMutationCount(owner);
    if (!self)
        co_return;
    const RejectedItems rejected = co_await db_.rejectedItems(owner);
    if (!self)
        co_return;
    unsyncedSales_ = sales;
    unsyncedChanges_ = changes;
    QStringList kept = db_.keptDamagedFiles();
    if (keptElsewhere_)
        kept += keptElsewhere_();
    setAside_ = SetAsideItems{rejected.count, rejected.firstMessage, kept};
    damageCounted_ = damage;
    Q_EMIT changed();
}

QCoro::Task<void> SyncEngine::retryFailed()
{
    QPointer<SyncEngine> self(this);
    const OutboxScope owner = scope();
    co_await db_.resetStuckMutations();
    if (!self)
        co_return;
    co_await db_.retryRejectedMutations(owner);
    if (!self)
        co_return;
    co_await db_.retryRejectedSales(owner);
    if (!self)
        co_return;
    co_await refreshUnsyncedCount();
    if (self)
        co_await syncNow();
}

// ---- queuing -------------------------------------------------------------------------------------------------

QCoro::Task<void> SyncEngine::queueOfflineSale(QDateTime saleTime, QString saleId, json::Object sale)
{
    QPointer<SyncEngine> self(this);
    const OutboxScope owner = scope();
    owner.stamp(sale);
    co_await db_.insertOutboxSale(saleTime, saleId, std::move(sale));
    if (!self)
        co_return;
    // The count already taken for this session grows by the one sale: counting both outboxes again after
    // every sale would cost more the longer the client stays offline. Unless the store found damage on the
    // way (a file or a row set aside): then what was counted no longer holds, and the user must see it.
    if (owner.companyId && countedFor_ == std::make_pair(owner.companyId, owner.userId)
        && db_.damageEvents() == damageCounted_) {
        ++unsyncedSales_;
        Q_EMIT changed();
        co_return;
    }
    co_await refreshUnsyncedCount();
}

QCoro::Task<void> SyncEngine::enqueueMutation(QString endpoint, QString entity, QString externalId, QString method,
                                              QString op, json::Object payload, std::optional<QString> baseUpdatedAt)
{
    QPointer<SyncEngine> self(this);
    OutboxMutation change;
    change.id = newUuid();
    change.op = op;
    change.entity = entity;
    change.externalId = externalId;
    change.endpoint = endpoint;
    change.method = method;
    change.payload = std::move(payload);
    scope().stamp(change.payload);
    if (baseUpdatedAt)
        change.baseUpdatedAt = IsoDateTime::parse(*baseUpdatedAt);
    change.status = OutboxMutation::statusPending;
    change.attemptCount = 0;
    change.createdAt = now();
    co_await db_.enqueueMutation(std::move(change));
    if (!self)
        co_return;
    co_await refreshUnsyncedCount();
    if (self && isOnline_ && !isSyncing_)
        startRun();
}

// ---- a run -----------------------------------------------------------------------------------------------------

QCoro::Task<void> SyncEngine::syncNow()
{
    if (isSyncing_ || paused_)
        co_return;
    QPointer<SyncEngine> self(this);
    stopWaitingForStore(); // this run is the one that waited
    isSyncing_ = true;
    runSawUnauthorized_ = false;
    const int sessionsEnded = sessionsEnded_;
    const std::optional<QString> previousError = std::exchange(lastError_, std::nullopt);
    Q_EMIT changed();

    // Everything the run sends, reads and writes belongs to the scope it started in.
    const OutboxScope runScope = scope();
    QStringList errors;
    // The prefix of the step in progress, for an error that ends the run there.
    QString step;
    std::exception_ptr failure;
    bool scopeChanged = false;
    try {
        co_await loadConflicts();
        step = stepPrefix(AppLocalizations::current().syncStepOfflineChanges());
        co_await pushMutations(errors, runScope);
        step = stepPrefix(AppLocalizations::current().featureSales());
        co_await pushSales(errors, runScope);
        // The catalog lists and the pull's changes reach "cache_items.json" in one write: at 100k products
        // each write of the file is tens of megabytes.
        CacheBatch lists;
        co_await pullCatalog(errors, runScope, lists, step);
        step = stepPrefix(AppLocalizations::current().syncStepPull());
        co_await pullDeltas(errors, runScope, lists);
        step.clear();
        ensureAlive(self);
        const QDateTime finished = now();
        co_await db_.setMeta(kLastSyncedAt, AppDatabase::localTimeText(finished));
        ensureAlive(self);
        // A run that outlived its session reports to nobody.
        if (sessionsEnded_ == sessionsEnded) {
            lastSyncedAt_ = finished;
            lastError_ = errors.isEmpty() ? std::nullopt : std::optional<QString>(joinErrors(errors));
            lastRunFailed_ = !errors.isEmpty();
        }
    } catch (const EngineGone&) {
        co_return;
    } catch (const ScopeChanged&) {
        scopeChanged = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A run that outlived its session reports to nobody.
    if (sessionsEnded_ == sessionsEnded) {
        if (scopeChanged) {
            lastError_ = previousError; // the run belonged to a scope the client left: it says nothing of this one
        } else if (failure) {
            // A run that ended on an error did not sync: the error is its outcome, with what it met before.
            // The time of the last finished run stays.
            errors << step + errorText(failure);
            lastError_ = joinErrors(errors);
            lastRunFailed_ = true;
        }
    }
    isSyncing_ = false;
    try {
        co_await refreshUnsyncedCount();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        Q_EMIT changed(); // the count could not be refreshed, but the run is over
        std::rethrow_exception(failure);
    }
    // The server refused the session itself: the session holder asks whether it still knows it, and ends
    // it when it does not (the sign-in page then shows). Whatever waits to be sent stays for the next
    // sign-in of its company and user.
    if (runSawUnauthorized_ && session_ && sessionsEnded_ == sessionsEnded && !scopeChanged)
        startDetached(session_->confirmSession(), "AuthProvider.confirmSession");
    // The trigger of the new session came while this run held the engine.
    if (scopeChanged && api_.companyId && isOnline_ && !paused_)
        startRun();
}

QCoro::Task<void> SyncEngine::loadConflicts()
{
    QPointer<SyncEngine> self(this);
    try {
        const CacheRows rows = co_await db_.readCacheBucket(api_.cacheBucket(kConflictsBucket));
        if (self)
            conflicts_ = rows.toArray();
    } catch (...) {
        if (self)
            conflicts_.clear();
    }
}

QCoro::Task<void> SyncEngine::clearConflicts()
{
    QPointer<SyncEngine> self(this);
    co_await db_.replaceCacheBucket(api_.cacheBucket(kConflictsBucket), json::Array{});
    if (!self)
        co_return;
    conflicts_.clear();
    Q_EMIT changed();
}

QCoro::Task<void> SyncEngine::recordConflicts(json::Value value)
{
    const json::Array* list = value.if_array();
    if (!list || list->empty())
        co_return;
    json::Array rows;
    for (const json::Value& v : *list) {
        const json::Object* conflict = v.if_object();
        if (!conflict)
            continue;
        json::Object row = *conflict;
        const json::Value* entity = row.if_contains("entity");
        const json::Value* id = row.if_contains("id");
        const QString entityText = entity && !entity->is_null() ? json::textForm(*entity) : QStringLiteral("row");
        const QString idText = id && !id->is_null() ? json::textForm(*id) : newUuid();
        row["id"] = json::str(entityText + u':' + idText);
        row["logged_at"] = json::str(AppDatabase::localTimeText(now()));
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        co_return;
    // The store's change may wait behind a write of the cache file; the engine may be gone by its end.
    QPointer<SyncEngine> self(this);
    co_await db_.upsertCacheItems(api_.cacheBucket(kConflictsBucket), std::move(rows));
    ensureAlive(self);
    co_await loadConflicts();
    ensureAlive(self);
    Q_EMIT changed();
}

// ---- pushing the queued changes -------------------------------------------------------------------------------

json::Object SyncEngine::buildSyncBatchBody(const std::vector<OutboxMutation>& changes)
{
    std::vector<std::pair<std::string, json::Array>> perEntity; // in the order first used
    json::Array adjustments;
    json::Array payments;
    json::Array mutations;
    auto listFor = [&](const char* key) -> json::Array& {
        for (auto& [name, list] : perEntity) {
            if (name == key)
                return list;
        }
        perEntity.emplace_back(key, json::Array{});
        return perEntity.back().second;
    };

    for (const OutboxMutation& change : changes) {
        const QString base = utcText(change.baseUpdatedAt ? *change.baseUpdatedAt : change.createdAt);
        const EntityKeys* keys = keysOf(change.entity);
        if (change.entity == u"adjustment") {
            adjustments.push_back(payloadWithId(change));
        } else if (change.entity == u"payment") {
            payments.push_back(payloadWithId(change));
        } else if (change.op == u"delete" && keys && keys->deleteKey) {
            json::Object row{{"id", json::str(change.externalId)}, {"deleted_at", json::str(utcText(change.createdAt))}};
            if (change.baseUpdatedAt)
                row["updated_at"] = json::str(base);
            listFor(keys->deleteKey).push_back(std::move(row));
        } else if (change.op != u"delete" && keys && keys->upsertKey) {
            json::Object row = payloadWithId(change);
            row["updated_at"] = json::str(base);
            listFor(keys->upsertKey).push_back(std::move(row));
        } else {
            json::Object row;
            row["idempotency_key"] = json::str(change.id);
            row["op"] = json::str(change.op);
            row["entity"] = json::str(change.entity);
            row["external_id"] = json::str(change.externalId);
            row["endpoint"] = json::str(change.endpoint);
            row["method"] = json::str(change.method);
            row["payload"] = OutboxScope::forServer(change.payload);
            row["client_updated_at"] = json::str(base);
            mutations.push_back(std::move(row));
        }
    }

    json::Object body;
    for (auto& [name, list] : perEntity)
        body[name] = std::move(list);
    if (!adjustments.empty())
        body["inventory_adjustments"] = std::move(adjustments);
    if (!payments.empty())
        body["customer_payments"] = std::move(payments);
    if (!mutations.empty())
        body["mutations"] = std::move(mutations);
    return body;
}

// Stops a run whose engine is gone or whose scope is no longer the client's. The client is reached through
// `self` only once it is known to be alive: a member read in the caller's argument list would read the freed
// engine after an await that outlived it.
void SyncEngine::ensureCurrent(const QPointer<SyncEngine>& self, const OutboxScope& runScope)
{
    ensureAlive(self);
    if (OutboxScope::of(self->api_) != runScope)
        throw ScopeChanged{};
}

QCoro::Task<void> SyncEngine::pushMutations(QStringList& errors, OutboxScope runScope)
{
    QPointer<SyncEngine> self(this);
    std::vector<OutboxMutation> pending = co_await db_.pendingMutations(runScope);
    if (pending.empty())
        co_return;
    auto groups = groupByStore(std::move(pending), [](const OutboxMutation& m) { return OutboxScope::storeOf(m.payload); });
    for (auto& group : groups) {
        ensureCurrent(self, runScope);
        const QStringList ids = idsOf(group.items);
        co_await db_.markMutationsInflight(ids);
        ensureAlive(self);
        co_await sendGroup(group.store, std::move(group.items), errors, runScope);
    }
}

QCoro::Task<void> SyncEngine::pushSales(QStringList& errors, OutboxScope runScope)
{
    QPointer<SyncEngine> self(this);
    std::vector<OutboxSale> pending = co_await db_.pendingOutboxSales(runScope);
    if (pending.empty())
        co_return;
    auto groups = groupByStore(std::move(pending), [](const OutboxSale& s) { return OutboxScope::storeOf(s.payload); });
    for (auto& group : groups) {
        ensureCurrent(self, runScope);
        co_await sendGroup(group.store, std::move(group.items), errors, runScope);
    }
}

template <typename Item>
QCoro::Task<void> SyncEngine::markUnsent(QStringList ids, SendFailure failure)
{
    constexpr bool sales = std::is_same_v<Item, OutboxSale>;
    QPointer<SyncEngine> self(this);
    if (failure.rejected) {
        if constexpr (sales)
            co_await db_.rejectOutboxSales(std::move(ids), failure.message);
        else
            co_await db_.rejectMutations(std::move(ids), failure.message);
    } else if constexpr (sales) {
        for (const QString& id : ids) {
            ensureAlive(self);
            co_await db_.recordOutboxFailure(id, failure.message);
        }
    } else {
        co_await db_.recordMutationFailure(std::move(ids), failure.message);
    }
}

template <typename Item>
QCoro::Task<void> SyncEngine::sendGroup(std::optional<int> store, std::vector<Item> items, QStringList& errors,
                                        OutboxScope runScope)
{
    const AppLocalizations texts = AppLocalizations::current();
    const QString prefix =
        stepPrefix(std::is_same_v<Item, OutboxSale> ? texts.featureSales() : texts.syncStepOfflineChanges());
    QPointer<SyncEngine> self(this);
    std::optional<SendFailure> failure = co_await trySend(store, items, runScope);
    if (!failure)
        co_return;
    ensureAlive(self);
    if (!failure->rejected || items.size() == 1) {
        errors << prefix + failure->message;
        const QStringList unsent = idsOf(items);
        co_await markUnsent<Item>(unsent, *failure);
        co_return;
    }

    // A refusal of the whole request may be about one item of it: each is sent again on its own, so that
    // only the refused ones are set aside.
    for (std::size_t i = 0; i < items.size(); ++i) {
        ensureCurrent(self, runScope);
        std::vector<Item> one{items[i]};
        failure = co_await trySend(store, std::move(one), runScope);
        if (!failure)
            continue;
        ensureAlive(self);
        errors << prefix + failure->message;
        // A refused item is set aside and the next one goes; after no answer, or a failure on the server's
        // side, this item and the rest wait for a later run.
        const QStringList unsent = failure->rejected ? QStringList(items[i].id) : idsOf(items, i);
        co_await markUnsent<Item>(unsent, *failure);
        if (!failure->rejected)
            co_return;
    }
}

QCoro::Task<std::optional<SyncEngine::SendFailure>> SyncEngine::trySend(std::optional<int> store,
                                                                        std::vector<OutboxMutation> changes,
                                                                        OutboxScope runScope)
{
    QPointer<SyncEngine> self(this);
    const QStringList ids = idsOf(changes);
    json::Value body(buildSyncBatchBody(changes));
    std::exception_ptr failure;
    try {
        // GCC 12 mishandles co_await inside a conditional expression: one await per statement.
        json::Object answer;
        if (store)
            answer = co_await api_.postForStore(kSyncBatch, std::move(body), *store);
        else
            answer = co_await api_.post(kSyncBatch, std::move(body));
        ensureAlive(self);
        QHash<QString, QString> serverIds;
        if (const json::Object* map = json::asObject(answer.if_contains("id_map"))) {
            for (const auto& entry : *map)
                serverIds.insert(json::toQString(entry.key()), json::textForm(entry.value()));
        }
        co_await db_.markMutationsSynced(ids, serverIds);
        // The conflicts are the run's scope's: they wait for it when another has come in the meantime.
        ensureCurrent(self, runScope);
        json::Value conflicts;
        if (const json::Value* reported = answer.if_contains("conflicts"))
            conflicts = *reported;
        co_await recordConflicts(std::move(conflicts));
    } catch (const EngineGone&) {
        throw;
    } catch (const ScopeChanged&) {
        throw;
    } catch (...) {
        // Inside the sending of changes every error counts as a failed request.
        failure = std::current_exception();
    }
    if (!failure)
        co_return std::nullopt;
    if (self)
        noteFailure(failure);
    co_return SendFailure{errorText(failure), refusedForGood(failure)};
}

QCoro::Task<std::optional<SyncEngine::SendFailure>> SyncEngine::trySend(std::optional<int> store,
                                                                        std::vector<OutboxSale> sales,
                                                                        OutboxScope runScope)
{
    Q_UNUSED(runScope);
    QPointer<SyncEngine> self(this);
    json::Array records;
    records.reserve(sales.size());
    QSet<QString> sent;
    sent.reserve(qsizetype(sales.size()));
    for (OutboxSale& sale : sales) {
        if (sent.contains(sale.id))
            continue; // one request never carries a sale twice
        records.push_back(OutboxScope::forServer(std::move(sale.payload)));
        sent.insert(sale.id);
    }
    QStringList synced;
    try {
        synced = co_await repositories_.pushSales(std::move(records), store);
    } catch (const ApiException& e) {
        if (self && e.statusCode == 401)
            runSawUnauthorized_ = true;
        co_return SendFailure{failureText(e), isRejection(e)};
    }
    ensureAlive(self);
    // Only sales of this request can be confirmed by its answer.
    QStringList confirmed;
    for (const QString& id : synced) {
        if (sent.remove(id)) // each id once
            confirmed << id;
    }
    co_await db_.markOutboxSynced(confirmed);
    co_return std::nullopt;
}

// ---- pulling ---------------------------------------------------------------------------------------------------

namespace {

WaitingChanges waitingFor(const char* entity, const OutboxScope& scope)
{
    return WaitingChanges{QString::fromLatin1(entity), scope};
}

// The server's refusal when the read failed on the server's side; other errors reach the caller.
template <typename T>
QCoro::Task<std::optional<ApiException>> serverFailureOf(QCoro::Task<T> read)
{
    try {
        co_await std::move(read);
    } catch (const ApiException& e) {
        co_return e;
    }
    co_return std::nullopt;
}

} // namespace

// Each list is independent: a server failure of one is noted (its cached copy stays) and the next is still
// read. Other errors, a file that cannot be written above all, end the run, named by the list's prefix.
// The lists are written with the pull's changes (pullDeltas), keeping what still waits in the outbox as the
// repositories' own replaces do; lists read before an error that ends the run are written here.
QCoro::Task<void> SyncEngine::pullCatalog(QStringList& errors, OutboxScope runScope, CacheBatch& lists, QString& step)
{
    QPointer<SyncEngine> self(this);
    std::exception_ptr stop;
    try {
        const AppLocalizations texts = AppLocalizations::current();
        step = stepPrefix(texts.syncStepCatalog());
        auto catalog = repositories_.pullCatalog(lists);
        const std::optional<ApiException> catalogFailure = co_await serverFailureOf(std::move(catalog));
        ensureCurrent(self, runScope);
        if (catalogFailure) {
            errors << step + failureText(*catalogFailure);
            if (catalogFailure->statusCode == 401)
                runSawUnauthorized_ = true;
        }

        step = stepPrefix(texts.featureCustomers());
        auto customers = repositories_.pullCustomers(lists);
        const std::optional<ApiException> customersFailure = co_await serverFailureOf(std::move(customers));
        ensureCurrent(self, runScope);
        if (customersFailure) {
            errors << step + failureText(*customersFailure);
            if (customersFailure->statusCode == 401)
                runSawUnauthorized_ = true;
        }

        step = stepPrefix(texts.featureTaxes());
        auto taxes = repositories_.pullTaxes(lists);
        const std::optional<ApiException> taxesFailure = co_await serverFailureOf(std::move(taxes));
        ensureCurrent(self, runScope);
        if (taxesFailure) {
            errors << step + failureText(*taxesFailure);
            if (taxesFailure->statusCode == 401)
                runSawUnauthorized_ = true;
        }
    } catch (const EngineGone&) {
        throw;
    } catch (const ScopeChanged&) {
        throw;
    } catch (...) {
        stop = std::current_exception();
    }
    if (!stop)
        co_return;
    ensureAlive(self);
    co_await db_.applyCacheBatch(std::move(lists));
    std::rethrow_exception(stop);
}

// The lists and deletions reach the cache in one write with the catalog phase's lists, then the cursor moves.
// A list of the wrong kind stops the step where it is: the lists before it are still written, the cursor
// stays. A scope that changed meanwhile ends the run after the catalog lists of its own scope are written;
// a write that fails ends it when the catalog lists were part of it, as their own write did.
QCoro::Task<void> SyncEngine::pullDeltas(QStringList& errors, OutboxScope runScope, CacheBatch& changes)
{
    QPointer<SyncEngine> self(this);
    std::exception_ptr failure;
    std::exception_ptr leave;
    const bool holdsCatalog = !changes.empty();
    std::optional<QString> newCursor;
    QString cursorKey;
    try {
        cursorKey = api_.cacheBucket(kCursorName);
        const std::optional<QString> cursor = co_await db_.getMeta(cursorKey);
        ensureAlive(self);
        ApiClient::Query query;
        if (cursor)
            query.emplace_back(QStringLiteral("since"), *cursor);
        const auto answered =
            co_await awaitWithin(api_.get(kSyncPull, std::move(query)), std::chrono::milliseconds(bounds_.pullMs));
        ensureCurrent(self, runScope);
        if (!answered)
            throw ApiException(AppLocalizations::current().syncPullTimedOut());
        const json::Object& answer = *answered;

        for (const PullList& list : kPullLists) {
            const json::Array* values = pullListOf(answer, list.key);
            if (!values)
                continue;
            json::Array rows;
            for (const json::Value& v : *values) {
                if (v.is_object())
                    rows.push_back(v);
            }
            if (rows.empty())
                continue;
            const QString bucket = api_.cacheBucket(QLatin1String(list.bucket));
            if (cursor && list.entity)
                changes.upsert(bucket, std::move(rows), waitingFor(list.entity, runScope));
            else if (cursor)
                changes.upsert(bucket, std::move(rows));
            else if (list.entity)
                changes.replace(bucket, std::move(rows), waitingFor(list.entity, runScope));
            else
                changes.replace(bucket, std::move(rows));
        }

        if (const json::Object* deleted = json::asObject(answer.if_contains("deleted_ids"))) {
            for (const PullList& list : kDeletedLists) {
                const json::Array* values = pullListOf(*deleted, list.key);
                if (!values || values->empty())
                    continue;
                QStringList ids;
                for (const json::Value& id : *values)
                    ids << json::textForm(id);
                changes.remove(api_.cacheBucket(QLatin1String(list.bucket)), ids, waitingFor(list.entity, runScope));
            }
        }

        const json::Value* serverTime = answer.if_contains("server_time");
        if (serverTime && serverTime->is_string() && !serverTime->get_string().empty())
            newCursor = json::toQString(serverTime->get_string());
    } catch (const EngineGone&) {
        throw;
    } catch (const ScopeChanged&) {
        leave = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    ensureAlive(self);
    if (leave) {
        co_await db_.applyCacheBatch(std::move(changes));
        ensureAlive(self);
        std::rethrow_exception(leave);
    }
    try {
        co_await db_.applyCacheBatch(std::move(changes));
        // The batch may wait behind a write of the cache file: the engine may be gone by its end.
        ensureAlive(self);
        if (!failure && newCursor)
            co_await db_.setMeta(cursorKey, *newCursor);
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (holdsCatalog)
            throw;
        if (!failure)
            failure = std::current_exception();
    }
    ensureAlive(self);
    if (failure) {
        errors << stepPrefix(AppLocalizations::current().syncStepPull()) + errorText(failure);
        noteFailure(failure);
    }
}
